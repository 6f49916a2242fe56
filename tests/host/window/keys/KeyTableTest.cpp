#include "host/window/KeyTable.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_keyboard.h>

namespace host {
namespace {

TEST(KeyTable, GivesTheToolkitsCodesAndNothingForOtherKeys) {
    struct Case {
        SDL_Keycode key;
        int code;  // -1: no code
    };
    const Case cases[] = {
        {SDLK_BACKSPACE, 8},   {SDLK_TAB, 9},
        {SDLK_RETURN, 13},     {SDLK_KP_ENTER, 13},
        {SDLK_LSHIFT, 16},     {SDLK_RSHIFT, 16},
        {SDLK_ESCAPE, 27},     {SDLK_SPACE, 32},
        {SDLK_END, 35},        {SDLK_HOME, 36},
        {SDLK_LEFT, 37},       {SDLK_UP, 38},
        {SDLK_RIGHT, 39},      {SDLK_DOWN, 40},
        {SDLK_DELETE, 46},     {SDLK_0, 48},
        {SDLK_9, 57},          {SDLK_a, 65},
        {SDLK_q, 81},          {SDLK_z, 90},
        {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187},
        {SDLK_COMMA, 188},     {SDLK_MINUS, 189},
        {SDLK_PERIOD, 190},    {SDLK_SLASH, 191},
        {SDLK_BACKQUOTE, 192}, {SDLK_LEFTBRACKET, 219},
        {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221},
        {SDLK_QUOTE, 222},     {SDLK_F5, -1},
        {SDLK_LCTRL, -1},      {SDLK_KP_5, -1},
        {SDLK_INSERT, -1},     {SDLK_PAGEUP, -1},
        {SDLK_CAPSLOCK, -1},   {SDLK_EXCLAIM, -1},
    };
    for (const Case& c : cases) {
        auto code = ToolkitKeyCode(c.key);
        if (c.code < 0) {
            EXPECT_FALSE(code) << SDL_GetKeyName(c.key);
        } else {
            ASSERT_TRUE(code) << SDL_GetKeyName(c.key);
            EXPECT_EQ(int(*code), c.code) << SDL_GetKeyName(c.key);
        }
    }
}

}  // namespace
}  // namespace host
