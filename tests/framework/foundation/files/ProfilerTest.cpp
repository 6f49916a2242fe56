// Profile zones and the recorder's call tree, timed by a tick source of the test's own.

#include <gtest/gtest.h>

#include <thread>

#include "framework/foundation/Clock.h"
#include "framework/foundation/Profiler.h"

using namespace Kavo;

namespace {

// Time in milliseconds, moved by hand. It is a global because SetTickSource takes the plain
// function ReadNow, which can carry no state of its own.
uint64_t gNowMs = 0;
uint64_t ReadNow() {
    // Whole milliseconds scaled to nanoseconds: 7 becomes 7000000 ticks and is reported as 7.0 ms,
    // so the tests can compare doubles with EXPECT_EQ.
    return gNowMs * 1000000;
}  // nanoseconds at time base 1/1

// Profiling on, a clean slate and the fake clock for one test; everything off again afterwards.
class Profiling : public ::testing::Test {
protected:
    void SetUp() override {
        gNowMs = 0;
        // The clock goes in before zones are enabled, so that no zone of a test is stamped with
        // real time.
        SetTickSource(&ReadNow, TimeBase{1, 1});
        // Statistics belong to ProfileZones, not to the fixture, and would otherwise carry over
        // from the test before.
        ProfileZones::ClearStatistics();
        ProfileZones::SetEnabled(true);
    }
    void TearDown() override {
        ProfileZones::SetEnabled(false);
        // A recorder set by a test is a local of its body and is already destroyed here, so the
        // pointer must be dropped before another test records zones.
        ProfileZones::SetRecorder(nullptr);
        SetMainThreadId(std::thread::id());
        SetTickSource(nullptr, TimeBase{});
    }

    // The clock is moved before the call, since the zone takes its time from ReadNow; between
    // calls time stands still.
    static void Start(const char* name, uint64_t atMs) {
        gNowMs = atMs;
        ProfileZones::StartZone(name);
    }
    static void End(const char* name, uint64_t atMs) {
        gNowMs = atMs;
        ProfileZones::EndZone(name);
    }
    static ProfileZoneStats StatsOf(const std::string& name) {
        for (const auto& [zone, stats] : ProfileZones::GetStatistics()) {
            if (zone == name) return stats;
        }
        // ADD_FAILURE does not stop the test, so the caller goes on with default statistics and
        // its own expectations run as well.
        ADD_FAILURE() << "no zone " << name;
        return {};
    }
};

}  // namespace

TEST_F(Profiling, DisabledZonesChangeNothing) {
    ProfileZones::SetEnabled(false);
    Start("zone", 1);
    End("zone", 2);
    { ProfileZoneScope scope("scoped"); }
    EXPECT_EQ(ProfileZones::GetDepth(), 0);
    EXPECT_EQ(ProfileZones::GetBufferedEventCount(), 0u);
    EXPECT_TRUE(ProfileZones::GetStatistics().empty());
}

TEST_F(Profiling, StatisticsChangeOnlyWhenTheOutermostZoneCloses) {
    Start("zeta", 0);
    Start("alpha", 10);
    End("alpha", 30);
    EXPECT_TRUE(ProfileZones::GetStatistics().empty());
    // Two starts and one end are waiting; the end of "zeta" closes the frame and empties the
    // buffer into the statistics.
    EXPECT_EQ(ProfileZones::GetBufferedEventCount(), 3u);
    End("zeta", 100);
    EXPECT_EQ(ProfileZones::GetBufferedEventCount(), 0u);

    const auto statistics = ProfileZones::GetStatistics();
    ASSERT_EQ(statistics.size(), 2u);
    EXPECT_EQ(statistics[0].first, "alpha");  // listed by name, whatever the order of the texts in memory
    EXPECT_EQ(statistics[0].second.calls, 1u);
    EXPECT_EQ(statistics[0].second.totalMs, 20.0);
    EXPECT_EQ(statistics[1].first, "zeta");
    EXPECT_EQ(statistics[1].second.totalMs, 100.0);
    EXPECT_EQ(statistics[1].second.depth, 0);
}

TEST_F(Profiling, AZoneOpenedInsideItselfIsTimedOnceFromTheOuterStart) {
    Start("load", 0);
    Start("load", 10);
    Start("load", 20);
    End("load", 30);
    End("load", 40);
    End("load", 100);
    const ProfileZoneStats load = StatsOf("load");
    EXPECT_EQ(load.calls, 3u);
    // Only the outermost pair is timed, 100 - 0. Adding the inner spans of 30 and 10 would give
    // 140, although all three calls are counted.
    EXPECT_EQ(load.totalMs, 100.0);
    EXPECT_EQ(load.longestMs, 100.0);

    Start("load", 200);
    End("load", 250);
    EXPECT_EQ(StatsOf("load").calls, 4u);
    // The second frame adds 250 - 200 = 50 to the total, while the longest call remains the 100 of
    // the first frame.
    EXPECT_EQ(StatsOf("load").totalMs, 150.0);
    EXPECT_EQ(StatsOf("load").longestMs, 100.0);
}

TEST_F(Profiling, EndsThatCloseNothingAreIgnored) {
    End("stray", 5);  // nothing open: dropped, so the next frame still flushes
    EXPECT_EQ(ProfileZones::GetBufferedEventCount(), 0u);
    EXPECT_EQ(ProfileZones::GetDepth(), 0);

    Start("frame", 10);
    // An end without a start, put straight into the buffer while "frame" is open. The flush must
    // skip it without making an entry for it or disturbing the 10 ms of "frame".
    ProfileZones::AppendEvent(ProfileEvent{"never-started", 12, false});
    End("frame", 20);
    const auto statistics = ProfileZones::GetStatistics();
    ASSERT_EQ(statistics.size(), 1u);
    EXPECT_EQ(statistics[0].first, "frame");
    EXPECT_EQ(statistics[0].second.totalMs, 10.0);
}

TEST_F(Profiling, AScopeEndsItsZoneOnce) {
    gNowMs = 0;
    {
        ProfileZoneScope scope("scoped");
        gNowMs = 7;
        // This end at 7 ms is the one that counts. The destructor runs at 50 ms and must add
        // neither a second call nor more time.
        scope.End();
        gNowMs = 50;
    }
    EXPECT_EQ(StatsOf("scoped").calls, 1u);
    EXPECT_EQ(StatsOf("scoped").totalMs, 7.0);
}

TEST_F(Profiling, TheRecorderTurnsTheRequestedFrameIntoACallTree) {
    // The recorder listens to the main thread alone, so the thread running the test has to be
    // named as that thread first.
    SetMainThreadId(std::this_thread::get_id());
    ProfileRecorder recorder;
    ProfileZones::SetRecorder(&recorder);

    // A frame nobody asked about leaves no report.
    Start("update", 0);
    End("update", 5);
    EXPECT_EQ(recorder.GetLastReport(), nullptr);

    // A request covers one frame: it is used up when the outermost zone closes, as the check after
    // "update" ends shows.
    recorder.RequestReport();
    Start("update", 100);
    Start("board", 110);
    End("board", 120);
    Start("board", 130);
    Start("board", 135);  // recursion inside the second call
    End("board", 140);
    End("board", 150);
    Start("effects", 160);
    End("effects", 170);
    End("update", 200);
    EXPECT_FALSE(recorder.IsReportRequested());

    const ProfileFrameReport* report = recorder.GetLastReport();
    ASSERT_NE(report, nullptr);
    // The root is a holder above the outermost zones, so "update" is its child and not the root
    // itself.
    ASSERT_EQ(report->root.children.size(), 1u);
    const ProfileCallNode& update = report->root.children[0];
    EXPECT_EQ(update.name, "update");
    EXPECT_EQ(update.calls, 1u);
    EXPECT_EQ(update.totalMs, 100.0);
    ASSERT_EQ(update.children.size(), 2u);
    EXPECT_EQ(update.children[0].name, "board");
    EXPECT_EQ(update.children[0].calls, 2u);
    // Both calls under "update" share one node: (120 - 110) + (150 - 130) = 30. The recursive call
    // becomes a child node with its own 140 - 135 = 5.
    EXPECT_EQ(update.children[0].totalMs, 30.0);
    ASSERT_EQ(update.children[0].children.size(), 1u);
    EXPECT_EQ(update.children[0].children[0].totalMs, 5.0);
    EXPECT_EQ(update.children[1].name, "effects");

    const ProfileNameTotals& board = report->totals.at("board");
    EXPECT_EQ(board.calls, 2u);  // outermost calls only
    EXPECT_EQ(board.totalMs, 30.0);
    EXPECT_EQ(board.longestMs, 20.0);

    // The report stays until another frame is asked for.
    Start("update", 300);
    End("update", 301);
    EXPECT_EQ(recorder.GetLastReport(), report);
}

TEST_F(Profiling, TheRecorderTakesEventsFromTheMainThreadAlone) {
    ProfileRecorder recorder;
    recorder.RequestReport();
    SetMainThreadId(std::this_thread::get_id());
    std::thread other([&] {
        recorder.OnEvent(ProfileEvent{"elsewhere", 1, true});
        recorder.OnEvent(ProfileEvent{"elsewhere", 2, false});
    });
    // Joining first means the recorder is not read while the other thread is still sending events.
    other.join();
    EXPECT_EQ(recorder.GetLastReport(), nullptr);

    // The request is still pending after the foreign events, so this pair forms the reported
    // frame: 9 - 3 = 6 ms.
    recorder.OnEvent(ProfileEvent{"here", 3, true});
    recorder.OnEvent(ProfileEvent{"here", 9, false});
    ASSERT_NE(recorder.GetLastReport(), nullptr);
    ASSERT_EQ(recorder.GetLastReport()->root.children.size(), 1u);
    EXPECT_EQ(recorder.GetLastReport()->root.children[0].name, "here");
    EXPECT_EQ(recorder.GetLastReport()->root.children[0].totalMs, 6.0);
}
