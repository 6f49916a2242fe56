#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The drive's script: one command a line, '#' comments and blank lines ignored. Coordinates are points of the
// 1024x768 picture; a wait counts update steps.

namespace drive {

enum class CommandKind {
    Wait,
    Tap,
    Drag,
    Type,
    Key,
    Shot,
    State,
    Start,
    Autoplay,
    Player,
    Token,
    Away,
    Boss,
    Kills,
    Completions,
    Network,
    Quit
};

struct Command {
    CommandKind kind = CommandKind::Wait;
    int line = 0;
    int32_t ticks = 0;            // wait
    int32_t x1 = 0, y1 = 0;       // tap, drag
    int32_t x2 = 0, y2 = 0;       // drag
    std::string text;             // type: the text; shot: the file; player: the name; token: its bytes
    uint8_t key = 0;              // key: the toolkit's code
    int32_t mode = 0, level = 1;  // start
    int32_t kills = 0;            // kills: the player's zombies-killed count
    int32_t completions = 0;      // completions: the player's finished adventures
    bool lose = false;            // autoplay lose
    int64_t awaySeconds = 0;      // away: the monotonic clock's step
    int64_t awayWall = 0;         // away: the wall clock's, either way
    bool online = true;           // network: whether the network is up
};

/// One line; none for a blank or comment line. A bad line throws `ScriptError`.
std::optional<Command> ParseLine(std::string_view line, int lineNumber);

/// A whole script; every line is checked before the first runs.
std::vector<Command> ParseScript(std::string_view text);

struct ScriptError {
    int line;
    std::string reason;
};

/// The key code of a name of the host's key list ("Escape", "Left", "Space") or of one letter or digit.
std::optional<uint8_t> KeyByName(std::string_view name);

}  // namespace drive
