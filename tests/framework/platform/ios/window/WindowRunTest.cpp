/*
 * Runs the application in a real SDL window on an X server and drives it from outside with
 * xdotool, as a player's desktop would. Two tests run it inside the test process, where a timer on
 * the window host's run loop sends the commands and a journal records the hooks and touches. The
 * last one starts the built program as a child and finds its window by title. Every test gets its
 * own user folder from the fixture, and all are skipped when no X server can be started.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "framework/platform/ios/entry/PlatformMain.h"
#include "host/core/Bundle.h"
#include "host/window/WindowHost.h"
#include "tests/framework/platform/ios/RecordingApp.h"
#include "tests/host/window/XServer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace Kavo::test {
namespace {

using host::test::RunProgram;

// The limit for each wait on its own, so a test that waits twice may take twice as long.
constexpr auto kPatience = std::chrono::seconds(10);

// Takes off newlines and spaces at the end only. xdotool output such as "12\n34\n" becomes
// "12\n34", with the break between entries still there.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The version is dereferenced without a check, so the bundle has to contain that key.
std::string ExpectedTitle() {
    return "Fenk " + std::string(*host::BundleValue("CFBundleVersion"));
}

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs; `userDir` is then
        // empty and there is nothing to remove.
        if (!host::test::XServerReady()) GTEST_SKIP() << "no X server could be started";
        userDir = fs::temp_directory_path() / ("platform-window-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, so each test starts
        // without saved state.
        fs::remove_all(userDir);
        options.userDir = userDir.string();
    }
    void TearDown() override { fs::remove_all(userDir); }

    fs::path userDir;
    host::Options options;
};

TEST_F(WindowRun, TheApplicationStartsInAWindowAndClosingItWithXdotoolShutsItDown) {
    host::WindowHost windowHost(options);
    Journal journal;
    std::string title;
    bool closing = false;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Once a few frames have run (or the patience is spent) the window is closed from outside, as a player would.
    windowHost.GetRunLoop().AddTimer(0.05, [&] {
        const bool framesRan = journal.draws >= 3;
        // Waits for the frames or the deadline, whichever comes first. `closing` makes the part
        // below run once, although the timer goes on ticking until the loop ends.
        if (closing || (!framesRan && std::chrono::steady_clock::now() < deadline)) return;
        closing = true;
        const std::string window = std::to_string(windowHost.GetWindowView()->X11Window());
        // The title has to be read while the window still exists, so this comes before the close.
        RunProgram({"xdotool", "getwindowname", window}, &title);
        RunProgram({"xdotool", "windowclose", window});
    });

    EXPECT_EQ(RunApplication(windowHost, [&] { return std::make_unique<RecordingApp>(journal); }), 0);

    const std::vector<std::string> hooks = journal.Collapsed();
    // Nine start-up hooks are compared below and Shutdown must follow them, which makes ten the
    // least. The check also keeps the range of nine within the list.
    ASSERT_GE(hooks.size(), 10u) << ::testing::PrintToString(hooks);
    EXPECT_EQ(std::vector<std::string>(hooks.begin(), hooks.begin() + 9),
              (std::vector<std::string>{"construct", "InitPropertiesHook", "PreCreateDrivers", "DriversCreated", "Init",
                                        "Start", "ApplicationDidBecomeActive", "Draw", "UpdateApp"}));
    EXPECT_GE(journal.draws, 3);
    EXPECT_EQ(hooks.back(), "Shutdown");
    // Being last does not rule out an earlier Shutdown as well, hence the count.
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "Shutdown"), 1);
    EXPECT_EQ(Trimmed(title), ExpectedTitle());
}

TEST_F(WindowRun, InAWideWindowAClickInThePictureReachesTheWidgetInGamePixelsAndOneInABarNothing) {
    host::WindowHost windowHost(options);
    Journal journal;
    enum class Phase { Starting, Resizing, Clicked, Done } phase = Phase::Starting;
    int ticksSinceClicks = 0;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    windowHost.GetRunLoop().AddTimer(0.05, [&] {
        const std::string window = std::to_string(windowHost.GetWindowView()->X11Window());
        const bool late = std::chrono::steady_clock::now() > deadline;
        if (phase == Phase::Starting && journal.draws >= 3) {
            RunProgram({"xdotool", "windowsize", window, "1200", "768"});
            phase = Phase::Resizing;
        } else if (phase == Phase::Resizing) {
            int width = 0;
            int height = 0;
            // The resize takes effect some time after xdotool asked for it, so the size is polled.
            // Clicks sent earlier would be mapped with the old bars.
            SDL_GetWindowSize(windowHost.GetWindowView()->Window(), &width, &height);
            if (width != 1200 || height != 768) return;
            // 1200 - 1024 leaves two bars of 88 pixels: window x 98 is picture x 10, window x 40 lies in a bar.
            RunProgram({"xdotool", "mousemove", "--window", window, "98", "10", "click", "1"});
            RunProgram({"xdotool", "mousemove", "--window", window, "40", "10", "click", "1"});
            phase = Phase::Clicked;
        } else if (phase == Phase::Clicked && ++ticksSinceClicks == 6) {
            phase = Phase::Done;
        }
        if (phase == Phase::Done || late) RunProgram({"xdotool", "windowclose", window});
    });

    EXPECT_EQ(RunApplication(windowHost, [&] { return std::make_unique<RecordingApp>(journal); }), 0);
    EXPECT_EQ(phase, Phase::Done);
    // Exactly one touch: 98 - 88 gives x 10, and y is unchanged as the height still fits. A click
    // let through from the bar would show up as a second entry.
    EXPECT_EQ(journal.touchDowns, (std::vector<std::pair<int, int>>{{10, 10}}));
}

/// This environment for a child, without leak detection: under the sanitizers Mesa and SDL leave allocations in
/// libraries that are unloaded at exit, which no suppression can name, and they would turn the exit status into a
/// failure. The program's own objects are checked for leaks by the in-process test above.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> environment;
    std::string asanOptions = "ASAN_OPTIONS=";
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (variable.starts_with("ASAN_OPTIONS=")) {
            // Options already set are kept and the new one is appended after a colon, where it
            // overrides an earlier setting of the same flag. "ASAN_OPTIONS=a=1" becomes
            // "ASAN_OPTIONS=a=1:detect_leaks=0"; with none set the result is
            // "ASAN_OPTIONS=detect_leaks=0".
            asanOptions = variable + ":";
        } else {
            environment.push_back(variable);
        }
    }
    environment.push_back(asanOptions + "detect_leaks=0");
    return environment;
}

// The pointers borrow the strings' own buffers, so `texts` must stay alive and unchanged for as
// long as they are used. The closing null is how the system call finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

/// Runs a program without waiting for it.
pid_t Spawn(std::vector<std::string> args) {
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(environment);
    pid_t pid = -1;
    // The first argument is taken as a path and not looked up in PATH. posix_spawn returns an
    // error number on failure, so anything but zero means that there is no child.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

/// The exit status, or -1 when the program has not ended within the patience (it is then killed).
int WaitForExit(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    // With WNOHANG a result of 0 means that the child is still running. When time runs out it is
    // killed and waited for once more, this time blocking, so that no zombie is left.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal has no exit status and gives -1, so a crash cannot pass for a zero
    // exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WindowRun, TheProgramOpensItsTitledWindowAndExitsZeroWhenItIsClosed) {
    const pid_t fenk = Spawn({FENK_PROGRAM, "--user-dir", userDir.string()});
    ASSERT_GT(fenk, 0);
    std::string window;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (window.empty() && std::chrono::steady_clock::now() < deadline) {
        std::string found;
        // The pattern is anchored and ends in a space, matching the fixed start of the expected
        // title. The window takes a while to appear, so a search without a result is repeated
        // until the deadline.
        if (RunProgram({"xdotool", "search", "--onlyvisible", "--name", "^Fenk "}, &found) == 0)
            window = Trimmed(found);
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(window.empty()) << "no window named Fenk appeared";
    // The search prints one window per line, and the first is taken. With a single line find
    // returns npos and the text stays whole.
    window = window.substr(0, window.find('\n'));
    std::string title;
    ASSERT_EQ(RunProgram({"xdotool", "getwindowname", window}, &title), 0);
    EXPECT_EQ(Trimmed(title), ExpectedTitle());
    // A moment of frames before the close, so that it meets a running game.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(RunProgram({"xdotool", "windowclose", window}), 0);
    EXPECT_EQ(WaitForExit(fenk), 0);
}

}  // namespace
}  // namespace Kavo::test
