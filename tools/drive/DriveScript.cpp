/*
 * Turns the text of a drive script into `Command` values. `ParseScript` cuts the text at newlines
 * and numbers the lines; `ParseLine` drops the comment, splits the rest into words and picks a
 * branch by the first word. A branch checks its word count with `Arguments` and its figures with
 * `Number`, or tests its words itself, and then fills the fields that its kind uses. Bad input
 * throws `ScriptError` with the line number, so a script yields its full list of commands or none.
 * The functions share nothing but constant tables, which lets a caller feed `ParseLine` single
 * lines as they arrive.
 */
#include "tools/drive/DriveScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <utility>

#include "framework/foundation/Words.h"
#include "host/core/Input.h"

namespace drive {

namespace {

constexpr int32_t kPictureWidth = 1024;
constexpr int32_t kPictureHeight = 768;
constexpr int32_t kMaxWaitTicks = 100000000;
// 34,560,000 seconds, which fits an int32_t, as does its negative, the lowest WALL.
constexpr int32_t kMaxAwaySeconds = 400 * 86400;  // a little over a year
constexpr int32_t kLastMode = 127;
constexpr size_t kMaxTokenBytes = 256;

// The names match by exact case. The array size must follow the list: with too few rows the spare
// ones would hold an empty name.
constexpr std::array<std::pair<std::string_view, host::Key>, 24> kKeyNames = {{
    {"Backspace", host::Key::Backspace},
    {"Tab", host::Key::Tab},
    {"Enter", host::Key::Enter},
    {"Shift", host::Key::Shift},
    {"Escape", host::Key::Escape},
    {"Space", host::Key::Space},
    {"End", host::Key::End},
    {"Home", host::Key::Home},
    {"Left", host::Key::Left},
    {"Up", host::Key::Up},
    {"Right", host::Key::Right},
    {"Down", host::Key::Down},
    {"Delete", host::Key::Delete},
    {"Semicolon", host::Key::Semicolon},
    {"Equals", host::Key::Equals},
    {"Comma", host::Key::Comma},
    {"Minus", host::Key::Minus},
    {"Period", host::Key::Period},
    {"Slash", host::Key::Slash},
    {"Backquote", host::Key::Backquote},
    {"LeftBracket", host::Key::LeftBracket},
    {"Backslash", host::Key::Backslash},
    {"RightBracket", host::Key::RightBracket},
    {"Quote", host::Key::Quote},
}};

// Reads the whole word as a decimal number from `low` to `high`, both included. `what` names the
// argument in the message, as in "TICKS must be 0 to 100000000".
int32_t Number(std::string_view word, int line, int32_t low, int32_t high, const char* what) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it can't use, so "12x" leaves `end` short of the
    // word's end and is refused. A figure too large for 32 bits sets `error` and is refused here
    // too.
    if (error != std::errc{} || end != word.data() + word.size()) {
        throw ScriptError{line, std::string(what) + " is not a whole number: " + std::string(word)};
    }
    if (value < low || value > high) {
        throw ScriptError{line, std::string(what) + " must be " + std::to_string(low) + " to " + std::to_string(high)};
    }
    return value;
}

// Checks the number of words after the command's name. `words` must hold that name, or the
// subtraction wraps; `ParseLine` returns on an empty list before it gets here. The "or" in the
// message suits limits that lie at most one apart, as in "start takes 1 or 2 arguments".
void Arguments(const std::vector<std::string_view>& words, size_t least, size_t most, int line) {
    const size_t count = words.size() - 1;
    if (count < least || count > most) {
        throw ScriptError{
            line, std::string(words[0]) + " takes " +
                      (least == most ? std::to_string(least) : std::to_string(least) + " or " + std::to_string(most)) +
                      " argument" + (most == 1 ? "" : "s")};
    }
}

}  // namespace

std::optional<uint8_t> KeyByName(std::string_view name) {
    for (const auto& [keyName, code] : kKeyNames) {
        if (keyName == name) return static_cast<uint8_t>(code);
    }
    // No name in the table is one character long, so the two lookups can't clash. "Left" is found
    // above, "a" is put to the host, and "left" gives none.
    if (name.size() == 1) {
        if (const std::optional<host::Key> code = host::KeyForCharacter(name[0])) {
            return static_cast<uint8_t>(*code);
        }
    }
    return std::nullopt;
}

std::optional<Command> ParseLine(std::string_view line, int lineNumber) {
    // The cut comes before the split and applies to each command, so a typed text or a player's
    // name can't hold a '#': "type a#b" types "a".
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> words = Kavo::SplitWords(line);
    if (words.empty()) return std::nullopt;
    Command command;
    command.line = lineNumber;
    const std::string_view name = words[0];
    if (name == "wait") {
        Arguments(words, 1, 1, lineNumber);
        command.kind = CommandKind::Wait;
        command.ticks = Number(words[1], lineNumber, 0, kMaxWaitTicks, "TICKS");
    } else if (name == "tap") {
        Arguments(words, 2, 2, lineNumber);
        command.kind = CommandKind::Tap;
        // The limits are the last column and row of the picture: 1023 passes and 1024 is refused.
        command.x1 = Number(words[1], lineNumber, 0, kPictureWidth - 1, "X");
        command.y1 = Number(words[2], lineNumber, 0, kPictureHeight - 1, "Y");
    } else if (name == "drag") {
        Arguments(words, 4, 4, lineNumber);
        command.kind = CommandKind::Drag;
        command.x1 = Number(words[1], lineNumber, 0, kPictureWidth - 1, "X");
        command.y1 = Number(words[2], lineNumber, 0, kPictureHeight - 1, "Y");
        command.x2 = Number(words[3], lineNumber, 0, kPictureWidth - 1, "X");
        command.y2 = Number(words[4], lineNumber, 0, kPictureHeight - 1, "Y");
    } else if (name == "type") {
        // The text is the rest of the line, spaces included.
        const size_t start = line.find(name) + name.size();
        // `name` is the first word, so the first match in the line is the command itself, even in
        // "type type". The text is cut from `line` and not joined from `words`, which would lose
        // the spacing between its words.
        std::string_view text = line.substr(start);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        // '\r' goes too, because lines are split at '\n' alone and a file with CRLF endings leaves
        // one on each line.
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        if (text.empty()) throw ScriptError{lineNumber, "type takes a text"};
        command.kind = CommandKind::Type;
        command.text = std::string(text);
    } else if (name == "key") {
        Arguments(words, 1, 1, lineNumber);
        const std::optional<uint8_t> key = KeyByName(words[1]);
        if (!key) throw ScriptError{lineNumber, "no key is named " + std::string(words[1])};
        command.kind = CommandKind::Key;
        command.key = *key;
    } else if (name == "shot") {
        Arguments(words, 1, 1, lineNumber);
        const std::string_view file = words[1];
        // Five characters is the shortest name with something before the ending, such as "a.png".
        // The ending must be in lower case, and as one word the name can't hold a space.
        if (file.size() < 5 || file.substr(file.size() - 4) != ".png") {
            throw ScriptError{lineNumber, "shot takes a file name ending in .png"};
        }
        command.kind = CommandKind::Shot;
        command.text = std::string(file);
    } else if (name == "state") {
        Arguments(words, 0, 0, lineNumber);
        command.kind = CommandKind::State;
    } else if (name == "start") {
        Arguments(words, 1, 2, lineNumber);
        command.kind = CommandKind::Start;
        command.mode = Number(words[1], lineNumber, 0, kLastMode, "MODE");
        // Without a second figure the level keeps the default of 1 from `Command`.
        if (words.size() == 3) command.level = Number(words[2], lineNumber, 1, 50, "LEVEL");
    } else if (name == "kills") {
        Arguments(words, 1, 1, lineNumber);
        command.kind = CommandKind::Kills;
        command.kills = Number(words[1], lineNumber, 0, INT32_MAX, "COUNT");
    } else if (name == "completions") {
        Arguments(words, 1, 1, lineNumber);
        command.kind = CommandKind::Completions;
        command.completions = Number(words[1], lineNumber, 0, INT32_MAX, "COUNT");
    } else if (name == "boss") {
        Arguments(words, 0, 0, lineNumber);
        command.kind = CommandKind::Boss;
    } else if (name == "autoplay") {
        Arguments(words, 0, 1, lineNumber);
        if (words.size() == 2 && words[1] != "lose") throw ScriptError{lineNumber, "autoplay takes only \"lose\""};
        command.kind = CommandKind::Autoplay;
        command.lose = words.size() == 2;
    } else if (name == "player") {
        // The name is the rest of the line, as the new-player dialog takes it.
        const size_t start = line.find("player") + 6;
        std::string_view text = line.substr(start);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        if (text.empty()) throw ScriptError{lineNumber, "player takes a name"};
        command.kind = CommandKind::Player;
        command.text = std::string(text);
    } else if (name == "token") {
        // The push device token the platform hands the game, as hex digits two a byte.
        Arguments(words, 1, 1, lineNumber);
        const std::string_view hex = words[1];
        // The cast matters because isxdigit is undefined for a negative char.
        const auto digit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        // These checks must come before the loop: an odd length would leave a lone digit at the
        // end, and std::stoi throws its own exception on a non-digit.
        if (hex.size() % 2 != 0 || hex.size() > 2 * kMaxTokenBytes || !std::ranges::all_of(hex, digit)) {
            throw ScriptError{lineNumber, "token takes 2 to " + std::to_string(2 * kMaxTokenBytes) + " hex digits"};
        }
        command.kind = CommandKind::Token;
        for (size_t at = 0; at < hex.size(); at += 2) {
            // "0aff" becomes the two bytes 0x0A and 0xFF. The text may hold zero bytes, so its
            // length must come from size() and not from a terminator.
            command.text.push_back(char(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
        }
    } else if (name == "away") {
        // Focus lost, both clocks on (the wall clock by WALL, either way, when given), focus back.
        Arguments(words, 1, 2, lineNumber);
        command.kind = CommandKind::Away;
        command.awaySeconds = Number(words[1], lineNumber, 0, kMaxAwaySeconds, "SECONDS");
        // "away 3600" moves both clocks an hour on; "away 60 -3600" moves the monotonic clock a
        // minute on and the wall clock an hour back.
        command.awayWall = words.size() == 3 ? Number(words[2], lineNumber, -kMaxAwaySeconds, kMaxAwaySeconds, "WALL")
                                             : command.awaySeconds;
    } else if (name == "network") {
        // The network's next report: "on" reachable directly, "off" not reachable.
        Arguments(words, 1, 1, lineNumber);
        if (words[1] != "on" && words[1] != "off") throw ScriptError{lineNumber, "network takes on or off"};
        command.kind = CommandKind::Network;
        // The check above leaves two words possible, so false means "off".
        command.online = words[1] == "on";
    } else if (name == "quit") {
        Arguments(words, 0, 0, lineNumber);
        command.kind = CommandKind::Quit;
    } else {
        throw ScriptError{lineNumber, "unknown command " + std::string(name)};
    }
    return command;
}

// Each command owns its text, so `text` need not outlive the call.
std::vector<Command> ParseScript(std::string_view text) {
    std::vector<Command> commands;
    int lineNumber = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        // Counted before parsing, so blank and comment lines count too and an error's number
        // matches the line in an editor, starting from 1.
        ++lineNumber;
        if (std::optional<Command> command = ParseLine(text.substr(at, end - at), lineNumber)) {
            commands.push_back(std::move(*command));
        }
        // Steps over the newline. After a last line without one, `at` passes the size and the loop
        // ends; a newline at the very end adds no extra line.
        at = end + 1;
    }
    return commands;
}

}  // namespace drive
