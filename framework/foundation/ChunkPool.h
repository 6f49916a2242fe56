#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Kavo {

/// A fixed number of equal slots for objects that are made and dropped all the time, so that they stay off the
/// general heap. The slot size is rounded up to a multiple of 16. No memory is taken until the first Alloc, which
/// takes every slot at once plus one in-use byte a slot; a slot goes out first free first, and a full pool hands out
/// nothing. The pools live as long as the program: they are constant-initialised, so they exist before any other
/// static object and are gone only after the last of them.
///
/// A pool may be used from the loading thread and the main thread at once (fonts compose their layer images through
/// drawing contexts on the loading thread while the title screen draws), so every operation takes the pool's own
/// lock; nobody holds it across a call out.
class ChunkPool {
public:
    constexpr ChunkPool(size_t elementSize, size_t count)
        : mElementSize((elementSize + kGranule - 1) / kGranule * kGranule), mCount(count) {}
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;

    /// The first free slot, now in use, or null when every slot is taken.
    void* Alloc();
    /// Gives a slot back. A pointer that is not one of this pool's slots, or a slot not in use, is ignored.
    void Free(void* element);
    /// True when the pointer lies in this pool's slots.
    bool Owns(const void* pointer) const;

    /// A slot when the size fits one and one is free, else a block of the general heap: for owners whose objects
    /// may outnumber the slots or outgrow them.
    void* AllocOrHeap(size_t size);
    /// Gives back what AllocOrHeap handed out, to the pool or to the heap, by where it lies.
    void FreeOrHeap(void* pointer);

    size_t GetElementSize() const { return mElementSize; }
    size_t GetCount() const { return mCount; }
    size_t GetInUse() const;

private:
    static constexpr size_t kGranule = 16;
    static_assert(kGranule >= alignof(std::max_align_t));

    bool OwnsLocked(const void* pointer) const;
    void FreeLocked(void* element);

    const size_t mElementSize;
    const size_t mCount;
    mutable std::mutex mLock;
    std::unique_ptr<std::byte[]> mMemory;  // the slots, then one in-use byte for each
    size_t mInUse = 0;
};

}  // namespace Kavo
