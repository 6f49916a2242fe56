/*
 * Drives button widgets through a widget manager with a simulated finger and checks what their
 * listener hears and which look they choose. The finger feeds touches to the manager, which routes
 * them to the widget under them, and the recording listener collects the reports as text. Time
 * passes only through explicit UpdateFrame() calls, so the counts of ticks and fade steps are
 * exact. Take() hands over what was recorded so far, which lets a test check one stage after
 * another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/Finger.h"

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using Testing::Finger;
using ::testing::IsEmpty;
using Testing::RecordingButtonListener;

// The shared button covers x from 100 to 149 and y from 100 to 139, so a touch at 110,110 hits it
// and one at 300,300 misses. Tests with widgets of their own place them clear of that area.
class Buttons : public ::testing::Test {
protected:
    Buttons() {
        mManager.Resize(TRect<int32_t>(0, 0, 1024, 768), TRect<int32_t>(0, 0, 1024, 768));
        mButton.Resize(100, 100, 50, 40);
        mManager.AddWidget(&mButton);
    }

    WidgetManager mManager{nullptr};
    RecordingButtonListener mListener;
    ButtonWidget mButton{5, &mListener};
    Finger mFinger{mManager};
};

// A press is reported in two forms, with and without a second number, hence the two entries. Three
// updates while held give three ticks, and the release gives the depress before the leave.
TEST_F(Buttons, APressHeldForThreeUpdatesEntersPressesTicksThenDepressesAndLeaves) {
    mFinger.Down(110, 110);
    EXPECT_TRUE(mButton.IsPressed());
    for (int i = 0; i < 3; ++i) mManager.UpdateFrame();
    mFinger.Up();
    EXPECT_FALSE(mButton.IsPressed());
    EXPECT_THAT(mListener.Take(),
                ElementsAre("enter 5", "press 5 1", "press 5", "tick 5", "tick 5", "tick 5", "depress 5", "leave 5"));
    // No finger, no ticks.
    mManager.UpdateFrame();
    EXPECT_THAT(mListener.Take(), IsEmpty());
}

// Positions are reported relative to the button: 120,115 becomes 20,15. Coming back with the
// finger still down enters again and counts as pressed, but brings no second press report.
TEST_F(Buttons, SlidingOffAndBackLeavesAndEntersAndOnlyAReleaseOverItDepresses) {
    mFinger.Down(110, 110);
    mFinger.MoveTo(120, 115);
    mFinger.MoveTo(300, 300);
    EXPECT_FALSE(mButton.IsPressed());
    mManager.UpdateFrame();  // held, but not over it: no tick
    mFinger.MoveTo(130, 120);
    EXPECT_TRUE(mButton.IsPressed());
    mFinger.MoveTo(300, 300);
    mFinger.Up();
    EXPECT_THAT(mListener.Take(), ElementsAre("enter 5", "press 5 1", "press 5", "move 5 20,15", "leave 5", "enter 5",
                                              "move 5 30,20", "leave 5"));
}

TEST_F(Buttons, ADisabledOrHiddenButtonReportsNothing) {
    mButton.mHidden = true;
    mFinger.Down(110, 110);
    mManager.UpdateFrame();
    mFinger.Up();
    EXPECT_THAT(mListener.Take(), IsEmpty());

    // Disabled while held: the release says nothing either.
    mButton.mHidden = false;
    mFinger.Down(110, 110);
    // The release after this must stay silent, so the expected list ends with the press and holds
    // neither a depress nor a leave.
    mButton.SetDisabled(true);
    EXPECT_FALSE(mButton.IsPressed());
    mManager.UpdateFrame();
    mFinger.Up();
    EXPECT_THAT(mListener.Take(), ElementsAre("enter 5", "press 5 1", "press 5"));
}

/// Logs like the recording listener, and takes the button out of the tree on one report.
class RemovingListener : public RecordingButtonListener {
public:
    // The base class logs first, so the report that triggers the removal is itself in the list.
    // mButton must be set and in a tree, as its parent is used directly.
    void ButtonMouseEnter(int32_t id) override {
        RecordingButtonListener::ButtonMouseEnter(id);
        if (mOnEnter) mButton->mParent->RemoveWidget(mButton);
    }
    void ButtonDepress(int32_t id) override {
        RecordingButtonListener::ButtonDepress(id);
        if (mOnDepress) mButton->mParent->RemoveWidget(mButton);
    }
    Widget* mButton = nullptr;
    bool mOnEnter = false;
    bool mOnDepress = false;
};

// The listener changes the tree while the button is still in the middle of reporting. Removal on
// entering must suppress the press, and removal on the release must suppress the leave.
TEST_F(Buttons, AButtonTakenOutOfTheTreeByItsListenerHearsNothingMoreAndComesBackAtRest) {
    RemovingListener listener;
    ButtonWidget button(6, &listener);
    listener.mButton = &button;
    button.Resize(300, 300, 50, 40);

    for (const bool onEnter : {true, false}) {
        SCOPED_TRACE(onEnter ? "taken out on entering" : "taken out on its release");
        listener.mOnEnter = onEnter;
        listener.mOnDepress = !onEnter;
        mManager.AddWidget(&button);
        mFinger.Tap(310, 310);
        if (onEnter) {
            EXPECT_THAT(listener.Take(), ElementsAre("enter 6"));
        } else {
            EXPECT_THAT(listener.Take(), ElementsAre("enter 6", "press 6 1", "press 6", "depress 6"));
        }
        // The finger's later events no longer reach the removed button, so the removal itself has
        // to clear both flags; otherwise the button would come back looking held.
        EXPECT_FALSE(button.mIsDown);
        EXPECT_FALSE(button.mIsOver);

        // Back in the tree with no finger on it: no ticks, nothing pressed.
        listener.mOnEnter = listener.mOnDepress = false;
        mManager.AddWidget(&button);
        mManager.UpdateFrame();
        EXPECT_FALSE(button.IsPressed());
        EXPECT_THAT(listener.Take(), IsEmpty());
        // Leaves the button outside the tree for the next pass, which adds it again, and for the
        // end of the test, where it is destroyed before the manager.
        mManager.RemoveWidget(&button);
    }
}

// Each row sets one state and names the expected face. Disabled wins over a fade in progress. A
// held button without a down picture falls back to the over picture, then to the normal one, and
// in both cases the second value of the look is 1 instead of 0. A latched button shows the down
// face at rest and the over face while held.
TEST_F(Buttons, TheLookFollowsDownDisabledFadingOverOverNormal) {
    Image normal;
    Image over;
    Image down;
    Image disabled;
    struct Case {
        const char* what;
        bool held;
        bool isDisabled;
        // The highlight level set by hand; at 0.4 with no finger on the button it stands for a
        // fade still running out.
        double level;
        bool withOver;
        bool withDown;
        bool inverted;
        ButtonLook look;
        ButtonColor label;
    };
    const Case cases[] = {
        {"resting", false, false, 0.0, true, true, false, {ButtonFace::Normal, 0}, ButtonColor::Label},
        {"held", true, false, 0.0, true, true, false, {ButtonFace::Down, 0}, ButtonColor::LabelHighlighted},
        {"held, no down picture",
         true,
         false,
         0.0,
         true,
         false,
         false,
         {ButtonFace::Over, 1},
         ButtonColor::LabelHighlighted},
        {"held, normal only",
         true,
         false,
         0.0,
         false,
         false,
         false,
         {ButtonFace::Normal, 1},
         ButtonColor::LabelHighlighted},
        {"fading out", false, false, 0.4, true, true, false, {ButtonFace::FadingOver, 0}, ButtonColor::Label},
        {"disabled before fading", false, true, 0.4, true, true, false, {ButtonFace::Disabled, 0}, ButtonColor::Label},
        {"latched", false, false, 0.0, true, true, true, {ButtonFace::Down, 0}, ButtonColor::LabelHighlighted},
        {"latched and held", true, false, 0.0, true, true, true, {ButtonFace::Over, 0}, ButtonColor::LabelHighlighted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 50, 40);
        button.mButtonImage = &normal;
        button.mOverImage = c.withOver ? &over : nullptr;
        button.mDownImage = c.withDown ? &down : nullptr;
        button.mDisabledImage = &disabled;
        // No frame update runs in this loop, so the level is not faded away before the look is
        // read.
        button.mHighlightLevel = c.level;
        button.mInverted = c.inverted;
        button.SetDisabled(c.isDisabled);
        mManager.AddWidget(&button);
        // The button under test sits at 0,0, so this touch hits it and not the fixture's button at
        // 100,100.
        if (c.held) mFinger.Down(10, 10);
        EXPECT_EQ(button.GetLook(), c.look);
        EXPECT_EQ(button.GetLabelColor(), c.label);
        if (c.held) mFinger.Up();
        mManager.RemoveWidget(&button);
    }

    // A rectangle of the sheet makes a state usable without an image of its own.
    ButtonWidget sheet(2, nullptr);
    sheet.mNormalRect = TRect<int32_t>(0, 40, 50, 40);
    EXPECT_EQ(sheet.GetLook(), (ButtonLook{ButtonFace::Normal, 0}));
    // A rectangle without width does not count as a picture, so the look falls back to its default
    // value.
    sheet.mNormalRect.width = 0;
    EXPECT_EQ(sheet.GetLook(), ButtonLook{});
}

TEST_F(Buttons, TheHighlightFadesInWhileOverAndOutOnceLeft) {
    Image over;
    mButton.mOverImage = &over;
    mButton.mFadeInRate = 0.3;
    mButton.mFadeOutRate = 0.25;
    mFinger.Down(110, 110);
    // Each update adds 0.3 and stops at the limit: 0.9 + 0.3 gives 1.0, not 1.2. The comparison
    // allows for rounding, since adding 0.3 repeatedly does not give exactly 0.9 in binary.
    for (const double level : {0.3, 0.6, 0.9, 1.0, 1.0}) {
        mManager.UpdateFrame();
        EXPECT_DOUBLE_EQ(mButton.mHighlightLevel, level);
    }
    mFinger.Up();
    // Each update now takes off 0.25, reaching 0 after four steps, and the fifth shows that the
    // level does not go below it.
    for (const double level : {0.75, 0.5, 0.25, 0.0, 0.0}) {
        mManager.UpdateFrame();
        EXPECT_DOUBLE_EQ(mButton.mHighlightLevel, level);
    }
    // Without a fade-out rate the level drops at once.
    mButton.mHighlightLevel = 0.8;
    mButton.mFadeOutRate = 0.0;
    mManager.UpdateFrame();
    EXPECT_EQ(mButton.mHighlightLevel, 0.0);
}

// The content moves by one pixel each way together with the down cel, and both return as soon as
// the finger slides off, before it is lifted.
TEST_F(Buttons, ADialogButtonShowsItsCelsAndMovesItsContentOnlyWhilePressed) {
    DialogButton button(nullptr, 9, &mListener);
    EXPECT_EQ(button.GetColor(2), Color::Black);
    EXPECT_EQ(button.GetColor(4), Color(132, 132, 132));
    EXPECT_EQ(button.GetColor(5), Color(212, 212, 212));
    button.Resize(0, 0, 80, 24);
    mManager.AddWidget(&button);

    EXPECT_EQ(button.GetCel(), DialogButton::Cel::Normal);
    EXPECT_EQ(button.GetContentOffset(), TPoint<int32_t>(0, 0));
    mFinger.Down(10, 10);
    EXPECT_EQ(button.GetCel(), DialogButton::Cel::Down);
    EXPECT_EQ(button.GetContentOffset(), TPoint<int32_t>(1, 1));
    mFinger.MoveTo(300, 300);
    EXPECT_EQ(button.GetCel(), DialogButton::Cel::Normal);
    EXPECT_EQ(button.GetContentOffset(), TPoint<int32_t>(0, 0));
    mFinger.Up();
}

// The text colour follows the finger: white at rest, and the over colour once touched. The reports
// match those of a plain button, without ticks because no update runs while the link is held.
TEST_F(Buttons, AHyperlinkReportsLikeAButtonAndTakesItsOverColourUnderTheFinger) {
    HyperlinkWidget link(3, &mListener);
    link.mOverColor = Color::Yellow;
    link.Resize(0, 0, 80, 20);
    mManager.AddWidget(&link);
    EXPECT_EQ(link.GetTextColor(), Color::White);
    EXPECT_EQ(link.mUnderlineSize, 1);
    EXPECT_EQ(link.mUnderlineOffset, 3);
    mFinger.Down(5, 5);
    EXPECT_EQ(link.GetTextColor(), Color::Yellow);
    mFinger.Up();
    EXPECT_THAT(mListener.Take(), ElementsAre("enter 3", "press 3 1", "press 3", "depress 3", "leave 3"));
}

}  // namespace
}  // namespace Kavo
