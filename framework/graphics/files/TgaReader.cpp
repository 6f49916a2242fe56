#include <cstring>

#include "framework/foundation/PakInterface.h"
#include "framework/graphics/files/ImageLib.h"

// Only the pictures the content tools write are read: uncompressed 32-bit BGRA, origin at the top left, from offset
// 18 (files carry no ID field and no colour map). The header is read field by field; a field past the end of the
// file keeps its default, so an empty file is a picture of 0 x 0 pixels.

namespace ImageLib {

namespace {

constexpr uint8_t kRequiredDepth = 32;
constexpr uint8_t kTopLeftWithAlpha = 0x28;  // 8 attribute bits, origin at the top left
constexpr int32_t kBytesPerPixel = 4;

struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = kRequiredDepth;
    uint8_t descriptor = kTopLeftWithAlpha;
};

void ReadField(PakFile* file, uint8_t* field) {
    PakFRead(field, 1, 1, file);
}

void ReadField(PakFile* file, uint16_t* field) {
    uint8_t bytes[2];
    if (PakFRead(bytes, sizeof(bytes), 1, file) == 1) *field = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

TgaHeader ReadHeader(PakFile* file) {
    TgaHeader header;
    ReadField(file, &header.idLength);
    ReadField(file, &header.colorMapType);
    ReadField(file, &header.imageType);
    ReadField(file, &header.colorMapFirst);
    ReadField(file, &header.colorMapLength);
    ReadField(file, &header.colorMapEntrySize);
    ReadField(file, &header.xOrigin);
    ReadField(file, &header.yOrigin);
    ReadField(file, &header.width);
    ReadField(file, &header.height);
    ReadField(file, &header.pixelDepth);
    ReadField(file, &header.descriptor);
    return header;
}

// The pixels are stored blue, green, red, alpha: the little-endian form of 0xAARRGGBB.
void ToHostOrder(uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint8_t bytes[kBytesPerPixel];
        std::memcpy(bytes, &pixels[i], sizeof(bytes));
        pixels[i] = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
    }
}

std::unique_ptr<Image> ReadTga(PakFile* file) {
    const TgaHeader header = ReadHeader(file);
    if (header.pixelDepth != kRequiredDepth || header.descriptor != kTopLeftWithAlpha) return nullptr;
    if (header.width == 0 || header.height == 0) {
        auto empty = std::make_unique<Image>();
        empty->mWidth = header.width;
        empty->mHeight = header.height;
        return empty;
    }
    if (!IsAcceptedSize(header.width, header.height)) return nullptr;
    auto image = std::make_unique<Image>(header.width, header.height);
    if (image->GetBits() == nullptr) return nullptr;
    const size_t count = image->GetPixelCount();
    const int32_t read = PakFRead(image->GetBits(), kBytesPerPixel, static_cast<int32_t>(count), file);
    ToHostOrder(image->GetBits(), static_cast<size_t>(read));
    return image;
}

}  // namespace

std::unique_ptr<Image> GetTGAImage(const std::string& fileName, int32_t searchOrder) {
    PakFile* file = PakFOpen(fileName.c_str(), "rb", searchOrder);
    if (file == nullptr) return nullptr;
    std::unique_ptr<Image> image = ReadTga(file);
    PakFClose(file);
    return image;
}

}  // namespace ImageLib
