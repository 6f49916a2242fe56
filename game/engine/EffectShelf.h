#pragma once

#include <cstddef>
#include <new>

/// The shelf that effects take their arrays from and give them back to (a reanimation's tracks, a particle system's
/// emitter ids, an emitter's particle ids): blocks are kept by size class (a power of two of bytes, 64 at least) and
/// handed to the next array that fits that class, so that effects made and freed as a fight goes on reuse the blocks
/// of those gone before instead of asking the heap. A class that runs dry is stocked with as many blocks again as it
/// has made, in one piece; blocks are never given back to the heap, so the shelf holds at most twice the peak of what
/// was in use at once. Safe from any thread.
namespace effect_shelf {

void* Take(size_t bytes);
void Give(void* block, size_t bytes) noexcept;
/// The blocks on the shelf now, all classes together (tests look at it).
size_t ShelvedBlocks();

}  // namespace effect_shelf

/// The allocator of an effect's array: std::allocator's interface over the shelf.
template <typename T>
struct ShelfAllocator {
    using value_type = T;

    ShelfAllocator() = default;
    template <typename U>
    ShelfAllocator(const ShelfAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

    T* allocate(size_t count) { return static_cast<T*>(effect_shelf::Take(count * sizeof(T))); }
    void deallocate(T* block, size_t count) noexcept { effect_shelf::Give(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const ShelfAllocator<U>&) const noexcept {
        return true;
    }
};
