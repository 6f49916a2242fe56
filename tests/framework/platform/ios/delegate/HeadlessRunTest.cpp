/*
 * Runs the application delegate, the driver and a RecordingApp on a headless host, from launch to
 * a scripted close, and checks what the platform side delivered. A test queues actions at
 * millisecond times with At, calls Run, which returns after the scripted Close, and then looks at
 * the results. Hooks, draws, updates and touches arrive through the fixture's journal and log
 * lines through its sink, while state that exists just during the run is copied into locals by
 * Call actions. Options have to be set before MakeHost, which builds the host from them, and
 * MakeHost has to come before Run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/foundation/Url.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDeviceSource.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/widgets/WidgetManager.h"
#include "host/core/Bundle.h"
#include "host/core/Log.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/platform/ios/RecordingApp.h"

namespace fs = std::filesystem;

namespace Kavo::test {
namespace {

using host::script::Call;

// The journal, the log and the host are members, so they outlive the run and can be read after it.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the removal clears
        // what an earlier process with the same id left.
        userDir = fs::temp_directory_path() / ("platform-delegate-" + std::to_string(::getpid()));
        fs::remove_all(userDir);
        options.userDir = userDir.string();
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture goes; each line is copied, as the view need not outlive the call.
        previousSink = host::SetLogSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override {
        host::SetLogSink(previousSink);
        fs::remove_all(userDir);
    }

    host::HeadlessHost& MakeHost() {
        // The new host is built before the old one is destroyed, since the assignment comes last.
        // References from an earlier call are no longer valid after it.
        runHost = std::make_unique<host::HeadlessHost>(options);
        return *runHost;
    }
    /// Runs the application on the host until the script closes it; answers the exit code.
    int Run() {
        return RunApplication(*runHost, [this] { return std::make_unique<RecordingApp>(journal); });
    }
    bool Logged(const std::string& line) const { return std::find(logged.begin(), logged.end(), line) != logged.end(); }

    fs::path userDir;
    host::Options options;
    std::unique_ptr<host::HeadlessHost> runHost;
    Journal journal;
    std::vector<std::string> logged;
    std::function<void(std::string_view)> previousSink;
};

TEST_F(HeadlessRun, LaunchActivationAndFramesComeInThePlatformsOrderAndCloseShutsDown) {
    MakeHost().At(300, host::script::Close{});
    ASSERT_EQ(Run(), 0);

    // Seven start-up hooks, then the beginning of three frames; 33 ms holds three steps of 10 ms
    // and leaves 3 ms over.
    const std::vector<std::string> start(journal.hooks.begin(), journal.hooks.begin() + 14);
    // Display-link frames every 1/30 s: the first frame measures no time and runs one step; the second measures
    // 33 ms and runs three. Each frame draws before it steps.
    EXPECT_EQ(start, (std::vector<std::string>{"construct", "InitPropertiesHook", "PreCreateDrivers", "DriversCreated",
                                               "Init", "Start", "ApplicationDidBecomeActive", "Draw", "UpdateApp",
                                               "Draw", "UpdateApp", "UpdateApp", "UpdateApp", "Draw"}));
    EXPECT_EQ(journal.hooks.back(), "Shutdown");
    EXPECT_EQ(std::count(journal.hooks.begin(), journal.hooks.end(), "ApplicationDidBecomeActive"), 1);
    EXPECT_EQ(std::count(journal.hooks.begin(), journal.hooks.end(), "Shutdown"), 1);
    // One present per frame, and frames at 30 a second for the 0.3 s of the run.
    EXPECT_EQ(runHost->GetHeadlessView()->PresentCount(), journal.draws);
    // 0.3 s at 30 frames a second is 9, with one frame of slack either way for where the first and
    // last fall.
    EXPECT_GE(journal.draws, 8);
    EXPECT_LE(journal.draws, 10);
    EXPECT_EQ(runHost->GetHeadlessView()->Title(), "Fenk " + std::string(*host::BundleValue("CFBundleVersion")));
}

TEST_F(HeadlessRun, LaunchLogsTheAttributionChoiceAndTheMissingPushServiceAndSendsNothing) {
    MakeHost().At(100, host::script::Close{});
    ASSERT_EQ(Run(), 0);
    // The framework's application asks for the second key and reports an update.
    EXPECT_TRUE(Logged("Install attribution: update launch, second key (empty), advertiser id empty; no attribution "
                       "client here, nothing sent"));
    EXPECT_TRUE(Logged("Failed to get device token, error: no push service on this system"));
    EXPECT_TRUE(runHost->OpenedUrls().empty());
}

TEST_F(HeadlessRun, AMemoryWarningIsPrintedAndReachesTheApplicationOnce) {
    host::HeadlessHost& headless = MakeHost();
    headless.At(100, host::script::MemoryWarning{});
    headless.At(200, host::script::Close{});
    ::testing::internal::CaptureStdout();
    const int exitCode = Run();
    // The capture is ended before the exit code is asserted; an ASSERT in between would leave
    // stdout captured for the tests that follow.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(exitCode, 0);
    // The whole output is compared, so the run may print nothing else to stdout.
    EXPECT_EQ(printed, "GOT LOW MEM WARNING!\n");
    EXPECT_EQ(std::count(journal.hooks.begin(), journal.hooks.end(), "LowMemoryWarning"), 1);
}

// An art width of 1024 goes with a content scale of 1, 2048 with a scale of 2; the display is
// reported upright in pixels, the screen image with the sides swapped.
struct DisplayCase {
    int art;
    float contentScale;
    int displayWidth, displayHeight;  // portrait, as the screen's bounds
    int screenWidth, screenHeight;    // the screen image, turned to landscape
};

TEST_F(HeadlessRun, TheDisplayFollowsTheLayoutAndTheScreenImageLiesLandscapeWithoutARenderDevice) {
    for (const DisplayCase& display :
         {DisplayCase{1024, 1.0f, 768, 1024, 1024, 768}, DisplayCase{2048, 2.0f, 1536, 2048, 2048, 1536}}) {
        SCOPED_TRACE(display.art);
        options.art = display.art;
        host::HeadlessHost& headless = MakeHost();
        // These are filled during the run, through references, which holds because Run returns
        // before the locals go. After it they are compared as addresses and not followed, since
        // the application they came from has shut down.
        IGraphicsDriver* graphics = nullptr;
        Image* screen = nullptr;
        Image* widgetDestination = nullptr;
        bool anyDevice = true;
        headless.At(100, Call{[&] {
                        graphics = gAppBase->mGraphicsDriver;
                        screen = graphics->GetScreenImage();
                        widgetDestination = gAppBase->mWidgetManager->GetImage();
                        anyDevice = DriverRenderDevice() != nullptr || DriverRenderDevice3D() != nullptr;
                        EXPECT_EQ(headless.GetView()->ContentScale(), display.contentScale);
                        EXPECT_EQ(graphics->GetDisplayWidth(), display.displayWidth);
                        EXPECT_EQ(graphics->GetDisplayHeight(), display.displayHeight);
                        EXPECT_EQ(graphics->GetAspectRatio(), Ratio(3, 4));
                        EXPECT_EQ(screen->GetWidth(), display.screenWidth);
                        EXPECT_EQ(screen->GetHeight(), display.screenHeight);
                        EXPECT_TRUE(screen->HasImageFlag(ImageFlag::RenderTarget));
                        EXPECT_FALSE(graphics->IsOpenGLES20());
                    }});
        headless.At(200, host::script::Close{});
        ASSERT_EQ(Run(), 0);
        ASSERT_NE(graphics, nullptr);
        EXPECT_EQ(widgetDestination, screen);
        EXPECT_FALSE(anyDevice);
    }
}

TEST_F(HeadlessRun, TouchPositionsBecomeViewPixelsByTheContentScaleTruncated) {
    for (const auto& [art, expected] : {std::pair{1024, std::pair{100, 40}}, std::pair{2048, std::pair{201, 81}}}) {
        SCOPED_TRACE(art);
        options.art = art;
        host::HeadlessHost& headless = MakeHost();
        Touch touch;
        Touch fromNothing;
        // Set to non-zero so that the zeros expected later must come from setTouch with a null
        // platform touch.
        fromNothing.mX = fromNothing.mPrevY = 7;
        headless.At(100, Call{[&] {
                        host::Touch platformTouch;
                        // Neither number is whole, so truncation shows: at scale 1 the result is
                        // 100 and 40, where rounding would turn 40.9 into 41; at scale 2 it is 201
                        // and 81.8 cut to 81.
                        platformTouch.location = {100.5f, 40.9f};
                        platformTouch.previousLocation = {100.5f, 40.9f};
                        platformTouch.tapCount = 2;
                        platformTouch.phase = host::TouchPhase::Moved;
                        KavoApplicationDelegate::sharedAppDelegate()->setTouch(touch, &platformTouch);
                        KavoApplicationDelegate::sharedAppDelegate()->setTouch(fromNothing, nullptr);
                    }});
        headless.At(200, host::script::Close{});
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(std::pair(touch.mX, touch.mY), expected);
        EXPECT_EQ(std::pair(touch.mPrevX, touch.mPrevY), expected);
        EXPECT_EQ(touch.mTapCount, 2);
        EXPECT_EQ(touch.mPhase, TouchPhase::Moved);
        EXPECT_EQ(std::pair(fromNothing.mX, fromNothing.mPrevY), std::pair(0, 0));
    }
}

struct TapCase {
    int art;
    int layoutWidth;
    std::pair<int, int> reached;
};

TEST_F(HeadlessRun, ATapAtPicturePointTenTenReachesTheWidgetInGamePixels) {
    for (const TapCase& tap : {TapCase{1024, 1024, {10, 10}}, TapCase{2048, 2048, {20, 20}}}) {
        SCOPED_TRACE(tap.art);
        // The journal lives in the fixture and would still hold the tap of the run before.
        journal = {};
        options.art = tap.art;
        host::HeadlessHost& headless = MakeHost();
        int layoutWidth = 0;
        headless.At(150, Call{[&] { layoutWidth = gAppBase->mWidth; }});
        headless.Tap(200, {10, 10});
        headless.At(300, host::script::Close{});
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(layoutWidth, tap.layoutWidth);
        // The list is compared whole, so one tap must give exactly one touch-down; at art width
        // 2048 the point (10, 10) is doubled to (20, 20).
        EXPECT_EQ(journal.touchDowns, (std::vector<std::pair<int, int>>{tap.reached}));
    }
}

TEST_F(HeadlessRun, BackgroundStopsFramesAndTheForegroundResumesTheSameDisplayLink) {
    host::HeadlessHost& headless = MakeHost();
    int updatesAtMinimise = 0;
    int updatesWhileAway = -1;
    int updatesAfterReturn = 0;
    bool sameLinkRunning = false;
    headless.At(200, host::script::Minimise{});
    // Read 1 ms after the minimise and again 1 ms before the restore, so equal counts mean that no
    // update ran in the 299 ms between.
    headless.At(201, Call{[&] { updatesAtMinimise = journal.updates; }});
    headless.At(500, Call{[&] { updatesWhileAway = journal.updates; }});
    headless.At(501, host::script::Restore{});
    headless.At(800, Call{[&] {
                    updatesAfterReturn = journal.updates;
                    KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate();
                    sameLinkRunning =
                        delegate->isVsyncEnabled() && !delegate->isVsyncPaused() && !delegate->isTimerActive();
                }});
    headless.At(900, host::script::Close{});
    ASSERT_EQ(Run(), 0);
    EXPECT_GT(updatesAtMinimise, 0);
    EXPECT_EQ(updatesWhileAway, updatesAtMinimise);
    EXPECT_GT(updatesAfterReturn, updatesWhileAway);
    EXPECT_TRUE(sameLinkRunning);
    EXPECT_EQ(std::count(journal.hooks.begin(), journal.hooks.end(), "ApplicationDidBecomeActive"), 2);
    // The first frame back measures none of the time away: one step, then the next frame's draw.
    const auto back = std::find(journal.hooks.begin() + ptrdiff_t(journal.IndexOf("ApplicationDidBecomeActive")) + 1,
                                journal.hooks.end(), "ApplicationDidBecomeActive");
    // The range checked below is the second activation and the three hooks after it; with fewer
    // than four entries it would run past the end.
    ASSERT_GE(journal.hooks.end() - back, 4);
    // Had the 300 ms away been measured in full, about 30 steps of 10 ms would stand between the
    // two draws.
    EXPECT_EQ(std::vector<std::string>(back + 1, back + 4), (std::vector<std::string>{"Draw", "UpdateApp", "Draw"}));
}

TEST_F(HeadlessRun, AResignPausesTheDisplayLinkUnlessTheViewOrientationIsLocked) {
    host::HeadlessHost& headless = MakeHost();
    auto lockOrientation = [](bool locked) {
        // `locked` is captured by value because the action runs later, when lockOrientation's
        // argument no longer exists.
        return Call{[locked] {
            KavoApplicationDelegate::sharedAppDelegate()->viewController()->setLockViewOrientation(locked);
        }};
    };
    auto linkRunning = [] {
        KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate();
        return delegate->isVsyncEnabled() && !delegate->isVsyncPaused();
    };
    // This flag and runningWhenUnlocked start at the opposite of what is expected, so an action
    // that does not run fails the test.
    bool runningWhileLocked = false;
    int updatesAfterLockedResign = 0;
    int updatesLater = 0;
    bool runningWhenUnlocked = true;
    headless.At(100, lockOrientation(true));
    headless.At(150, host::script::FocusLost{});
    headless.At(160, Call{[&] {
                    runningWhileLocked = linkRunning();
                    updatesAfterLockedResign = journal.updates;
                }});
    // The flag alone would not show that frames arrive, so updates are counted over the next 100
    // ms, still without focus.
    headless.At(260, Call{[&] { updatesLater = journal.updates; }});
    headless.At(300, host::script::FocusGained{});
    headless.At(350, lockOrientation(false));
    headless.At(400, host::script::FocusLost{});
    headless.At(410, Call{[&] { runningWhenUnlocked = linkRunning(); }});
    headless.At(500, host::script::Close{});
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(runningWhileLocked);
    EXPECT_GT(updatesLater, updatesAfterLockedResign);
    EXPECT_FALSE(runningWhenUnlocked);
}

TEST_F(HeadlessRun, ATimerStartedBesideTheDisplayLinkLeavesTheFramesToTheLink) {
    host::HeadlessHost& headless = MakeHost();
    bool bothClocks = false;
    int updatesBefore = 0;
    int drawsBefore = 0;
    int updatesAfter = 0;
    int drawsAfter = 0;
    // Dropping the link (as before a system leaderboard) makes the return from the background start the timer;
    // the activation that follows makes a new link.
    headless.At(100, Call{[] { KavoApplicationDelegate::sharedAppDelegate()->stopAnimating(); }});
    headless.At(150, host::script::Minimise{});
    headless.At(300, host::script::Restore{});
    headless.At(610, Call{[&] {
                    KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate();
                    bothClocks = delegate->isTimerActive() && delegate->isVsyncEnabled();
                    updatesBefore = journal.updates;
                    drawsBefore = journal.draws;
                }});
    headless.At(910, Call{[&] {
                    updatesAfter = journal.updates;
                    drawsAfter = journal.draws;
                }});
    headless.At(1000, host::script::Close{});
    ASSERT_EQ(Run(), 0);
    // The counts below say something about two clocks only if both were running, hence the ASSERT.
    ASSERT_TRUE(bothClocks);
    // 300 ms of display-link frames every 1/30 s: nine frames of 10 ms steps, nothing from the timer.
    EXPECT_EQ(drawsAfter - drawsBefore, 9);
    // 300 ms in steps of 10 ms is 30; one step of slack covers the time carried over between
    // frames.
    EXPECT_NEAR(updatesAfter - updatesBefore, 30, 1);
}

TEST_F(HeadlessRun, ACommandLineSettingChoosesTimerFramesOverTheApplicationsDisplayLink) {
    // Has to be set before MakeHost, which builds the host from the options; the setting wins over
    // the display link that the application asks for.
    options.settings = {{"drivers.ios.use_displaylink", "false"}};
    host::HeadlessHost& headless = MakeHost();
    bool onTimer = false;
    headless.At(500, Call{[&] {
                    KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate();
                    onTimer = delegate->isTimerActive() && !delegate->isVsyncEnabled();
                }});
    headless.At(600, host::script::Close{});
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(onTimer);
    EXPECT_GT(journal.updates, 0);
    EXPECT_GT(journal.draws, 0);
}

TEST_F(HeadlessRun, TheScriptsTurnToLandscapeLeftReachesTheDriverAndPortraitIsRefused) {
    host::HeadlessHost& headless = MakeHost();
    int afterLeft = 0;
    int afterPortrait = 0;
    std::pair<int, int> screenAfterLeft;
    headless.At(100, host::script::Rotate{host::Orientation::LandscapeRight, host::Orientation::LandscapeLeft});
    // 500 ms after the turn was scripted. The size is copied out here, while the application that
    // owns the graphics driver is still running.
    headless.At(600, Call{[&] {
                    afterLeft = GetAppDriver()->GetOrientation();
                    const Image* screen = gAppBase->mGraphicsDriver->GetScreenImage();
                    screenAfterLeft = {screen->GetWidth(), screen->GetHeight()};
                }});
    headless.At(700, host::script::Rotate{host::Orientation::LandscapeLeft, host::Orientation::Portrait});
    headless.At(1200, Call{[&] { afterPortrait = GetAppDriver()->GetOrientation(); }});
    headless.At(1300, host::script::Close{});
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(afterLeft, 4);
    // The rebuilt screen image lies landscape in orientation 4 as in 3.
    EXPECT_EQ(screenAfterLeft, std::pair(1024, 768));
    // Still 4: portrait is refused and the last landscape stays; 0, the starting value, would mean
    // that the action did not run.
    EXPECT_EQ(afterPortrait, 4);
}

/// A secondary delegate that notes the addresses it is offered.
class AddressTaker : public SecondaryAppDelegate {
public:
    // `asked` is shared by reference between several delegates, so its order is the order in which
    // they were asked; it must outlive them.
    AddressTaker(std::vector<std::string>& asked, std::string name, std::optional<bool> answer)
        : mAsked(asked), mName(std::move(name)), mAnswer(answer) {}
    // An empty answer and false both pass the address on to the next delegate; true ends the
    // round.
    std::optional<bool> handleOpenURL(const std::string& url) override {
        mAsked.push_back(mName + " " + url);
        return mAnswer;
    }

private:
    std::vector<std::string>& mAsked;
    std::string mName;
    std::optional<bool> mAnswer;
};

/// A callback of the driver's open-URL event.
struct UrlHandler {
    bool answer = false;
    int calls = 0;
    bool Handle(const KavoURL& url) {
        (void)url;
        ++calls;
        return answer;
    }
};

TEST_F(HeadlessRun, AnAddressGoesToSecondaryDelegatesInTheOrderAddedThenToEveryOpenUrlCallback) {
    host::HeadlessHost& headless = MakeHost();
    std::vector<std::string> asked;
    // `silent` and `refusing` are not removed again, so they have to live until Run returns; as
    // locals of the test, they do.
    AddressTaker silent(asked, "silent", std::nullopt);
    AddressTaker refusing(asked, "refusing", false);
    AddressTaker taking(asked, "taking", true);
    AddressTaker last(asked, "last", true);
    UrlHandler first;
    UrlHandler second{true};
    bool takenBySecondary = false;
    bool takenByEvent = false;
    headless.At(100, Call{[&] {
                    KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate();
                    for (AddressTaker* taker : {&silent, &refusing, &taking, &last}) delegate->addDelegate(taker);
                    // Adding the same delegate again has no effect: "silent" is asked once per
                    // address in the list below.
                    delegate->addDelegate(&silent);
                    GetAppDriver()->mOpenURLEvent.Add(&first, &UrlHandler::Handle);
                    GetAppDriver()->mOpenURLEvent.Add(&second, &UrlHandler::Handle);
                    takenBySecondary = delegate->OpenUrl("fenk://a");
                    // With the two delegates that answer true gone, nobody among the rest takes
                    // the address and it goes on to the event.
                    delegate->removeDelegate(&taking);
                    delegate->removeDelegate(&last);
                    takenByEvent = delegate->OpenUrl("fenk://b");
                }});
    headless.At(200, host::script::Close{});
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"silent fenk://a", "refusing fenk://a", "taking fenk://a",
                                               "silent fenk://b", "refusing fenk://b"}));
    EXPECT_TRUE(takenBySecondary);
    // Every callback runs, and one true answer is enough.
    EXPECT_TRUE(takenByEvent);
    // One call each for two addresses: the first was taken by a delegate and did not reach the
    // event.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

}  // namespace
}  // namespace Kavo::test
