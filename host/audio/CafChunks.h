#pragma once

#include "host/audio/StreamDescription.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

/// Random access to the bytes of one file or memory block.
class ByteReader {
public:
    virtual ~ByteReader() = default;
    virtual uint64_t Size() const = 0;
    /// Copies `bytes` bytes from `offset`; false when they are not all there or cannot be read.
    virtual bool ReadAt(uint64_t offset, void* out, size_t bytes) = 0;
};

/// A reader over a block that the caller keeps alive.
class MemoryByteReader final : public ByteReader {
public:
    explicit MemoryByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(uint64_t offset, void* out, size_t bytes) override;

private:
    std::span<const uint8_t> bytes_;
};

/// What a CAF file holds besides its audio: the stream description, the magic cookie, where the audio bytes lie
/// and, for packets of differing sizes, where each packet lies. Everything in it has been checked against the
/// file's size, so that a reader may trust it.
struct CafLayout {
    StreamDescription description;
    std::vector<uint8_t> cookie;  // empty when the file has none
    uint64_t dataOffset = 0;      // file position of the first audio byte
    uint64_t dataBytes = 0;
    bool hasPacketTable = false;
    PacketTableInfo packetTable;
    uint64_t packetCount = 0;
    uint32_t packetSizeBound = 0;  // bytes of the largest packet
    /// One entry a packet, offsets from the first audio byte; empty when every packet has the description's size.
    std::vector<PacketDescription> packets;

    /// Packet `index` (below packetCount), its offset from the first audio byte.
    PacketDescription Packet(uint64_t index) const;
};

/// Walks the chunks of a CAF file. CAF is big-endian throughout. False with the reason in `error` for anything that
/// is not a whole, sound file: a wrong header, a chunk past the end, no description or no audio, no channels, an
/// impossible rate, packets above a megabyte, or a packet table that does not fit the audio.
bool ReadCafLayout(ByteReader& file, CafLayout* layout, std::string* error);

}  // namespace host
