#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"

#include <string>

#include "framework/platform/ios/PlatformGlue.h"
#include "framework/render/gles/RenderEffect.h"

// The template bodies, compiled here for the ES 2.0 device.
#include "framework/render/gles/RenderDevice2D.inl"
#include "framework/render/gles/RenderDevice3DOps.inl"
#include "framework/render/gles/RenderDeviceBatch.inl"
#include "framework/render/gles/RenderDeviceCore.inl"
#include "framework/render/gles/RenderDeviceMesh.inl"
#include "framework/render/gles/RenderDeviceTargets.inl"
#include "framework/render/gles/RenderDeviceTextures.inl"

namespace Kavo {

namespace {

/// The first system version whose GL discards framebuffer contents.
constexpr const char* kDiscardSystemVersion = "4.0";
constexpr const char* kDiscardExtension = "GL_EXT_discard_framebuffer";

}  // namespace

iPhoneOSRenderDeviceES20::iPhoneOSRenderDeviceES20(iPhoneOSGraphicsDriver* graphicsDriver)
    : BaseOpenGLRenderDevice(graphicsDriver, std::make_unique<iPhoneOSGL20StateManager>()) {
    mMaxTextureWidth = kMaxTextureSize;
    mMaxTextureHeight = kMaxTextureSize;
    const std::string extensions = DeviceCore::GlString<iPhoneOSRenderDeviceES20>(GL_EXTENSIONS);
    mDiscardFramebuffer =
        IsSystemVersionAtLeast(kDiscardSystemVersion) && extensions.find(kDiscardExtension) != std::string::npos;
    mStateManager->Init();
}

// The effects delete their GL programs, so they go first, while the state manager and the context still exist.
iPhoneOSRenderDeviceES20::~iPhoneOSRenderDeviceES20() {
    mEffects.clear();
}

template class BaseRenderDevice<iPhoneOSGL20Vertex, GLTexHolder, GLExtraRenderDataInfo, iPhoneOSRenderDeviceES20>;
template class BaseOpenGLRenderDevice<iPhoneOSGL20Vertex, iPhoneOSGL20StateManager, iPhoneOSRenderDeviceES20>;

}  // namespace Kavo
