#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The image library: turns the name of a picture into 0xAARRGGBB pixels in memory, whatever format lies on disk,
// decodes whole image files held in memory (downloaded pictures) and writes PNG files.
//
// Every reader distrusts its input: the size a header declares is checked against kMaxSide and kMaxPixels before
// anything is allocated, each codec's own error handling stops a damaged stream, and a failure returns no record.
// Nothing here logs or shows a message. Calls keep no state between them, so any thread may load.

namespace Kavo {
class Buffer;
}

namespace ImageLib {

/// The largest width or height any reader accepts, and the largest pixel count.
inline constexpr int64_t kMaxSide = 16384;
inline constexpr int64_t kMaxPixels = int64_t{1} << 26;

/// The colour under the alpha of a picture that exists only as its alpha image.
inline constexpr uint32_t kDefaultAlphaColor = 0xFFFFFF;

/// The search order that names the file layer's default.
inline constexpr int32_t kDefaultSearchOrder = -1;

/// A decoded picture: width x height words 0xAARRGGBB with straight alpha, row after row from the top. A record of
/// no pixels (0 x 0, from an empty TGA file) has no bits.
class Image {
public:
    Image() = default;
    /// A record of the size with room for its pixels, all 0; no bits when they cannot be allocated.
    Image(int32_t width, int32_t height);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    uint32_t* GetBits() { return mBits.get(); }
    const uint32_t* GetBits() const { return mBits.get(); }
    size_t GetPixelCount() const;

    /// Lends the record other pixels (width x height words), to write them as PNG; TakeBits gives them back.
    void LendBits(std::unique_ptr<uint32_t[]> bits, int32_t width, int32_t height);
    std::unique_ptr<uint32_t[]> TakeBits();

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::unique_ptr<uint32_t[]> mBits;
};

/// True when a reader may allocate a picture of this size; zero sizes are refused too.
constexpr bool IsAcceptedSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

/// The picture of the name with its separate alpha image merged, or null. Without an extension the formats are
/// tried in the order ".tga", ".jpg", ".gif", ".jp2", ".j2k", ".png". Search order -1 is the file layer's default;
/// 0 tries every format in the archive before any on disk. The alpha image is the name with "_" before its file
/// part, else with "_" after it; a picture made from the alpha image alone gets alphaColor under its alpha.
std::unique_ptr<Image> GetImage(const std::string& fileName, bool lookForAlpha, int32_t searchOrder,
                                uint32_t alphaColor = kDefaultAlphaColor);
/// Every file GetImage may open for the name, in the order it tries them: the picture's, then its alpha image's.
std::vector<std::string> FileNamesOf(const std::string& fileName, bool lookForAlpha);
/// GetImage for one search order that is neither -1 nor 0.
std::unique_ptr<Image> GetImageInMode(const std::string& fileName, bool lookForAlpha, int32_t searchOrder,
                                      uint32_t alphaColor = kDefaultAlphaColor);

// The readers of one format, by full file name and search order.

/// Uncompressed 32-bit TGA with its origin at the top left (descriptor 0x28) only. Fields the file lacks keep their
/// defaults, so an empty file is a 0 x 0 picture; pixels a short file lacks are 0.
std::unique_ptr<Image> GetTGAImage(const std::string& fileName, int32_t searchOrder);
std::unique_ptr<Image> GetJPEGImage(const std::string& fileName, int32_t searchOrder);
std::unique_ptr<Image> GetGIFImage(const std::string& fileName, int32_t searchOrder);
std::unique_ptr<Image> GetJPEG2000Image(const std::string& fileName, int32_t searchOrder);
std::unique_ptr<Image> GetPNGImage(const std::string& fileName, int32_t searchOrder);

// The readers of a whole file held in a buffer. JPEG decodes the buffer's data from its first byte; PNG and GIF
// read from the read position and advance it by what they consumed, also when they fail.

std::unique_ptr<Image> GetJPEGImageFromBuffer(Kavo::Buffer& buffer);
std::unique_ptr<Image> GetPNGImageFromBuffer(Kavo::Buffer& buffer);
std::unique_ptr<Image> GetGIFImageFromBuffer(Kavo::Buffer& buffer);
/// JPEG, then PNG, then GIF, each from the read position the buffer had on entry.
std::unique_ptr<Image> GetImageFromBuffer(Kavo::Buffer& buffer);

// Separate alpha images: the alpha of each pixel becomes the blue byte of the alpha image's pixel.

/// Over width x height pixels; false, nothing changed, when the alpha image is of another size.
bool MergeAlphaImage(uint32_t* pixels, int32_t width, int32_t height, const Image& alpha);
/// The grid image is the alpha of one cel, laid over every cel of rows x columns; false, nothing changed, when it
/// is not one cel's size (a grid of no rows or columns has no cel size).
bool MergeAlphaGrid(uint32_t* pixels, int32_t width, int32_t height, int32_t rows, int32_t columns, const Image& grid);

/// The picture as the bytes of an 8-bit straight RGBA PNG; empty when it cannot be encoded.
std::vector<uint8_t> EncodePNGImage(const Image& image);
/// Writes the picture as EncodePNGImage makes it, replacing the file whole or not at all.
bool WritePNGImage(const std::string& fileName, const Image& image);

}  // namespace ImageLib
