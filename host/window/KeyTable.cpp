/*
 * Turns an SDL key code into the host's Key: named keys come from a table searched front to back,
 * digits and letters go through KeyForCharacter, and the rest give no key.
 */
#include "host/window/KeyTable.h"

#include <SDL2/SDL_keycode.h>
#include <array>

namespace host {

namespace {

// Several SDL keys may share one Key, as both shifts and both enters do, so the table cannot be
// read backwards.
struct KeyEntry {
    SDL_Keycode sdl;
    Key key;
};

/// Every key with a name of its own; digits and letters follow from their characters below.
constexpr std::array kKeys = {
    KeyEntry{SDLK_BACKSPACE, Key::Backspace},
    KeyEntry{SDLK_TAB, Key::Tab},
    KeyEntry{SDLK_RETURN, Key::Enter},
    KeyEntry{SDLK_KP_ENTER, Key::Enter},
    KeyEntry{SDLK_LSHIFT, Key::Shift},
    KeyEntry{SDLK_RSHIFT, Key::Shift},
    KeyEntry{SDLK_ESCAPE, Key::Escape},
    KeyEntry{SDLK_SPACE, Key::Space},
    KeyEntry{SDLK_END, Key::End},
    KeyEntry{SDLK_HOME, Key::Home},
    KeyEntry{SDLK_LEFT, Key::Left},
    KeyEntry{SDLK_UP, Key::Up},
    KeyEntry{SDLK_RIGHT, Key::Right},
    KeyEntry{SDLK_DOWN, Key::Down},
    KeyEntry{SDLK_DELETE, Key::Delete},
    KeyEntry{SDLK_SEMICOLON, Key::Semicolon},
    KeyEntry{SDLK_EQUALS, Key::Equals},
    KeyEntry{SDLK_COMMA, Key::Comma},
    KeyEntry{SDLK_MINUS, Key::Minus},
    KeyEntry{SDLK_PERIOD, Key::Period},
    KeyEntry{SDLK_SLASH, Key::Slash},
    KeyEntry{SDLK_BACKQUOTE, Key::Backquote},
    KeyEntry{SDLK_LEFTBRACKET, Key::LeftBracket},
    KeyEntry{SDLK_BACKSLASH, Key::Backslash},
    KeyEntry{SDLK_RIGHTBRACKET, Key::RightBracket},
    KeyEntry{SDLK_QUOTE, Key::Quote},
};

}  // namespace

std::optional<Key> KeyOfSdl(int32_t sdlKey) {
    for (const KeyEntry& entry : kKeys) {
        if (entry.sdl == sdlKey) return entry.key;
    }
    // SDL's codes for these keys are their ASCII characters, so SDLK_a is 97, or 'a', and the cast
    // to char loses nothing. SDLK_F1 lies outside both ranges and gives none.
    bool digit = sdlKey >= SDLK_0 && sdlKey <= SDLK_9;
    bool letter = sdlKey >= SDLK_a && sdlKey <= SDLK_z;
    if (digit || letter) return KeyForCharacter(char(sdlKey));
    return std::nullopt;
}

}  // namespace host
