/*
 * Holds the part of the pool that does not depend on the item type: it derives the first
 * generation key, stops the program when an allocation cannot be met, and judges a saved image
 * before a pool is rebuilt from it.
 */
#include "game/engine/ObjectPool.h"

#include <cstdio>
#include <cstdlib>

namespace pool_detail {

namespace {
constexpr uint32_t kKeyNameMask = 0xFFF;
constexpr uint32_t kKeyBase = 0xD000;
}  // namespace

uint16_t FirstKeyForName(const std::string& name) {
    const auto at = [&](size_t i) {
        return i < name.size() ? static_cast<uint32_t>(static_cast<uint8_t>(name[i])) : 0u;
    };
    // Names shorter than three characters count as zero there, and the base bits keep the key from
    // being 0. "emitters" gives 109 x 256 + 105 = 0x6D69, so 0xDD69.
    return static_cast<uint16_t>(((at(1) * 256 + at(2)) & kKeyNameMask) | kKeyBase);
}

void PoolFull(const std::string& name, uint32_t capacity) {
    std::fprintf(stderr, "ObjectPool \"%s\" is full: no room for more than %u items\n", name.c_str(), capacity);
    std::fflush(stderr);
    std::abort();
}

bool ImageIsSound(const ObjectPoolWords& words, std::span<const uint32_t> slotIds, uint32_t maxSlots) {
    if (words.usedCount > maxSlots || slotIds.size() != words.usedCount) return false;
    if (words.freeListHead > words.usedCount) return false;
    uint32_t keyed = 0;
    for (uint32_t index = 0; index < words.usedCount; ++index) {
        const uint32_t id = slotIds[index];
        if ((id >> kKeyShift) == 0) continue;
        if ((id & kIndexMask) != index) return false;
        ++keyed;
    }
    if (keyed != words.liveCount) return false;
    // Each free slot may be met once; a longer walk is a cycle.
    uint32_t link = words.freeListHead;
    for (uint32_t steps = 0; link != words.usedCount; ++steps) {
        // The range test must come before the slot is read; a link equal to the used count has
        // already ended the loop.
        if (steps >= words.usedCount - keyed || link > words.usedCount) return false;
        if ((slotIds[link] >> kKeyShift) != 0) return false;  // a link onto a slot in use
        link = slotIds[link];
    }
    return true;
}

}  // namespace pool_detail
