#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Two message digests and the byte-order helpers of the binary file formats. The digests are binary, in the byte
// order of their standards; callers that need text encode the bytes themselves.

/// MD5 as RFC 1321 gives it. The font cache checks its data against a stored digest with it, and the particle-effect
/// reader keys identical definition records by their 16 digest bytes.
class Md5Digest {
public:
    static constexpr size_t kDigestSize = 16;
    static constexpr size_t kBlockSize = 64;

    Md5Digest() { Init(); }

    /// The standard chaining words, length 0.
    void Init();
    /// Adds bytes; any number of calls of any lengths gives the digest of everything added since Init.
    void Update(const void* bytes, size_t length);
    /// Pads, appends the length and writes the digest. Init again before reusing the context.
    void Final(uint8_t digest[kDigestSize]);
    /// Runs one 64-byte block into the chaining words.
    void Transform(const uint8_t block[kBlockSize]);

private:
    uint32_t mState[4];
    uint32_t mBitCount[2];  // the message length in bits, low word first
    uint8_t mBuffer[kBlockSize];
};

/// SHA-256 as FIPS 180-2 gives it. Telemetry derives its device identifier from it.
class Sha256Digest {
public:
    static constexpr size_t kDigestSize = 32;
    static constexpr size_t kBlockSize = 64;

    /// The block functions to choose from. Plain runs on every processor; Bmi2 needs that extension; Vector, which
    /// computes the message schedule four words at a time, needs AVX2 and BMI2; Extensions runs the rounds on the
    /// processor's SHA instructions. Automatic, what every context uses until told otherwise, takes the fastest of
    /// them the processor has. All give one digest.
    enum class Implementation { Automatic, Plain, Bmi2, Vector, Extensions };

    /// Makes every context use the given block function from its next block on, so that tests and benchmarks can
    /// run each one; false, changing nothing, when the processor lacks it. Safe while other threads hash, since the
    /// functions agree.
    static bool SelectImplementation(Implementation implementation);

    Sha256Digest() { Init(); }

    void Init();
    void Update(const void* bytes, size_t length);
    void Final(uint8_t digest[kDigestSize]);
    void Transform(const uint8_t block[kBlockSize]);

private:
    uint32_t mByteCount[2];  // the message length in bytes, low word first
    uint32_t mState[8];
    uint8_t mBuffer[kBlockSize];
};

namespace Kavo {

// A reader takes a value's bytes in storage order (low byte first in every framework file) and passes it through the
// helper of its width to get the host's value: unchanged on a little-endian host, where the 16-bit helpers only cut
// it to 16 bits, unsigned or sign-extended.

constexpr uint16_t LittleEndianU16(uint32_t value) {
    auto low = static_cast<uint16_t>(value & 0xFFFFu);
    if constexpr (std::endian::native == std::endian::big) low = __builtin_bswap16(low);
    return low;
}

constexpr int16_t LittleEndian16(uint32_t value) {
    return static_cast<int16_t>(LittleEndianU16(value));
}

constexpr uint32_t LittleEndian32(uint32_t value) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap32(value);
    return value;
}

constexpr uint64_t LittleEndian64(uint64_t value) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(value);
    return value;
}

/// The 64-bit value stored as two 32-bit words, low word first.
constexpr uint64_t LittleEndian64(uint32_t lowWord, uint32_t highWord) {
    return (static_cast<uint64_t>(LittleEndian32(highWord)) << 32) | LittleEndian32(lowWord);
}

}  // namespace Kavo
