// Feeds untrusted bytes to every decoder of the image library over memory, as downloaded pictures reach them. A
// decoder may refuse anything; it may not read or write outside its buffers, leak, or allocate past the size limit,
// and a picture it accepts has exactly the pixels its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/files/ImageDecoders.h"
#include "framework/graphics/files/ImageLib.h"

namespace {

void Check(const std::unique_ptr<ImageLib::Image>& image) {
    if (!image) return;
    if (!ImageLib::IsAcceptedSize(image->GetWidth(), image->GetHeight()) || image->GetBits() == nullptr) std::abort();
    // Read every pixel, so that a short allocation shows under the sanitizers.
    uint32_t sum = 0;
    for (size_t i = 0; i < image->GetPixelCount(); ++i) sum += image->GetBits()[i];
    [[maybe_unused]] volatile uint32_t sink = sum;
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
