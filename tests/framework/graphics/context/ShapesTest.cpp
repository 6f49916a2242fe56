/*
 * Draws rectangles, lines and polygons through a graphics context and compares the device calls
 * that come out, written as text, with expected lines. Most checks are tables of named cases, each
 * pairing a lambda that sets up and uses the context with the calls it must cause, an empty list
 * meaning none. The numbers show what the context has already done to the coordinates, such as
 * translating and clipping, before the device sees them. Two tests work on a recording device
 * directly to reach the polygon paths the tables do not.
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
using Kavo::TPoint;
using KavoTest::DrawCase;
using KavoTest::DrawingTest;
using KavoTest::ExpectDraws;
using KavoTest::RecordingRenderDevice;
using KavoTest::SizedImage;
using KavoTest::TestDriverDevices;
using Rect = Kavo::TRect<int32_t>;
using Point = TPoint<int32_t>;

const std::string kBlack = " Color(0, 0, 0, 255)";

TEST(RectangleDrawing, FillsAreClippedHereAndAnEmptyIntersectionStillReachesTheDevice) {
    // No case here sets a clip, so the 640 by 480 one applies: a fill starting at x 640 is cut to
    // width 0 and is still sent, while one further out becomes all zeros.
    ExpectDraws({
        {"inside", [](Graphics& g) { g.FillRect(1, 2, 3, 4); }, {"FillRect(1, 2, 3, 4)" + kBlack}},
        {"transparent: no call",
         [](Graphics& g) {
             g.SetColor(Color(255, 255, 255, 0));
             g.FillRect(1, 2, 3, 4);
         },
         {}},
        {"transparent by its multiplier",
         [](Graphics& g) {
             g.SetColor(Color(255, 255, 255, 0));
             g.PushColorMult();
             // Opaque white times the transparent multiplier still has alpha 0: whether to fill is
             // decided on the final colour, not on the one last set.
             g.SetColor(Color::White);
             g.FillRect(1, 2, 3, 4);
         },
         {}},
        {"apart from the clip", [](Graphics& g) { g.FillRect(700, 0, 5, 5); }, {"FillRect(0, 0, 0, 0)" + kBlack}},
        {"touching the clip's right edge",
         [](Graphics& g) { g.FillRect(640, 3, 5, 5); },
         {"FillRect(640, 3, 0, 5)" + kBlack}},
        {"translation truncated toward zero, then clipped",
         [](Graphics& g) {
             // The offsets become 10 and -3, so the rectangle covers y -3 to 2 and the clip leaves
             // 2 rows. Rounding down would give -4 and leave 1.
             g.mTransX = 10.7f;
             g.mTransY = -3.5f;
             g.FillRect(Rect(0, 0, 5, 5));
         },
         {"FillRect(10, 0, 5, 2)" + kBlack}},
        {"final colour and additive mode",
         [](Graphics& g) {
             g.SetColor(Color(200, 100, 50, 255));
             g.PushColorMult();
             g.SetColor(Color(255, 128, 0, 128));
             g.SetDrawMode(DrawMode::Additive);
             g.FillRect(0, 0, 1, 1);
         },
         {"FillRect(0, 0, 1, 1) Color(200, 50, 0, 128) add"}},
        {"the image scale does not apply",
         [](Graphics& g) {
             g.SetScale(2.0f, 2.0f, 0.0f, 0.0f);
             g.FillRect(3, 4, 5, 6);
         },
         {"FillRect(3, 4, 5, 6)" + kBlack}},
    });
}

TEST(RectangleDrawing, AnOutlineIsOneDeviceCallOnlyWhenItLiesWhollyInsideTheClip) {
    // An outline covers one column and one row more than its width and height: from x 629 a width
    // of 10 ends in column 639, the last inside, while from 630 it needs column 640. When split,
    // the left and right sides skip the top and bottom rows, so no corner is filled twice.
    ExpectDraws({
        {"inside", [](Graphics& g) { g.DrawRect(0, 0, 10, 10); }, {"DrawRect(0, 0, 10, 10)" + kBlack}},
        {"reaching the last column exactly",
         [](Graphics& g) { g.DrawRect(629, 469, 10, 10); },
         {"DrawRect(629, 469, 10, 10)" + kBlack}},
        {"one pixel over: four clipped fills, top, bottom, left, right",
         [](Graphics& g) { g.DrawRect(630, 0, 10, 10); },
         {"FillRect(630, 0, 10, 1)" + kBlack, "FillRect(630, 10, 10, 1)" + kBlack, "FillRect(630, 1, 1, 9)" + kBlack,
          "FillRect(640, 1, 0, 9)" + kBlack}},
        {"crossing the left edge, translated",
         [](Graphics& g) {
             g.Translate(-10, 0);
             g.DrawRect(5, 0, 10, 10);
         },
         {"FillRect(0, 0, 6, 1)" + kBlack, "FillRect(0, 10, 6, 1)" + kBlack, "FillRect(0, 0, 0, 0)" + kBlack,
          "FillRect(5, 1, 1, 9)" + kBlack}},
        {"transparent: nothing",
         [](Graphics& g) {
             g.SetColor(Color(1, 2, 3, 0));
             g.DrawRect(0, 0, 10, 10);
         },
         {}},
    });
}

TEST(LineDrawing, LinesAreClippedToTheLastPixelInsideAndMayComeBackExchanged) {
    // Cuts fall on column 639 and row 479, not on 640 and 480, and keep the slope: from (600, 0)
    // towards (700, 100) column 639 is reached at y 39.
    ExpectDraws({
        {"cut on the left", [](Graphics& g) { g.DrawLine(-10, 5, 10, 5); }, {"DrawLine(0, 5)-(10, 5)" + kBlack}},
        {"given right to left", [](Graphics& g) { g.DrawLine(10, 5, -10, 5); }, {"DrawLine(0, 5)-(10, 5)" + kBlack}},
        {"wholly left of the clip", [](Graphics& g) { g.DrawLine(-20, 5, -10, 50); }, {}},
        {"cut on the right at column 639",
         [](Graphics& g) { g.DrawLine(600, 0, 700, 100); },
         {"DrawLine(600, 0)-(639, 39)" + kBlack}},
        {"vertical, outside the columns", [](Graphics& g) { g.DrawLine(700, 0, 700, 10); }, {}},
        {"horizontal, below the rows", [](Graphics& g) { g.DrawLine(0, 480, 10, 480); }, {}},
        {"upwards, cut at row 479",
         [](Graphics& g) { g.DrawLine(5, 500, 5, 400); },
         {"DrawLine(5, 400)-(5, 479)" + kBlack}},
        {"cut at the top", [](Graphics& g) { g.DrawLine(0, -10, 20, 10); }, {"DrawLine(10, 0)-(20, 10)" + kBlack}},
        {"the float translation as it is",
         [](Graphics& g) {
             // A fill drops the fraction of the translation; a line passes it on.
             g.mTransX = 0.5f;
             g.mTransY = 0.25f;
             g.DrawLine(0, 0, 10, 0);
         },
         {"DrawLine(0.5, 0.25)-(10.5, 0.25)" + kBlack}},
        {"a transparent line still reaches the device",
         [](Graphics& g) {
             g.SetColor(Color(9, 9, 9, 0));
             g.DrawLine(1, 1, 2, 2);
         },
         {"DrawLine(1, 1)-(2, 2) Color(9, 9, 9, 0)"}},
    });
}

// Builds the tail of an expected FillScanLines entry, one bracket a row, such as "[4: 3 +10]" for
// row 4, left end 3, width 10. Rows count up by one from firstRow, so a gap cannot be described.
std::string Spans(int32_t firstRow, const std::vector<std::pair<int32_t, int32_t>>& xAndWidth) {
    std::string text;
    for (size_t i = 0; i < xAndWidth.size(); ++i) {
        text += " [" + std::to_string(firstRow + static_cast<int32_t>(i)) + ": " + std::to_string(xAndWidth[i].first) +
                " +" + std::to_string(xAndWidth[i].second) + "]";
    }
    return text;
}

const Point kSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// Its long edge crosses each row centre half a pixel further left: 7.5, 6.5, ... 0.5.
const Point kTriangle[] = {{0, 0}, {8, 0}, {0, 8}};

// A pixel centre lying exactly on the right edge still counts: in the triangle's row 0 that edge
// stands at 7.5, the centre of pixel 7, so the span is 8 wide.
TEST(PolygonFilling, APolygonBecomesOneCallOfSpansSampledAtPixelCentres) {
    const std::vector<std::pair<int32_t, int32_t>> tenWide(10, {0, 10});
    ExpectDraws({
        {"the square", [](Graphics& g) { g.PolyFill(kSquare, 4); }, {"FillScanLines(10)" + kBlack + Spans(0, tenWide)}},
        {"the square, translated",
         [](Graphics& g) {
             g.Translate(3, 4);
             g.PolyFill(kSquare, 4, true);
         },
         {"FillScanLines(10)" + kBlack + Spans(4, std::vector<std::pair<int32_t, int32_t>>(10, {3, 10}))}},
        {"a triangle",
         [](Graphics& g) { g.PolyFill(kTriangle, 3); },
         {"FillScanLines(8)" + kBlack + Spans(0, {{0, 8}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}})}},
        {"a triangle against the clip's left and bottom",
         [](Graphics& g) {
             g.SetClipRect(2, 0, 100, 4);
             g.PolyFill(kTriangle, 3);
         },
         {"FillScanLines(4)" + kBlack + Spans(0, {{2, 6}, {2, 5}, {2, 4}, {2, 3}})}},
        {"wholly outside the clip: one call without spans",
         [](Graphics& g) {
             // Clipping away every row still costs a device call, whereas a vertex count of 0
             // returns before one is made.
             g.Translate(0, 1000);
             g.PolyFill(kSquare, 4);
         },
         {"FillScanLines(0)" + kBlack}},
        {"no vertices: no call", [](Graphics& g) { g.PolyFill(kSquare, 0); }, {}},
    });
}

TEST_F(DrawingTest, AConvexPolygonGoesToADeviceThatFillsPolygonsWithTheTruncatedTranslation) {
    mDevice.mCanFillPoly = true;
    mG.mTransX = 2.9f;
    mG.mTransY = -1.5f;
    // The last argument says that the polygon is convex. On this route the vertices go out
    // unscanned, with the offsets cut to 2 and -1, and even an empty polygon reaches the device.
    mG.PolyFill(kSquare, 4, true);
    mG.PolyFill(kSquare, 0, true);
    EXPECT_EQ(TakeCalls(), (Lines{"FillPoly(4) clip (0, 0, 640, 480)" + kBlack + " t(2, -1)",
                                  "FillPoly(0) clip (0, 0, 640, 480)" + kBlack + " t(2, -1)"}));

    // Not said to be convex: scanned here, the float translation kept. The square then spans y -1.5 to 8.5, whose
    // rows 0 to 7 lie inside the clip.
    mG.PolyFill(kSquare, 4);
    // The left edge at 2.9 lies past the centre of pixel 2, so each span starts at 3, where the
    // truncated offset would have given 2.
    EXPECT_EQ(TakeCalls(),
              (Lines{"FillScanLines(8)" + kBlack + Spans(0, std::vector<std::pair<int32_t, int32_t>>(8, {3, 10}))}));
}

TEST(PolygonFilling, AFillHandsTheDeviceAtMost8192Spans) {
    RecordingRenderDevice device;
    const TestDriverDevices driver(nullptr, &device);
    SizedImage tall(20, 9000);
    Graphics g(&tall);
    const Point column[] = {{0, 0}, {10, 0}, {10, 9000}, {0, 9000}};
    // Drops whatever setting up the context recorded, so that the fill's single call can be
    // counted. Of its 9000 rows the last 808 go undrawn.
    device.mLog.clear();
    g.PolyFill(column, 4);
    const std::vector<std::string> calls = device.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("FillScanLines(8192)", 0), 0u);
    EXPECT_NE(calls[0].find("[8191: 0 +10]"), std::string::npos) << "the first 8192 rows are kept";
}

}  // namespace
