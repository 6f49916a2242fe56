#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "framework/graphics/files/ImageLib.h"

struct PakFile;

namespace Kavo {
class Buffer;
}

// What the readers of the image library share: the whole-file load through the file layer and the decoders over
// bytes in memory, which the file readers and the buffer readers both call.

namespace ImageLib::Detail {

/// A whole file loaded through the file layer by search order; its bytes stay valid while the object lives.
class LoadedFile {
public:
    LoadedFile(const std::string& fileName, int32_t searchOrder);
    ~LoadedFile();
    LoadedFile(const LoadedFile&) = delete;
    LoadedFile& operator=(const LoadedFile&) = delete;

    bool IsLoaded() const { return mData != nullptr; }
    std::span<const uint8_t> Bytes() const { return {mData, static_cast<size_t>(mSize)}; }

private:
    const uint8_t* mData = nullptr;
    int32_t mSize = 0;
    PakFile* mHandle = nullptr;  // null when the bytes lie in the archive's memory
};

/// The file layer's default search order, or disk only when there is no file layer.
int32_t DefaultSearchOrder();

/// A decoder that tells how many bytes it read, whatever the outcome.
using CountingDecoder = std::unique_ptr<Image> (*)(std::span<const uint8_t> bytes, size_t* consumed);
/// The whole file through the decoder.
std::unique_ptr<Image> DecodeFile(const std::string& fileName, int32_t searchOrder, CountingDecoder decode);
/// The buffer's data from its read position on through the decoder; the position moves on by what it read.
std::unique_ptr<Image> DecodeFromReadPosition(Kavo::Buffer& buffer, CountingDecoder decode);

/// The bytes from the first as one JPEG file.
std::unique_ptr<Image> DecodeJpeg(std::span<const uint8_t> bytes);
/// `consumed` gets the number of bytes the codec read, whatever the outcome.
std::unique_ptr<Image> DecodePng(std::span<const uint8_t> bytes, size_t* consumed);
std::unique_ptr<Image> DecodeGif(std::span<const uint8_t> bytes, size_t* consumed);
/// A JP2 file or a bare codestream, told apart by their signatures.
std::unique_ptr<Image> DecodeJpeg2000(std::span<const uint8_t> bytes);

}  // namespace ImageLib::Detail
