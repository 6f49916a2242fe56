/*
 * Checks how the widget manager chooses the focus widget and which input reaches it. Widgets write
 * each event into one shared log, so the tests can check the order across several widgets, and
 * Drain separates the phases of a test. Focus changes by a direct call, by a touch, or because a
 * widget leaves the tree or is destroyed. Keys and gamepad events then go to whichever widget
 * holds the focus, with gamepad events first checked against the application's player filter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/widgets/WidgetAppLink.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/RecordedWidgets.h"
#include "tests/framework/widgets/support/RecordingWidget.h"

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::RecordingWidget;
using Testing::TouchAt;

class FakeApp : public WidgetAppLink {
public:
    int32_t GetGamepadPlayerFilter() const override { return mFilter; }
    DialogListener* GetDialogListener() override { return nullptr; }
    void SafeDeleteWidget(Widget*) override {}
    void PlaySample(int32_t) override {}

    // The default of -1 lets events from every player through; a test changes it between events,
    // and the new value applies to the next one.
    int32_t mFilter = -1;
};

class FocusAndKeys : public ::testing::Test {
protected:
    // The default empty rectangle is enough for tests that set the focus directly; touch tests
    // must pass a real one to be hit.
    RecordingWidget* Add(const std::string& name, TRect<int32_t> rect = {}) {
        RecordingWidget* widget = mRecorded.Make(name, rect);
        mManager.AddWidget(widget);
        return widget;
    }
    std::vector<std::string> Drain() { return mRecorded.Drain(); }

    // Members are destroyed in reverse order, so the recorded widgets go first, while the manager
    // and the application link it was given still exist.
    FakeApp mApp;
    WidgetManager mManager{&mApp};
    Testing::RecordedWidgets mRecorded;
};

TEST_F(FocusAndKeys, SetFocusTellsTheOldWidgetThenTheNewAndIgnoresTheSameWidgetAndStrangers) {
    RecordingWidget* a = Add("A");
    RecordingWidget* b = Add("B");
    // Shares the log but is never added to the manager, so a wrongly accepted focus would show up
    // as an "S" entry.
    RecordingWidget stranger(mRecorded.mLog, "S");

    mManager.SetFocus(a);
    // Setting the same widget again must log nothing: a second "A:got focus" would break the
    // expected list.
    mManager.SetFocus(a);
    mManager.SetFocus(b);
    mManager.SetFocus(&stranger);
    EXPECT_THAT(Drain(), ElementsAre("A:got focus", "A:lost focus", "B:got focus"));
    EXPECT_EQ(mManager.GetFocusWidget(), b);
    EXPECT_TRUE(b->mHasFocus);
    EXPECT_FALSE(a->mHasFocus);

    mManager.SetFocus(nullptr);
    EXPECT_THAT(Drain(), ElementsAre("B:lost focus"));
}

/// Runs a test's action when it loses the focus.
class HandOverWidget : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    void LostFocus() override {
        // The base call comes first so that "lost focus" is logged before anything the action
        // causes. The check matters because calling an empty std::function throws.
        RecordingWidget::LostFocus();
        if (mAction) mAction();
    }
    std::function<void()> mAction;
};

TEST_F(FocusAndKeys, ALosingWidgetThatMovesTheFocusOrRemovesItsHeirLeavesNoHalfToldWidget) {
    HandOverWidget leaving(mRecorded.mLog, "A");
    mManager.AddWidget(&leaving);
    RecordingWidget* heir = Add("B");
    RecordingWidget* chosen = Add("C");

    // This runs inside the outer SetFocus(heir), after A is told of its loss and before B is told
    // anything. The inner choice must win, so B never gets an event and C keeps the focus.
    leaving.mAction = [&] { mManager.SetFocus(chosen); };
    mManager.SetFocus(&leaving);
    mManager.SetFocus(heir);
    EXPECT_EQ(mManager.GetFocusWidget(), chosen);
    EXPECT_FALSE(heir->mHasFocus);
    EXPECT_THAT(Drain(), ElementsAre("A:got focus", "A:lost focus", "C:got focus"));

    mManager.SetFocus(&leaving);
    // Replaced while A holds the focus, so the earlier action does not run again. This one takes
    // the heir out of the tree in the middle of the change, and the focus must end at null rather
    // than on a removed widget.
    leaving.mAction = [&] { mManager.RemoveWidget(heir); };
    mManager.SetFocus(heir);
    EXPECT_EQ(mManager.GetFocusWidget(), nullptr);
    EXPECT_THAT(Drain(), ElementsAre("C:lost focus", "A:got focus", "A:lost focus"));
    // The widget is a local object that dies before the fixture's manager, so it is taken out
    // first. It has no focus by now, so its action does not run.
    mManager.RemoveWidget(&leaving);
}

TEST_F(FocusAndKeys, ATouchDownFocusesOnlyATargetThatTakesFocus) {
    Add("plain", {0, 0, 100, 100});
    RecordingWidget* box = Add("box", {200, 0, 100, 100});
    // Without this flag a widget still receives the touch as mouse events, as "plain" does, but
    // the focus stays where it was.
    box->SetFlag(WidgetFlag::TakesFocus, true);

    Touch touch = TouchAt(1, 10, 10);
    mManager.TouchBegan(touch);
    mManager.TouchEnded(touch);
    EXPECT_EQ(mManager.GetFocusWidget(), nullptr);
    // The log holds positions relative to the widget: 210 on the screen is 10 inside a box that
    // starts at 200.
    touch = TouchAt(1, 210, 10);
    mManager.TouchBegan(touch);
    EXPECT_EQ(mManager.GetFocusWidget(), box);
    // The focus comes before the touch itself.
    EXPECT_THAT(Drain(), ElementsAre("plain:enter", "plain:mouse down 10,10 1", "plain:mouse up 10,10 1", "plain:leave",
                                     "box:got focus", "box:enter", "box:mouse down 10,10 1"));
}

TEST_F(FocusAndKeys, KeysGoToTheFocusWidgetAndTheTableKeepsWhatIsHeld) {
    RecordingWidget* a = Add("A");
    // The table is updated even though no widget has the focus yet, and Shift sits at index 16.
    mManager.KeyDown(KeyCode::Shift);
    EXPECT_TRUE(mManager.mKeyDown[16]);
    mManager.SetFocus(a);
    Drain();

    mManager.KeyDown(static_cast<KeyCode>('A'));
    mManager.KeyChar(L'a');
    mManager.KeyChar(L'\t');  // a Tab is a key, never a character
    mManager.KeyUp(KeyCode::Shift);
    // Codes outside the table must be neither delivered nor used as an index, and asking for one
    // reports it as not held.
    mManager.KeyDown(static_cast<KeyCode>(300));  // no such key
    mManager.KeyDown(static_cast<KeyCode>(-1));
    EXPECT_THAT(Drain(), ElementsAre("A:down 65", "A:char 97", "A:up 16"));
    EXPECT_FALSE(mManager.IsKeyDown(KeyCode::Shift));
    // The 'A' key was pressed but not released, so it still counts as held; the character event
    // has no part in this.
    EXPECT_TRUE(mManager.IsKeyDown(static_cast<KeyCode>('A')));
    EXPECT_FALSE(mManager.IsKeyDown(static_cast<KeyCode>(300)));
}

TEST_F(FocusAndKeys, GamepadEventsOfOtherPlayersThanTheFilterAreDropped) {
    RecordingWidget* a = Add("A");
    mManager.SetFocus(a);
    Drain();

    struct Case {
        int32_t filter;
        int32_t player;
        bool delivered;
    };
    // With the filter at 1, player 1 passes and player 0 is dropped. The -1 that means everyone as
    // a filter has no such meaning as a player number, so it is dropped too.
    for (const Case c :
         {Case{-1, 0, true}, Case{-1, 3, true}, Case{1, 1, true}, Case{1, 0, false}, Case{1, -1, false}}) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " player " << c.player);
        mApp.mFilter = c.filter;
        mManager.GamepadButtonDown(4, c.player, false);
        mManager.GamepadButtonUp(4, c.player, false);
        mManager.GamepadAxisMove(1, c.player, 0.25f);
        const std::string p = std::to_string(c.player);
        if (c.delivered) {
            EXPECT_THAT(Drain(), ElementsAre("A:pad down 4 " + p, "A:pad up 4 " + p, "A:axis 1 " + p + " 0.25"));
        } else {
            // Drain must be empty for all three event kinds, so a filter missing from just one of
            // them fails here.
            EXPECT_THAT(Drain(), IsEmpty());
        }
    }
}

TEST_F(FocusAndKeys, RemovingTheFocusWidgetOrAnAncestorLeavesNoFocus) {
    RecordingWidget* parent = Add("P");
    auto child = std::make_unique<RecordingWidget>(mRecorded.mLog, "C");
    parent->AddWidget(child.get());
    mManager.SetFocus(child.get());
    // The focus is on the child, not on the widget being removed, so the manager has to notice
    // that the whole branch leaves. The child is still told of its loss.
    mManager.RemoveWidget(parent);
    EXPECT_EQ(mManager.GetFocusWidget(), nullptr);
    EXPECT_FALSE(child->mHasFocus);
    EXPECT_THAT(Drain(), ElementsAre("C:got focus", "C:lost focus"));

    // The child stayed attached to its parent, so adding the parent back makes it eligible for the
    // focus again.
    mManager.AddWidget(parent);
    mManager.SetFocus(child.get());
    // Destroying the focus widget clears the focus without a "lost focus" entry. The key sent
    // afterwards must reach nobody, since a kept pointer would refer to a destroyed object.
    child.reset();
    EXPECT_EQ(mManager.GetFocusWidget(), nullptr);
    mManager.KeyDown(KeyCode::Enter);
    EXPECT_THAT(Drain(), ElementsAre("C:got focus"));
}

}  // namespace
}  // namespace Kavo
