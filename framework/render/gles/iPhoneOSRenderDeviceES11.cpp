#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"

#include <string>

#include "framework/render/gles/RenderEffect.h"

// The template bodies, compiled here for the ES 1.1 device.
#include "framework/render/gles/RenderDevice2D.inl"
#include "framework/render/gles/RenderDevice3DOps.inl"
#include "framework/render/gles/RenderDeviceBatch.inl"
#include "framework/render/gles/RenderDeviceCore.inl"
#include "framework/render/gles/RenderDeviceMesh.inl"
#include "framework/render/gles/RenderDeviceTargets.inl"
#include "framework/render/gles/RenderDeviceTextures.inl"

namespace Kavo {

namespace {

/// Either name lifts the power-of-two rule: the tablet's GL lists the first, Mesa's the second for the same thing.
constexpr const char* kNonPowerOfTwoExtensions[] = {"GL_APPLE_texture_2D_limited_npot", "GL_OES_texture_npot"};

bool ListsNonPowerOfTwo(const std::string& extensions) {
    for (const char* name : kNonPowerOfTwoExtensions) {
        if (extensions.find(name) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

iPhoneOSRenderDeviceES11::iPhoneOSRenderDeviceES11(iPhoneOSGraphicsDriver* graphicsDriver)
    : BaseOpenGLRenderDevice(graphicsDriver, std::make_unique<iPhoneOSGL11StateManager>()) {
    const std::string extensions = DeviceCore::GlString<iPhoneOSRenderDeviceES11>(GL_EXTENSIONS);
    GLint maxSize = 0;
    Gles1().GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    mMaxTextureWidth = maxSize;
    Gles1().GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    mMaxTextureHeight = maxSize;
    mTexturesMustBePow2 = !ListsNonPowerOfTwo(extensions);
    mRenderTargetsMustBePow2 = mTexturesMustBePow2;
    mStateManager->Init();
}

// The effects go first, while the state manager and the context still exist.
iPhoneOSRenderDeviceES11::~iPhoneOSRenderDeviceES11() {
    mEffects.clear();
}

template class BaseRenderDevice<iPhoneOSGL11Vertex, GLTexHolder, GLExtraRenderDataInfo, iPhoneOSRenderDeviceES11>;
template class BaseOpenGLRenderDevice<iPhoneOSGL11Vertex, iPhoneOSGL11StateManager, iPhoneOSRenderDeviceES11>;

}  // namespace Kavo
