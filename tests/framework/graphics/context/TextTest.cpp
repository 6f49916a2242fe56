/*
 * Checks how text goes from a graphics context to a font: plain strings, strings with colour
 * codes, justified and partial strings, and text wrapped into a rectangle. A test font with fixed
 * character widths records each piece it is asked to draw with its position and colour, so the
 * expected lines show how the context split, placed and coloured the text. Returned widths,
 * heights and line counts are checked along with the drawing, and the measuring calls must give
 * the same answers while drawing nothing. The first tests cover what the font base class derives
 * by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "tests/framework/graphics/support/DrawingFixture.h"
#include "tests/framework/graphics/support/TestFont.h"

namespace {

using Kavo::Color;
using Kavo::Font;
using Kavo::Graphics;
using Kavo::Justification;
using KavoTest::DrawingTest;
using KavoTest::TestFont;
using Rect = Kavo::TRect<int32_t>;
using Lines = std::vector<std::string>;

TEST(FontBase, DescentAndLineSpacingComeFromTheFourMetrics) {
    // The arguments are ascent, height, ascent padding and line spacing offset. Descent is height
    // less ascent, 20 - 15 = 5, and line spacing is height plus offset, 20 + 3 = 23, so changing
    // the ascent below leaves the spacing alone.
    TestFont font(15, 20, 2, 3);
    const Font& base = font;
    EXPECT_EQ(base.GetAscent(), 15);
    EXPECT_EQ(base.GetAscentPadding(), 2);
    EXPECT_EQ(base.GetHeight(), 20);
    EXPECT_EQ(base.GetLineSpacingOffset(), 3);
    EXPECT_EQ(base.GetDescent(), 5);
    EXPECT_EQ(base.GetLineSpacing(), 23);
    EXPECT_EQ(font.AsImageFont(), nullptr);

    font.mAscent = 9;
    std::unique_ptr<Font> copy(font.Duplicate());
    EXPECT_EQ(copy->GetAscent(), 9);
    EXPECT_EQ(copy->GetLineSpacing(), 23);
}

// Only StringWidth is the font's own: the base answers both character widths through it, without kerning.
TEST(FontBase, CharacterWidthsGoThroughStringWidthOneCharacterAtATime) {
    struct CountingFont : Font {
        std::vector<std::wstring> mAsked;
        int32_t StringWidth(const std::wstring& text) override {
            mAsked.push_back(text);
            // The extra 1 tells one character from two: a single one measures 5, a pair asked for
            // together would measure 9. CharWidthKern therefore asks for its first character
            // alone.
            return 4 * static_cast<int32_t>(text.size()) + 1;
        }
        Font* Duplicate() override { return new CountingFont(*this); }
    } font;
    EXPECT_EQ(font.CharWidth(L'x'), 5);
    EXPECT_EQ(font.CharWidthKern(L'V', L'A'), 5);
    EXPECT_EQ(font.mAsked, (std::vector<std::wstring>{L"x", L"V"}));

    Font& base = font;
    Graphics g;
    base.DrawString(&g, 0, 0, L"drawn by nobody", Color::White, Rect(0, 0, 1, 1));
    // The qualified name skips the override and reaches the base's own version, which measures any
    // text as 0.
    EXPECT_EQ(base.Font::StringWidth(L"anything"), 0);
}

// A of 7 and B of 9 pixels, everything else 10.
class TextTest : public DrawingTest {
protected:
    TextTest() {
        mFont.mWidths = {{L'A', 7}, {L'B', 9}};
        mG.SetFont(&mFont);
    }

    // Ascent 12, height 16, padding 2, offset 3. The wrapping tests rest on these: the first
    // baseline is 12 - 2 = 10, the descent 16 - 12 = 4.
    TestFont mFont{12, 16, 2, 3};  // line spacing 19
};

TEST_F(TextTest, DrawStringHandsTheFontTheFinalColourAndNothingWithoutAFont) {
    mG.SetColor(Color(200, 100, 50, 255));
    mG.PushColorMult();
    mG.SetColor(Color(255, 128, 0, 128));
    // The font still gets (3, 4): DrawString does not add the translation itself.
    mG.Translate(5, 5);
    mG.DrawString(L"Hi", 3, 4);
    EXPECT_EQ(mFont.mDraws, (Lines{"\"Hi\" at (3, 4) Color(200, 50, 0, 128)"}));

    mG.SetFont(nullptr);
    mG.DrawString(L"Hi", 3, 4);
    EXPECT_EQ(mFont.mDraws.size(), 1u);
}

TEST_F(TextTest, ColourCodesSplitTheTextIntoPiecesEachInItsColourKeepingTheAlpha) {
    struct Case {
        const char* name;
        std::wstring text;
        bool markup;
        Lines draws;
        int32_t width;
        Color after;
    };
    // A code replaces red, green and blue and leaves alpha alone, which an alpha other than 255
    // makes visible.
    const Color start(10, 20, 30, 128);
    const std::string startText = " Color(10, 20, 30, 128)";
    // Each piece starts where the one before ended: A is 7 wide, so B follows at 107 and the total
    // is 16. A code at the very start still sends an empty piece first. In hexadecimal pairs with
    // non-digits as 0, "1g2H3i" reads 10, 20, 30, which is 16, 32, 48.
    const Case cases[] = {
        {"a switch to red",
         L"A^ff0000^B",
         true,
         {"\"A\" at (100, 50)" + startText, "\"B\" at (107, 50) Color(255, 0, 0, 128)"},
         16,
         Color(255, 0, 0, 128)},
        {"two carets are one", L"A^^B", true, {"\"A^B\" at (100, 50)" + startText}, 26, start},
        {"markup off", L"A^^B", false, {"\"A^^B\" at (100, 50)" + startText}, 36, start},
        {"a code too short for the text ends it", L"AB^ff00", true, {"\"AB\" at (100, 50)" + startText}, 16, start},
        {"to blue and back to the colour of entry",
         L"^0000ff^X^oldclr^Y",
         true,
         {"\"\" at (100, 50)" + startText, "\"X\" at (100, 50) Color(0, 0, 255, 128)",
          "\"Y\" at (110, 50)" + startText},
         20,
         start},
        {"o but not oldclr is black",
         L"^oldxyz^Z",
         true,
         {"\"\" at (100, 50)" + startText, "\"Z\" at (100, 50) Color(0, 0, 0, 128)"},
         10,
         Color(0, 0, 0, 128)},
        {"a non-digit counts as 0, capitals too",
         L"^1g2H3i!Q",
         true,
         {"\"\" at (100, 50)" + startText, "\"Q\" at (100, 50) Color(16, 32, 48, 128)"},
         10,
         Color(16, 32, 48, 128)},
    };
    for (const Case& c : cases) {
        mFont.mDraws.clear();
        // Needed for each case, because WriteString leaves the context in the colour of the last
        // code.
        mG.SetColor(start);
        mG.mColorMarkup = c.markup;
        EXPECT_EQ(mG.WriteString(c.text, 100, 50), c.width) << c.name;
        EXPECT_EQ(mFont.mDraws, c.draws) << c.name;
        EXPECT_EQ(mG.GetColor(), c.after) << c.name;
    }
}

TEST_F(TextTest, MeasuringDrawsNothingAndLeavesTheColour) {
    mG.SetColor(Color(1, 2, 3));
    // The last argument turns drawing off. The red code is still skipped in the width, 7 + 9 = 16,
    // but is not applied to the context.
    EXPECT_EQ(mG.WriteString(L"A^ff0000^B", 0, 0, -1, Justification::Left, false), 16);
    EXPECT_TRUE(mFont.mDraws.empty());
    EXPECT_EQ(mG.GetColor(), Color(1, 2, 3));
}

TEST_F(TextTest, JustificationPlacesTheMeasuredTextWithinTheWidth) {
    const struct {
        Justification justification;
        int32_t x;
    } cases[] = {
        {Justification::Center, 29},  // (100 - 41) / 2, truncated
        {Justification::Right, 59},
        {Justification::Left, 0},
        {static_cast<Justification>(7), 0},
    };
    for (const auto& c : cases) {
        mFont.mDraws.clear();
        // The answer is the width of the text, 2 * 7 + 3 * 9 = 41, wherever it is placed. A
        // justification outside the named ones acts as Left.
        EXPECT_EQ(mG.WriteString(L"AABBB", 0, 0, 100, c.justification), 41);
        ASSERT_EQ(mFont.mDraws.size(), 1u);
        EXPECT_EQ(mFont.mDraws[0], "\"AABBB\" at (" + std::to_string(c.x) + ", 0) Color(0, 0, 0, 255)");
    }
}

TEST_F(TextTest, OffsetLengthAndLimitChooseThePartWritten) {
    // A length of -1, or one past the end, means the rest of the text. The limit counts from the
    // start of the whole string, not from the offset: offset 1 with limit 3 leaves characters 1
    // and 2, "EL". An offset at or beyond the limit draws nothing and answers -1.
    const struct {
        int32_t offset;
        int32_t length;
        int32_t limit;  // -1: WriteString itself
        const char* drawn;
        int32_t width;
    } cases[] = {
        {1, 3, -1, "ELL", 30}, {2, -1, -1, "LLO", 30}, {3, 99, -1, "LO", 20},  {1, 3, 3, "EL", 20},
        {1, 3, 10, "ELL", 30}, {3, 2, 3, nullptr, -1}, {3, 2, 2, nullptr, -1},
    };
    for (const auto& c : cases) {
        mFont.mDraws.clear();
        const int32_t width = c.limit < 0
                                  ? mG.WriteString(L"HELLO", 0, 0, -1, Justification::Left, true, c.offset, c.length)
                                  : mG.WriteStringClipped(L"HELLO", 0, 0, -1, Justification::Left, true, c.offset,
                                                          c.length, Graphics::kCurrentColor, c.limit);
        EXPECT_EQ(width, c.width) << c.offset << " " << c.length << " " << c.limit;
        EXPECT_EQ(mFont.mDraws, c.drawn != nullptr
                                    ? Lines{"\"" + std::string(c.drawn) + "\" at (0, 0) Color(0, 0, 0, 255)"}
                                    : Lines{});
    }
}

// Every writer needs a font; without one it writes nothing and reports nothing rather than failing.
TEST_F(TextTest, WithoutAFontEveryWriterAnswersZero) {
    mG.SetFont(nullptr);
    // Starting at 99 shows that the zeros are really written to the outputs and not just left
    // there.
    int32_t maxWidth = 99;
    int32_t lineCount = 99;
    EXPECT_EQ(mG.WriteString(L"abc", 0, 0), 0);
    EXPECT_EQ(mG.WriteStringClipped(L"abc", 0, 0, 10, Justification::Left, true, 0, 3, -1, 1), 0);
    EXPECT_EQ(mG.WriteWordWrapped(Rect(0, 0, 100, 100), L"abc def", -1, Justification::Left, &maxWidth, -1, nullptr,
                                  &lineCount),
              0);
    EXPECT_EQ(maxWidth, 0);
    EXPECT_EQ(lineCount, 0);
    maxWidth = lineCount = 99;
    EXPECT_EQ(mG.GetWordWrappedHeight(100, L"abc", -1, &maxWidth, &lineCount), 0);
    EXPECT_EQ(maxWidth, 0);
    EXPECT_EQ(lineCount, 0);
}

// The line count is a count of breaks, so a single line gives 0. It can equal the number of lines:
// with "ab" in a width of 5, both characters are too wide and each is cut, giving 2.
struct WrapCase {
    const char* name;
    std::wstring text;
    int32_t width;
    Lines draws;  // text and baseline of each line, in black
    int32_t height;
    int32_t lineCount;
};

// Ascent 12 less padding 2 puts the first baseline at 10; lines are 19 apart; the height adds the descent of 4 and
// takes off one spacing.
TEST_F(TextTest, WordWrappingBreaksAtSpacesAndNewlinesAndCutsWordsTooWide) {
    const auto line = [](const char* text, int32_t x, int32_t y) {
        return "\"" + std::string(text) + "\" at (" + std::to_string(x) + ", " + std::to_string(y) +
               ") Color(0, 0, 0, 255)";
    };
    // Empty text has no line to take the spacing back from, hence 10 + 4 - 19 = -5. For the cut
    // word the baseline after "j" would be 86, so the height is 86 + 4 - 19 = 71. At a space break
    // the run of spaces is dropped, so "ccc" starts at the left edge.
    const WrapCase cases[] = {
        {"nothing", L"", 100, {}, -5, 0},
        {"one line that fits", L"AB", 100, {line("AB", 0, 10)}, 14, 0},
        {"broken at the space that overflows",
         L"aaa bbb   ccc",
         75,
         {line("aaa bbb", 0, 10), line("ccc", 0, 29)},
         33,
         1},
        {"a newline breaks a line that fits", L"ab\ncd", 100, {line("ab", 0, 10), line("cd", 0, 29)}, 33, 1},
        {"a trailing newline counts an empty line", L"ab\n", 100, {line("ab", 0, 10)}, 33, 1},
        {"a word too wide is cut where it overflows",
         L"abcdefghij",
         35,
         {line("abc", 0, 10), line("def", 0, 29), line("ghi", 0, 48), line("j", 0, 67)},
         71,
         3},
        {"at least one character a line", L"ab", 5, {line("a", 0, 10), line("b", 0, 29)}, 33, 2},
        {"kerning counts in the fit", L"av", 15, {line("av", 0, 10)}, 14, 0},
        {"colour codes take no room",
         L"^ff0000^aaaa",
         40,
         {line("", 0, 10), "\"aaaa\" at (0, 10) Color(255, 0, 0, 255)"},
         14,
         0},
    };
    // With this pair "av" measures 10 + 10 - 5 = 15 and just fits a width of 15, so a line may
    // fill its width exactly.
    mFont.mKerning = {{{L'a', L'v'}, -5}};
    for (const WrapCase& c : cases) {
        mFont.mDraws.clear();
        int32_t lineCount = -1;
        const int32_t height = mG.WriteWordWrapped(Rect(0, 0, c.width, 200), c.text, -1, Justification::Left, nullptr,
                                                   -1, nullptr, &lineCount);
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(mFont.mDraws, c.draws) << c.name;
        EXPECT_EQ(lineCount, c.lineCount) << c.name;
        EXPECT_EQ(mG.GetColor(), Color::Black) << c.name << ": the colour of entry comes back";

        int32_t measuredCount = -1;
        // Measuring has to agree with writing in both height and count, as callers may size a box
        // before filling it.
        EXPECT_EQ(mG.GetWordWrappedHeight(c.width, c.text, -1, nullptr, &measuredCount), c.height) << c.name;
        EXPECT_EQ(measuredCount, c.lineCount) << c.name;
    }
}

TEST_F(TextTest, WrappedLinesReportTheirWidthsAndTheLastLineCarriesOn) {
    int32_t maxWidth = 0;
    // Goes in as the indent of the first line and comes back as the width of the last. With 50
    // used up, "aaa " and one b fill the line, so it breaks at the space. The eleven b's are then
    // cut after ten, and "b cc" leaves 40. The spacing of 20 replaces the font's 19.
    int32_t lastWidth = 50;  // the first line starts 50 in
    mG.WriteWordWrapped(Rect(3, 4, 100, 100), L"aaa bbbbbbbbbbb cc", 20, Justification::Left, &maxWidth, -1,
                        &lastWidth);
    EXPECT_EQ(mFont.mDraws,
              (Lines{"\"aaa\" at (53, 14) Color(0, 0, 0, 255)", "\"bbbbbbbbbb\" at (3, 34) Color(0, 0, 0, 255)",
                     "\"b cc\" at (3, 54) Color(0, 0, 0, 255)"}));
    EXPECT_EQ(lastWidth, 40);

    // A line broken at a space counts its running advance, the character that overflowed included; a cut word
    // counts what was written.
    lastWidth = 0;
    mG.WriteWordWrapped(Rect(3, 4, 100, 100), L"aaa bbbbbbbbbbb cc", 20, Justification::Left, &maxWidth, -1,
                        &lastWidth);
    EXPECT_EQ(maxWidth, 110);
    mG.WriteWordWrapped(Rect(3, 4, 100, 100), L"bbbbbbbbbbb cc", 20, Justification::Left, &maxWidth);
    EXPECT_EQ(maxWidth, 100);
}

TEST_F(TextTest, OnlyLinesBrokenAtASpaceAreCulledAgainstTheClip) {
    // The clip covers y 30 to 40, so baselines from 30 to 59 are kept. That drops "aa" at 10 and
    // "bb" at 29 and keeps "cc" at 48. "dd" at 67 is beyond the range but ends with the text, not
    // at a space, so it is not tested.
    mG.SetClipRect(0, 30, 640, 10);
    mG.WriteWordWrapped(Rect(0, 0, 35, 200), L"aa bb cc dd");
    // Baselines 10, 29, 48 and 67: a line is kept from the clip's top to a spacing below its bottom.
    EXPECT_EQ(mFont.mDraws, (Lines{"\"cc\" at (0, 48) Color(0, 0, 0, 255)", "\"dd\" at (0, 67) Color(0, 0, 0, 255)"}));

    mFont.mDraws.clear();
    mG.WriteWordWrapped(Rect(0, 0, 15, 200), L"abc");
    EXPECT_EQ(mFont.mDraws.size(), 3u) << "cut words are always written";
}

TEST_F(TextTest, TheCharacterLimitStopsTheLayoutAndJustificationReachesEveryLine) {
    // Five characters make "abc" and "de", placed at 35 - 30 = 5 and 35 - 20 = 15.
    mG.WriteWordWrapped(Rect(0, 0, 35, 200), L"abcdefghij", -1, Justification::Right, nullptr, 5);
    EXPECT_EQ(mFont.mDraws,
              (Lines{"\"abc\" at (5, 10) Color(0, 0, 0, 255)", "\"de\" at (15, 29) Color(0, 0, 0, 255)"}));
}

// Packed, opaque white is -1, which would mean "the final colour at the call"; under a multiplier that is another
// colour, so the entry colour must reach the "oldclr" code without its alpha byte.
TEST_F(TextTest, TheOldColourOfAWrappedTextIsTheColourOfEntryEvenOpaqueWhite) {
    mG.SetColor(Color(128, 128, 128, 255));
    mG.PushColorMult();
    mG.SetColor(Color::White);
    // White under the multiplier is drawn as 128 grey. If "oldclr" put back that final colour
    // instead of the white, it would be multiplied a second time and "b" would come out near 64.
    mG.WriteWordWrapped(Rect(0, 0, 100, 100), L"^00ff00^a^oldclr^b");
    EXPECT_EQ(mFont.mDraws,
              (Lines{"\"\" at (0, 10) Color(128, 128, 128, 255)", "\"a\" at (0, 10) Color(0, 128, 0, 255)",
                     "\"b\" at (10, 10) Color(128, 128, 128, 255)"}));
    EXPECT_EQ(mG.GetColor(), Color::White);
}

}  // namespace
