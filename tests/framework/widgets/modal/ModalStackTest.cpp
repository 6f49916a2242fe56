/*
 * Drives the modal levels of a WidgetManager and reads from a shared log which widgets still get
 * touches, keys, updates and draws. The fixture puts a focused, screen-filling W at the bottom.
 * Tests then push levels with AddBaseModal and take them off with RemoveBaseModal, by removing the
 * widget or by destroying it. Besides the log they ask the manager for its top modal widget, its
 * depth and its focus widget. Drain empties the log, so an expected list holds the calls made
 * since the drain before it, in order across widgets.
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

class ModalStack : public ::testing::Test {
protected:
    ModalStack() {
        mManager.Resize(TRect<int32_t>(0, 0, 1024, 768), TRect<int32_t>(0, 0, 1024, 768));
        mScreen = Add("W", {0, 0, 1024, 768});
        // W holds the focus from the start, so the first modal level has a holder to take it from
        // and to give it back to.
        mManager.SetFocus(mScreen);
        Drain();
    }

    // The fixture owns the widget but leaves it outside the tree, for tests that nest it in
    // another widget or never add it. Add goes one step further and hands it to the manager, above
    // what was added before.
    RecordingWidget* Make(const std::string& name, TRect<int32_t> rect) {
        mWidgets.push_back(std::make_unique<RecordingWidget>(mLog, name));
        mWidgets.back()->Resize(rect);
        return mWidgets.back().get();
    }
    RecordingWidget* Add(const std::string& name, TRect<int32_t> rect) {
        RecordingWidget* widget = Make(name, rect);
        mManager.AddWidget(widget);
        return widget;
    }

    // Lines logged before the tap and not yet drained come back too, so a test drains first when
    // it wants the tap alone.
    std::vector<std::string> Tap(int32_t x, int32_t y) {
        Touch touch = TouchAt(1, x, y);
        mManager.TouchBegan(touch);
        mManager.TouchEnded(touch);
        return Drain();
    }

    std::vector<std::string> Drain() { return std::exchange(mLog, {}); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // widgets go while the manager and the log they refer to still exist.
    std::vector<std::string> mLog;
    WidgetManager mManager{nullptr};
    std::vector<std::unique_ptr<RecordingWidget>> mWidgets;
    RecordingWidget* mScreen;
};

TEST_F(ModalStack, BelowAModalWidgetNothingTakesTouchesWhileItStillUpdatesAndDraws) {
    RecordingWidget* dialog = Add("D", {300, 200, 400, 300});
    mManager.AddBaseModal(dialog);
    // The old holder hears of the loss before the new one hears of the gain.
    EXPECT_THAT(Drain(), ElementsAre("W:lost focus", "D:got focus"));

    EXPECT_THAT(Tap(10, 10), IsEmpty());
    // D starts at 300,200, so the point 310,210 is 10,10 inside it.
    EXPECT_THAT(Tap(310, 210), ElementsAre("D:enter", "D:mouse down 10,10 1", "D:mouse up 10,10 1", "D:leave"));
    mManager.UpdateFrame();
    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("W:update", "D:update", "W:draw", "D:draw"));
    // Keys go to the focus widget, which the new level made D. The log shows the key code as a
    // number.
    mManager.KeyDown(KeyCode::Escape);
    EXPECT_THAT(Drain(), ElementsAre("D:down 27"));

    // What lies inside W lies below the dialog as well; what is drawn after the dialog does not.
    RecordingWidget* inside = Make("I", {0, 0, 50, 50});
    mScreen->AddWidget(inside);
    RecordingWidget* above = Add("A", {900, 0, 100, 100});
    EXPECT_TRUE(mManager.IsBelowModal(inside));
    EXPECT_TRUE(mManager.IsBelowModal(mScreen));
    EXPECT_FALSE(mManager.IsBelowModal(above));
    EXPECT_FALSE(mManager.IsBelowModal(dialog));
    EXPECT_THAT(Tap(10, 10), IsEmpty());
    EXPECT_THAT(Tap(910, 10), ElementsAre("A:enter", "A:mouse down 10,10 1", "A:mouse up 10,10 1", "A:leave"));

    mManager.RemoveBaseModal(dialog);
    EXPECT_THAT(Drain(), ElementsAre("D:lost focus", "W:got focus"));
    EXPECT_THAT(Tap(10, 10), ElementsAre("I:enter", "I:mouse down 10,10 1", "I:mouse up 10,10 1", "I:leave"));
}

TEST_F(ModalStack, TheLevelsFlagsChangeWhatLiesBelow) {
    RecordingWidget* dialog = Add("D", {300, 200, 400, 300});
    // The second argument names the flags taken from everything below the level. Update and Draw
    // are named here and touches are not, so W falls silent in a frame but can still be tapped.
    mManager.AddBaseModal(dialog, FlagsMod(0, FlagBit(WidgetFlag::Update) | FlagBit(WidgetFlag::Draw)));
    Drain();
    mManager.UpdateFrame();
    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("D:update", "D:draw"));
    EXPECT_EQ(mManager.GetEffectiveFlags(mScreen) & FlagBit(WidgetFlag::Update), 0u);
    // The level changes what lies below it, while the modal widget keeps its own flags.
    EXPECT_EQ(mManager.GetEffectiveFlags(dialog), dialog->mWidgetFlags);
    // These flags leave touches to what lies below.
    EXPECT_THAT(Tap(10, 10), ElementsAre("W:enter", "W:mouse down 10,10 1", "W:mouse up 10,10 1", "W:leave"));
}

TEST_F(ModalStack, WhatIsDrawnAfterAHiddenBranchHoldingTheModalWidgetLiesAbove) {
    RecordingWidget* hidden = Add("H", {0, 0, 100, 100});
    RecordingWidget* dialog = Make("D", {0, 0, 50, 50});
    hidden->AddWidget(dialog);
    hidden->SetVisible(false);
    RecordingWidget* above = Add("A", {900, 0, 100, 100});
    // D sits inside the hidden H and logs no draw, so drawing cannot depend on reaching D to know
    // where the level begins. A comes after that branch and keeps Draw, while W comes before it
    // and loses the flag.
    mManager.AddBaseModal(dialog, FlagsMod(0, FlagBit(WidgetFlag::Draw)));
    Drain();

    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("A:draw"));
    EXPECT_FALSE(mManager.IsBelowModal(above));
}

TEST_F(ModalStack, AModalWidgetThatAlreadyHoldsTheFocusInsideKeepsIt) {
    RecordingWidget* dialog = Add("D", {300, 200, 400, 300});
    RecordingWidget* box = Make("B", {10, 10, 100, 20});
    dialog->AddWidget(box);
    // The focus is already inside the dialog when the level is added, so it stays on the box
    // instead of moving to the dialog.
    mManager.SetFocus(box);
    mManager.AddBaseModal(dialog);
    EXPECT_EQ(mManager.GetFocusWidget(), box);
    mManager.RemoveBaseModal(dialog);
    EXPECT_EQ(mManager.GetFocusWidget(), box);  // the focus it found
}

TEST_F(ModalStack, NestedLevelsUnwindInOrderAndRemovingALowerOnePopsTheOnesAbove) {
    RecordingWidget* first = Add("1", {0, 0, 100, 100});
    RecordingWidget* second = Add("2", {100, 0, 100, 100});
    RecordingWidget* third = Add("3", {200, 0, 100, 100});
    mManager.AddBaseModal(first);
    mManager.AddBaseModal(second);
    mManager.AddBaseModal(third);
    EXPECT_EQ(mManager.GetModalDepth(), 3u);
    Drain();
    // The point is inside the second widget, which spans x 100 to 200.
    EXPECT_THAT(Tap(150, 10), IsEmpty());  // the second lies below the third

    // A level gives the focus back to the widget that had it when the level was added, so the
    // focus steps from third to second to first to W.
    mManager.RemoveBaseModal(third);
    EXPECT_EQ(mManager.GetBaseModal(), second);
    EXPECT_EQ(mManager.GetFocusWidget(), second);
    mManager.RemoveBaseModal(second);
    EXPECT_EQ(mManager.GetFocusWidget(), first);
    mManager.RemoveBaseModal(first);
    EXPECT_EQ(mManager.GetBaseModal(), nullptr);
    EXPECT_EQ(mManager.GetFocusWidget(), mScreen);

    mManager.AddBaseModal(first);
    mManager.AddBaseModal(second);
    mManager.AddBaseModal(third);
    // The third level stands on the second and goes with it, which takes the depth from 3 to 1.
    mManager.RemoveBaseModal(second);
    EXPECT_EQ(mManager.GetModalDepth(), 1u);
    EXPECT_EQ(mManager.GetBaseModal(), first);
    EXPECT_EQ(mManager.GetFocusWidget(), first);

    RecordingWidget* never = Make("N", {});
    // A widget without a level leaves the stack untouched.
    mManager.RemoveBaseModal(never);
    EXPECT_EQ(mManager.GetModalDepth(), 1u);
}

TEST_F(ModalStack, AModalWidgetRemovedFromTheTreeStaysModalUntilItsLevelIsRemoved) {
    RecordingWidget* dialog = Add("D", {300, 200, 400, 300});
    mManager.AddBaseModal(dialog);
    // Leaving the tree does not end the level: W stays blocked until RemoveBaseModal is called.
    mManager.RemoveWidget(dialog);
    EXPECT_EQ(mManager.GetBaseModal(), dialog);
    Drain();
    EXPECT_THAT(Tap(10, 10), IsEmpty());
    mManager.RemoveBaseModal(dialog);
    EXPECT_EQ(mManager.GetFocusWidget(), mScreen);
    Drain();
    EXPECT_THAT(Tap(10, 10), ElementsAre("W:enter", "W:mouse down 10,10 1", "W:mouse up 10,10 1", "W:leave"));
}

TEST_F(ModalStack, DestroyingAModalWidgetTakesItsLevelOffTheStack) {
    // These two are owned by the test itself, so that it can destroy them while their levels
    // stand.
    auto top = std::make_unique<RecordingWidget>(mLog, "T");
    auto middle = std::make_unique<RecordingWidget>(mLog, "M");
    RecordingWidget* bottom = Add("B", {0, 0, 100, 100});
    mManager.AddWidget(middle.get());
    mManager.AddWidget(top.get());
    mManager.AddBaseModal(bottom);
    mManager.AddBaseModal(middle.get());
    mManager.AddBaseModal(top.get());

    // From the middle: the top level stays and now gives back what the middle one would have.
    middle.reset();
    EXPECT_EQ(mManager.GetModalDepth(), 2u);
    EXPECT_EQ(mManager.GetBaseModal(), top.get());
    // The top level took the focus from the middle widget, which is gone, so the focus returns to
    // the bottom one.
    mManager.RemoveBaseModal(top.get());
    EXPECT_EQ(mManager.GetBaseModal(), bottom);
    EXPECT_EQ(mManager.GetFocusWidget(), bottom);

    mManager.AddBaseModal(top.get());
    // Destroying the top widget has the same effect as removing its level, focus included.
    top.reset();
    EXPECT_EQ(mManager.GetModalDepth(), 1u);
    EXPECT_EQ(mManager.GetBaseModal(), bottom);
    EXPECT_EQ(mManager.GetFocusWidget(), bottom);
}

}  // namespace
}  // namespace Kavo
