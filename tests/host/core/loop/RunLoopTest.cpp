/*
 * Runs the RunLoop on a virtual clock, so seconds of timers and display links pass at once and
 * firing times can be compared to the nanosecond. IdleSource has no events to give; when the loop
 * waits, it moves the clock to the deadline. Fixture tests mostly add sources, call `RunFor` and
 * compare when and in which order callbacks ran. Posted work, nested pumping and stopping go
 * through the same loop.
 */
#include "host/core/RunLoop.h"
#include "host/headless/VirtualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace host {
namespace {

/// An event source with nothing to deliver: waiting jumps the virtual clock to the deadline.
class IdleSource : public EventSource {
public:
    explicit IdleSource(VirtualClock& clock) : clock_(clock) {}
    bool DispatchOne() override { return false; }
    bool WaitUntil(uint64_t deadlineNs) override {
        // With no deadline and no events the wait could not end, so it reports failure, and
        // `RunOnce` in turn answers false.
        if (deadlineNs == kForever) return false;
        clock_.AdvanceTo(deadlineNs);
        return true;
    }
    void Wake() override {}
    // 60 refreshes a second, about 16.67 ms each; the display link tests count on this.
    double RefreshPeriodNs() const override { return 1e9 / 60; }

private:
    VirtualClock& clock_;
};

class RunLoopTest : public ::testing::Test {
protected:
    uint64_t Start() const { return VirtualClock::kStartNs; }
    // The limit is passed on so that a wait does not jump past it. Work due exactly at the limit
    // still runs, and the clock reaches the limit even when nothing is due.
    void RunFor(uint64_t ns) {
        uint64_t limit = clock.NowNs() + ns;
        while (clock.NowNs() < limit && loop.RunOnce(limit)) {}
    }

    // The order matters: source and loop are constructed with references to the members above
    // them.
    VirtualClock clock;
    IdleSource source{clock};
    RunLoop loop{clock, source};
};

TEST_F(RunLoopTest, ATimerOfOneThirtyThirdSecondKeepsItsGridOverASecond) {
    std::vector<uint64_t> fired;
    loop.AddTimer(1.0 / 33, [&] { fired.push_back(clock.NowNs() - Start()); });
    RunFor(1'000'000'000);
    ASSERT_EQ(fired.size(), 33u);
    // k / 33 s rounded to the nanosecond: no drift from adding a rounded interval 33 times.
    EXPECT_EQ(fired[0], 30'303'030u);
    // Twice the rounded 30'303'030 would end in 060; the expected 061 comes from rounding 2/33 s
    // itself. Over 33 firings the error would grow to 10 ns.
    EXPECT_EQ(fired[1], 60'606'061u);
    EXPECT_EQ(fired[32], 1'000'000'000u);
}

TEST_F(RunLoopTest, ALateTimerFiresOnceAndThenKeepsToItsGrid) {
    std::vector<uint64_t> fired;
    loop.AddTimer(0.010, [&] {
        fired.push_back((clock.NowNs() - Start()) / 1'000'000);
        // The firing at 20 ms holds the clock until 55 ms. The grid points 30, 40 and 50 have
        // passed and are not made up for; the next firing is at 60.
        if (fired.size() == 2) clock.SleepMs(35);  // a slow frame
    });
    RunFor(80'000'000);
    EXPECT_EQ(fired, (std::vector<uint64_t>{10, 20, 60, 70, 80}));
}

TEST_F(RunLoopTest, ATimerMayRemoveItselfAndAnotherInItsCallback) {
    int first = 0;
    int second = 0;
    // Declared ahead of the first timer because its callback captures it by reference; it has its
    // value before the loop first runs.
    TimerId other = TimerId::None;
    TimerId self = loop.AddTimer(0.010, [&] {
        ++first;
        loop.RemoveTimer(self);
        loop.RemoveTimer(other);
    });
    other = loop.AddTimer(0.010, [&] { ++second; });
    RunFor(50'000'000);
    EXPECT_EQ(first, 1);
    // Both timers are due at 10 ms. Removing the second from the first one's callback must hold it
    // back although its time has come.
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(loop.HasTimer(self));
}

TEST_F(RunLoopTest, APumpInsideATimerRunsOtherSourcesButNeverTheTimerItself) {
    std::vector<std::string> order;
    // Above zero while the outer callback is pumping, which lets the other callbacks tell whether
    // they run nested.
    int depth = 0;
    loop.AddTimer(0.010, [&] {
        order.push_back("outer");
        ++depth;
        loop.Pump();
        --depth;
    });
    loop.AddTimer(0.010, [&] { order.push_back(depth > 0 ? "inner-nested" : "inner"); });
    loop.Post([&] { order.push_back(depth > 0 ? "posted-nested" : "posted"); });
    RunFor(10'000'000);
    // The posted work runs first; the first timer (lower id) fires and its pump fires the second.
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "outer", "inner-nested"}));
}

TEST_F(RunLoopTest, ADisplayLinkOfIntervalTwoFiresEveryThirtiethWithItsRefreshAsStamp) {
    std::vector<double> stamps;
    loop.AddDisplayLink(2, [&](double stamp) { stamps.push_back(stamp); });
    RunFor(100'000'000);
    // Every second refresh is 1/30 s: 33.3, 66.7 and 100 ms, the last just at the limit.
    ASSERT_EQ(stamps.size(), 3u);
    for (size_t i = 0; i < stamps.size(); ++i) {
        EXPECT_NEAR(stamps[i], double(Start()) / 1e9 + double(i + 1) / 30, 1e-9) << i;
    }
}

TEST_F(RunLoopTest, APausedDisplayLinkRestsAndResumesOneIntervalAfterResuming) {
    std::vector<uint64_t> fired;
    DisplayLinkId link =
        loop.AddDisplayLink(1, [&](double) { fired.push_back((clock.NowNs() - Start()) / 1'000'000); });
    loop.SetDisplayLinkPaused(link, true);
    RunFor(50'000'000);
    EXPECT_TRUE(fired.empty());
    loop.SetDisplayLinkPaused(link, false);
    // Ends at 70 ms, so there is room for the refresh at 66.67 ms, cut to 66, but not for another
    // at 83.
    RunFor(20'000'000);
    EXPECT_EQ(fired, (std::vector<uint64_t>{66}));  // 50 ms + 1/60 s
}

TEST_F(RunLoopTest, ScriptedStampsAreReportedInTurnAndTheLoopWaitsTheirDifferences) {
    std::vector<std::pair<double, uint64_t>> frames;  // stamp, ms since start
    loop.ScriptDisplayStamps({0.0, 0.025, 0.05, 0.2, 0.2045});
    // Dividing nanoseconds by 100'000 gives tenths of a millisecond. From 33.3 ms, steps of 25,
    // 25, 150 and 4.5 ms lead to 58.3, 83.3, 233.3 and 237.8.
    loop.AddDisplayLink(2, [&](double stamp) { frames.emplace_back(stamp, (clock.NowNs() - Start()) / 100'000); });
    RunFor(300'000'000);
    ASSERT_GE(frames.size(), 6u);
    std::vector<std::pair<double, uint64_t>> scripted(frames.begin(), frames.begin() + 5);
    // In tenths of a millisecond: the first at the link's first refresh (1/30 s), then the stamps' differences.
    EXPECT_EQ(scripted, (std::vector<std::pair<double, uint64_t>>{
                            {0.0, 333}, {0.025, 583}, {0.05, 833}, {0.2, 2333}, {0.2045, 2378}}));
    // Afterwards the link keeps its interval from the last scripted frame and reports its refresh times again.
    EXPECT_EQ(frames[5].second, 2711u);
    EXPECT_NEAR(frames[5].first, double(Start() + 271'166'666) / 1e9, 1e-6);
}

TEST_F(RunLoopTest, SourcesDueAtOneTimeFireInTheOrderTheyWereMade) {
    std::vector<int> order;
    // The link is made first and takes the first place: links and timers share one order of
    // creation.
    loop.AddDisplayLink(1, [&](double) { order.push_back(3); });
    loop.AddTimer(1.0 / 60, [&] { order.push_back(1); });
    loop.AddTimer(1.0 / 60, [&] { order.push_back(2); });
    RunFor(17'000'000);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

TEST_F(RunLoopTest, WorkPostedFromOtherThreadsRunsOnTheLoopsThreadInOrder) {
    std::vector<int> ran;
    std::thread::id loopThread = std::this_thread::get_id();
    bool onLoopThread = true;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            // The index is copied, since the work runs after the posting loop is over.
            loop.Post([&, i] {
                ran.push_back(i);
                onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
            });
        }
    });
    // Joining before the pump shows that work posted from a thread already gone still runs. It
    // also means a single thread touches `ran`, so it needs no lock.
    poster.join();
    loop.Pump();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[size_t(i)], i);
    EXPECT_TRUE(onLoopThread);
}

TEST_F(RunLoopTest, ALoopWithNothingLeftOrStoppedReportsThatItCannotGoOn) {
    // Nothing is scheduled, so there is no deadline to wait for.
    EXPECT_FALSE(loop.RunOnce());
    loop.AddTimer(0.010, [] {});
    EXPECT_TRUE(loop.RunOnce());
    loop.Stop();
    // The repeating timer is still there; stopping alone makes the answer false.
    EXPECT_FALSE(loop.RunOnce());
}

}  // namespace
}  // namespace host
