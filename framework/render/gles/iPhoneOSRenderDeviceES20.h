#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <memory>

#include "framework/render/gles/BaseOpenGLRenderDevice.h"
#include "framework/render/gles/GLVertex.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/ImageRenderData.h"
#include "framework/render/gles/iPhoneOSGL20StateManager.h"

namespace Kavo {

class RenderEffect;
class RenderEffectDefinition;

/// The OpenGL ES 2.0 device, the normal path: float vertices drawn by the state manager's built-in programs, a
/// fixed texture limit of 2048 and no power-of-two rule. Made by the graphics driver once the view has an ES 2.0
/// context current; it lives as long as the driver.
class iPhoneOSRenderDeviceES20 final
    : public BaseOpenGLRenderDevice<iPhoneOSGL20Vertex, iPhoneOSGL20StateManager, iPhoneOSRenderDeviceES20> {
public:
    static constexpr GlesApi kApi = GlesApi::ES20;
    static constexpr int32_t kMaxTextureSize = 2048;
    static constexpr uint32_t kCapabilities = DeviceCapability::kPixelShaders | DeviceCapability::kVertexShaders |
                                              DeviceCapability::kRenderTargets | DeviceCapability::kShaderEffects;

    explicit iPhoneOSRenderDeviceES20(iPhoneOSGraphicsDriver* graphicsDriver);
    ~iPhoneOSRenderDeviceES20() override;

    uint32_t GetCapabilities() override { return kCapabilities; }

    // The 3D operations of their own (iPhoneOSRenderDevice3D.cpp).
    /// Clears the whole target, whatever the viewport.
    void ClearTargetColor(const Color& color) override;
    void ClearDepthBuffer() override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minZ, float maxZ) override;
    void PrepareTarget(Image* target) override;
    void SetVertexPointers(const void* vertices) override;
    void EndVertexPointers() override;

    // Effects (iPhoneOSRenderDeviceEffects.cpp).
    RenderEffect* GetRenderEffect(RenderEffectDefinition* definition) override;

    // Textures and targets (iPhoneOSRenderDeviceTextures.cpp).
    GLTexHolder CreateTexture(int32_t width, int32_t height, TextureFormat format, bool renderTarget,
                              ImageRenderData* data, TexturePiece* piece) override;
    void DeleteFramebuffer(ImageRenderData* data, GLExtraRenderDataInfo* extra) override;
    bool BindFramebuffer(GLuint framebuffer) override;

    /// The image that SetTargetProjection treats as the screen; set by the frame set-up.
    Image* GetProjectionScreenImage() const { return mProjectionScreenImage; }
    void SetProjectionScreenImage(Image* image) { mProjectionScreenImage = image; }
    /// glDiscardFramebufferEXT may be called.
    bool CanDiscardFramebuffer() const { return mDiscardFramebuffer; }

private:
    std::map<const RenderEffectDefinition*, std::unique_ptr<RenderEffect>> mEffects;
    Image* mProjectionScreenImage = nullptr;
    bool mDiscardFramebuffer = false;
    int32_t mAppliedVertexFormat = -1;       // whose arrays GL has; -1 for none yet
    const void* mAppliedVertices = nullptr;  // and where they start
};

}  // namespace Kavo
