/*
 * Exercises an application from construction to destruction: its update steps, delayed widget
 * deletion, loading thread and platform notices, with a recording driver behind it. Tests call the
 * update methods directly or have the driver run a display frame of several steps, then read
 * counters and logs. Destruction is observed through logs and shared flags that outlive the
 * objects reporting to them. Widgets on the stack must be taken out of the tree before they go out
 * of scope, whereas heap widgets passed to SafeDeleteWidget are left for the application to
 * delete.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/MusicInterface.h"
#include "framework/app/PreFlightManager.h"
#include "framework/app/SoundManager.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/app/support/ProbeWidget.h"

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of it, and its SetUp installs the driver factory that DriverOf relies
// on.
KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

// ---- Construction and destruction ----------------------------------------------------------------------------------

using Log = std::vector<std::string>;

// Reports its own destruction and creates neither sound manager nor music, so a test has to
// install those itself.
class LoggedAudioDriver : public IAudioDriver {
public:
    // The log is borrowed and written to in the destructor, so it must be declared before the
    // application that owns this object.
    explicit LoggedAudioDriver(Log* log) : mLog(log) {}
    ~LoggedAudioDriver() override { mLog->push_back("audio driver"); }
    bool Init() override { return true; }
    SoundManager* CreateSoundManager() override { return nullptr; }
    MusicInterface* CreateMusicInterface(KavoAppBase*) override { return nullptr; }
    Log* mLog;
};

class LoggedSoundManager : public SoundManager {
public:
    explicit LoggedSoundManager(Log* log) : mLog(log) {}
    ~LoggedSoundManager() override { mLog->push_back("sound manager"); }
    SoundInstance* GetSoundInstance(int) override { return nullptr; }
    void SetVolume(double) override {}
    double GetMasterVolume() override { return 0.0; }
    void SetMasterVolume(double) override {}
    void Update() override { ++mUpdates; }
    Log* mLog;
    int mUpdates = 0;
};

// Overrides only the update and the destructor; the rest of the music interface keeps its base
// behaviour.
class LoggedMusic : public MusicInterface {
public:
    explicit LoggedMusic(Log* log) : mLog(log) {}
    ~LoggedMusic() override { mLog->push_back("music"); }
    void Update() override { ++mUpdates; }
    Log* mLog;
    int mUpdates = 0;
};

TEST(AppConstruction, TheGlobalReachesTheApplicationFromConstructionToDestruction) {
    {
        // The inner scope ends the application's life before the last two checks, which need the
        // globals after destruction.
        TestApp app;
        EXPECT_EQ(gAppBase, &app);
        EXPECT_EQ(gKavoApp, &app);
        // The driver's log already has an entry here, so Init was called while the application was
        // being constructed.
        EXPECT_EQ(app.Driver().mLog.front(), "Init");
        EXPECT_NE(app.mWidgetManager, nullptr);
        EXPECT_NE(app.mPreFlightManager, nullptr);
        EXPECT_NE(app.mFileDriver, nullptr);
        EXPECT_TRUE(app.IsMainThread());
        // Starts as true so that the check below passes only if the other thread really stored
        // false.
        bool otherThreadIsMain = true;
        // The join makes the result visible to this thread before it is read, and a joinable
        // std::thread destroyed without it would end the program.
        std::thread([&] { otherThreadIsMain = app.IsMainThread(); }).join();
        EXPECT_FALSE(otherThreadIsMain);
    }
    EXPECT_EQ(gAppBase, nullptr);
    EXPECT_EQ(gKavoApp, nullptr);
}

TEST(AppDestruction, TheSoundManagerAndMusicGoJustBeforeTheAudioDriverAndQueuedWidgetsBeforeTheTree) {
    // Log and flag are declared outside the scope below because destructors write to them while
    // the application goes.
    Log log;
    auto queuedAlive = std::make_shared<bool>();
    {
        TestApp app;
        // The old driver is deleted here because the application will only delete the one its
        // pointer holds at the end.
        delete std::exchange(app.mAudioDriver, new LoggedAudioDriver(&log));
        app.mSoundManager = new LoggedSoundManager(&log);
        app.mMusicInterface = new LoggedMusic(&log);
        // Queued while still in the tree: it must leave the tree before the tree goes.
        auto* queued = new ProbeWidget(queuedAlive);
        app.mWidgetManager->AddWidget(queued);
        app.SafeDeleteWidget(queued);
        // Leaves a dialog open, so destruction also has to cope with one that was never closed.
        app.DoDialog(5, true, L"Header", L"Lines", L"Footer", 0);
    }
    // The order matters because sound manager and music may depend on the audio driver; each must
    // appear exactly once.
    EXPECT_EQ(log, (Log{"sound manager", "music", "audio driver"}));
    EXPECT_FALSE(*queuedAlive);
}

// ---- The update step --------------------------------------------------------------------------------------------

TEST(AppUpdate, SuspendedStepsSkipOnlyTheWidgetTree) {
    Log log;
    TestApp app;
    auto* soundManager = new LoggedSoundManager(&log);
    auto* music = new LoggedMusic(&log);
    app.mSoundManager = soundManager;
    app.mMusicInterface = music;
    ProbeWidget widget;
    app.mWidgetManager->AddWidget(&widget);
    { SharedImageHandle released = app.SetSharedImage("a.png", "", new Image()); }
    // Dropping the last handle does not remove the image at once; it stays counted until an update
    // step collects it.
    ASSERT_EQ(app.GetSharedImageCount(), 1u);

    // Suspension holds back only the widgets: the step still counts, updates sound and music and
    // collects the released image, taking the count from 1 to 0.
    app.mSuspended = true;
    app.UpdateApp();
    EXPECT_EQ(app.mUpdateCount, 1);
    EXPECT_EQ(widget.mUpdates, 0);
    EXPECT_EQ(soundManager->mUpdates, 1);
    EXPECT_EQ(music->mUpdates, 1);
    EXPECT_EQ(app.GetSharedImageCount(), 0u);

    app.mSuspended = false;
    app.UpdateApp();
    EXPECT_EQ(widget.mUpdates, 1);
    // The widget was declared after the application and is destroyed first, so left in the tree it
    // would be a dangling pointer.
    app.mWidgetManager->RemoveWidget(&widget);
}

// The return value tells the caller whether to keep looping. Once stopping, the call must do no
// work either, hence the count that stays at 1.
TEST(AppUpdate, UpdateAppLoopStopsWithFalseWhileTheDriverIsStopping) {
    TestApp app;
    EXPECT_TRUE(app.UpdateAppLoop());
    EXPECT_EQ(app.mUpdateCount, 1);
    app.mStopping = true;
    EXPECT_FALSE(app.UpdateAppLoop());
    EXPECT_EQ(app.mUpdateCount, 1);
}

// ---- Deletion by depth --------------------------------------------------------------------------------------------

TEST(SafeDeletion, AWidgetQueuedInATimerStepOutlivesANestedLoopAndDiesInTheOuterFrame) {
    TestApp app;
    ProbeWidget outer;
    auto victimAlive = std::make_shared<bool>();
    auto* victim = new ProbeWidget(victimAlive);
    app.mWidgetManager->AddWidget(&outer);
    app.mWidgetManager->AddWidget(victim);
    // Serves as both guard and result: zero means no nested loop has run yet, and afterwards it
    // holds the depth expected for that loop.
    int nestedDepth = 0;
    bool aliveAfterNestedLoop = false;
    // The nested loop updates the same widget and so calls this function again; without the guard
    // it would nest without end.
    outer.mOnUpdate = [&] {
        if (nestedDepth != 0) return;  // only the outermost step nests
        app.SafeDeleteWidget(victim);
        // Must be set before the nested loop starts, since the guard reads it there. The outer
        // step runs at depth 1, which gives 1 + 1 = 2.
        nestedDepth = app.mUpdateDepth + 1;
        // A failing ASSERT only leaves this lambda, not the test, so the checks after the outer
        // loop still run.
        ASSERT_TRUE(app.UpdateAppLoop());
        // Read while the outer step is still running: the victim was queued at depth 1, so the
        // loop at depth 2 must leave it alone.
        aliveAfterNestedLoop = *victimAlive;
    };

    ASSERT_TRUE(app.UpdateAppLoop());
    EXPECT_EQ(nestedDepth, 2);
    EXPECT_TRUE(aliveAfterNestedLoop);
    // The entry's own depth has been reached again and the frame has ended, so now the widget is
    // gone.
    EXPECT_FALSE(*victimAlive);
    EXPECT_EQ(app.mUpdateDepth, 0);
    app.mWidgetManager->RemoveWidget(&outer);
}

TEST(SafeDeletion, AWidgetQueuedInTheFirstStepOfADisplayFrameLivesUntilTheFrameEnds) {
    TestApp app;
    ProbeWidget below;
    // Gives the lower widget an area containing the point (10, 10), so it can receive the second
    // touch once the victim is gone.
    below.Resize(0, 0, 200, 200);
    auto alive = std::make_shared<bool>();
    auto* victim = new ProbeWidget(alive);
    app.mWidgetManager->AddWidget(&below);
    app.mWidgetManager->AddWidget(victim);
    app.mWidgetManager->SetFocus(victim);
    Touch touch;
    touch.mPlatformTouch = 7;
    touch.mX = 10;
    touch.mY = 10;
    app.TouchBegan(touch);
    // Establishes that the victim, added last, took the touch; the later checks on capture mean
    // nothing otherwise.
    ASSERT_EQ(victim->mTouchesBegun, 1);

    std::vector<bool> aliveInStep;
    // The callback gets the step's index within the frame. The widget is queued in step 0 and its
    // flag recorded in steps 0, 1 and 2, so deleting it between steps would show as false.
    DriverOf(app).RunDisplayFrame(3, [&](int step) {
        if (step == 0) app.SafeDeleteWidget(victim);
        aliveInStep.push_back(*alive);
    });

    EXPECT_EQ(aliveInStep, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(*alive);
    // Deletion must clear every reference the manager holds: the child list, the focus and the
    // touch capture tested below.
    EXPECT_TRUE(app.mWidgetManager->GetChildren() == std::vector<Widget*>{&below});
    EXPECT_EQ(app.mWidgetManager->GetFocusWidget(), nullptr);
    // The captured touch went with the widget: its end reaches nobody, and a new touch finds the widget below.
    app.TouchEnded(touch);
    // A fresh identifier makes this a new touch rather than a continuation of the captured one.
    touch.mPlatformTouch = 8;
    app.TouchBegan(touch);
    EXPECT_EQ(below.mTouchesBegun, 1);
    app.TouchEnded(touch);
    app.mWidgetManager->RemoveWidget(&below);
}

TEST(SafeDeletion, AQueuedNullOnlyDropsItsEntryAndAWidgetQueuedTwiceDiesOnce) {
    TestApp app;
    // A null entry must be accepted and removed without being dereferenced.
    app.SafeDeleteWidget(nullptr);
    app.ProcessSafeDeleteList();
    EXPECT_TRUE(app.mSafeDeleteList.empty());

    // Queued in a nested step and again by the step around it: the one entry waits for the outer step.
    auto alive = std::make_shared<bool>();
    auto* widget = new ProbeWidget(alive);
    // The depth is set by hand to imitate a nested step without running one.
    app.mUpdateDepth = 2;
    app.SafeDeleteWidget(widget);
    app.mUpdateDepth = 1;
    // Queuing again at a smaller depth lowers the existing entry from 2 to 1 instead of adding a
    // second, which would delete the widget twice.
    app.SafeDeleteWidget(widget);
    EXPECT_EQ(app.mSafeDeleteList.size(), 1u);
    app.mUpdateDepth = 2;
    // Processing at depth 2 must skip an entry that now belongs to depth 1; the pass at depth 1
    // deletes it.
    app.ProcessSafeDeleteList();
    EXPECT_TRUE(*alive);
    app.mUpdateDepth = 1;
    app.ProcessSafeDeleteList();
    EXPECT_TRUE(app.mSafeDeleteList.empty());
    EXPECT_FALSE(*alive);
    // Puts the counter back to its resting value before the application is destroyed.
    app.mUpdateDepth = 0;
}

// ---- The loading thread -------------------------------------------------------------------------------------------

/// Loads behind a gate the test opens, and records how its completion arrives.
class LoadingApp : public TestApp {
public:
    // Runs on the loading thread and spins until the test opens the gate, so a test that joins the
    // thread must open the gate first.
    void LoadingThreadProc() override {
        ++mProcRuns;
        while (!mGateOpen) std::this_thread::yield();
    }
    // Takes a snapshot at the moment of completion; the update count shows whether it came before
    // or after the frame's first update.
    void LoadingThreadCompleted() override {
        ++mCompletions;
        mCompletedOnMainThread = IsMainThread();
        mUpdatesBeforeCompletion = mUpdateCount;
    }
    // Gate and run counter are atomic because both threads touch them. The fields below are
    // written by the completion, which is expected on the main thread.
    std::atomic<bool> mGateOpen{false};
    std::atomic<int> mProcRuns{0};
    int mCompletions = 0;
    bool mCompletedOnMainThread = false;
    // Starts at -1 so that a completion that never came differs from one that came before any
    // update.
    int mUpdatesBeforeCompletion = -1;
};

TEST(LoadingThread, StartsOnceAndCompletesOnceOnTheMainThreadBeforeTheFirstStepsUpdate) {
    LoadingApp app;
    app.mAutoStartLoadingThread = false;
    app.Start();
    EXPECT_FALSE(app.mLoadingThreadStarted);

    // The second call must find the thread already started and create nothing, so the driver
    // counts one start.
    app.StartLoadingThread();
    app.StartLoadingThread();
    EXPECT_EQ(app.Driver().mThreadStarts, 1);
    EXPECT_TRUE(app.mLoadingThreadActive);
    // Two steps with the gate closed: the application keeps updating while loading goes on, and
    // the update count reaches 2.
    app.Driver().RunDisplayFrame(2);
    EXPECT_EQ(app.mCompletions, 0);

    app.mGateOpen = true;
    app.Driver().JoinLoadingThread();
    EXPECT_TRUE(app.mLoadingThreadCompleted);
    EXPECT_EQ(app.mCompletions, 0);  // noticed by the next frame, not by the thread
    // The completion is handled at the start of this frame, when the count is still 2, and not
    // again in its other steps.
    app.Driver().RunDisplayFrame(3);
    EXPECT_EQ(app.mCompletions, 1);
    EXPECT_TRUE(app.mCompletedOnMainThread);
    EXPECT_EQ(app.mUpdatesBeforeCompletion, 2);  // the frame's first UpdateApp had not run yet
    EXPECT_FALSE(app.mLoadingThreadActive);
    app.Driver().RunDisplayFrame(1);
    EXPECT_EQ(app.mCompletions, 1);
    EXPECT_EQ(app.mProcRuns, 1);
}

TEST(LoadingThread, AutoStartStartsItWithTheApplication) {
    LoadingApp app;
    // Opened in advance, since the thread starts inside Start and the join below would otherwise
    // wait forever.
    app.mGateOpen = true;
    app.Start();
    app.Driver().JoinLoadingThread();
    EXPECT_EQ(app.mProcRuns, 1);
    EXPECT_TRUE(app.mRunning);
}

TEST(LoadingThread, AFailedThreadCreationStillCompletesOnce) {
    LoadingApp app;
    // Without a second thread the procedure still runs once, so a closed gate would keep it
    // spinning with nobody left to open it.
    app.mGateOpen = true;
    app.Driver().mFailThreadCreation = true;
    app.StartLoadingThread();
    app.Driver().RunDisplayFrame(1);
    // The second frame shows that the completion is not repeated.
    app.Driver().RunDisplayFrame(1);
    EXPECT_EQ(app.mProcRuns, 1);
    EXPECT_EQ(app.mCompletions, 1);
    EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 1.0);
}

// Table entries are share checks: 1 of 4 gives 0.25, 7 of 5 would give 1.4 and is capped at 1.0,
// and a total of zero gives 0.0 instead of a division by zero.
TEST(LoadingThread, ProgressIsTheDoneShareCappedAtOneUntilCompletionIsHandled) {
    struct Case {
        bool started;
        int done;
        int total;
        double progress;
    };
    const Case cases[] = {
        {false, 3, 4, 0.0},  // not started
        {true, 3, 0, 0.0},   // no total
        {true, 1, 4, 0.25},
        {true, 7, 5, 1.0},  // capped
    };
    for (const Case& c : cases) {
        TestApp app;
        // Sets the fields directly, so no thread runs and the numbers cannot change under the
        // check.
        app.mLoadingThreadStarted = c.started;
        app.mCompletedLoadingThreadTasks = c.done;
        app.mNumLoadingThreadTasks = c.total;
        EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), c.progress) << c.done << " of " << c.total;
    }
    // No task total is set here, so 1.0 comes from the handled completion and not from the share.
    TestApp handled;
    handled.mLoadingThreadStarted = true;
    handled.mLoadingThreadCompleted = true;
    handled.HandleLoadingThreadCompletion();
    EXPECT_DOUBLE_EQ(handled.GetLoadingThreadProgress(), 1.0);
}

// ---- Platform notices ---------------------------------------------------------------------------------------------

TEST(AppNotices, ResigningCancelsTheTouchesAndASucceededURLShutsDownOnlyWhenAsked) {
    TestApp app;
    ProbeWidget widget;
    app.mWidgetManager->AddWidget(&widget);
    Touch touch;
    touch.mPlatformTouch = 3;
    touch.mX = 5;
    touch.mY = 5;
    app.TouchBegan(touch);
    ASSERT_TRUE(widget.mIsDown);
    // Resigning must release the pressed widget even though no TouchEnded arrives.
    app.ApplicationWillResignActive();
    EXPECT_FALSE(widget.mIsDown);
    app.mWidgetManager->RemoveWidget(&widget);

    // Counts matching entries in the driver's log, each comparison adding 0 or 1, so a repeated
    // shutdown would show too.
    auto shutdowns = [&app] {
        int count = 0;
        for (const std::string& entry : app.Driver().mLog) count += entry == "Shutdown";
        return count;
    };
    ASSERT_TRUE(app.OpenURL("https://example.org/", false));
    app.OpenURLSucceeded("https://example.org/");
    EXPECT_FALSE(app.mIsOpeningURL);
    EXPECT_EQ(shutdowns(), 0);
    // Asks for a shutdown, but the failure that follows must drop the request and leave the
    // application running.
    ASSERT_TRUE(app.OpenURL("https://example.org/", true));
    app.OpenURLFailed("https://example.org/");
    EXPECT_FALSE(app.mIsOpeningURL);
    EXPECT_EQ(shutdowns(), 0);
    // Same request, this time followed by success: exactly one shutdown in the whole test.
    app.OpenURL("https://example.org/", true);
    app.OpenURLSucceeded("https://example.org/");
    EXPECT_EQ(shutdowns(), 1);
}

TEST(AppNotices, ScreenModeRequestsPassTheCurrentModeAndAcceleration) {
    TestApp app;
    app.mWindowed = false;
    app.SwitchScreenMode();
    app.SwitchScreenMode(true);
    const Log& log = app.Driver().mLog;
    // Compares the last two entries, as the log already holds earlier ones. The first digit is 0
    // for the call made with mWindowed false and 1 for the call given true.
    EXPECT_EQ(log[log.size() - 2], "SwitchScreenMode 011");
    EXPECT_EQ(log.back(), "SwitchScreenMode 110");
}

}  // namespace
}  // namespace Kavo::Testing
