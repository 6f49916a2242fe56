#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/app/AppDrivers.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/PixelMath.h"

// What the surface routines of the device image share: the locked surface as they see it, the one-multiply forms
// of 16-bit pixels, and the lock each routine holds while it draws. Every figure is unsigned 32-bit and every division
// truncates: the rounding is part of how the surface drawing looks.

namespace Kavo::SurfacePixels {

using Pixels::kOpaque;

inline constexpr uint32_t kSpread565 = 0x07E0F81F;
inline constexpr uint32_t kSpread555 = 0x03E07C1F;
inline constexpr uint32_t kGreen565 = 0x07E0;
inline constexpr uint32_t kGreen555 = 0x03E0;
inline constexpr uint32_t kSpreadFactor = 0x10001;
inline constexpr uint32_t kLow16 = 0xFFFF;
inline constexpr uint32_t kRedBlue32 = 0xFF00FF;
inline constexpr uint32_t kGreen32 = 0xFF00;
inline constexpr uint32_t kColorBits = 0xFFFFFF;
inline constexpr int32_t kFixedOne = 0x10000;  // 16.16 fixed point
inline constexpr int32_t kFixedFraction = 0xFFFF;

enum class SurfaceBits : int32_t {
    Sixteen = 16,
    ThirtyTwo = 32,
};

/// The layout of a 16-bit surface as the fast paths know it.
enum class Layout16 {
    Rgb565,
    Rgb555,
    Other,
};

inline uint32_t ShiftRight(uint32_t value, int32_t count) {
    return count >= 0 && count < 32 ? value >> count : 0;
}
inline uint32_t ShiftLeft(uint32_t value, int32_t count) {
    return count >= 0 && count < 32 ? value << count : 0;
}

// Only a 16-bit value is spread: a premultiplied word carries its alpha above the colour, which would otherwise
// spill into the spread green field.
inline uint32_t Spread(uint32_t value, uint32_t mask) {
    return ((value & kLow16) * kSpreadFactor) & mask;
}
inline uint32_t Fold(uint32_t spread) {
    return (spread | (spread >> 16)) & kLow16;
}

/// The channel masks of the locked surface and the add-table view of the display, one entry a channel.
struct Channel {
    uint32_t mask = 0;
    int32_t bits = 0;
    int32_t shift = 0;
    const uint32_t* addTable = nullptr;
};

struct Surface {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t pixelSize = 0;  // bytes
    SurfaceBits bits = SurfaceBits::ThirtyTwo;
    Layout16 layout = Layout16::Other;
    std::array<Channel, 3> channels;  // red, green, blue

    uint32_t Read(int32_t x, int32_t y) const {
        const uint8_t* at = pixels + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * pixelSize;
        if (bits == SurfaceBits::Sixteen) return *reinterpret_cast<const uint16_t*>(at);
        return *reinterpret_cast<const uint32_t*>(at);
    }
    void Write(int32_t x, int32_t y, uint32_t value) const {
        uint8_t* at = pixels + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * pixelSize;
        if (bits == SurfaceBits::Sixteen) {
            *reinterpret_cast<uint16_t*>(at) = static_cast<uint16_t>(value);
        } else {
            *reinterpret_cast<uint32_t*>(at) = value;
        }
    }
    uint32_t SpreadMask() const { return layout == Layout16::Rgb555 ? kSpread555 : kSpread565; }
    bool IsFast16() const { return bits == SurfaceBits::Sixteen && layout != Layout16::Other; }
    bool HasAddTables() const {
        return std::all_of(channels.begin(), channels.end(), [](const Channel& c) { return c.addTable != nullptr; });
    }
};

inline std::array<uint32_t, 3> ChannelsOf(const Color& color) {
    return {static_cast<uint32_t>(color.mRed) & 0xFF, static_cast<uint32_t>(color.mGreen) & 0xFF,
            static_cast<uint32_t>(color.mBlue) & 0xFF};
}
inline uint32_t AlphaOfColor(const Color& color) {
    return static_cast<uint32_t>(color.mAlpha) & 0xFF;
}

inline std::array<uint32_t, 3> Premultiplied(const Color& color) {
    const std::array<uint32_t, 3> rgb = ChannelsOf(color);
    const uint32_t a = AlphaOfColor(color);
    return {rgb[0] * a / kOpaque, rgb[1] * a / kOpaque, rgb[2] * a / kOpaque};
}

// ---- The frame every routine shares ----------------------------------------------------------------------------

/// The surface as locked, or nothing for a bit depth the routines do not draw.
inline bool DescribeSurface(const DeviceSurfaceDesc& desc, const NativeDisplay& display, Surface* out) {
    if (desc.mBitsPerPixel != static_cast<int32_t>(SurfaceBits::Sixteen) &&
        desc.mBitsPerPixel != static_cast<int32_t>(SurfaceBits::ThirtyTwo)) {
        return false;
    }
    if (desc.mPixelData == nullptr) return false;
    out->pixels = desc.mPixelData;
    out->pitch = desc.mPitch;
    out->bits = static_cast<SurfaceBits>(desc.mBitsPerPixel);
    out->pixelSize = desc.mBitsPerPixel / 8;
    out->layout = desc.mGreenMask == kGreen565   ? Layout16::Rgb565
                  : desc.mGreenMask == kGreen555 ? Layout16::Rgb555
                                                 : Layout16::Other;
    out->channels = {Channel{desc.mRedMask, display.mRedBits, display.mRedShift, display.mRedAddTable},
                     Channel{desc.mGreenMask, display.mGreenBits, display.mGreenShift, display.mGreenAddTable},
                     Channel{desc.mBlueMask, display.mBlueBits, display.mBlueShift, display.mBlueAddTable}};
    return true;
}

inline const NativeDisplay kNoDisplay{};

/// Locks for one routine and unlocks at its end; `surface` is usable only when Begin answered true.
class SurfaceLock {
public:
    explicit SurfaceLock(DeviceImage& image) : mImage(image) {}
    ~SurfaceLock() {
        for (int32_t i = 0; i < mLocks; ++i) mImage.UnlockSurface();
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    bool Begin(const NativeDisplay& display) {
        if (mImage.mSurfaceDetached || !mImage.LockSurface()) return false;
        ++mLocks;
        return DescribeSurface(mImage.GetSurfaceDesc(), display, &surface);
    }
    /// A second, nested lock, as the additive blits take.
    void Again() {
        if (mImage.LockSurface()) ++mLocks;
    }

    Surface surface;

private:
    DeviceImage& mImage;
    int32_t mLocks = 0;
};

inline const NativeDisplay& DisplayOf(const DeviceImage& image) {
    const NativeDisplay* display = image.mDriver != nullptr ? image.mDriver->GetNativeDisplay() : nullptr;
    return display != nullptr ? *display : kNoDisplay;
}

}  // namespace Kavo::SurfacePixels
