#pragma once

#include <cstdint>

namespace host {

/// Four-character codes as CAF files write them, big-endian: 'lpcm' is 0x6c70636d.
constexpr uint32_t FourCharCode(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

/// The encodings the game's sound files use: LPCM or IMA4 for effects, any of the three for tunes.
enum class AudioFormatId : uint32_t {
    LinearPcm = FourCharCode("lpcm"),
    ImaAdpcm = FourCharCode("ima4"),
    AppleLossless = FourCharCode("alac"),
};

/// Flags of a linear-PCM description.
enum LinearPcmFlag : uint32_t {
    kLinearPcmIsFloat = 1u << 0,
    kLinearPcmIsLittleEndian = 1u << 1,
};

/// How a stream's bytes are laid out: the fields of a CAF file's 'desc' chunk. A packet is the smallest unit the
/// encoding can be cut at (one frame for PCM, 64 frames for IMA4, 4096 for ALAC); 0 bytes or frames per packet
/// means that packets differ in size and the file's packet table gives each.
struct StreamDescription {
    double sampleRate = 0.0;  // frames per second
    uint32_t formatId = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;

    bool IsSet() const { return formatId != 0; }
    bool HasConstantPacketSize() const { return bytesPerPacket != 0 && framesPerPacket != 0; }
    bool Is(AudioFormatId id) const { return formatId == uint32_t(id); }
    bool operator==(const StreamDescription&) const = default;
};

/// One packet inside a block of packets.
struct PacketDescription {
    uint64_t offset = 0;  // bytes from the block's start
    uint32_t bytes = 0;
    uint32_t frames = 0;
};

/// The priming and remainder frames of a file's packet table: the encoder's padding before the first real frame and
/// after the last.
struct PacketTableInfo {
    int64_t validFrames = 0;
    uint32_t primingFrames = 0;
    uint32_t remainderFrames = 0;
};

}  // namespace host
