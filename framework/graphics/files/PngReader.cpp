#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include <png.h>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/files/ImageDecoders.h"

// PNG through libpng: every colour type and depth becomes 8-bit BGRA (palettes and small greys expanded, 16 bits
// stripped, 0xFF filled in where the file has no alpha); no gamma is applied. Errors jump back here and the codec's
// memory is released on every path. libpng's own limits are the reader's: no side past kMaxSide, and no chunk or
// row buffer past the bytes of the largest accepted picture, so that a damaged header fails before it allocates.

namespace ImageLib {

namespace Detail {

namespace {

// The most bytes one chunk may ask libpng for (the pixels of the largest accepted picture), and the most ancillary
// chunks kept; the reader uses none of them.
constexpr png_alloc_size_t kMaxChunkBytes = static_cast<png_alloc_size_t>(kMaxPixels) * sizeof(uint32_t);
constexpr png_uint_32 kMaxCachedChunks = 128;

// The ancillary chunks whose whole length libpng would buffer (text, profiles, palettes of suggestions, calibration
// and EXIF data) are skipped unread: no transform the reader asks for uses them, and the chunk limit above is not
// checked for them, so a damaged length could make libpng allocate it whole.
constexpr png_byte kSkippedChunks[] = "iCCP\0sPLT\0tEXt\0zTXt\0iTXt\0eXIf\0pCAL\0sCAL";  // five bytes each
constexpr int kSkippedChunkCount = static_cast<int>(sizeof(kSkippedChunks) / 5);

struct MemorySource {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

void ReadFromMemory(png_structp codec, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(codec));
    const size_t left = source->bytes.size() - source->position;
    if (length > left) {
        source->position = source->bytes.size();
        png_error(codec, "read past the end");
    }
    std::memcpy(out, source->bytes.data() + source->position, length);
    source->position += length;
}

void IgnoreWarning(png_structp, png_const_charp) {}

[[noreturn]] void OnError(png_structp codec, png_const_charp) {
    png_longjmp(codec, 1);
}

void RequestBgra(png_structp codec, png_infop info) {
    const png_byte type = png_get_color_type(codec, info);
    png_set_expand(codec);
    png_set_strip_16(codec);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(codec);
    png_set_bgr(codec);
    png_set_filler(codec, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(codec);
    png_read_update_info(codec, info);
}

// The two steps below run under the codec's setjmp, each with its own: an error jumps out of them, so nothing in
// their frames owns memory. The record and the row table are made between them.
bool ReadHeader(png_structp codec, png_infop info, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(codec)) != 0) return false;
    png_read_info(codec, info);
    *width = png_get_image_width(codec, info);
    *height = png_get_image_height(codec, info);
    if (!IsAcceptedSize(*width, *height)) return false;
    RequestBgra(codec, info);
    return png_get_rowbytes(codec, info) == static_cast<size_t>(*width) * sizeof(uint32_t);
}

bool ReadPixels(png_structp codec, png_bytep* rows) {
    if (setjmp(png_jmpbuf(codec)) != 0) return false;
    png_read_image(codec, rows);
    png_read_end(codec, nullptr);
    return true;
}

std::unique_ptr<Image> Decode(png_structp codec, png_infop info) {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!ReadHeader(codec, info, &width, &height)) return nullptr;
    auto image = std::make_unique<Image>(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (image->GetBits() == nullptr) return nullptr;
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image->GetBits() + size_t{y} * width);
    if (!ReadPixels(codec, rows.data())) return nullptr;
    return image;
}

}  // namespace

std::unique_ptr<Image> DecodePng(std::span<const uint8_t> bytes, size_t* consumed) {
    MemorySource source{bytes, 0};
    *consumed = 0;
    png_structp codec = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, IgnoreWarning);
    if (codec == nullptr) return nullptr;
    png_infop info = png_create_info_struct(codec);
    std::unique_ptr<Image> image;
    if (info != nullptr) {
        png_set_user_limits(codec, static_cast<png_uint_32>(kMaxSide), static_cast<png_uint_32>(kMaxSide));
        png_set_chunk_malloc_max(codec, kMaxChunkBytes);
        png_set_chunk_cache_max(codec, kMaxCachedChunks);
        png_set_keep_unknown_chunks(codec, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
        png_set_read_fn(codec, &source, ReadFromMemory);
        image = Decode(codec, info);
    }
    png_destroy_read_struct(&codec, info != nullptr ? &info : nullptr, nullptr);
    *consumed = source.position;
    return image;
}

}  // namespace Detail

std::unique_ptr<Image> GetPNGImage(const std::string& fileName, int32_t searchOrder) {
    return Detail::DecodeFile(fileName, searchOrder, Detail::DecodePng);
}

std::unique_ptr<Image> GetPNGImageFromBuffer(Kavo::Buffer& buffer) {
    return Detail::DecodeFromReadPosition(buffer, Detail::DecodePng);
}

}  // namespace ImageLib
