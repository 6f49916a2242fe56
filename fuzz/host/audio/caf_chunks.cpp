// The CAF chunk walk and what a sound file opened from memory does with what it found: every packet it lists must
// lie inside the audio, and decoding must fail or succeed without touching anything else.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/audio/AudioFileReader.h"
#include "host/audio/CafChunks.h"

namespace {

// Decoding is for inputs whose audio is small enough to keep a fuzzing run fast.
constexpr uint64_t kMaxDecodedBytes = 1u << 20;

void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::MemoryByteReader bytes({data, size});
    host::CafLayout layout;
    std::string error;
    if (!host::ReadCafLayout(bytes, &layout, &error)) {
        Require(!error.empty());
        return 0;
    }
    Require(layout.dataOffset <= size && layout.dataBytes <= size - layout.dataOffset);
    for (uint64_t i = 0; i < layout.packetCount; ++i) {
        const host::PacketDescription packet = layout.Packet(i);
        Require(packet.bytes <= layout.packetSizeBound);
        Require(packet.offset + packet.bytes <= layout.dataBytes);
    }
    auto reader = host::AudioFileReader::OpenMemory(data, size, &error);
    Require(reader != nullptr);
    if (layout.dataBytes <= kMaxDecodedBytes) {
        std::vector<int16_t> pcm;
        reader->DecodePcm16(&pcm, &error);
    }
    return 0;
}
