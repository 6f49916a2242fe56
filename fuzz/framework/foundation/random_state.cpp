// Restores a generator from any bytes. A string of the saved state's length with an index inside the block must come
// back byte for byte; anything else must leave the generator as a fresh one seeded with 4357.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/foundation/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view state(reinterpret_cast<const char*>(data), size);
    Kavo::MersenneTwister generator(12345);
    generator.SetState(state);

    const auto* b = data;
    const bool restorable = size == Kavo::MersenneTwister::kStateStringLength &&
                            (static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                             (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24)) <= 624u;
    if (restorable ? generator.GetState() != state : generator.GetState() != Kavo::MersenneTwister().GetState()) {
        std::abort();
    }
    // Draw across a block boundary from wherever the index stood.
    for (int i = 0; i < 700; ++i) {
        if (generator.Next() > 0x7FFFFFFFu) std::abort();
        if (generator.NextBelow(static_cast<uint32_t>(i)) >= static_cast<uint32_t>(i) && i > 0) std::abort();
    }
    return 0;
}
