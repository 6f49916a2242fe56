/*
 * Chooses one OpenGL ES device from the view's renderer, sizes the display in pixels and carries
 * each frame from the screen image to the view. SetupDisplay has to run before drawing, because it
 * fills in the pixel size that CreateScreenImage uses. After that a frame runs from BeginFrame,
 * which binds the screen image again under ES 2.0, through the drawing to Present, which flushes,
 * swaps and clears. Calls that need the device's concrete type go through WithActiveDevice and do
 * nothing when there is no device.
 */
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/render/gles/DeviceImages.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/Mesh.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "framework/resources/BundleLayout.h"
#include "framework/widgets/WidgetManager.h"
#include "host/core/View.h"

namespace Kavo {

namespace {

/// A screen whose bounds in points are smaller than the layout renders at twice its point resolution.
constexpr float kHighResolutionScale = 2.0f;

}  // namespace

iPhoneOSGraphicsDriver::iPhoneOSGraphicsDriver(IAppDriver* appDriver, KavoAppBase* app, host::View* view)
    : mAppDriver(appDriver), mApp(app), mView(view) {
    // Returning here leaves both device pointers null, which the other methods read as having no
    // device.
    if (view == nullptr || !view->HasRenderer()) return;
    view->SetCurrentContext();
    if (view->IsOpenGLES20()) {
        mDeviceES20 = std::make_unique<iPhoneOSRenderDeviceES20>(this);
    } else {
        mDeviceES11 = std::make_unique<iPhoneOSRenderDeviceES11>(this);
    }
}

iPhoneOSGraphicsDriver::~iPhoneOSGraphicsDriver() {
    // The device's GL objects go with the main context current. The application driver has gone by now, so the
    // screen image's render data is released here rather than by the image's own destruction.
    if (GetActiveDevice() != nullptr) mView->SetCurrentContext();
    // This has to come before the devices are reset: with no active device ReleaseImageData
    // returns false and removes no texture.
    if (mScreenImage) ReleaseImageData(mScreenImage.get());
    mScreenImage.reset();
    mDeviceES20.reset();
    mDeviceES11.reset();
}

// The action is a generic lambda compiled once for each device type, so its body must be valid for
// both, even though at most one call runs.
template <typename Action>
void iPhoneOSGraphicsDriver::WithActiveDevice(Action&& action) {
    if (mDeviceES20) {
        action(*mDeviceES20);
    } else if (mDeviceES11) {
        action(*mDeviceES11);
    }
}

RenderDevice3D* iPhoneOSGraphicsDriver::GetActiveDevice() const {
    if (mDeviceES20) return mDeviceES20.get();
    return mDeviceES11.get();
}

RenderDevice* iPhoneOSGraphicsDriver::GetRenderDevice3D(int32_t which) {
    (void)which;
    return GetActiveDevice();
}

RenderDevice* iPhoneOSGraphicsDriver::GetRenderDevice(int32_t which) {
    (void)which;
    return GetActiveDevice();
}

Image* iPhoneOSGraphicsDriver::GetScreenImage() {
    if (mDeviceES20) return mDeviceES20->GetScreenImage();
    return mScreenImage.get();
}

// Returns false for a null image, an image that is not a memory image, or a missing device. True
// says that the removal was passed to the device, not that a texture existed.
bool iPhoneOSGraphicsDriver::ReleaseImageData(Image* image) {
    RenderDevice3D* device = GetActiveDevice();
    MemoryImage* memoryImage = image != nullptr ? image->AsMemoryImage() : nullptr;
    if (device == nullptr || memoryImage == nullptr) return false;
    device->RemoveImageTexture(memoryImage);
    return true;
}

std::string iPhoneOSGraphicsDriver::GetModeDescription(int width, int height, bool windowed, bool is3D) const {
    (void)width;
    (void)height;
    (void)windowed;
    (void)is3D;
    return {};
}

Mesh* iPhoneOSGraphicsDriver::CreateMesh(const std::string& name, int value) {
    return CreateMesh(name, value, nullptr);
}

// The lock is held through the loading. The caller takes ownership of the returned pointer; if
// loading fails, the unique pointer destroys the mesh before the lock is let go.
Mesh* iPhoneOSGraphicsDriver::CreateMesh(const std::string& name, int value, MeshListener* listener) {
    ScopedCritSect hold(mMeshLock);
    auto mesh = std::make_unique<Mesh>(this);
    mesh->mPath = name;
    mesh->mValue = value;
    mesh->SetListener(listener);
    // Without a device (a run that draws nothing) the mesh stays as made: named, empty.
    RenderDevice3D* device = GetActiveDevice();
    if (device != nullptr && !device->LoadMesh(mesh.get())) return nullptr;
    return mesh.release();
}

Image* iPhoneOSGraphicsDriver::CreateImageFromFile(const std::string& path, bool commitBits, bool skipFlag128) {
    Image* image = nullptr;
    WithActiveDevice([&](auto& device) { image = Kavo::CreateImageFromFile(device, path, commitBits, skipFlag128); });
    return image;
}

DeviceImage* iPhoneOSGraphicsDriver::CreateStreamedImage(const std::string& name, uint32_t texture,
                                                         const uint32_t* dataWords) {
    // The size is read before the device is looked for, so dataWords must be valid even when there
    // is no device.
    const auto width = static_cast<int32_t>(dataWords[Bundle::kEntryImageWidth]);
    const auto height = static_cast<int32_t>(dataWords[Bundle::kEntryImageHeight]);
    DeviceImage* image = nullptr;
    WithActiveDevice([&](auto& device) { image = CreateImageFromTexture(device, name, texture, width, height); });
    return image;
}

void iPhoneOSGraphicsDriver::SetupDisplay(int orientation) {
    const int shortSide = std::min(mApp->mWidth, mApp->mHeight);
    const int longSide = std::max(mApp->mWidth, mApp->mHeight);
    const int boundsWidth = mView->PointWidth();
    const int boundsHeight = mView->PointHeight();
    // The scale must be settled before it is read back below. With a layout of 768 x 1024 and
    // bounds of 320 x 480 points, 320 < 768 selects scale 2 and the display measures 640 x 960
    // pixels, a ratio of 2:3.
    if (boundsWidth < shortSide || boundsHeight < longSide) mView->SetContentScale(kHighResolutionScale);

    const float scale = mView->ContentScale();
    mPixelWidth = SaturatingToInt(double(float(boundsWidth) * scale));
    mPixelHeight = SaturatingToInt(double(float(boundsHeight) * scale));
    mAspectRatio = Ratio(mPixelWidth, mPixelHeight);

    mModeWidth = mPixelWidth;
    mModeHeight = mPixelHeight;
    mModeAspectRatio = mAspectRatio;
    mRenderModeFlags = 0;
    // The device learns the size before CreateScreenImage sets a render target on it.
    WithActiveDevice([this](auto& device) { device.SetScreenSize(mPixelWidth, mPixelHeight); });
    CreateScreenImage(orientation);
}

void iPhoneOSGraphicsDriver::CreateScreenImage(int orientation) {
    mView->SetCurrentContext();
    // The old screen image may still be the render target, so it is unbound before its data and
    // the image itself go.
    WithActiveDevice([](auto& device) { device.SetRenderTarget(nullptr); });
    if (mScreenImage) {
        mAppDriver->ReleaseImageData(mScreenImage.get());
        mScreenImage.reset();
    }
    auto image = std::make_unique<DeviceImage>(mApp);
    image->AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
    // The pixel size is kept in portrait form, so landscape swaps it: a 640 x 960 display gives a
    // 960 x 640 image in orientation 3.
    image->mWidth = IsPortrait(orientation) ? mPixelWidth : mPixelHeight;
    image->mHeight = IsPortrait(orientation) ? mPixelHeight : mPixelWidth;
    image->SetTransparencyFlags(false, false);
    image->MarkBitsChanged();
    mScreenImage = std::move(image);
    // ES 1.1 gets its target here, as BeginFrame acts for ES 2.0 only. The other branch also
    // serves a run without a device.
    if (mDeviceES11) {
        SetupScreenTarget(*mDeviceES11, mScreenImage.get());
        mDeviceES11->SetRenderTarget(mScreenImage.get());
    } else {
        AttachScreenImageES20();
    }
}

void iPhoneOSGraphicsDriver::BeginFrame(IAppDriver* appDriver) {
    (void)appDriver;
    // Present leaves framebuffer 0 bound, so the screen image has to become the target again
    // before the next frame is drawn.
    if (mDeviceES20) AttachScreenImageES20();
}

void iPhoneOSGraphicsDriver::AttachScreenImageES20() {
    // This comes before GetScreenImage is asked below, because under ES 2.0 that answer comes from
    // the device and not from mScreenImage.
    if (mDeviceES20) SetupScreenTarget(*mDeviceES20, mScreenImage.get());
    // Without a device the screen image is the widget tree's destination all the same, so that the tree draws into
    // the screen's size.
    if (mApp->mWidgetManager != nullptr) mApp->mWidgetManager->SetImage(GetScreenImage());
}

bool iPhoneOSGraphicsDriver::Present() {
    WithActiveDevice([](auto& device) {
        // The first flush runs before the switch to framebuffer 0, so that drawing still pending
        // goes to the target it was meant for. The swap must wait until both flushes are done.
        device.Flush(FlushFlag::kEndScene);
        device.BindFramebuffer(0);
        device.Flush(FlushFlag::kEndScene);
    });
    mView->SwapBuffers();
    // Every frame starts from opaque black.
    WithActiveDevice([](auto& device) {
        GLStateCache::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // The branch is settled at compile time for each device type, so each one calls Clear
        // through its own API's function table.
        if constexpr (std::remove_reference_t<decltype(device)>::kApi == GlesApi::ES20) {
            Gles2().Clear(GL_COLOR_BUFFER_BIT);
        } else {
            Gles1().Clear(GL_COLOR_BUFFER_BIT);
        }
    });
    return true;
}

void iPhoneOSGraphicsDriver::SetRotationValue(float value) {
    mApp->RotationChanged(value);
}

}  // namespace Kavo
