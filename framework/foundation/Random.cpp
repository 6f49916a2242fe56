/*
 * Refills the generator's 624-word block in place and converts the whole state to and from a byte
 * string. The header's Next calls Regenerate once the index reaches 624 and then tempers one word
 * per draw, so a saved index with its words resumes the sequence exactly where it stood.
 */
#include "framework/foundation/Random.h"

namespace Kavo {

// constinit stops the build if the seeding ever ceases to be a constant expression.
constinit MersenneTwister gRandom;

namespace {

constexpr int32_t kShift = 397;  // MT19937's middle word distance
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperBit = 0x80000000u;
constexpr uint32_t kLowerBits = 0x7FFFFFFFu;

constexpr uint32_t Twist(uint32_t current, uint32_t next, uint32_t far) {
    const uint32_t y = (current & kUpperBit) | (next & kLowerBits);
    return far ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrixA : 0u);
}

uint32_t ReadLittleEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

void WriteLittleEndian32(char* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

}  // namespace

void MersenneTwister::Regenerate() {
    // Three runs instead of one loop with "mod 624", so that the hot loop has no wrap test; the words are still
    // updated in order 0..623, later ones reading the already updated ones.
    constexpr int32_t n = kStateWords;
    int32_t i = 0;
    // Here i runs 0..226, and i + 397 reaches at most 623.
    for (; i < n - kShift; ++i) mWords[i] = Twist(mWords[i], mWords[i + 1], mWords[i + kShift]);
    // For i = 227..622 the far word is i - 227, already updated in this pass.
    for (; i < n - 1; ++i) mWords[i] = Twist(mWords[i], mWords[i + 1], mWords[i + kShift - n]);
    mWords[n - 1] = Twist(mWords[n - 1], mWords[0], mWords[kShift - 1]);
    mIndex = 0;
}

void MersenneTwister::SetState(std::string_view state) {
    if (state.size() != kStateStringLength) {
        Seed(kDefaultSeed);
        return;
    }
    const auto index = static_cast<int32_t>(ReadLittleEndian32(state.data()));
    // The test precedes any write to the words. 624 is valid: the next draw then regenerates the
    // block.
    if (index < 0 || index > kStateWords) {
        Seed(kDefaultSeed);
        return;
    }
    for (int32_t i = 0; i < kStateWords; ++i) mWords[i] = ReadLittleEndian32(state.data() + 4 + 4 * i);
    mIndex = index;
}

std::string MersenneTwister::GetState() const {
    std::string state(kStateStringLength, '\0');
    WriteLittleEndian32(state.data(), static_cast<uint32_t>(mIndex));
    for (int32_t i = 0; i < kStateWords; ++i) WriteLittleEndian32(state.data() + 4 + 4 * i, mWords[i]);
    return state;
}

}  // namespace Kavo
