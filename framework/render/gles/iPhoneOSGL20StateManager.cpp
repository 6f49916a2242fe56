/*
 * Extends the base manager's state tracking with the GLSL programs that ES 2.0 needs for drawing.
 * The selected record holds a program for each vertex layout, and applying the states picks the
 * one that fits the current vertex format. The screen matrix is kept here with a version number
 * and is copied into a program only when that program's entry has another version. Init has to
 * come first, with the GL context current, because it creates the states, the built-in programs
 * and the white texture that the rest relies on.
 */
#include "framework/render/gles/iPhoneOSGL20StateManager.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/BuiltInPrograms.h"
#include "framework/render/gles/GLStateCache.h"

namespace Kavo {

namespace {

using Group = RenderStateManager::StateGroup;
using StateValue = RenderStateManager::StateValue;

// Four bits each for red, green, blue and alpha, all set: 15 of 15 is 1.0 in every channel.
constexpr uint16_t kOpaqueWhite4444 = 0xFFFF;

/// Once for the run, whatever number of managers are built: the same sources fail the same way each time.
void LogBuiltInFailureOnce(const std::string& failure) {
    static std::atomic<bool> logged = false;
    // The exchange reads and sets the flag in one step, so two threads cannot both find it unset
    // and log.
    if (logged.exchange(true)) return;
    std::fprintf(stderr, "The built-in shader programs failed to build: %s\n", failure.c_str());
}

}  // namespace

iPhoneOSGL20StateManager::iPhoneOSGL20StateManager() = default;

iPhoneOSGL20StateManager::~iPhoneOSGL20StateManager() = default;

// The apply functions are plain function pointers without an object, so they get back to their
// manager through the state. The cast holds because the states they receive belong to a manager of
// this class.
iPhoneOSGL20StateManager& iPhoneOSGL20StateManager::OwnerOf(State& state) {
    return static_cast<iPhoneOSGL20StateManager&>(*state.owner);
}

// Takes over the states that ES 2.0 sends differently and leaves the others to the base. The
// vertex format is among them because it decides which program of the record draws.
RenderStateManager::ApplyFn iPhoneOSGL20StateManager::GetApplyFn(const State& state) const {
    if (state.group == Group::GL20) return &ApplyProgramState;
    if (state.group == Group::MISC && (state.index == static_cast<int32_t>(MiscState::VERTEXFORMAT) ||
                                       state.index == static_cast<int32_t>(MiscState::TEXTURE))) {
        return &ApplyTextureState;
    }
    return BaseOpenGLStateManager::GetApplyFn(state);
}

void iPhoneOSGL20StateManager::Init() {
    CreateStates();
    mCurrentProgram = nullptr;
    mEntryInUse = nullptr;
    mProgramInUse = 0;
    mScreenMatrix.LoadIdentity();
    mMatrixVersion = 0;

    const auto& gl = Gles2();
    auto& fixedPoint = mBuiltInProgram.entries[ShaderProgram::FIXED_POINT];
    auto& floats = mBuiltInProgram.entries[ShaderProgram::FLOAT];
    fixedPoint.program = gl.CreateProgram();
    floats.program = gl.CreateProgram();
    std::string failure;
    floats.screenMatrixLocation = BuiltInPrograms::BuildProgram(floats.program, BuiltInPrograms::kFloatVertexShader,
                                                                BuiltInPrograms::kTwoCoordinateFragmentShader,
                                                                BuiltInPrograms::FloatAttributes(), &failure);
    fixedPoint.screenMatrixLocation = BuiltInPrograms::BuildProgram(
        fixedPoint.program, BuiltInPrograms::kFixedPointVertexShader, BuiltInPrograms::kOneCoordinateFragmentShader,
        BuiltInPrograms::FixedPointAttributes(), &failure);
    // Both builds report into the same string, so one check covers them. A failure is logged and
    // Init carries on.
    if (!failure.empty()) LogBuiltInFailureOnce(failure);

    CreateWhiteTexture();
}

void iPhoneOSGL20StateManager::CreateWhiteTexture() {
    const auto& gl = Gles2();
    gl.GenTextures(1, &mWhiteTexture);
    gl.BindTexture(GL_TEXTURE_2D, mWhiteTexture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter expects mipmaps. With only level 0 uploaded, the texture would
    // be incomplete and sample as black.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    const uint16_t texel = kOpaqueWhite4444;
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, &texel);
    // Every stage starts believing it has no texture, which on ES 2.0 means the white one. Texture 0 would sample
    // as black, and the first untextured drawing would show black, because setting a stage to none that believes
    // it has none sends nothing.
    for (int32_t stage = kTextureStages - 1; stage >= 0; --stage) {
        // A bind goes to the active unit, so the unit is chosen first. Counting down leaves unit 0
        // active at the end.
        GLStateCache::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
        gl.BindTexture(GL_TEXTURE_2D, mWhiteTexture);
    }
}

void iPhoneOSGL20StateManager::CreateStates() {
    BaseOpenGLStateManager::CreateStates();
    for (int32_t index = 0; index < kGL20StateCount; ++index) {
        // Each list gets a single state, for stage 0, which is why ResetCommittedToDefaults looks
        // only at the front.
        mGL20[static_cast<size_t>(index)].emplace_back(*this, Group::GL20, index, 0);
    }
    // The default is no record. ApplySelectedProgram then leaves GL's program as it is until an
    // effect or UseDefaultProgram selects one.
    DefineState(GL20(GL20State::SHADERPROGRAM_ORTHO), StateValue::Pointer(nullptr), "GL20:SHADERPROGRAM_ORTHO");
    DefineState(GL20(GL20State::SHADERPROGRAM_3D), StateValue::Pointer(nullptr), "GL20:SHADERPROGRAM_3D");
    ReselectShaderProgram();
}

void iPhoneOSGL20StateManager::ResetCommittedToDefaults() {
    BaseOpenGLStateManager::ResetCommittedToDefaults();
    for (auto& list : mGL20) ResetCommitted(list.front());
}

// ---- Programs -------------------------------------------------------------------------------------------------------

void iPhoneOSGL20StateManager::SetShaderProgram(ShaderProgram* program) {
    // Only the pointer is kept, so a record must stay at its address while it is selected.
    SetPointer(GL20(GL20State::SHADERPROGRAM_ORTHO), program);
}

iPhoneOSGL20StateManager::ShaderProgram* iPhoneOSGL20StateManager::GetShaderProgram() const {
    // The state holds the record as the shader effects and this manager handed it over; the manager writes the
    // matrix versions into it.
    return static_cast<ShaderProgram*>(const_cast<void*>(GetPointer(GL20(GL20State::SHADERPROGRAM_ORTHO))));
}

void iPhoneOSGL20StateManager::UseDefaultProgram() {
    SetShaderProgram(&mBuiltInProgram);
}

// Makes the next apply send the program state although the record itself has not changed. This is
// needed when the choice between its two programs may have changed.
void iPhoneOSGL20StateManager::ReselectShaderProgram() {
    State& state = GL20(GL20State::SHADERPROGRAM_ORTHO);
    ResetCommitted(state);
    MarkDirty(state);
}

void iPhoneOSGL20StateManager::UseProgram(GLuint program) {
    BaseOpenGLStateManager::UseProgram(program);
    // A program set directly belongs to no known entry. Clearing this keeps SetScreenTransform
    // from using another program's matrix location on it.
    mEntryInUse = nullptr;
    mProgramInUse = program;
}

void iPhoneOSGL20StateManager::SetScreenTransform(const KavoTransform3D& matrix) {
    if (matrix == mScreenMatrix) return;
    mScreenMatrix = matrix;
    // If the version goes from 4 to 5, the entry in use is updated to 5 below. The record's other
    // entry stays at 4, and ApplySelectedProgram sees the difference when it is next chosen.
    ++mMatrixVersion;
    // Only the program in use can take a uniform now. Its entry alone is marked: every other program of the record
    // still holds the old matrix and gets the new one when it is selected.
    if (mCurrentProgram == nullptr || mEntryInUse == nullptr) return;
    Gles2().UniformMatrix4fv(mEntryInUse->screenMatrixLocation, 1, GL_FALSE, &mScreenMatrix.m[0][0]);
    mEntryInUse->matrixVersion = mMatrixVersion;
}

void iPhoneOSGL20StateManager::ApplySelectedProgram() {
    mCurrentProgram = GetShaderProgram();
    // Without a record the program stays as it is, and the null in mCurrentProgram stops
    // SetScreenTransform from uploading.
    if (mCurrentProgram == nullptr) return;
    const bool fixedPoint =
        (static_cast<uint32_t>(GetInt(MiscState::VERTEXFORMAT)) & VertexFormat::kFixedTexCoords) != 0;
    ShaderProgram::Entry& entry =
        mCurrentProgram->entries[fixedPoint ? ShaderProgram::FIXED_POINT : ShaderProgram::FLOAT];
    UseProgram(entry.program);
    // This must follow UseProgram, which clears mEntryInUse.
    mEntryInUse = &entry;
    // A program keeps its uniform values while others are in use, so an equal version means it
    // already holds this matrix.
    if (entry.matrixVersion == mMatrixVersion) return;
    Gles2().UniformMatrix4fv(entry.screenMatrixLocation, 1, GL_FALSE, &mScreenMatrix.m[0][0]);
    entry.matrixVersion = mMatrixVersion;
}

// ---- Sending states ------------------------------------------------------------------------------------------------

bool iPhoneOSGL20StateManager::ApplyProgramState(State& state) {
    iPhoneOSGL20StateManager& manager = OwnerOf(state);
    // Only this state puts a program in use; the group's other state is just committed.
    if (state.index == static_cast<int32_t>(GL20State::SHADERPROGRAM_ORTHO)) manager.ApplySelectedProgram();
    manager.Commit(state);
    return true;
}

bool iPhoneOSGL20StateManager::ApplyTextureState(State& state) {
    iPhoneOSGL20StateManager& manager = OwnerOf(state);
    if (state.index == static_cast<int32_t>(MiscState::VERTEXFORMAT)) {
        // The program variant follows the vertex layout, in this same apply pass.
        manager.ReselectShaderProgram();
    } else if (state.wanted.GetInt() != 0) {
        manager.BindStageTexture(state.stage);
    } else {
        // No texture means the white one here, bound to the state's own stage.
        GLStateCache::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(state.stage));
        Gles2().BindTexture(GL_TEXTURE_2D, manager.mWhiteTexture);
    }
    manager.Commit(state);
    return true;
}

}  // namespace Kavo
