/*
 * Checks which widget WidgetManager gives a touch to, that the touch stays with that widget until
 * it ends, and what is cleared when the touch or the widget goes away. Each test builds a small
 * tree, sends touches at manager points and compares the logged calls, whose positions are
 * relative to the widget that got them. Tap returns the log and empties it; tests that read mLog
 * directly see everything since the last Tap or clear. The down and over flags of the widgets and
 * the pointer fields of the manager are checked beside the log, since they can change without a
 * line in it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/RecordingWidget.h"

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::RecordingWidget;
using Testing::TouchAt;

class TouchRouting : public ::testing::Test {
protected:
    // The tree starts empty, so a touch that misses the widgets of a test logs nothing.
    TouchRouting() { mManager.Resize(TRect<int32_t>(0, 0, 1024, 768), TRect<int32_t>(0, 0, 1024, 768)); }

    // The widget belongs to the fixture and is not in the tree until the test adds it.
    RecordingWidget* Make(const std::string& name, TRect<int32_t> rect) {
        mWidgets.push_back(std::make_unique<RecordingWidget>(mLog, name));
        mWidgets.back()->Resize(rect);
        return mWidgets.back().get();
    }

    /// A touch-down and lift at one point; the log of what it reached.
    std::vector<std::string> Tap(int32_t x, int32_t y) {
        Touch touch = TouchAt(1, x, y);
        mManager.TouchBegan(touch);
        // The lift ends the capture, so one tap cannot influence where the next one goes.
        mManager.TouchEnded(touch);
        return std::exchange(mLog, {});
    }

    // Destruction runs from the last member to the first: the widgets go before the manager, and
    // the log they write to goes last.
    std::vector<std::string> mLog;
    WidgetManager mManager{nullptr};
    std::vector<std::unique_ptr<RecordingWidget>> mWidgets;
};

TEST_F(TouchRouting, ATouchReachesTheTopmostVisibleEnabledWidgetInItsOwnCoordinates) {
    RecordingWidget* a = Make("A", {0, 0, 100, 100});
    RecordingWidget* b = Make("B", {50, 50, 100, 100});
    mManager.AddWidget(a);
    mManager.AddWidget(b);

    // Both rectangles contain 75,75. B was added later and lies on top, and as it starts at 50,50
    // it sees the touch at 25,25.
    EXPECT_THAT(Tap(75, 75), ElementsAre("B:enter", "B:mouse down 25,25 1", "B:mouse up 25,25 1", "B:leave"));
    b->SetVisible(false);
    EXPECT_THAT(Tap(75, 75), ElementsAre("A:enter", "A:mouse down 75,75 1", "A:mouse up 75,75 1", "A:leave"));
    b->SetVisible(true);
    // B is visible again here, so being disabled is alone enough to let the touch through to A.
    b->SetDisabled(true);
    EXPECT_THAT(Tap(75, 75), ElementsAre("A:enter", "A:mouse down 75,75 1", "A:mouse up 75,75 1", "A:leave"));
    EXPECT_THAT(Tap(500, 500), IsEmpty());
}

TEST_F(TouchRouting, AWidgetThatTakesNoTouchesIsPassedOverButItsChildrenAreSearched) {
    RecordingWidget* a = Make("A", {0, 0, 100, 100});
    RecordingWidget* b = Make("B", {50, 50, 100, 100});
    RecordingWidget* c = Make("C", {0, 0, 20, 20});
    mManager.AddWidget(a);
    mManager.AddWidget(b);
    b->AddWidget(c);
    b->SetFlag(WidgetFlag::TakesTouches, false);

    // 55,55 is 5,5 inside both B and C, and C takes it although its parent takes none.
    EXPECT_THAT(Tap(55, 55), ElementsAre("C:enter", "C:mouse down 5,5 1", "C:mouse up 5,5 1", "C:leave"));
    // 90,90 is at 40,40 in B, outside the 20 by 20 child. B passes it over and the search goes on
    // to A below.
    EXPECT_THAT(Tap(90, 90), ElementsAre("A:enter", "A:mouse down 90,90 1", "A:mouse up 90,90 1", "A:leave"));
}

TEST_F(TouchRouting, TheInsetRectangleDecidesTheHitAndMayReachBeyondTheWidget) {
    RecordingWidget* wide = Make("W", {100, 0, 50, 50});
    // Negative insets widen the hit area to 50 + 160 = 210 pixels, from x 20 to 230 on the
    // manager. A touch at 30 therefore hits, and is reported at 30 - 100 = -70.
    wide->mMouseInsets = Insets(-80, 0, -80, 0);  // (-80, 0, w + 160, h)
    mManager.AddWidget(wide);
    EXPECT_THAT(Tap(30, 10), ElementsAre("W:enter", "W:mouse down -70,10 1", "W:mouse up -70,10 1", "W:leave"));

    // Positive insets shrink the area by 10 on each side. 105 is only 5 pixels into the widget and
    // misses, though it is inside the widget's rectangle.
    wide->mMouseInsets = Insets(10, 10, 10, 10);
    EXPECT_THAT(Tap(105, 25), IsEmpty());
}

/// Shows only its left half: the right half is a hole that touches go through.
class HalfWidget : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    // At a width of 100 the points from x 50 on are in the hole.
    bool IsPointVisible(int32_t x, int32_t) const override { return x < mWidth / 2; }
};

TEST_F(TouchRouting, AHoleInAWidgetNeitherTakesTouchesNorCountsAsOverIt) {
    RecordingWidget* below = Make("B", {0, 0, 100, 100});
    HalfWidget half(mLog, "H");
    half.Resize(0, 0, 100, 100);
    mManager.AddWidget(below);
    mManager.AddWidget(&half);

    // 75 is in the hole, so the search goes on to the widget below.
    EXPECT_THAT(Tap(75, 10), ElementsAre("B:enter", "B:mouse down 75,10 1", "B:mouse up 75,10 1", "B:leave"));
    Touch touch = TouchAt(1, 10, 10);
    mManager.TouchBegan(touch);
    // The touch slides into the hole while H holds it. H still gets the drag and the release, but
    // the hole counts as outside, so it is left first.
    touch.mX = 75;
    mManager.TouchMoved(touch);
    EXPECT_FALSE(half.mIsOver);
    mManager.TouchEnded(touch);
    EXPECT_THAT(mLog, ElementsAre("H:enter", "H:mouse down 10,10 1", "H:leave", "H:drag 75,10", "H:mouse up 75,10 1"));
    // The widget lives on the stack and is taken out of the tree before its scope ends.
    mManager.RemoveWidget(&half);
}

TEST_F(TouchRouting, ChildrenOfAClippingWidgetAreHitOnlyInsideIt) {
    RecordingWidget* parent = Make("P", {0, 0, 100, 100});
    RecordingWidget* child = Make("C", {80, 0, 50, 50});
    mManager.AddWidget(parent);
    parent->AddWidget(child);
    parent->SetFlag(WidgetFlag::TakesTouches, false);

    // C reaches from x 80 to 130, but its parent clips at 100. 120 is inside C and still misses
    // until clipping is turned off, when it is reported at 120 - 80 = 40.
    EXPECT_THAT(Tap(120, 10), IsEmpty());
    parent->SetClip(false);
    EXPECT_THAT(Tap(120, 10), ElementsAre("C:enter", "C:mouse down 40,10 1", "C:mouse up 40,10 1", "C:leave"));
}

TEST_F(TouchRouting, ACapturedTouchStaysWithItsWidgetWhenItMovesOffAndReportsOverChanges) {
    RecordingWidget* a = Make("A", {100, 100, 50, 50});
    RecordingWidget* b = Make("B", {200, 100, 50, 50});
    mManager.AddWidget(a);
    mManager.AddWidget(b);

    Touch touch = TouchAt(7, 110, 120, 2);
    mManager.TouchBegan(touch);
    EXPECT_TRUE(a->mIsDown);
    EXPECT_TRUE(a->mIsOver);
    // 210 is 110 from A's left edge. B lies under the finger and yet logs nothing, because the
    // touch belongs to A.
    touch.mX = 210;  // over B now
    mManager.TouchMoved(touch);
    EXPECT_FALSE(a->mIsOver);
    EXPECT_TRUE(a->mIsDown);
    touch.mX = 120;
    mManager.TouchMoved(touch);
    // The touch ends at a new place without a move before it. A was entered again at 120, so the
    // end first reports the leave and then the release at 230 - 100 = 130.
    touch.mX = 230;
    mManager.TouchEnded(touch);
    EXPECT_FALSE(a->mIsDown);
    // The tap count of the platform does not reach the mouse forms: a touch is always one click.
    EXPECT_THAT(mLog, ElementsAre("A:enter", "A:mouse down 10,20 1", "A:leave", "A:drag 110,20", "A:enter",
                                  "A:drag 20,20", "A:leave", "A:mouse up 130,20 1"));
}

TEST_F(TouchRouting, TwoFingersHoldTwoWidgetsAndThePointerStateFollowsTheLastEvent) {
    RecordingWidget* a = Make("A", {0, 0, 100, 100});
    RecordingWidget* b = Make("B", {200, 0, 100, 100});
    mManager.AddWidget(a);
    mManager.AddWidget(b);

    Touch first = TouchAt(1, 10, 10);
    Touch second = TouchAt(2, 210, 20);
    mManager.TouchBegan(first);
    mManager.TouchBegan(second);
    EXPECT_TRUE(a->mIsDown);
    EXPECT_TRUE(b->mIsDown);
    // The pointer position is one for all fingers and is overwritten by whichever touch came last.
    EXPECT_EQ(mManager.mLastMouseX, 210);
    EXPECT_EQ(mManager.mLastMouseY, 20);

    // The first finger is now over B, which has its own touch. A goes on receiving the drag and
    // the release.
    first.mX = 250;
    mManager.TouchMoved(first);
    EXPECT_EQ(mManager.mLastMouseX, 250);
    mManager.TouchEnded(first);
    EXPECT_FALSE(a->mIsDown);
    EXPECT_TRUE(b->mIsDown);
    // One finger is still down, so the pointer stays in and the lowest button bit stays set. The
    // last lift clears both.
    EXPECT_TRUE(mManager.mMouseIn);
    EXPECT_EQ(mManager.mDownButtons & 1, 1);

    mManager.TouchEnded(second);
    EXPECT_FALSE(mManager.mMouseIn);
    EXPECT_EQ(mManager.mDownButtons & 1, 0);
    EXPECT_THAT(mLog, ElementsAre("A:enter", "A:mouse down 10,10 1", "B:enter", "B:mouse down 10,20 1", "A:leave",
                                  "A:drag 250,10", "A:mouse up 250,10 1", "B:mouse up 10,20 1", "B:leave"));
}

TEST_F(TouchRouting, TouchPositionsFollowTheCaptorWhenItMoves) {
    RecordingWidget* parent = Make("P", {100, 100, 300, 300});
    RecordingWidget* child = Make("C", {10, 10, 50, 50});
    mManager.AddWidget(parent);
    parent->AddWidget(child);

    Touch touch = TouchAt(1, 120, 130);
    mManager.TouchBegan(touch);
    // The child's corner moves from 110,110 to 210,110 during the touch. The next position is
    // worked out from its present place, 230 - 210 = 20; with the place at touch-down it would
    // have been 120.
    parent->Move(200, 100);
    touch.mPrevX = 120;
    touch.mX = 230;
    mManager.TouchMoved(touch);
    EXPECT_THAT(mLog, ElementsAre("C:enter", "C:mouse down 10,20 1", "C:drag 20,20"));
}

TEST_F(TouchRouting, CancellingTellsEveryCaptorWithoutARelease) {
    RecordingWidget* a = Make("A", {0, 0, 100, 100});
    RecordingWidget* b = Make("B", {200, 0, 100, 100});
    mManager.AddWidget(a);
    mManager.AddWidget(b);
    Touch first = TouchAt(1, 10, 10);
    Touch second = TouchAt(2, 220, 30);
    // This touch has no widget, so cancelling it adds no line to the log.
    Touch onNothing = TouchAt(3, 500, 500);
    mManager.TouchBegan(first);
    mManager.TouchBegan(second);
    mManager.TouchBegan(onNothing);
    mLog.clear();

    mManager.TouchesCanceled();
    // Each captor gets its cancel at its own last position and then a leave, with no mouse up
    // between them.
    EXPECT_THAT(mLog, ElementsAre("A:cancel 10,10", "A:leave", "B:cancel 20,30", "B:leave"));
    EXPECT_FALSE(a->mIsDown);
    EXPECT_FALSE(b->mIsDown);
    EXPECT_FALSE(mManager.mMouseIn);

    mLog.clear();
    mManager.TouchEnded(first);  // already cancelled
    EXPECT_THAT(mLog, IsEmpty());
}

TEST_F(TouchRouting, TouchesNeverSeenToBeginOrWithoutAPlaceChangeNothing) {
    RecordingWidget* a = Make("A", {0, 0, 100, 100});
    mManager.AddWidget(a);

    Touch stray = TouchAt(9, 50, 50);
    mManager.TouchMoved(stray);
    mManager.TouchEnded(stray);
    // A touch at -1,-1 has no place. Its start is ignored, and so the last pointer position stays
    // at 0.
    Touch unplaced = TouchAt(4, -1, -1);
    mManager.TouchBegan(unplaced);
    EXPECT_THAT(mLog, IsEmpty());
    EXPECT_EQ(mManager.mLastMouseX, 0);
    EXPECT_FALSE(mManager.mMouseIn);

    // A held touch that loses its place is cancelled where it was last seen rather than released.
    Touch held = TouchAt(5, 30, 40);
    mManager.TouchBegan(held);
    held.mX = held.mY = -1;
    mManager.TouchMoved(held);
    // The capture ended with the cancel, so this lift adds nothing.
    mManager.TouchEnded(held);
    EXPECT_THAT(mLog, ElementsAre("A:enter", "A:mouse down 30,40 1", "A:cancel 30,40", "A:leave"));
    EXPECT_FALSE(a->mIsDown);
    EXPECT_FALSE(mManager.mMouseIn);
}

TEST_F(TouchRouting, ARemovedOrDestroyedWidgetLosesItsTouchAndGetsNoFurtherCalls) {
    RecordingWidget* a = Make("A", {0, 0, 100, 100});
    // With this flag the touch-down also gives A the focus, which is logged before the enter.
    a->SetFlag(WidgetFlag::TakesFocus, true);
    mManager.AddWidget(a);
    Touch touch = TouchAt(1, 10, 10);
    mManager.TouchBegan(touch);
    // Removal clears the down and over flags without a leave or a cancel; the loss of focus is the
    // one call A still gets.
    mManager.RemoveWidget(a);
    EXPECT_FALSE(a->mIsDown);
    EXPECT_FALSE(a->mIsOver);
    EXPECT_EQ(mManager.GetFocusWidget(), nullptr);
    // The finger is still down for the platform, but its later events have no widget to go to.
    mManager.TouchMoved(touch);
    mManager.TouchEnded(touch);
    EXPECT_THAT(mLog, ElementsAre("A:got focus", "A:enter", "A:mouse down 10,10 1", "A:lost focus"));
    // Back in the tree it starts afresh: the next touch enters it again.
    mLog.clear();
    mManager.AddWidget(a);
    EXPECT_THAT(Tap(10, 10),
                ElementsAre("A:got focus", "A:enter", "A:mouse down 10,10 1", "A:mouse up 10,10 1", "A:leave"));
    // With A out of the tree, D is the only widget the next touch can land on.
    mManager.RemoveWidget(a);

    mLog.clear();
    auto doomed = std::make_unique<RecordingWidget>(mLog, "D");
    doomed->Resize(0, 0, 100, 100);
    mManager.AddWidget(doomed.get());
    mManager.TouchBegan(touch);
    // D is destroyed while it holds the touch. The move and the cancel that follow must not reach
    // it, so the manager has to have dropped its pointer by then.
    doomed.reset();
    mManager.TouchMoved(touch);
    mManager.TouchesCanceled();
    EXPECT_THAT(mLog, ElementsAre("D:enter", "D:mouse down 10,10 1"));
}

}  // namespace
}  // namespace Kavo
