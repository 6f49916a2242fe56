#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/graphics/fonts/support/HandMadeFont.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"
#include "tests/framework/graphics/support/DrawingFixture.h"

namespace KavoTest {
namespace {

using Kavo::ActiveFontLayer;
using Kavo::FontLayer;
using Kavo::ImageFont;
using Kavo::MemoryImage;

const TRect<int32_t> kNoClip(0, 0, 640, 480);

/// A 64x16 sheet of three glyphs: A sits 2 pixels low, B 1 pixel right; A kerns -2 before V; spacing 1.
class FontText : public DrawingTest {
protected:
    FontText() {
        FontLayer& layer = AddLayer(mFont, "MAIN", &mSheet);
        layer.mAscent = 10;
        layer.mHeight = 14;
        layer.mSpacing = 1;
        AddGlyphs(
            layer,
            {{L'A', {0, 0, 8, 12}, {0, 2}, 8}, {L'B', {8, 0, 7, 12}, {1, 0}, 9}, {L'V', {16, 0, 8, 12}, {0, 0}, 7}});
        SetKerning(layer, {{L'A', L'V', -2}});
    }

    FontLayer& Main() { return *mFont.mFontData->FindLayer("MAIN"); }

    /// Draws and answers the width drawing reports.
    int32_t Draw(const std::wstring& text, int32_t x = 100, int32_t y = 50,
                 const Color& color = Color(255, 255, 255, 255), std::list<TRect<int32_t>>* areas = nullptr) {
        int32_t width = -1;
        mFont.DrawStringLayered(&mG, x, y, text, color, kNoClip, areas, &width);
        return width;
    }

    SizedImage mSheet{64, 16};
    ImageFont mFont;
};

TEST_F(FontText, WidthsAddSpacingAndKerningBetweenCharactersAndMatchWhatDrawingReports) {
    mFont.mFontData->mCharMap[L'a'] = L'A';
    struct Case {
        const wchar_t* text;
        int32_t width;
    };
    const std::vector<Case> cases = {
        {L"", 0},
        {L"A", 8},
        {L"AB", 8 + 1 + 9},
        {L"AV", 8 + 1 - 2 + 7},
        {L"aV", 8 + 1 - 2 + 7},       // mapped before the kerning lookup
        {L"VA", 7 + 1 + 8},           // kerning belongs to the first character
        {L"AZB", 8 + 1 + 0 + 1 + 9},  // no glyph: nothing drawn, only the spacing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mFont.StringWidth(c.text), c.width) << "measured " << std::wstring(c.text).size();
        EXPECT_EQ(Draw(c.text), c.width) << "drawn " << std::wstring(c.text).size();
    }
    EXPECT_EQ(mFont.CharWidth(L'V'), 7);
    EXPECT_EQ(mFont.CharWidthKern(L'V', L'A'), 7 + 1 - 2);
}

TEST_F(FontText, AStringMeasuresAsItsCharactersKernedOneByOneWithAnyNumberOfLayers) {
    mFont.mFontData->mCharMap[L'a'] = L'A';
    mFont.mFontData->mCharMap[L'z'] = 0;  // mapped to nothing: kerns nothing after it
    const std::vector<std::wstring> texts = {L"AVAV", L"aVaV", L"zV", L"AzV", std::wstring(L"A\0V", 3), L"VVAABBZ"};
    const auto byCharacters = [&](const std::wstring& text) {
        int32_t width = 0;
        wchar_t previous = 0;
        for (const wchar_t c : text) {
            width += mFont.CharWidthKern(c, previous);
            previous = c;
        }
        return width;
    };
    // One layer, then more layers than the measure keeps at hand, each with its own spacing and kerning.
    for (int32_t layers = 1; layers <= 10; layers += 9) {
        for (int32_t k = 1; k < layers; ++k) {
            FontLayer& extra = AddLayer(mFont, "EXTRA" + std::to_string(k), &mSheet);
            extra.mSpacing = k % 3;
            AddGlyphs(extra, {{L'A', {0, 0, 8, 12}, {0, 0}, 6 + k % 4}, {L'V', {16, 0, 8, 12}, {0, 0}, 7}});
            SetKerning(extra, {{L'A', L'V', -k}});
            mFont.mLayersValid = false;
        }
        for (const std::wstring& text : texts) {
            EXPECT_EQ(mFont.StringWidth(text), byCharacters(text)) << layers << " layers, " << text.size();
        }
    }
}

TEST_F(FontText, GlyphsStandOnTheBaselineByAscentAndOffsetsInTheLayerColour) {
    Main().mColorMult = Color(255, 0, 0, 255);
    const Color before(1, 2, 3, 4);
    mG.SetColor(before);
    TakeCalls();
    EXPECT_EQ(Draw(L"AB", 100, 50, Color(200, 200, 200, 128)), 18);
    // A: y = 50 - (10 - 0 - 2); B one pixel right of the pen after A's 8 + 1.
    EXPECT_EQ(TakeCalls(), (Lines{"Blt(100, 42) (0, 0, 8, 12) Color(200, 0, 0, 128)",
                                  "Blt(110, 40) (8, 0, 7, 12) Color(200, 0, 0, 128)"}));
    EXPECT_EQ(mG.GetColor(), before);
    EXPECT_FALSE(mG.GetColorizeImages());

    Main().mColorAdd = Color(100, 0, 0, 0);
    Draw(L"A", 100, 50, Color(200, 200, 200, 128));
    EXPECT_EQ(TakeCalls(), Lines{"Blt(100, 42) (0, 0, 8, 12) Color(255, 0, 0, 128)"});
}

TEST_F(FontText, OrderBucketsDrawLowFirstEachInQueueOrderAndLayersKeepTheirDrawMode) {
    FontLayer& shadow = AddLayer(mFont, "SHADOW", &mSheet);
    shadow.mAscent = 10;
    shadow.mOffset = {2, 2};
    shadow.mSpacing = 4;  // the widest layer moves the pen
    shadow.mDrawMode = static_cast<int32_t>(DrawMode::Additive);
    shadow.mColorMult = Color(0, 0, 0, 255);
    // Orders far past either end, their sums included, land in the first and the last bucket.
    shadow.mBaseOrder = std::numeric_limits<int32_t>::min();
    Main().mBaseOrder = std::numeric_limits<int32_t>::max();
    AddGlyphs(shadow, {{L'A', {0, 0, 8, 12}, {0, 2}, 8, -1}, {L'B', {8, 0, 7, 12}, {1, 0}, 9, -1}});
    TakeCalls();

    EXPECT_EQ(Draw(L"AB"), 8 + 4 + 9);
    EXPECT_EQ(TakeCalls(), (Lines{"Blt(102, 44) (0, 0, 8, 12) Color(0, 0, 0, 255) add",
                                  "Blt(115, 42) (8, 0, 7, 12) Color(0, 0, 0, 255) add",
                                  "Blt(100, 42) (0, 0, 8, 12) Color(255, 255, 255, 255)",
                                  "Blt(113, 40) (8, 0, 7, 12) Color(255, 255, 255, 255)"}));
    EXPECT_EQ(mG.GetDrawMode(), DrawMode::Normal);
}

TEST_F(FontText, OneCallPlacesAtMost4096GlyphsAndReportsTheirWidthOnly) {
    std::list<TRect<int32_t>> areas;
    EXPECT_EQ(Draw(std::wstring(5000, L'A'), 0, 50, Color(255, 255, 255, 255), &areas), 4096 * 9);
    EXPECT_EQ(areas.size(), 4096u);
    EXPECT_EQ(areas.front(), TRect<int32_t>(0, 42, 8, 12));

    // On a line wide enough for all 5000, each placement made is one image draw, and the dropped ones are none.
    SizedImage line(5000 * 9, 60);
    Kavo::Graphics wide(&line);
    TakeCalls();
    mFont.DrawString(&wide, 0, 50, std::wstring(5000, L'A'), Color(255, 255, 255, 255), kNoClip);
    EXPECT_EQ(TakeCalls().size(), 4096u);

    // The next call starts from empty buckets.
    Draw(L"A");
    EXPECT_EQ(TakeCalls().size(), 1u);
}

TEST_F(FontText, DrawingACharacterAboveSixteenBitsNeverGrowsTheGlyphTable) {
    const size_t records = Main().mGlyphs.Records().size();
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(Draw(L"\U0001F600"), 0);
    EXPECT_EQ(Main().mGlyphs.Records().size(), records);
}

TEST_F(FontText, AnUnloadedFontDrawsNothingAndReportsNoWidth) {
    mFont.mFontData->mLoaded = false;
    TakeCalls();
    EXPECT_EQ(Draw(L"AB"), 0);
    EXPECT_TRUE(TakeCalls().empty());
}

// ---- Active layers ----------------------------------------------------------------------------------------------

std::vector<std::string> ActiveNames(ImageFont& font) {
    font.Prepare();
    std::vector<std::string> names;
    for (const ActiveFontLayer& active : font.mActiveLayers) names.push_back(active.mBaseLayer->mName);
    return names;
}

TEST(FontLayers, PointRangeAndTagsChooseTheLayers) {
    SizedImage sheet(8, 8);
    ImageFont font;
    FontLayer& ranged = AddLayer(font, "RANGED", &sheet);
    ranged.mMinPointSize = 10;
    ranged.mMaxPointSize = 14;
    FontLayer& open = AddLayer(font, "OPEN", &sheet);
    open.mMinPointSize = 10;
    FontLayer& bold = AddLayer(font, "BOLD", &sheet);
    bold.mRequiredTags = {"BOLD"};
    FontLayer& plain = AddLayer(font, "PLAIN", &sheet);
    plain.mExcludedTags = {"BOLD"};

    struct Case {
        int32_t pointSize;
        std::vector<std::string> active;
    };
    for (const Case& c : std::vector<Case>{{9, {"PLAIN"}},
                                           {10, {"RANGED", "OPEN", "PLAIN"}},
                                           {14, {"RANGED", "OPEN", "PLAIN"}},
                                           {15, {"OPEN", "PLAIN"}},
                                           {400, {"OPEN", "PLAIN"}}}) {
        font.SetPointSize(c.pointSize);
        EXPECT_EQ(ActiveNames(font), c.active) << c.pointSize;
    }

    font.SetPointSize(9);
    EXPECT_TRUE(font.AddTag("bold"));
    EXPECT_FALSE(font.AddTag("BOLD"));
    EXPECT_EQ(font.mTags, std::vector<std::string>{"BOLD"});
    EXPECT_FALSE(font.HasTag("bold"));
    EXPECT_TRUE(font.HasTag("BOLD"));
    EXPECT_EQ(ActiveNames(font), std::vector<std::string>{"BOLD"});
    font.mIgnoreTags = true;
    font.mLayersValid = false;
    EXPECT_EQ(ActiveNames(font), (std::vector<std::string>{"BOLD", "PLAIN"}));
    font.mIgnoreTags = false;
    EXPECT_TRUE(font.RemoveTag("Bold"));
    EXPECT_FALSE(font.RemoveTag("Bold"));
    EXPECT_EQ(ActiveNames(font), std::vector<std::string>{"PLAIN"});
}

TEST(FontLayers, MetricsTakeTheWidestLayersAndALayerFailingItsTagsStillEndsTheFirst) {
    SizedImage sheet(8, 8);
    ImageFont font;
    FontLayer& tagged = AddLayer(font, "TAGGED", &sheet);
    tagged.mRequiredTags = {"OUTLINE"};
    tagged.mAscentPadding = 3;
    FontLayer& main = AddLayer(font, "MAIN", &sheet);
    main.mAscent = 9;
    main.mDefaultHeight = 13;  // used while the height is 0
    main.mAscentPadding = 4;
    main.mLineSpacingOffset = 2;
    FontLayer& extra = AddLayer(font, "EXTRA", &sheet);
    extra.mAscent = 7;
    extra.mHeight = 15;
    extra.mAscentPadding = 6;
    extra.mLineSpacingOffset = -1;

    font.Prepare();
    EXPECT_EQ(font.mAscent, 9);
    EXPECT_EQ(font.mHeight, 15);
    EXPECT_EQ(font.mAscentPadding, 0);  // min(0, 4, 6): the tagged layer ended the first layer
    EXPECT_EQ(font.mLineSpacingOffset, 2);

    font.AddTag("outline");
    font.Prepare();
    EXPECT_EQ(font.mAscentPadding, 3);
}

/// A memory image of no application, every pixel opaque white.
std::unique_ptr<MemoryImage> WhiteSheet(int32_t width, int32_t height) {
    return Kavo::Testing::MakeFilled(width, height, 0xFFFFFFFF);
}

TEST(FontLayers, ScaledLayersStretchIntoAPalettisedImageWithRoundedMetrics) {
    auto sheet = WhiteSheet(16, 12);
    ImageFont font;
    FontLayer& layer = AddLayer(font, "MAIN", sheet.get());
    layer.mAscent = 7;
    layer.mHeight = 13;
    AddGlyphs(layer, {{L'A', {0, 0, 5, 12}, {0, 0}, 5}, {L'B', {5, 0, 6, 12}, {1, 0}, 6}});

    font.SetScale(1.5);
    font.Prepare();
    EXPECT_EQ(font.mAscent, 11);  // 10.5 rounds up by 0.501
    EXPECT_EQ(font.mHeight, 20);  // 19.5
    // Widths ceil((ox + w) r) - floor(ox r) - 1: A 8 - 0 - 1, B 11 - 1 - 1; heights 18 - 0 - 1.
    const ActiveFontLayer& active = font.mActiveLayers.front();
    EXPECT_EQ(active.mGlyphRects.at(L'A'), TRect<int32_t>(0, 0, 7, 17));
    EXPECT_EQ(active.mGlyphRects.at(L'B'), TRect<int32_t>(7, 0, 9, 17));
    Image* scaled = active.GetImage();
    ASSERT_NE(scaled, nullptr);
    EXPECT_NE(scaled, sheet.get());
    EXPECT_EQ(scaled->GetWidth(), 16);
    EXPECT_EQ(scaled->GetHeight(), 17);
    EXPECT_TRUE(scaled->HasImageFlag(Kavo::ImageFlag::NoTriangleRepeat));
    EXPECT_TRUE(scaled->AsMemoryImage()->mPalettized);
    // The widths measured scale by the same rounding: 5 * 1.5 = 7.5 -> 8, 6 * 1.5 = 9.
    EXPECT_EQ(font.StringWidth(L"AB"), 8 + 9);

    // Doubled: A ceil(10) - 0 - 1 = 9 wide, B ceil(14) - floor(2) - 1 = 11, both 24 - 0 - 1 high.
    font.SetScale(2.0);
    font.Prepare();
    EXPECT_EQ(font.mAscent, 14);
    EXPECT_EQ(font.mHeight, 26);
    const ActiveFontLayer& doubled = font.mActiveLayers.front();
    EXPECT_EQ(doubled.mGlyphRects.at(L'B'), TRect<int32_t>(9, 0, 11, 23));
    Image* composed = doubled.GetImage();
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(composed->GetWidth(), 20);
    EXPECT_EQ(composed->GetHeight(), 23);
    EXPECT_TRUE(composed->HasImageFlag(Kavo::ImageFlag::NoTriangleRepeat));
    EXPECT_TRUE(composed->AsMemoryImage()->mPalettized);
    EXPECT_EQ(font.StringWidth(L"AB"), 10 + 12);
}

TEST(FontLayers, ScaledMetricsAndWidthsRoundByHalfAPixelAndALittleMoreAwayFromZero) {
    struct Case {
        double scale;
        int32_t value;    // every metric of the layer, and its glyph's width
        int32_t rounded;  // what the scaled value becomes
    };
    const std::vector<Case> cases = {
        {1.5, 7, 11},    // 10.5 goes up
        {1.5, -3, -5},   // -4.5 goes away from zero, not up to -4
        {0.4996, 1, 1},  // a hair short of a half still goes up
        {0.4985, 1, 0},  // but no further short than the bias allows
    };
    auto sheet = WhiteSheet(8, 8);
    for (const Case& c : cases) {
        ImageFont font;
        FontLayer& layer = AddLayer(font, "MAIN", sheet.get());
        layer.mAscent = layer.mAscentPadding = layer.mHeight = layer.mLineSpacingOffset = c.value;
        AddGlyphs(layer, {{L'A', {0, 0, 4, 4}, {0, 0}, c.value}});
        font.SetScale(c.scale);
        font.Prepare();
        const std::string row = std::to_string(c.value) + " at " + std::to_string(c.scale);
        // The first layer gives the padding and the offset as they are; ascent, height and widths are at least 0.
        EXPECT_EQ(font.mAscentPadding, c.rounded) << row;
        EXPECT_EQ(font.mLineSpacingOffset, c.rounded) << row;
        EXPECT_EQ(font.mAscent, std::max(0, c.rounded)) << row;
        EXPECT_EQ(font.mHeight, std::max(0, c.rounded)) << row;
        EXPECT_EQ(font.CharWidth(L'A'), std::max(0, c.rounded)) << row;
    }
}

TEST(FontLayers, PointSizedLayerRescalesOnlyAwayFromItsOwnSize) {
    auto sheet = WhiteSheet(16, 12);
    ImageFont font;
    FontLayer& layer = AddLayer(font, "MAIN", sheet.get());
    layer.mPointSize = 12;
    layer.mAscent = 9;
    AddGlyphs(layer, {{L'A', {0, 0, 5, 12}, {0, 0}, 5}});

    font.SetPointSize(12);
    font.Prepare();
    EXPECT_EQ(font.mActiveLayers.front().GetImage(), sheet.get());
    EXPECT_EQ(font.mAscent, 9);
    font.SetPointSize(24);
    font.Prepare();
    EXPECT_NE(font.mActiveLayers.front().GetImage(), sheet.get());
    EXPECT_EQ(font.mAscent, 18);
    EXPECT_EQ(font.CharWidth(L'A'), 10);
}

/// An 8x4 sheet in which X fills (0, 0, 3, 4) and Y, 2 pixels lower, fills (4, 0, 3, 2): a layer that rescaling
/// normalises.
std::unique_ptr<MemoryImage> UnevenSheet() {
    std::vector<uint32_t> pixels(8 * 4, 0);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 3; ++x) pixels[y * 8 + x] = 0xFFFFFFFF;
    }
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 4; x < 7; ++x) pixels[y * 8 + x] = 0xFFFFFFFF;
    }
    return Kavo::Testing::MakeImage(8, 4, pixels);
}

void AddUnevenGlyphs(FontLayer& layer) {
    AddGlyphs(layer, {{L'X', {0, 0, 3, 4}, {0, 0}, 3}, {L'Y', {4, 0, 3, 2}, {0, 2}, 3}});
}

TEST(FontLayers, UnevenGlyphsAreNormalisedIntoOneStripOnceForEveryFontOfTheData) {
    auto sheet = UnevenSheet();
    ImageFont font;
    FontLayer& layer = AddLayer(font, "MAIN", sheet.get());
    AddUnevenGlyphs(layer);
    font.SetScale(2.0);
    font.Prepare();

    // Each glyph in a column of the full height, a blank column either side, placed one pixel further left.
    const Kavo::CharData& x = *layer.mGlyphs.Find(L'X', false);
    const Kavo::CharData& y = *layer.mGlyphs.Find(L'Y', false);
    EXPECT_EQ(x.mImageRect, TRect<int32_t>(0, 0, 5, 4));
    EXPECT_EQ(y.mImageRect, TRect<int32_t>(5, 0, 5, 4));
    EXPECT_EQ(x.mOffset, TPoint<int32_t>(-1, 0));
    EXPECT_EQ(y.mOffset, TPoint<int32_t>(-1, 0));
    MemoryImage* strip = layer.mImage.GetImage()->AsMemoryImage();
    ASSERT_NE(strip, nullptr);
    std::string ink;
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            ink += (Kavo::Testing::PixelAt(*strip, column, row) >> 24) != 0 ? '#' : '.';
        }
        ink += '/';
    }
    EXPECT_EQ(ink, ".###....../.###....../.###..###./.###..###./");

    // Widths ceil(4 * 2) - floor(-1 * 2) - 1 = 9, heights 8 - 0 - 1 = 7.
    EXPECT_EQ(font.mActiveLayers.front().mGlyphRects.at(L'Y'), TRect<int32_t>(9, 0, 9, 7));
    ImageFont other(font);
    other.SetScale(3.0);
    other.Prepare();
    EXPECT_EQ(layer.mImage.GetImage(), strip);  // found aligned: not normalised again
}

TEST(FontLayers, AStripOutlivesANewNormalisationForTheFontsStillDrawingIt) {
    auto sheet = UnevenSheet();
    ImageFont scaled;
    FontLayer& layer = AddLayer(scaled, "MAIN", sheet.get());
    AddUnevenGlyphs(layer);
    scaled.SetScale(2.0);
    scaled.Prepare();
    ImageFont plain(scaled);
    plain.SetScale(1.0);
    plain.Prepare();
    const Kavo::Image* strip = layer.mImage.GetImage();
    ASSERT_EQ(plain.mActiveLayers.front().GetImage(), strip);

    // Measuring a character the layer lacks adds an empty glyph, so the next rescale normalises again.
    EXPECT_EQ(scaled.CharWidth(L'Z'), 0);
    scaled.SetScale(3.0);
    scaled.Prepare();
    ASSERT_NE(layer.mImage.GetImage(), strip);

    // The plain font still draws X, all 3 by 4 pixels of it, from the first strip, which it keeps alive.
    auto dest = Kavo::Testing::MakeFilled(20, 20, 0);
    {
        Kavo::Graphics g(dest.get());
        plain.DrawString(&g, 5, 10, L"X", Color(255, 255, 255, 255), TRect<int32_t>(0, 0, 20, 20));
    }
    int32_t inked = 0;
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) inked += (Kavo::Testing::PixelAt(*dest, x, y) >> 24) != 0 ? 1 : 0;
    }
    EXPECT_EQ(inked, 12);
}

TEST(FontLayers, ADuplicateDrawsFromTheScaledImageAfterItsSourceIsGone) {
    auto sheet = WhiteSheet(16, 12);
    auto source = std::make_unique<ImageFont>();
    FontLayer& layer = AddLayer(*source, "MAIN", sheet.get());
    layer.mAscent = 10;
    AddGlyphs(layer, {{L'A', {0, 0, 5, 12}, {0, 0}, 5}});
    source->SetScale(2.0);
    source->Prepare();
    std::unique_ptr<Kavo::Font> copy(source->Duplicate());
    source.reset();

    auto dest = Kavo::Testing::MakeFilled(40, 40, 0);
    {
        Kavo::Graphics g(dest.get());
        copy->DrawString(&g, 5, 25, L"A", Color(255, 255, 255, 255), TRect<int32_t>(0, 0, 40, 40));
    }
    // The scaled A is 9 by 23 pixels, its top 20 above the baseline.
    EXPECT_NE(Kavo::Testing::PixelAt(*dest, 5, 5) >> 24, 0u);
    EXPECT_NE(Kavo::Testing::PixelAt(*dest, 13, 27) >> 24, 0u);
    EXPECT_EQ(Kavo::Testing::PixelAt(*dest, 14, 5) >> 24, 0u);
}

}  // namespace
}  // namespace KavoTest
