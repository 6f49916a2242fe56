#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

/// A text drawn every frame as DrawFormattedTextInRect draws it (not translated again), laid out once and kept
/// while the text, font, colour and width stay those of the last layout. A text with a brace tag is laid out on
/// every draw, since the style table may change under it; a font is taken not to change once loaded.
class FormattedTextBlock {
public:
    /// DrawFormattedTextInRect(g, text, rect, font, color, justify, clip, true, true), the same calls in order.
    int32_t Draw(Kavo::Graphics* g, const std::wstring& text, const Kavo::TRect<int32_t>& rect, Kavo::Font* font,
                 const Kavo::Color& color, TextJustify justify, bool clip = false);

private:
    struct Run {
        std::wstring text;
        Kavo::Font* font = nullptr;
        Kavo::Color color;
        int32_t offset = 0;  // from the line's start
    };
    struct Row {
        size_t firstRun = 0;
        size_t runCount = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    bool Holds(const std::wstring& text, Kavo::Font* font, const Kavo::Color& color, int32_t width) const;

    bool mLaidOut = false;
    std::wstring mText;
    Kavo::Font* mFont = nullptr;
    Kavo::Color mColor;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mFirstAscent = 0;
    std::vector<Row> mRows;
    std::vector<Run> mRuns;
};
