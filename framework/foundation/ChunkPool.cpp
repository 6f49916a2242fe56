/*
 * Hands out equal slots from one lazily made block and tracks them by a flag byte each, stored
 * behind the slots. Methods ending in Locked expect mLock to be held already; calling the public
 * Owns or Free under it would lock a non-recursive mutex twice.
 */
#include "framework/foundation/ChunkPool.h"

#include <cstring>

namespace Kavo {

void* ChunkPool::Alloc() {
    const std::lock_guard lock(mLock);
    if (mMemory == nullptr) {
        // Slots stay uninitialised; just the flags are cleared. Ten slots of 48 bytes take 490
        // bytes, with flags from offset 480.
        mMemory = std::make_unique_for_overwrite<std::byte[]>(mElementSize * mCount + mCount);
        std::memset(mMemory.get() + mElementSize * mCount, 0, mCount);
    }
    std::byte* inUse = mMemory.get() + mElementSize * mCount;
    for (size_t i = 0; i < mCount; ++i) {
        if (inUse[i] != std::byte{0}) continue;
        inUse[i] = std::byte{1};
        ++mInUse;
        return mMemory.get() + i * mElementSize;
    }
    return nullptr;
}

void ChunkPool::Free(void* element) {
    const std::lock_guard lock(mLock);
    if (OwnsLocked(element)) FreeLocked(element);
}

void* ChunkPool::AllocOrHeap(size_t size) {
    if (size <= mElementSize) {
        // Alloc releases the lock before returning, so the heap call below runs without it.
        if (void* slot = Alloc()) return slot;
    }
    return ::operator new(size);
}

void ChunkPool::FreeOrHeap(void* pointer) {
    {
        const std::lock_guard lock(mLock);
        if (OwnsLocked(pointer)) {
            FreeLocked(pointer);
            return;
        }
    }
    ::operator delete(pointer);
}

void ChunkPool::FreeLocked(void* element) {
    const auto offset = reinterpret_cast<uintptr_t>(element) - reinterpret_cast<uintptr_t>(mMemory.get());
    // The division maps an address to its slot: offset 100 with 48-byte slots is slot 2.
    std::byte& inUse = mMemory[mElementSize * mCount + offset / mElementSize];
    // A repeated free stops here, which keeps mInUse from wrapping below zero.
    if (inUse == std::byte{0}) return;
    inUse = std::byte{0};
    --mInUse;
}

bool ChunkPool::Owns(const void* pointer) const {
    const std::lock_guard lock(mLock);
    return OwnsLocked(pointer);
}

size_t ChunkPool::GetInUse() const {
    const std::lock_guard lock(mLock);
    return mInUse;
}

bool ChunkPool::OwnsLocked(const void* pointer) const {
    if (mMemory == nullptr) return false;
    // Compared as integers, since the pointer may belong to an unrelated block. The flag bytes lie
    // outside the range.
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    const auto start = reinterpret_cast<uintptr_t>(mMemory.get());
    return address >= start && address < start + mElementSize * mCount;
}

}  // namespace Kavo
