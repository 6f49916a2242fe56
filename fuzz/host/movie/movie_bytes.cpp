// A movie's bytes from memory through opening and the first picture, as the player decodes them: any bytes either
// give a picture of the size they declare, within the player's limits and wholly converted, or a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/movie/MoviePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int pictures = 0;
    const std::string error = host::DecodeMovie(data, size, [&](const host::MovieFrame& frame) {
        ++pictures;
        if (frame.width <= 0 || frame.height <= 0 || frame.width > host::MoviePlayer::kMaxSide ||
            frame.height > host::MoviePlayer::kMaxSide) {
            abort();
        }
        if (frame.pixels.size() != size_t(frame.width) * size_t(frame.height)) abort();
        if (!(frame.seconds >= 0)) abort();
        return false;  // the first picture is enough
    });
    if (pictures > 1) abort();
    if (error.empty() != (pictures == 1)) abort();
    return 0;
}
