#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The hash behind the catalogue's perfect table of id names. The generator places every name with it and the runtime
// looks names up with it, so both include this one definition. A name lands in one of kNameBuckets buckets; each
// bucket has a displacement, chosen by the generator so that no two names share a slot of the kNameSlots.

namespace CatalogueNames {

inline constexpr uint32_t kNameBuckets = 1024;  // powers of two: a mask picks the bucket and the slot
inline constexpr uint32_t kNameSlots = 4096;
inline constexpr uint16_t kEmptySlot = 0xFFFF;

/// The eight bytes at `at` as one word, in a single load.
inline uint64_t Word(const char* at) {
    uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;
}

/// The last part of a name after its whole words, as a word: a name of eight bytes or more ends on its last eight
/// (overlapping the words before), a shorter one is gathered from a few loads that together cover all of it.
inline uint64_t TailWord(const char* name, size_t length) {
    if (length >= 8) return Word(name + length - 8);
    if (length >= 4) {
        uint32_t first = 0;
        uint32_t last = 0;
        std::memcpy(&first, name, 4);
        std::memcpy(&last, name + length - 4, 4);
        return first | (uint64_t{last} << 32);
    }
    if (length == 0) return 0;
    return static_cast<uint8_t>(name[0]) | (uint64_t{static_cast<uint8_t>(name[length / 2])} << 8) |
           (uint64_t{static_cast<uint8_t>(name[length - 1])} << 16);
}

/// Mixes the length and every byte of the name; never reads outside it. With the length, the words read cover
/// every byte, so two names of one hash differ only by the mixing, which the generator checks.
inline uint64_t HashName(const char* name, size_t length) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t hash = length * kMultiplier;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        hash = (hash ^ Word(name + i)) * kMultiplier;
        hash ^= hash >> 29;
    }
    if (i < length) {
        hash = (hash ^ TailWord(name, length)) * kMultiplier;
        hash ^= hash >> 29;
    }
    hash *= kMultiplier;
    return hash ^ (hash >> 32);
}

/// Whether two texts of one length have the same bytes, compared a word at a time.
inline bool SameBytes(const char* a, const char* b, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        if (Word(a + i) != Word(b + i)) return false;
    }
    return i == length || TailWord(a, length) == TailWord(b, length);
}

inline uint32_t BucketOf(uint64_t hash) {
    return static_cast<uint32_t>(hash) & (kNameBuckets - 1);
}

/// The slot of a name of this hash under its bucket's displacement. The step is odd, so the displacements of one
/// name visit every slot.
inline uint32_t SlotOf(uint64_t hash, uint32_t displacement) {
    const auto start = static_cast<uint32_t>(hash >> 40);
    const auto step = static_cast<uint32_t>(hash >> 16) | 1u;
    return (start + displacement * step) & (kNameSlots - 1);
}

}  // namespace CatalogueNames
