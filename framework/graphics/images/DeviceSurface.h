#pragma once

#include <cstdint>
#include <memory>

#include "framework/foundation/ValueTypes.h"

// A lockable pixel surface of the graphics driver, into which a device image can draw directly. A driver that makes
// none (the tablet's) leaves every device image to its software drawing.

namespace Kavo {

class DeviceImage;

/// What a surface's Lock tells about its memory. The surface may keep words of its own in the reserved fields.
struct DeviceSurfaceDesc {
    uint32_t mReserved1[3] = {0, 0, 0};
    int32_t mPitch = 0;             // bytes from one row to the next; a multiple of the pixel size
    uint8_t* mPixelData = nullptr;  // the first pixel of row 0
    uint32_t mReserved2[3] = {0, 0, 0};
    int32_t mBitsPerPixel = 0;  // the device image draws on 16 and 32 only
    uint32_t mRedMask = 0;
    uint32_t mGreenMask = 0;
    uint32_t mBlueMask = 0;
    uint32_t mReserved3 = 0;
};

/// The surface object of the graphics driver. The device image owns the one it holds and deletes it.
class DeviceSurface {
public:
    virtual ~DeviceSurface() = default;

    /// On true the description names writable memory that holds the pixels until Unlock.
    virtual bool Lock(DeviceSurfaceDesc* desc) = 0;
    /// Ends the lock; a null rectangle is the whole surface.
    virtual void Unlock(const TRect<int32_t>* rect) = 0;
    /// The device the surface belongs to, compared with the driver's display change count.
    virtual int32_t GetDeviceId() = 0;
    /// Takes the image's current pixels.
    virtual bool Init(DeviceImage* image) = 0;
    /// The surface's pixels as new bits of the image's size, with the guard word after the last.
    virtual std::unique_ptr<uint32_t[]> ReadBits(DeviceImage* image) = 0;
    /// Binds the surface to a platform surface handle.
    virtual void Attach(void* handle) = 0;
    virtual void GetSize(int32_t* width, int32_t* height) = 0;

    uint32_t mImageFlags = 0;  // the image's flag word, copied before Init
};

}  // namespace Kavo
