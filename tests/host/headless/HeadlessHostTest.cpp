/*
 * Drives the headless host through launch, input, window changes and termination, and checks what
 * the application and its view are told. A test hands a Recorder to the host, queues script steps
 * with At or Tap at milliseconds from the start, lets RunFor or Run turn the loop, and then
 * compares the recorded lists. Time is virtual and moves as the loop waits, so exact times and a
 * full order of events can be asserted without real delays. The host reads its options when it is
 * constructed, so a test changes them before that.
 */
#include "host/headless/HeadlessHost.h"
#include "host/core/Bundle.h"
#include "tests/host/headless/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {
namespace {

// Gives each test a user folder of its own process, emptied before and removed after, so that
// preferences and data never land in the real home.
class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        userDir = fs::temp_directory_path() / ("host-headless-" + std::to_string(::getpid()));
        fs::remove_all(userDir);
        options.userDir = userDir.string();
    }
    void TearDown() override { fs::remove_all(userDir); }

    fs::path userDir;
    Options options;
};

TEST_F(HeadlessHostTest, LaunchesOnceTheLoopRunsAndIsActiveOnceTheViewIsShown) {
    HeadlessHost host(options);
    Recorder app(host);
    host.Begin(app);
    // Begin only registers the application; the launch is delivered by the first turn of the loop,
    // even one of zero length.
    EXPECT_TRUE(app.events.empty());
    host.RunFor(0);
    EXPECT_EQ(app.events, (std::vector<std::string>{"launch", "active"}));
    EXPECT_EQ(host.Clock().NowNs(), VirtualClock::kStartNs);  // nothing waited, so no time passed
    EXPECT_EQ(host.StatusBarOrientation(), Orientation::Portrait);
    EXPECT_EQ(host.SystemVersion(), "7.0");
    EXPECT_EQ(host.GetScreen().scale, 1);
    HeadlessView* view = host.GetHeadlessView();
    // The view exists because the Recorder created it during the launch. The assertion guards the
    // dereferences below.
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsShown());
    EXPECT_EQ(view->Title(), DefaultTitle());
    EXPECT_FALSE(view->HasRenderer());
    EXPECT_FALSE(view->IsOpenGLES20());
    EXPECT_EQ(view->GetSysFBO(), 0u);
    EXPECT_EQ(view->PixelWidth(), 768);
    // Only the pixel size follows the content scale: the portrait height of 1024 points becomes
    // 2048 pixels.
    view->SetContentScale(2);
    EXPECT_EQ(view->PixelHeight(), 2048);
    view->SwapBuffers();
    view->SwapBuffers();
    EXPECT_EQ(view->PresentCount(), 2);
}

TEST_F(HeadlessHostTest, TheClockMovesOnlyWhenTheLoopWaitsOrSomeoneSleeps) {
    HeadlessHost host(options);
    Recorder app(host);
    host.Begin(app);
    std::vector<uint64_t> ticks;
    host.GetRunLoop().AddTimer(1.0 / 33, [&] { ticks.push_back(host.Clock().NowMs()); });
    host.RunFor(100);
    // A 33rd of a second is 30.3 ms, so the timer fires at 30.3, 60.6 and 90.9 ms, cut here to
    // whole milliseconds above the clock's start of 1,000,000 ms. The fourth firing, at 121.2,
    // lies beyond the 100 ms run.
    EXPECT_EQ(ticks, (std::vector<uint64_t>{1'000'030, 1'000'060, 1'000'090}));
    host.Clock().SleepMs(5);
    // The run ends at its full 100 ms, not at the last timer, and the sleep adds 5.
    EXPECT_EQ(host.Clock().NowMs(), 1'000'105u);
}

TEST_F(HeadlessHostTest, ADisplayLinkFiresEveryThirtiethOfASecondUnlessTheScriptGivesStamps) {
    HeadlessHost host(options);
    Recorder app(host);
    host.Begin(app);
    std::vector<double> stamps;
    host.GetRunLoop().AddDisplayLink(2, [&](double stamp) { stamps.push_back(stamp); });
    host.RunFor(70);
    // Firings are 33.3 ms apart and the first comes after one interval, so 70 ms hold two of them.
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_NEAR(stamps[1] - stamps[0], 1.0 / 30, 1e-9);
    host.ScriptDisplayStamps({1.0, 1.025});
    stamps.clear();
    host.RunFor(60);
    // Only the first two stamps are scripted, so how many more follow is left open.
    ASSERT_GE(stamps.size(), 2u);
    EXPECT_EQ(stamps[0], 1.0);
    EXPECT_EQ(stamps[1], 1.025);
}

TEST_F(HeadlessHostTest, AScriptedTapReachesTheViewAsTheTabletWouldReportIt) {
    HeadlessHost host(options);
    Recorder app(host);
    host.Begin(app);
    host.Tap(100, {10, 10});
    host.At(200, script::TouchDown{0, {500, 300}});
    host.At(210, script::TouchMove{0, {510, 305}});
    host.At(220, script::TouchUp{0, {510, 305}});
    host.RunFor(300);
    ASSERT_EQ(app.touchKinds, (std::vector<std::string>{"began", "ended", "began", "moved", "ended"}));
    // Script points lie in the landscape picture, view points in the portrait view, so x becomes
    // 768 minus the script's y, and y becomes the script's x: (10, 10) arrives as (758, 10) and
    // (510, 305) as (463, 510).
    EXPECT_EQ(app.touches[0].location, (ViewPoint{758, 10}));
    EXPECT_EQ(app.touches[0].tapCount, 1);
    // The virtual clock starts at 1000 seconds, and the tap comes 100 ms later.
    EXPECT_DOUBLE_EQ(app.touches[0].timestamp, 1000.1);
    // Index 3 is the move: the tap's two entries and the second touch's beginning come before it.
    EXPECT_EQ(app.touches[3].location, (ViewPoint{463, 510}));
    EXPECT_EQ(app.touches[3].previousLocation, (ViewPoint{468, 500}));
}

TEST_F(HeadlessHostTest, ScriptedWheelStepsReachTheViewAtTheirPointAndNoStepsOrNoPlaceAreNothing) {
    HeadlessHost host(options);
    Recorder app(host);
    host.Begin(app);
    host.At(100, script::Wheel{{10, 10}, 2});
    // This turn has no steps and the next lies left of the picture; neither may produce an event.
    host.At(110, script::Wheel{{500, 300}, 0});
    host.At(115, script::Wheel{{-5, 300}, 1});
    host.At(120, script::Wheel{{500, 300}, -1});
    host.RunFor(200);
    // Skips the launch events. If the first wheel event is missing, the list is empty and the
    // comparison fails without reading past the end.
    const std::vector<std::string> wheels(std::find(app.events.begin(), app.events.end(), "wheel 758,10 2"),
                                          app.events.end());
    EXPECT_EQ(wheels, (std::vector<std::string>{"wheel 758,10 2", "wheel 468,500 -1"}));
}

TEST_F(HeadlessHostTest, TheArtOptionSetsTheScreensScale) {
    options.art = 2048;
    HeadlessHost host(options);
    EXPECT_EQ(host.GetScreen().scale, 2);
    // The portrait width of 768 points times 2.
    EXPECT_EQ(host.GetScreen().PixelWidth(), 1536);
}

TEST_F(HeadlessHostTest, TheScriptDrivesTheWindowsLifeAndTheDevicesAnswers) {
    options.url = "https://example.org/launch";
    HeadlessHost host(options);
    Recorder app(host);
    host.Begin(app);
    // This finger is still down when the focus goes, so its cancellation is expected ahead of the
    // resign event.
    host.At(10, script::TouchDown{0, {10, 10}});
    host.At(20, script::FocusLost{});
    host.At(30, script::FocusGained{});
    // Minimising gives resign and then background; restoring runs back through foreground to
    // active.
    host.At(40, script::Minimise{});
    host.At(50, script::Restore{});
    host.At(60, script::Rotate{Orientation::LandscapeRight, Orientation::LandscapeLeft});
    host.At(70, script::OpenUrl{"https://example.org/news"});
    host.At(80, script::MemoryWarning{});
    host.At(90, script::OtherAudio{true});
    // Press and release share one time, and steps of equal time run in the order they were queued.
    host.At(100, script::Key{Key::Enter, true});
    host.At(100, script::Key{Key::Enter, false});
    // The two bytes of the accented letter arrive as one character, while the lone byte FF is not
    // valid UTF-8 and is dropped.
    host.At(110, script::Text{"h\xC3\xA9\xFF!"});
    host.At(120, script::Call{[&] { host.RegisterForRemoteNotifications(); }});
    host.At(130, script::Close{});
    // The host was already begun with this application, and the expected list has a single launch.
    host.Run(app);
    EXPECT_EQ(app.events,
              (std::vector<std::string>{
                  "launch", "active", "url https://example.org/launch", "touches cancelled", "resign", "active",
                  "resign", "background", "foreground", "active", "rotate 3 4", "url https://example.org/news",
                  "memory", "down " + std::to_string(int(Key::Enter)), "up " + std::to_string(int(Key::Enter)),
                  "push failed: no push service on this system", "terminate"}));
    EXPECT_EQ(app.typed, U"h\u00e9!");
    EXPECT_EQ(host.StatusBarOrientation(), Orientation::LandscapeLeft);
    EXPECT_TRUE(host.GetAudioSession().OtherAudioIsPlaying());
    // The clock stops at the Close step, 130 ms after the start.
    EXPECT_EQ(host.Clock().ElapsedNs(), 130'000'000u);
}

TEST_F(HeadlessHostTest, ARunWithNothingLeftToHappenEndsAsIfClosed) {
    HeadlessHost host(options);
    Recorder app(host);
    // Run alone also launches the application. No timer or script step is pending, so it ends
    // instead of waiting forever, and a later RunFor reports false.
    host.Run(app);
    EXPECT_EQ(app.events, (std::vector<std::string>{"launch", "active", "terminate"}));
    EXPECT_TRUE(host.IsTerminated());
    EXPECT_FALSE(host.RunFor(10));
}

TEST_F(HeadlessHostTest, AddressesAreRecordedAndTheFoldersMade) {
    HeadlessHost host(options);
    EXPECT_TRUE(host.GetUrlOpener().Open("https://example.org/a"));
    EXPECT_FALSE(host.GetUrlOpener().Open("file:///etc/passwd"));
    EXPECT_EQ(host.OpenedUrls(), (std::vector<std::string>{"https://example.org/a"}));
    // The folders exist without any turn of the loop, as neither Begin nor Run was called.
    EXPECT_TRUE(fs::is_directory(host.GetFolders().documents));
    EXPECT_TRUE(fs::is_directory(host.GetFolders().caches));
    EXPECT_TRUE(host.GetPreferences().WriteInteger("com.tarvix.orrindel", "k", 7));
    // A written value ends up in a JSON file in the config folder, named after the preferences'
    // domain.
    EXPECT_TRUE(fs::is_regular_file(host.GetFolders().config + "com.tarvix.orrindel.json"));
}

TEST_F(HeadlessHostTest, QuitSignalsCloseTheRunOnceCaught) {
    HeadlessHost host(options);
    Recorder app(host);
    // Without this the raised SIGTERM would take its default action and end the test process.
    host.CatchQuitSignals();
    // The repeating timer always leaves something to happen, so the run cannot end for lack of
    // work and its end must come from the signal.
    host.GetRunLoop().AddTimer(0.010, [] {});
    host.At(50, script::Call{[] { ::raise(SIGTERM); }});
    host.Run(app);
    EXPECT_EQ(app.events.back(), "terminate");
    EXPECT_EQ(host.Clock().ElapsedNs(), 50'000'000u);
}

}  // namespace
}  // namespace host
