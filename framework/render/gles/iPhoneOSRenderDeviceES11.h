#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <map>
#include <memory>

#include "framework/render/gles/BaseOpenGLRenderDevice.h"
#include "framework/render/gles/GLStateManager.h"
#include "framework/render/gles/GLVertex.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/ImageRenderData.h"

namespace Kavo {

class RenderEffect;
class RenderEffectDefinition;

/// The state manager of the ES 1.1 device: the template itself, over the fixed-function pipeline.
using iPhoneOSGL11StateManager = BaseOpenGLStateManager<OPENGL_VERSION::ES11>;

/// The OpenGL ES 1.1 device, the fallback: 12-byte fixed-point vertices through the fixed-function arrays, the
/// texture limit GL reports, and power-of-two textures unless GL offers non-power-of-two ones. Made by the graphics
/// driver once the view has an ES 1.1 context current; it lives as long as the driver.
class iPhoneOSRenderDeviceES11 final
    : public BaseOpenGLRenderDevice<iPhoneOSGL11Vertex, iPhoneOSGL11StateManager, iPhoneOSRenderDeviceES11> {
public:
    static constexpr GlesApi kApi = GlesApi::ES11;

    /// Queries GL for its limits and extensions: the context must be current.
    explicit iPhoneOSRenderDeviceES11(iPhoneOSGraphicsDriver* graphicsDriver);
    ~iPhoneOSRenderDeviceES11() override;

    uint32_t GetCapabilities() override { return DeviceCapability::kRenderTargets; }

    // The 3D operations of their own (iPhoneOSRenderDevice3D.cpp).
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minZ, float maxZ) override;
    void SetVertexPointers(const void* vertices) override;
    void EndVertexPointers() override;

    // Effects (iPhoneOSRenderDeviceEffects.cpp).
    RenderEffect* GetRenderEffect(RenderEffectDefinition* definition) override;

    // Textures and targets (iPhoneOSRenderDeviceTextures.cpp).
    GLTexHolder CreateTexture(int32_t width, int32_t height, TextureFormat format, bool renderTarget,
                              ImageRenderData* data, TexturePiece* piece) override;
    void DeleteFramebuffer(ImageRenderData* data, GLExtraRenderDataInfo* extra) override;
    bool BindFramebuffer(GLuint framebuffer) override;

    /// The screen image stands for the screen in SetTargetProjection.
    Image* GetProjectionScreenImage() const { return mScreenImage; }

private:
    /// Takes the matrices pushed for fixed-point arrays back off their stacks.
    void PopFixedPointScales();
    /// The modelview matrix the arrays are drawn with: the world and view matrices in 3D mode, else none.
    void LoadModelview();

    std::map<const RenderEffectDefinition*, std::unique_ptr<RenderEffect>> mEffects;
    int32_t mAppliedVertexFormat = -1;       // whose arrays GL has; -1 for none yet
    const void* mAppliedVertices = nullptr;  // and where they start
    bool mModelviewScalePushed = false;      // the positions' 1/16 is on the modelview stack
    bool mTextureScalePushed = false;        // the texture coordinates' 1/8192 is on unit 0's texture stack
};

}  // namespace Kavo
