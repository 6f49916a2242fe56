/*
 * Draws a box and a tiled strip on a recording device and compares the recorded stretches as text,
 * so the order of the draws counts as well as their rectangles.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/screens/GameButton.h"
#include "tests/framework/graphics/support/DrawingFixture.h"

// The nine-part box and the downward tiling, as the draws that reach the device.

namespace {

using KavoTest::DrawingTest;
using KavoTest::SizedImage;

class ImageBoxTest : public DrawingTest {
protected:
    static std::string Stretch(const char* dest, const char* source) {
        return std::string("StretchBlt") + dest + " from " + source +
               " clip (0, 0, 640, 480) Color(255, 255, 255, 255)";
    }
};

TEST_F(ImageBoxTest, BoxPutsTheRemainderIntoTheMiddleCellsAndDrawsTheCentreOnlyWhenAsked) {
    // 31 x 20: corners of 10 x 6, middle cells 11 wide and 8 high.
    SizedImage picture(31, 20);
    // A third of 31 is 10 and of 20 is 6, leaving 11 and 8 for the middle. In the 60 x 40 target
    // the corners keep their size, so the middle stretches to 60 - 20 = 40 by 40 - 12 = 28.
    const Lines frame = {
        Stretch("(100, 50, 10, 6)", "(0, 0, 10, 6)"),  Stretch("(150, 50, 10, 6)", "(21, 0, 10, 6)"),
        Stretch("(100, 84, 10, 6)", "(0, 14, 10, 6)"), Stretch("(150, 84, 10, 6)", "(21, 14, 10, 6)"),
        Stretch("(100, 56, 10, 28)", "(0, 6, 10, 8)"), Stretch("(150, 56, 10, 28)", "(21, 6, 10, 8)"),
        Stretch("(110, 50, 40, 6)", "(10, 0, 11, 6)"), Stretch("(110, 84, 40, 6)", "(10, 14, 11, 6)"),
    };
    DrawImageBox(&mG, Kavo::TRect<int32_t>(100, 50, 60, 40), &picture, false);
    EXPECT_EQ(TakeCalls(), frame);

    Lines full = frame;
    // The centre comes last, after the eight frame pieces.
    full.push_back(Stretch("(110, 56, 40, 28)", "(10, 6, 11, 8)"));
    DrawImageBox(&mG, Kavo::TRect<int32_t>(100, 50, 60, 40), &picture, true);
    EXPECT_EQ(TakeCalls(), full);
}

TEST_F(ImageBoxTest, TilingDownSqueezesTheLastPieceAndDrawsNothingForNoHeight) {
    SizedImage picture(8, 20);
    // Of the 30 rows the first piece takes 20; the last squeezes the whole picture into the
    // remaining 10.
    DrawImageTiledY(&mG, &picture, 5, 10, 12, 30);
    EXPECT_EQ(TakeCalls(),
              (Lines{Stretch("(5, 10, 12, 20)", "(0, 0, 8, 20)"), Stretch("(5, 30, 12, 10)", "(0, 0, 8, 20)")}));
    for (const int height : {0, -4}) {
        DrawImageTiledY(&mG, &picture, 5, 10, 12, height);
        EXPECT_TRUE(TakeCalls().empty()) << height;
    }
}

}  // namespace
