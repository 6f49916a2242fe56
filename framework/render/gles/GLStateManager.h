#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "framework/foundation/Matrices.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/RenderStateManager.h"

namespace Kavo {

/// The OpenGL ES version a state manager or device is built for; the numbers are those of GlesApi.
enum class OPENGL_VERSION : int32_t { ES11 = 1, ES20 = 2 };

/// The render-state numbers the devices use. The named ones reach GL; CULLMODE, LIGHTING and AMBIENT only hold the
/// values the mesh drawing sets, so that contexts record and restore them.
enum class RenderStateId : int32_t {
    ZENABLE = 7,
    ZWRITEENABLE = 14,
    ALPHATESTENABLE = 15,
    SRCBLEND = 19,  // a BlendFactor
    DESTBLEND = 20,
    CULLMODE = 22,
    ZFUNC = 23,     // a CompareFunction
    ALPHAREF = 24,  // 0 to 255
    ALPHAFUNC = 25,
    LIGHTING = 137,
    AMBIENT = 139,
    COLORWRITE = 168,  // ColorWrite bits
};
inline constexpr int32_t kRenderStateCount = 256;

/// Bits of COLORWRITE.
namespace ColorWrite {
inline constexpr int32_t kAlpha = 0x1;
inline constexpr int32_t kBlue = 0x2;
inline constexpr int32_t kGreen = 0x4;
inline constexpr int32_t kRed = 0x8;
inline constexpr int32_t kAll = kRed | kGreen | kBlue | kAlpha;
}  // namespace ColorWrite

/// The matrices of the TRANSFORM group, each kept as four row states.
enum class TransformType : int32_t {
    WORLD = 0,
    VIEW = 1,
    PROJECTION = 2,
    TEXTURE0 = 3,          // TEXTURE1 to TEXTURE7 follow; only TEXTURE0 reaches GL
    ORTHOPROJECTION = 11,  // the 2D projection of the current target
};
inline constexpr int32_t kTransformTypeCount = 12;
inline constexpr int32_t kMatrixRows = 4;

/// The texture matrix of a stage from 0 to 7.
constexpr TransformType TextureTransform(int32_t stage) {
    return static_cast<TransformType>(static_cast<int32_t>(TransformType::TEXTURE0) + stage);
}

/// The VIEWPORT group, sent as one.
enum class ViewportState : int32_t { X = 0, Y = 1, WIDTH = 2, HEIGHT = 3, MINZ = 4, MAXZ = 5 };
inline constexpr int32_t kViewportStateCount = 6;

/// The SCISSOR group, sent as one.
enum class ScissorState : int32_t { ENABLED = 0, X = 1, Y = 2, WIDTH = 3, HEIGHT = 4 };
inline constexpr int32_t kScissorStateCount = 5;

/// The MISC group: device settings that contexts record and restore, some of which also reach GL. The lists from
/// TEXTURE on hold one state per texture stage. Lists 2, 5, 6 and 7 hold one state that is never defined, lists 21
/// to 24 none.
enum class MiscState : int32_t {
    VERTEXFORMAT = 0,  // the VertexFormat word of the arrays drawn next
    VERTEXSIZE = 1,    // their stride in bytes
    SHADERPROGRAM_ORTHO = 3,
    SHADERPROGRAM_3D = 4,
    SRCBLENDOVERRIDE = 8,  // a BlendFactor; NoOverride leaves the factor to the draw mode
    DESTBLENDOVERRIDE = 9,
    BLTDEPTH = 10,  // float: the z of every batched 2D vertex
    MODE3D = 11,    // "MISC:3DMODE": 1 draws through the 3D matrices, else through ORTHOPROJECTION
    CULLMODE = 12,  // a CullMode
    USE_TEXSCALE = 13,
    TEXTURE = 14,      // per stage: the GL texture name, 0 for none
    TEXTURE_SRC = 15,  // per stage: its target
    TEXTURE_WRAP_S = 16,
    TEXTURE_WRAP_T = 17,
    TEXTURE_MIN_FILTER = 18,
    TEXTURE_MAG_FILTER = 19,
    TEXSCALE = 20,             // per stage, four floats: the first two scale u and v of vertex arrays
    ATLASENABLEDANDBASE = 25,  // per stage, four floats: on (from 0.5), 0, base u, base v
    ATLASUV = 26,              // per stage, four floats: the u axis and the v axis (x and y each)
};
inline constexpr int32_t kMiscListCount = 27;
inline constexpr int32_t kTextureStages = 8;

/// Values of MISC:CULLMODE: 0 culls nothing; any other value culls back faces, front faces instead when bit 0 is
/// set, and both when bits 0 and 1 are.
enum class CullMode : int32_t { None = 0, Front = 1, Back = 2, FrontAndBack = 3 };

/// The render-state manager of the OpenGL ES devices: the named state table, the function that sends each state to
/// GL, and the typed entry points the device calls. ES 1.1 sends the transforms to the fixed-function matrices and
/// runs the alpha test; ES 2.0 hands the screen matrix to programs instead (the iPhoneOSGL20StateManager adds
/// those) and has no alpha test.
///
/// The base reaches GL only in `Init`, which needs the context current, and in the apply pass.
template <OPENGL_VERSION Version>
class BaseOpenGLStateManager : public RenderStateManager {
public:
    BaseOpenGLStateManager();
    ~BaseOpenGLStateManager() override;

    ApplyFn GetApplyFn(const State& state) const override;
    /// Builds the state table (`CreateStates`).
    void Init() override;
    /// `ResetCommittedToDefaults`.
    void Reset() override;

    /// Sets up GL's blending and winding, then creates and defines every state.
    virtual void CreateStates();
    /// Takes the committed values of every state but the transforms back to their defaults, marking nothing.
    virtual void ResetCommittedToDefaults();
    /// The stage's texture name, then its target.
    virtual void SetTexture(int32_t stage, GLuint name, GLenum target);
    /// The wanted viewport.
    virtual void GetViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const;
    /// Sends the viewport with the next apply pass even when it is unchanged.
    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minZ, float maxZ);
    virtual void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height, bool enabled);
    /// The 2D projection of the current target: the rows of ORTHOPROJECTION.
    virtual void SetScreenTransform(const KavoTransform3D& matrix);
    /// ES 1.1: nothing. ES 2.0: no program.
    virtual void UseDefaultProgram();

    /// Writes the matrix as the type's four row states.
    void SetTransform(TransformType type, const KavoTransform3D& matrix);
    /// The type's wanted matrix.
    KavoTransform3D GetTransform(TransformType type) const;
    /// The screen's rotation in degrees, as the application driver keeps it for the view: ES 1.1 turns the 3D
    /// projection by it, so that 3D drawing stands upright on the rotated screen as 2D drawing does.
    void SetScreenRotation(float degrees) { mScreenRotation = degrees; }
    float GetScreenRotation() const { return mScreenRotation; }

    // The states. Any render-state number from 0 to 255 may be set; those without a name never reach GL.
    State& Render(int32_t number) { return mRender[static_cast<size_t>(number)]; }
    State& Render(RenderStateId id) { return Render(static_cast<int32_t>(id)); }
    State& Transform(TransformType type, int32_t row);
    State& Viewport(ViewportState which) { return mViewport[static_cast<size_t>(which)]; }
    State& Scissor(ScissorState which) { return mScissor[static_cast<size_t>(which)]; }
    State& Misc(MiscState which, int32_t stage = 0) {
        return mMisc[static_cast<size_t>(which)][static_cast<size_t>(stage)];
    }
    const State& Render(RenderStateId id) const { return mRender[static_cast<size_t>(id)]; }
    const State& Viewport(ViewportState which) const { return mViewport[static_cast<size_t>(which)]; }
    const State& Misc(MiscState which, int32_t stage = 0) const {
        return mMisc[static_cast<size_t>(which)][static_cast<size_t>(stage)];
    }

    // Typed shortcuts for the device.
    using RenderStateManager::GetFloat;
    using RenderStateManager::GetInt;
    using RenderStateManager::GetVector4;
    using RenderStateManager::SetFloat;
    using RenderStateManager::SetInt;
    using RenderStateManager::SetVector4;
    void SetInt(RenderStateId id, int32_t value) { SetInt(Render(id), value); }
    int32_t GetInt(RenderStateId id) const { return GetInt(Render(id)); }
    void SetInt(MiscState which, int32_t value, int32_t stage = 0) { SetInt(Misc(which, stage), value); }
    int32_t GetInt(MiscState which, int32_t stage = 0) const { return GetInt(Misc(which, stage)); }
    void SetFloat(MiscState which, float value) { SetFloat(Misc(which), value); }
    float GetFloat(MiscState which) const { return GetFloat(Misc(which)); }
    void SetVector4(MiscState which, int32_t stage, float x, float y, float z, float w) {
        SetVector4(Misc(which, stage), x, y, z, w);
    }
    std::array<float, 4> GetVector4(MiscState which, int32_t stage) const { return GetVector4(Misc(which, stage)); }

protected:
    /// Takes a state out of the dirty list and records what it sent as committed. Partners that were not dirty are
    /// committed too: their wanted value went to GL with the state that triggered them.
    void Commit(State& state);
    bool Is3DMode() const { return GetInt(MiscState::MODE3D) != 0; }

    static bool ApplyRenderState(State& state);
    static bool ApplyTransform(State& state);
    static bool ApplyViewport(State& state);
    static bool ApplyScissor(State& state);
    static bool ApplyMiscState(State& state);

    /// Binds the stage's wanted texture to its target with the stage's four parameters, which it commits.
    void BindStageTexture(int32_t stage);
    /// ES 2.0: makes GL use the program. The integer uniform the state cache remembers belongs to the program
    /// left, so the cache forgets it.
    virtual void UseProgram(GLuint program);

private:
    static BaseOpenGLStateManager& OwnerOf(State& state);

    void CreateRenderStates();
    void CreateTransformStates();
    void CreateViewportAndScissorStates();
    void CreateMiscStates();

    void ApplyBlendFunction();
    void ApplyAlphaFunction();
    void ApplyMode3D();
    void ApplyCullMode(int32_t mode);
    void ApplyTextureParameter(int32_t stage, GLenum parameter, int32_t value);
    void LoadMatrix(TransformType type, const KavoTransform3D& matrix);
    /// The type's matrix as GL gets it, every row committed.
    KavoTransform3D TakeTransform(TransformType type);

    std::deque<State> mRender;
    std::array<std::deque<State>, kTransformTypeCount> mTransforms;
    std::deque<State> mViewport;
    std::array<std::deque<State>, kMiscListCount> mMisc;
    std::deque<State> mScissor;
    float mScreenRotation = 0.0f;  // degrees
};

extern template class BaseOpenGLStateManager<OPENGL_VERSION::ES11>;
extern template class BaseOpenGLStateManager<OPENGL_VERSION::ES20>;

}  // namespace Kavo
