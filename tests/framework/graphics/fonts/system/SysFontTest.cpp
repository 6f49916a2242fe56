/*
 * Tests the system font that is built into the program as a bitmap sheet of 256 cells. One part
 * asks several SysFont objects for metrics, before and after the shared built-in font is released,
 * and compares drawn pixels with the sheet. The other part rasterises the sheet again from a font
 * file and compares it with the committed one, then examines the ink cell by cell. SheetInk reads
 * the sheet straight from its words, so the expected pixels do not come from the drawing code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/BuiltInFontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"
#include "tools/fontbitmap/GlyphSheet.h"

namespace Kavo {
namespace {

namespace Cell = BuiltInFont;
using Testing::DumpPng;
using Testing::MakeFilled;
using Testing::PixelAt;

// The font file the sheet is generated from; the generator test needs it installed at this path.
constexpr const char* kAndika = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
const Color kWhite(255, 255, 255, 255);

bool SheetInk(int32_t x, int32_t y) {
    // Rows are stored one after another, each kWordsPerRow words long. The highest bit of a word
    // is its leftmost pixel, so x = 0 reads the top bit of the first word and x = kBitsPerWord + 1
    // the second highest bit of the next. The coordinates are not checked and have to lie inside
    // the sheet.
    const uint32_t word = Cell::kBitmap[y * Cell::kWordsPerRow + x / Cell::kBitsPerWord];
    return (word & (0x80000000u >> (x % Cell::kBitsPerWord))) != 0;
}

struct WidthCase {
    const wchar_t* text;
    int32_t width;
};
// Hi is the plain sum of the advances 7 and 2. Line breaks have no width, and neither has code
// 0x100, the first one past the 256 cells.
const std::vector<WidthCase> kWidths = {
    {L"Hi", 7 + 2}, {L" ", 3}, {L"\n", 0}, {L"\r", 0}, {L"\u00FC", 11}, {L"\u00E9", 8}, {L"\u0100", 0}, {L"~", 6},
};

void ExpectBuiltInAnswers(Font& font, const char* when) {
    EXPECT_EQ(font.GetAscent(), 5) << when;
    EXPECT_EQ(font.GetAscentPadding(), 0) << when;
    EXPECT_EQ(font.GetHeight(), 16) << when;
    EXPECT_EQ(font.GetLineSpacing(), 16) << when;
    for (const WidthCase& c : kWidths) EXPECT_EQ(font.StringWidth(c.text), c.width) << when << " " << c.width;
    EXPECT_EQ(font.CharWidth(L'H'), 7) << when;
    // With H as the preceding character, i still has its plain advance of 2, so there is no
    // kerning.
    EXPECT_EQ(font.CharWidthKern(L'i', L'H'), 2) << when;
}

TEST(SysFont, EveryFaceAndSizeAnswersTheBuiltInFontAlsoAfterItIsReleased) {
    SysFont toolkit(nullptr, "Arial Unicode MS", 10, 0, false, false, false);
    SysFont resource("Courier", 48, true, true, true);
    std::unique_ptr<Font> copy(resource.Duplicate());
    ExpectBuiltInAnswers(toolkit, "toolkit");
    ExpectBuiltInAnswers(resource, "resource");
    ExpectBuiltInAnswers(*copy, "duplicate");
    EXPECT_EQ(copy->AsImageFont(), nullptr);

    for (const char* when : {"after one release", "after two releases"}) {
        // The fonts stay alive while the shared built-in font is released, and their next answers
        // have to be the same as before.
        SysFont::ReleaseBuiltInFont();
        ExpectBuiltInAnswers(toolkit, when);
        ExpectBuiltInAnswers(*copy, when);
    }
    SysFont::ReleaseBuiltInFont();
    SysFont::ReleaseBuiltInFont();  // with nothing built
    SysFont later;
    ExpectBuiltInAnswers(later, "built again");
}

/// Draws the text into a transparent image and answers which pixels took ink.
std::vector<bool> InkOf(MemoryImage& image) {
    // Pixels are collected row by row, the same order in which the drawing test builds its
    // expected vector.
    std::vector<bool> ink;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) ink.push_back((PixelAt(image, x, y) >> 24) != 0);
    }
    return ink;
}

TEST(SysFont, AGlyphDrawsItsCellOnePixelLeftOfThePenAndSixAboveTheBaseline) {
    constexpr int32_t kSize = 40;
    for (const bool duplicate : {false, true}) {
        SysFont font;
        std::unique_ptr<Font> copy(font.Duplicate());
        Font& drawn = duplicate ? *copy : font;
        // Filled with 0, so the image starts fully transparent and a pixel with alpha above zero
        // is one that was drawn.
        auto image = MakeFilled(kSize, kSize, 0);
        {
            Graphics g(image.get());
            // The second character has no cell, so the expected ink is that of A alone.
            drawn.DrawString(&g, 10, 20, L"A\u0100", kWhite, TRect<int32_t>(0, 0, kSize, kSize));
        }
        // Cell 65 lies in cell row 4, column 1; the pen is at (10, 20), so the cell's corner at (9, 14).
        std::vector<bool> expected;
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                // The cell is 12 pixels wide and 16 high: 9 to 20 across and 14 to 29 down.
                const bool inCell = x >= 9 && x <= 20 && y >= 14 && y <= 29;
                // The image point (9, 14) corresponds to the first pixel of cell 65, which is one
                // cell across and four cells down in the sheet, since 65 = 4 * 16 + 1.
                expected.push_back(inCell && SheetInk(Cell::kCellWidth + x - 9, 4 * Cell::kCellHeight + y - 14));
            }
        }
        EXPECT_EQ(InkOf(*image), expected) << (duplicate ? "duplicate" : "original");
        // Without this, a blank cell compared with an empty image would pass.
        EXPECT_NE(std::count(expected.begin(), expected.end(), true), 0);
    }
}

TEST(BuiltInGlyphSheet, CommittedSheetIsWhatTheGeneratorMakes) {
    std::string error;
    const std::optional<FontBitmap::Sheet> sheet = FontBitmap::RasteriseSheet(kAndika, &error);
    ASSERT_TRUE(sheet.has_value()) << error;
    EXPECT_TRUE(*sheet == Cell::kBitmap);
    std::ifstream committed(FENK_GLYPH_SHEET_SOURCE, std::ios::binary);
    std::stringstream text;
    text << committed.rdbuf();
    // The source text is compared byte for byte, so its layout has to match the generator output
    // as well as its values. The macro has to name the committed source file.
    EXPECT_EQ(text.str(), FontBitmap::FormatSheetSource(*sheet));
}

TEST(BuiltInGlyphSheet, InkStaysInsideEachAdvanceAndBlankCellsStayBlank) {
    for (int32_t code = 0; code < Cell::kGlyphCount; ++code) {
        const int32_t cellX = (code % Cell::kCellsPerRow) * Cell::kCellWidth;
        const int32_t cellY = (code / Cell::kCellsPerRow) * Cell::kCellHeight;
        int32_t inked = 0;
        for (int32_t y = 0; y < Cell::kCellHeight; ++y) {
            for (int32_t x = 0; x < Cell::kCellWidth; ++x) {
                if (!SheetInk(cellX + x, cellY + y)) continue;
                ++inked;
                EXPECT_GE(x, Cell::kInkLeftColumn) << code;
                // The larger of the two values is taken for glyphs whose advance does not reach
                // past the left ink column. For those, this bound and the one above leave no
                // column at all, so their cells must be blank.
                EXPECT_LT(x, std::max<int32_t>(Cell::kWidths[code], Cell::kInkLeftColumn)) << code;
                EXPECT_GE(y, 1) << code;  // row 0 lies above the line
            }
        }
        if (Cell::IsBlankCell(code)) {
            EXPECT_EQ(inked, 0) << code;
        } else {
            // A cell that is not listed as blank must have some ink, so a glyph lost from the
            // sheet is noticed.
            EXPECT_GT(inked, 0) << code;
        }
    }
}

// With FENK_IMAGE_DUMP set, writes the 256 cells and a line of text drawn through a context, at scale 1 and at
// image scale 2, to be looked at.
TEST(BuiltInGlyphSheet, CellsDrawnThroughAContextCanBeLookedAt) {
    // The pitch is two pixels more than the 12x16 cell in both directions, which leaves a gap
    // between neighbours.
    constexpr int32_t kPitchX = 14;
    constexpr int32_t kPitchY = 18;
    constexpr int32_t kMargin = 4;
    constexpr int32_t kTextLine = 20;
    constexpr uint32_t kBackground = 0xFF203050;  // the software stretch draws white whatever the colour
    const std::wstring text = L"The quick brown fox jumps over the lazy dog. 0123456789";
    SysFont font;
    for (const int32_t scale : {1, 2}) {
        // The wider of the cell grid and the text line decides, so neither is cut off. The scale
        // multiplies the image size here, while positions below stay in unscaled units.
        const int32_t width = (kMargin * 2 + std::max(kPitchX * Cell::kCellsPerRow, font.StringWidth(text))) * scale;
        const int32_t height = (kMargin * 2 + kPitchY * Cell::kCellRows + kTextLine) * scale;
        auto image = MakeFilled(width, height, kBackground);
        {
            Graphics g(image.get());
            g.SetScale(scale, scale, 0, 0);
            for (int32_t code = 0; code < Cell::kGlyphCount; ++code) {
                // A cell is drawn one pixel left of the pen and six above it. Adding 1 here and 6
                // to y puts the corner of cell 0 exactly at the margin.
                const int32_t x = kMargin + 1 + (code % Cell::kCellsPerRow) * kPitchX;
                const int32_t y = kMargin + 6 + (code / Cell::kCellsPerRow) * kPitchY;
                font.DrawString(&g, x, y, std::wstring(1, static_cast<wchar_t>(code)), kWhite,
                                TRect<int32_t>(0, 0, width, height));
            }
            // Places the text below the grid: 4 + 18 * 16 + 5 + 2 = 299, in unscaled units.
            const int32_t baseline = kMargin + kPitchY * Cell::kCellRows + font.GetAscent() + 2;
            font.DrawString(&g, kMargin, baseline, text, kWhite, TRect<int32_t>(0, 0, width, height));
        }
        DumpPng(*image, "system-font-x" + std::to_string(scale));
    }
}

}  // namespace
}  // namespace Kavo
