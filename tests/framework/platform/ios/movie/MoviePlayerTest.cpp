// The shared movie player on the real application delegate: the application's start and finish notices, the game's
// frames stopped while a movie shows, the start watchdog, cancelling and the viewer's exit.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/platform/ios/GameViewController.h"
#include "framework/platform/ios/MoviePlayer.h"
#include "host/movie/MoviePlayer.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"
#include "tests/host/movie/support/MovieFixtures.h"

namespace Kavo::testing {
namespace {

using host::testing::MovieFixtures;

// The application's log also takes entries that have nothing to do with movies, such as "update",
// so this class writes the movie notices into the same log and picks them out again on request.
class MovieApp : public TestApp {
public:
    MovieApp() : TestApp(false) {}
    void InitPropertiesHook() override {
        TestApp::InitPropertiesHook();
        SetBoolean("drivers.ios.use_displaylink", true);  // as the game runs its frames
    }
    // Each outcome gets its own word, so a failed start differs from a start, and a cancel from a
    // natural end, by the log text alone.
    void MovieStarted(bool loaded) override { mLog.push_back(loaded ? "started" : "start failed"); }
    void MovieFinished(bool cancelled) override { mLog.push_back(cancelled ? "cancelled" : "finished"); }

    // Built afresh from the log on each call, in the order of arrival. Clearing mLog therefore
    // also sets the notice count back to zero, which the looping tests rely on.
    std::vector<std::string> MovieNotices() const {
        std::vector<std::string> notices;
        for (const std::string& entry : mLog) {
            if (entry == "started" || entry == "start failed" || entry == "cancelled" || entry == "finished") {
                notices.push_back(entry);
            }
        }
        return notices;
    }
};

// Runs the application and its delegate on a headless host whose time moves only through RunFor,
// so that waits are counted in virtual milliseconds.
class MovieRun : public ::testing::Test {
protected:
    // The order matters: the host is attached before the application is made, and the driver is
    // initialised and registered before the delegate begins. The closing 100 ms let the launch
    // settle before a test's first line.
    MovieRun() {
        host::Options options;
        options.userDir = mFolder.Path();
        mHost = std::make_unique<host::HeadlessHost>(options);
        AttachHost(mHost.get());
        mApp = std::make_unique<MovieApp>();
        mApp->mAutoStartLoadingThread = false;
        auto* driver = static_cast<iPhoneOSAppDriver*>(mApp->mAppDriver);
        driver->InitApp();
        SetAppDriver(driver);
        mDelegate = std::make_unique<KavoApplicationDelegate>();
        mHost->Begin(*mDelegate);
        mHost->RunFor(100);
    }
    // The movie is cancelled while the host still exists, and the host is detached before it is
    // destroyed, so the global never points at a dead host. A test may have reset the delegate and
    // the application already; resetting them again does nothing.
    ~MovieRun() override {
        CancelMovie(true);
        mDelegate.reset();
        mApp.reset();
        AttachHost(nullptr);
        mHost.reset();
    }

    /// Runs until the notices reach that many or the virtual time is up.
    void RunUntilNotices(size_t count, uint64_t limitMs) {
        // Steps of 10 ms bound the overshoot past a notice to one step. Reaching the limit is no
        // failure in itself, so callers compare the notices afterwards.
        for (uint64_t ms = 0; ms < limitMs && mApp->MovieNotices().size() < count; ms += 10) mHost->RunFor(10);
    }
    bool FramesPaused() const { return mDelegate->isVsyncPaused(); }
    double Seconds() const { return mHost->Clock().NowSeconds(); }

    // Declared first and so destroyed last: the host is given this folder as its user directory.
    TempFolder mFolder;
    std::unique_ptr<host::HeadlessHost> mHost;
    std::unique_ptr<MovieApp> mApp;
    std::unique_ptr<KavoApplicationDelegate> mDelegate;
};

using Notices = std::vector<std::string>;

TEST_F(MovieRun, AMoviePlayedToItsEndStartsAndFinishesOnceWithTheFramesStoppedBetween) {
    // Both codecs run on one application and host, so the second pass also shows that the first
    // left the player ready for use.
    for (const char* codec : {"mpeg4", "libx264"}) {
        SCOPED_TRACE(codec);
        mApp->mLog.clear();
        ASSERT_FALSE(FramesPaused());
        PlayMovie(MovieFixtures::Get().Movie(codec), 0, 0, 0xFF000000u);
        // No host time has passed since PlayMovie: the frames stop within the call, before the
        // start is reported.
        EXPECT_TRUE(FramesPaused());
        ASSERT_NE(GetPresentedMovieController(), nullptr);
        RunUntilNotices(1, 3000);
        EXPECT_EQ(mApp->MovieNotices(), Notices{"started"});
        EXPECT_TRUE(FramesPaused());
        EXPECT_TRUE(MoviePlayer::initialize().mAppPlayingMovie());
        EXPECT_FALSE(MoviePlayer::initialize().watchdogRunning());
        // The count is compared with itself 500 ms later, so updates logged before the pause do
        // not matter.
        const int updates = mApp->CountInLog("update");
        mHost->RunFor(500);
        EXPECT_EQ(mApp->CountInLog("update"), updates);  // the game stands still under the movie
        host::Rect place;
        auto frame = GetShowingMovieFrame(&place);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(place, (host::Rect{0, 0, 1024, 768}));  // a 1024x768 movie fills the picture unscaled
        // Each new picture is laid over the view, as the shot lays it.
        const host::HeadlessView& view = *mHost->GetHeadlessView();
        EXPECT_GT(view.ShownOverlayCount(), 10);
        ASSERT_EQ(view.OverlayWidth(), 1024);
        ASSERT_EQ(view.OverlayHeight(), 768);
        // The expected picture is laid here from the frame just fetched and compared over all
        // 786,432 pixels. That holds only because no host time runs between fetching the frame and
        // reading the overlay.
        std::vector<uint32_t> laid(size_t(1024) * 768);
        host::LayMovieFrame(*frame, host::MovieScaling::None, laid.data(), 1024, 768);
        EXPECT_EQ(view.LastOverlay(), laid);
        const int overlays = view.ShownOverlayCount();
        RunUntilNotices(2, 3000);
        // The resumed game needs some time to log another update, which the comparison with the
        // earlier count asks for.
        mHost->RunFor(100);
        EXPECT_EQ(mApp->MovieNotices(), (Notices{"started", "finished"}));
        EXPECT_FALSE(FramesPaused());
        EXPECT_EQ(GetPresentedMovieController(), nullptr);
        EXPECT_FALSE(MoviePlayer::initialize().mAppPlayingMovie());
        EXPECT_GT(mApp->CountInLog("update"), updates);
        EXPECT_GT(view.ShownOverlayCount(), overlays);
    }
}

TEST_F(MovieRun, AMissingFileFailsToStartAndTheFramesResume) {
    PlayMovie(mFolder.Path() + "/none.mp4", 0, 0, 0);
    RunUntilNotices(1, 3000);
    // A watchdog left running after the failure would add "cancelled" within these five seconds
    // and break the exact comparison below.
    mHost->RunFor(5000);  // past the watchdog too
    EXPECT_EQ(mApp->MovieNotices(), Notices{"start failed"});
    EXPECT_FALSE(FramesPaused());
    EXPECT_EQ(GetPresentedMovieController(), nullptr);
}

TEST_F(MovieRun, AFileSilentPastTheWatchdogIsCancelledAtFourSeconds) {
    // Opening a FIFO for reading blocks until someone opens it for writing, so the movie's thread
    // gets neither data nor an error and only the watchdog can end the wait.
    const std::string pipe = mFolder.Path() + "/silent.mp4";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The thread count is shared by the whole process, and threads of earlier movies may still be
    // ending. This waits up to 500 x 10 ms, five seconds of real time, as the exact count of 1
    // below needs a start from zero.
    for (int i = 0; i < 500 && host::MoviePlayer::RunningThreads() != 0; ++i) ::usleep(10'000);
    const double start = Seconds();
    PlayMovie(pipe, 0, 0, 0);
    RunUntilNotices(1, 5000);
    EXPECT_EQ(mApp->MovieNotices(), Notices{"cancelled"});
    // Measured on the virtual clock; the 10 ms steps of RunUntilNotices fit within the tolerance
    // of 0.05 s.
    EXPECT_NEAR(Seconds() - start, MoviePlayer::kStartWatchdogSeconds, 0.05);
    EXPECT_FALSE(FramesPaused());
    mHost->RunFor(1000);
    EXPECT_EQ(mApp->MovieNotices(), Notices{"cancelled"});
    // Cancelling does not wait for the blocked thread, which is still there.
    EXPECT_EQ(host::MoviePlayer::RunningThreads(), 1);
    // The waiting reader lets this open return at once, and the open in turn releases the reader.
    // Closing straight away gives it the end of the file, so the thread can finish.
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    for (int i = 0; i < 500 && host::MoviePlayer::RunningThreads() != 0; ++i) ::usleep(10'000);
    EXPECT_EQ(host::MoviePlayer::RunningThreads(), 0);
}

TEST_F(MovieRun, CancellingWhilePlayingFinishesItAsCancelledOnce) {
    PlayMovie(MovieFixtures::Get().Movie("mpeg4"), 0, 0, 0);
    RunUntilNotices(1, 3000);
    mHost->RunFor(300);
    CancelMovie(true);
    // Long enough for a stray "finished" to follow the cancel, which the exact list would reject.
    mHost->RunFor(2000);
    EXPECT_EQ(mApp->MovieNotices(), (Notices{"started", "cancelled"}));
    EXPECT_FALSE(FramesPaused());
    EXPECT_EQ(GetPresentedMovieController(), nullptr);
    CancelMovie(true);  // nothing left to cancel
    EXPECT_EQ(mApp->MovieNotices().size(), 2u);
}

TEST_F(MovieRun, ATapOrReturnIsTheViewersExitAndReachesNoWidget) {
    for (host::Key key : {host::Key::Enter, host::Key::Escape}) {
        mApp->mLog.clear();
        PlayMovie(MovieFixtures::Get().Movie("mpeg4"), 0, 0, 0);
        RunUntilNotices(1, 3000);
        mDelegate->keyDown(host::Key::A);  // other keys do nothing
        mHost->RunFor(100);
        EXPECT_EQ(mApp->MovieNotices(), Notices{"started"});
        mDelegate->keyDown(key);
        mHost->RunFor(100);
        // The viewer's exit is reported as "finished", unlike CancelMovie(true), which gives
        // "cancelled".
        EXPECT_EQ(mApp->MovieNotices(), (Notices{"started", "finished"}));
        // mKeys is not cleared between passes, so this covers the ignored A as well as both exit
        // keys.
        EXPECT_TRUE(mApp->mWidget->mKeys.empty());
        EXPECT_FALSE(FramesPaused());
    }
    mApp->mLog.clear();
    PlayMovie(MovieFixtures::Get().Movie("mpeg4"), 0, 0, 0);
    RunUntilNotices(1, 3000);
    // The script's time counts from the clock's start, so the start is taken off and the tap set
    // 10 ms ahead: at 2,300 ms elapsed it falls at 2,310.
    mHost->Tap(mHost->Clock().NowMs() - host::VirtualClock::kStartNs / 1'000'000 + 10, {500, 400});
    mHost->RunFor(200);
    EXPECT_EQ(mApp->MovieNotices(), (Notices{"started", "finished"}));
    EXPECT_TRUE(mApp->mWidget->mTouches.empty());
}

TEST_F(MovieRun, ASecondMovieDropsTheFirstWithoutAWord) {
    PlayMovie(MovieFixtures::Get().Movie("mpeg4"), 0, 0, 0);
    // No host time runs between the two calls, so the first movie is replaced before it could
    // report its start. One "started" and one "finished" in all show that it reported no cancel
    // either.
    PlayMovie(MovieFixtures::Get().Movie("libx264"), 0, 0, 0);
    RunUntilNotices(2, 4000);
    mHost->RunFor(500);
    EXPECT_EQ(mApp->MovieNotices(), (Notices{"started", "finished"}));
}

TEST_F(MovieRun, QuittingWhileAMoviePlaysStopsItBeforeTheHostGoes) {
    PlayMovie(MovieFixtures::Get().Movie("mpeg4"), 0, 0, 0);
    RunUntilNotices(1, 3000);
    mHost->RunFor(300);
    // Without a movie really playing, the teardown below would prove nothing.
    ASSERT_TRUE(MoviePlayer::initialize().mAppPlayingMovie());
    // Torn down as a run ends: the application and its delegate, then the host, with the movie still showing.
    mDelegate.reset();
    mApp.reset();
    AttachHost(nullptr);
    // The shared player can still be asked after the application is gone. It has to be idle before
    // the host is destroyed in the next step.
    EXPECT_EQ(MoviePlayer::initialize().mMoviePlayer(), nullptr);
    EXPECT_FALSE(MoviePlayer::initialize().mAppPlayingMovie());
    EXPECT_FALSE(MoviePlayer::initialize().watchdogRunning());
    mHost.reset();
    // Nothing of the gone host is left to reach: a later movie on a new host plays from a clean player.
    host::Options options;
    options.userDir = mFolder.Path();
    mHost = std::make_unique<host::HeadlessHost>(options);
    AttachHost(mHost.get());
    EXPECT_NE(MoviePlayer::newMoviePlayer(MovieFixtures::Get().Movie("mpeg4")), nullptr);
    CancelMovie(true);
}

}  // namespace
}  // namespace Kavo::testing
