#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kavo {

/// The MT19937 generator behind all of the game's randomness, its output masked to 31 bits. A run repeats because
/// every generator starts from a known seed: the global one from 4357, never re-seeded, and the particle effects,
/// vector animations and seeded game modes from seeds of their own. Not for two threads at once.
class MersenneTwister {
public:
    static constexpr int32_t kStateWords = 624;
    static constexpr uint32_t kDefaultSeed = 4357;
    /// The saved state: the index (4 bytes) and then the words (4 bytes each), all low byte first.
    static constexpr size_t kStateStringLength = 4 + 4 * kStateWords;

    constexpr MersenneTwister() { Seed(kDefaultSeed); }
    constexpr explicit MersenneTwister(uint32_t seed) { Seed(seed); }

    /// MT19937's initialisation; a seed of 0 means 4357. The next draw regenerates the block.
    constexpr void Seed(uint32_t seed) {
        if (seed == 0) seed = kDefaultSeed;
        mWords[0] = seed;
        for (int32_t i = 1; i < kStateWords; ++i) {
            const uint32_t previous = mWords[i - 1];
            mWords[i] = (previous ^ (previous >> 30)) * 1812433253u + static_cast<uint32_t>(i);
        }
        mIndex = kStateWords;
    }

    /// The next value, 0..2147483647.
    uint32_t Next() {
        if (mIndex >= kStateWords) Regenerate();
        uint32_t y = mWords[mIndex++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y & 0x7FFFFFFFu;
    }

    /// Next modulo n, unsigned, so 0..n-1. A bound of 0 has no values: it still draws one, keeping the sequence in
    /// step with the callers that count on it, and answers 0.
    uint32_t NextBelow(uint32_t n) {
        const uint32_t value = Next();
        return n == 0 ? 0 : value % n;
    }

    /// Next / 2147483647 × x in double, narrowed: a value in [0, x] with x itself included.
    float NextFloat(float x) { return static_cast<float>(static_cast<double>(Next()) / 2147483647.0 * x); }

    /// Restores a state saved as kStateStringLength bytes. A string of any other length, or one whose index lies
    /// outside 0..624 (a damaged file), re-seeds with 4357 instead.
    void SetState(std::string_view state);
    /// The state in the form SetState takes.
    std::string GetState() const;

private:
    void Regenerate();

    uint32_t mWords[kStateWords] = {};
    int32_t mIndex = kStateWords;  // the next word to temper; 624 means the block is used up
};

/// The one global generator, seeded with 4357 when the program is loaded (no start-up code runs for it) and never
/// re-seeded. Draw from it through the three functions below, on the main thread.
extern constinit MersenneTwister gRandom;

/// The next 31-bit value of the global generator.
inline uint32_t RandomNext() {
    return gRandom.Next();
}

/// A value in 0..n-1 from the global generator (0 for a bound of 0). The bound is taken unsigned, as NextBelow takes
/// it; since Next is below 2^31 the result always fits an int.
inline int32_t RandomInt(int32_t n) {
    return static_cast<int32_t>(gRandom.NextBelow(static_cast<uint32_t>(n)));
}

/// A value in [0, x] from the global generator.
inline float RandomFloat(float x) {
    return gRandom.NextFloat(x);
}

}  // namespace Kavo
