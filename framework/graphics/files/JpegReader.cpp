#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/files/ImageDecoders.h"

// JPEG through libjpeg-turbo, straight into 0xAARRGGBB words (its BGRA output is that word in little-endian order).
// Greyscale, YCbCr and RGB files are read; CMYK and YCCK are refused. Every error and every warning (a damaged or
// truncated stream) ends the decode, and the codec's memory is released on each path.

namespace ImageLib {

namespace Detail {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void OnError(j_common_ptr codec) {
    std::longjmp(reinterpret_cast<ErrorManager*>(codec->err)->escape, 1);
}

// Level -1 is a warning: libjpeg goes on over corrupt or missing data, this reader does not.
void OnMessage(j_common_ptr codec, int level) {
    if (level < 0) OnError(codec);
}

bool IsReadableColorSpace(J_COLOR_SPACE space) {
    return space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_RGB;
}

// Runs under setjmp: an error jumps out of it, so nothing in it may own memory on its own. The record is handed out
// through a volatile pointer as soon as it exists, so the caller frees it whichever way the decode ends.
bool Decode(jpeg_decompress_struct& codec, std::span<const uint8_t> bytes, Image* volatile& result) {
    jpeg_mem_src(&codec, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&codec, TRUE) != JPEG_HEADER_OK) return false;
    if (!IsReadableColorSpace(codec.jpeg_color_space)) return false;
    if (!IsAcceptedSize(codec.image_width, codec.image_height)) return false;
    codec.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&codec);
    auto* image =
        new (std::nothrow) Image(static_cast<int32_t>(codec.output_width), static_cast<int32_t>(codec.output_height));
    if (image == nullptr) return false;
    result = image;
    if (image->GetBits() == nullptr) return false;
    while (codec.output_scanline < codec.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(image->GetBits() +
                                                  static_cast<size_t>(codec.output_scanline) * codec.output_width);
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    return true;
}

}  // namespace

std::unique_ptr<Image> DecodeJpeg(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    jpeg_decompress_struct codec{};
    ErrorManager errors{};
    codec.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    Image* volatile decoded = nullptr;
    volatile bool ok = false;
    if (setjmp(errors.escape) == 0) {
        jpeg_create_decompress(&codec);
        ok = Decode(codec, bytes, decoded);
    }
    jpeg_destroy_decompress(&codec);
    std::unique_ptr<Image> owned(decoded);
    if (!ok) return nullptr;
    return owned;
}

}  // namespace Detail

std::unique_ptr<Image> GetJPEGImage(const std::string& fileName, int32_t searchOrder) {
    const Detail::LoadedFile file(fileName, searchOrder);
    return file.IsLoaded() ? Detail::DecodeJpeg(file.Bytes()) : nullptr;
}

std::unique_ptr<Image> GetJPEGImageFromBuffer(Kavo::Buffer& buffer) {
    const uint8_t* data = buffer.GetDataPtr();
    if (data == nullptr) return nullptr;
    return Detail::DecodeJpeg({data, static_cast<size_t>(buffer.GetDataLen())});
}

}  // namespace ImageLib
