#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// CAF files written through libavformat, bit-exact (no encoder string, the same bytes every run): sound effects as
// 16-bit little-endian LPCM, tunes as IMA4, whose packets hold 64 frames (34 bytes a channel).

namespace bake {

enum class CafCodec { Lpcm16, Ima4 };

/// The frames an IMA4 packet holds.
inline constexpr int kIma4PacketFrames = 64;

/// Encodes interleaved 16-bit samples; empty, with the reason in `error`, on failure. IMA4 wants a whole number of
/// packets. `scratch` is a file the muxer may write and that is removed again. The first `primeFrames` frames (whole
/// packets) are encoded but not written: they only bring the IMA4 predictor to the sound's level, so that a loop
/// primed with its own end starts from where it ends instead of ramping up from silence.
std::vector<uint8_t> EncodeCaf(const std::vector<int16_t>& samples, int rate, int channels, CafCodec codec,
                               const std::filesystem::path& scratch, std::string* error, int64_t primeFrames = 0);

}  // namespace bake
