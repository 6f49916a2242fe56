// Typing into the real SDL window reaches the focused edit box through the native text field.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/app/KavoApp.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "framework/widgets/WidgetManager.h"
#include "host/window/WindowHost.h"
#include "tests/framework/platform/ios/textfield/TextFieldSupport.h"
#include "tests/host/window/XServer.h"

namespace fs = std::filesystem;

namespace Kavo::testing {
namespace {

using host::test::RunProgram;

// Bounds the whole test. Once it is spent the window is closed in whatever phase the test is, and
// the phase check after the run reports the failure.
constexpr auto kPatience = std::chrono::seconds(10);
/// Loop ticks of 50 ms left for xdotool's events to arrive.
constexpr int kSettleTicks = 6;

/// A 1024x768 application whose one widget is a focused edit box.
class EditBoxApp final : public KavoApp {
public:
    // The box belongs to the test and has to outlive the application, since its records are read
    // after the run.
    explicit EditBoxApp(RecordingEditBox& box) : mBox(box) {
        mWidth = 1024;
        mHeight = 768;
    }
    // The widget manager does not own the box, so the box is taken out before the base class is
    // torn down.
    ~EditBoxApp() override { mWidgetManager->RemoveWidget(&mBox); }
    void Init() override {
        KavoApp::Init();
        mBox.Resize(100, 100, 200, 40);
        mWidgetManager->AddWidget(&mBox);
        mWidgetManager->SetFocus(&mBox);
    }
    void UpdateApp() override {
        KavoApp::UpdateApp();
        ++mUpdates;
    }
    // The focus passes through null so that the box loses it and then receives it afresh, ready
    // for the paste.
    void Refocus() {
        mWidgetManager->SetFocus(nullptr);
        mWidgetManager->SetFocus(&mBox);
    }
    int mUpdates = 0;

private:
    RecordingEditBox& mBox;
};

TEST(TextFieldWindow, XdotoolTypingReachesTheBoxAsReplacementsAndAPasteItRefusesChangesNothing) {
    if (!host::test::XServerReady()) GTEST_SKIP() << "no X server could be started";
    // The process id keeps test programs running at the same time out of each other's folders.
    const fs::path userDir = fs::temp_directory_path() / ("platform-textfield-" + std::to_string(::getpid()));
    host::Options options;
    options.userDir = userDir.string();
    host::WindowHost windowHost(options);
    RecordingEditBox box;
    EditBoxApp* app = nullptr;
    std::vector<Change> typed;
    enum class Phase { Starting, Typed, Pasting, Pasted, Done } phase = Phase::Starting;
    int ticks = 0;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // A small state machine driven from the run loop, because RunApplication below blocks until
    // the window closes. Each phase sends its input and returns, leaving the loop free to deliver
    // the events before a later tick looks at the result.
    windowHost.GetRunLoop().AddTimer(0.05, [&] {
        const std::string window = std::to_string(windowHost.GetWindowView()->X11Window());
        ++ticks;
        // `app` stays null until the factory below has run, and a few updates show that the loop
        // is really turning before keys are sent.
        if (phase == Phase::Starting && app != nullptr && app->mUpdates > 3) {
            RunProgram({"xdotool", "windowfocus", "--sync", window});
            RunProgram({"xdotool", "type", "ab"});
            RunProgram({"xdotool", "key", "BackSpace", "Return"});
            phase = Phase::Typed;
            ticks = 0;
        } else if (phase == Phase::Typed && ticks == kSettleTicks) {
            typed = box.mChanges;
            box.mChanges.clear();
            // The clipboard is filled and the focus renewed on this tick, but the paste key waits
            // for the next one, so the loop runs in between.
            SDL_SetClipboardText("a!b");
            app->Refocus();
            phase = Phase::Pasting;
        } else if (phase == Phase::Pasting) {
            RunProgram({"xdotool", "key", "ctrl+v"});
            phase = Phase::Pasted;
            ticks = 0;
        } else if (phase == Phase::Pasted && ticks == kSettleTicks) {
            phase = Phase::Done;
        }
        if (phase == Phase::Done || std::chrono::steady_clock::now() > deadline) {
            RunProgram({"xdotool", "windowclose", window});
        }
    });

    EXPECT_EQ(RunApplication(windowHost,
                             [&] {
                                 auto made = std::make_unique<EditBoxApp>(box);
                                 // A borrowed pointer: RunApplication receives the owning one, so
                                 // this is used only from the timer, while the application runs.
                                 app = made.get();
                                 return made;
                             }),
              0);
    // Removed before the checks, so that a failing assertion does not leave the folder behind.
    fs::remove_all(userDir);

    ASSERT_EQ(phase, Phase::Done);
    // Each change is a position, the length replaced and the new text. "a" goes in at 0 and "b" at
    // 1, then BackSpace replaces the one character at 1 with nothing, which leaves "a" for Return
    // to enter.
    EXPECT_EQ(typed, (std::vector<Change>{{0, 0, "a"}, {1, 0, "b"}, {1, 1, ""}}));
    EXPECT_EQ(box.mEditingEnded, 1);
    EXPECT_EQ(box.mEntered, std::vector<std::wstring>{L"a"});
    EXPECT_TRUE(box.mTreeKeys.empty()) << ::testing::PrintToString(box.mTreeKeys);
    // The paste is offered whole, as one insertion after "a". The box records the offer but
    // refuses it, so its text is still "a" below.
    EXPECT_EQ(box.mChanges, (std::vector<Change>{{1, 0, "a!b"}}));
    EXPECT_EQ(box.GetText(), L"a");
}

}  // namespace
}  // namespace Kavo::testing
