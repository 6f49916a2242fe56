// Every key the host knows, from the window's SDL keys and the headless script's, reaches the toolkit as the same
// code: one table of expected codes for both.

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/platform/ios/KeyMap.h"
#include "framework/widgets/KeyCode.h"
#include "host/window/KeyTable.h"

namespace Kavo::Testing {
namespace {

// The toolkit's code of every key by the name both sources give it.
const std::vector<std::pair<std::string, int32_t>> kExpected = {
    {"Backspace", 8},
    {"Tab", 9},
    {"Enter", 13},
    {"Shift", 16},
    {"Escape", 27},
    {"Space", 32},
    {"End", 35},
    {"Home", 36},
    {"Left", 37},
    {"Up", 38},
    {"Right", 39},
    {"Down", 40},
    {"Delete", 46},
    {"Semicolon", 186},
    {"Equals", 187},
    {"Comma", 188},
    {"Minus", 189},
    {"Period", 190},
    {"Slash", 191},
    {"Backquote", 192},
    {"LeftBracket", 219},
    {"Backslash", 220},
    {"RightBracket", 221},
    {"Quote", 222},
    {"0", '0'},
    {"1", '1'},
    {"2", '2'},
    {"3", '3'},
    {"4", '4'},
    {"5", '5'},
    {"6", '6'},
    {"7", '7'},
    {"8", '8'},
    {"9", '9'},
    {"A", 'A'},
    {"B", 'B'},
    {"C", 'C'},
    {"D", 'D'},
    {"E", 'E'},
    {"F", 'F'},
    {"G", 'G'},
    {"H", 'H'},
    {"I", 'I'},
    {"J", 'J'},
    {"K", 'K'},
    {"L", 'L'},
    {"M", 'M'},
    {"N", 'N'},
    {"O", 'O'},
    {"P", 'P'},
    {"Q", 'Q'},
    {"R", 'R'},
    {"S", 'S'},
    {"T", 'T'},
    {"U", 'U'},
    {"V", 'V'},
    {"W", 'W'},
    {"X", 'X'},
    {"Y", 'Y'},
    {"Z", 'Z'},
};

int32_t Expected(const std::string& name) {
    for (const auto& [key, code] : kExpected) {
        if (key == name) return code;
    }
    ADD_FAILURE() << "no expected code for " << name;
    return -1;
}

// The SDL keys with a toolkit code, by the name of their key.
std::map<SDL_Keycode, std::string> SdlKeysWithCodes() {
    std::map<SDL_Keycode, std::string> keys = {
        {SDLK_BACKSPACE, "Backspace"},
        {SDLK_TAB, "Tab"},
        {SDLK_RETURN, "Enter"},
        {SDLK_KP_ENTER, "Enter"},
        {SDLK_LSHIFT, "Shift"},
        {SDLK_RSHIFT, "Shift"},
        {SDLK_ESCAPE, "Escape"},
        {SDLK_SPACE, "Space"},
        {SDLK_END, "End"},
        {SDLK_HOME, "Home"},
        {SDLK_LEFT, "Left"},
        {SDLK_UP, "Up"},
        {SDLK_RIGHT, "Right"},
        {SDLK_DOWN, "Down"},
        {SDLK_DELETE, "Delete"},
        {SDLK_SEMICOLON, "Semicolon"},
        {SDLK_EQUALS, "Equals"},
        {SDLK_COMMA, "Comma"},
        {SDLK_MINUS, "Minus"},
        {SDLK_PERIOD, "Period"},
        {SDLK_SLASH, "Slash"},
        {SDLK_BACKQUOTE, "Backquote"},
        {SDLK_LEFTBRACKET, "LeftBracket"},
        {SDLK_BACKSLASH, "Backslash"},
        {SDLK_RIGHTBRACKET, "RightBracket"},
        {SDLK_QUOTE, "Quote"},
    };
    for (char c = '0'; c <= '9'; ++c) keys[c] = std::string(1, c);
    for (char c = 'a'; c <= 'z'; ++c) keys[c] = std::string(1, char(c - 'a' + 'A'));
    return keys;
}

// The toolkit code that the window's SDL key reaches the toolkit as, if any.
std::optional<int32_t> FromSdl(SDL_Keycode sdl) {
    const auto key = host::KeyOfSdl(sdl);
    if (!key) return std::nullopt;
    return static_cast<int32_t>(ToolkitKeyCode(*key));
}

// The name the expected table gives a host key: its own, or the character of a digit or letter.
std::string NameOf(host::Key key) {
    const int k = static_cast<int>(key);
    if (key >= host::Key::Digit0 && key <= host::Key::Digit9)
        return std::string(1, char('0' + k - int(host::Key::Digit0)));
    if (key >= host::Key::A && key <= host::Key::Z) return std::string(1, char('A' + k - int(host::Key::A)));
    static const char* const kNamed[] = {"Backspace", "Tab",  "Enter", "Shift", "Escape", "Space", "End",
                                         "Home",      "Left", "Up",    "Right", "Down",   "Delete"};
    static const char* const kPunctuation[] = {"Semicolon", "Equals",       "Comma",     "Minus",
                                               "Period",    "Slash",        "Backquote", "LeftBracket",
                                               "Backslash", "RightBracket", "Quote"};
    if (key < host::Key::Digit0) return kNamed[k];
    return kPunctuation[k - int(host::Key::Semicolon)];
}

TEST(KeyMap, EverySdlKeyReachesTheToolkitAsBefore) {
    // Every SDL key: the characters and every key of a scancode.
    std::set<SDL_Keycode> every;
    for (SDL_Keycode c = 0; c < 0x80; ++c) every.insert(c);
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) every.insert(SDL_SCANCODE_TO_KEYCODE(s));
    const auto withCodes = SdlKeysWithCodes();
    for (SDL_Keycode sdl : every) {
        SCOPED_TRACE(sdl);
        const auto found = withCodes.find(sdl);
        if (found == withCodes.end()) {
            EXPECT_EQ(FromSdl(sdl), std::nullopt);
        } else {
            EXPECT_EQ(FromSdl(sdl), Expected(found->second)) << found->second;
        }
    }
}

// The headless script reports the host's keys as they are: each of them, and every key of the table once.
TEST(KeyMap, EveryHostKeyHasTheToolkitCodeOfItsName) {
    std::set<std::string> named;
    for (int k = 0; k < static_cast<int>(host::Key::Count); ++k) {
        const auto key = static_cast<host::Key>(k);
        const std::string name = NameOf(key);
        EXPECT_EQ(static_cast<int32_t>(ToolkitKeyCode(key)), Expected(name)) << name;
        named.insert(name);
    }
    EXPECT_EQ(named.size(), kExpected.size());
    EXPECT_EQ(host::KeyForCharacter('q'), host::Key::Q);
    EXPECT_EQ(host::KeyForCharacter('7'), host::Key::Digit7);
    EXPECT_EQ(host::KeyForCharacter('!'), std::nullopt);
}

}  // namespace
}  // namespace Kavo::Testing
