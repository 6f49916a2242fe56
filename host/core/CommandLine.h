#pragma once

#include "host/core/Options.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace host {

/// Adds the host's options (all but the address) to a program's command line; a program with further options and
/// arguments of its own, such as a script runner, adds them beside these.
void AddHostOptions(CLI::App& app, Options& options);

/// Parses a whole command line of the host's options and an optional address. Answers none when the program should
/// go on, else the exit code after CLI11 has printed the help (0) or the error (non-zero).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options,
                                    const std::string& description);

}  // namespace host
