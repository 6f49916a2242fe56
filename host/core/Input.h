#pragma once

#include "host/core/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>

namespace host {

/// The keys the host reports, in its own names: the window's keyboard and the headless script give these, and the
/// platform layer gives each its code of the widget toolkit. Keys outside this set are not reported. `Count` is not
/// a key; it counts them.
enum class Key : uint8_t {
    Backspace,
    Tab,
    Enter,
    Shift,
    Escape,
    Space,
    End,
    Home,
    Left,
    Up,
    Right,
    Down,
    Delete,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Semicolon,
    Equals,
    Comma,
    Minus,
    Period,
    Slash,
    Backquote,
    LeftBracket,
    Backslash,
    RightBracket,
    Quote,
    Count,
};

/// The key of a digit or letter, from either case; none for any other character.
constexpr std::optional<Key> KeyForCharacter(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c >= '0' && c <= '9') return Key(int(Key::Digit0) + (c - '0'));
    if (c >= 'A' && c <= 'Z') return Key(int(Key::A) + (c - 'A'));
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
    virtual void KeyDown(Key key) = 0;
    virtual void KeyUp(Key key) = 0;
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
