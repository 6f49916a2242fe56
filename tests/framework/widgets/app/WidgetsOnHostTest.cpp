/*
 * Runs a small application on the headless host and checks what its widgets and dialogs receive
 * from scripted input. A test creates the host, schedules input and callbacks at script times,
 * then calls Run(), which blocks until the scripted close. Widgets, dialogs and the application
 * write to one shared log, and the callbacks copy parts of it into locals that are compared after
 * the run. Code that touches the application or its widget tree therefore belongs inside a
 * scheduled callback, since the application exists only while Run() is working.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/app/KavoApp.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/widgets/support/RecordingWidget.h"

// The toolkit inside the real application on the headless host: touches, wheel steps and keys come through the
// host's own input path, and dialogs through the application's dialog management.

namespace fs = std::filesystem;

namespace Kavo {
namespace {

using host::script::Call;
using ::testing::ElementsAre;
using Testing::RecordingWidget;

/// A dialog that notes the keys it gets.
class KeyedDialog : public Dialog {
public:
    KeyedDialog(std::vector<std::string>& log, int id, bool isModal, int buttonMode)
        : Dialog(nullptr, nullptr, id, isModal, L"", L"", L"", static_cast<DialogButtons>(buttonMode)), mLog(log) {}
    // Notes the key and does not pass it on to Dialog::KeyDown(). Key releases are not overridden,
    // so they leave no entry.
    void KeyDown(KeyCode key) override {
        mLog.push_back("dialog " + std::to_string(mId) + ":down " + std::to_string(static_cast<int>(key)));
    }

private:
    std::vector<std::string>& mLog;
};

/// A dialog that brings an edit box of its own and gives it the focus as it joins the tree, as the new-player
/// dialog does.
class BoxDialog : public KeyedDialog {
public:
    using KeyedDialog::KeyedDialog;
    void AddedToManager(WidgetManager* manager) override {
        // The base call comes first, so the dialog has finished joining the tree before its own
        // box is added and given the focus.
        KeyedDialog::AddedToManager(manager);
        mBox.Resize(30, 30, 200, 30);
        AddWidget(&mBox);
        manager->SetFocus(&mBox);
    }

    EditWidget mBox{1, nullptr};
};

/// The framework's application with a screen widget W over the whole layout, which takes the focus.
class ToolkitApp final : public KavoApp {
public:
    // Layouts are 4:3: an art width of 1024 gives 1024x768, and 2048 gives 2048x1536. The size is
    // set here because Init() fits the screen widget to it.
    ToolkitApp(std::vector<std::string>& log, int art) : mLog(log), mScreen(log, "W") {
        mWidth = art;
        mHeight = art * 3 / 4;
        SetBoolean("drivers.ios.use_displaylink", true);
    }
    void Init() override {
        KavoApp::Init();
        mScreen.Resize(0, 0, mWidth, mHeight);
        mScreen.SetFlag(WidgetFlag::TakesFocus, true);
        mWidgetManager->AddWidget(&mScreen);
        mWidgetManager->SetFocus(&mScreen);
    }
    void Shutdown() override {
        // The manager is handed a plain pointer to mScreen, a member of this class that is
        // destroyed before the KavoApp part, so it must leave the tree while the manager is still
        // there.
        mWidgetManager->RemoveWidget(&mScreen);
        KavoApp::Shutdown();
    }
    // DoDialog() gets its dialogs from here, which is how the tests obtain logging ones. The three
    // texts are ignored, and the caller is handed a dialog allocated with new.
    Dialog* NewDialog(int id, bool isModal, const std::wstring&, const std::wstring&, const std::wstring&,
                      int buttonMode) override {
        if (id == kBoxDialogId) return new BoxDialog(mLog, id, isModal, buttonMode);
        return new KeyedDialog(mLog, id, isModal, buttonMode);
    }
    void ButtonPress(int id) override { mLog.push_back("press " + std::to_string(id)); }
    // The result is logged before the kill, while the dialog can still be looked up. Zero means
    // that nothing is to be killed; any other id must belong to an open dialog, because the lookup
    // is dereferenced directly.
    void ButtonDepress(int id) override {
        mLog.push_back("depress " + std::to_string(id));
        if (mKillOnDepress == 0) return;
        mLog.push_back("result " + std::to_string(GetDialog(mKillOnDepress)->GetResult()));
        KillDialog(mKillOnDepress);
    }

    /// Who holds the focus: "W", "dialog N" or "none".
    std::string FocusName() const {
        // The screen is recognised by address and a dialog by its type. The cast accepts a null
        // focus and yields null, so the last line still has to tell "none" from "other", which is
        // the answer for a focused widget of another kind, such as the edit box of BoxDialog.
        const Widget* focus = mWidgetManager->GetFocusWidget();
        if (focus == &mScreen) return "W";
        if (const auto* dialog = dynamic_cast<const Dialog*>(focus)) return "dialog " + std::to_string(dialog->GetId());
        return focus != nullptr ? "other" : "none";
    }

    static constexpr int kBoxDialogId = 9;

    std::vector<std::string>& mLog;
    RecordingWidget mScreen;
    int mKillOnDepress = 0;  // the dialog a button release kills, from inside the release
};

// Holds what outlives a run: the log, the recording widgets and the host. mApp is a plain pointer
// set when the application is created inside Run(), which hands over the ownership, so it must not
// be used once Run() has returned.
class WidgetsOnHost : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder, and
        // the removal clears what an earlier process with the same id may have left.
        mUserDir = fs::temp_directory_path() / ("widgets-host-" + std::to_string(::getpid()));
        fs::remove_all(mUserDir);
        mOptions.userDir = mUserDir.string();
    }
    void TearDown() override { fs::remove_all(mUserDir); }

    // Must precede At() and Run(). A second call replaces the previous host together with its
    // script.
    host::HeadlessHost& MakeHost(int art = 1024) {
        mArt = art;
        mOptions.art = art;
        mHost = std::make_unique<host::HeadlessHost>(mOptions);
        return *mHost;
    }
    int Run() {
        return RunApplication(*mHost, [this] {
            auto app = std::make_unique<ToolkitApp>(mLog, mArt);
            mApp = app.get();
            return app;
        });
    }
    /// What was noted until a script time, without the passes every frame brings.
    void DrainAt(uint64_t atMs, std::vector<std::string>& into) {
        // The target is captured by reference and written during the run, so it has to live until
        // Run() returns.
        mHost->At(atMs, Call{[this, &into] { into = Events(); }});
    }
    std::vector<std::string> Events() {
        std::vector<std::string> events;
        // Taking the log also empties it, so each call returns just what was noted since the
        // previous one.
        for (std::string& entry : std::exchange(mLog, {})) {
            // Drops the name in front of the colon: "W:draw" becomes "draw". Entries without a
            // colon, such as "press 3007", are compared whole, because find() returns npos and
            // npos + 1 wraps round to 0.
            const std::string call = entry.substr(entry.find(':') + 1);
            if (call != "draw" && call != "update" && !call.starts_with("elapsed")) events.push_back(std::move(entry));
        }
        return events;
    }
    // Usable only from a callback during the run, as it needs mApp. The fixture owns the widget;
    // the manager is given a plain pointer.
    RecordingWidget* Add(const std::string& name, TRect<int32_t> rect) {
        mWidgets.push_back(std::make_unique<RecordingWidget>(mLog, name));
        mWidgets.back()->Resize(rect);
        mApp->mWidgetManager->AddWidget(mWidgets.back().get());
        return mWidgets.back().get();
    }
    // Takes the widgets out of the tree but keeps the objects, so it has to run before the
    // application closes.
    void RemoveAll() {
        for (auto& widget : mWidgets) mApp->mWidgetManager->RemoveWidget(widget.get());
    }

    fs::path mUserDir;
    host::Options mOptions;
    int mArt = 1024;
    std::unique_ptr<host::HeadlessHost> mHost;
    std::vector<std::string> mLog;
    ToolkitApp* mApp = nullptr;
    std::vector<std::unique_ptr<RecordingWidget>> mWidgets;
};

// The point 75,75 lies in both widgets and goes to B, which was added later, as 25,25 in its own
// coordinates. Once the finger is off B, the drag and release still go to B: 600,500 less its
// origin of 50,50 is 550,450. B's leave comes with the move, so its release brings no second one.
TEST_F(WidgetsOnHost, TwoFingersHoldTwoWidgetsAndACapturedTouchStaysWhenItMovesOff) {
    using namespace host::script;
    host::HeadlessHost& run = MakeHost();
    std::vector<std::string> seen;
    run.At(100, Call{[this] {
               mHost->GetHeadlessView()->SetMultipleTouchEnabled(true);
               Add("A", {0, 0, 100, 100});
               Add("B", {50, 50, 100, 100});
               mLog.clear();
           }});
    run.At(200, TouchDown{0, {75, 75}});
    run.At(210, TouchDown{1, {20, 20}});
    run.At(220, TouchMove{0, {600, 500}});
    run.At(230, TouchUp{1, {20, 20}});
    run.At(240, TouchUp{0, {600, 500}});
    DrainAt(250, seen);
    run.At(260, Call{[this] { RemoveAll(); }});
    run.At(300, Close{});
    ASSERT_EQ(Run(), 0);
    EXPECT_THAT(seen, ElementsAre("B:enter", "B:mouse down 25,25 1", "A:enter", "A:mouse down 20,20 1", "B:leave",
                                  "B:drag 550,450", "A:mouse up 20,20 1", "A:leave", "B:mouse up 550,450 1"));
}

struct WheelCase {
    int art;
    host::PicturePoint at;
    std::string expected;
};

// In the 1024 layout the point 160,130 less the origin 100,100 gives 60,30. In the 2048 layout it
// first becomes 320,260, which gives 220,160.
TEST_F(WidgetsOnHost, WheelStepsReachTheWidgetUnderThePointerInItsOwnGameCoordinates) {
    // Picture points are those of 1024x768; a 2048 layout doubles them.
    for (const WheelCase& wheel :
         {WheelCase{1024, {160, 130}, "S:wheel 60,30 -3"}, WheelCase{2048, {160, 130}, "S:wheel 220,160 -3"}}) {
        SCOPED_TRACE(wheel.art);
        // The first pass leaves its widgets and whatever its shutdown logged, so both are cleared
        // before the second.
        mLog.clear();
        mWidgets.clear();
        host::HeadlessHost& run = MakeHost(wheel.art);
        std::vector<std::string> seen;
        run.At(100, Call{[this] {
                   Add("S", {100, 100, 400, 300})->mTakesWheel = true;
                   mLog.clear();
               }});
        run.At(200, host::script::Wheel{wheel.at, -3});
        run.At(210, host::script::Wheel{{900, 700}, 1});  // over the screen widget, which scrolls nothing
        DrainAt(250, seen);
        run.At(260, Call{[this] { RemoveAll(); }});
        run.At(300, host::script::Close{});
        ASSERT_EQ(Run(), 0);
        // The screen widget starts at 0,0, so its own coordinates equal those of the layout.
        const std::string overScreen = wheel.art == 1024 ? "W:wheel 900,700 1" : "W:wheel 1800,1400 1";
        EXPECT_THAT(seen, ElementsAre(wheel.expected, overScreen));
    }
}

// Three modal dialogs are stacked. Input for the screen must not reach it, the key must go to the
// topmost dialog alone, and yet the screen must go on being updated.
TEST_F(WidgetsOnHost, NestedModalDialogsShutOutTheScreenTakeItsKeysAndUnwindToItsFocus) {
    using namespace host::script;
    host::HeadlessHost& run = MakeHost();
    std::vector<std::string> whileOpen;
    std::vector<std::string> unwound;
    std::vector<std::string> afterwards;
    int screenUpdatesBefore = 0;
    int screenUpdatesAfter = 0;
    run.At(100, Call{[&] {
               mApp->DoDialog(1, true, L"", L"", L"", 0);
               mApp->DoDialog(2, true, L"", L"", L"", 0);
               mApp->DoDialog(3, true, L"", L"", L"", 0);
               mLog.clear();
               screenUpdatesBefore = mApp->mScreen.mUpdateCnt;
           }});
    run.Tap(200, {10, 10});  // on the screen, far from the dialogs
    run.At(210, Key{host::Key::Escape, true});
    run.At(220, Key{host::Key::Escape, false});
    run.At(250, Call{[&] {
               screenUpdatesAfter = mApp->mScreen.mUpdateCnt;
               // Draining here splits the log: what the kills below cause, beginning with the
               // screen regaining the focus, lands in the later list.
               whileOpen = Events();
               // Closed in the reverse order of opening, so each kill must hand the focus to the
               // dialog beneath and the last one to the screen.
               for (int id : {3, 2, 1}) {
                   mApp->KillDialog(id);
                   unwound.push_back(mApp->FocusName());
               }
               // Back on top, the screen takes touches again.
               Touch touch;
               touch.mPlatformTouch = 99;
               touch.mX = touch.mY = 10;
               mApp->mWidgetManager->TouchBegan(touch);
               mApp->mWidgetManager->TouchEnded(touch);
           }});
    DrainAt(260, afterwards);
    run.At(300, Close{});
    ASSERT_EQ(Run(), 0);
    EXPECT_THAT(whileOpen, ElementsAre("dialog 3:down 27"));
    EXPECT_GT(screenUpdatesAfter, screenUpdatesBefore);
    EXPECT_THAT(unwound, ElementsAre("dialog 2", "dialog 1", "W"));
    EXPECT_THAT(afterwards,
                ElementsAre("W:got focus", "W:enter", "W:mouse down 10,10 1", "W:mouse up 10,10 1", "W:leave"));
}

TEST_F(WidgetsOnHost, AModalDialogThatFocusesAnEditBoxOfItsOwnKeepsThatFocusAndTypesIntoIt) {
    using namespace host::script;
    host::HeadlessHost& run = MakeHost();
    BoxDialog* dialog = nullptr;
    std::string focusAfterOpening;
    std::wstring typed;
    run.At(100, Call{[&] {
               // The id makes NewDialog() build a BoxDialog; with another kind the cast would give
               // null, which the next statement allows for.
               dialog = dynamic_cast<BoxDialog*>(mApp->DoDialog(ToolkitApp::kBoxDialogId, true, L"", L"", L"", 0));
               focusAfterOpening = dialog != nullptr && mApp->mWidgetManager->GetFocusWidget() == &dialog->mBox
                                       ? "box"
                                       : mApp->FocusName();
           }});
    run.At(200, Text{"Ann"});
    run.At(250, Call{[&] {
               // The text is copied before the kill, because the box is a member of the dialog and
               // goes with it.
               typed = dialog->mBox.GetText();
               mApp->KillDialog(ToolkitApp::kBoxDialogId);
           }});
    run.At(300, Close{});
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(focusAfterOpening, "box");
    EXPECT_EQ(typed, L"Ann");
}

TEST_F(WidgetsOnHost, ADialogKilledInsideItsButtonsReleaseIsGoneSafelyWithItsResultKept) {
    using namespace host::script;
    host::HeadlessHost& run = MakeHost();
    std::vector<std::string> seen;
    run.At(100, Call{[&] {
               Dialog* dialog = mApp->DoDialog(7, true, L"", L"", L"", 2);
               mApp->mKillOnDepress = 7;
               // A fatal assertion leaves just this callback. The touches are then never
               // scheduled, and the comparison at the end fails too.
               ASSERT_EQ(dialog->GetChildren().size(), 2u);
               const Widget* button = dialog->GetChildren()[1];
               const TPoint<int32_t> origin = button->GetAbsPos();
               // A 1024 layout's points are the picture's.
               const host::PicturePoint second{static_cast<float>(origin.x + button->mWidth / 2),
                                               static_cast<float>(origin.y + button->mHeight / 2)};
               // Scheduled from within the running script, because the button's position is known
               // only once the dialog is open. The marker between touch-down and touch-up shows on
               // which of the two the press was reported.
               mHost->At(150, TouchDown{0, second});
               mHost->At(160, Call{[this] { mLog.push_back("down"); }});
               mHost->At(170, TouchUp{0, second});
               mLog.clear();
           }});
    run.At(300, Call{[&] { mLog.push_back("dialogs " + std::to_string(mApp->GetDialogCount())); }});
    DrainAt(310, seen);
    run.At(350, Close{});
    ASSERT_EQ(Run(), 0);
    // The press comes at touch-down; the release keeps the result, and the kill inside it gives the screen its
    // focus back; the deferred deletion runs in the frames after, with nothing left to call the dialog.
    EXPECT_THAT(seen, ElementsAre("press 3007", "down", "depress 3007", "result 1001", "W:got focus", "dialogs 0"));
}

}  // namespace
}  // namespace Kavo
