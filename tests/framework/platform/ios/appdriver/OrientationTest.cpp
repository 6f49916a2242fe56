// Orientation, the view transform and touches of the application driver.

#include <cmath>

#include "framework/graphics/Image.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"

namespace Kavo::testing {
namespace {

// Checks the mapping between the upright view and the landscape game, the list of touches that are
// down, and the turn from one orientation to another. The view is 768 by 1024 points, so at
// orientation 3 a view pixel (x, y) becomes game (y, width - x), and at 4 it becomes (height - y,
// x). A turn is driven by frames: a request is followed by a frame that starts it, and later
// frames read the run's virtual time to see how far it has come. Tests therefore alternate between
// AdvanceMs and RunFrameNow.
constexpr int kLandscapeRight = 3;
constexpr int kLandscapeLeft = 4;

void RunFrameNow(AppRun& run) {
    // The driver takes seconds and the run counts milliseconds; dividing as double keeps the
    // fraction that a turn of 300 ms depends on. Time does not move here, so callers advance it
    // first.
    run.mDriver->RunFrame(double(run.NowMs()) / 1000.0);
}

/// Turns the interface all the way, frames included.
void Turn(AppRun& run, int from, int to) {
    run.mDriver->RequestOrientation(from, to);
    RunFrameNow(run);
    // One millisecond past the duration, because a frame at exactly kRotationMs still counts as
    // rotating.
    run.AdvanceMs(iPhoneOSAppDriver::kRotationMs + 1);
    RunFrameNow(run);
}

struct Point {
    float x;
    float y;
};

Point ToGame(const iPhoneOSAppDriver& driver, Point view) {
    Point game{};
    driver.ViewToGame(view.x, view.y, &game.x, &game.y);
    return game;
}

TEST(TouchConversion, ViewPixelsOfTheLargeFrameBecomeGamePixelsInBothLandscapes) {
    TempFolder folder;
    AppRun run(folder.Path(), 2048);
    run.Open();
    const iPhoneOSAppDriver& driver = *run.mDriver;
    ASSERT_EQ(driver.mScreenWidth, 1536);
    ASSERT_EQ(driver.mScreenHeight, 2048);
    ASSERT_EQ(run.mDriver->GetOrientation(), kLandscapeRight);

    struct Case {
        int orientation;
        Point game;
    };
    // At 3, view (100, 200) gives x = 200 and y = 1536 - 100 = 1436. At 4 it gives x = 2048 - 200
    // = 1848 and y = 100.
    for (const Case& c : {Case{kLandscapeRight, {200, 1436}}, Case{kLandscapeLeft, {1848, 100}}}) {
        SCOPED_TRACE(c.orientation);
        // The run starts at 3, so only the second case turns. `driver` refers to the same object
        // and sees the new orientation.
        if (run.mDriver->GetOrientation() != c.orientation) Turn(run, run.mDriver->GetOrientation(), c.orientation);
        ASSERT_EQ(run.mDriver->GetOrientation(), c.orientation);
        const Point game = ToGame(driver, {100, 200});
        EXPECT_EQ(game.x, c.game.x);
        EXPECT_EQ(game.y, c.game.y);
        Point back{};
        // The inverse must restore the exact view pixel in both orientations.
        EXPECT_EQ(driver.GameToView(game.x, game.y, &back.x, &back.y), 0);
        EXPECT_EQ(back.x, 100);
        EXPECT_EQ(back.y, 200);
    }
}

TEST(TouchConversion, AHeadlessTapReachesTheWidgetInGamePixels) {
    // Picture (10, 10) is view point (758, 10); at content scale 2 it is view pixel (1516, 20), game (20, 20).
    struct Case {
        int art;
        RecordingWidget::Point reached;
    };
    for (const Case& c : {Case{1024, {10, 10}}, Case{2048, {20, 20}}}) {
        SCOPED_TRACE(c.art);
        TempFolder folder;
        AppRun run(folder.Path(), c.art);
        run.Launch();
        ASSERT_NE(run.mApp->mWidget, nullptr);
        // Taps are set for a time on the host's own clock, so the time already spent is added. 50
        // ms ahead lies well within the 100 ms run below.
        const uint64_t atMs = run.mHost->Clock().ElapsedNs() / 1'000'000 + 50;
        run.mHost->Tap(atMs, host::PicturePoint{10, 10});
        run.mHost->RunFor(100);
        const std::vector<RecordingWidget::Point> expected = {c.reached};
        EXPECT_EQ(run.mApp->mWidget->mTouches, expected);
        // The tap's end has arrived as well, so no touch is left down.
        EXPECT_TRUE(run.mDriver->GetTouches().empty());
    }
}

TEST(TouchConversion, TheDelegateHandsViewPointsOverInTruncatedViewPixels) {
    TempFolder folder;
    AppRun run(folder.Path(), 2048);
    run.Launch();
    ASSERT_EQ(run.mHost->GetView()->ContentScale(), 2.0f);
    host::Touch platform;
    platform.location = {100.5f, 40.9f};
    platform.previousLocation = {100.5f, 40.9f};
    Touch touch;
    run.mDelegate->setTouch(touch, &platform);
    // Scaling comes before truncation: 100.5 * 2 = 201 and 40.9 * 2 = 81.8, cut to 81. Truncating
    // first would give 200 and 80.
    EXPECT_EQ(touch.mX, 201);
    EXPECT_EQ(touch.mY, 81);
}

TEST(TouchConversion, TheDriverKeepsTheTouchesThatAreDown) {
    TempFolder folder;
    AppRun run(folder.Path());
    run.Open();
    iPhoneOSAppDriver& driver = *run.mDriver;
    Touch first;
    first.mPlatformTouch = 1;
    first.mX = 700;
    first.mY = 100;
    Touch second = first;
    second.mPlatformTouch = 2;
    second.mX = 600;
    driver.TouchBegan(first);
    driver.TouchBegan(second);
    // Only the identity is filled in: the driver finds the touch to drop by mPlatformTouch, not by
    // position.
    Touch lifted;
    lifted.mPlatformTouch = 1;
    driver.TouchEnded(lifted);
    ASSERT_EQ(driver.GetTouches().size(), 1u);
    EXPECT_EQ(driver.GetTouches()[0].mPlatformTouch, 2u);
    // The second touch was at view (600, 100), so y is 768 - 600 = 168; the first would have left
    // 68.
    EXPECT_EQ(driver.GetTouches()[0].mX, 100);  // in game pixels: (y, 768 - x)
    EXPECT_EQ(driver.GetTouches()[0].mY, 168);
    driver.TouchesCanceled();
    EXPECT_TRUE(driver.GetTouches().empty());
}

// Opens an application at orientation 3 for each test. The folder must stay declared before the
// run, which is built from its path.
class Rotation : public ::testing::Test {
protected:
    Rotation() : mRun(mFolder.Path()) { mRun.Open(); }

    TempFolder mFolder;
    AppRun mRun;
};

TEST_F(Rotation, TheTurnSwitchesAtItsMidpointAndEndsAfter300Milliseconds) {
    iPhoneOSAppDriver& driver = *mRun.mDriver;
    driver.RequestOrientation(kLandscapeRight, kLandscapeLeft);
    struct Step {
        uint64_t atMs;
        int orientation;
        bool rotating;
    };
    // The switch comes at 150, half of 300, and not at 149. At 300 the turn is still on; the first
    // frame after that ends it.
    const Step steps[] = {{0, 3, true}, {149, 3, true}, {150, 4, true}, {300, 4, true}, {301, 4, false}};
    uint64_t at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atMs);
        // Steps hold times since the request, so only the difference from the last one is added.
        mRun.AdvanceMs(step.atMs - at);
        at = step.atMs;
        // Emptied for each step, so that the count below covers this one frame: the application
        // hears of the new orientation once, at the midpoint.
        mRun.mApp->mLog.clear();
        RunFrameNow(mRun);
        EXPECT_EQ(driver.GetOrientation(), step.orientation);
        EXPECT_EQ(driver.IsRotating(), step.rotating);
        EXPECT_EQ(mRun.mApp->CountInLog("orientation 4"), step.atMs == 150 ? 1 : 0);
        if (step.atMs == 0) {
            EXPECT_FLOAT_EQ(driver.GetRotationAngle(), 90.0f);
        }
        if (step.atMs == 150) {
            // The screen image is rebuilt for the new orientation: the picture's size, landscape.
            const Image* screen = mRun.mApp->mGraphicsDriver->GetScreenImage();
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->mWidth, 1024);
            EXPECT_EQ(screen->mHeight, 768);
            // The widgets must draw into the rebuilt image and not go on using the one it
            // replaced.
            EXPECT_EQ(mRun.mApp->mWidgetManager->GetImage(), screen);
        }
    }
    EXPECT_FLOAT_EQ(driver.GetRotationAngle(), -90.0f);
}

TEST_F(Rotation, RequestsForTheSameOrUnknownOrientationsChangeNothing) {
    iPhoneOSAppDriver& driver = *mRun.mDriver;
    // Equal ends, an unknown target, an unknown start, and a valid pair whose target the interface
    // already has: none may start a turn.
    driver.RequestOrientation(3, 3);
    driver.RequestOrientation(3, 7);
    driver.RequestOrientation(7, 4);
    driver.RequestOrientation(4, 3);  // already in force
    EXPECT_FALSE(driver.IsRotating());
    RunFrameNow(mRun);
    EXPECT_EQ(driver.GetOrientation(), kLandscapeRight);
}

TEST(RotationTable, TurnsTakeTheirRowsAnglesWhereTheTableIsNotSymmetric) {
    struct Case {
        int from, to;
        float start, end;
    };
    // The interface stands at 3; each request is its own run.
    const Case cases[] = {{4, 2, -90.0f, -180.0f}, {2, 4, 180.0f, 270.0f}, {0, 4, 0.0f, 0.0f}, {3, 2, 90.0f, 180.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        TempFolder folder;
        AppRun run(folder.Path());
        run.Open();
        run.mDriver->RequestOrientation(c.from, c.to);
        RunFrameNow(run);
        EXPECT_FLOAT_EQ(run.mDriver->GetRotationAngle(), c.start);
        run.AdvanceMs(iPhoneOSAppDriver::kRotationMs + 1);
        RunFrameNow(run);
        EXPECT_FLOAT_EQ(run.mDriver->GetRotationAngle(), c.end);
        EXPECT_EQ(run.mDriver->GetOrientation(), c.to);
    }
}

TEST_F(Rotation, TheViewTransformOfOrientation3PutsTheGamesTopLeftAtClipOneOne) {
    const KavoTransform3D& m = *mRun.mDriver->GetViewTransform();
    struct Case {
        float x, y;
        float clipX, clipY;
    };
    // Game x runs down the clip space and game y runs to its left: clipX = 1 - y / 384 and clipY =
    // 1 - x / 512. The centre (512, 384) gives (0, 0) and the right end of the top edge (1024, 0)
    // gives (1, -1).
    const Case cases[] = {{0, 0, 1, 1}, {512, 384, 0, 0}, {1024, 0, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        // Row vector (x, y, 0, 1) times the matrix; float cos(pi/2) is not exactly 0.
        const float clipX = c.x * m.m[0][0] + c.y * m.m[1][0] + m.m[3][0];
        const float clipY = c.x * m.m[0][1] + c.y * m.m[1][1] + m.m[3][1];
        EXPECT_NEAR(clipX, c.clipX, 1e-5);
        EXPECT_NEAR(clipY, c.clipY, 1e-5);
    }
    // Game (10, 10) lies at view (758, 10): the corner of the square the window test paints there.
    float viewX = 0;
    float viewY = 0;
    // The pixel mapping must agree with the matrix above: x = 768 - 10 = 758 and y = 10.
    EXPECT_EQ(mRun.mDriver->GameToView(10, 10, &viewX, &viewY), 0);
    EXPECT_EQ(viewX, 758);
    EXPECT_EQ(viewY, 10);
}

}  // namespace
}  // namespace Kavo::testing
