#pragma once

#include <cstddef>
#include <new>

/// The shelf that reanimations take their track arrays from and give them back to: blocks are kept by size class
/// (a power of two of bytes, 1 KB at least) and handed to the next reanimation whose tracks fit that class, so that
/// reanimations made and freed as a fight goes on reuse the blocks of those gone before instead of asking the heap.
/// A class that runs dry is stocked with as many blocks again as it has made, in one piece; blocks are never given
/// back to the heap, so the shelf holds at most twice the peak of what was in use at once. Safe from any thread.
namespace reanim_track_shelf {

void* Take(size_t bytes);
void Give(void* block, size_t bytes) noexcept;
/// The blocks on the shelf now, all classes together (tests look at it).
size_t ShelvedBlocks();

}  // namespace reanim_track_shelf

/// The allocator of a reanimation's track array: std::allocator's interface over the shelf.
template <typename T>
struct ReanimTrackAllocator {
    using value_type = T;

    ReanimTrackAllocator() = default;
    template <typename U>
    ReanimTrackAllocator(const ReanimTrackAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

    T* allocate(size_t count) { return static_cast<T*>(reanim_track_shelf::Take(count * sizeof(T))); }
    void deallocate(T* block, size_t count) noexcept { reanim_track_shelf::Give(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const ReanimTrackAllocator<U>&) const noexcept {
        return true;
    }
};
