#include "framework/foundation/Clock.h"

#include <atomic>

namespace Kavo {

namespace {

constexpr uint64_t kNanosecondsPerMs = 1000000;

// Both are written only at start-up and read from any thread; atomics keep the reads defined.
std::atomic<TickReader> gReader{nullptr};
std::atomic<uint32_t> gNumerator{1};  // the installed source's time base
std::atomic<uint32_t> gDenominator{1};
std::atomic<uint64_t> gTicksPerMs{0};  // 0: not computed yet

uint64_t ComputeTicksPerMs(TimeBase base) {
    if (base.numerator == 0) base.numerator = 1;
    const uint64_t ticks = uint64_t{base.denominator} * kNanosecondsPerMs / base.numerator;
    return ticks == 0 ? 1 : ticks;
}

TimeBase CurrentTimeBase() {
    if (gReader.load(std::memory_order_acquire) == nullptr) return PlatformTimeBase();
    return TimeBase{gNumerator.load(std::memory_order_relaxed), gDenominator.load(std::memory_order_relaxed)};
}

}  // namespace

void SetTickSource(TickReader reader, TimeBase base) {
    gNumerator.store(base.numerator, std::memory_order_relaxed);
    gDenominator.store(base.denominator, std::memory_order_relaxed);
    gTicksPerMs.store(0, std::memory_order_relaxed);
    gReader.store(reader, std::memory_order_release);
}

uint64_t ReadAbsoluteTime() {
    const TickReader reader = gReader.load(std::memory_order_acquire);
    return reader != nullptr ? reader() : PlatformAbsoluteTime();
}

uint64_t GetTicksPerMs() {
    uint64_t ticks = gTicksPerMs.load(std::memory_order_relaxed);
    if (ticks == 0) {
        // Two threads may both compute it; they get the same value.
        ticks = ComputeTicksPerMs(CurrentTimeBase());
        gTicksPerMs.store(ticks, std::memory_order_relaxed);
    }
    return ticks;
}

}  // namespace Kavo
