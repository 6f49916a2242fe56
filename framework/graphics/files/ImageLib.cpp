/*
 * Turns a picture's name into pixels by trying candidate file names with the reader of each
 * format, then lays a separately stored alpha image over the result. GetImage settles the search
 * order and hands over to GetImageInMode, which reads the colour picture first and the alpha image
 * second. The alpha search goes back through GetImage with the alpha lookup off. FileNamesOf walks
 * the same candidates without opening them. The merge functions take bare pixel arrays, so they
 * also serve pixels that no Image owns.
 */
#include "framework/graphics/files/ImageLib.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/PakInterface.h"
#include "framework/graphics/files/ImageDecoders.h"

namespace ImageLib {

namespace {

using Reader = std::unique_ptr<Image> (*)(const std::string& fileName, int32_t searchOrder);

struct Format {
    std::string_view extension;  // as opened: lower case
    Reader reader;
};

// The order in which a name without an extension is tried.
constexpr std::array kFormats = {
    Format{".tga", GetTGAImage},      Format{".jpg", GetJPEGImage},     Format{".gif", GetGIFImage},
    Format{".jp2", GetJPEG2000Image}, Format{".j2k", GetJPEG2000Image}, Format{".png", GetPNGImage},
};

constexpr char kAlphaMark = '_';
constexpr uint32_t kAlphaShift = 24;
constexpr uint32_t kColorBits = 0x00FFFFFF;
constexpr uint32_t kAlphaSourceBits = 0xFF;  // the alpha image's blue byte

// The four-iterator std::equal makes names of different length unequal. Only ASCII letters are
// folded, whatever the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The name's extension, dot included, when its last dot lies after its last separator; else empty.
struct SplitName {
    std::string base;
    std::string extension;
};

SplitName Split(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    const size_t separator = fileName.find_last_of("\\/");
    // In "a.b/ball" the dot belongs to the folder, so the name has no extension. "ball." has the
    // extension ".", which matches no format and so yields no candidate.
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    if (!hasExtension) return {fileName, {}};
    return {fileName.substr(0, dot), fileName.substr(dot)};
}

// Calls visit(candidate file name, its reader) for the formats the name may be in, in order, until it answers true.
template <typename Visit>
void VisitCandidates(const std::string& fileName, Visit visit) {
    const SplitName name = Split(fileName);
    for (const Format& format : kFormats) {
        if (!name.extension.empty() && !EqualsIgnoringCase(name.extension, format.extension)) continue;
        // The candidate takes the table's spelling of the extension, so "ball.PNG" is opened as
        // "ball.png".
        if (visit(name.base + std::string(format.extension), format.reader)) return;
    }
}

std::unique_ptr<Image> ReadColorImage(const std::string& fileName, int32_t searchOrder) {
    std::unique_ptr<Image> image;
    VisitCandidates(fileName, [&](const std::string& candidate, Reader reader) {
        image = reader(candidate, searchOrder);
        // A file that exists but fails to decode counts as a miss too, so the next format gets its
        // turn.
        return image != nullptr;
    });
    return image;
}

// "images/ball" has the alpha image "images/_ball", else "images/ball_".
std::array<std::string, 2> AlphaNames(const std::string& fileName) {
    const size_t separator = fileName.find_last_of("\\/");
    const size_t filePart = separator == std::string::npos ? 0 : separator + 1;
    std::string before = fileName;
    before.insert(filePart, 1, kAlphaMark);
    return {before, fileName + kAlphaMark};
}

std::unique_ptr<Image> ReadAlphaImage(const std::string& fileName, int32_t searchOrder) {
    for (const std::string& name : AlphaNames(fileName)) {
        // Passing false ends the recursion after one level: an alpha image has no alpha image of
        // its own. All formats of the first name are tried before the second name.
        if (auto alpha = GetImage(name, false, searchOrder)) return alpha;
    }
    return nullptr;
}

uint32_t WithAlphaOf(uint32_t pixel, uint32_t alphaPixel) {
    // The pixel's old alpha is discarded: 0xFF102030 with the alpha pixel 0x00000080 gives
    // 0x80102030.
    return ((alphaPixel & kAlphaSourceBits) << kAlphaShift) | (pixel & kColorBits);
}

void AlphaOnly(Image& alpha, uint32_t alphaColor) {
    uint32_t* bits = alpha.mBits.get();
    if (bits == nullptr) return;
    const size_t count = alpha.GetPixelCount();
    // The shift pushes out all but the blue byte: 0xFF8080C0 becomes 0xC0000000, and with the
    // colour 0xFFFFFF the pixel ends as 0xC0FFFFFF.
    for (size_t i = 0; i < count; ++i) bits[i] = (bits[i] << kAlphaShift) | (alphaColor & kColorBits);
}

}  // namespace

// ---- The record ------------------------------------------------------------------------------------------------

Image::Image(int32_t width, int32_t height) : mWidth(width), mHeight(height) {
    const size_t count = GetPixelCount();
    // A failed allocation leaves the bits null while width and height stay set, so callers must
    // test GetBits, not the size.
    if (count > 0) mBits.reset(new (std::nothrow) uint32_t[count]());
}

Image::~Image() = default;

size_t Image::GetPixelCount() const {
    if (mWidth <= 0 || mHeight <= 0) return 0;
    // Each side is widened before multiplying, since 50000 x 50000 already exceeds int32_t.
    // Negative sides must be refused first, as the cast would make them huge.
    return static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
}

// The record owns the pixels until TakeBits and frees those it held before. The caller vouches
// that the array holds width x height words.
void Image::LendBits(std::unique_ptr<uint32_t[]> bits, int32_t width, int32_t height) {
    mBits = std::move(bits);
    mWidth = width;
    mHeight = height;
}

std::unique_ptr<uint32_t[]> Image::TakeBits() {
    // Width and height stay as they were, so GetPixelCount still reports the old count over null
    // bits.
    return std::move(mBits);
}

// ---- Finding a picture by name ----------------------------------------------------------------------------------

std::unique_ptr<Image> GetImage(const std::string& fileName, bool lookForAlpha, int32_t searchOrder,
                                uint32_t alphaColor) {
    // This comes first because the default may itself turn out to be ArchiveFirst.
    if (searchOrder == kDefaultSearchOrder) searchOrder = Detail::DefaultSearchOrder();
    if (searchOrder == static_cast<int32_t>(PakSearchOrder::ArchiveFirst)) {
        // The archive gets a complete pass, alpha included, before the disk, so colour and alpha
        // are not mixed between the two. An alpha image alone in the archive therefore wins over a
        // colour picture on disk.
        auto archived =
            GetImageInMode(fileName, lookForAlpha, static_cast<int32_t>(PakSearchOrder::ArchiveOnly), alphaColor);
        if (archived) return archived;
        searchOrder = static_cast<int32_t>(PakSearchOrder::DiskOnly);
    }
    return GetImageInMode(fileName, lookForAlpha, searchOrder, alphaColor);
}

std::unique_ptr<Image> GetImageInMode(const std::string& fileName, bool lookForAlpha, int32_t searchOrder,
                                      uint32_t alphaColor) {
    std::unique_ptr<Image> color = ReadColorImage(fileName, searchOrder);
    if (!lookForAlpha) return color;
    std::unique_ptr<Image> alpha = ReadAlphaImage(fileName, searchOrder);
    // The colour picture may be null here as well, which makes the whole lookup a miss.
    if (!alpha) return color;
    if (!color) {
        AlphaOnly(*alpha, alphaColor);
        return alpha;
    }
    // An alpha image of another size is dropped without a word.
    MergeAlphaImage(color->GetBits(), color->mWidth, color->mHeight, *alpha);
    return color;
}

bool MergeAlphaImage(uint32_t* pixels, int32_t width, int32_t height, const Image& alpha) {
    if (alpha.mWidth != width || alpha.mHeight != height) return false;
    const uint32_t* from = alpha.GetBits();
    // True means the sizes agree, not that pixels changed; a record without bits leaves them as
    // they are.
    if (pixels == nullptr || from == nullptr) return true;
    const size_t count = alpha.GetPixelCount();
    for (size_t i = 0; i < count; ++i) pixels[i] = WithAlphaOf(pixels[i], from[i]);
    return true;
}

bool MergeAlphaGrid(uint32_t* pixels, int32_t width, int32_t height, int32_t rows, int32_t columns, const Image& grid) {
    if (rows <= 0 || columns <= 0) return false;
    // Division rounds down: 100 pixels in 3 columns make cels of 33, and the last pixel column
    // keeps its alpha. With more columns than pixels the cel width is 0, and so is the loop bound
    // below, so the modulo never divides by zero.
    const int32_t celWidth = width / columns;
    const int32_t celHeight = height / rows;
    if (grid.mWidth != celWidth || grid.mHeight != celHeight) return false;
    const uint32_t* from = grid.GetBits();
    if (pixels == nullptr || from == nullptr) return true;
    for (int32_t y = 0; y < rows * celHeight; ++y) {
        // Rows are a full picture width apart, including any remainder outside the cels.
        uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        const uint32_t* gridRow = from + static_cast<size_t>(y % celHeight) * static_cast<size_t>(celWidth);
        for (int32_t x = 0; x < columns * celWidth; ++x) row[x] = WithAlphaOf(row[x], gridRow[x % celWidth]);
    }
    return true;
}

std::vector<std::string> FileNamesOf(const std::string& fileName, bool lookForAlpha) {
    std::vector<std::string> names;
    const auto collect = [&names](const std::string& candidate, Reader) {
        names.push_back(candidate);
        // Answering false keeps the walk going through every candidate.
        return false;
    };
    VisitCandidates(fileName, collect);
    if (lookForAlpha) {
        for (const std::string& name : AlphaNames(fileName)) VisitCandidates(name, collect);
    }
    return names;
}

// ---- Pictures held in memory -------------------------------------------------------------------------------------

std::unique_ptr<Image> GetImageFromBuffer(Kavo::Buffer& buffer) {
    const int32_t start = buffer.GetReadBitPos();
    using BufferReader = std::unique_ptr<Image> (*)(Kavo::Buffer&);
    for (const BufferReader reader : {GetJPEGImageFromBuffer, GetPNGImageFromBuffer, GetGIFImageFromBuffer}) {
        // A failed reader may have moved the position, so it is put back before each attempt.
        // After success it stays where that reader left it.
        buffer.SetReadBitPos(start);
        if (auto image = reader(buffer)) return image;
    }
    return nullptr;
}

}  // namespace ImageLib
