/*
 * Checks that a scroller tells taps from drags, moves its client within limits, and animates,
 * glides and shows an indicator as it should. Finger events pass through the manager to the client
 * until a drag passes the slop; then the scroller takes the touch and the client gets a cancel
 * instead of a mouse up. The client's position is the negated scroll offset, so the tests read its
 * mX and mY to see where the content stands. Animations, glides and fades advance only through
 * UpdateFrame, which makes the number of updates part of what a test asserts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/Finger.h"
#include "tests/framework/widgets/support/RecordingWidget.h"

namespace Kavo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using Testing::Finger;
using ::testing::IsEmpty;
using ::testing::Not;
using Testing::RecordingButtonListener;
using Testing::RecordingWidget;

/// A 400x300 scroller at the manager's origin over a 400x1000 client that logs what reaches it. The scroller
/// owns its client, so the client is made on the heap and handed over.
class Scrolling : public ::testing::Test {
protected:
    Scrolling() {
        mManager.Resize(TRect<int32_t>(0, 0, 1024, 768), TRect<int32_t>(0, 0, 1024, 768));
        mScroller->Resize(0, 0, 400, 300);
        mClient->Resize(0, 0, 400, 1000);
        mScroller->AddWidget(mClient);
        mManager.AddWidget(mScroller.get());
    }

    void Updates(int count) {
        for (int i = 0; i < count; ++i) mManager.UpdateFrame();
    }
    /// A slow drag: the finger comes to rest for an update before it lifts, so nothing glides.
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
        mFinger.Down(fromX, fromY);
        mFinger.SlideTo(toX, toY);
        mManager.UpdateFrame();
        mFinger.Up();
    }
    int32_t ClientY() const { return mClient->mY; }

    // The log comes first because the client writes to it until it is destroyed. The scroller is
    // declared after the manager, so it and the client it owns go before the manager does.
    std::vector<std::string> mLog;
    WidgetManager mManager{nullptr};
    std::unique_ptr<ScrollWidget> mScroller = std::make_unique<ScrollWidget>();
    RecordingWidget* mClient = new RecordingWidget(mLog, "client");
    Finger mFinger{mManager};
};

TEST_F(Scrolling, ADragFollowsTheFingerAndPastTheEndMovesHalfAsFarThenSpringsBack) {
    EXPECT_EQ(mScroller->GetClient(), mClient);
    // The limit is the client's size less the scroller's: 1000 - 300 = 700 down and nothing
    // sideways.
    EXPECT_EQ(mScroller->GetScrollLimit(), TPoint<int32_t>(0, 700));

    Drag(200, 250, 200, 50);
    EXPECT_EQ(ClientY(), -200);
    // Jumps back without animation so that the long drag below starts from 0.
    mScroller->ScrollToMin(false);

    // 800 px up is 100 past the end of 700: the content shows half of that.
    mFinger.Down(200, 290);
    mFinger.SlideTo(200, 90);
    mFinger.MoveTo(200, -510);
    EXPECT_EQ(ClientY(), -750);
    // A still update before the lift takes away the release speed, so what follows is the spring
    // back and not a glide.
    mManager.UpdateFrame();
    mFinger.Up();
    Updates(ScrollWidget::kAnimationUpdates);
    EXPECT_EQ(ClientY(), -700);
    EXPECT_FALSE(mScroller->IsMoving());
}

TEST_F(Scrolling, WithoutBounceADragStopsAtTheLimits) {
    mScroller->EnableBounce(false);
    mFinger.Down(200, 290);
    mFinger.SlideTo(200, 90);
    mFinger.MoveTo(200, -510);
    // The same 800 pixels as with bounce, but the content never passes 700, even while the finger
    // is down.
    EXPECT_EQ(ClientY(), -700);
    mManager.UpdateFrame();
    mFinger.Up();
    Updates(ScrollWidget::kAnimationUpdates);
    EXPECT_EQ(ClientY(), -700);

    mFinger.Down(200, 10);
    mFinger.SlideTo(200, 290);
    // 740 pixels downward against 700 to go back: the content stops at 0 at the other end too.
    mFinger.MoveTo(200, 750);
    EXPECT_EQ(ClientY(), 0);
    mFinger.Up();
}

TEST_F(Scrolling, ScrollToClampsToTheLimitsAndIsIgnoredWhileDisabled) {
    mScroller->ScrollTo(TPoint<int32_t>(0, 400), false);
    EXPECT_EQ(ClientY(), -400);
    mScroller->ScrollTo(TPoint<int32_t>(0, 5000), false);
    EXPECT_EQ(ClientY(), -700);
    mScroller->ScrollToMin(false);
    EXPECT_EQ(ClientY(), 0);

    // Animated, it eases out: most of the way early, there at the end.
    mScroller->ScrollTo(TPoint<int32_t>(0, 600), true);
    // After 10 updates at least half of the 600 is behind it but the end is not reached, which a
    // linear or instant move could miss; the remaining updates bring it exactly there.
    Updates(10);
    EXPECT_LT(ClientY(), -300);
    EXPECT_GT(ClientY(), -600);
    Updates(ScrollWidget::kAnimationUpdates - 10);
    EXPECT_EQ(ClientY(), -600);
    mScroller->ScrollToMin(true);
    Updates(ScrollWidget::kAnimationUpdates);
    EXPECT_EQ(ClientY(), 0);
    // Already there, nothing moves, and a tap right after still reaches the content.
    mScroller->ScrollToMin(true);
    EXPECT_FALSE(mScroller->IsMoving());
    mLog.clear();
    // Had the scroller counted as moving, it would have swallowed this touch to stop the content.
    mFinger.Tap(100, 100);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "client:mouse up 100,100 1"), 1);

    // Disabling blocks instant and animated scrolls alike, and below it also keeps an existing
    // offset of 300 where it is.
    mScroller->SetDisabled(true);
    mScroller->ScrollTo(TPoint<int32_t>(0, 400), false);
    mScroller->ScrollTo(TPoint<int32_t>(0, 400), true);
    Updates(ScrollWidget::kAnimationUpdates);
    EXPECT_EQ(ClientY(), 0);
    mScroller->SetDisabled(false);
    mScroller->ScrollTo(TPoint<int32_t>(0, 300), false);
    mScroller->SetDisabled(true);
    mScroller->ScrollToMin(false);
    EXPECT_EQ(ClientY(), -300);
}

TEST_F(Scrolling, AHorizontalScrollerIgnoresVerticalDrags) {
    mScroller->SetScrollMode(AxisBit(ScrollAxis::Horizontal));
    // The client outgrows the scroller both ways, so it is the mode, not a lack of room, that
    // stops the vertical drag. The scroller is told of the new size to work out its limits afresh.
    mClient->Resize(0, 0, 1000, 1000);
    mScroller->ClientSizeChanged();
    Drag(200, 250, 200, 50);
    EXPECT_EQ(mClient->GetRect(), TRect<int32_t>(0, 0, 1000, 1000));
    // The vertical drag stayed a touch of the client's.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "client:mouse up 200,50 1"), 1);
    Drag(300, 100, 100, 100);
    EXPECT_EQ(mClient->mX, -200);
    EXPECT_EQ(mClient->mY, 0);
}

TEST_F(Scrolling, ATouchWithinTheSlopIsATapAndBeyondItADragThatCancelsTheTap) {
    mFinger.Down(100, 100);
    // Six pixels stay within the slop, so the client sees the touch from start to finish and the
    // content stays put.
    mFinger.SlideTo(100, 94);
    mFinger.Up();
    EXPECT_THAT(mLog,
                ElementsAre("client:enter", "client:mouse down 100,100 1", "client:drag 100,99", "client:drag 100,98",
                            "client:drag 100,97", "client:drag 100,96", "client:drag 100,95", "client:drag 100,94",
                            "client:mouse up 100,94 1", "client:leave"));
    EXPECT_EQ(ClientY(), 0);
    mLog.clear();

    // The eleventh pixel is past the slop of 10: the scroller takes the touch from there on.
    mFinger.Down(100, 100);
    mFinger.SlideTo(100, 70);
    mManager.UpdateFrame();
    mFinger.Up();
    // The frame update logs an entry of its own, which would upset the positions counted from the
    // end.
    std::erase(mLog, "client:update");
    ASSERT_GE(mLog.size(), 3u);
    EXPECT_EQ(mLog[0], "client:enter");
    EXPECT_EQ(mLog[1], "client:mouse down 100,100 1");
    EXPECT_EQ(mLog[mLog.size() - 2], "client:cancel 100,89");
    EXPECT_EQ(mLog.back(), "client:leave");
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "client:mouse up 100,70 1"), 0);
    // The content moves the full 30 pixels, including the 11 that passed before the scroller took
    // over.
    EXPECT_EQ(ClientY(), -30);
}

TEST_F(Scrolling, AButtonInTheClientIsPressedButNeverDepressedByADrag) {
    RecordingButtonListener listener;
    auto button = std::make_unique<ButtonWidget>(4, &listener);
    button->Resize(50, 50, 100, 100);
    mClient->AddWidget(button.get());
    mFinger.Down(100, 100);
    mFinger.SlideTo(100, 70);
    mManager.UpdateFrame();
    mFinger.Up();
    const std::vector<std::string> dragged = listener.Take();
    // The press goes out at touch-down, before anyone can know that a drag follows. Asserting it
    // also makes sure the list is not empty before back() is read.
    ASSERT_THAT(dragged, Contains("press 4 1"));
    EXPECT_THAT(dragged, Not(Contains("depress 4")));
    EXPECT_EQ(dragged.back(), "leave 4");

    mFinger.Tap(100, 100);
    // A plain tap on the scrolled button shows the full sequence for comparison, with the depress
    // between press and leave.
    EXPECT_THAT(listener.Take(), ElementsAre("enter 4", "press 4 1", "press 4", "depress 4", "leave 4"));
}

TEST_F(Scrolling, ADragOnTheScrollerItselfStartsWhereThatFingerWentDownAfterATapInTheContent) {
    RecordingButtonListener listener;
    auto button = std::make_unique<ButtonWidget>(4, &listener);
    button->Resize(50, 50, 100, 100);
    mClient->AddWidget(button.get());
    // Beside the button the touch lands on the scroller itself.
    mClient->SetFlag(WidgetFlag::TakesTouches, false);
    mFinger.Tap(100, 100);
    ASSERT_THAT(listener.Take(), Contains("depress 4"));

    // 250 - 200 = 50. Had the scroller measured from the earlier tap at height 100, the content
    // would stand elsewhere.
    Drag(300, 250, 300, 200);
    EXPECT_EQ(ClientY(), -50);
}

TEST_F(Scrolling, AFastReleaseGlidesSlowingDownAndATouchOnMovingContentStopsItAndTapsNothing) {
    mFinger.Down(200, 250);
    // Ten moves of 10 pixels with an update after each set a steady speed of 10 per update; the
    // last move to 140 brings the total to 110.
    for (int32_t y = 240; y >= 150; y -= 10) {
        mFinger.MoveTo(200, y);
        mManager.UpdateFrame();
    }
    mFinger.MoveTo(200, 140);
    mFinger.Up();
    EXPECT_EQ(ClientY(), -110);
    mManager.UpdateFrame();
    EXPECT_EQ(ClientY(), -120);  // on at the release speed of 10 a step
    mManager.UpdateFrame();
    // 120 + 9.5 = 129.5, which shows as 130 on whole pixels.
    EXPECT_EQ(ClientY(), -130);  // then 9.5
    EXPECT_TRUE(mScroller->IsMoving());

    mLog.clear();
    mFinger.Down(100, 100);
    mManager.UpdateFrame();
    mFinger.Up();
    EXPECT_FALSE(mScroller->IsMoving());
    EXPECT_EQ(ClientY(), -130);
    std::erase(mLog, "client:update");
    // Neither the touch-down nor the release reached the client: the touch was used up in stopping
    // the glide.
    EXPECT_THAT(mLog, IsEmpty());
}

TEST_F(Scrolling, TheIndicatorIsAProxyOnTopSizedByTheViewportAndFadesOnceTheContentRests) {
    Image bar;
    bar.mWidth = 6;
    bar.mHeight = 30;
    mScroller->SetScrollIndicatorImage(&bar);
    const Widget* indicator = mScroller->GetIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(mScroller->GetChildren().back(), indicator);
    EXPECT_FALSE(indicator->HasFlag(WidgetFlag::TakesTouches));
    // A touch on the indicator's area still reaches the client.
    mFinger.Tap(395, 10);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "client:mouse up 395,10 1"), 1);

    // 300 of 1000 shows: a bar of 90 on the right edge, travelling the 210 that are left.
    EXPECT_EQ(mScroller->GetIndicatorRect(ScrollAxis::Vertical), TRect<int32_t>(394, 0, 6, 90));
    mScroller->ScrollTo(TPoint<int32_t>(0, 350), true);
    // The indicator is at full strength as soon as the scroll starts. The fade begins once the
    // content rests, so half of the fade updates leave 0.5.
    EXPECT_EQ(mScroller->GetIndicatorAlpha(), 1.0);
    Updates(ScrollWidget::kAnimationUpdates);
    // 350 of 700 is half way, so the bar stands at half of its 210 pixels of travel.
    EXPECT_EQ(mScroller->GetIndicatorRect(ScrollAxis::Vertical), TRect<int32_t>(394, 105, 6, 90));
    Updates(ScrollWidget::kIndicatorFadeUpdates / 2);
    EXPECT_DOUBLE_EQ(mScroller->GetIndicatorAlpha(), 0.5);
    Updates(ScrollWidget::kIndicatorFadeUpdates / 2);
    EXPECT_EQ(mScroller->GetIndicatorAlpha(), 0.0);

    mScroller->SetScrollIndicatorImage(nullptr);
    EXPECT_EQ(mScroller->GetIndicator(), nullptr);
    EXPECT_EQ(mScroller->GetChildren().size(), 1u);
}

TEST_F(Scrolling, OnlyTheFirstWidgetAddedIsTheClientAndAReAddedClientKeepsTheOffsetWithNewLimits) {
    std::vector<std::string> otherLog;
    RecordingWidget other(otherLog, "other");
    mScroller->AddWidget(&other);
    // The second widget is turned away without a parent, so the scroller does not own it and it
    // can live on the stack.
    EXPECT_EQ(other.mParent, nullptr);

    mScroller->ScrollTo(TPoint<int32_t>(0, 400), false);
    mScroller->RemoveWidget(mClient);
    // Resizing puts the client back at 0, yet adding it again restores the scroller's offset of
    // 400, which still fits the new limit of 900 - 300 = 600.
    mClient->Resize(0, 0, 400, 900);
    mScroller->AddWidget(mClient);
    EXPECT_EQ(mScroller->GetScrollLimit(), TPoint<int32_t>(0, 600));
    EXPECT_EQ(ClientY(), -400);

    // A client that shrinks pulls the content back inside the new limits, and so does a taller scroller.
    mClient->Resize(0, -400, 400, 500);
    mScroller->ClientSizeChanged();
    EXPECT_EQ(ClientY(), -200);
    mScroller->Resize(0, 0, 400, 450);
    EXPECT_EQ(ClientY(), -50);
}

TEST_F(Scrolling, TheWheelScrollsTheInnermostScrollerATenthOfItsHeightAStep) {
    // One step is 300 / 10 = 30 pixels. Negative steps move towards the end, so -2 gives 60 and
    // the step back leaves 30.
    mManager.MouseWheel(100, 100, -2);
    EXPECT_EQ(ClientY(), -60);
    mManager.MouseWheel(100, 100, 1);
    EXPECT_EQ(ClientY(), -30);
    mScroller->SetDisabled(true);
    mManager.MouseWheel(100, 100, -2);
    EXPECT_EQ(ClientY(), -30);
}

}  // namespace
}  // namespace Kavo
