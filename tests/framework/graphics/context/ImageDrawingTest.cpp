/*
 * Checks which device call each image drawing member of a context makes, and with which numbers. A
 * case runs one or more context calls against a recording device and compares the log lines, so
 * the text of a line is part of the expectation. On the way a member applies the translation,
 * perhaps the image scale, then clips or passes the clip on, and adds colour and mode. The later
 * tests cover transforms, which pick one of the other members, and boxes, which split a picture
 * into nine parts and draw them in a fixed order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "tests/framework/graphics/support/DrawingFixture.h"

namespace {

using Kavo::Color;
using Kavo::DrawMode;
using Kavo::Graphics;
using Kavo::TriVertex;
using KavoTest::DrawCase;
using KavoTest::DrawingTest;
using KavoTest::ExpectDraws;
using KavoTest::RecordingRenderDevice;
using KavoTest::SizedImage;
using KavoTest::TestDriverDevices;
using Rect = Kavo::TRect<int32_t>;

// Begins with a space because it is joined to the end of an expected line.
const std::string kWhite = " Color(255, 255, 255, 255)";
// Stands before the colour in a line. Only calls that leave the cutting to the device carry a
// clip; Blt and BltMirror are cut in the context beforehand and have none.
const std::string kScreenClip = " clip (0, 0, 640, 480)";

// 100 by 50, the picture of the examples worked out below.
SizedImage gPicture(100, 50);
SizedImage gSmall(10, 10);
// 100 by 60 in 3 columns and 2 rows: cels of 33 by 30.
SizedImage gSheet(100, 60, 3, 2);

TEST(ImageDrawing, IntegerPositionsClipInTheContextAndRefuseSourcesPastTheEdge) {
    // Cutting moves the source along with the destination. At x = -30 the first 30 columns are
    // lost, so the source starts at 30 and is 70 wide. Mirrored, the left of the screen shows the
    // right of the source: at x = 620 a source of 60 columns from 10 keeps 20, and the 40 lost
    // ones come off its left end, giving 10 + 40 = 50. A source past the picture's edge, such as
    // 90 + 20 = 110 against a width of 100, is refused whole, not shortened.
    ExpectDraws({
        {"cut on the left",
         [](Graphics& g) { g.DrawImage(&gPicture, -30, 10); },
         {"Blt(0, 10) (30, 0, 70, 50)" + kWhite}},
        {"cut on the right and bottom",
         [](Graphics& g) { g.DrawImage(&gPicture, 600, 470); },
         {"Blt(600, 470) (0, 0, 40, 10)" + kWhite}},
        {"wholly outside", [](Graphics& g) { g.DrawImage(&gPicture, 640, 0); }, {}},
        {"a source cut at the top",
         [](Graphics& g) { g.DrawImage(&gPicture, 5, -5, Rect(10, 10, 20, 20)); },
         {"Blt(5, 0) (10, 15, 20, 15)" + kWhite}},
        {"a source past the right edge", [](Graphics& g) { g.DrawImage(&gPicture, 0, 0, Rect(90, 0, 20, 10)); }, {}},
        {"a source past the bottom edge", [](Graphics& g) { g.DrawImage(&gPicture, 0, 0, Rect(0, 45, 10, 6)); }, {}},
        {"mirrored, cut on the left: the source loses its right end",
         [](Graphics& g) { g.DrawImageMirror(&gPicture, -30, 10); },
         {"BltMirror(0, 10) (0, 0, 70, 50)" + kWhite}},
        {"mirrored source cut on the left",
         [](Graphics& g) { g.DrawImageMirror(&gPicture, -30, 10, Rect(10, 5, 60, 20)); },
         {"BltMirror(0, 10) (10, 5, 30, 20)" + kWhite}},
        {"mirrored source cut on the right: the source loses its left end",
         [](Graphics& g) { g.DrawImageMirror(&gPicture, 620, 0, Rect(10, 5, 60, 20)); },
         {"BltMirror(620, 0) (50, 5, 20, 20)" + kWhite}},
        {"mirrored source past the edge",
         [](Graphics& g) { g.DrawImageMirror(&gPicture, 0, 0, Rect(90, 0, 20, 10), true); },
         {}},
        {"not mirrored after all",
         [](Graphics& g) { g.DrawImageMirror(&gPicture, 1, 2, false); },
         {"Blt(1, 2) (0, 0, 100, 50)" + kWhite}},
    });
}

TEST(ImageDrawing, IntegerMembersTruncateTheTranslationAndFloatMembersTakeItAsItIs) {
    const auto translated = [](Graphics& g) {
        // Both parts have a fraction and y is negative, so truncation, rounding and rounding down
        // would each give different numbers. Whole-pixel members see (10, -3): y = 10 becomes 7.
        // Float members see the values as they are: 10 becomes 6.5.
        g.mTransX = 10.7f;
        g.mTransY = -3.5f;
    };
    ExpectDraws({
        {"whole image",
         [&](Graphics& g) {
             translated(g);
             g.DrawImage(&gPicture, 0, 10);
         },
         {"Blt(10, 7) (0, 0, 100, 50)" + kWhite}},
        {"stretched into a rectangle",
         [&](Graphics& g) {
             translated(g);
             g.DrawImage(&gPicture, 1, 2, 30, 40);
         },
         {"StretchBlt(11, -1, 30, 40) from (0, 0, 100, 50)" + kScreenClip + kWhite}},
        {"mirrored into a rectangle",
         [&](Graphics& g) {
             translated(g);
             g.DrawImageMirror(&gPicture, Rect(1, 2, 30, 40), Rect(5, 6, 7, 8));
         },
         {"StretchBlt(11, -1, 30, 40) from (5, 6, 7, 8)" + kScreenClip + kWhite + " mirror"}},
        {"at a float position",
         [&](Graphics& g) {
             translated(g);
             g.DrawImageF(&gPicture, 0.25f, 10.0f);
         },
         {"BltF(10.95, 6.5) (0, 0, 100, 50)" + kScreenClip + kWhite}},
        {"rotated about the source's centre",
         [&](Graphics& g) {
             translated(g);
             // No centre is passed, so the middle of this source is used: 5 / 2 and 7 / 2 give
             // (2.5, 3.5). The middle of the whole picture would be (50, 25).
             const Rect source(0, 0, 5, 7);
             g.DrawImageRotatedF(&gPicture, 0.0f, 10.0f, 0.5, &source);
         },
         {"BltRotated(10.7, 6.5) (0, 0, 5, 7)" + kScreenClip + kWhite + " angle 0.5 about (2.5, 3.5)"}},
        {"rotated at whole pixels, whole image",
         [&](Graphics& g) {
             // Takes whole numbers but ends in a float call, so the translation keeps its
             // fraction: 1 + 10.7 = 11.7 and 2 - 3.5 = -1.5.
             translated(g);
             g.DrawImageRotated(&gPicture, 1, 2, -1.0, 3, 4);
         },
         {"BltRotated(11.7, -1.5) (0, 0, 100, 50)" + kScreenClip + kWhite + " angle -1 about (3, 4)"}},
        {"through a matrix, filtered",
         [&](Graphics& g) {
             translated(g);
             g.SetLinearBlend(true);
             KavoMatrix3 m;
             m.LoadIdentity();
             // One entry off the diagonal shows that rows and columns are not swapped on the way
             // to the device. The third column stays 0 because the translation goes into the
             // position, 1 + 10.7 and 1 - 3.5, and not into the matrix.
             m.m01 = 2.0f;
             g.DrawImageMatrix(&gPicture, m, Rect(1, 2, 3, 4), 1.0f, 1.0f);
         },
         {"BltMatrix(11.7, -2.5) [1 2 0; 0 1 0] (1, 2, 3, 4)" + kScreenClip + kWhite + " linear"}},
        {"triangles keep raw vertices and get the translation apart",
         [&](Graphics& g) {
             translated(g);
             TriVertex a;
             a.x = 3.0f;
             a.y = 4.0f;
             g.DrawTriangleTex(&gPicture, a, TriVertex(), TriVertex());
         },
         {"BltTrianglesTex(1) first (3, 4)" + kWhite + " t(10.7, -3.5) clip (0, 0, 640, 480)"}},
    });
}

TEST(ImageDrawing, TheImageScaleAppliesToTheBasicMembersOnlyWithFloorAndCeil) {
    // Origin (15, 0) after translation (10, 0): a picture at x' = 10 lies -5 from it, -2.5 scaled, floored to -3.
    const auto halved = [](Graphics& g) {
        // Translate must come before SetScale, which adds the current translation to its origin.
        // The other way round the origin would stay at 5, and x' = 10 would land on 7 instead of
        // 12.
        g.Translate(10, 0);
        g.SetScale(0.5f, 0.5f, 5.0f, 0.0f);
    };
    ExpectDraws({
        {"doubled about the origin",
         [](Graphics& g) {
             g.SetScale(2.0f, 2.0f, 0.0f, 0.0f);
             g.DrawImage(&gSmall, 3, 4);
         },
         {"StretchBlt(6, 8, 20, 20) from (0, 0, 10, 10)" + kScreenClip + kWhite}},
        {"a source, halved",
         [&](Graphics& g) {
             halved(g);
             // Positions are floored and sizes rounded up: y = 3 halves to 1.5 and becomes 1,
             // while 7 halves to 3.5 and becomes 4. Rounding sizes down could leave gaps between
             // neighbouring pictures.
             g.DrawImage(&gPicture, 0, 3, Rect(0, 0, 7, 7));
         },
         {"StretchBlt(12, 1, 4, 4) from (0, 0, 7, 7)" + kScreenClip + kWhite}},
        {"a scaled source is refused past the edge too",
         [&](Graphics& g) {
             halved(g);
             // 95 + 7 = 102 passes the width of 100, so the check on the source also holds when
             // the scale turns the draw into a stretch.
             g.DrawImage(&gPicture, 0, 3, Rect(95, 0, 7, 7));
         },
         {}},
        {"a rectangle, halved, its source untested",
         [&](Graphics& g) {
             halved(g);
             g.SetFastStretch(true);
             // The source again passes the edge, 90 + 20 = 110, yet this member hands it to the
             // device unchanged. The height of 9 halves to 4.5 and becomes 5.
             g.DrawImage(&gPicture, Rect(0, 3, 7, 9), Rect(90, 0, 20, 10));
         },
         {"StretchBlt(12, 1, 4, 5) from (90, 0, 20, 10)" + kScreenClip + kWhite + " fast"}},
        {"a cel, halved",
         [&](Graphics& g) {
             halved(g);
             // Cel 1 starts at x = 33 in the sheet; its width of 33 halves to 16.5 and becomes 17.
             g.DrawImageCel(&gSheet, 0, 3, 1);
         },
         {"StretchBlt(12, 1, 17, 15) from (33, 0, 33, 30)" + kScreenClip + kWhite}},
        {"the stretching member ignores the scale",
         [&](Graphics& g) {
             halved(g);
             g.DrawImage(&gPicture, 0, 3, 30, 40);
         },
         {"StretchBlt(10, 3, 30, 40) from (0, 0, 100, 50)" + kScreenClip + kWhite}},
        {"so does the mirrored one",
         [&](Graphics& g) {
             halved(g);
             g.DrawImageMirror(&gPicture, 0, 3);
         },
         {"BltMirror(10, 3) (0, 0, 100, 50)" + kWhite}},
        {"and the float one",
         [&](Graphics& g) {
             halved(g);
             g.DrawImageF(&gPicture, 0.0f, 3.0f);
         },
         {"BltF(10, 3) (0, 0, 100, 50)" + kScreenClip + kWhite}},
    });
}

TEST(ImageDrawing, CelsOffTheGridDrawNothing) {
    // Cels are numbered along the rows, so with 3 columns cel 4 is 1 + 1 * 3 and cel 5 is 2 + 1 *
    // 3. A column of 3 is refused instead of running on into the next row, and cel 6 is the first
    // number past the 3 by 2 grid.
    ExpectDraws({
        {"cel 4 is column 1, row 1",
         [](Graphics& g) { g.DrawImageCel(&gSheet, 0, 0, 4); },
         {"Blt(0, 0) (33, 30, 33, 30)" + kWhite}},
        {"column 2, row 0",
         [](Graphics& g) { g.DrawImageCel(&gSheet, 0, 0, 2, 0); },
         {"Blt(0, 0) (66, 0, 33, 30)" + kWhite}},
        {"into a rectangle",
         [](Graphics& g) { g.DrawImageCel(&gSheet, Rect(1, 2, 3, 4), 5); },
         {"StretchBlt(1, 2, 3, 4) from (66, 30, 33, 30)" + kScreenClip + kWhite}},
        {"cel 6", [](Graphics& g) { g.DrawImageCel(&gSheet, 0, 0, 6); }, {}},
        {"cel -1", [](Graphics& g) { g.DrawImageCel(&gSheet, 0, 0, -1); }, {}},
        {"column 3", [](Graphics& g) { g.DrawImageCel(&gSheet, Rect(0, 0, 5, 5), 3, 0); }, {}},
        {"row 2", [](Graphics& g) { g.DrawImageCel(&gSheet, 0, 0, 0, 2); }, {}},
    });
}

TEST(ImageDrawing, ImagesGetTheModulationColourAndTheDrawMode) {
    ExpectDraws({
        {"colourised, additive",
         [](Graphics& g) {
             g.SetColor(Color(10, 20, 30, 40));
             g.SetColorizeImages(true);
             g.SetDrawMode(DrawMode::Additive);
             g.DrawImage(&gSmall, 0, 0);
         },
         {"Blt(0, 0) (0, 0, 10, 10) Color(10, 20, 30, 40) add"}},
        {"a multiplier without colourising",
         [](Graphics& g) {
             g.SetColor(Color(200, 100, 50, 128));
             g.PushColorMult();
             // Red must not show in the log: without colourising, an image takes the multiplier
             // alone and the current colour is left out.
             g.SetColor(Color::Red);
             g.DrawImageF(&gSmall, 0.0f, 0.0f);
         },
         {"BltF(0, 0) (0, 0, 10, 10)" + kScreenClip + " Color(200, 100, 50, 128)"}},
    });
}

// A transform centres the image on (x, y) plus its translations, here a 100 by 50 picture on (50, 60): a plain
// placement puts its corner at (0.5, 35.5) before truncation.
TEST(ImageDrawing, ATransformTakesTheCheapestMemberThatDrawsWhatItHolds) {
    // Writes the scale fields directly instead of calling Scale, so the transform holds a scale
    // and nothing else. The matrix logged for (-1, -1) therefore has to be built from these
    // fields.
    const auto scaled = [](float sx, float sy) {
        KavoTransform t;
        t.mScaled = true;
        t.mScaleX = sx;
        t.mScaleY = sy;
        return t;
    };
    const auto rotated = [] {
        KavoTransform t;
        t.RotateRad(1.0f);
        return t;
    };
    ExpectDraws({
        {"translation only, at whole pixels",
         [](Graphics& g) { g.DrawImageTransform(&gPicture, KavoTransform(), 50.0f, 60.0f); },
         {"Blt(0, 35) (0, 0, 100, 50)" + kWhite}},
        {"translation only, at a float position",
         [](Graphics& g) {
             KavoTransform t;
             t.mPreTransX = 1.0f;
             t.mPostTransY = 2.0f;
             // The pre-translation and the post-translation both move a plain placement: 0.5 + 1 =
             // 1.5 and 35.5 + 2 = 37.5.
             g.DrawImageTransform(&gPicture, t, Rect(0, 0, 100, 50), 50.0f, 60.0f, true);
         },
         {"BltF(1.5, 37.5) (0, 0, 100, 50)" + kScreenClip + kWhite}},
        {"rotated at whole pixels, the 0.5 only on the position",
         [&](Graphics& g) { g.DrawImageTransform(&gPicture, rotated(), 50.0f, 60.0f); },
         {"BltRotated(0, 35) (0, 0, 100, 50)" + kScreenClip + kWhite + " angle 1 about (50, 25)"}},
        {"rotated at a float position, the pre-translation moving the centre",
         [&](Graphics& g) {
             KavoTransform t = rotated();
             // The corner moves right by 10 and the centre inside the picture moves left by 10,
             // from 50 to 40. The point it turns about so stays put on the screen: 10.5 + 40
             // equals 0.5 + 50.
             t.mPreTransX = 10.0f;
             g.DrawImageTransform(&gPicture, t, Rect(0, 0, 100, 50), 50.0f, 60.0f, true);
         },
         {"BltRotated(10.5, 35.5) (0, 0, 100, 50)" + kScreenClip + kWhite + " angle 1 about (40, 25)"}},
        {"mirrored by (-1, 1), with the pre-translation",
         [](Graphics& g) {
             KavoTransform t;
             t.Scale(-1.0f, 1.0f);
             // Unlike the scaled branch below, the exact (-1, 1) mirror keeps both the 0.5 and the
             // pre-translation: 50 - 50 + 0.5 + 7 = 7.5, truncated to 7.
             t.mPreTransX = 7.0f;
             g.DrawImageTransform(&gPicture, t, 50.0f, 60.0f);
         },
         {"BltMirror(7, 35) (0, 0, 100, 50)" + kWhite}},
        {"scaled: the scaled size centred, no 0.5, no pre-translation",
         [&](Graphics& g) {
             // The size is 100 * 2 by 50 * 3, and half of it is taken off the position: 50 - 100 =
             // -50 and 60 - 75 = -15. The pre-translation set next must leave no trace in these
             // numbers.
             KavoTransform t = scaled(2.0f, 3.0f);
             t.mPreTransX = 7.0f;
             g.DrawImageTransform(&gPicture, t, 50.0f, 60.0f);
         },
         {"StretchBlt(-50, -15, 200, 150) from (0, 0, 100, 50)" + kScreenClip + kWhite}},
        {"a mirroring x scale spans the same pixels with a positive width",
         [&](Graphics& g) { g.DrawImageTransform(&gPicture, scaled(-2.0f, 1.0f), 50.0f, 60.0f); },
         {"StretchBlt(-50, 35, 200, 50) from (0, 0, 100, 50)" + kScreenClip + kWhite + " mirror"}},
        {"x scale -1 with another y scale is the stretched mirror too",
         [&](Graphics& g) { g.DrawImageTransform(&gPicture, scaled(-1.0f, 2.0f), 50.0f, 60.0f); },
         {"StretchBlt(0, 10, 100, 100) from (0, 0, 100, 50)" + kScreenClip + kWhite + " mirror"}},
        {"upside down goes through the matrix",
         [&](Graphics& g) { g.DrawImageTransform(&gPicture, scaled(-1.0f, -1.0f), 50.0f, 60.0f); },
         {"BltMatrix(50, 60) [-1 0 0; 0 -1 0] (0, 0, 100, 50)" + kScreenClip + kWhite}},
        {"complex goes through the matrix alone",
         [](Graphics& g) {
             KavoTransform t;
             t.Scale(2.0f, 2.0f);
             // Turning by 0 leaves the matrix as it was, but scaling and rotating together still
             // sends the transform down the matrix path. There the position is passed on as (5,
             // 6), neither moved to a corner nor given the 0.5.
             t.RotateRad(0.0f);
             g.DrawImageTransform(&gPicture, t, Rect(1, 2, 3, 4), 5.0f, 6.0f, false);
         },
         {"BltMatrix(5, 6) [2 0 0; 0 2 0] (1, 2, 3, 4)" + kScreenClip + kWhite}},
        {"the plain branch takes the image scale",
         [](Graphics& g) {
             g.SetScale(2.0f, 2.0f, 0.0f, 0.0f);
             // The corner is 5 - 5 + 0.5, truncated to 0, and the plain image member then doubles
             // it about the origin: still 0, with a size of 20.
             g.DrawImageTransform(&gSmall, KavoTransform(), 5.0f, 5.0f);
         },
         {"StretchBlt(0, 0, 20, 20) from (0, 0, 10, 10)" + kScreenClip + kWhite}},
    });
}

TEST(ImageDrawing, WithAThreeDObjectAFloatTransformGoesThroughTheMatrix) {
    static int token;
    RecordingRenderDevice gl;
    gl.mDevice3D = reinterpret_cast<Kavo::RenderDevice3D*>(&token);
    const TestDriverDevices driver(&gl, nullptr);
    SizedImage screen(640, 480);
    Graphics g(&screen);
    ASSERT_NE(g.Get3D(), nullptr);
    // Removes the line for the created context, so that only the two draws are compared.
    gl.mLog.clear();
    // Even a transform that does nothing takes the matrix here, since the float position is asked
    // for and a 3D object exists. The second draw differs only in its last argument and falls back
    // to a plain Blt at the truncated corner.
    g.DrawImageTransform(&gPicture, KavoTransform(), Rect(0, 0, 100, 50), 50.0f, 60.0f, true);
    g.DrawImageTransform(&gPicture, KavoTransform(), Rect(0, 0, 100, 50), 50.0f, 60.0f, false);
    EXPECT_EQ(gl.Calls(),
              (std::vector<std::string>{"BltMatrix(50, 60) [1 0 0; 0 1 0] (0, 0, 100, 50)" + kScreenClip + kWhite,
                                        "Blt(0, 35) (0, 0, 100, 50)" + kWhite}));
}

// Worked from the corner size 10 (a third of 30) and the middle tile of 10.
TEST_F(DrawingTest, ANinePartBoxKeepsItsCornersAndTilesEdgesAndCentreInsideTheirStrips) {
    SizedImage box(30, 30);
    mG.DrawImageBox(Rect(0, 0, 100, 40), &box);
    const Lines calls = TakeCalls();
    // In order: 4 corners, 8 tiles each for the top and bottom edge, 2 each for the left and right
    // edge, and 8 by 2 for the centre. The strips are 100 - 20 = 80 wide and 40 - 20 = 20 high, so
    // tiles of 10 fit without a cut.
    ASSERT_EQ(calls.size(), 4u + 16u + 4u + 16u);
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + 4),
              (Lines{"Blt(0, 0) (0, 0, 10, 10)" + kWhite, "Blt(90, 0) (20, 0, 10, 10)" + kWhite,
                     "Blt(0, 30) (0, 20, 10, 10)" + kWhite, "Blt(90, 30) (20, 20, 10, 10)" + kWhite}));
    // Top and bottom are drawn in one pass, a pair for each x, so the even offsets are the top
    // edge and the odd ones the bottom edge.
    for (int i = 0; i < 8; ++i) {
        const std::string x = std::to_string(10 + 10 * i);
        EXPECT_EQ(calls[4 + 2 * i], "Blt(" + x + ", 0) (10, 0, 10, 10)" + kWhite);
        EXPECT_EQ(calls[5 + 2 * i], "Blt(" + x + ", 30) (10, 20, 10, 10)" + kWhite);
    }
    EXPECT_EQ(Lines(calls.begin() + 20, calls.begin() + 24),
              (Lines{"Blt(0, 10) (0, 10, 10, 10)" + kWhite, "Blt(90, 10) (20, 10, 10, 10)" + kWhite,
                     "Blt(0, 20) (0, 10, 10, 10)" + kWhite, "Blt(90, 20) (20, 10, 10, 10)" + kWhite}));
    // The centre runs down each column before moving right, which is why j counts fastest in the
    // index.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(calls[24 + 2 * i + j], "Blt(" + std::to_string(10 + 10 * i) + ", " + std::to_string(10 + 10 * j) +
                                                 ") (10, 10, 10, 10)" + kWhite);
        }
    }
    EXPECT_EQ(mG.mClipRect, Rect(0, 0, 640, 480)) << "the clip comes back";
}

TEST_F(DrawingTest, ANinePartBoxNarrowerThanTwoCornersStretchesThemAndDropsTheMiddle) {
    SizedImage box(30, 30);
    // 15 is less than two corners of 10, so each corner becomes 15 / 2 + 1 = 8 wide and the right
    // one starts at 15 - 8 = 7, sharing one column with the left. Nothing is left between them, so
    // the top edge, bottom edge and centre are not drawn. The height of 40 has room for both
    // corners and keeps them at 10.
    mG.DrawImageBox(Rect(0, 0, 15, 40), &box);
    const std::string clip = kScreenClip + kWhite;
    EXPECT_EQ(TakeCalls(), (Lines{
                               "StretchBlt(0, 0, 8, 10) from (0, 0, 10, 10)" + clip,
                               "StretchBlt(7, 0, 8, 10) from (20, 0, 10, 10)" + clip,
                               "StretchBlt(0, 30, 8, 10) from (0, 20, 10, 10)" + clip,
                               "StretchBlt(7, 30, 8, 10) from (20, 20, 10, 10)" + clip,
                               // the left and right edges, tiled twice, clipped to the strip between the corners
                               "StretchBlt(0, 10, 8, 10) from (0, 10, 10, 10) clip (0, 10, 15, 20)" + kWhite,
                               "StretchBlt(7, 10, 8, 10) from (20, 10, 10, 10) clip (0, 10, 15, 20)" + kWhite,
                               "StretchBlt(0, 20, 8, 10) from (0, 10, 10, 10) clip (0, 10, 15, 20)" + kWhite,
                               "StretchBlt(7, 20, 8, 10) from (20, 10, 10, 10) clip (0, 10, 15, 20)" + kWhite,
                           }));
    EXPECT_EQ(mG.mClipRect, Rect(0, 0, 640, 480));
}

// The odd pixel goes to the corner, whichever way the width runs: -3 gives corners -3 / 2 + 1 = 0 wide.
TEST_F(DrawingTest, AShrunkCornerTakesTheOddPixelForANegativeWidthToo) {
    SizedImage box(30, 30);
    // In C++ -3 / 2 is -1 and -3 % 2 is -1, not 1, so a check for an odd width that compares the
    // remainder with 1 would miss this one and give a corner of -1.
    mG.DrawImageBox(Rect(0, 0, -3, 40), &box);
    const Lines calls = TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "StretchBlt(0, 0, 0, 10) from (0, 0, 10, 10)" + kScreenClip + kWhite);
}

TEST_F(DrawingTest, ABoxOfASourceRectangleCutsThatRectangleAndAnEmptyOneDrawsNothing) {
    SizedImage sheet(100, 100);
    mG.Translate(5, 5);
    // The first rectangle is the source and the second the destination. A third of 3 is 1, so each
    // of the nine parts is a single pixel, taken from 40 to 42 in the sheet and placed from 5 to 7
    // after the translation.
    mG.DrawImageBox(Rect(40, 40, 3, 3), Rect(0, 0, 3, 3), &sheet);
    EXPECT_EQ(TakeCalls(), (Lines{
                               "Blt(5, 5) (40, 40, 1, 1)" + kWhite,
                               "Blt(7, 5) (42, 40, 1, 1)" + kWhite,
                               "Blt(5, 7) (40, 42, 1, 1)" + kWhite,
                               "Blt(7, 7) (42, 42, 1, 1)" + kWhite,
                               "Blt(6, 5) (41, 40, 1, 1)" + kWhite,
                               "Blt(6, 7) (41, 42, 1, 1)" + kWhite,
                               "Blt(5, 6) (40, 41, 1, 1)" + kWhite,
                               "Blt(7, 6) (42, 41, 1, 1)" + kWhite,
                               "Blt(6, 6) (41, 41, 1, 1)" + kWhite,
                           }));
    // A width of 0 has to end the call before any corner is worked out; the odd-pixel rule would
    // otherwise still send stretches to the device.
    mG.DrawImageBox(Rect(0, 0, 0, 30), Rect(0, 0, 100, 100), &sheet);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(DrawingTest, EveryDrawMakesTheContextCurrentJustBeforeItsDeviceCall) {
    // Reads the raw log, because TakeCalls leaves out the SetCurrentContext lines this test is
    // about. Several contexts can share one device, so a draw that skipped that step could land in
    // another context.
    mDevice.mLog.clear();
    mG.DrawImage(&gSmall, 0, 0);
    mG.DrawImageF(&gSmall, 0.0f, 0.0f);
    mG.DrawImage(&gSmall, 700, 0);  // clipped away: no call at all
    EXPECT_EQ(mDevice.mLog, (Lines{"SetCurrentContext(100)", "Blt(0, 0) (0, 0, 10, 10)" + kWhite,
                                   "SetCurrentContext(100)", "BltF(0, 0) (0, 0, 10, 10)" + kScreenClip + kWhite}));
}

}  // namespace
