// Styled, wrapped text drawn into memory images in the tests' sample fonts, and read back pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/foundation/Log.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/engine/ContentLog.h"
#include "game/engine/FormattedText.h"
#include "game/engine/TextStyles.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/game/engine/support/SampleFontContent.h"

// Each test draws a styled string on a cleared canvas of 320 by 200 and judges it by two scans:
// InkIn gives the bounds and count of pixels with any alpha, and PixelsOf counts solid pixels of
// one colour. The expected places come from the font's own StringWidth and line spacing, so no
// glyph sizes are written down here. The log sink, the record of content errors and the text style
// table outlive a single test; the fixture takes them over when it is built and puts the sink and
// the table back when it is destroyed.
KAVO_APP_TEST_ENVIRONMENT;

namespace {

using Kavo::Color;
using Kavo::Graphics;
using Kavo::ImageFont;
using Kavo::MemoryImage;
using Kavo::TRect;
using Kavo::Testing::TestApp;

constexpr int32_t kCanvasWidth = 320;
constexpr int32_t kCanvasHeight = 200;
constexpr Color kKeyword(226, 88, 47);
constexpr Color kWhite(255, 255, 255);

/// Where ink landed on a canvas.
struct Ink {
    // The bounds start inside out, with left 320 and right -1, so the first pixel found sets all
    // four; with no ink they stay that way and only the pixel count tells that the canvas is
    // blank.
    int32_t left = kCanvasWidth, right = -1, top = kCanvasHeight, bottom = -1;
    int32_t pixels = 0;
    bool Any() const { return pixels > 0; }
};

class FormattedText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine::testing::BakeSampleFontContent(); }

    // The font is loaded before this body runs, so lines logged while loading it do not reach
    // mLog. Clearing the record of content errors lets an error already reported in an earlier
    // test be logged again here.
    FormattedText() {
        mCanvas.Reset(kCanvasWidth, kCanvasHeight);
        Clear();
        mPrevious = Kavo::SetLogSink([this](std::string_view line) { mLog.emplace_back(line); });
        ResetContentErrorLog();
    }
    // The sink captures this fixture, so it has to be replaced before mLog is gone. A fresh table
    // undoes the changes a test made to the style rows.
    ~FormattedText() override {
        Kavo::SetLogSink(mPrevious);
        GetTextStyleTable() = TextStyleTable();
    }

    void Clear() {
        std::fill(mCanvas.AccessBits(), mCanvas.AccessBits() + mCanvas.GetPixelCount(), 0u);
        mCanvas.MarkBitsChanged();
    }
    uint32_t Pixel(int32_t x, int32_t y) { return mCanvas.AccessBits()[size_t(y) * kCanvasWidth + size_t(x)]; }

    /// The ink within columns [from, to).
    Ink InkIn(int32_t from = 0, int32_t to = kCanvasWidth) {
        Ink ink;
        for (int32_t y = 0; y < kCanvasHeight; ++y) {
            // The columns are clamped to the canvas, so a range may reach past either edge.
            for (int32_t x = std::max(from, 0); x < std::min(to, kCanvasWidth); ++x) {
                // Any alpha counts, so the faint edges of smoothed glyphs widen the bounds.
                if ((Pixel(x, y) >> 24) == 0) continue;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.pixels;
            }
        }
        return ink;
    }
    /// How many fully opaque pixels in the columns are within 2 of the colour in every channel.
    int32_t PixelsOf(const Color& color, int32_t from, int32_t to) {
        int32_t count = 0;
        for (int32_t y = 0; y < kCanvasHeight; ++y) {
            // The columns are not clamped here as they are in InkIn: both ends must lie within the
            // canvas. An empty range counts nothing.
            for (int32_t x = from; x < to; ++x) {
                const uint32_t p = Pixel(x, y);
                // A partly covered edge pixel says little about the text's colour, so only solid
                // ones are compared.
                if ((p >> 24) != 0xFF) continue;
                const int32_t r = int32_t(p >> 16 & 0xFF), gr = int32_t(p >> 8 & 0xFF), b = int32_t(p & 0xFF);
                if (std::abs(r - color.mRed) <= 2 && std::abs(gr - color.mGreen) <= 2 && std::abs(b - color.mBlue) <= 2)
                    ++count;
            }
        }
        return count;
    }
    /// A word of 'm's just over half the width, so that two never share a line of that width.
    std::wstring HalfWidthWord(int32_t width) {
        std::wstring word = L"m";
        while (mFont.StringWidth(word) <= width / 2) word += L'm';
        EXPECT_LE(mFont.StringWidth(word), width);
        return word;
    }

    TestApp mApp;
    ImageFont mFont{&mApp, "fonts/Andika16.txt", ""};
    MemoryImage mCanvas{&mApp};
    std::vector<std::string> mLog;
    Kavo::LogSink mPrevious;
};

TEST_F(FormattedText, AStyleTagRecoloursTheWordsAfterIt) {
    ASSERT_TRUE(mFont.mFontData->mLoaded);
    Graphics g(&mCanvas);
    const TRect<int32_t> rect(0, 0, kCanvasWidth, kCanvasHeight);
    DrawFormattedTextInRect(&g, L"plain {KEYWORD}word{NORMAL} plain", rect, &mFont, kWhite, TextJustify::Left);
    // Measured without the tags, which take no width in the drawn line.
    const int32_t wordStart = mFont.StringWidth(L"plain ");
    const int32_t wordEnd = wordStart + mFont.StringWidth(L"word");
    const int32_t restStart = mFont.StringWidth(L"plain word ");
    EXPECT_GT(PixelsOf(kWhite, 0, wordStart - 1), 5);
    EXPECT_EQ(PixelsOf(kKeyword, 0, wordStart - 1), 0);
    EXPECT_GT(PixelsOf(kKeyword, wordStart, wordEnd), 20);
    EXPECT_EQ(PixelsOf(kWhite, wordStart, wordEnd), 0);
    EXPECT_GT(PixelsOf(kWhite, restStart, kCanvasWidth), 5);
    EXPECT_EQ(PixelsOf(kKeyword, restStart, kCanvasWidth), 0);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(FormattedText, WrappedHeightIsTheSameMeasuredOrDrawn) {
    const std::wstring word = HalfWidthWord(200);
    // Each word is wider than half the rectangle, so three words make three lines.
    const std::wstring text = word + L" " + word + L" " + word;
    const TRect<int32_t> rect(10, 0, 200, kCanvasHeight);
    const int32_t three = 3 * mFont.GetLineSpacing();
    Graphics drawing(&mCanvas);
    // A Graphics without an image and, further down, a null Graphics can only measure: the height
    // must still match the drawn one.
    Graphics nowhere(nullptr);
    EXPECT_EQ(DrawFormattedTextInRect(&drawing, text, rect, &mFont, kWhite, TextJustify::Left), three);
    EXPECT_TRUE(InkIn().Any());
    EXPECT_EQ(DrawFormattedTextInRect(&nowhere, text, rect, &mFont, kWhite, TextJustify::Left), three);
    EXPECT_EQ(DrawFormattedTextInRect(nullptr, text, rect, &mFont, kWhite, TextJustify::Left), three);
    Clear();
    EXPECT_EQ(DrawFormattedTextInRect(&drawing, text, rect, &mFont, kWhite, TextJustify::Left, false, false), three);
    EXPECT_FALSE(InkIn().Any()) << "measuring draws nothing";
    EXPECT_EQ(DrawFormattedTextInRect(nullptr, L"a\nb", rect, &mFont, kWhite, TextJustify::Left),
              2 * mFont.GetLineSpacing())
        << "a newline breaks the line";
}

TEST_F(FormattedText, EachTextIsLaidOutAfreshWhateverWasLaidOutBefore) {
    const std::wstring word = HalfWidthWord(200);
    const std::wstring longText = word + L" {KEYWORD}" + word + L"\n\n  " + word + L" " + word;
    const TRect<int32_t> rect(10, 0, 200, kCanvasHeight);
    Graphics g(&mCanvas);
    // Clears first, so that the ink returned belongs to this text alone; the height goes out
    // through the reference.
    const auto draw = [&](const std::wstring& text, int32_t& height) {
        Clear();
        height = DrawFormattedTextInRect(&g, text, rect, &mFont, kWhite, TextJustify::Center);
        return InkIn();
    };
    int32_t shortHeight = 0;
    int32_t longHeight = 0;
    const Ink shortFirst = draw(L"ab", shortHeight);
    const Ink longFirst = draw(longText, longHeight);
    EXPECT_GT(longHeight, 4 * shortHeight);  // five lines: wrapped, broken, an empty one and wrapped again
    EXPECT_GT(PixelsOf(kKeyword, 0, kCanvasWidth), 20);
    int32_t height = 0;
    const Ink shortAgain = draw(L"ab", height);
    EXPECT_EQ(height, shortHeight);
    EXPECT_EQ(PixelsOf(kKeyword, 0, kCanvasWidth), 0) << "no look is left over";
    const Ink longAgain = draw(longText, height);
    EXPECT_EQ(height, longHeight);
    // A colour or line break left over from the text before would change the bounds or the pixel
    // count, so each text is compared with its own first drawing.
    for (const auto& [first, again] : {std::pair(shortFirst, shortAgain), std::pair(longFirst, longAgain)}) {
        EXPECT_EQ(first.left, again.left);
        EXPECT_EQ(first.right, again.right);
        EXPECT_EQ(first.top, again.top);
        EXPECT_EQ(first.bottom, again.bottom);
        EXPECT_EQ(first.pixels, again.pixels);
    }
}

TEST_F(FormattedText, JustificationPlacesTheBlock) {
    const std::wstring word = HalfWidthWord(200);
    const std::wstring text = word + L" " + word + L" " + word;
    const TRect<int32_t> rect(0, 0, 200, kCanvasHeight);
    const int32_t height = 3 * mFont.GetLineSpacing();
    Graphics g(&mCanvas);

    DrawFormattedTextInRect(&g, text, rect, &mFont, kWhite, TextJustify::Center);
    const Ink fromTop = InkIn();
    Clear();
    DrawFormattedTextInRect(&g, text, rect, &mFont, kWhite, TextJustify::CenterMiddle);
    const Ink centred = InkIn();
    // The block moves down by half the height left free: with a line spacing of 20 that would be
    // (200 - 60) / 2 = 70.
    EXPECT_EQ(centred.top - fromTop.top, (kCanvasHeight - height) / 2);
    EXPECT_EQ(centred.left, fromTop.left);
    EXPECT_NEAR((fromTop.left + fromTop.right) / 2.0, 100.0, 3.0) << "each line centred in the width";
    Clear();
    DrawFormattedTextInRect(&g, word, rect, &mFont, kWhite, TextJustify::Right);
    // The last column of a rectangle 200 wide is 199; the space beside a glyph allows a few pixels
    // of difference.
    EXPECT_NEAR(InkIn().right, 199, 3);

    Clear();
    // Here x is the edge or middle to justify to and y is the baseline, so ink may go below 40 by
    // the descent and no more.
    DrawStringJustified(&g, word, 160, 40, &mFont, kWhite, TextJustify::Right);
    const Ink right = InkIn();
    EXPECT_LE(right.right, 161);
    EXPECT_GE(right.right, 156);
    EXPECT_LE(right.bottom, 40 + mFont.GetDescent());
    Clear();
    DrawStringJustified(&g, word, 160, 40, &mFont, kWhite, TextJustify::CenterMiddle);
    EXPECT_NEAR((InkIn().left + InkIn().right) / 2.0, 160.0, 3.0);
}

TEST_F(FormattedText, HiddenMagnetStylesTakeNoRoomAndDrawNothing) {
    const std::wstring word = HalfWidthWord(200);
    const std::wstring text = L"{METAL}" + word + L" " + word + L" " + word;
    const TRect<int32_t> rect(0, 0, 200, kCanvasHeight);
    Graphics g(&mCanvas);
    const int32_t shown = DrawFormattedTextInRect(&g, text, rect, &mFont, kWhite, TextJustify::Left);
    EXPECT_TRUE(InkIn().Any());
    Clear();
    // As the almanac sets the magnet styles while the player has no magnet.
    for (TextStyle& style : GetTextStyleTable().Rows()) {
        if ((style.flags & TextStyleFlags::kMagnet) == 0) continue;
        style.color->mAlpha = 0;
        style.spacingAdjustment = -17;
    }
    const int32_t hidden = DrawFormattedTextInRect(&g, text, rect, &mFont, kWhite, TextJustify::Left);
    // Three lines each lose 17 of their spacing: 3 * 17 = 51.
    EXPECT_EQ(shown - hidden, 51);
    EXPECT_FALSE(InkIn().Any());
}

TEST_F(FormattedText, UnknownTagsAreTextAndLoggedOnce) {
    const TRect<int32_t> rect(0, 0, kCanvasWidth, kCanvasHeight);
    Graphics g(&mCanvas);
    DrawFormattedTextInRect(&g, L"{BOGUS}", rect, &mFont, kWhite, TextJustify::Left);
    const Ink ink = InkIn();
    EXPECT_NEAR(ink.right - ink.left + 1, mFont.StringWidth(L"{BOGUS}"), 3) << "drawn as it stands";
    // The same unknown tag again, and an opening brace without its end, add no second line to the
    // log.
    DrawFormattedTextInRect(nullptr, L"{BOGUS} and {unclosed", rect, &mFont, kWhite, TextJustify::Left);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_NE(mLog[0].find("BOGUS"), std::string::npos);
}

}  // namespace
