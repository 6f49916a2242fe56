/*
 * Hands encoded image bytes from a file or a buffer to a decoder passed in as a function. File
 * data stays loaded while the decoder runs; a buffer is decoded from its read position, which then
 * moves by the bytes the decoder reports.
 */
#include <algorithm>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/PakInterface.h"
#include "framework/graphics/files/ImageDecoders.h"

namespace ImageLib::Detail {

LoadedFile::LoadedFile(const std::string& fileName, int32_t searchOrder) {
    PakInterface* files = GetPakInterface();
    const bool loaded = files != nullptr ? files->LoadFileDataInOrder(fileName, &mData, &mSize, &mHandle, searchOrder)
                                         : PakInterface::LoadFileData(fileName, &mData, &mSize, &mHandle);
    // A negative size counts as a failed load: the handle is closed and nulled below, so the
    // destructor cannot close it twice.
    if (loaded && mSize >= 0) return;
    PakFClose(mHandle);
    mHandle = nullptr;
    mData = nullptr;
    mSize = 0;
}

LoadedFile::~LoadedFile() {
    PakFClose(mHandle);
}

int32_t DefaultSearchOrder() {
    PakInterface* files = GetPakInterface();
    return files != nullptr ? files->GetDefaultSearchOrder() : static_cast<int32_t>(PakSearchOrder::DiskOnly);
}

std::unique_ptr<Image> DecodeFile(const std::string& fileName, int32_t searchOrder, CountingDecoder decode) {
    const LoadedFile file(fileName, searchOrder);
    size_t consumed = 0;
    return file.IsLoaded() ? decode(file.Bytes(), &consumed) : nullptr;
}

std::unique_ptr<Image> DecodeFromReadPosition(Kavo::Buffer& buffer, CountingDecoder decode) {
    const size_t length = static_cast<size_t>(buffer.GetDataLen());
    const size_t offset = static_cast<size_t>(buffer.GetReadBitPos()) / 8;
    std::span<const uint8_t> bytes;
    // A position at or past the end leaves the span empty, and the decoder still runs on it.
    if (buffer.GetDataPtr() != nullptr && offset < length) bytes = {buffer.GetDataPtr() + offset, length - offset};
    size_t consumed = 0;
    std::unique_ptr<Image> image = decode(bytes, &consumed);
    // Advances even when decoding fails: from bit 16 with 10 bytes consumed, to 16 + 80 = 96. The
    // sum is 64-bit so that it is capped at the data's bit length before narrowing.
    const int64_t position = int64_t{buffer.GetReadBitPos()} + static_cast<int64_t>(consumed) * 8;
    buffer.SetReadBitPos(static_cast<int32_t>(std::min<int64_t>(position, buffer.GetDataBitLen())));
    return image;
}

}  // namespace ImageLib::Detail
