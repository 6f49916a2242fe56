/*
 * Lets a test run device images against pixels held in a plain vector and then inspect both the
 * pixels and the calls made. The driver creates a MemorySurface, Init sizes it and converts the
 * image's ARGB words into the layout, Lock hands out the raw bytes, and ReadBits converts them
 * back to ARGB. The driver and its surfaces share one SurfaceCounts by reference, so the driver
 * must outlive every surface it made. At and Get read stored pixels without touching the counts.
 */
#pragma once

// A graphics driver that is not accelerated and makes plain-memory surfaces of one layout, so that device images
// take the surface route. Its display descriptor matches the surfaces, with add tables T[i] = min(i, 2^n - 1), and
// it counts what the device images ask of it.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/app/AppDrivers.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/images/DeviceImage.h"

namespace Kavo::Testing {

// Each mask gives a channel's place inside one pixel value. The conversions assume contiguous
// masks of at most 8 bits, since they shift by 8 minus the mask's width.
struct SurfaceLayout {
    int32_t bitsPerPixel;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
};

inline constexpr SurfaceLayout kLayout888{32, 0xFF0000, 0xFF00, 0xFF};
inline constexpr SurfaceLayout kLayout565{16, 0xF800, 0x07E0, 0x001F};
inline constexpr SurfaceLayout kLayout555{16, 0x7C00, 0x03E0, 0x001F};
// Three bits of red, three of green and two of blue share the single byte.
inline constexpr SurfaceLayout kLayout8{8, 0xE0, 0x1C, 0x03};
inline constexpr SurfaceLayout kLayout24{24, 0xFF0000, 0xFF00, 0xFF};

struct SurfaceCounts {
    int locks = 0;
    int unlocks = 0;
    int reads = 0;
    int surfacesMade = 0;
    int imagesAdded = 0;
    int imagesDeleted = 0;
};

// Counts the zero bits below the mask: 0xF800 gives 11. The test for zero comes first because a
// zero mask would otherwise loop forever; it gives 0.
inline int32_t MaskShift(uint32_t mask) {
    int32_t shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Counts the set bits, so 0x07E0 gives 6 and a zero mask gives 0.
inline int32_t MaskBits(uint32_t mask) {
    int32_t bits = 0;
    for (; mask != 0; mask >>= 1) bits += static_cast<int32_t>(mask & 1);
    return bits;
}

/// Pixels of the image's size in the layout, row after row without padding.
class MemorySurface : public DeviceSurface {
public:
    MemorySurface(const SurfaceLayout& layout, SurfaceCounts& counts) : mLayout(layout), mCounts(counts) {}

    // The pitch is in bytes: 10 pixels in a 16-bit layout give 20. The pointer leads straight into
    // mBytes, so writes through it change the surface at once, and it goes stale when Init assigns
    // the buffer again.
    bool Lock(DeviceSurfaceDesc* desc) override {
        ++mCounts.locks;
        desc->mPitch = mWidth * PixelSize();
        desc->mPixelData = mBytes.data();
        desc->mBitsPerPixel = mLayout.bitsPerPixel;
        desc->mRedMask = mLayout.redMask;
        desc->mGreenMask = mLayout.greenMask;
        desc->mBlueMask = mLayout.blueMask;
        return true;
    }
    // Nothing has to be copied back, because Lock exposed the live buffer; the rectangle is
    // ignored.
    void Unlock(const TRect<int32_t>*) override { ++mCounts.unlocks; }
    int32_t GetDeviceId() override { return 0; }
    // Takes the size from the image first, since PixelSize and the size together fix the buffer.
    // An image without bits leaves the surface all zero.
    bool Init(DeviceImage* image) override {
        mWidth = image->mWidth;
        mHeight = image->mHeight;
        // The extra byte keeps the vector non-empty, so an image of zero area still gets a buffer
        // pointer.
        mBytes.assign(static_cast<size_t>(mWidth) * mHeight * PixelSize() + 1, 0);
        const uint32_t* bits = image->AccessBits();
        for (int32_t i = 0; bits != nullptr && i < mWidth * mHeight; ++i) Put(i, FromArgb(bits[i]));
        return true;
    }
    // Returns a new array owned by the caller, one word longer than the pixels. The last word
    // holds kGuardWord, so it must be counted in the allocation even when the surface is empty.
    std::unique_ptr<uint32_t[]> ReadBits(DeviceImage*) override {
        ++mCounts.reads;
        const size_t count = static_cast<size_t>(mWidth) * mHeight;
        std::unique_ptr<uint32_t[]> bits(new uint32_t[count + 1]);
        for (size_t i = 0; i < count; ++i) bits[i] = ToArgb(Get(static_cast<int32_t>(i)));
        bits[count] = kGuardWord;
        return bits;
    }
    void Attach(void*) override {}
    void GetSize(int32_t* width, int32_t* height) override {
        *width = mWidth;
        *height = mHeight;
    }

    // Whole bytes a pixel: 24 bits give 3. The lower bound of 1 keeps offsets moving for a layout
    // of fewer than 8 bits.
    int32_t PixelSize() const { return std::max(mLayout.bitsPerPixel / 8, 1); }
    // Copies bytes instead of reading a word, because a 3-byte pixel is not aligned. The value
    // starts at zero so that the bytes not copied stay clear; on a little-endian machine the
    // copied ones are the low bytes.
    uint32_t Get(int32_t i) const {
        uint32_t value = 0;
        std::memcpy(&value, mBytes.data() + static_cast<size_t>(i) * PixelSize(), static_cast<size_t>(PixelSize()));
        return value;
    }
    void Put(int32_t i, uint32_t value) {
        std::memcpy(mBytes.data() + static_cast<size_t>(i) * PixelSize(), &value, static_cast<size_t>(PixelSize()));
    }
    // Takes x and y inside the surface; neither is checked.
    uint32_t At(int32_t x, int32_t y) const { return Get(y * mWidth + x); }

    // The surface keeps the top bits of each channel; read back, a channel repeats its bits and the alpha is 255.
    uint32_t FromArgb(uint32_t argb) const {
        uint32_t value = 0;
        const uint32_t masks[3] = {mLayout.redMask, mLayout.greenMask, mLayout.blueMask};
        for (int c = 0; c < 3; ++c) {
            const uint32_t channel = (argb >> (16 - 8 * c)) & 0xFF;
            // Red 200 in the 565 layout: 200 >> 3 = 25, and 25 << 11 = 0xC800. The low three bits
            // are lost here.
            value |= ((channel >> (8 - MaskBits(masks[c]))) << MaskShift(masks[c])) & masks[c];
        }
        return value;
    }
    uint32_t ToArgb(uint32_t value) const {
        uint32_t argb = 0xFF000000;
        const uint32_t masks[3] = {mLayout.redMask, mLayout.greenMask, mLayout.blueMask};
        for (int c = 0; c < 3; ++c) {
            const int32_t bits = MaskBits(masks[c]);
            uint32_t channel = ((value & masks[c]) >> MaskShift(masks[c])) << (8 - bits);
            // Fills the low bits from the high ones so that full intensity in five bits reads 255
            // and not 248. The stored red 25 becomes 200, then 200 | (200 >> 5) = 206.
            channel |= channel >> bits;
            argb |= (channel & 0xFF) << (16 - 8 * c);
        }
        return argb;
    }

    SurfaceLayout mLayout;
    SurfaceCounts& mCounts;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<uint8_t> mBytes;
};

class SurfaceDriver : public IGraphicsDriver {
public:
    // Builds one table per channel, then the display descriptor that points at them.
    explicit SurfaceDriver(const SurfaceLayout& layout) : mLayout(layout) {
        const uint32_t masks[3] = {layout.redMask, layout.greenMask, layout.blueMask};
        for (int c = 0; c < 3; ++c) {
            const int32_t bits = MaskBits(masks[c]);
            // Twice the channel's range, enough to index by the sum of two channel values. Five
            // bits give 64 entries: the largest sum is 31 + 31 = 62, and every entry from 31 on
            // holds 31.
            mTables[c].resize(size_t{2} << bits);
            for (size_t i = 0; i < mTables[c].size(); ++i) {
                mTables[c][i] = std::min<uint32_t>(static_cast<uint32_t>(i), (1u << bits) - 1);
            }
        }
        // The descriptor keeps raw pointers into mTables, so it is filled after the tables have
        // their final size; resizing one later would leave its pointer dangling.
        mDisplay = NativeDisplay{0,
                                 layout.redMask,
                                 layout.greenMask,
                                 layout.blueMask,
                                 MaskBits(layout.redMask),
                                 MaskBits(layout.greenMask),
                                 MaskBits(layout.blueMask),
                                 MaskShift(layout.redMask),
                                 MaskShift(layout.greenMask),
                                 MaskShift(layout.blueMask),
                                 mTables[0].data(),
                                 mTables[1].data(),
                                 mTables[2].data()};
    }

    RenderDevice* GetRenderDevice3D(int32_t) override { return nullptr; }
    RenderDevice* GetRenderDevice(int32_t) override { return nullptr; }
    bool IsAccelerated() override { return false; }
    int GetDisplayChangeCount() override { return 0; }
    int GetRenderModeFlags() override { return 0; }
    void SetRenderModeFlags(int) override {}
    void AddDeviceImage(DeviceImage*) override { ++mCounts.imagesAdded; }
    void OnImageDeleted(DeviceImage*) override { ++mCounts.imagesDeleted; }
    void OnImageEvent(int) override {}
    bool ReleaseImageData(Image*) override { return false; }
    Image* GetScreenImage() override { return nullptr; }
    bool IsOpenGLES20() override { return false; }
    void OnDisplayEvent(int) override {}
    bool Present() override { return true; }
    void OnPresentEvent(int) override {}
    bool IsDisplayReady() override { return true; }
    // The new surface has no size or pixels until Init runs. The driver keeps no pointer to it,
    // and a refused request is not counted.
    DeviceSurface* CreateImageSurface(DeviceImage*) override {
        if (!mMakesSurfaces) return nullptr;
        ++mCounts.surfacesMade;
        return new MemorySurface(mLayout, mCounts);
    }
    NativeDisplay* GetNativeDisplay() override { return &mDisplay; }
    Ratio GetAspectRatio() override { return Ratio(4, 3); }
    int GetDisplayWidth() override { return 1024; }
    int GetDisplayHeight() override { return 768; }
    CritSect& GetMeshLock() override { return mMeshLock; }
    Mesh* CreateMesh(const std::string&, int) override { return nullptr; }
    void OnMeshDeleted(Mesh*) override {}
    void OnMeshPieceDeleted(MeshPiece*) override {}

    SurfaceLayout mLayout;
    // A test clears this to see what an image does when it gets no surface.
    bool mMakesSurfaces = true;
    SurfaceCounts mCounts;
    std::vector<uint32_t> mTables[3];
    NativeDisplay mDisplay;
    CritSect mMeshLock;
};

// The cast is unchecked: the image must already have a surface, and that surface must come from a
// SurfaceDriver.
inline MemorySurface& SurfaceOf(DeviceImage& image) {
    return *static_cast<MemorySurface*>(image.GetSurface());
}

}  // namespace Kavo::Testing
