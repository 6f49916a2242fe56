/*
 * Checks the binary body of a font: what a font writes, what it takes back from those bytes, and
 * which bytes it turns down. FillFont sets up a font, BodyOf turns it into bytes, and a second,
 * empty ImageFont reads them whole, cut short or damaged at chosen offsets. Layer images are
 * stored by name, so reading a body with layers asks the running application for them, and those
 * tests create a FontImageApp before the read. The expected sizes and offsets rest on the field
 * order and on FillFont's exact strings and counts, so a change to either must be carried into the
 * constants.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDevice.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/graphics/fonts/support/HandMadeFont.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using KavoTest::AddGlyphs;
using KavoTest::SetKerning;

/// Finds every image path as a plain 64x32 image, except those containing "missing".
class FontImageApp : public TestApp {
public:
    // The image made here has a size but no pixels, which is enough for a read, since glyph
    // rectangles are checked against width and height. Requests for an empty image, and paths with
    // "missing" in them, go to the base class, so a failed lookup takes the application's ordinary
    // course.
    Image* GetImage(const std::string& path, bool commitBits, bool skipFlag128, bool createEmpty,
                    uint32_t alphaColor) override {
        if (createEmpty || path.find("missing") != std::string::npos) {
            return KavoAppBase::GetImage(path, commitBits, skipFlag128, createEmpty, alphaColor);
        }
        auto* image = new Image();
        image->mWidth = 64;
        image->mHeight = 32;
        return image;
    }
};

// Runs the writer twice: with a null buffer it only returns the size needed, then it fills a
// buffer of exactly that size. The comparison catches a writer whose two passes count differently.
std::vector<uint8_t> BodyOf(ImageFont& font) {
    std::vector<uint8_t> body(static_cast<size_t>(font.WriteCompiledBody(nullptr, 0)));
    EXPECT_EQ(font.WriteCompiledBody(body.data(), static_cast<int32_t>(body.size())),
              static_cast<int32_t>(body.size()));
    return body;
}

FontLayer& AddNamedLayer(ImageFont& font, const std::string& name, const std::string& imageName) {
    FontLayer& layer = KavoTest::AddLayer(font, name, nullptr);
    // The layer gets a name but no image object, because the name is what the body stores and the
    // reader looks up.
    layer.mImageFileName = imageName;
    return layer;
}

/// A font that sets every stored field to something other than its default.
void FillFont(ImageFont& font) {
    font.mAscent = 21;
    font.mAscentPadding = 3;
    font.mHeight = 28;
    font.mLineSpacingOffset = -2;
    FontData& data = *font.mFontData;
    data.mDefaultPointSize = 28;
    data.mCharMap = {{L'a', L'A'}, {0x1F600, L'?'}};  // the second is stored by its low 16 bits
    data.mSourceFile = "fonts/Title.txt";
    data.mErrorHeader = L"Font Descriptor Error in fonts/Title.txt\r\n";

    FontLayer& main = AddNamedLayer(font, "MAIN", "fonts/Title.png");
    main.mRequiredTags = {"BOLD"};
    main.mExcludedTags = {"SMALL", "THIN"};
    AddGlyphs(main, {{L'A', {0, 0, 12, 20}, {-1, 2}, 13, 1}, {L'V', {12, 0, 11, 20}, {0, 0}, 11, -3}});
    // Both pairs start with A, so A's glyph claims a run of 2 from index 0. The damage test below
    // counts on that.
    SetKerning(main, {{L'A', L'V', -2}, {L'A', L'W', -1}});
    main.mColorMult = Color(255, 128, 0, 200);
    main.mColorAdd = Color(1, 2, 3, 4);
    main.mDrawMode = static_cast<int32_t>(DrawMode::Additive);
    main.mOffset = {2, -3};
    main.mSpacing = 1;
    main.mMinPointSize = 10;
    main.mMaxPointSize = 40;
    main.mPointSize = 28;
    main.mAscent = 20;
    main.mAscentPadding = 2;
    main.mHeight = 27;
    main.mDefaultHeight = 22;
    main.mLineSpacingOffset = 4;
    main.mBaseOrder = -5;
    // Added only once main is filled, so nothing is written through main after the layer container
    // has grown.
    AddNamedLayer(font, "SHADOW", "fonts/Shadow.png");

    font.mPointSize = 24;
    font.mTags = {"BOLD", "OUTLINE"};
    font.mScale = 1.25;
    font.mWhiten = true;
    font.mIgnoreTags = true;
}

TEST(CompiledBody, SizeFollowsTheFieldsByteForByte) {
    ImageFont empty;
    // Four metrics 16, loaded flag 1, default point size 4, five empty counts or lengths (map,
    // layers, source file, error header, tags) 20, point size 4, scale 8 and two flags 2, which
    // makes 55.
    EXPECT_EQ(empty.WriteCompiledBody(nullptr, 0), 55);
    // A length above the need comes back unchanged, so the result is not always the number of
    // bytes the fields take.
    EXPECT_EQ(empty.WriteCompiledBody(nullptr, 99), 99);

    // Name 4 + 8, excluded tags 4, kerning 4, glyph count 4, one glyph 38, image name 8 + 88.
    AddNamedLayer(empty, "MAIN", "main.png");
    AddGlyphs(empty.mFontData->mLayers.front(), {{L'A', {0, 0, 8, 8}, {0, 0}, 8}});
    EXPECT_EQ(empty.WriteCompiledBody(nullptr, 0), 55 + 158);
}

TEST(CompiledBody, AReadBodyGivesBackEveryStoredFieldAndWritesTheSameBytes) {
    FontImageApp app;
    ImageFont font;
    FillFont(font);
    const std::vector<uint8_t> body = BodyOf(font);

    ImageFont read;
    ASSERT_EQ(read.ReadCompiledBody(body.data(), body.size()), CompiledBodyRead::Read);
    // Equal bytes cannot show a loss that happens on the first write: 0x1F600 is already 0xF600 in
    // both bodies. That is why the map is also compared by value below.
    EXPECT_EQ(BodyOf(read), body);
    // No application was passed to this font; the read picks up the current one by itself.
    EXPECT_EQ(read.mFontData->mApp, &app);
    EXPECT_EQ(read.mFontData->mCharMap, (std::map<uint32_t, uint32_t>{{L'a', L'A'}, {0xF600, L'?'}}));
    EXPECT_EQ(read.mFontData->mErrorHeader, font.mFontData->mErrorHeader);
    EXPECT_FALSE(read.mLayersValid);
    EXPECT_EQ(read.mTags, font.mTags);
    EXPECT_EQ(read.mScale, 1.25);

    const FontLayer* main = read.mFontData->FindLayer("MAIN");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->mKerning, font.mFontData->FindLayer("MAIN")->mKerning);
    EXPECT_EQ(main->mGlyphs.Records(), font.mFontData->FindLayer("MAIN")->mGlyphs.Records());
    ASSERT_NE(main->mImage.GetImage(), nullptr);
    EXPECT_EQ(main->mImage.GetImage()->GetWidth(), 64);
    EXPECT_EQ(read.GetDefine(L"Anything"), L"");  // defines are not stored
    ASSERT_EQ(read.mFontData->mLayers.size(), 2u);
    EXPECT_EQ(read.mFontData->mLayers.back().mName, "SHADOW");
}

TEST(CompiledBody, ErrorHeaderCharactersKeepTheirLowByte) {
    ImageFont font;
    font.mFontData->mErrorHeader = L"caf\u00E9 \u20AC";
    const std::vector<uint8_t> body = BodyOf(font);
    ImageFont read;
    // There are no layers, so no image is looked up and the test needs no application. 0x20AC
    // loses its high byte and returns as 0xAC, while 0xE9 fits in one byte and survives.
    read.ReadCompiledBody(body.data(), body.size());
    EXPECT_EQ(read.mFontData->mErrorHeader, L"caf\u00E9 \u00AC");
}

TEST(CompiledBody, ALayerImageFoundNowhereLeavesTheLayerWithoutImage) {
    FontImageApp app;
    ImageFont font;
    AddNamedLayer(font, "MAIN", "fonts/missing.png");
    const std::vector<uint8_t> body = BodyOf(font);
    ImageFont read;
    // Kept apart from Damaged: the bytes are sound and the layer is still there, only its image
    // pointer is null.
    EXPECT_EQ(read.ReadCompiledBody(body.data(), body.size()), CompiledBodyRead::ImageMissing);
    EXPECT_EQ(read.mFontData->mLayers.front().mImage.GetImage(), nullptr);
}

TEST(CompiledBody, EveryCutShortBodyIsRefused) {
    FontImageApp app;
    ImageFont font;
    FillFont(font);
    const std::vector<uint8_t> body = BodyOf(font);
    EXPECT_EQ(ImageFont().ReadCompiledBody(nullptr, 0), CompiledBodyRead::Damaged);
    // Stops one short of the full length, which has to succeed. The last cut lacks a single byte,
    // so the fields after the layers must be bounds-checked too.
    for (size_t length = 0; length < body.size(); ++length) {
        // A copy of exactly that length, so that the address sanitizer sees any read past it.
        const std::vector<uint8_t> cut(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length));
        ImageFont read;
        EXPECT_EQ(read.ReadCompiledBody(cut.data(), cut.size()), CompiledBodyRead::Damaged) << length;
    }
}

/// Offsets into the body of FillFont, worked out from the field order.
constexpr size_t kLoadedFlag = 16;
// Four 4-byte metrics put the loaded flag at 16; the flag and the 4-byte default point size bring
// the map count to 21.
constexpr size_t kMapCount = 21;
// The map count takes 4 bytes and FillFont's two entries 4 each, two bytes a side, so this is 33.
constexpr size_t kLayerCount = 21 + 4 + 2 * 4;
constexpr size_t kMainLayer = kLayerCount + 4;
constexpr size_t kMainRequiredCount = kMainLayer + 4 + 4;
// From 45: required count 4, BOLD 4 + 4, excluded count 4, SMALL 4 + 5, THIN 4 + 4, which gives
// 78. A string is a 4-byte length and its characters, with no terminator.
constexpr size_t kMainKerningCount = kMainRequiredCount + 4 + (4 + 4) + 4 + (4 + 5) + (4 + 4);
// 78 plus the count, two 4-byte kerning pairs and the glyph count is 94, where A's record starts.
constexpr size_t kMainGlyphs = kMainKerningCount + 4 + 2 * 4 + 4;
constexpr size_t kGlyphRectX = 2;
constexpr size_t kGlyphRectHeight = 14;
constexpr size_t kGlyphKerningFirst = 26;
constexpr size_t kGlyphKerningCount = 28;

void PutU32(std::vector<uint8_t>& body, size_t offset, uint32_t value) {
    // Copied instead of assigned through a cast pointer, as offsets such as 21 and 45 are not
    // aligned for a 32-bit write. The caller must leave four bytes from offset on.
    std::memcpy(body.data() + offset, &value, sizeof(value));
}
void PutU16(std::vector<uint8_t>& body, size_t offset, uint16_t value) {
    std::memcpy(body.data() + offset, &value, sizeof(value));
}

TEST(CompiledBody, CountsFlagsKerningRunsAndGlyphRectanglesThatDoNotFitAreRefused) {
    FontImageApp app;
    ImageFont font;
    FillFont(font);
    const std::vector<uint8_t> good = BodyOf(font);
    // These stop the test when the field order has shifted, before a case damages some other field
    // and is refused for the wrong reason.
    ASSERT_EQ(good[kMainLayer + 4], 'M');
    ASSERT_EQ(good[kMainKerningCount], 2);
    ASSERT_EQ(good[kMainGlyphs + kGlyphKerningCount], 2);  // A's run

    struct Case {
        const char* name;
        // A plain function pointer works because the lambdas capture nothing; the offsets they use
        // are constants at namespace scope.
        void (*damage)(std::vector<uint8_t>&);
    };
    // The map count of 0x40000000 times 4 bytes is 2^32, which is 0 in 32 bits, so a check
    // multiplying at that width would let it through. The kerning table has 2 entries: a run of 3
    // from 0 and a run of 2 from 1 both end at 3. The rectangles end at 53 + 12 = 65 of 64 columns
    // and at 33 of 32 rows.
    const std::vector<Case> cases = {
        {"flag byte 2", [](std::vector<uint8_t>& b) { b[kLoadedFlag] = 2; }},
        {"map count past the end", [](std::vector<uint8_t>& b) { PutU32(b, kMapCount, 0x40000000); }},
        {"layer count past the end", [](std::vector<uint8_t>& b) { PutU32(b, kLayerCount, 0xFFFFFFFF); }},
        {"tag count past the end", [](std::vector<uint8_t>& b) { PutU32(b, kMainRequiredCount, 0x7FFFFFFF); }},
        {"name length past the end", [](std::vector<uint8_t>& b) { PutU32(b, kMainLayer, 0x7FFFFFF0); }},
        {"kerning count past the end", [](std::vector<uint8_t>& b) { PutU32(b, kMainKerningCount, 0x3FFFFFFF); }},
        {"run past the table", [](std::vector<uint8_t>& b) { PutU16(b, kMainGlyphs + kGlyphKerningCount, 3); }},
        {"run starting past it", [](std::vector<uint8_t>& b) { PutU16(b, kMainGlyphs + kGlyphKerningFirst, 1); }},
        // A is 12 by 20 in the 64x32 image.
        {"rectangle past the right", [](std::vector<uint8_t>& b) { PutU32(b, kMainGlyphs + kGlyphRectX, 53); }},
        {"rectangle past the bottom", [](std::vector<uint8_t>& b) { PutU32(b, kMainGlyphs + kGlyphRectHeight, 33); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> body = good;
        c.damage(body);
        ImageFont read;
        EXPECT_EQ(read.ReadCompiledBody(body.data(), body.size()), CompiledBodyRead::Damaged) << c.name;
    }

    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    // Bytes after the last field are ignored, so a body may be longer than its fields but not
    // shorter.
    EXPECT_EQ(ImageFont().ReadCompiledBody(longer.data(), longer.size()), CompiledBodyRead::Read);
}

// The main layer (A is 12 x 20) is drawn at 24 points from its own 28, times the scale: large enough, its rescaled
// image or a glyph's filtered stretch would ask for more than the largest memory image holds before anything is
// drawn, and the body counts as damaged.
TEST(CompiledBody, ALayerTooLargeOnceRescaledIsRefused) {
    FontImageApp app;
    const struct {
        double scale;
        CompiledBodyRead expected;
        const char* why;
    } cases[] = {
        {100.0, CompiledBodyRead::Read, "A stretched to 1028 x 1714"},
        {250.0, CompiledBodyRead::Damaged, "A's grid of 2575 x 4290 cells passes the bytes of the largest image"},
        {4000.0, CompiledBodyRead::Damaged, "the rescaled layer passes the pixel cap"},
    };
    for (const auto& c : cases) {
        ImageFont font;
        FillFont(font);
        // Replaces FillFont's 1.25. Sizes grow by 24 / 28 times the scale: 100 gives 85.71, so A's
        // 12 x 20 becomes 1028 x 1714. At 4000 the factor is 3428.57, and the 64 x 32 image would
        // need about 219428 x 109714 pixels, a count beyond 32 bits.
        font.mScale = c.scale;
        const std::vector<uint8_t> body = BodyOf(font);
        ImageFont read;
        EXPECT_EQ(read.ReadCompiledBody(body.data(), body.size()), c.expected) << c.why;
    }
    EXPECT_TRUE(MemoryImage::FilteredStretchFits(2048, 1536, 2048));  // the largest screen of the game
    // A at scale 250: 12 and 20 times 214.29 are about 2571 and 4286.
    EXPECT_FALSE(MemoryImage::FilteredStretchFits(2571, 4286, 20));
    // An area of one pixel is still refused, so the third argument counts towards the limit as
    // well.
    EXPECT_FALSE(MemoryImage::FilteredStretchFits(1, 1, 0x7FFFFFFF));
    EXPECT_TRUE(MemoryImage::FilteredStretchFits(0, 5000000, 5000000));  // an empty area draws nothing
}

TEST(CompiledBody, TheDataCacheKeepsNothingOnThisPlatform) {
    FontImageApp app;
    ImageFont font;
    FillFont(font);
    font.WriteToDataCache("/fonts/Title.txt", "ResMan");
    // Null even right after a write with the same two arguments, so a caller must be ready to load
    // the font another way.
    EXPECT_EQ(ImageFont::ReadFromDataCache("/fonts/Title.txt", "ResMan"), nullptr);
}

}  // namespace
}  // namespace Kavo::Testing
