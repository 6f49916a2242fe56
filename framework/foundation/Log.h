#pragma once

#include <functional>
#include <string_view>

// The log of code that may not see the host: the game and the framework's portable rooms write here, and the
// platform layer sends it on to the host's log when it attaches a host. Until then, and whenever no sink is set,
// lines go to standard error.

namespace Kavo {

using LogSink = std::function<void(std::string_view line)>;

/// Writes one line. Safe from any thread; the sink runs under a lock, so it must not log itself.
void LogLine(std::string_view line);

/// Sends every later line to the sink (an empty one: standard error); answers the sink it replaced.
LogSink SetLogSink(LogSink sink);

}  // namespace Kavo
