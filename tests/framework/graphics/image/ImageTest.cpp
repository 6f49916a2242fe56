/*
 * Checks how an image divides into cels, how its flags combine, who deletes it, and how an
 * animation record is completed. The image tests set the fields directly and need no pixels or
 * files. The animation tests fill in a record as a manifest would leave it, call Compute with the
 * cel count and the two end delays, and compare the fields it rewrote.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/foundation/SharedImage.h"
#include "framework/graphics/Image.h"

namespace {

using Kavo::AnimType;
using Kavo::Image;
using Kavo::ImageAnimation;
using Kavo::ImageFlag;
using Kavo::TRect;

TEST(ImageCels, ANewImageIsOneEmptyCel) {
    Image image;
    EXPECT_EQ(image.GetCelCount(), 1);
    EXPECT_EQ(image.GetCelWidth(), 0);
    EXPECT_EQ(image.GetCelHeight(), 0);
    EXPECT_EQ(image.GetCelRect(0), TRect<int32_t>(0, 0, 0, 0));
    EXPECT_EQ(image.GetImageFlags(), 0u);
    EXPECT_EQ(image.AsMemoryImage(), nullptr);
    EXPECT_EQ(image.AsDeviceImage(), nullptr);
}

// Cel n sits in column n % 3 and row n / 3, so cel 4 is at column 1, row 1, which is (33, 30). 100
// / 3 truncates to 33, leaving the last pixel column of the sheet in no cel.
TEST(ImageCels, CelsAreNumberedRowByRowAndTruncateTheSheet) {
    Image sheet;
    sheet.mWidth = 100;
    sheet.mHeight = 60;
    sheet.mColumns = 3;
    sheet.mRows = 2;
    EXPECT_EQ(sheet.GetCelCount(), 6);
    EXPECT_EQ(sheet.GetCelWidth(), 33);
    EXPECT_EQ(sheet.GetCelHeight(), 30);

    const struct {
        int32_t cel;
        TRect<int32_t> rect;
    } cases[] = {
        {0, {0, 0, 33, 30}},
        {2, {66, 0, 33, 30}},
        {4, {33, 30, 33, 30}},
        {7, {33, 60, 33, 30}},  // past the sheet: still placed by the grid
    };
    for (const auto& c : cases) EXPECT_EQ(sheet.GetCelRect(c.cel), c.rect) << "cel " << c.cel;
}

TEST(ImageCels, ASheetWithoutColumnsOrRowsHasEmptyCelsInsteadOfDividingByZero) {
    Image sheet;
    sheet.mWidth = 100;
    sheet.mHeight = 60;
    sheet.mColumns = 0;
    sheet.mRows = 0;
    EXPECT_EQ(sheet.GetCelWidth(), 0);
    EXPECT_EQ(sheet.GetCelHeight(), 0);
    // Placing a cel also divides by the column count, so the rectangle needs the zero check as
    // much as the sizes do.
    EXPECT_EQ(sheet.GetCelRect(3), TRect<int32_t>(0, 0, 0, 0));
}

TEST(ImageFlags, AMaskMatchesWhenAnyOfItsBitsIsSet) {
    Image image;
    image.mFlags = ImageFlag::RenderTarget | ImageFlag::NoTriangleRepeat;
    EXPECT_TRUE(image.HasImageFlag(ImageFlag::RenderTarget));
    EXPECT_FALSE(image.HasImageFlag(ImageFlag::A4R4G4B4));
    EXPECT_TRUE(image.HasImageFlag(ImageFlag::A4R4G4B4 | ImageFlag::NoTriangleRepeat));
    // An empty mask has no bit to share, so it matches no image, whatever its flags.
    EXPECT_FALSE(image.HasImageFlag(0u));
    EXPECT_EQ(image.GetImageFlags(), 144u);

    image.AddImageFlags(ImageFlag::A4R4G4B4 | ImageFlag::RenderTarget);
    // 148 is 144 + 4: only the A4R4G4B4 bit is new. Adding the values instead of combining the
    // bits would count RenderTarget twice.
    EXPECT_EQ(image.GetImageFlags(), 148u) << "bits already set stay set";
}

// An image owned by a handle is deleted as an image, so the class that made it is the one whose destructor runs.
TEST(ImageOwnership, AHandleThatOwnsAPlainImageDeletesItThroughItsVirtualDestructor) {
    // Reports its destruction through a reference, because the object itself is gone by the time
    // the test looks.
    struct WatchedImage : Image {
        explicit WatchedImage(bool& deleted) : mDeleted(deleted) {}
        ~WatchedImage() override { mDeleted = true; }
        bool& mDeleted;
    };
    // Declared outside the block so that it outlives the handle, whose destructor writes to it
    // through the image.
    bool deleted = false;
    {
        Kavo::SharedImageHandle handle;
        handle.SetImage(new WatchedImage(deleted));
        handle.mOwnsImage = true;
        // Copied after ownership is set, so the check below shows that the copy does not take over
        // the flag. Releasing it must leave the image to the first handle, which deletes it at the
        // end of the block.
        Kavo::SharedImageHandle copy(handle);
        copy.Release();
        EXPECT_FALSE(deleted) << "a copy never owns the image";
    }
    EXPECT_TRUE(deleted);
}

// The rows below fill this by position, inputs first and expected results after them, so a member
// that is added or moved shifts the values in every row.
struct ComputeCase {
    const char* name;
    AnimType type;
    int32_t frameDelay;
    std::vector<int32_t> perFrameDelays;  // as read from the manifest
    std::vector<int32_t> frameMap;        // as read from the manifest
    int32_t celCount;
    int32_t beginDelay;
    int32_t endDelay;
    // expected
    int32_t numFrames;
    int32_t finalFrameDelay;
    std::vector<int32_t> finalPerFrameDelays;
    std::vector<int32_t> finalFrameMap;
    int32_t totalAnimTime;
};

// The total is the sum of the per-frame delays, or frames times the frame delay when there are
// none. Ping-pong over n cels, for n above 1, plays 2n - 2 frames, since neither end is repeated:
// four cels give 6 frames and 6 * 10 = 60. With three cels and end delays 7 and 9, the map 0, 1,
// 2, 1 lasts 7 + 10 + 10 + 9 = 36.
TEST(ImageAnimationCompute, CompletesTheRecordReadFromTheManifest) {
    const ComputeCase cases[] = {
        {"ping-pong of four cels goes there and back",
         AnimType::PingPong,
         10,
         {},
         {},
         4,
         0,
         0,
         6,
         10,
         {},
         {0, 1, 2, 3, 2, 1},
         60},
        {"ping-pong of one cel has no map", AnimType::PingPong, 10, {}, {}, 1, 0, 0, 1, 10, {}, {}, 10},
        {"a begin delay becomes frame 0's own", AnimType::Once, 10, {}, {}, 3, 50, 0, 3, 10, {50, 10, 10}, {}, 70},
        {"an end delay becomes the last frame's own",
         AnimType::Loop,
         10,
         {},
         {},
         3,
         0,
         40,
         3,
         10,
         {10, 10, 40},
         {},
         60},
        {"no cels and no delay still give one frame of 1", AnimType::Loop, 0, {}, {}, 0, 0, 0, 1, 1, {}, {}, 1},
        {"short delay lists are padded and delays below 1 take the frame delay",
         AnimType::Loop,
         5,
         {-3, 20},
         {},
         4,
         0,
         0,
         4,
         5,
         {5, 20, 5, 5},
         {},
         35},
        {"long delay lists are cut to the frames",
         AnimType::Loop,
         5,
         {1, 2, 3, 4, 5},
         {},
         2,
         0,
         0,
         2,
         5,
         {1, 2},
         {},
         3},
        {"a frame map sets the frame count", AnimType::Once, 10, {}, {2, 0}, 5, 0, 0, 2, 10, {}, {2, 0}, 20},
        {"a ping-pong map takes both end delays",
         AnimType::PingPong,
         10,
         {},
         {},
         3,
         7,
         9,
         4,
         10,
         {7, 10, 10, 9},
         {0, 1, 2, 1},
         36},
        {"ping-pong replaces a map from the manifest",
         AnimType::PingPong,
         1,
         {},
         {5, 5, 5, 5, 5},
         2,
         0,
         0,
         2,
         1,
         {},
         {0, 1},
         2},
    };
    for (const ComputeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageAnimation animation;
        animation.mType = c.type;
        animation.mFrameDelay = c.frameDelay;
        animation.mPerFrameDelays = c.perFrameDelays;
        animation.mFrameMap = c.frameMap;
        // Compute reads these fields and overwrites them in place, so all of them must be set
        // before the call.
        animation.Compute(c.celCount, c.beginDelay, c.endDelay);
        EXPECT_EQ(animation.mNumFrames, c.numFrames);
        EXPECT_EQ(animation.mFrameDelay, c.finalFrameDelay);
        EXPECT_EQ(animation.mPerFrameDelays, c.finalPerFrameDelays);
        EXPECT_EQ(animation.mFrameMap, c.finalFrameMap);
        EXPECT_EQ(animation.mTotalAnimTime, c.totalAnimTime);
    }
}

// Covers both ways to a total: 3 * 2000000000 from the shared delay, then 2000000000 twice from
// the list. Wrapped to 32 bits, the first would come out as 1705032704, a wrong total that still
// looks plausible.
TEST(ImageAnimationCompute, TotalsPastTheIntRangeStayAtItsEdge) {
    ImageAnimation animation;
    animation.mType = AnimType::Loop;
    animation.mFrameDelay = 2000000000;
    animation.Compute(3, 0, 0);
    EXPECT_EQ(animation.mTotalAnimTime, 2147483647);

    animation.mPerFrameDelays = {2000000000, 2000000000};
    animation.Compute(2, 0, 0);
    EXPECT_EQ(animation.mTotalAnimTime, 2147483647);
}

// Setting frame 3 of an empty list makes it four long. Setting an earlier frame afterwards changes
// that entry alone and does not shorten the list.
TEST(ImageAnimationPerFrameDelay, GrowsTheListWithZerosToHoldTheFrame) {
    ImageAnimation animation;
    animation.SetPerFrameDelay(3, 8);
    EXPECT_EQ(animation.mPerFrameDelays, (std::vector<int32_t>{0, 0, 0, 8}));
    animation.SetPerFrameDelay(1, 5);
    EXPECT_EQ(animation.mPerFrameDelays, (std::vector<int32_t>{0, 5, 0, 8}));
    // A negative frame is ignored and leaves the list as it was.
    animation.SetPerFrameDelay(-1, 9);
    EXPECT_EQ(animation.mPerFrameDelays, (std::vector<int32_t>{0, 5, 0, 8}));
}

}  // namespace
