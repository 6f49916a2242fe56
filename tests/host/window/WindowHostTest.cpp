/*
 * Drives a real window with xdotool, a signal and pushed SDL events, and checks what the
 * application is told. The fixture owns the host and a recording application; Launch makes both
 * and runs until the application is active. Input reaches the recorder only while the host's loop
 * runs, so tests act, wait with Await and then compare the recorded events, touches or text. Tests
 * of a window that is closed from outside make the host themselves and call Run, which returns
 * once the application has terminated.
 */
#include "host/window/WindowHost.h"
#include "host/core/Bundle.h"
#include "tests/host/headless/Recorder.h"
#include "tests/host/window/WindowFixture.h"
#include "tests/host/window/XServer.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {
namespace {

using test::RunProgram;

class WindowHostTest : public ::testing::Test {
protected:
    // A skip here leaves out the test's body, but TearDown still runs; it then resets two empty
    // pointers, which does nothing.
    void SetUp() override {
        if (!test::XServerReady()) GTEST_SKIP() << "no X server could be started";
    }
    void TearDown() override {
        // The application was built on a reference to the host, so it goes first.
        app.reset();
        host.reset();
    }

    /// Opens the window and runs until the application is active.
    void Launch(ViewOptions view = {}) {
        // The options are handed over here, so a test that wants fullscreen or a launch address
        // sets them before it calls Launch.
        host = std::make_unique<WindowHost>(options);
        app = std::make_unique<Recorder>(*host, view);
        host->Begin(*app);
        ASSERT_TRUE(Await([&] { return Saw("active"); })) << ::testing::PrintToString(app->events);
    }
    /// Runs the loop until `done` or ten seconds have passed; the test fails on the time-out.
    bool Await(const std::function<bool()>& done) { return test::AwaitOn(*host, done); }
    // Looks for the whole text of an event anywhere in the record, so an event from long before
    // also counts.
    bool Saw(const std::string& event) const {
        return std::find(app->events.begin(), app->events.end(), event) != app->events.end();
    }
    EglView& View() { return *host->GetWindowView(); }
    std::string Window() { return test::WindowName(*host); }
    void ResizeTo(int width, int height) { ASSERT_TRUE(test::MoveAndResize(*host, width, height)); }
    void Push(SDL_Event event) {
        // A pushed event gets the present time, as a real one would have. SDL copies it into its
        // queue, so the local event may end with this call.
        event.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&event);
    }

    test::WindowTestSupport support{"host-window"};
    // Refers into the support object above, which must therefore stay declared first.
    Options& options = support.HostOptions();
    std::unique_ptr<WindowHost> host;
    std::unique_ptr<Recorder> app;
};

TEST_F(WindowHostTest, OpensA1024x768WindowTitledWithTheVersionAndBecomesActive) {
    Launch();
    EXPECT_EQ(app->events, (std::vector<std::string>{"launch", "active"}));
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(View().Window(), &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    std::string name;
    ASSERT_EQ(RunProgram({"xdotool", "getwindowname", Window()}, &name), 0);
    // The newline belongs to xdotool's output, not to the title.
    EXPECT_EQ(name, "Fenk " + std::string(*BundleValue("CFBundleVersion")) + "\n");
    EXPECT_EQ(host->GetScreen().scale, 1);  // Xvfb's 1280x1024 holds no 2048x1536
    // Asked for no renderer, the view has no GL.
    EXPECT_FALSE(View().HasRenderer());
    EXPECT_EQ(View().GetSysFBO(), 0u);
}

TEST_F(WindowHostTest, FullscreenFillsTheScreenWithThePictureBetweenBars) {
    options.fullscreen = true;
    Launch();
    // The window takes its full size only after the loop has handled the change, so the size is
    // awaited before the bars are measured.
    ASSERT_TRUE(Await([&] {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(View().Window(), &w, &h);
        return w == 1280 && h == 1024;
    }));
    // The picture keeps its 4:3 shape: 1280 wide gives 960 high, and the 64 rows left of 1024 make
    // two bars of 32.
    EXPECT_EQ(View().PictureInWindow(), (Rect{0, 32, 1280, 960}));
}

TEST_F(WindowHostTest, AClickInThePictureIsOneFingerAndAClickInABarIsNothing) {
    Launch();
    // At 1200x768 the picture keeps its 1024 columns and leaves 176, a bar of 88 on each side.
    // Window column 98 is therefore picture column 10.
    ResizeTo(1200, 768);
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "--window", Window(), "98", "10", "click", "1"}), 0);
    ASSERT_TRUE(Await([&] { return app->touches.size() == 2; }));
    EXPECT_EQ(app->touchKinds, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(app->touches[0].location, PictureToView({10, 10}));
    EXPECT_EQ(app->touches[0].tapCount, 1);
    // A click in the left bar, then one at the picture's far corner that must be the next touch.
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "--window", Window(), "40", "10", "click", "1"}), 0);
    // 1111 - 88 = 1023, the picture's last column. This click comes after the one in the bar, so
    // once it has arrived the other has been dealt with.
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "--window", Window(), "1111", "767", "click", "1"}), 0);
    ASSERT_TRUE(Await([&] { return app->touches.size() >= 4; }));
    // Four touches are two clicks, each with a beginning and an end. A bar click that got through
    // would show as extra touches.
    EXPECT_EQ(app->touches.size(), 4u);
    EXPECT_EQ(app->touches[2].location, PictureToView({1023, 767}));
}

TEST_F(WindowHostTest, TheWheelTurnsUnderThePointerUpAwayFromThePlayer) {
    Launch();
    ResizeTo(1200, 768);
    // Buttons 4 and 5 are the wheel turned away from and towards the player.
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "--window", Window(), "98", "10", "click", "4", "click", "5"}), 0);
    ASSERT_TRUE(Await([&] {
        return std::count_if(app->events.begin(), app->events.end(),
                             [](const std::string& e) { return e.starts_with("wheel"); }) == 2;
    }));
    std::vector<std::string> wheels;
    std::copy_if(app->events.begin(), app->events.end(), std::back_inserter(wheels),
                 [](const std::string& e) { return e.starts_with("wheel"); });
    // The pointer is at 10, 10 in the picture, and the view reports 758, 10: its x is counted from
    // the picture's bottom, 768 - 10, as the view lies turned by a quarter.
    EXPECT_EQ(wheels, (std::vector<std::string>{"wheel 758,10 1", "wheel 758,10 -1"}));
    EXPECT_TRUE(app->touches.empty());
}

TEST_F(WindowHostTest, KeysArriveAsTheHostsKeysAndTypedTextAsCodePoints) {
    Launch();
    // X sends keys to the focused window, and the sync option waits until the focus is there.
    ASSERT_EQ(RunProgram({"xdotool", "windowfocus", "--sync", Window()}), 0);
    ASSERT_EQ(RunProgram({"xdotool", "key", "a", "Return", "BackSpace", "F5", "KP_Enter"}), 0);
    ASSERT_EQ(RunProgram({"xdotool", "type", "Hi"}), 0);
    // Three code points are the "a" of the key press and then "Hi"; Return and BackSpace must add
    // no text.
    ASSERT_TRUE(Await([&] { return app->typed.size() >= 3; }));
    std::vector<std::string> keys;
    for (const std::string& e : app->events) {
        if (e.starts_with("down") || e.starts_with("up")) keys.push_back(e);
    }
    const auto down = [](Key key) { return "down " + std::to_string(int(key)); };
    const auto up = [](Key key) { return "up " + std::to_string(int(key)); };
    // Both Return and the keypad's Enter arrive as Key::Enter, so that pair stands twice.
    std::vector<std::string> expected = {down(Key::A),         up(Key::A),         down(Key::Enter), up(Key::Enter),
                                         down(Key::Backspace), up(Key::Backspace), down(Key::Enter), up(Key::Enter)};
    ASSERT_GE(keys.size(), expected.size());
    // Only the first eight are compared, four keys down and up, because typing "Hi" sends further
    // key events after them.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 8), expected);  // F5 sends nothing
    EXPECT_EQ(app->typed, U"aHi");
}

TEST_F(WindowHostTest, FingersAreFingersAndMouseEventsMadeFromTouchesAreDropped) {
    Launch();
    ResizeTo(1200, 768);
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks a mouse event made from a touch with this mouse id. It is pushed before the
    // finger, so if it were not dropped it would already stand among the touches when the finger
    // arrives.
    mouse.button = {
        SDL_MOUSEBUTTONDOWN, 0, View().WindowId(), SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, 500, 300};
    Push(mouse);
    SDL_Event finger{};
    // SDL gives finger positions as fractions of the window, so column 98 of 1200 and row 10 of
    // 768 name the same place as the clicks in the tests above.
    finger.tfinger = {SDL_FINGERDOWN, 0, 1, 7, 98.0f / 1200, 10.0f / 768, 0, 0, 1, View().WindowId()};
    Push(finger);
    ASSERT_TRUE(Await([&] { return !app->touches.empty(); }));
    EXPECT_EQ(app->touches.size(), 1u);
    // The fraction is multiplied back in floating point, so the result is compared with a small
    // tolerance.
    EXPECT_NEAR(app->touches[0].location.x, 758, 0.01);
    EXPECT_NEAR(app->touches[0].location.y, 10, 0.01);
    // The focus goes while the finger is down: the touch is cancelled before the application resigns.
    SDL_Event focus{};
    focus.window = {SDL_WINDOWEVENT, 0, View().WindowId(), SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, 0, 0, 0};
    Push(focus);
    ASSERT_TRUE(Await([&] { return Saw("resign"); }));
    EXPECT_EQ(app->events, (std::vector<std::string>{"launch", "active", "touches cancelled", "resign"}));
    SDL_Event text{};
    text.text.type = SDL_TEXTINPUT;
    text.text.windowID = View().WindowId();
    // The byte FF can never occur in UTF-8 and must be left out, while C3 A9 is one letter in two
    // bytes. Five bytes thus give three code points.
    std::strcpy(text.text.text, "o\xFFk\xC3\xA9");
    Push(text);
    ASSERT_TRUE(Await([&] { return app->typed.size() == 3; }));
    EXPECT_EQ(app->typed, U"ok\u00e9");
}

TEST_F(WindowHostTest, AnUnmappedWindowGoesToTheBackgroundAndComesBackWhenMapped) {
    Launch();
    ASSERT_EQ(RunProgram({"xdotool", "windowunmap", Window()}), 0);
    ASSERT_TRUE(Await([&] { return Saw("background"); }));
    ASSERT_EQ(RunProgram({"xdotool", "windowmap", Window()}), 0);
    // The first "active" stems from Launch and stays in the record, so the return is seen only
    // when there are two.
    ASSERT_TRUE(Await([&] { return std::count(app->events.begin(), app->events.end(), "active") == 2; }));
    EXPECT_EQ(app->events,
              (std::vector<std::string>{"launch", "active", "resign", "background", "foreground", "active"}));
}

// Without a window manager, xdotool closes a window by destroying it, and X unmaps it first: the application sees
// it hidden, then closed.
TEST_F(WindowHostTest, ClosingTheWindowFromOutsideTerminatesAndTheRunEnds) {
    host = std::make_unique<WindowHost>(options);
    app = std::make_unique<Recorder>(*host);
    // Run does not return before the application terminates, so the window has to be closed from a
    // timer inside the loop. The "closing" mark keeps a later firing from closing again and shows
    // which events follow the close.
    host->GetRunLoop().AddTimer(0.05, [&] {
        if (Saw("active") && !Saw("closing")) {
            app->events.push_back("closing");
            RunProgram({"xdotool", "windowclose", Window()});
        }
    });
    host->Run(*app);
    EXPECT_EQ(app->events,
              (std::vector<std::string>{"launch", "active", "closing", "resign", "background", "terminate"}));
}

/// Makes the view at launch and has it destroyed from outside before showing it, as when the player closes the
/// window while the game is still starting.
class ClosedBeforeShown : public LifeRecorder {
public:
    explicit ClosedBeforeShown(WindowHost& host) : host_(host) {}

    void DidFinishLaunching() override {
        LifeRecorder::DidFinishLaunching();
        View& view = host_.CreateView({});
        // The program has ended when this returns, so the window is already destroyed when Show is
        // called.
        RunProgram({"xdotool", "windowclose", std::to_string(host_.GetWindowView()->X11Window())});
        view.Show();
    }

private:
    WindowHost& host_;
};

TEST_F(WindowHostTest, AWindowDestroyedBeforeItIsShownIsAClose) {
    host = std::make_unique<WindowHost>(options);
    ClosedBeforeShown starting(*host);
    host->Run(starting);
    // The application was never active, so it must be told neither "resign" nor "background" on
    // its way out.
    EXPECT_EQ(starting.events, (std::vector<std::string>{"launch", "terminate"}));
}

// The signal's default action would end the whole test program, so it is raised only after Launch,
// with the host there to take it.
TEST_F(WindowHostTest, SigtermTerminatesLikeAClose) {
    Launch();
    ::raise(SIGTERM);
    ASSERT_TRUE(Await([&] { return Saw("terminate"); }));
    EXPECT_TRUE(host->IsTerminated());
}

TEST_F(WindowHostTest, WorkPostedFromAnotherThreadWakesTheWaitingLoop) {
    Launch();
    std::thread::id ranOn;
    std::thread poster([&] {
        // The pause gives the main thread time to enter its wait, which is the state the post has
        // to break.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        host->GetRunLoop().Post([&] {
            ranOn = std::this_thread::get_id();
            // Ends RunUntil long before its limit, and the last check relies on that.
            host->GetRunLoop().Stop();
        });
    });
    // Nothing else is due, so unless the post wakes it the loop sleeps in SDL's wait until the limit.
    uint64_t limit = host->GetClock().NowNs() + 10'000'000'000;
    host->RunUntil(limit);
    poster.join();
    // The posted work must run on the thread that runs the loop. Had it not run at all, ranOn
    // would still be the id that stands for no thread.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_LT(host->GetClock().NowNs(), limit);
}

TEST_F(WindowHostTest, TheLaunchAddressOpensAfterActivationAndTheIdleTimerIsTheScreenSaver) {
    options.url = "https://example.org/launch";
    Launch();
    // Launch returns at "active", and the address may come later, so it is awaited by itself.
    ASSERT_TRUE(Await([&] { return Saw("url https://example.org/launch"); }));
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    // The two are opposites: a disabled idle timer keeps the screen on, so the screen saver must
    // be off.
    host->SetIdleTimerDisabled(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    host->SetIdleTimerDisabled(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_FALSE(host->GetAudioSession().OtherAudioIsPlaying());
}

}  // namespace
}  // namespace host
