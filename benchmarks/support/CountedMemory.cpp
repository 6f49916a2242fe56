/*
 * Replaces the plain, array, nothrow and sized forms of operator new and delete, adding each
 * block's usable size to a live total and taking it off when freed. Each allocation also raises a
 * shared peak, which StartPeak resets to the live total and PeakSince reads.
 */
#include "benchmarks/support/CountedMemory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> gLiveBytes{0};
std::atomic<size_t> gPeakBytes{0};

void* Counted(void* block) {
    if (block == nullptr) return nullptr;
    const size_t live = gLiveBytes += malloc_usable_size(block);
    size_t peak = gPeakBytes.load();
    // A failed exchange reloads the peak, so the loop ends as soon as another thread has stored
    // one at least as high.
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {}
    return block;
}

void Uncounted(void* block) {
    if (block == nullptr) return;
    // The size must be asked for before the block is freed.
    gLiveBytes -= malloc_usable_size(block);
    std::free(block);
}

void* Allocate(size_t size) {
    void* block = Counted(std::malloc(size == 0 ? 1 : size));
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

size_t BenchMemory::StartPeak() {
    const size_t start = gLiveBytes.load();
    gPeakBytes = start;
    return start;
}

size_t BenchMemory::PeakSince(size_t start) {
    return gPeakBytes.load() - start;
}

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Counted(std::malloc(size == 0 ? 1 : size));
}
void operator delete(void* block) noexcept {
    Uncounted(block);
}
void operator delete[](void* block) noexcept {
    Uncounted(block);
}
void operator delete(void* block, size_t) noexcept {
    Uncounted(block);
}
void operator delete[](void* block, size_t) noexcept {
    Uncounted(block);
}
