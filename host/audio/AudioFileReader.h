#pragma once

#include "host/audio/CafChunks.h"
#include "host/audio/StreamDescription.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

/// One CAF sound file, opened from a path or from a memory block the caller keeps alive, read packet by packet.
/// Bytes come through FFmpeg's I/O layer (a path opens only as a local file); the chunk walk checks every offset
/// and count against the file, so a damaged file fails to open rather than misleading a later read. Not
/// thread-safe; one reader serves one thread at a time.
class AudioFileReader {
public:
    /// None, with the reason in `error`, when the file cannot be opened or is no sound file.
    static std::unique_ptr<AudioFileReader> OpenPath(const std::string& path, std::string* error);
    static std::unique_ptr<AudioFileReader> OpenMemory(const uint8_t* data, size_t size, std::string* error);
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    const StreamDescription& Description() const { return layout_.description; }
    uint64_t PacketCount() const { return layout_.packetCount; }
    /// Bytes of the largest packet.
    uint32_t PacketSizeBound() const { return layout_.packetSizeBound; }
    const std::vector<uint8_t>& Cookie() const { return layout_.cookie; }
    const PacketTableInfo* PacketTable() const { return layout_.hasPacketTable ? &layout_.packetTable : nullptr; }
    /// Where the audio bytes lie in the file or block.
    uint64_t DataOffset() const { return layout_.dataOffset; }
    uint64_t DataBytes() const { return layout_.dataBytes; }

    /// Reads whole packets from packet `first`, at most `maxPackets` of them and `capacity` bytes, into `out`, and
    /// describes each in `packets` (offsets from `out`). Answers the number read: 0 past the last packet or when
    /// the file cannot be read; `bytesRead` gets their size.
    uint32_t ReadPackets(uint64_t first, uint32_t maxPackets, uint8_t* out, uint32_t capacity,
                         PacketDescription* packets, uint32_t* bytesRead);
    /// Decodes every packet into interleaved 16-bit frames at the file's own rate and channels.
    bool DecodePcm16(std::vector<int16_t>* samples, std::string* error);

private:
    class FfmpegBytes;
    explicit AudioFileReader(std::unique_ptr<FfmpegBytes> bytes);
    static std::unique_ptr<AudioFileReader> Open(std::unique_ptr<FfmpegBytes> bytes, std::string* error);

    std::unique_ptr<FfmpegBytes> bytes_;
    CafLayout layout_;
};

}  // namespace host
