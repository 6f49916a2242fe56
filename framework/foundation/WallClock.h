#pragma once

#include <cstdint>

// The one reading of the wall clock: seconds since 1970. Telemetry stamps, launch dates and throttle ages come from
// here, and tests replace the source to set the date.

namespace Kavo {

using WallClockReader = int64_t (*)();

/// Seconds since 1970 in UTC, from the installed source.
int64_t GetSecondsSince1970();
/// Installs a source; null brings back the system's clock. Returns the one it replaces (null for the system's).
WallClockReader SetWallClockSource(WallClockReader reader);

}  // namespace Kavo
