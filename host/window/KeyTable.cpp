#include "host/window/KeyTable.h"

#include <SDL2/SDL_keycode.h>
#include <array>

namespace host {

namespace {

struct KeyEntry {
    SDL_Keycode sdl;
    KeyCode code;
};

/// Every key with a code of its own; digits and letters follow from their characters below.
constexpr std::array kKeys = {
    KeyEntry{SDLK_BACKSPACE, KeyCode::Backspace},
    KeyEntry{SDLK_TAB, KeyCode::Tab},
    KeyEntry{SDLK_RETURN, KeyCode::Enter},
    KeyEntry{SDLK_KP_ENTER, KeyCode::Enter},
    KeyEntry{SDLK_LSHIFT, KeyCode::Shift},
    KeyEntry{SDLK_RSHIFT, KeyCode::Shift},
    KeyEntry{SDLK_ESCAPE, KeyCode::Escape},
    KeyEntry{SDLK_SPACE, KeyCode::Space},
    KeyEntry{SDLK_END, KeyCode::End},
    KeyEntry{SDLK_HOME, KeyCode::Home},
    KeyEntry{SDLK_LEFT, KeyCode::Left},
    KeyEntry{SDLK_UP, KeyCode::Up},
    KeyEntry{SDLK_RIGHT, KeyCode::Right},
    KeyEntry{SDLK_DOWN, KeyCode::Down},
    KeyEntry{SDLK_DELETE, KeyCode::Delete},
    KeyEntry{SDLK_SEMICOLON, KeyCode::Semicolon},
    KeyEntry{SDLK_EQUALS, KeyCode::Equals},
    KeyEntry{SDLK_COMMA, KeyCode::Comma},
    KeyEntry{SDLK_MINUS, KeyCode::Minus},
    KeyEntry{SDLK_PERIOD, KeyCode::Period},
    KeyEntry{SDLK_SLASH, KeyCode::Slash},
    KeyEntry{SDLK_BACKQUOTE, KeyCode::Backquote},
    KeyEntry{SDLK_LEFTBRACKET, KeyCode::LeftBracket},
    KeyEntry{SDLK_BACKSLASH, KeyCode::Backslash},
    KeyEntry{SDLK_RIGHTBRACKET, KeyCode::RightBracket},
    KeyEntry{SDLK_QUOTE, KeyCode::Quote},
};

}  // namespace

std::optional<KeyCode> ToolkitKeyCode(int32_t sdlKey) {
    for (const KeyEntry& entry : kKeys) {
        if (entry.sdl == sdlKey) return entry.code;
    }
    bool digit = sdlKey >= SDLK_0 && sdlKey <= SDLK_9;
    bool letter = sdlKey >= SDLK_a && sdlKey <= SDLK_z;
    if (digit || letter) return KeyCodeForCharacter(char(sdlKey));
    return std::nullopt;
}

}  // namespace host
