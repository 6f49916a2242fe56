/*
 * Reads the time through a swappable atomic pointer, falling back to the system clock.
 */
#include "framework/foundation/WallClock.h"

#include <atomic>
#include <chrono>

namespace Kavo {

namespace {

std::atomic<WallClockReader> gSource{nullptr};

}  // namespace

int64_t GetSecondsSince1970() {
    // Loaded once, so the pointer tested is the one called.
    if (WallClockReader reader = gSource.load()) return reader();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

WallClockReader SetWallClockSource(WallClockReader reader) {
    return gSource.exchange(reader);
}

}  // namespace Kavo
