#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/RecordingWidget.h"

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::RecordingWidget;
using Testing::TouchAt;

constexpr int32_t kSlop = 10;  // on a manager 1024 wide

/// A scroller-like container S (0, 0, 400, 300) holding a client C that fills it, with a button-sized B inside
/// the client, under an outer container O; the containers ask for touches by rules set per test.
class ClaimRecheckWheel : public ::testing::Test {
protected:
    ClaimRecheckWheel() {
        mManager.Resize(TRect<int32_t>(0, 0, 1024, 768), TRect<int32_t>(0, 0, 1024, 768));
        mOuter = Make("O", {0, 0, 1024, 768});
        mScroller = Make("S", {100, 100, 400, 300});
        mClient = Make("C", {0, 0, 400, 300});
        mButton = Make("B", {20, 20, 100, 40});
        mManager.AddWidget(mOuter);
        mOuter->AddWidget(mScroller);
        mScroller->AddWidget(mClient);
        mClient->AddWidget(mButton);
        // The client itself takes no touches: what lands beside the button is the scroller's own.
        mClient->SetFlag(WidgetFlag::TakesTouches, false);
    }

    RecordingWidget* Make(const std::string& name, TRect<int32_t> rect) {
        mWidgets.push_back(std::make_unique<RecordingWidget>(mLog, name));
        mWidgets.back()->Resize(rect);
        return mWidgets.back().get();
    }

    std::vector<std::string> Drain() { return std::exchange(mLog, {}); }

    /// A scroller's rule: a move past the slop from where the finger went down, on the vertical axis.
    static std::function<bool(const Touch&)> PastSlopFrom(int32_t downY) {
        return [downY](const Touch& touch) {
            return touch.mPhase == TouchPhase::Moved && std::abs(touch.mY - downY) > kSlop;
        };
    }

    std::vector<std::string> mLog;
    WidgetManager mManager{nullptr};
    std::vector<std::unique_ptr<RecordingWidget>> mWidgets;
    RecordingWidget* mOuter;
    RecordingWidget* mScroller;
    RecordingWidget* mClient;
    RecordingWidget* mButton;
};

TEST_F(ClaimRecheckWheel, TheSlopIsTenPixelsPer1024OfTheManagersWidth) {
    EXPECT_EQ(mManager.GetTouchSlop(), kSlop);
    mManager.Resize(TRect<int32_t>(0, 0, 2048, 1536), TRect<int32_t>(0, 0, 2048, 1536));
    EXPECT_EQ(mManager.GetTouchSlop(), 20);
}

TEST_F(ClaimRecheckWheel, AContainerClaimingAMovedTouchCancelsItsHolderWhichGetsNoRelease) {
    // In the scroller's coordinates the button's touch goes down at y 40.
    mScroller->mClaims = PastSlopFrom(40);
    mOuter->mClaims = [](const Touch& touch) { return touch.mPhase == TouchPhase::Moved; };
    Touch touch = TouchAt(1, 150, 140);
    mManager.TouchBegan(touch);
    EXPECT_THAT(Drain(), ElementsAre("S:passes 50,40", "O:passes 150,140", "B:enter", "B:mouse down 30,20 1"));

    touch.mY = 146;  // within the slop: still the button's, and the outer container passes it too
    mManager.TouchMoved(touch);
    EXPECT_THAT(Drain(), ElementsAre("S:passes 50,46", "O:claims 150,146", "B:cancel 30,26", "B:leave", "O:enter",
                                     "O:drag 150,146"));
    touch.mY = 200;
    mManager.TouchMoved(touch);
    mManager.TouchEnded(touch);
    // Claimed once, the touch stays where it went: nobody is asked again.
    EXPECT_THAT(Drain(), ElementsAre("O:drag 150,200", "O:mouse up 150,200 1", "O:leave"));
    EXPECT_FALSE(mButton->mIsDown);
    EXPECT_FALSE(mOuter->mIsDown);
}

TEST_F(ClaimRecheckWheel, TheInnermostClaimantWinsAndHoldsTheTouchAsPressed) {
    mScroller->mClaims = PastSlopFrom(40);
    mOuter->mClaims = [](const Touch& touch) { return touch.mPhase == TouchPhase::Moved; };
    Touch touch = TouchAt(1, 150, 140);
    mManager.TouchBegan(touch);
    Drain();
    touch.mY = 110;  // 30 up at once: the scroller's rule holds before the outer one is asked
    mManager.TouchMoved(touch);
    EXPECT_THAT(Drain(), ElementsAre("S:claims 50,10", "B:cancel 30,-10", "B:leave", "S:enter", "S:drag 50,10"));
    EXPECT_TRUE(mScroller->mIsDown);
    EXPECT_FALSE(mButton->mIsDown);
    EXPECT_FALSE(mButton->mIsOver);
    mManager.TouchesCanceled();
    EXPECT_THAT(Drain(), ElementsAre("S:cancel 50,10", "S:leave"));
    EXPECT_FALSE(mScroller->mIsDown);
}

TEST_F(ClaimRecheckWheel, AContainerClaimingATouchDownTakesItBeforeTheWidgetUnderItSeesIt) {
    mScroller->mClaims = [](const Touch& touch) { return touch.mPhase == TouchPhase::Began; };
    Touch touch = TouchAt(1, 150, 140);
    mManager.TouchBegan(touch);
    mManager.TouchEnded(touch);
    EXPECT_THAT(Drain(),
                ElementsAre("S:claims 50,40", "S:enter", "S:mouse down 50,40 1", "S:mouse up 50,40 1", "S:leave"));
}

TEST_F(ClaimRecheckWheel, AClaimantThatTakesTheHolderOutOfTheTreeWhileAskedChangesNothingMore) {
    mScroller->mClaims = [&](const Touch& touch) {
        if (touch.mPhase != TouchPhase::Moved) return false;
        mClient->RemoveWidget(mButton);
        return true;
    };
    Touch touch = TouchAt(1, 150, 140);
    mManager.TouchBegan(touch);
    Drain();
    touch.mY = 200;
    mManager.TouchMoved(touch);
    mManager.TouchEnded(touch);
    // The answer came from a tree that has changed: the touch stays where it was, with its widget gone.
    EXPECT_THAT(Drain(), ElementsAre("S:claims 50,100"));
    EXPECT_FALSE(mScroller->mIsDown);
    EXPECT_FALSE(mManager.mMouseIn);
}

TEST_F(ClaimRecheckWheel, RecheckMovesCaptureAndOverToTheWidgetNowUnderTheLastTouchWithoutPressOrRelease) {
    RecordingWidget* belt = Make("A", {600, 0, 100, 100});
    RecordingWidget* board = Make("D", {600, 200, 100, 100});
    mManager.AddWidget(belt);
    mManager.AddWidget(board);
    mManager.RecheckTouchWidget();  // no touch down: nothing to do

    Touch touch = TouchAt(1, 650, 50);
    mManager.TouchBegan(touch);
    touch.mY = 250;
    mManager.TouchMoved(touch);
    EXPECT_THAT(Drain(), ElementsAre("A:enter", "A:mouse down 50,50 1", "A:leave", "A:drag 50,250"));

    mManager.RecheckTouchWidget();
    EXPECT_THAT(Drain(), ElementsAre("D:enter"));
    EXPECT_FALSE(belt->mIsDown);
    EXPECT_TRUE(board->mIsDown);
    mManager.RecheckTouchWidget();  // already where it belongs
    EXPECT_THAT(Drain(), IsEmpty());

    mManager.TouchEnded(touch);
    EXPECT_THAT(Drain(), ElementsAre("D:mouse up 50,50 1", "D:leave"));
    EXPECT_FALSE(board->mIsDown);
}

TEST_F(ClaimRecheckWheel, RecheckReleasesAHolderWithNothingUnderTheTouch) {
    Touch touch = TouchAt(1, 150, 140);
    mManager.TouchBegan(touch);
    touch.mX = 900;
    touch.mY = 700;
    mManager.TouchMoved(touch);
    Drain();
    mOuter->SetFlag(WidgetFlag::TakesTouches, false);
    mManager.RecheckTouchWidget();
    mManager.TouchEnded(touch);
    EXPECT_THAT(Drain(), IsEmpty());  // the button had already left; no release reaches it
    EXPECT_FALSE(mButton->mIsDown);
}

TEST_F(ClaimRecheckWheel, TheWheelGoesToTheInnermostWidgetUnderThePointerThatTakesItThenOutwards) {
    mScroller->mTakesWheel = true;
    mOuter->mTakesWheel = true;
    mManager.MouseWheel(150, 140, -2);
    EXPECT_THAT(Drain(), ElementsAre("B:wheel 30,20 -2", "C:wheel 50,40 -2", "S:wheel 50,40 -2"));

    mManager.MouseWheel(700, 500, 1);  // beside the scroller
    EXPECT_THAT(Drain(), ElementsAre("O:wheel 700,500 1"));

    // Below a modal widget the wheel scrolls nothing.
    RecordingWidget* dialog = Make("M", {800, 600, 100, 100});
    mManager.AddWidget(dialog);
    mManager.AddBaseModal(dialog);
    Drain();
    mManager.MouseWheel(150, 140, 1);
    EXPECT_THAT(Drain(), IsEmpty());
    mManager.MouseWheel(850, 650, 1);
    EXPECT_THAT(Drain(), ElementsAre("M:wheel 50,50 1"));
}

TEST_F(ClaimRecheckWheel, AWidgetThatLeavesTheTreeOnTheWheelEndsItsJourney) {
    mOuter->mTakesWheel = true;
    struct Leaver : RecordingWidget {
        using RecordingWidget::RecordingWidget;
        bool MouseWheel(int32_t x, int32_t y, int32_t steps) override {
            RecordingWidget::MouseWheel(x, y, steps);
            mParent->RemoveWidget(this);
            return false;
        }
    } leaver(mLog, "L");
    leaver.Resize(10, 200, 50, 50);
    mClient->AddWidget(&leaver);
    mManager.MouseWheel(120, 310, 1);
    EXPECT_THAT(Drain(), ElementsAre("L:wheel 10,10 1"));
    EXPECT_FALSE(mClient->HasWidget(&leaver));
}

}  // namespace
}  // namespace Kavo
