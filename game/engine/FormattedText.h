#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {
class Font;
class Graphics;
}  // namespace Kavo

/// Where text goes in its rectangle or around its x. The last three also centre the block vertically in the
/// rectangle.
enum class TextJustify : int32_t {
    Left = 0,
    Right = 1,
    Center = 2,
    LeftMiddle = 3,
    RightMiddle = 4,
    CenterMiddle = 5,
};

/// Draws the text (translated unless `noTranslate`) word-wrapped into the rectangle and answers the height of the
/// block. A brace tag naming a style of the text-style table ("{KEYWORD}") switches style for what follows; other
/// brace text is drawn as it stands and logged once. Lines break at a space past the width and at every '\n'; a
/// line is as tall as the line spacing of its tallest font plus its style's adjustment, and the first baseline sits
/// the ascent below the top. With `clip`, lines wholly below the rectangle are left out; without `draw` (or with a
/// null context, or one without a destination) nothing is drawn and the height is measured alone.
int32_t DrawFormattedTextInRect(Kavo::Graphics* g, const std::wstring& text, const Kavo::TRect<int32_t>& rect,
                                Kavo::Font* font, const Kavo::Color& color, TextJustify justify, bool clip = false,
                                bool draw = true, bool noTranslate = false);

/// Draws the translated text with its baseline at y: right-aligned at x for Right and RightMiddle, centred on x for
/// Center and CenterMiddle, else starting at x.
void DrawStringJustified(Kavo::Graphics* g, const std::wstring& text, int32_t x, int32_t y, Kavo::Font* font,
                         const Kavo::Color& color, TextJustify justify);
