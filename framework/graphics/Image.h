#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {

class MemoryImage;
class DeviceImage;

/// Bits of an image's flag word. The resource manager sets them from the manifest attributes of an image; the render
/// devices, the opaque-region meshes and the vector-animation player read them.
enum class ImageFlag : uint32_t {
    MinSubdivide = 1,        // manifest "minsubdivide"; atlas sheets carry it too
    FixedTiles = 2,          // the GL devices cut the image into 64 x 64 textures whatever its size
    A4R4G4B4 = 4,            // manifest "a4r4g4b4": four bits a channel will do
    A8R8G8B8 = 8,            // manifest "a8r8g8b8": keep eight bits a channel
    RenderTarget = 16,       // lives on the 3D device: a GL device draws into it, and may drop its memory pixels
    CubeMap = 32,            // manifest "cubemap": six cels
    VolumeMap = 64,          // manifest "volumemap": a power-of-two number of cels
    NoTriangleRepeat = 128,  // manifest "notrirep", and every image a bitmap font composes: no opaque-region mesh
    Atlas = 512,             // manifest "atlas": a sheet other images live in; always together with MinSubdivide
};

constexpr uint32_t operator|(ImageFlag a, ImageFlag b) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b);
}
constexpr uint32_t operator|(uint32_t word, ImageFlag flag) {
    return word | static_cast<uint32_t>(flag);
}
constexpr uint32_t& operator|=(uint32_t& word, ImageFlag flag) {
    return word = word | flag;
}

/// How an animated image sheet plays its frames; the manifest spells them "none", "once", "pingpong" and "loop".
enum class AnimType : int32_t {
    None = 0,
    Once = 1,
    PingPong = 2,
    Loop = 3,
};

/// The timing of an animated image sheet, filled from the resource manifest and then completed by Compute. Delays
/// are in whatever unit the manifest gives them; this record only adds them up.
class ImageAnimation {
public:
    AnimType mType = AnimType::None;
    int32_t mFrameDelay = 1;               // delay of a frame that has no delay of its own
    int32_t mNumFrames = 1;                // frames in the played sequence
    std::vector<int32_t> mPerFrameDelays;  // empty when every frame takes mFrameDelay
    std::vector<int32_t> mFrameMap;        // cel shown at each frame; empty when frame n shows cel n
    int32_t mTotalAnimTime = 0;            // sum of every frame's delay, set by Compute

    /// Sets the delay of one frame, first growing the list with zeros so that it holds the frame. A negative frame
    /// is ignored.
    void SetPerFrameDelay(int32_t frame, int32_t delay);

    /// Completes the record once its type, frame delay, per-frame delays and frame map have been read: counts the
    /// frames, builds the ping-pong frame map, puts the begin and end delays (when above 0) on the first and last
    /// frame, and sums the total time.
    void Compute(int32_t celCount, int32_t beginDelay, int32_t endDelay);
};

/// The base of every image the program draws or draws into. It holds what every image has: its flag word, its size,
/// the grid of equal cels it is cut into, the file it came from, its animation timing and, for an image that lives
/// inside an atlas sheet, the sheet and its place there. It has no pixels and draws nothing: a plain Image is a size
/// only (the drawing context's empty destination, or the screen before the device images exist). Pixels belong to
/// the memory image and the device image, reached through AsMemoryImage and AsDeviceImage rather than type tests.
class Image {
public:
    uint32_t mFlags = 0;                         // ImageFlag bits
    void* mRenderData = nullptr;                 // the render device's record for this image; that device frees it
    bool mDrawn = false;                         // set on the source image by every software blit
    std::string mFilePath;                       // the file the image was loaded from
    int32_t mWidth = 0;                          // pixels
    int32_t mHeight = 0;                         // pixels
    int32_t mRows = 1;                           // cel rows of the sheet
    int32_t mColumns = 1;                        // cel columns of the sheet
    std::unique_ptr<ImageAnimation> mAnimation;  // null unless the manifest animates the image
    Image* mAtlasImage = nullptr;                // the sheet whose pixels hold this image; its loader owns it
    // This image's place in the atlas sheet, in sheet pixels. A bottom above the top marks an entry stored the
    // other way up; the GL devices divide the four by the sheet's size for texture coordinates.
    int32_t mAtlasLeft = 0;
    int32_t mAtlasTop = 0;
    int32_t mAtlasRight = 0;
    int32_t mAtlasBottom = 0;

    Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    /// This image as a memory image, or null; every memory image (device images included) returns itself.
    virtual MemoryImage* AsMemoryImage();
    /// This image as a device image, or null.
    virtual DeviceImage* AsDeviceImage();

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetCelWidth() const;
    int32_t GetCelHeight() const;
    int32_t GetCelCount() const { return mRows * mColumns; }
    /// The rectangle of cel n, cels numbered row by row; any n is accepted, so a number past the sheet gives a
    /// rectangle outside it.
    TRect<int32_t> GetCelRect(int32_t cel) const;

    /// True when any bit of the mask is set.
    bool HasImageFlag(uint32_t mask) const { return (mFlags & mask) != 0; }
    bool HasImageFlag(ImageFlag flag) const { return HasImageFlag(static_cast<uint32_t>(flag)); }
    uint32_t GetImageFlags() const { return mFlags; }
    /// ORs the bits into the flag word.
    void AddImageFlags(uint32_t bits) { mFlags |= bits; }

    /// Lets the graphics driver's 3D device make its data for a memory image ahead of the first draw. The two
    /// arguments are not used (the platform layer passes 0 and -1 for the screen image).
    void PrepareForDevice(int32_t unused1, int32_t unused2);
};

}  // namespace Kavo
