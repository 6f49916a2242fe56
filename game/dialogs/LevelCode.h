#pragma once

#include <cstdint>
#include <string>

/// What a typed level code names: a game mode, an adventure level (with the finished-adventure mark or without),
/// or nothing usable.
struct LevelCode {
    enum class Kind : int32_t { Invalid, Mode, Level };
    Kind kind = Kind::Invalid;
    int32_t value = 0;     // the mode, clamped to 0..127, or the level, 1 or above
    int32_t finished = 0;  // the adventure's finished count a level code sets: 0 or 1
    bool operator==(const LevelCode&) const = default;
};

/// Reads a code: "c"/"C" and a number is a mode; then "f"/"F" and area-sub-level or a level, then the same
/// without the letter. A number is an optional sign and digits, read whole and without overflow; text after the
/// last part read is ignored. A level outside 1..2^31 - 1 is invalid.
LevelCode ParseLevelCode(const std::wstring& text);
