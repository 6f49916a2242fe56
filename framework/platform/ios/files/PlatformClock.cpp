// The platform's clocks: the monotonic time base behind the tick source, the millisecond clock and the elapsed-time
// clock that the game restarts whenever it becomes active. None reads the wall clock.

#include <time.h>

#include <algorithm>
#include <atomic>
#include <limits>

#include "framework/foundation/Clock.h"
#include "framework/foundation/FileDriver.h"

namespace Kavo {

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;

std::atomic<bool> gStarted{false};
std::atomic<uint64_t> gStartMs{0};

}  // namespace

uint64_t PlatformAbsoluteTime() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond + static_cast<uint64_t>(now.tv_nsec);
}

TimeBase PlatformTimeBase() {
    return TimeBase{1, 1};
}

uint64_t GetTickMs() {
    return ReadAbsoluteTime() / GetTicksPerMs();
}

void ResetStartTime() {
    gStartMs.store(GetTickMs(), std::memory_order_relaxed);
    gStarted.store(true, std::memory_order_release);
}

uint32_t GetElapsedMs() {
    constexpr uint64_t kLongest = std::numeric_limits<uint32_t>::max();
    if (!gStarted.load(std::memory_order_acquire)) return static_cast<uint32_t>(kLongest);
    const uint64_t now = GetTickMs();
    const uint64_t start = gStartMs.load(std::memory_order_relaxed);
    if (now < start) return 0;
    return static_cast<uint32_t>(std::min(now - start, kLongest));
}

}  // namespace Kavo
