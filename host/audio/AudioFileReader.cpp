/*
 * Opens a CAF sound from a local path or a memory block and hands out its packets, raw or decoded
 * to 16-bit samples. Both ways of opening first wrap the bytes in an FFmpeg I/O context, then let
 * ReadCafLayout walk the chunks; a reader comes out only when both steps succeed. From then on the
 * layout says where each packet lies, and ReadPackets copies runs of them. DecodePcm16 loops over
 * ReadPackets and feeds a PacketDecoder.
 */
#include "host/audio/AudioFileReader.h"

#include "host/audio/PacketDecoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace host {

namespace {

constexpr int kIoBufferBytes = 4096;
constexpr uint32_t kDecodeChunkBytes = 64 * 1024;

// A borrowed view of the caller's bytes plus the position the callbacks move. `position` never
// exceeds `size`; ReadBlock's subtraction relies on that.
struct Block {
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

int ReadBlock(void* opaque, uint8_t* out, int bytes) {
    Block& block = *static_cast<Block*>(opaque);
    const size_t count = std::min(size_t(bytes), block.size - block.position);
    // FFmpeg expects AVERROR_EOF at the end, not a count of 0.
    if (count == 0) return AVERROR_EOF;
    std::memcpy(out, block.data + block.position, count);
    block.position += count;
    return int(count);
}

int64_t SeekBlock(void* opaque, int64_t offset, int whence) {
    Block& block = *static_cast<Block*>(opaque);
    if (whence == AVSEEK_SIZE) return int64_t(block.size);
    const int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? int64_t(block.position)
                         : (whence & ~AVSEEK_FORCE) == SEEK_END ? int64_t(block.size)
                                                                : 0;
    const int64_t target = base + offset;
    // Landing exactly on the end is allowed. With 100 bytes and position 40, SEEK_CUR by -50 gives
    // -10, which is refused and leaves the position at 40.
    if (target < 0 || target > int64_t(block.size)) return AVERROR(EINVAL);
    block.position = size_t(target);
    return target;
}

}  // namespace

/// The file's bytes through an FFmpeg I/O context: a local file, or a custom context bounded to a memory block.
class AudioFileReader::FfmpegBytes final : public ByteReader {
public:
    ~FfmpegBytes() override {
        if (block_ == nullptr) {
            avio_closep(&io_);
            return;
        }
        // avio_context_free leaves the buffer alone, and FFmpeg may have replaced the one first
        // given, so the context's current pointer is the one to free.
        if (io_ != nullptr) av_freep(&io_->buffer);
        avio_context_free(&io_);
    }

    static std::unique_ptr<FfmpegBytes> OpenPath(const std::string& path, std::string* error) {
        auto bytes = std::unique_ptr<FfmpegBytes>(new FfmpegBytes());
        // Only the file protocol: a name must never reach the network or another protocol.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        // The explicit prefix keeps a path with a colon in it from being parsed as another
        // protocol.
        const std::string url = "file:" + path;
        const int opened = avio_open2(&bytes->io_, url.c_str(), AVIO_FLAG_READ, nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) {
            *error = "cannot be opened";
            return nullptr;
        }
        bytes->size_ = avio_size(bytes->io_);
        if (bytes->size_ < 0) {
            *error = "has no size";
            return nullptr;
        }
        return bytes;
    }

    static std::unique_ptr<FfmpegBytes> OpenMemory(const uint8_t* data, size_t size, std::string* error) {
        auto bytes = std::unique_ptr<FfmpegBytes>(new FfmpegBytes());
        // Set before anything can fail: a non-null block is what sends the destructor down the
        // custom-context branch.
        bytes->block_ = std::make_unique<Block>(Block{data, size});
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
        if (buffer != nullptr)
            bytes->io_ =
                avio_alloc_context(buffer, kIoBufferBytes, 0, bytes->block_.get(), ReadBlock, nullptr, SeekBlock);
        if (bytes->io_ == nullptr) {
            // No context took the buffer over, so it is freed here; av_free accepts null if the
            // buffer was what failed.
            av_free(buffer);
            *error = "out of memory";
            return nullptr;
        }
        bytes->size_ = int64_t(size);
        return bytes;
    }

    uint64_t Size() const override { return uint64_t(size_); }
    bool ReadAt(uint64_t offset, void* out, size_t bytes) override {
        // Subtracting avoids overflow in the sum: of 100 bytes, 20 from offset 90 are refused
        // because 20 > 10.
        if (offset > uint64_t(size_) || bytes > uint64_t(size_) - offset) return false;
        if (bytes == 0) return true;
        if (avio_seek(io_, int64_t(offset), SEEK_SET) != int64_t(offset)) return false;
        return avio_read(io_, static_cast<unsigned char*>(out), int(bytes)) == int(bytes);
    }

private:
    FfmpegBytes() = default;
    AVIOContext* io_ = nullptr;
    std::unique_ptr<Block> block_;
    int64_t size_ = 0;
};

AudioFileReader::AudioFileReader(std::unique_ptr<FfmpegBytes> bytes) : bytes_(std::move(bytes)) {}
AudioFileReader::~AudioFileReader() = default;

std::unique_ptr<AudioFileReader> AudioFileReader::Open(std::unique_ptr<FfmpegBytes> bytes, std::string* error) {
    if (bytes == nullptr) return nullptr;
    auto reader = std::unique_ptr<AudioFileReader>(new AudioFileReader(std::move(bytes)));
    if (!ReadCafLayout(*reader->bytes_, &reader->layout_, error)) return nullptr;
    return reader;
}

std::unique_ptr<AudioFileReader> AudioFileReader::OpenPath(const std::string& path, std::string* error) {
    return Open(FfmpegBytes::OpenPath(path, error), error);
}

std::unique_ptr<AudioFileReader> AudioFileReader::OpenMemory(const uint8_t* data, size_t size, std::string* error) {
    return Open(FfmpegBytes::OpenMemory(data, size, error), error);
}

uint32_t AudioFileReader::ReadPackets(uint64_t first, uint32_t maxPackets, uint8_t* out, uint32_t capacity,
                                      PacketDescription* packets, uint32_t* bytesRead) {
    *bytesRead = 0;
    if (first >= layout_.packetCount) return 0;
    const uint64_t available = layout_.packetCount - first;
    const uint32_t wanted = uint32_t(std::min<uint64_t>(maxPackets, available));
    const uint64_t start = layout_.Packet(first).offset;
    uint32_t count = 0;
    uint32_t bytes = 0;
    while (count < wanted) {
        const PacketDescription packet = layout_.Packet(first + count);
        // `bytes` never exceeds `capacity`, so the difference cannot wrap. With 4-byte packets and
        // a capacity of 10, two go in and the third stops the loop (4 > 2). A first packet larger
        // than `capacity` gives 0, just as the end does, so a caller needs room for
        // PacketSizeBound() bytes to be sure of progress.
        if (packet.bytes > capacity - bytes) break;
        packets[count] = {bytes, packet.bytes, packet.frames};
        bytes += packet.bytes;
        ++count;
    }
    // The packets of one read lie back to back in the file.
    if (count == 0 || !bytes_->ReadAt(layout_.dataOffset + start, out, bytes)) return 0;
    *bytesRead = bytes;
    return count;
}

bool AudioFileReader::DecodePcm16(std::vector<int16_t>* samples, std::string* error) {
    auto decoder =
        PacketDecoder::Create(Description(), Cookie(), PacketDecoder::Output::Pcm16, Description().sampleRate, error);
    if (decoder == nullptr) return false;
    // Room for the largest packet means that a ReadPackets answer of 0 in the loop is a failed
    // read, not a full buffer.
    const uint32_t capacity = std::max(kDecodeChunkBytes, PacketSizeBound());
    std::vector<uint8_t> chunk(capacity);
    // Packets hold at least one byte, so when sizes vary (bytesPerPacket 0) the byte count also
    // bounds the packet count; 4-byte packets in 65536 bytes give 16384.
    const uint32_t maxPackets = capacity / std::max(1u, Description().bytesPerPacket);
    std::vector<PacketDescription> packets(maxPackets);
    samples->clear();
    for (uint64_t next = 0; next < PacketCount();) {
        uint32_t bytes = 0;
        const uint32_t read = ReadPackets(next, maxPackets, chunk.data(), capacity, packets.data(), &bytes);
        if (read == 0) {
            *error = "unreadable audio";
            return false;
        }
        if (!decoder->Decode(chunk.data(), std::span(packets.data(), read), 0, 0, samples, nullptr)) {
            *error = "undecodable audio";
            return false;
        }
        next += read;
    }
    return true;
}

}  // namespace host
