#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"

#include <algorithm>
#include <numeric>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "host/core/View.h"

namespace Kavo {

namespace {

/// A screen whose bounds in points are smaller than the layout renders at twice its point resolution.
constexpr float kHighResolutionScale = 2.0f;

bool IsPortrait(int orientation) {
    return orientation == 1 || orientation == 2;
}

}  // namespace

iPhoneOSGraphicsDriver::iPhoneOSGraphicsDriver(IAppDriver* appDriver, KavoAppBase* app, host::View* view)
    : mAppDriver(appDriver), mApp(app), mView(view), mES20(view != nullptr && view->IsES20()) {}

iPhoneOSGraphicsDriver::~iPhoneOSGraphicsDriver() = default;

RenderDevice* iPhoneOSGraphicsDriver::GetRenderDevice3D(int32_t which) {
    (void)which;
    return nullptr;
}

RenderDevice* iPhoneOSGraphicsDriver::GetRenderDevice(int32_t which) {
    (void)which;
    return nullptr;
}

bool iPhoneOSGraphicsDriver::ReleaseImageData(Image* image) {
    // Device data (textures) belongs to a render device; without one an image has none to free.
    (void)image;
    return false;
}

std::string iPhoneOSGraphicsDriver::GetModeDescription(int width, int height, bool windowed, bool is3D) const {
    (void)width;
    (void)height;
    (void)windowed;
    (void)is3D;
    return {};
}

Mesh* iPhoneOSGraphicsDriver::CreateMesh(const std::string& name, int flags) {
    (void)name;
    (void)flags;
    ScopedCritSect hold(mMeshLock);
    return nullptr;
}

Image* iPhoneOSGraphicsDriver::CreateImageFromFile(const std::string& path, bool commitBits, bool skipFlag128) {
    (void)path;
    (void)commitBits;
    (void)skipFlag128;
    return nullptr;
}

DeviceImage* iPhoneOSGraphicsDriver::CreateStreamedImage(const std::string& name, uint32_t texture,
                                                         const uint32_t* dataWords) {
    (void)name;
    (void)texture;
    (void)dataWords;
    return nullptr;
}

void iPhoneOSGraphicsDriver::SetupDisplay(int orientation) {
    const int shortSide = std::min(mApp->mWidth, mApp->mHeight);
    const int longSide = std::max(mApp->mWidth, mApp->mHeight);
    const int boundsWidth = mView->PointWidth();
    const int boundsHeight = mView->PointHeight();
    if (boundsWidth < shortSide || boundsHeight < longSide) mView->SetContentScale(kHighResolutionScale);

    const float scale = mView->ContentScale();
    mPixelWidth = SaturatingToInt(double(float(boundsWidth) * scale));
    mPixelHeight = SaturatingToInt(double(float(boundsHeight) * scale));
    mAspectRatio = Ratio(mPixelWidth, mPixelHeight);

    mModeWidth = mPixelWidth;
    mModeHeight = mPixelHeight;
    mModeAspectRatio = mAspectRatio;
    mRenderModeFlags = 0;
    CreateScreenImage(orientation);
}

void iPhoneOSGraphicsDriver::CreateScreenImage(int orientation) {
    mView->MakeCurrent();
    if (mScreenImage) {
        mAppDriver->ReleaseImageData(mScreenImage.get());
        mScreenImage.reset();
    }
    auto image = std::make_unique<Image>();
    image->AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
    image->mWidth = IsPortrait(orientation) ? mPixelWidth : mPixelHeight;
    image->mHeight = IsPortrait(orientation) ? mPixelHeight : mPixelWidth;
    image->PrepareForDevice(0, -1);
    mScreenImage = std::move(image);
    AttachScreenImage();
}

void iPhoneOSGraphicsDriver::BeginFrame(IAppDriver* appDriver) {
    (void)appDriver;
    // The ES 2.0 device's screen target is re-attached to the system framebuffer every frame; the widget manager
    // then draws into whatever the driver calls the screen.
    if (mES20) AttachScreenImage();
}

void iPhoneOSGraphicsDriver::AttachScreenImage() {
    // Without a render device the screen image is the widget tree's destination in both GL versions, so that the
    // tree draws into the screen's size whatever the view runs.
    if (mApp->mWidgetManager != nullptr) mApp->mWidgetManager->SetImage(GetScreenImage());
}

bool iPhoneOSGraphicsDriver::Present() {
    mView->SwapBuffers();
    return true;
}

void iPhoneOSGraphicsDriver::SetRotationValue(float value) {
    mApp->RotationChanged(value);
}

}  // namespace Kavo
