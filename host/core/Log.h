#pragma once

#include <functional>
#include <string_view>

namespace host {

/// The host's log: one line per call, to standard error unless a sink has been set. Safe from any thread.
void Log(std::string_view line);

/// Sends every later line to `sink` instead (an empty function restores standard error); answers the sink it
/// replaced. Tests use it to see what was logged.
std::function<void(std::string_view)> SetLogSink(std::function<void(std::string_view)> sink);

/// The platform's message functions: each writes its text to the log; nothing is shown to the player.
void ShowMessage(std::string_view text);
/// Answers 0, the answer of a box that was never shown.
int ShowMessageBox(std::string_view caption, std::string_view text);

}  // namespace host
