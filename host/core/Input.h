#pragma once

#include "host/core/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>

namespace host {

/// Key codes as the widget toolkit numbers them (0 to 254). Digits and letters are their upper-case ASCII codes
/// ('0' to '9', 'A' to 'Z'); `KeyCodeForCharacter` makes them. Keys outside this set are not reported.
enum class KeyCode : uint8_t {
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

/// The code of a digit or letter key, from either case; none for any other character.
constexpr std::optional<KeyCode> KeyCodeForCharacter(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return KeyCode(c);
    return std::nullopt;
}

/// The platform's touch phases, value for value.
enum class TouchPhase : uint8_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

/// One finger's state as the view reports it. Locations are points of the portrait view (the platform layer
/// scales them by the view's content scale). `finger` is the same pointer from the finger's touch-down to its lift
/// and identifies it; nothing else about it is meaningful.
struct Touch {
    const void* finger = nullptr;
    ViewPoint location;
    ViewPoint previousLocation;
    int tapCount = 1;
    double timestamp = 0;  // seconds of the host clock
    TouchPhase phase = TouchPhase::Began;
};

/// What the view reports of the player's hands: touches, keys and typed text, on the run loop's thread. Each touch
/// callback carries the touches that changed, one per callback in practice.
class InputListener {
public:
    virtual ~InputListener() = default;

    virtual void TouchesBegan(std::span<const Touch> touches) = 0;
    virtual void TouchesMoved(std::span<const Touch> touches) = 0;
    virtual void TouchesEnded(std::span<const Touch> touches) = 0;
    /// Every touch that is down is cancelled; none of them reports an end.
    virtual void TouchesCancelled() = 0;
    virtual void KeyDown(KeyCode key) = 0;
    virtual void KeyUp(KeyCode key) = 0;
    /// One code point of typed text.
    virtual void TextTyped(char32_t character) = 0;
    /// The mouse wheel turned by whole steps with the pointer over a point of the view: positive away from the
    /// player. A listener without scrolling content has no use for it.
    virtual void WheelTurned(ViewPoint at, int steps) {
        (void)at;
        (void)steps;
    }
};

}  // namespace host
