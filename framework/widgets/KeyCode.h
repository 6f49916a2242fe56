#pragma once

#include <cstdint>

namespace Kavo {

/// The keys the widget toolkit knows, 0 to 254. Digits and letters are their upper-case ASCII codes ('0' to '9',
/// 'A' to 'Z'). No code stands for a typed character: typed text reaches
/// widgets only as KeyChar code points, so that a key code is never mistaken for a letter.
enum class KeyCode : int32_t {
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Shift = 16,
    Escape = 27,
    Space = 32,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Delete = 46,
    Semicolon = 186,
    Equals = 187,
    Comma = 188,
    Minus = 189,
    Period = 190,
    Slash = 191,
    Backquote = 192,
    LeftBracket = 219,
    Backslash = 220,
    RightBracket = 221,
    Quote = 222,
};

/// The number of entries of the keys-down table: one per code 0 to 254.
inline constexpr int32_t kKeyCodeCount = 255;

/// True for the codes the keys-down table has an entry for.
constexpr bool IsTableKey(KeyCode key) {
    const int32_t code = static_cast<int32_t>(key);
    return code >= 0 && code < kKeyCodeCount;
}

}  // namespace Kavo
