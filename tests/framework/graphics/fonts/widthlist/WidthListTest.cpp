/*
 * Loads small width lists through LoadWidthList and checks the MAIN layer each one builds. A list
 * starts with the space's width and the ascent, followed by pairs of a character and its width,
 * which cut the sheet into glyphs from left to right. The fixture shares one sheet between its
 * tests, while tests that load several lists use a new FontData for each load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/graphics/Image.h"
#include "framework/graphics/fonts/FontData.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

class WidthList : public ::testing::Test {
protected:
    // Only the size matters here: 22 is the sum of the widths 10 and 12 listed in the first test,
    // and 16 becomes the height of the glyph rectangles as well as the ascent when none is read.
    WidthList() {
        mSheet.mWidth = 22;
        mSheet.mHeight = 16;
    }

    /// Writes the list to a file below the test's temporary folder and answers its path.
    static std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = AppTestEnvironment::Root() / "lists" / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Binary mode keeps bytes and line ends exactly as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Needs a MAIN layer in mData, since the result of FindLayer is dereferenced unchecked; call
    // it after a load.
    const CharData* Glyph(uint32_t code) { return mData.FindLayer("MAIN")->mGlyphs.Find(code, false); }

    // Declared before mData and so destroyed after it, because the layer points to this image
    // without owning it.
    Image mSheet;
    FontData mData;
};

TEST_F(WidthList, GlyphsLieSideBySideAndMissingCasesBorrowTheOther) {
    const std::string path = Write("font.txt", "8 20\na 10\n b 12 B 0\n");
    ASSERT_TRUE(mData.LoadWidthList(&mSheet, path));
    EXPECT_TRUE(mData.mLoaded);
    EXPECT_EQ(mData.mSourceFile, path);
    ASSERT_EQ(mData.mLayers.size(), 1u);
    const FontLayer& main = mData.mLayers.front();
    EXPECT_EQ(main.mName, "MAIN");
    EXPECT_EQ(main.mAscent, 20);
    EXPECT_EQ(main.mDefaultHeight, 16);
    EXPECT_EQ(main.mImage.GetImage(), &mSheet);
    EXPECT_FALSE(main.mImage.mOwnsImage);
    EXPECT_EQ(Glyph(' ')->mWidth, 8);
    EXPECT_EQ(Glyph(' ')->mImageRect, TRect<int32_t>());
    EXPECT_EQ(Glyph('a')->mImageRect, TRect<int32_t>(0, 0, 10, 16));
    EXPECT_EQ(Glyph('b')->mImageRect, TRect<int32_t>(10, 0, 12, 16));
    EXPECT_EQ(Glyph('b')->mWidth, 12);
    EXPECT_EQ(Glyph('B')->mImageRect, TRect<int32_t>(22, 0, 0, 16));  // listed with width 0: still borrows b
    EXPECT_EQ(mData.mCharMap.at('A'), 'a');
    EXPECT_EQ(mData.mCharMap.at('B'), 'b');
    // A letter with a listed width is not mapped, and C is not mapped either because neither of
    // its cases is listed.
    EXPECT_EQ(mData.mCharMap.count('a'), 0u);
    EXPECT_EQ(mData.mCharMap.count('C'), 0u);
    for (uint32_t letter = 'A'; letter <= 'Z'; ++letter) {
        EXPECT_NE(Glyph(letter), nullptr);
        EXPECT_NE(Glyph(letter + ('a' - 'A')), nullptr);
    }
}

TEST_F(WidthList, EntriesFollowTheScanfRules) {
    const struct {
        const char* text;
        uint32_t code;
        TRect<int32_t> rect;
    } cases[] = {
        {"8 20", 'a', {0, 0, 0, 0}},              // only the numbers: every letter made empty
        {"1 2 a 3 a 5", 'a', {3, 0, 5, 16}},      // listed twice: the last entry, x moved by both
        {"1 2 a x 4 b 6", 'x', {0, 0, 4, 16}},    // a's width fails to parse: x starts the next entry
        {"1 2 a 3 \xC9 7", 0xC9, {3, 0, 7, 16}},  // bytes above 0x7F are codes 128 to 255
        {"1 2 a -3 b 5", 'b', {-3, 0, 5, 16}},    // signed widths move x back
    };
    for (const auto& c : cases) {
        // A FontData that has loaded refuses another list, so each case needs its own.
        FontData data;
        ASSERT_TRUE(data.LoadWidthList(&mSheet, Write("case.txt", c.text))) << c.text;
        const CharData* glyph = data.FindLayer("MAIN")->mGlyphs.Find(c.code, false);
        ASSERT_NE(glyph, nullptr) << c.text;
        EXPECT_EQ(glyph->mImageRect, c.rect) << c.text;
    }
}

TEST_F(WidthList, AHeadNumberThatDoesNotParseLeavesItsField) {
    const struct {
        const char* text;
        int32_t spaceWidth;
        int32_t ascent;
    } cases[] = {
        {"", 0, 16},  // the ascent stays the image height
        {"8", 8, 16},
        {"8 x 5", 8, 16},
        {"8 20", 8, 20},
    };
    for (const auto& c : cases) {
        FontData data;
        ASSERT_TRUE(data.LoadWidthList(&mSheet, Write("head.txt", c.text))) << c.text;
        const FontLayer& main = data.mLayers.front();
        // The space is the first record of the layer.
        EXPECT_EQ(main.mGlyphs.Records().front().mWidth, c.spaceWidth) << c.text;
        EXPECT_EQ(main.mAscent, c.ascent) << c.text;
    }
}

TEST_F(WidthList, OpensUnderTheResourceFolderWhenThePathIsRelative) {
    AppTestEnvironment::WriteResource("fonts/small.txt", "5 9 q 4");
    ASSERT_TRUE(mData.LoadWidthList(&mSheet, "fonts/small.txt"));
    // The path is kept as it was passed in, not as it was resolved.
    EXPECT_EQ(mData.mSourceFile, "fonts/small.txt");
    EXPECT_EQ(Glyph('q')->mWidth, 4);
}

TEST_F(WidthList, MissingFileKeepsTheLayerUnloadedAndASecondLoadIsRefused) {
    EXPECT_FALSE(mData.LoadWidthList(&mSheet, "lists/none.txt"));
    EXPECT_FALSE(mData.mLoaded);
    // The layer and its ascent from the image height are there even though the file could not be
    // opened.
    EXPECT_EQ(mData.mLayers.size(), 1u);
    EXPECT_EQ(mData.mLayers.front().mAscent, 16);
    EXPECT_TRUE(mData.mSourceFile.empty());

    FontData loaded;
    ASSERT_TRUE(loaded.LoadWidthList(&mSheet, Write("once.txt", "3 4")));
    EXPECT_FALSE(loaded.LoadWidthList(&mSheet, Write("once.txt", "3 4")));
    EXPECT_EQ(loaded.mLayers.size(), 1u);
}

}  // namespace
}  // namespace Kavo::Testing
