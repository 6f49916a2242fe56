#pragma once

#include <cstdint>

// The one tick source behind every clock of the framework (GetTickMs, GetElapsedMs, the profiler). By default it is
// the platform's monotonic clock; a host that runs the game on a virtual clock installs its own source, so that a
// run repeats whatever the machine's speed. Nothing here reads the wall clock.

namespace Kavo {

/// Converts a source's ticks to nanoseconds: ticks x numerator / denominator.
struct TimeBase {
    uint32_t numerator = 1;
    uint32_t denominator = 1;
};

using TickReader = uint64_t (*)();

/// The platform's monotonic clock in its own ticks, and their time base; given by the files library (nanoseconds of
/// CLOCK_MONOTONIC, time base 1/1).
uint64_t PlatformAbsoluteTime();
TimeBase PlatformTimeBase();

/// Installs the tick source; a null reader brings back the platform's. Meant for start-up, before other threads read
/// the clock. The source must never run backwards.
void SetTickSource(TickReader reader, TimeBase base);

/// The current reading of the tick source, in its ticks.
uint64_t ReadAbsoluteTime();

/// Source ticks per millisecond: denominator x 1000000 / numerator, computed once per source and never below 1.
uint64_t GetTicksPerMs();

}  // namespace Kavo
