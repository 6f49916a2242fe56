// Render surfaces and render targets of the GL devices: which framebuffer a device draws into, and the viewport and
// 2D projection that follow it. Included by the two concrete devices' .cpp files before they instantiate the
// templates.

#include <memory>
#include <utility>

#include "framework/foundation/Matrices.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/render/gles/BaseOpenGLRenderDevice.h"
#include "framework/render/gles/ImageRenderData.h"
#include "framework/render/gles/RenderSurface.h"

namespace Kavo {

namespace DeviceTargets {

/// What a surface handed out by SwapRenderSurface shows before anything is drawn into it.
inline constexpr uint32_t kFreshSurfaceColor = 0xFF000000;

/// The orientations in which the screen keeps the view's width and height; the others swap them.
constexpr bool KeepsViewSize(int orientation) {
    return orientation == static_cast<int>(InterfaceOrientation::Portrait) ||
           orientation == static_cast<int>(InterfaceOrientation::PortraitUpsideDown);
}

/// The projection of an off-screen target of width x height pixels: pixel (0, 0) at clip (-1, -1) and (width,
/// height) at (1, 1), with no vertical flip, so that the image's row 0 is the texture's row 0.
inline KavoTransform3D OffscreenProjection(int32_t width, int32_t height) {
    KavoTransform3D projection;
    projection.Scale(2.0f / static_cast<float>(width), 2.0f / static_cast<float>(height), 1.0f);
    projection.Translate(-1.0f, -1.0f, 0.0f);
    return projection;
}

/// The framebuffer an image draws into: its render data's, or 0 (the system framebuffer) without one.
inline GLuint FramebufferOf(const Image& image) {
    const ImageRenderData* data = ImageRenderData::Of(image);
    return data != nullptr ? data->mExtra.mFramebuffer : 0;
}

}  // namespace DeviceTargets

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::SetScreenImage(Image* image) {
    mScreenImage = image;
    mCurrentSurface->mFramebuffer = image != nullptr ? DeviceTargets::FramebufferOf(*image) : 0;
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
Image* BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::SwapRenderSurface(Image** image,
                                                                                 RenderSurface** surface) {
    if (*image == nullptr) return nullptr;
    if (*surface == nullptr) {
        mCurrentTargetImage = nullptr;
        Self().SetRenderTarget(*image);
        mSurfaces.push_back(std::make_unique<RenderSurface>(mCurrentFramebuffer));
        *surface = mSurfaces.back().get();
        (*surface)->mRefCount = 1;
        Self().ClearTargetColor(Color(DeviceTargets::kFreshSurfaceColor));
    } else {
        Self().BindFramebuffer((*surface)->mFramebuffer);
    }
    // From here on the screen image stands for the image's texture, and the image for the screen.
    if (mScreenImage != nullptr) std::swap(mScreenImage->mRenderData, (*image)->mRenderData);
    std::swap(mCurrentSurface, *surface);
    mCurrentTargetImage = mScreenImage;
    return *image;
}

template <typename Vertex, typename StateManager, typename Device>
bool BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetRenderTarget(Image* image) {
    if (image == nullptr) return this->mScreenImage != nullptr && SetRenderTarget(this->mScreenImage);
    if (image == this->mCurrentTargetImage) return true;
    MemoryImage* memory = image->AsMemoryImage();
    if (memory == nullptr || !this->CreateImageTexture(memory)) return false;
    if (!this->Self().BindFramebuffer(DeviceTargets::FramebufferOf(*memory))) return false;
    this->mCurrentTargetImage = image;
    return true;
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetTargetProjection(Image* image) {
    constexpr float kMinDepth = 0.0f;
    constexpr float kMaxDepth = 1.0f;
    if (image != nullptr && image != this->Self().GetProjectionScreenImage()) {
        this->mTargetWidth = image->GetWidth();
        this->mTargetHeight = image->GetHeight();
        mStateManager->SetViewport(0, 0, this->mTargetWidth, this->mTargetHeight, kMinDepth, kMaxDepth);
        mStateManager->SetScreenTransform(DeviceTargets::OffscreenProjection(this->mTargetWidth, this->mTargetHeight));
        return;
    }
    // The screen: the view's portrait pixels, drawn through the application driver's turn of the game picture.
    mStateManager->SetViewport(0, 0, this->mScreenWidth, this->mScreenHeight, kMinDepth, kMaxDepth);
    iPhoneOSAppDriver* appDriver = GetAppDriver();
    mStateManager->SetScreenTransform(appDriver != nullptr ? *appDriver->GetViewTransform() : KavoTransform3D());
    if (appDriver != nullptr) mStateManager->SetScreenRotation(appDriver->GetRotationAngle());
    const bool keepsSize = appDriver != nullptr && DeviceTargets::KeepsViewSize(appDriver->GetOrientation());
    this->mTargetWidth = keepsSize ? this->mScreenWidth : this->mScreenHeight;
    this->mTargetHeight = keepsSize ? this->mScreenHeight : this->mScreenWidth;
}

}  // namespace Kavo
