/*
 * Checks the forms in which a memory image holds its pixels (plain words, a palette with indices,
 * a premultiplied copy, a rectangle of an atlas sheet) and the run tables derived from them.
 * AccessBits ties them together: it rebuilds the words from whichever form is left and drops the
 * palette. PixelsOf goes through it, so tests look at the palette fields before they read pixels.
 * The images belong to no application, so a display layout is either passed in or all zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/AppDrivers.h"
#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"

namespace Kavo {
namespace {

using Testing::MakeFilled;
using Testing::MakeImage;
using Testing::PixelsOf;

// Pixel words hold alpha in the top byte, then red, green and blue.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kHalfRed = 0x80FF0000;

// Copies the table, one byte a pixel, because the image drops its own at the next change.
std::vector<uint8_t> RunsOf(MemoryImage& image) {
    const uint8_t* runs = image.GetAlphaRuns();
    return std::vector<uint8_t>(runs, runs + image.GetPixelCount());
}

// The display layouts the premultiplied copy is laid out in.
NativeDisplay Layout8888() {
    NativeDisplay format;
    format.mRedMask = 0xFF0000;
    format.mGreenMask = 0xFF00;
    format.mBlueMask = 0xFF;
    format.mRedBits = format.mGreenBits = format.mBlueBits = 8;
    format.mRedShift = 16;
    format.mGreenShift = 8;
    format.mBlueShift = 0;
    return format;
}

// Green has six bits against five for red and blue, so a full channel becomes 63 there and 31 in
// the others.
NativeDisplay Layout565() {
    NativeDisplay format;
    format.mRedMask = 0xF800;
    format.mGreenMask = 0x07E0;
    format.mBlueMask = 0x1F;
    format.mRedBits = 5;
    format.mGreenBits = 6;
    format.mBlueBits = 5;
    format.mRedShift = 11;
    format.mGreenShift = 5;
    format.mBlueShift = 0;
    return format;
}

TEST(MemoryImageRuns, ALongRunCountsDownFrom255AndNeverCrossesARow) {
    auto image = MakeFilled(300, 2, kOpaqueWhite);
    const std::vector<uint8_t> runs = RunsOf(*image);
    // Each byte tells how many pixels are left in the run, capped at 255. Pixels 0 to 44 have 300
    // down to 256 left and store 255; from pixel 45 on the true count fits.
    std::vector<uint8_t> row(45, 255);
    for (int i = 255; i >= 1; --i) row.push_back(static_cast<uint8_t>(i));
    ASSERT_EQ(row.size(), 300u);
    EXPECT_EQ(std::vector<uint8_t>(runs.begin(), runs.begin() + 300), row);
    // Both rows are the same white, yet the count starts afresh at the row's end instead of
    // running on.
    EXPECT_EQ(std::vector<uint8_t>(runs.begin() + 300, runs.end()), row);
}

TEST(MemoryImageRuns, EachRunCountsToItsEndByAlphaClass) {
    struct Case {
        std::vector<uint32_t> row;
        std::vector<uint8_t> runs;
    };
    // The classes are alpha 0, alpha 255 and all between. In the first row 0x80, 0x01 and 0xFE are
    // one class despite their different values, hence the closing 3, 2, 1.
    const std::vector<Case> cases = {
        {{0, kOpaqueWhite, kOpaqueWhite, kHalfRed, 0x01000000, 0xFE123456}, {1, 2, 1, 3, 2, 1}},
        {{kOpaqueWhite, kOpaqueWhite, 0}, {2, 1, 1}},         // a last pixel of its own class
        {{0x00FFFFFF, 0x00000000, kOpaqueWhite}, {2, 1, 1}},  // alpha 0 is one class whatever the colour
        {{kHalfRed}, {1}},
    };
    for (const Case& c : cases) {
        auto image = MakeImage(static_cast<int32_t>(c.row.size()), 1, c.row);
        EXPECT_EQ(RunsOf(*image), c.runs);
    }
    auto column = MakeImage(1, 3, {0, kOpaqueWhite, kHalfRed});
    EXPECT_EQ(RunsOf(*column), (std::vector<uint8_t>{1, 1, 1}));
}

TEST(MemoryImageRuns, AdditiveRunsSplitBlackFromColouredAfterPremultiplying) {
    // A transparent coloured pixel premultiplies to black.
    auto image = MakeImage(4, 1, {0x00FFFFFF, 0xFF000000, 0xFF010000, 0x80808080});
    // The first two pixels are black. 0xFF010000 keeps a red of (255 * 2) >> 8 = 1, which is
    // enough to count as coloured and join the last pixel's run.
    const uint8_t* runs = image->GetAdditiveRuns(Layout8888());
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 4), (std::vector<uint8_t>{2, 1, 2, 1}));
}

TEST(MemoryImageStorage, TheGuardWordFollowsTheLastPixel) {
    // Four pixels fill indices 0 to 3, so the buffer holds one word more than the pixel count.
    auto assigned = MakeImage(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(assigned->AccessBits()[4], kGuardWord);

    MemoryImage made(nullptr);
    made.Reset(3, 5);
    const uint32_t* bits = made.AccessBits();
    EXPECT_EQ(bits[15], kGuardWord);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 15), std::vector<uint32_t>(15, 0));
}

TEST(MemoryImageStorage, AssigningTheImagesOwnBitsChangesNothing) {
    auto image = MakeImage(2, 1, {kOpaqueWhite, 0});
    const int32_t count = image->mChangeCount;
    // Passing the image its own buffer is recognised even with a commit asked for: the change
    // count does not move.
    image->AssignBits(image->AccessBits(), 2, 1, true);
    EXPECT_EQ(image->mChangeCount, count);

    const std::vector<uint32_t> other = {5, 6, 7};
    // Without a commit the assignment still counts as one change, and the image takes the new
    // size.
    image->AssignBits(other.data(), 3, 1, false);
    EXPECT_EQ(image->mChangeCount, count + 1);
    EXPECT_EQ(PixelsOf(*image), other);
    EXPECT_EQ(image->mWidth, 3);
}

TEST(MemoryImageStorage, CommitComputesTheTransparencyFlagsUnlessTheyAreFixed) {
    struct Case {
        std::vector<uint32_t> pixels;
        bool hasTransparency;
        bool hasAlpha;
    };
    // Transparency means some pixel has alpha 0, whatever its colour; alpha means some pixel lies
    // strictly between 0 and 255. The two are independent, so all four combinations occur.
    const std::vector<Case> cases = {
        {{kOpaqueWhite, 0xFF000000}, false, false},
        {{kOpaqueWhite, 0}, true, false},
        {{kHalfRed, kOpaqueWhite}, false, true},
        {{kHalfRed, 0x00123456}, true, true},
    };
    for (const Case& c : cases) {
        auto image = MakeImage(2, 1, c.pixels);
        EXPECT_EQ(image->mHasTransparency, c.hasTransparency);
        EXPECT_EQ(image->mHasAlpha, c.hasAlpha);
    }

    auto fixed = MakeImage(2, 1, {0, kHalfRed}, false);
    // Setting the flags by hand also fixes them: the commit that follows leaves both false
    // although the pixels call for both to be true.
    fixed->SetTransparencyFlags(false, false);
    fixed->CommitChanges();
    EXPECT_FALSE(fixed->mHasTransparency);
    EXPECT_FALSE(fixed->mHasAlpha);

    // No pixels and no palette: transparent, not translucent.
    MemoryImage empty(nullptr);
    empty.Reset(2, 2);
    // A reset image counts as translucent until a commit works out the flags.
    EXPECT_TRUE(empty.mHasAlpha);
    empty.mBits.reset();
    empty.CommitChanges();
    EXPECT_TRUE(empty.mHasTransparency);
    EXPECT_FALSE(empty.mHasAlpha);
}

TEST(MemoryImageStorage, EveryChangeDropsTheDerivedCopies) {
    auto image = MakeImage(2, 1, {kOpaqueWhite, kHalfRed});
    // Each derived copy has to exist first, or the null checks at the end would prove nothing.
    ASSERT_NE(image->GetAlphaRuns(), nullptr);
    ASSERT_NE(image->GetPremultipliedData(Layout8888()), nullptr);
    ASSERT_NE(image->GetAdditiveRuns(Layout8888()), nullptr);
    const int32_t count = image->mChangeCount;
    image->MarkBitsChanged();
    EXPECT_EQ(image->mChangeCount, count + 1);
    EXPECT_TRUE(image->mBitsChanged);
    EXPECT_EQ(image->mAlphaRuns, nullptr);
    EXPECT_EQ(image->mAdditiveRuns, nullptr);
    EXPECT_EQ(image->mPremultipliedData, nullptr);
}

TEST(MemoryImagePalette, AtMost256DistinctWordsBecomeAPaletteInOrderOfFirstAppearance) {
    std::vector<uint32_t> pixels;
    // Greys from white down to black, so the order of appearance is the reverse of numeric order
    // and a sorted palette would not pass. The extra pixel repeats entry 7, which keeps the
    // distinct count at 256, the most a byte index can address.
    for (uint32_t i = 0; i < 256; ++i) pixels.push_back(0xFF000000 | ((255 - i) * 0x010101));
    pixels.push_back(pixels[7]);
    auto image = MakeImage(257, 1, pixels);
    ASSERT_TRUE(image->ConvertToPalette());
    EXPECT_TRUE(image->mPalettized);
    EXPECT_EQ(image->mBits, nullptr);
    for (size_t i = 0; i < 256; ++i) EXPECT_EQ(image->mPalette[i], pixels[i]);
    EXPECT_EQ(image->mColorIndices[256], 7);
    // Has to come after the palette checks, since reading the pixels rebuilds the bits and frees
    // the palette.
    EXPECT_EQ(PixelsOf(*image), pixels);
    EXPECT_EQ(image->mPalette, nullptr);
}

TEST(MemoryImagePalette, The257thDistinctWordFailsAndKeepsTheBits) {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 257; ++i) pixels.push_back(0xFF000000 | i);
    auto image = MakeImage(257, 1, pixels);
    EXPECT_FALSE(image->ConvertToPalette());
    EXPECT_FALSE(image->mPalettized);
    // A failed conversion leaves no half-built palette behind, and the image stays usable from its
    // bits.
    EXPECT_EQ(image->mPalette, nullptr);
    EXPECT_EQ(image->mColorIndices, nullptr);
    EXPECT_EQ(PixelsOf(*image), pixels);
}

TEST(MemoryImagePalette, AnImageOfNoPixelsConverts) {
    MemoryImage image(nullptr);
    image.Reset(0, 0);
    EXPECT_TRUE(image.ConvertToPalette());
}

TEST(MemoryImagePalette, AResetToAnotherSizeDropsThePaletteAndTheSameSizeKeepsIt) {
    auto image = MakeImage(2, 1, {kOpaqueWhite, kHalfRed});
    ASSERT_TRUE(image->ConvertToPalette());
    image->Reset(2, 1);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{kOpaqueWhite, kHalfRed}));

    // Converted again because reading the pixels above dropped the palette, and the reset to
    // another size needs one to drop.
    ASSERT_TRUE(image->ConvertToPalette());
    image->Reset(4, 4);
    EXPECT_EQ(image->mPalette, nullptr);
    EXPECT_EQ(PixelsOf(*image), std::vector<uint32_t>(16, 0));
}

TEST(MemoryImagePremultiplied, EachFormRoundsItsOwnWay) {
    // Bits round A (c + 1) >> 8 and the palette (A + 1) c >> 8: 250 * 6 >> 8 = 5 against 251 * 5 >> 8 = 4.
    const std::vector<uint32_t> pixels = {0xFA050505, 0x80FF8040, 0x00FFFFFF};
    // Only the first pixel tells the two roundings apart. For the second, green is (128 * 129) >>
    // 8 = 64 from the bits and (129 * 128) >> 8 = 64 from the palette.
    auto bits = MakeImage(3, 1, pixels);
    const uint32_t* fromBits = bits->GetPremultipliedData(Layout8888());
    EXPECT_EQ(std::vector<uint32_t>(fromBits, fromBits + 3), (std::vector<uint32_t>{0xFA050505, 0x80804020, 0}));

    auto palette = MakeImage(3, 1, pixels);
    ASSERT_TRUE(palette->ConvertToPalette());
    const uint32_t* fromPalette = palette->GetPremultipliedData(Layout8888());
    EXPECT_EQ(std::vector<uint32_t>(fromPalette, fromPalette + 3), (std::vector<uint32_t>{0xFA040404, 0x80804020, 0}));

    // The alpha stays in the top byte even when the colour takes just the low 16 bits.
    auto wide = MakeImage(1, 1, {kOpaqueWhite});
    EXPECT_EQ(wide->GetPremultipliedData(Layout565())[0], 0xFF00FFFFu);  // 31 << 11 | 63 << 5 | 31

    // With no display layout (the tablet's all-zero one) only the alpha is left.
    auto none = MakeImage(1, 1, {kOpaqueWhite});
    EXPECT_EQ(none->GetPremultipliedData(NativeDisplay{})[0], 0xFF000000u);
}

TEST(MemoryImageDiscard, WithoutAccelerationTheBitsComeBackFromThePremultipliedCopy) {
    // No application: no acceleration and the all-zero layout, which keeps only the alpha of each pixel.
    auto image = MakeImage(3, 1, {0x00FFFFFF, kHalfRed, kOpaqueWhite});
    image->DiscardBits();
    EXPECT_TRUE(image->mDiscardWanted);
    EXPECT_EQ(image->mBits, nullptr);
    ASSERT_NE(image->mPremultipliedData, nullptr);
    // Discarding loses the colours here: half red comes back as 0x80000000, since the
    // premultiplied copy is all that is left to rebuild from.
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0, 0x80000000, 0xFF000000}));
    EXPECT_EQ(image->AccessBits()[3], kGuardWord);

    // Freeing the derived copy comes after the pixels were read, so the rebuilt bits are there to
    // remain.
    image->FreeDerivedData();
    EXPECT_EQ(image->mPremultipliedData, nullptr);
    EXPECT_NE(image->mBits, nullptr);
}

// With render data the palette form goes too, and with it the premultiplied palette: 256 words, which the bits
// must not be rebuilt from as if they were one a pixel.
TEST(MemoryImageDiscard, APaletteImageWithRenderDataKeepsNoPremultipliedPalette) {
    // 400 pixels, more than the 256 words of a premultiplied palette, so reading one word a pixel
    // from it would run past its end.
    auto image = MakeFilled(20, 20, kHalfRed);
    ASSERT_TRUE(image->ConvertToPalette());
    int deviceRecord = 0;
    image->mRenderData = &deviceRecord;
    image->DiscardBits();
    EXPECT_EQ(image->mPalette, nullptr);
    EXPECT_EQ(image->mColorIndices, nullptr);
    EXPECT_EQ(image->mPremultipliedData, nullptr);
    EXPECT_EQ(PixelsOf(*image), std::vector<uint32_t>(400, 0));  // no device read-back here
    // deviceRecord is destroyed before image, so the pointer to it is cleared first.
    image->mRenderData = nullptr;
}

TEST(MemoryImageDiscard, ReapplyingReductionsPutsThePaletteBack) {
    auto image = MakeImage(2, 1, {kOpaqueWhite, kHalfRed});
    ASSERT_TRUE(image->ConvertToPalette());
    // Reading the bits undoes the palette, but the image still knows it was reduced, which is what
    // lets ReapplyReductions convert it again.
    image->AccessBits();
    EXPECT_EQ(image->mPalette, nullptr);
    image->ReapplyReductions();
    EXPECT_NE(image->mPalette, nullptr);
    EXPECT_EQ(image->mBits, nullptr);
}

TEST(MemoryImageAtlas, BitsComeFromTheAtlasRectangleAndZerosPastTheSheet) {
    auto sheet = MakeImage(3, 2, {1, 2, 3, 4, 5, 6});
    MemoryImage inside(nullptr);
    inside.Reset(2, 2);
    // The sheet is held by plain pointer and must outlive the images that read from it. Its rows
    // are 1 2 3 and 4 5 6, so a 2 by 2 rectangle from column 1 reads 2 3 and 5 6.
    inside.mAtlasImage = sheet.get();
    inside.mAtlasLeft = 1;
    EXPECT_EQ(PixelsOf(inside), (std::vector<uint32_t>{2, 3, 5, 6}));

    MemoryImage overhanging(nullptr);
    overhanging.Reset(2, 2);
    overhanging.mAtlasImage = sheet.get();
    // From column 2 and row 1 only the sheet's last pixel, 6, is inside; the other three positions
    // lie past its edges.
    overhanging.mAtlasLeft = 2;
    overhanging.mAtlasTop = 1;
    overhanging.mFilePath = "images/overhang";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PixelsOf(overhanging), (std::vector<uint32_t>{6, 0, 0, 0}));
    // Dropping the bits forces a second read from the sheet, which must give the same pixels
    // without logging the file again.
    overhanging.mBits.reset();
    EXPECT_EQ(PixelsOf(overhanging), (std::vector<uint32_t>{6, 0, 0, 0}));
    // A content fault, told once for the file.
    const std::string log = ::testing::internal::GetCapturedStderr();
    const size_t first = log.find("images/overhang");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("images/overhang", first + 1), std::string::npos) << log;
}

}  // namespace
}  // namespace Kavo
