#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/AppDrivers.h"
#include "framework/foundation/CritSect.h"
#include "framework/foundation/Ratio.h"
#include "framework/graphics/images/DeviceImage.h"

namespace host {
class View;
}

namespace Kavo {

class DeviceImage;
class Image;
class KavoAppBase;
class MeshListener;
class iPhoneOSRenderDeviceES11;
class iPhoneOSRenderDeviceES20;

/// The tablet's graphics driver: it owns the one render device that draws the screen, knows the display's size in
/// pixels, owns the screen image that every frame is drawn into, rebuilds it when the interface turns, rebinds it
/// at every frame start and presents each finished frame on the view. The application driver makes it once the
/// view exists (`CreatePlatformDrivers`), sets up the display at once, and hands it to the application, which owns
/// it from then on and offers its render-device queries to drawing.
///
/// The device is the OpenGL ES 2.0 one when the view runs its ES 2.0 renderer, else the ES 1.1 one; a view without
/// GL (a headless run that draws nothing) gets none, and then both render-device queries answer null, so a drawing
/// context over a memory image draws through the image and every other one through the do-nothing device.
class iPhoneOSGraphicsDriver : public IGraphicsDriver, public NativeDisplay {
public:
    /// `appDriver` removes images (and so frees their device data) for the driver; `view` is the application
    /// driver's game view. Neither is owned; both outlive the driver. The view's main context must be current.
    iPhoneOSGraphicsDriver(IAppDriver* appDriver, KavoAppBase* app, host::View* view);
    ~iPhoneOSGraphicsDriver() override;
    iPhoneOSGraphicsDriver(const iPhoneOSGraphicsDriver&) = delete;
    iPhoneOSGraphicsDriver& operator=(const iPhoneOSGraphicsDriver&) = delete;

    // ---- IRenderDeviceSource -------------------------------------------------------------------------------------

    RenderDevice* GetRenderDevice3D(int32_t which) override;
    RenderDevice* GetRenderDevice(int32_t which) override;

    // ---- IGraphicsDriver -----------------------------------------------------------------------------------------

    bool IsAccelerated() override { return true; }
    int GetDisplayChangeCount() override { return 0; }
    int GetRenderModeFlags() override { return mRenderModeFlags; }
    void SetRenderModeFlags(int flags) override { mRenderModeFlags = flags; }
    void OnImageDeleted(DeviceImage* image) override { (void)image; }
    /// The tablet needs none of the image, display and present notices.
    void OnImageEvent(int event) override { (void)event; }
    bool ReleaseImageData(Image* image) override;
    /// ES 1.1 (and without a device): the driver's screen image; ES 2.0: the device's screen image.
    Image* GetScreenImage() override;
    bool IsOpenGLES20() override { return mDeviceES20 != nullptr; }
    void OnDisplayEvent(int event) override { (void)event; }
    bool Present() override;
    void OnPresentEvent(int event) override { (void)event; }
    bool IsDisplayReady() override { return true; }
    /// There are no software surfaces on the tablet.
    DeviceSurface* CreateImageSurface(DeviceImage* image) override {
        (void)image;
        return nullptr;
    }
    NativeDisplay* GetNativeDisplay() override { return this; }
    Ratio GetAspectRatio() override { return mAspectRatio; }
    int GetDisplayWidth() override { return mModeWidth; }
    int GetDisplayHeight() override { return mModeHeight; }
    CritSect& GetMeshLock() override { return mMeshLock; }
    /// A mesh of the file `name`, loaded by the render device; none when the device cannot load it. Without a device
    /// the mesh is only named.
    Mesh* CreateMesh(const std::string& name, int value) override;
    void OnMeshDeleted(Mesh* mesh) override { (void)mesh; }
    void OnMeshPieceDeleted(MeshPiece* piece) override { (void)piece; }

    // ---- The driver's own --------------------------------------------------------------------------------------

    /// Stored for callers; the driver itself never reads it.
    int GetOptionValue() const { return mOptionValue; }
    void SetOptionValue(int value) { mOptionValue = value; }
    std::string GetModeDescription(int width, int height, bool windowed, bool is3D) const;
    virtual bool IsExtendedMode() { return false; }
    /// Called by the application driver at the start of every frame, before the widget tree is drawn.
    virtual void BeginFrame(IAppDriver* appDriver);

    /// Chooses the view's content scale from the application's layout size, measures the display and makes the
    /// first screen image. Called once, right after construction, with the interface orientation (1 to 4).
    void SetupDisplay(int orientation);
    /// Replaces the screen image by one of the display size in the orientation: pixel width x height in the portrait
    /// orientations 1 and 2, height x width in every other.
    void CreateScreenImage(int orientation);
    /// Passes an interpolated rotation (degrees) to the application.
    void SetRotationValue(float value);
    /// As CreateMesh, the listener watching the mesh from before its loading on.
    Mesh* CreateMesh(const std::string& name, int value, MeshListener* listener);
    /// An image file on a texture of the render device (see DeviceImages.h); none without a device.
    Image* CreateImageFromFile(const std::string& path, bool commitBits, bool skipFlag128);
    /// A device image over a texture of the resource bundle, for the streaming driver: `name` is the image's,
    /// `texture` the GL texture name, `dataWords` the bundle entry's data words (words 6 and 7 give its width and
    /// height). None without a device.
    DeviceImage* CreateStreamedImage(const std::string& name, uint32_t texture, const uint32_t* dataWords);

    /// The active device as a 3D device; null without one.
    RenderDevice3D* GetActiveDevice() const;
    iPhoneOSRenderDeviceES20* GetDeviceES20() const { return mDeviceES20.get(); }
    iPhoneOSRenderDeviceES11* GetDeviceES11() const { return mDeviceES11.get(); }

    int GetPixelWidth() const { return mPixelWidth; }
    int GetPixelHeight() const { return mPixelHeight; }

private:
    /// The ES 2.0 device makes the screen image its target again and the widget tree draws into what the driver
    /// calls the screen.
    void AttachScreenImageES20();
    /// Calls the action with the active device, of its own type; nothing without one.
    template <typename Action>
    void WithActiveDevice(Action&& action);

    std::unique_ptr<iPhoneOSRenderDeviceES11> mDeviceES11;  // at most one of the two, chosen once
    std::unique_ptr<iPhoneOSRenderDeviceES20> mDeviceES20;
    IAppDriver* mAppDriver;
    KavoAppBase* mApp;
    host::View* mView;
    int mOptionValue = 0;
    int mRenderModeFlags = 0;
    int mPixelWidth = 0;  // display size, portrait as the screen's bounds are
    int mPixelHeight = 0;
    Ratio mAspectRatio;  // of the display size, in lowest terms
    int mModeWidth = 0;  // current display mode: what the size queries answer
    int mModeHeight = 0;
    Ratio mModeAspectRatio;
    CritSect mMeshLock;
    std::unique_ptr<DeviceImage> mScreenImage;
};

}  // namespace Kavo
