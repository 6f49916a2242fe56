// Display-link frames and the loading thread of the application driver, on the real application.

#include <algorithm>
#include <chrono>
#include <functional>

#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"

namespace Kavo::testing {
namespace {

// Feeds frames to the driver by hand through `AppRun::Open`, with made-up stamps in seconds, so
// step counts don't depend on real time. `mFolder` is declared before `mRun` because the run needs
// its path, and so that the application is gone before its folder is deleted.
class DisplayLinkFrames : public ::testing::Test {
protected:
    DisplayLinkFrames() : mRun(mFolder.Path()) { mRun.Open(); }

    /// The log of one frame at the stamp.
    std::vector<std::string> Frame(double stamp) {
        // Cleared first, so that the returned copy holds this frame's entries alone.
        mRun.mApp->mLog.clear();
        mRun.mDriver->RunFrame(stamp);
        return mRun.mApp->mLog;
    }

    // The log of a plain frame: one draw, then the updates, then a single elapsed entry that
    // carries the step count. `std::to_string` prints six decimals, hence "0.010000".
    static std::vector<std::string> Expected(int steps) {
        std::vector<std::string> log{"draw"};
        log.insert(log.end(), size_t(steps), "update");
        log.push_back("elapsed 0.010000 " + std::to_string(steps));
        return log;
    }

    TempFolder mFolder;
    AppRun mRun;
};

TEST_F(DisplayLinkFrames, EachFrameDrawsOnceThenRunsItsStepsAndCarriesTheRest) {
    struct Case {
        double stamp;
        int steps;
        int carryMs;
    };
    // 25 ms makes 2 steps and carries 5; the clamp loses what lies beyond 10 steps; the minimum step is not paid back.
    const Case cases[] = {{0.0, 1, 0}, {0.025, 2, 5}, {0.05, 3, 0}, {0.2, 10, 0}, {0.2045, 1, 4}};
    // The cases build on each other through the driver's last stamp and remainder. At 0.05 the new
    // 25 ms and the 5 carried make 30, which is 3 steps and nothing left; at 0.2045 the 4.5 ms are
    // cut to 4, too few for a step, so the minimum of one runs and the 4 stay carried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(Frame(c.stamp), Expected(c.steps));
        EXPECT_EQ(mRun.mDriver->mStepCount, c.steps);
        EXPECT_EQ(mRun.mDriver->mRemainderMs, c.carryMs);
    }
}

TEST_F(DisplayLinkFrames, AResetFrameMeasuresNothingAndTheNextTruncatesItsMilliseconds) {
    Frame(0.5);
    // In double, 0.6 - 0.5 falls just short of 0.1, so this frame counts 99 ms and leaves 9
    // carried. The reset must drop both that remainder and the old stamp, or the frame at 1.0
    // would run into the 10-step limit.
    Frame(0.6);
    mRun.mDriver->ResetFrameTiming();
    EXPECT_EQ(Frame(1.0), Expected(1));
    EXPECT_EQ(mRun.mDriver->mRemainderMs, 0);
    // 1.025 - 1.0 is 0.0249999... in double: 24 ms, two steps and 4 carried.
    EXPECT_EQ(Frame(1.025), Expected(2));
    EXPECT_EQ(mRun.mDriver->mRemainderMs, 4);
}

TEST_F(DisplayLinkFrames, TheStatusBarFollowsTheGameOnlyWhileTheServiceReportsASignIn) {
    // The service's banners stand by the status bar; it is turned the game's way only while a sign-in status (success
    // or an error code) is there to show.
    host::HeadlessHost& headless = *mRun.mHost;
    ASSERT_TRUE(GameCenterBridge::GameCenterIsAvailable());
    const auto game = static_cast<host::Orientation>(mRun.mDriver->GetOrientation());
    // If the game itself were in portrait, a turned bar couldn't be told from an untouched one.
    ASSERT_NE(game, host::Orientation::Portrait);
    struct Case {
        int status;
        bool turned;
    };
    double stamp = 1.0;
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(c.status);
        headless.GetPreferences().WriteInteger(GetBundleIdentifier(), "kGameCenterAuthError", c.status);
        ASSERT_EQ(GameCenterBridge::GameCenterGetAuthStatus(), c.status);
        // Put back before each case, so that a turn made in the previous one can't pass for this
        // one's.
        headless.SetStatusBarOrientation(host::Orientation::Portrait);
        Frame(stamp += 0.01);
        EXPECT_EQ(headless.StatusBarOrientation(), c.turned ? game : host::Orientation::Portrait);
    }
}

TEST_F(DisplayLinkFrames, ABackgroundTickChangesNothingAndReactivationStartsWithOneStep) {
    Frame(1.0);
    Frame(1.025);
    const int carried = mRun.mDriver->mRemainderMs;
    mRun.mDriver->AppDidEnterBackground();
    // An empty log means that neither a draw nor an update ran, although two seconds lie between
    // the stamps.
    EXPECT_TRUE(Frame(3.0).empty());
    EXPECT_EQ(mRun.mDriver->mRemainderMs, carried);
    mRun.mDriver->AppWillEnterForeground();
    // Without this the frame at 9.0 would be measured against a stamp from before the background
    // and run the full 10 steps.
    mRun.mDriver->ResetFrameTiming();
    EXPECT_EQ(Frame(9.0), Expected(1));
}

/// A widget that runs a test's code in every update step.
class SteppingWidget : public Widget {
public:
    void Update() override {
        Widget::Update();
        // The callback may be empty, which lets the widget join the manager and go through a first
        // frame before the test sets its code.
        if (mOnUpdate) mOnUpdate();
    }
    std::function<void()> mOnUpdate;
};

/// A widget that says when it has gone.
class MortalWidget : public Widget {
public:
    // The flag belongs to the test, so it can still be read after the widget has been deleted.
    explicit MortalWidget(bool* alive) : mAlive(alive) { *mAlive = true; }
    ~MortalWidget() override { *mAlive = false; }

private:
    bool* mAlive;
};

// Deletion asked for during an update is put off to the end of the frame, so the later steps of
// that frame can still touch the widget.
TEST_F(DisplayLinkFrames, AWidgetQueuedInTheFirstStepLivesThroughTheFrameAndGoesAtItsEnd) {
    WidgetManager& manager = *mRun.mApp->mWidgetManager;
    SteppingWidget stepper;
    bool victimAlive = false;
    // Not held by a smart pointer, because `SafeDeleteWidget` is what destroys it.
    auto* victim = new MortalWidget(&victimAlive);
    manager.AddWidget(&stepper);
    manager.AddWidget(victim);
    Frame(1.0);

    std::vector<bool> aliveInSteps;
    stepper.mOnUpdate = [&] {
        // The list is still empty in the first step only, so the widget is queued once and the
        // later steps just record whether it lives.
        if (aliveInSteps.empty()) mRun.mApp->SafeDeleteWidget(victim);
        aliveInSteps.push_back(victimAlive);
    };
    Frame(1.035);  // 34 ms: three steps
    EXPECT_EQ(aliveInSteps, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(victimAlive);
    const std::vector<Widget*>& children = manager.GetChildren();
    EXPECT_EQ(std::find(children.begin(), children.end(), victim), children.end());
    // The stepper is a local while the manager lives on in the fixture, so it has to be taken out
    // before the test returns.
    manager.RemoveWidget(&stepper);
}

// ---- Loading thread ---------------------------------------------------------------------------------------------

class LoadingThread : public DisplayLinkFrames {
protected:
    // Waits for the worker alone and runs no frame, so the completion hook is still pending when
    // this returns.
    void WaitForLoadingToFinish() {
        while (!mRun.mApp->mLoadingThreadCompleted.load()) std::this_thread::yield();
    }
};

TEST_F(LoadingThread, StartsOnceAndCompletesOnTheMainThreadBeforeTheFirstUpdateOfTheNextFrame) {
    TestApp& app = *mRun.mApp;
    EXPECT_EQ(mRun.mDriver->GetLoadingThreadProgress(), 0.0);
    // Set before the start, so that the worker spins in its loading routine while the progress is
    // checked.
    app.mHoldLoading = true;
    mRun.mDriver->StartLoadingThread();
    // The second call must have no effect; the run count of 1 further down confirms it.
    mRun.mDriver->StartLoadingThread();
    EXPECT_EQ(mRun.mDriver->GetLoadingThreadProgress(), 0.0);  // started, no total yet
    app.mNumLoadingThreadTasks = 5;
    app.mCompletedLoadingThreadTasks = 7;
    // 7 finished of 5 expected is capped at 1.0.
    EXPECT_EQ(mRun.mDriver->GetLoadingThreadProgress(), 1.0);
    EXPECT_EQ(Frame(1.0), Expected(1));  // still loading: nothing to hand over

    app.mHoldLoading = false;
    WaitForLoadingToFinish();
    // The hook runs between the draw and the first of the two steps, and the frame after that
    // shows that it isn't called again.
    const std::vector<std::string> handled = {"draw", "LoadingThreadCompleted", "update", "update",
                                              "elapsed 0.010000 2"};
    EXPECT_EQ(Frame(1.025), handled);
    EXPECT_EQ(Frame(1.05), Expected(2));  // 24 ms and 4 carried
    EXPECT_EQ(app.mLoadingRuns.load(), 1);
    EXPECT_NE(app.mLoadingThreadId, std::this_thread::get_id());
    EXPECT_TRUE(app.mCompletedOnMainThread);
    // With no total the progress depends on completion: 0.0 while loading was still running, 1.0
    // now.
    app.mNumLoadingThreadTasks = 0;
    EXPECT_EQ(mRun.mDriver->GetLoadingThreadProgress(), 1.0);
}

TEST_F(LoadingThread, AThreadThatCannotBeMadeLoadsOnTheCallerAndStillCompletesOnce) {
    FailLoadingThreadCreation(true);
    mRun.mDriver->StartLoadingThread();
    // Switched off at once, so that only this one start is affected. Loading has by then run
    // inside the call, which returns only because `mHoldLoading` is false here.
    FailLoadingThreadCreation(false);
    TestApp& app = *mRun.mApp;
    EXPECT_EQ(app.mLoadingRuns.load(), 1);
    EXPECT_EQ(app.mLoadingThreadId, std::this_thread::get_id());
    EXPECT_TRUE(app.mLoadingThreadCompleted.load());
    const std::vector<std::string> handled = {"draw", "LoadingThreadCompleted", "update", "elapsed 0.010000 1"};
    // Even when loading ran on the caller, the hook waits for the next frame and isn't called from
    // the start itself.
    EXPECT_EQ(Frame(1.0), handled);
    EXPECT_EQ(Frame(1.1), Expected(10));
    mRun.mDriver->StartLoadingThread();
    EXPECT_EQ(app.mLoadingRuns.load(), 1);
    EXPECT_EQ(mRun.mDriver->GetLoadingThreadProgress(), 1.0);
}

// An application whose loading is still at work on the widget manager when the application is destroyed.
std::atomic<bool> gSlowLoadingEntered{false};
// These flags live outside the application because the loading thread's verdict is read after the
// application has been destroyed.
std::atomic<bool> gSlowAppGoing{false};
std::atomic<bool> gManagerOutlivedLoading{false};

class SlowLoadingApp : public KavoApp {
public:
    // Runs before the base destructor, so the worker is let go just as the base teardown is about
    // to begin.
    ~SlowLoadingApp() override { gSlowAppGoing = true; }
    void LoadingThreadProc() override {
        WidgetManager* manager = mWidgetManager;
        gSlowLoadingEntered = true;
        while (!gSlowAppGoing.load()) std::this_thread::yield();
        // Give the base's destructor time to run ahead, were it not waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The pointer is compared first, so the manager is asked for its modal depth only if the
        // application still holds the same one.
        gManagerOutlivedLoading = mWidgetManager == manager && manager->GetModalDepth() == 0;
    }
};

TEST(LoadingThreadTeardown, DestroyingTheApplicationWaitsForTheLoadingThreadBeforeTearingDown) {
    // Globals keep their values when the test is repeated in one process, so they start from false
    // each time.
    gSlowLoadingEntered = false;
    gSlowAppGoing = false;
    gManagerOutlivedLoading = false;
    TempFolder folder;
    host::Options options;
    options.userDir = folder.Path();
    auto runHost = std::make_unique<host::HeadlessHost>(options);
    AttachHost(runHost.get());
    auto app = std::make_unique<SlowLoadingApp>();
    app->mAutoStartLoadingThread = false;
    app->mAppDriver->InitApp();
    app->mAppDriver->StartLoadingThread();
    while (!gSlowLoadingEntered.load()) std::this_thread::yield();
    // Safe to begin only once the worker is inside the overridden routine, because the virtual
    // call would reach the base version after the derived part is gone. The reset returns when the
    // worker has finished, so the flag below is final.
    app.reset();
    EXPECT_TRUE(gManagerOutlivedLoading.load());
    AttachHost(nullptr);
}

}  // namespace
}  // namespace Kavo::testing
