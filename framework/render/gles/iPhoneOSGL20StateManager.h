#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "framework/foundation/Matrices.h"
#include "framework/render/gles/GLStateManager.h"

namespace Kavo {

/// The GL20 group: which shader program record draws.
enum class GL20State : int32_t {
    UNUSED = 0,               // created, never defined
    SHADERPROGRAM_ORTHO = 1,  // the record in use, a ShaderProgram pointer
    SHADERPROGRAM_3D = 2,     // held only
};
inline constexpr int32_t kGL20StateCount = 3;

/// The state manager of the ES 2.0 device: the base's states plus what a programmable pipeline needs. Two built-in
/// programs draw everything 2D, one for each of the devices' vertex layouts; the record in use is a state, so
/// contexts and save levels select programs as they set any other state; every program receives one screen matrix
/// as its uniform "screenMatrix"; and a 1x1 white texture stands in for no texture, so that one fragment shader
/// serves textured and untextured drawing.
class iPhoneOSGL20StateManager : public BaseOpenGLStateManager<OPENGL_VERSION::ES20> {
public:
    /// A GLSL program for each vertex layout. Shared with the shader effects, which fill one per pass; a program
    /// receives the screen matrix when it is selected with an older version than the manager's.
    struct ShaderProgram {
        enum Variant : int32_t {
            FIXED_POINT = 0,  // VERTEXFORMAT bit 0: positions with 4 fraction bits, texture coordinates with 13
            FLOAT = 1,
            SPARE = 2,  // never used by the manager
        };
        struct Entry {
            GLuint program = 0;
            GLint screenMatrixLocation = 0;
            int32_t matrixVersion = 0;  // the screen matrix's version this program holds
        };
        std::array<Entry, 3> entries;
    };

    iPhoneOSGL20StateManager();
    ~iPhoneOSGL20StateManager() override;

    ApplyFn GetApplyFn(const State& state) const override;
    /// Builds the states, the two built-in programs and the white texture; the main context must be current.
    void Init() override;
    void CreateStates() override;
    void ResetCommittedToDefaults() override;
    /// Stores the matrix and hands it to the program in use; other programs get it when next selected.
    void SetScreenTransform(const KavoTransform3D& matrix) override;
    /// Selects the built-in program record.
    void UseDefaultProgram() override;

    /// Selects a record (null keeps the program GL uses). The record must outlive its selection; the manager
    /// updates its matrix versions.
    virtual void SetShaderProgram(ShaderProgram* program);
    /// The record selected last, applied or not.
    ShaderProgram* GetShaderProgram() const;
    /// Forgets what GL was sent, so that the next apply pass applies the selected record again.
    void ReselectShaderProgram();

    State& GL20(GL20State which) { return mGL20[static_cast<size_t>(which)].front(); }
    const State& GL20(GL20State which) const { return mGL20[static_cast<size_t>(which)].front(); }
    const ShaderProgram& GetBuiltInProgram() const { return mBuiltInProgram; }
    const KavoTransform3D& GetScreenMatrix() const { return mScreenMatrix; }
    int32_t GetMatrixVersion() const { return mMatrixVersion; }
    GLuint GetWhiteTexture() const { return mWhiteTexture; }
    /// The GL program this manager made GL use last (0 before the first): uniforms set now go to it.
    GLuint GetProgramInUse() const { return mProgramInUse; }

protected:
    void UseProgram(GLuint program) override;

private:
    static iPhoneOSGL20StateManager& OwnerOf(State& state);
    static bool ApplyProgramState(State& state);
    static bool ApplyTextureState(State& state);

    void ApplySelectedProgram();
    void CreateWhiteTexture();

    std::array<std::deque<State>, kGL20StateCount> mGL20;
    ShaderProgram mBuiltInProgram;
    ShaderProgram* mCurrentProgram = nullptr;     // the record applied last
    ShaderProgram::Entry* mEntryInUse = nullptr;  // the entry whose program GL uses, when known
    GLuint mProgramInUse = 0;
    KavoTransform3D mScreenMatrix;
    int32_t mMatrixVersion = 0;  // one more with every change of the screen matrix
    GLuint mWhiteTexture = 0;
};

}  // namespace Kavo
