/*
 * Runs a table of SDL key codes through KeyOfSdl and compares each answer with the host's key, or
 * with nothing where the host has none.
 */
#include "host/window/KeyTable.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_keyboard.h>

#include <optional>

namespace host {
namespace {

TEST(KeyTable, GivesTheHostsKeysAndNothingForOtherKeys) {
    struct Case {
        SDL_Keycode sdl;
        std::optional<Key> key;
    };
    // Left and right Shift fall together, as do Return and the keypad's Enter, while the keypad's
    // 5 gives nothing. Digits and letters are sampled, first and last included. SDLK_EXCLAIM
    // stands for a shifted character, which is not a key of its own here.
    const Case cases[] = {
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_TAB, Key::Tab},
        {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},
        {SDLK_LSHIFT, Key::Shift},
        {SDLK_RSHIFT, Key::Shift},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_SPACE, Key::Space},
        {SDLK_END, Key::End},
        {SDLK_HOME, Key::Home},
        {SDLK_LEFT, Key::Left},
        {SDLK_UP, Key::Up},
        {SDLK_RIGHT, Key::Right},
        {SDLK_DOWN, Key::Down},
        {SDLK_DELETE, Key::Delete},
        {SDLK_0, Key::Digit0},
        {SDLK_9, Key::Digit9},
        {SDLK_a, Key::A},
        {SDLK_q, Key::Q},
        {SDLK_z, Key::Z},
        {SDLK_SEMICOLON, Key::Semicolon},
        {SDLK_EQUALS, Key::Equals},
        {SDLK_COMMA, Key::Comma},
        {SDLK_MINUS, Key::Minus},
        {SDLK_PERIOD, Key::Period},
        {SDLK_SLASH, Key::Slash},
        {SDLK_BACKQUOTE, Key::Backquote},
        {SDLK_LEFTBRACKET, Key::LeftBracket},
        {SDLK_BACKSLASH, Key::Backslash},
        {SDLK_RIGHTBRACKET, Key::RightBracket},
        {SDLK_QUOTE, Key::Quote},
        {SDLK_F5, std::nullopt},
        {SDLK_LCTRL, std::nullopt},
        {SDLK_KP_5, std::nullopt},
        {SDLK_INSERT, std::nullopt},
        {SDLK_PAGEUP, std::nullopt},
        {SDLK_CAPSLOCK, std::nullopt},
        {SDLK_EXCLAIM, std::nullopt},
    };
    // The SDL name in the message tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(KeyOfSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

}  // namespace
}  // namespace host
