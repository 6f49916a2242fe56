/*
 * Packs an image's pixels into rows of red, green, blue and alpha bytes, has libpng compress them
 * into a growing memory buffer, and returns or saves that buffer. libpng reports an error by
 * jumping back into EncodePNGImage, so the pixel buffer, row table and output live in that
 * function's frame and Encode only borrows them. An empty result stands for failure, and
 * WritePNGImage then leaves the target file untouched.
 */
#include <csetjmp>
#include <vector>

#include <png.h>

#include "framework/foundation/FileDriver.h"
#include "framework/graphics/files/ImageLib.h"

// The PNG is made in memory and then handed to the one file-replace function, so a failed write never leaves half
// a file behind.

namespace ImageLib {

namespace {

constexpr int kBitDepth = 8;
constexpr size_t kChannels = 4;

void AppendToMemory(png_structp codec, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(codec));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// libpng requires that an error handler does not return; the 1 is what setjmp yields in
// EncodePNGImage, so the test there fails.
[[noreturn]] void OnError(png_structp codec, png_const_charp) {
    png_longjmp(codec, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// 0xAARRGGBB words to the bytes red, green, blue, alpha.
std::vector<uint8_t> StraightRgba(const Image& image) {
    std::vector<uint8_t> bytes(image.GetPixelCount() * kChannels);
    const uint32_t* bits = image.GetBits();
    for (size_t i = 0; i < image.GetPixelCount(); ++i) {
        // For example 0x80FF4020 becomes the bytes FF, 40, 20, 80; shifting the value makes this
        // independent of the machine's byte order.
        bytes[i * kChannels + 0] = static_cast<uint8_t>(bits[i] >> 16);
        bytes[i * kChannels + 1] = static_cast<uint8_t>(bits[i] >> 8);
        bytes[i * kChannels + 2] = static_cast<uint8_t>(bits[i]);
        bytes[i * kChannels + 3] = static_cast<uint8_t>(bits[i] >> 24);
    }
    return bytes;
}

bool Encode(png_structp codec, png_infop info, const Image& image, std::vector<uint8_t>& rgba,
            std::vector<png_bytep>& rows, std::vector<uint8_t>* out) {
    png_set_write_fn(codec, out, AppendToMemory, FlushNothing);
    png_set_IHDR(codec, info, static_cast<png_uint_32>(image.GetWidth()), static_cast<png_uint_32>(image.GetHeight()),
                 kBitDepth, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const size_t stride = static_cast<size_t>(image.GetWidth()) * kChannels;
    // The row pointers point into rgba, so both must outlive png_write_png. An image 3 pixels wide
    // has a stride of 12 bytes.
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = rgba.data() + y * stride;
    png_set_rows(codec, info, rows.data());
    png_write_png(codec, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePNGImage(const Image& image) {
    if (image.GetBits() == nullptr || !IsAcceptedSize(image.GetWidth(), image.GetHeight())) return {};
    std::vector<uint8_t> rgba = StraightRgba(image);
    std::vector<png_bytep> rows(static_cast<size_t>(image.GetHeight()));
    std::vector<uint8_t> file;
    png_structp codec = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, IgnoreWarning);
    if (codec == nullptr) return {};
    png_infop info = png_create_info_struct(codec);
    // An error jump skips the assignment below, so ok stays false and the partial file is cleared.
    volatile bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(codec)) == 0) ok = Encode(codec, info, image, rgba, rows, &file);
    png_destroy_write_struct(&codec, info != nullptr ? &info : nullptr);
    if (!ok) file.clear();
    return file;
}

bool WritePNGImage(const std::string& fileName, const Image& image) {
    const std::vector<uint8_t> file = EncodePNGImage(image);
    return !file.empty() && Kavo::ReplaceFile(fileName, file.data(), file.size());
}

}  // namespace ImageLib
