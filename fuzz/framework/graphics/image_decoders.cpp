// Feeds untrusted bytes to every decoder of the image library over memory, as downloaded pictures reach them. A
// decoder may refuse anything; it may not read or write outside its buffers, leak, or allocate past the size limit,
// and a picture it accepts has exactly the pixels its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#if defined(__has_include)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#endif
#endif

#include "framework/foundation/Buffer.h"
#include "framework/graphics/files/ImageDecoders.h"
#include "framework/graphics/files/ImageLib.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FENK_FUZZ_ASAN 1
#endif
#endif

void Check(const std::unique_ptr<ImageLib::Image>& image) {
    if (!image) return;
    if (!ImageLib::IsAcceptedSize(image->GetWidth(), image->GetHeight()) || image->GetBits() == nullptr) std::abort();
    // A short allocation shows without reading every pixel: a large screen with a small frame costs what the file
    // holds. Under AddressSanitizer the block's own size is asked; the last pixel is read in any case.
    const size_t count = image->GetPixelCount();
#ifdef FENK_FUZZ_ASAN
    if (__sanitizer_get_allocated_size(image->GetBits()) < count * sizeof(uint32_t)) std::abort();
#endif
    [[maybe_unused]] volatile uint32_t sink = image->GetBits()[0] + image->GetBits()[count - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Kavo::Buffer buffer;
    buffer.SetData(data, size);
    const int32_t end = buffer.GetDataBitLen();
    Check(ImageLib::GetImageFromBuffer(buffer));
    if (buffer.GetReadBitPos() < 0 || buffer.GetReadBitPos() > end) std::abort();
    size_t consumed = 0;
    Check(ImageLib::Detail::DecodePng(bytes, &consumed));
    if (consumed > size) std::abort();
    Check(ImageLib::Detail::DecodeGif(bytes, &consumed));
    if (consumed > size) std::abort();
    Check(ImageLib::Detail::DecodeJpeg(bytes));
    Check(ImageLib::Detail::DecodeJpeg2000(bytes));
    return 0;
}
