/*
 * Pins the conversions between window, 4:3 picture and portrait view with worked numbers, edge
 * cases such as odd sizes and an empty window included.
 */
#include "host/core/Geometry.h"

#include <gtest/gtest.h>

namespace host {
namespace {

struct LetterboxCase {
    int width, height;
    Rect picture;
};

TEST(Letterbox, KeepsThePictureFourByThreeBetweenBars) {
    // The spare space is halved: (1200 - 1024) / 2 = 88. At 801 wide the one spare pixel halves to
    // 0 and stays on the right. A width of 0 gives an empty picture.
    const LetterboxCase cases[] = {
        {1024, 768, {0, 0, 1024, 768}},   {1200, 768, {88, 0, 1024, 768}}, {1024, 1000, {0, 116, 1024, 768}},
        {2048, 1536, {0, 0, 2048, 1536}}, {801, 600, {0, 0, 800, 600}},    {0, 768, {0, 0, 0, 0}},
    };
    for (const LetterboxCase& c : cases) {
        EXPECT_EQ(LetterboxRect(c.width, c.height), c.picture) << c.width << "x" << c.height;
    }
}

TEST(Letterbox, AWindowStartsAt1024x768OrTheLargest4By3ThatFits) {
    EXPECT_EQ(InitialWindowRect(1280, 1024), (Rect{0, 0, 1024, 768}));
    // Whole steps of 4 by 3: 700 / 3 gives 233, hence 932 by 699.
    EXPECT_EQ(InitialWindowRect(1000, 700), (Rect{0, 0, 932, 699}));
    EXPECT_EQ(InitialWindowRect(800, 768), (Rect{0, 0, 800, 600}));
}

TEST(Letterbox, AWindowPointMapsIntoThePictureOrIntoABar) {
    Rect picture = LetterboxRect(1200, 768);
    EXPECT_EQ(AreaToPicture(picture, 98, 10), (PicturePoint{10, 10}));
    EXPECT_FALSE(IsInsidePicture(AreaToPicture(picture, 40, 10)));
    Rect doubled = LetterboxRect(2400, 1536);  // a window of twice the size shows the picture at twice the size
    // The picture starts at x = 176 and is scaled by 2: (196 - 176) / 2 = 10.
    EXPECT_EQ(AreaToPicture(doubled, 196, 20), (PicturePoint{10, 10}));
}

TEST(ViewModel, ThePictureLiesTurnedInThePortraitView) {
    // Corners of the picture and where orientation 3 puts them in the 768x1024 view.
    EXPECT_EQ(PictureToView({0, 0}), (ViewPoint{768, 0}));
    EXPECT_EQ(PictureToView({1024, 0}), (ViewPoint{768, 1024}));
    EXPECT_EQ(PictureToView({0, 768}), (ViewPoint{0, 0}));
    // View x is 768 minus picture y, and view y is picture x.
    EXPECT_EQ(PictureToView({10, 10}), (ViewPoint{758, 10}));
    EXPECT_EQ(ViewToPicture({758, 10}), (PicturePoint{10, 10}));
}

}  // namespace
}  // namespace host
