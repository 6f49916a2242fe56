#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/screens/menu/MenuTypes.h"

namespace Kavo {
class Font;
class Image;

/// One button of the main menu's canvas: its pictures (none for a touch area), its corner and its size.
struct MainMenuButtonStyle {
    int32_t id = -1;
    std::wstring label;
    Font* font = nullptr;
    Image* image = nullptr;
    Image* overImage = nullptr;
    Image* downImage = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

/// What the main menu knows of its canvas: the button table, the canvas's size, where each page stands and how
/// long a slide lasts. The table is built by the first style made in a run, from the image handles and layout
/// values of that moment, and kept for the rest of the run.
struct MainMenuStyle {
    MainMenuStyle();

    const MainMenuButtonStyle* buttonTable = nullptr;  // kStyleButtonCount rows by id
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    std::array<int32_t, 4> canvasRect{};
    std::array<int32_t, kMenuPageCount> pageX{};
    std::array<int32_t, kMenuPageCount> pageY{};
    std::array<int32_t, kMenuPageCount> pageColor{};
    int32_t slideTime = 75;
};

/// The rows, built on first call.
const std::array<MainMenuButtonStyle, kStyleButtonCount>& MainMenuButtonStyles();

}  // namespace Kavo
