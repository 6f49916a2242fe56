#pragma once

#include "host/audio/StreamDescription.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace host {

/// Turns packets of one stream into interleaved frames: either 16-bit at the stream's own rate and channels (for
/// effects, decoded once), or float stereo at the output's rate (for music, decoded as it plays). Frames cut from
/// the start and end of a block are counted at the stream's own rate, before any rate change. Not thread-safe.
class PacketDecoder {
public:
    enum class Output { Pcm16, FloatStereo };

    /// None, with the reason in `error`, for an encoding, channel count or cookie it cannot decode.
    static std::unique_ptr<PacketDecoder> Create(const StreamDescription& format, std::span<const uint8_t> cookie,
                                                 Output output, double outputRate, std::string* error);
    virtual ~PacketDecoder() = default;

    /// Decodes the packets of one block, drops `trimStart` frames from its start and `trimEnd` from its end, and
    /// appends the rest to `pcm16` or `pcmFloat` (whichever the output is). False when a packet will not decode.
    virtual bool Decode(const uint8_t* block, std::span<const PacketDescription> packets, uint32_t trimStart,
                        uint32_t trimEnd, std::vector<int16_t>* pcm16, std::vector<float>* pcmFloat) = 0;
    /// Forgets everything held between blocks, as when a stream starts over.
    virtual void Reset() = 0;
};

}  // namespace host
