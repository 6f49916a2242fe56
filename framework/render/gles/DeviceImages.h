#pragma once

#include <cstdint>
#include <string>

// The device-side operations the graphics driver uses over the view: the screen image as the device's target, and
// device images made from image files and from textures the resource bundle uploaded. Each exists for both devices.

namespace Kavo {

class DeviceImage;
class iPhoneOSRenderDeviceES11;
class iPhoneOSRenderDeviceES20;

/// Gives the screen image render data over the view's system framebuffer (once, on ES 2.0; afresh on ES 1.1, whose
/// driver calls this only with a new screen image) and makes it the device's screen image; ES 2.0 also makes it the
/// projection's screen image and the current render target, ES 1.1 leaves that call to the driver.
void SetupScreenTarget(iPhoneOSRenderDeviceES20& device, DeviceImage* screenImage);
void SetupScreenTarget(iPhoneOSRenderDeviceES11& device, DeviceImage* screenImage);

/// A new device image over a texture made from the file, or null when the file yields no picture or one larger
/// than the device's texture limit (then no texture is made and no context changed). The texture is made in the
/// view's loading context on the calling thread, as RGBA 4444 when any pixel is not opaque, else RGB 565; the image
/// owns it. The context that was current before is current again afterwards. The two flags have no effect.
DeviceImage* CreateImageFromFile(iPhoneOSRenderDeviceES20& device, const std::string& path, bool commitBits,
                                 bool skipFlag128);
DeviceImage* CreateImageFromFile(iPhoneOSRenderDeviceES11& device, const std::string& path, bool commitBits,
                                 bool skipFlag128);

/// A new device image drawing from a texture the resource bundle made and filled, of the given size; the texture
/// stays its maker's.
DeviceImage* CreateImageFromTexture(iPhoneOSRenderDeviceES20& device, const std::string& name, uint32_t texture,
                                    int32_t width, int32_t height);
DeviceImage* CreateImageFromTexture(iPhoneOSRenderDeviceES11& device, const std::string& name, uint32_t texture,
                                    int32_t width, int32_t height);

}  // namespace Kavo
