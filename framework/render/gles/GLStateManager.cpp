/*
 * Holds the wanted and committed values of the OpenGL ES 1.1 or 2.0 pipeline as a table of states
 * and turns changed states into GL calls. Init fills the table from the constant rows below,
 * setters such as SetViewport and SetTexture write wanted values, and the apply function that
 * GetApplyFn gives for a state later sends them and commits. Where several states feed one GL
 * call, the apply function reads them all and commits them all, so one call covers the group.
 * Capabilities, the active texture unit and the depth range pass through GLStateCache, while other
 * calls go straight to the entry points. The Version parameter settles at compile time which API
 * is used and which steps drop out.
 */
#include "framework/render/gles/GLStateManager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "framework/foundation/Format.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/GLStateCache.h"

namespace Kavo {

namespace {

using Group = RenderStateManager::StateGroup;
using StateValue = RenderStateManager::StateValue;

constexpr const char* kBlendTypeName = "Kavo::BlendFactor";
// The tests against MODE3D are exact. A value of 2 would take the 2D branch of ApplyMode3D, yet
// neither program state would send its program, so MODE3D should hold 0 or 1 and nothing else.
constexpr int32_t kMode3DOn = 1;

/// A state's value as a table row can hold it.
struct InitialValue {
    // Decides which of the two members below is read: INT reads the integer, FLOAT reads floats[0]
    // and VECTOR4 reads all four floats. The helper functions zero whatever their kind does not
    // use.
    StateValue::Kind kind;
    int32_t integer;
    std::array<float, 4> floats;

    // Turns the constant row into a StateValue at run time. INT leaves the switch and takes the
    // shared return; a POINTER row would also come out as an integer value, so the tables can hold
    // no real pointers.
    StateValue Make() const {
        switch (kind) {
            case StateValue::FLOAT:
                return StateValue::Float(floats[0]);
            case StateValue::VECTOR4:
                return StateValue::Vector4(floats[0], floats[1], floats[2], floats[3]);
            case StateValue::INT:
            case StateValue::POINTER:
                break;
        }
        return StateValue::Int(integer);
    }
};

constexpr InitialValue Int(int32_t value) {
    return {StateValue::INT, value, {}};
}
constexpr InitialValue Float(float value) {
    return {StateValue::FLOAT, 0, {value, 0.0f, 0.0f, 0.0f}};
}
constexpr InitialValue Vector4(float x, float y, float z, float w) {
    return {StateValue::VECTOR4, 0, {x, y, z, w}};
}
// Blend factors are stored as plain integers; GlBlendFactor translates them only when they are
// sent.
constexpr InitialValue Blend(BlendFactor factor) {
    return Int(static_cast<int32_t>(factor));
}

/// A named state: its index (or list number), its name (with "%d" for the stage where there is one per stage), its
/// default, and the value it takes at every scene start where it has one of its own.
struct NamedState {
    // For viewport and scissor rows this is also the position in the state list; for MISC rows it
    // is the number of the list that holds the state.
    int32_t index;
    // Only the rows of kStageStates go through FormatString. In the other tables the name is
    // handed over as it stands, so a percent sign there would not be expanded.
    const char* name;
    InitialValue value;
    // Honoured only for rows that go through Define, which are those of kRenderStates and
    // kMiscStates. The viewport, scissor and stage loops call DefineState with the default and the
    // name alone, so a scene value or type name in their rows would have no effect.
    std::optional<InitialValue> scene = std::nullopt;
    const char* typeName = nullptr;
};

/// Defines the state as the row gives it, in the scene list when the row has a scene value.
void Define(RenderStateManager& manager, RenderStateManager::State& state, const NamedState& named) {
    // The presence of a scene value decides, not whether it differs from the default. BLTDEPTH has
    // 0 for both and still joins the scene list, while ZENABLE has default 1 and scene value 0.
    if (named.scene) {
        manager.DefineState(state, named.value.Make(), named.scene->Make(), named.name, named.typeName);
    } else {
        manager.DefineState(state, named.value.Make(), named.name, named.typeName);
    }
}

// The states hold integers and the enumerations do not convert by themselves, so ids, compare
// functions and cull modes all pass through here.
template <typename Id>
constexpr int32_t Number(Id id) {
    return static_cast<int32_t>(id);
}

// In the order they are defined, which is also the order of the scene list.
constexpr std::array kRenderStates = {
    NamedState{Number(RenderStateId::ZENABLE), "ZENABLE", Int(1), Int(0)},
    NamedState{Number(RenderStateId::ZWRITEENABLE), "ZWRITEENABLE", Int(1), Int(0)},
    NamedState{Number(RenderStateId::ALPHATESTENABLE), "ALPHATESTENABLE", Int(0), Int(0)},
    NamedState{Number(RenderStateId::ZFUNC), "ZFUNC", Int(Number(CompareFunction::LessEqual))},
    NamedState{Number(RenderStateId::ALPHAREF), "ALPHAREF", Int(0), Int(0)},
    NamedState{Number(RenderStateId::ALPHAFUNC), "ALPHAFUNC", Int(Number(CompareFunction::Always)),
               Int(Number(CompareFunction::Always))},
    // These say "no blending" while CreateStates leaves GL blending with (one, one minus source alpha): the first
    // change of either sends both.
    NamedState{Number(RenderStateId::SRCBLEND), "SRCBLEND", Blend(BlendFactor::Zero), std::nullopt, kBlendTypeName},
    NamedState{Number(RenderStateId::DESTBLEND), "DESTBLEND", Blend(BlendFactor::Zero), std::nullopt, kBlendTypeName},
    NamedState{Number(RenderStateId::COLORWRITE), "COLORWRITE", Int(ColorWrite::kAll)},
};

// Indexed by the number of the TransformType, so the order must follow that enumeration. One name
// too few would still compile and leave a null pointer at the end, which CreateTransformStates
// would pass to a %s.
constexpr std::array<const char*, kTransformTypeCount> kTransformNames = {
    "WORLD",    "VIEW",     "PROJECTION", "TEXTURE0", "TEXTURE1", "TEXTURE2",
    "TEXTURE3", "TEXTURE4", "TEXTURE5",   "TEXTURE6", "TEXTURE7", "ORTHOPROJECTION",
};

// The viewport and the scissor rectangle both start as this whole area, from (0, 0) to (800, 600),
// until their setters give real sizes.
constexpr int32_t kDefaultTargetWidth = 800;
constexpr int32_t kDefaultTargetHeight = 600;

// By index.
constexpr std::array kViewportStates = {
    NamedState{Number(ViewportState::X), "VIEWPORT:X", Int(0)},
    NamedState{Number(ViewportState::Y), "VIEWPORT:Y", Int(0)},
    NamedState{Number(ViewportState::WIDTH), "VIEWPORT:WIDTH", Int(kDefaultTargetWidth)},
    NamedState{Number(ViewportState::HEIGHT), "VIEWPORT:HEIGHT", Int(kDefaultTargetHeight)},
    NamedState{Number(ViewportState::MINZ), "VIEWPORT_MINZ", Float(0.0f)},
    NamedState{Number(ViewportState::MAXZ), "VIEWPORT_MAXZ", Float(1.0f)},
};
// Checks the number of rows, not their order. The states are appended in row order and then looked
// up by index, so row n must carry index n. With the X and Y rows swapped, mViewport[0] would be a
// state whose index is that of Y.
static_assert(kViewportStates.size() == kViewportStateCount);

// The rows must stand in index order here too, for the same reason as those of the viewport.
constexpr std::array kScissorStates = {
    NamedState{Number(ScissorState::ENABLED), "SCISSOR:ENABLED", Int(0)},
    NamedState{Number(ScissorState::X), "SCISSOR:X", Int(0)},
    NamedState{Number(ScissorState::Y), "SCISSOR:Y", Int(0)},
    NamedState{Number(ScissorState::WIDTH), "SCISSOR:WIDTH", Int(kDefaultTargetWidth)},
    NamedState{Number(ScissorState::HEIGHT), "SCISSOR:HEIGHT", Int(kDefaultTargetHeight)},
};
static_assert(kScissorStates.size() == kScissorStateCount);

// MISC lists 0 to 13 hold one state each; these are the named ones.
constexpr int32_t kSingleMiscLists = 14;
// Each index must be below kSingleMiscLists, because CreateMiscStates takes the front of the list
// and only those lists have a state by then. There are ten rows for fourteen lists, so the
// remaining lists get a state that is never passed to DefineState.
constexpr std::array kMiscStates = {
    NamedState{Number(MiscState::VERTEXFORMAT), "MISC:VERTEXFORMAT", Int(0)},
    NamedState{Number(MiscState::VERTEXSIZE), "MISC:VERTEXSIZE", Int(0)},
    NamedState{Number(MiscState::SHADERPROGRAM_ORTHO), "MISC:SHADERPROGRAM_ORTHO", Int(0)},
    NamedState{Number(MiscState::SHADERPROGRAM_3D), "MISC:SHADERPROGRAM_3D", Int(0)},
    NamedState{Number(MiscState::SRCBLENDOVERRIDE), "MISC:SRCBLENDOVERRIDE", Blend(BlendFactor::NoOverride),
               std::nullopt, kBlendTypeName},
    NamedState{Number(MiscState::DESTBLENDOVERRIDE), "MISC:DESTBLENDOVERRIDE", Blend(BlendFactor::NoOverride),
               std::nullopt, kBlendTypeName},
    NamedState{Number(MiscState::BLTDEPTH), "MISC:BLTDEPTH", Float(0.0f), Float(0.0f)},
    NamedState{Number(MiscState::MODE3D), "MISC:3DMODE", Int(0)},
    NamedState{Number(MiscState::CULLMODE), "MISC:CULLMODE", Int(Number(CullMode::None))},
    NamedState{Number(MiscState::USE_TEXSCALE), "MISC:USE_TEXSCALE", Int(0)},
};

// One state per texture stage, defined list by list; the atlas lists come last.
constexpr std::array kStageStates = {
    NamedState{Number(MiscState::TEXTURE), "MISC:TEXTURE[%d]", Int(0)},
    NamedState{Number(MiscState::TEXTURE_SRC), "MISC:TEXTURE_SRC[%d]", Int(0)},
    NamedState{Number(MiscState::TEXTURE_WRAP_S), "MISC:TEXTURE_WRAP_S[%d]", Int(GL_CLAMP_TO_EDGE)},
    NamedState{Number(MiscState::TEXTURE_WRAP_T), "MISC:TEXTURE_WRAP_T[%d]", Int(GL_CLAMP_TO_EDGE)},
    NamedState{Number(MiscState::TEXTURE_MIN_FILTER), "MISC:TEXTURE_MIN_FILTER[%d]", Int(GL_LINEAR)},
    NamedState{Number(MiscState::TEXTURE_MAG_FILTER), "MISC:TEXTURE_MAG_FILTER[%d]", Int(GL_LINEAR)},
    NamedState{Number(MiscState::TEXSCALE), "MISC:TEXSCALE[%d]", Vector4(1.0f, 1.0f, 1.0f, 1.0f)},
    NamedState{Number(MiscState::ATLASENABLEDANDBASE), "MISC:ATLASENABLEDANDBASE[%d]", Vector4(0.0f, 0.0f, 0.0f, 0.0f)},
    NamedState{Number(MiscState::ATLASUV), "MISC:ATLASUV[%d]", Vector4(0.0f, 0.0f, 1.0f, 1.0f)},
};

// One pair of a translation table. The tables are searched by value, so their rows may stand in
// any order.
template <typename Value>
struct GlEnumRow {
    Value value;
    GLenum gl;
};

// Serves the source and the destination factor alike.
constexpr std::array kBlendFactors = {
    GlEnumRow<BlendFactor>{BlendFactor::Zero, GL_ZERO},
    GlEnumRow<BlendFactor>{BlendFactor::One, GL_ONE},
    GlEnumRow<BlendFactor>{BlendFactor::SrcColor, GL_SRC_COLOR},
    GlEnumRow<BlendFactor>{BlendFactor::InvSrcColor, GL_ONE_MINUS_SRC_COLOR},
    GlEnumRow<BlendFactor>{BlendFactor::SrcAlpha, GL_SRC_ALPHA},
    GlEnumRow<BlendFactor>{BlendFactor::InvSrcAlpha, GL_ONE_MINUS_SRC_ALPHA},
    GlEnumRow<BlendFactor>{BlendFactor::DestColor, GL_DST_COLOR},
    GlEnumRow<BlendFactor>{BlendFactor::InvDestColor, GL_ONE_MINUS_DST_COLOR},
    GlEnumRow<BlendFactor>{BlendFactor::SrcAlphaSaturate, GL_SRC_ALPHA_SATURATE},
};

// Serves both the depth test and the ES 1.1 alpha test.
constexpr std::array kCompareFunctions = {
    GlEnumRow<CompareFunction>{CompareFunction::Never, GL_NEVER},
    GlEnumRow<CompareFunction>{CompareFunction::Less, GL_LESS},
    GlEnumRow<CompareFunction>{CompareFunction::Equal, GL_EQUAL},
    GlEnumRow<CompareFunction>{CompareFunction::LessEqual, GL_LEQUAL},
    GlEnumRow<CompareFunction>{CompareFunction::Greater, GL_GREATER},
    GlEnumRow<CompareFunction>{CompareFunction::NotEqual, GL_NOTEQUAL},
    GlEnumRow<CompareFunction>{CompareFunction::GreaterEqual, GL_GEQUAL},
    GlEnumRow<CompareFunction>{CompareFunction::Always, GL_ALWAYS},
};

/// The GL enumerant of a state's value, or the fallback for a value the table does not list.
template <typename Table>
GLenum ToGl(const Table& table, int32_t value, GLenum fallback) {
    // A linear search in which the first match wins, so a value listed twice would use its earlier
    // row.
    for (const auto& row : table) {
        if (Number(row.value) == value) return row.gl;
    }
    return fallback;
}

/// Blend-mode values without a factor of their own blend as one.
GLenum GlBlendFactor(int32_t value) {
    // The fallback can also switch blending off: an unlisted source factor with a Zero destination
    // becomes (GL_ONE, GL_ZERO), the one pair that ApplyBlendFunction treats as no blending.
    return ToGl(kBlendFactors, value, GL_ONE);
}

/// Compare-function values outside the list always pass.
GLenum GlCompareFunction(int32_t value) {
    return ToGl(kCompareFunctions, value, GL_ALWAYS);
}

GLboolean GlBool(bool value) {
    return value ? GL_TRUE : GL_FALSE;
}

// Capabilities must not be set with a direct GL call. If the cache still believed GL_BLEND on
// after a direct disable, the next Enable would be skipped and blending would stay off.
void SetCapability(GLenum capability, bool enabled) {
    if (enabled) {
        GLStateCache::Enable(capability);
    } else {
        GLStateCache::Disable(capability);
    }
}

// Binding a texture and setting its parameters act on the active unit, so this call has to come
// before them. Stage 2 selects GL_TEXTURE2; the cache ignores units above GL_TEXTURE31.
void MakeUnitActive(int32_t stage) {
    GLStateCache::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
}

/// The entry points of the manager's API.
template <OPENGL_VERSION Version>
const auto& Gl() {
    // The branch not taken is discarded before the return type is deduced, so the two calls may
    // return different types. With a plain if, both returns would have to agree.
    if constexpr (Version == OPENGL_VERSION::ES20) {
        return Gles2();
    } else {
        return Gles1();
    }
}

/// Degrees to radians as the application driver turns the screen transform, so that both turns agree exactly.
float Radians(float degrees) {
    // The arithmetic is done in double and rounded to float once at the end. Multiplying in float
    // could end one bit away from the other turn. For 90 degrees the result is about 1.5708.
    return static_cast<float>(std::numbers::pi * static_cast<double>(degrees) / 180.0);
}

}  // namespace

template <OPENGL_VERSION Version>
BaseOpenGLStateManager<Version>::BaseOpenGLStateManager() = default;

template <OPENGL_VERSION Version>
BaseOpenGLStateManager<Version>::~BaseOpenGLStateManager() = default;

template <OPENGL_VERSION Version>
BaseOpenGLStateManager<Version>& BaseOpenGLStateManager<Version>::OwnerOf(State& state) {
    // The apply functions receive nothing but a state and find their manager through it. The cast
    // is not checked at run time; it holds because the states of this table are created with this
    // object as their owner.
    return static_cast<BaseOpenGLStateManager&>(*state.owner);
}

template <OPENGL_VERSION Version>
RenderStateManager::ApplyFn BaseOpenGLStateManager<Version>::GetApplyFn(const State& state) const {
    // The choice rests on the group and the list number, never on the value or the stage. There is
    // no default label, so a compiler that warns about unhandled enumerators can point out a new
    // group here.
    switch (state.group) {
        case Group::RENDER:
            return &ApplyRenderState;
        case Group::TRANSFORM:
            return &ApplyTransform;
        case Group::VIEWPORT:
            return &ApplyViewport;
        case Group::MISC:
            // The atlas transform changes with every sub-image drawn; as a state without an apply function it
            // never counts as pending, so it does not break the batch.
            if (state.index == Number(MiscState::ATLASENABLEDANDBASE) || state.index == Number(MiscState::ATLASUV)) {
                return nullptr;
            }
            return &ApplyMiscState;
        case Group::SCISSOR:
            return &ApplyScissor;
        // The Create functions below make no state of this group.
        case Group::GL20:
            break;
    }
    return nullptr;
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::Init() {
    // Needs a current context whose API matches Version, and a cache already returned to its start
    // values: if the cache still believed GL_BLEND on from an earlier context, it would skip the
    // Enable in CreateStates. Call it once per manager, because the lists are filled by appending
    // and a second call would add a second set of states.
    CreateStates();
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::Reset() {
    ResetCommittedToDefaults();
}

// ---- Building the table ---------------------------------------------------------------------------------------------

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::CreateStates() {
    GLStateCache::Enable(GL_BLEND);
    // Suits colours already multiplied by their alpha: a source of (0.5, 0, 0, 0.5) over white
    // gives (1, 0.5, 0.5).
    Gl<Version>().BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // GL itself starts with counterclockwise front faces. No state of the table covers this
    // setting, so the faces that ApplyCullMode names as front or back depend on this line.
    Gl<Version>().FrontFace(GL_CW);
    CreateRenderStates();
    CreateTransformStates();
    CreateViewportAndScissorStates();
    CreateMiscStates();
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::CreateRenderStates() {
    // Makes a state for every number, named or not, so that position and number agree. All of them
    // exist before the first is defined; were the list to move its elements while growing, an
    // address taken by an earlier definition would go stale.
    for (int32_t number = 0; number < kRenderStateCount; ++number)
        mRender.emplace_back(*this, Group::RENDER, number, 0);
    for (const NamedState& named : kRenderStates) Define(*this, Render(named.index), named);
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::CreateTransformStates() {
    // A matrix is kept as one state per row: the index holds the type and the stage holds the row
    // number. Functions further down rely on row.stage to find the place of a row in the matrix.
    for (int32_t type = 0; type < kTransformTypeCount; ++type) {
        for (int32_t row = 0; row < kMatrixRows; ++row) {
            mTransforms[static_cast<size_t>(type)].emplace_back(*this, Group::TRANSFORM, type, row);
        }
    }
    for (int32_t type = 0; type < kTransformTypeCount; ++type) {
        for (State& row : mTransforms[static_cast<size_t>(type)]) {
            // The number in the name is the row, so the third row of the view matrix is
            // "TRANSFORM:VIEW[2]".
            const std::string name =
                FormatString("TRANSFORM:%s[%d]", kTransformNames[static_cast<size_t>(type)], row.stage);
            // The default is the zero matrix, not the identity. A first identity matrix therefore
            // differs from it in every row and counts as a change.
            DefineState(row, StateValue::Vector4(0.0f, 0.0f, 0.0f, 0.0f), name.c_str());
        }
    }
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::CreateViewportAndScissorStates() {
    // Appending in table order is what ties position to index; the loop after it already looks
    // states up by index.
    for (const NamedState& named : kViewportStates) mViewport.emplace_back(*this, Group::VIEWPORT, named.index, 0);
    for (const NamedState& named : kViewportStates) {
        DefineState(mViewport[static_cast<size_t>(named.index)], named.value.Make(), named.name);
    }
    for (const NamedState& named : kScissorStates) mScissor.emplace_back(*this, Group::SCISSOR, named.index, 0);
    for (const NamedState& named : kScissorStates) {
        DefineState(mScissor[static_cast<size_t>(named.index)], named.value.Make(), named.name);
    }
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::CreateMiscStates() {
    for (int32_t list = 0; list < kSingleMiscLists; ++list) {
        mMisc[static_cast<size_t>(list)].emplace_back(*this, Group::MISC, list, 0);
    }
    // Every list below kSingleMiscLists has exactly one state at this point, so front() is valid
    // for the rows of kMiscStates.
    for (const NamedState& named : kMiscStates) Define(*this, mMisc[static_cast<size_t>(named.index)].front(), named);
    for (const NamedState& named : kStageStates) {
        // These list numbers must not fall below kSingleMiscLists. Such a list would already hold
        // a state, and the state of stage 0 would then sit at position 1.
        auto& list = mMisc[static_cast<size_t>(named.index)];
        for (int32_t stage = 0; stage < kTextureStages; ++stage)
            list.emplace_back(*this, Group::MISC, named.index, stage);
        for (State& state : list) {
            // The stage replaces the %d of the row, so stage 3 of the first list becomes
            // "MISC:TEXTURE[3]".
            DefineState(state, named.value.Make(), FormatString(named.name, state.stage).c_str());
        }
    }
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::ResetCommittedToDefaults() {
    // Covers the render, viewport, scissor and MISC lists. The matrix rows are not touched here
    // and keep their committed values.
    for (State& state : mRender) ResetCommitted(state);
    for (State& state : mViewport) ResetCommitted(state);
    for (State& state : mScissor) ResetCommitted(state);
    for (auto& list : mMisc) {
        for (State& state : list) ResetCommitted(state);
    }
}

// ---- The device's entry points --------------------------------------------------------------------------------------

template <OPENGL_VERSION Version>
RenderStateManager::State& BaseOpenGLStateManager<Version>::Transform(TransformType type, int32_t row) {
    // Neither index is checked; the row must be below kMatrixRows.
    return mTransforms[static_cast<size_t>(type)][static_cast<size_t>(row)];
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::SetTexture(int32_t stage, GLuint name, GLenum target) {
    // A name of 0 means no texture. The unsigned name is stored as a signed integer and cast back
    // when it is bound, which gives the same bits even for names above the signed range.
    SetInt(Misc(MiscState::TEXTURE, stage), static_cast<int32_t>(name));
    // This state causes no GL call of its own: ApplyMiscState has no case for it. The target is
    // read when TEXTURE or one of the texture parameters of the stage is sent.
    SetInt(Misc(MiscState::TEXTURE_SRC, stage), static_cast<int32_t>(target));
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::GetViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const {
    *x = GetInt(Viewport(ViewportState::X));
    *y = GetInt(Viewport(ViewportState::Y));
    *width = GetInt(Viewport(ViewportState::WIDTH));
    *height = GetInt(Viewport(ViewportState::HEIGHT));
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minZ,
                                                  float maxZ) {
    // Any one of these states is enough to bring out the whole viewport, since ApplyViewport sends
    // all six values together. After that pass has run, setting (0, 0, 800, 600, 0, 1) again calls
    // glViewport once more, while the unchanged depth range is stopped by the cache.
    for (State& state : mViewport) MarkDirty(state);
    SetInt(Viewport(ViewportState::X), x);
    SetInt(Viewport(ViewportState::Y), y);
    SetInt(Viewport(ViewportState::WIDTH), width);
    SetInt(Viewport(ViewportState::HEIGHT), height);
    SetFloat(Viewport(ViewportState::MINZ), minZ);
    SetFloat(Viewport(ViewportState::MAXZ), maxZ);
    // Being dirty is not enough: the apply pass drops a dirty state whose wanted value is the committed one. No
    // float equals NaN, so the viewport goes out again with its partners whatever the values.
    Viewport(ViewportState::MINZ).committed = StateValue::Float(std::numeric_limits<float>::quiet_NaN());
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::SetScissor(int32_t x, int32_t y, int32_t width, int32_t height, bool enabled) {
    // Nothing is forced here, unlike in SetViewport: a rectangle and switch equal to the committed
    // ones are dropped by the apply pass. The rectangle is stored even when the test is being
    // switched off.
    SetInt(Scissor(ScissorState::X), x);
    SetInt(Scissor(ScissorState::Y), y);
    SetInt(Scissor(ScissorState::WIDTH), width);
    SetInt(Scissor(ScissorState::HEIGHT), height);
    SetInt(Scissor(ScissorState::ENABLED), enabled ? 1 : 0);
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::SetScreenTransform(const KavoTransform3D& matrix) {
    SetTransform(TransformType::ORTHOPROJECTION, matrix);
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::UseDefaultProgram() {
    // Program 0 means that no program is in use. ES 1.1 has no programs, so there this does
    // nothing.
    if constexpr (Version == OPENGL_VERSION::ES20) UseProgram(0);
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::UseProgram(GLuint program) {
    if constexpr (Version == OPENGL_VERSION::ES20) {
        Gles2().UseProgram(program);
        // Has to follow every change of program. If the cache still remembered location 2 as 0
        // from the old program, a request for 0 at location 2 of the new one would be skipped and
        // the new program would keep its own value.
        GLStateCache::ProgramChanged();
    }
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::SetTransform(TransformType type, const KavoTransform3D& matrix) {
    // Each row is compared and recorded separately, so a matrix that differs from the last in one
    // row changes one state. Sending still gathers the complete matrix, because GL takes no single
    // rows.
    for (State& row : mTransforms[static_cast<size_t>(type)]) {
        const float* values = matrix.m[row.stage];
        SetVector4(row, values[0], values[1], values[2], values[3]);
    }
}

template <OPENGL_VERSION Version>
KavoTransform3D BaseOpenGLStateManager<Version>::GetTransform(TransformType type) const {
    KavoTransform3D matrix;
    // The reverse of SetTransform: each state writes the row that its stage names.
    for (const State& row : mTransforms[static_cast<size_t>(type)]) {
        const std::array<float, 4> values = GetVector4(row);
        std::copy(values.begin(), values.end(), matrix.m[row.stage]);
    }
    return matrix;
}

// ---- Sending states ------------------------------------------------------------------------------------------------

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::Commit(State& state) {
    // Marks the wanted value as the one GL has. The apply functions also call this for partner
    // states whose values went out in the same call; left pending, those would repeat the call
    // later in the pass.
    ClearDirty(state, true);
    state.committed = state.wanted;
}

template <OPENGL_VERSION Version>
bool BaseOpenGLStateManager<Version>::ApplyRenderState(State& state) {
    BaseOpenGLStateManager& manager = OwnerOf(state);
    const int32_t value = state.wanted.GetInt();
    // The alpha test belongs to the fixed pipeline of ES 1.1. On ES 2.0 the three alpha states
    // send nothing and are merely committed.
    constexpr bool kFixedFunction = Version == OPENGL_VERSION::ES11;
    switch (static_cast<RenderStateId>(state.index)) {
        case RenderStateId::ZENABLE:
            SetCapability(GL_DEPTH_TEST, value != 0);
            break;
        case RenderStateId::ZWRITEENABLE:
            Gl<Version>().DepthMask(GlBool(value != 0));
            break;
        case RenderStateId::ALPHATESTENABLE:
            if (kFixedFunction) SetCapability(GL_ALPHA_TEST, value != 0);
            break;
        case RenderStateId::SRCBLEND:
        // Either factor sends the pair, because GL takes both in one call.
        case RenderStateId::DESTBLEND:
            manager.ApplyBlendFunction();
            break;
        case RenderStateId::ZFUNC:
            Gl<Version>().DepthFunc(GlCompareFunction(value));
            break;
        case RenderStateId::ALPHAREF:
        case RenderStateId::ALPHAFUNC:
            if constexpr (kFixedFunction) manager.ApplyAlphaFunction();
            break;
        case RenderStateId::COLORWRITE:
            // Each channel has its own bit, so a value of kRed | kAlpha gives the mask (true,
            // false, false, true).
            Gl<Version>().ColorMask(GlBool((value & ColorWrite::kRed) != 0), GlBool((value & ColorWrite::kGreen) != 0),
                                    GlBool((value & ColorWrite::kBlue) != 0),
                                    GlBool((value & ColorWrite::kAlpha) != 0));
            break;
        default:
            break;
    }
    // States without a case of their own are committed as well, so they do not stay pending
    // although nothing was sent.
    manager.Commit(state);
    return true;
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::ApplyBlendFunction() {
    // Reads both factors, whichever of them changed. From the defaults, a change of SRCBLEND alone
    // to SrcAlpha sends (GL_SRC_ALPHA, GL_ZERO), which replaces the pair set in CreateStates.
    State& source = Render(RenderStateId::SRCBLEND);
    State& destination = Render(RenderStateId::DESTBLEND);
    const GLenum sourceFactor = GlBlendFactor(GetInt(source));
    const GLenum destinationFactor = GlBlendFactor(GetInt(destination));
    Gl<Version>().BlendFunc(sourceFactor, destinationFactor);
    // One times the source plus zero times the destination is the source itself, so blending can
    // be off for that pair. Other pairs need it on, even (GL_ZERO, GL_ZERO), which writes zero
    // rather than the source.
    SetCapability(GL_BLEND, !(sourceFactor == GL_ONE && destinationFactor == GL_ZERO));
    // Both are committed, so when both had changed the second does not repeat the call.
    Commit(source);
    Commit(destination);
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::ApplyAlphaFunction() {
    if constexpr (Version == OPENGL_VERSION::ES11) {
        constexpr float kAlphaScale = 255.0f;
        State& function = Render(RenderStateId::ALPHAFUNC);
        State& reference = Render(RenderStateId::ALPHAREF);
        // The reference is kept on a scale of 0 to 255 and GL wants 0 to 1: a reference of 128
        // becomes about 0.502. GL clamps values outside that range.
        Gles1().AlphaFunc(GlCompareFunction(GetInt(function)), static_cast<float>(GetInt(reference)) / kAlphaScale);
        Commit(function);
        Commit(reference);
    }
}

template <OPENGL_VERSION Version>
bool BaseOpenGLStateManager<Version>::ApplyViewport(State& state) {
    // The state that was passed in serves only to find the manager; whichever of the six was
    // pending, the result is the same.
    BaseOpenGLStateManager& manager = OwnerOf(state);
    const int32_t x = manager.GetInt(manager.Viewport(ViewportState::X));
    const int32_t y = manager.GetInt(manager.Viewport(ViewportState::Y));
    const int32_t width = manager.GetInt(manager.Viewport(ViewportState::WIDTH));
    const int32_t height = manager.GetInt(manager.Viewport(ViewportState::HEIGHT));
    const float minZ = manager.GetFloat(manager.Viewport(ViewportState::MINZ));
    const float maxZ = manager.GetFloat(manager.Viewport(ViewportState::MAXZ));
    // Committing the whole list also overwrites the NaN that SetViewport left in the committed
    // MINZ, so the viewport is not sent again until something sets it.
    for (State& partner : manager.mViewport) manager.Commit(partner);
    Gl<Version>().Viewport(x, y, width, height);
    GLStateCache::DepthRange(minZ, maxZ);
    return true;
}

template <OPENGL_VERSION Version>
bool BaseOpenGLStateManager<Version>::ApplyScissor(State& state) {
    BaseOpenGLStateManager& manager = OwnerOf(state);
    const int32_t x = manager.GetInt(manager.Scissor(ScissorState::X));
    const int32_t y = manager.GetInt(manager.Scissor(ScissorState::Y));
    const int32_t width = manager.GetInt(manager.Scissor(ScissorState::WIDTH));
    const int32_t height = manager.GetInt(manager.Scissor(ScissorState::HEIGHT));
    const bool enabled = manager.GetInt(manager.Scissor(ScissorState::ENABLED)) != 0;
    // One pending state brings out the complete rectangle and the switch, so its partners have
    // nothing left to send.
    for (State& partner : manager.mScissor) manager.Commit(partner);
    SetCapability(GL_SCISSOR_TEST, enabled);
    // The rectangle goes out even while the test is off, so that it is in place when the test comes back on.
    Gl<Version>().Scissor(x, y, width, height);
    return true;
}

template <OPENGL_VERSION Version>
bool BaseOpenGLStateManager<Version>::ApplyTransform(State& state) {
    BaseOpenGLStateManager& manager = OwnerOf(state);
    const auto type = static_cast<TransformType>(state.index);
    if (!manager.Is3DMode() && type != TransformType::ORTHOPROJECTION) {
        // In 2D mode the 3D matrices wait in their states, uncommitted, until 3D mode is switched on.
        manager.ClearDirty(state, false);
        return true;
    }
    // Any one row brings out the complete matrix. TakeTransform commits all its rows, so four
    // changed rows cause one load instead of four.
    const KavoTransform3D matrix = manager.TakeTransform(type);
    // ES 2.0 sends no matrix: its programs take the screen matrix alone.
    if constexpr (Version == OPENGL_VERSION::ES11) manager.LoadMatrix(type, matrix);
    return true;
}

template <OPENGL_VERSION Version>
KavoTransform3D BaseOpenGLStateManager<Version>::TakeTransform(TransformType type) {
    const KavoTransform3D matrix = GetTransform(type);
    for (State& row : mTransforms[static_cast<size_t>(type)]) Commit(row);
    return matrix;
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::LoadMatrix(TransformType type, const KavoTransform3D& matrix) {
    if constexpr (Version == OPENGL_VERSION::ES11) {
        // Each case that loads a matrix selects its matrix mode first, and nothing puts the old
        // mode back. Code added here must not count on the mode it finds.
        const auto& gl = Gles1();
        switch (type) {
            case TransformType::WORLD:
            case TransformType::VIEW: {
                gl.MatrixMode(GL_MODELVIEW);
                const bool world = type == TransformType::WORLD;
                // ES 1.1 has one matrix for world and view together, so a change of either needs
                // the other as well. Taking the other also commits it; when both were pending, the
                // product is loaded only once.
                const KavoTransform3D other = TakeTransform(world ? TransformType::VIEW : TransformType::WORLD);
                // The product is world times view in both cases. When the view is the matrix that
                // changed, other holds the world and must stand on the left, as matrix products do
                // not commute.
                const KavoTransform3D modelView = world ? matrix * other : other * matrix;
                gl.LoadMatrixf(&modelView.m[0][0]);
                break;
            }
            case TransformType::PROJECTION: {
                gl.MatrixMode(GL_PROJECTION);
                // The screen transform turns 2D drawing by the screen rotation and flips y after the turn; seen
                // from clip space that is the opposite turn, so 3D drawing is turned by minus the rotation.
                KavoTransform3D projection = matrix;
                // The turn is applied to a copy at the moment of sending, so the state keeps the
                // matrix as it was set and GetTransform returns it without the rotation. With a
                // screen rotation of 90 the angle is about -1.5708.
                projection.RotateZ(Radians(-mScreenRotation));
                projection.m[1][1] = -projection.m[1][1];
                gl.LoadMatrixf(&projection.m[0][0]);
                break;
            }
            case TransformType::TEXTURE0:
                gl.MatrixMode(GL_TEXTURE);
                gl.LoadMatrixf(&matrix.m[0][0]);
                break;
            case TransformType::ORTHOPROJECTION:
                gl.MatrixMode(GL_PROJECTION);
                gl.LoadIdentity();
                gl.LoadMatrixf(&matrix.m[0][0]);
                break;
            default:
                // The texture matrices of the other stages stay in their states.
                break;
        }
    }
}

template <OPENGL_VERSION Version>
bool BaseOpenGLStateManager<Version>::ApplyMiscState(State& state) {
    BaseOpenGLStateManager& manager = OwnerOf(state);
    const int32_t value = state.wanted.GetInt();
    const int32_t stage = state.stage;
    constexpr bool kPrograms = Version == OPENGL_VERSION::ES20;
    switch (static_cast<MiscState>(state.index)) {
        case MiscState::SHADERPROGRAM_ORTHO:
            // A program is sent only while its own mode is the current one; otherwise a new 2D
            // program would replace the 3D one in the middle of 3D drawing.
            if (kPrograms && manager.GetInt(MiscState::MODE3D) == 0) {
                if (value != 0) {
                    manager.UseProgram(static_cast<GLuint>(value));
                } else {
                    manager.UseDefaultProgram();
                }
            }
            break;
        case MiscState::SHADERPROGRAM_3D:
            if (kPrograms && manager.GetInt(MiscState::MODE3D) == kMode3DOn) {
                // Unlike the 2D case, 0 is passed on as it is and does not go through
                // UseDefaultProgram.
                manager.UseProgram(static_cast<GLuint>(value));
            }
            break;
        case MiscState::MODE3D:
            manager.ApplyMode3D();
            break;
        case MiscState::CULLMODE:
            manager.ApplyCullMode(value);
            break;
        case MiscState::TEXTURE:
            if (value != 0) {
                // Sends more than the name: the target and the four texture parameters of the
                // stage go with it.
                manager.BindStageTexture(stage);
            } else {
                MakeUnitActive(stage);
                Gl<Version>().BindTexture(GL_TEXTURE_2D, 0);
                // Only ES 1.1 has texturing as a capability. On ES 2.0 the program decides whether
                // it samples a texture.
                if (!kPrograms) GLStateCache::Disable(GL_TEXTURE_2D);
            }
            break;
        case MiscState::TEXTURE_WRAP_S:
            manager.ApplyTextureParameter(stage, GL_TEXTURE_WRAP_S, value);
            break;
        case MiscState::TEXTURE_WRAP_T:
            manager.ApplyTextureParameter(stage, GL_TEXTURE_WRAP_T, value);
            break;
        case MiscState::TEXTURE_MIN_FILTER:
            manager.ApplyTextureParameter(stage, GL_TEXTURE_MIN_FILTER, value);
            break;
        case MiscState::TEXTURE_MAG_FILTER:
            manager.ApplyTextureParameter(stage, GL_TEXTURE_MAG_FILTER, value);
            break;
        default:
            // Device settings: states only so that contexts record and restore them.
            break;
    }
    manager.Commit(state);
    return true;
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::ApplyMode3D() {
    // On ES 1.1 the screen matrix and the 3D projection both live in GL_PROJECTION, so each switch
    // has to load its own again even when its rows have not changed. Calling ApplyTransform
    // directly does that, as it sends without comparing wanted and committed values.
    if (GetInt(MiscState::MODE3D) == kMode3DOn) {
        // One row is enough to stand for the matrix, since sending gathers and commits all of
        // them.
        MarkDirty(Transform(TransformType::WORLD, 0));
        MarkDirty(Transform(TransformType::VIEW, 0));
        MarkDirty(Transform(TransformType::PROJECTION, 0));
        MarkDirty(Misc(MiscState::SHADERPROGRAM_3D));
        // On ES 1.1 this sends the view as well, because LoadMatrix combines the two; hence there
        // is no separate call for VIEW.
        ApplyTransform(Transform(TransformType::WORLD, 0));
        ApplyTransform(Transform(TransformType::PROJECTION, 0));
    } else {
        MarkDirty(Misc(MiscState::SHADERPROGRAM_ORTHO));
        MarkDirty(Transform(TransformType::ORTHOPROJECTION, 0));
        ApplyTransform(Transform(TransformType::ORTHOPROJECTION, 0));
    }
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::ApplyCullMode(int32_t mode) {
    // The face selection in GL is left as it was; it has no effect while culling is off and is set
    // again whenever culling comes on.
    if (mode == Number(CullMode::None)) {
        GLStateCache::Disable(GL_CULL_FACE);
        return;
    }
    constexpr int32_t kFront = Number(CullMode::Front);
    constexpr int32_t kBoth = Number(CullMode::FrontAndBack);
    GLStateCache::Enable(GL_CULL_FACE);
    // The mode is read as bits, and this is the result when neither test below matches.
    GLenum faces = GL_BACK;
    // Has to come before the front test: a mode with all the bits of kBoth may also contain the
    // front bit, and would then cull front faces alone.
    if ((mode & kBoth) == kBoth) {
        faces = GL_FRONT_AND_BACK;
    } else if ((mode & kFront) != 0) {
        faces = GL_FRONT;
    }
    Gl<Version>().CullFace(faces);
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::BindStageTexture(int32_t stage) {
    // The target must have been set along with the name, which SetTexture does.
    const auto target = static_cast<GLenum>(GetInt(MiscState::TEXTURE_SRC, stage));
    // The order matters: the unit has to be active before the bind, and the texture bound before
    // its parameters are set, or they would change another texture.
    MakeUnitActive(stage);
    Gl<Version>().BindTexture(target, static_cast<GLuint>(GetInt(MiscState::TEXTURE, stage)));
    // The fixed pipeline samples a texture only when its target is enabled.
    if constexpr (Version == OPENGL_VERSION::ES11) GLStateCache::Enable(target);
    struct Parameter {
        MiscState state;
        GLenum name;
    };
    constexpr std::array kParameters = {
        Parameter{MiscState::TEXTURE_WRAP_S, GL_TEXTURE_WRAP_S},
        Parameter{MiscState::TEXTURE_WRAP_T, GL_TEXTURE_WRAP_T},
        Parameter{MiscState::TEXTURE_MAG_FILTER, GL_TEXTURE_MAG_FILTER},
        Parameter{MiscState::TEXTURE_MIN_FILTER, GL_TEXTURE_MIN_FILTER},
    };
    // In ES 1.1 and 2.0 these parameters belong to the texture object, not to the unit. A newly
    // bound texture may carry other values, so all four are sent even if the states of the stage
    // have not changed; each switch of texture costs one bind and four parameter calls.
    for (const Parameter& parameter : kParameters) {
        State& state = Misc(parameter.state, stage);
        Gl<Version>().TexParameteri(target, parameter.name, GetInt(state));
        // The value has just gone out, so a pending change of this parameter need not be sent a
        // second time.
        Commit(state);
    }
    if constexpr (Version == OPENGL_VERSION::ES11) {
        // Multiplies the texel by the incoming colour: a texel of 0.5 under a colour of 0.5 gives
        // 0.25. Other stages get no environment call here.
        if (stage == 0) Gles1().TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

template <OPENGL_VERSION Version>
void BaseOpenGLStateManager<Version>::ApplyTextureParameter(int32_t stage, GLenum parameter, int32_t value) {
    // Changes whatever texture the unit has bound.
    MakeUnitActive(stage);
    // The texture object keeps the value after it is unbound, which is why BindStageTexture sends
    // the parameters again for every texture it binds.
    Gl<Version>().TexParameteri(static_cast<GLenum>(GetInt(MiscState::TEXTURE_SRC, stage)), parameter, value);
}

// The member functions are defined in this source file, so other files can link only against the
// versions instantiated here. A further version would need its own line.
template class BaseOpenGLStateManager<OPENGL_VERSION::ES11>;
template class BaseOpenGLStateManager<OPENGL_VERSION::ES20>;

}  // namespace Kavo
