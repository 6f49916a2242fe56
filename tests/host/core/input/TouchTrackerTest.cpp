/*
 * Drives TouchTracker with finger positions in picture points and checks the touches it reports in
 * view points. TouchLog writes each reported touch down under a letter, so a whole gesture can be
 * compared as a string such as "bme". Time comes from a virtual clock that moves when a test
 * sleeps, which makes timestamps and tap intervals exact.
 */
#include "host/core/Touches.h"
#include "host/headless/VirtualClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

struct Reported {
    char what;  // b(egan), m(oved), e(nded), c(ancelled)
    Touch touch;
};

class TouchLog : public InputListener {
public:
    std::vector<Reported> reports;

    void TouchesBegan(std::span<const Touch> t) override { Add('b', t); }
    void TouchesMoved(std::span<const Touch> t) override { Add('m', t); }
    void TouchesEnded(std::span<const Touch> t) override { Add('e', t); }
    // A cancel names no finger, so the entry carries an empty touch.
    void TouchesCancelled() override { reports.push_back({'c', {}}); }
    void KeyDown(Key) override {}
    void KeyUp(Key) override {}
    void TextTyped(char32_t) override {}

    std::string Kinds() const {
        std::string kinds;
        for (const Reported& r : reports) kinds.push_back(r.what);
        return kinds;
    }

private:
    // One entry per touch, not per call: two fingers in one call would add two letters.
    void Add(char what, std::span<const Touch> touches) {
        for (const Touch& t : touches) reports.push_back({what, t});
    }
};

class TouchTrackerTest : public ::testing::Test {
protected:
    TouchTrackerTest() { tracker.SetListener(&log); }

    VirtualClock clock;
    TouchTracker tracker{clock};
    TouchLog log;
};

TEST_F(TouchTrackerTest, AFingerIsReportedInViewPointsWithItsPreviousPlace) {
    tracker.Down(1, {10, 10});
    clock.SleepMs(16);
    tracker.Move(1, {20, 15});
    tracker.Up(1, {20, 15});
    ASSERT_EQ(log.Kinds(), "bme");
    const Touch& began = log.reports[0].touch;
    EXPECT_EQ(began.location, (ViewPoint{758, 10}));
    EXPECT_EQ(began.phase, TouchPhase::Began);
    // The virtual clock starts at 1000 s, and the 16 ms slept show up in the next stamp.
    EXPECT_EQ(began.timestamp, 1000.0);
    const Touch& moved = log.reports[1].touch;
    // Picture (20, 15) turns into view (768 - 15, 20).
    EXPECT_EQ(moved.location, (ViewPoint{753, 20}));
    EXPECT_EQ(moved.previousLocation, (ViewPoint{758, 10}));
    EXPECT_DOUBLE_EQ(moved.timestamp, 1000.016);
    EXPECT_EQ(log.reports[2].touch.phase, TouchPhase::Ended);
    // The finger's identity has to stay the same from beginning to end, so that a listener can
    // follow it.
    EXPECT_EQ(began.finger, log.reports[2].touch.finger);
}

TEST_F(TouchTrackerTest, ATouchStartingInABarIsDroppedWholeAndOneLeavingThePictureIsHeldAtItsEdge) {
    tracker.Down(1, {-5, 10});
    // Moving into the picture does not revive a touch that began at x = -5, in the bar.
    tracker.Move(1, {10, 10});
    tracker.Up(1, {10, 10});
    EXPECT_EQ(log.Kinds(), "");
    tracker.Down(2, {1000, 10});
    // Both coordinates are outside and are held separately: 1100 becomes 1024 and -20 becomes 0.
    tracker.Move(2, {1100, -20});
    tracker.Up(2, {1200, -30});
    ASSERT_EQ(log.Kinds(), "bme");
    EXPECT_EQ(log.reports[1].touch.location, PictureToView({1024, 0}));
    EXPECT_EQ(log.reports[2].touch.location, PictureToView({1024, 0}));
}

TEST_F(TouchTrackerTest, WithMultipleTouchOffOnlyTheFirstFingerDownIsReported) {
    tracker.Down(1, {10, 10});
    tracker.Down(2, {50, 50});
    tracker.Move(2, {60, 60});
    tracker.Up(1, {10, 10});
    // The second finger stays ignored after the first has lifted; it does not take its place.
    tracker.Up(2, {60, 60});
    EXPECT_EQ(log.Kinds(), "be");
    tracker.SetMultipleTouchEnabled(true);
    tracker.Down(1, {10, 10});
    tracker.Down(2, {50, 50});
    EXPECT_EQ(log.Kinds(), "bebb");
    EXPECT_NE(log.reports[2].touch.finger, log.reports[3].touch.finger);
}

TEST_F(TouchTrackerTest, AFingersTapCountGrowsWithinThreeHundredMillisecondsAndTenPoints) {
    struct Step {
        uint64_t waitMs;
        PicturePoint at;
        int expected;
    };
    // The first tap lifts at 1000.001 s: in seconds as doubles, 1000.301 - 1000.001 comes out above 0.3.
    const Step steps[] = {
        {1, {100, 100}, 1}, {300, {106, 108}, 2}, {100, {100, 100}, 3}, {301, {100, 100}, 1}, {50, {100, 111}, 1},
    };
    for (const Step& step : steps) {
        // Down and up follow without a pause, so the wait runs from one lift to the next touch. A
        // wait of 300 ms still counts and 301 does not. From (100, 100) to (106, 108) is exactly
        // 10 points and counts; the 11 points to (100, 111) start again at 1.
        clock.SleepMs(uint32_t(step.waitMs));
        tracker.Down(1, step.at);
        tracker.Up(1, step.at);
        EXPECT_EQ(log.reports.back().touch.tapCount, step.expected) << step.waitMs << " ms";
    }
}

TEST_F(TouchTrackerTest, TheSystemsClickCountIsTakenAsItIs) {
    // A count passed in replaces the tracker's own, which would be 1 for a first tap.
    tracker.Down(1, {10, 10}, 3);
    EXPECT_EQ(log.reports.back().touch.tapCount, 3);
}

TEST_F(TouchTrackerTest, CancellingReportsOnlyWhenAFingerIsDownAndForgetsIt) {
    tracker.CancelAll();
    EXPECT_EQ(log.Kinds(), "");
    tracker.Down(1, {10, 10});
    tracker.CancelAll();
    // The finger was forgotten by the cancel, so lifting it reports no end.
    tracker.Up(1, {10, 10});
    EXPECT_EQ(log.Kinds(), "bc");
    EXPECT_EQ(tracker.CountDown(), 0);
}

}  // namespace
}  // namespace host
