// The tick source, its time base and the elapsed-time clock, driven by a source of the test's own.

#include <gtest/gtest.h>

#include "framework/foundation/Clock.h"
#include "framework/foundation/FileDriver.h"

using namespace Kavo;

namespace {

uint64_t gFakeTicks = 0;
uint64_t ReadFakeTicks() {
    return gFakeTicks;
}

// Installs the fake source for one test and brings back the platform's afterwards.
struct FakeClock {
    explicit FakeClock(TimeBase base, uint64_t ticks = 0) {
        gFakeTicks = ticks;
        SetTickSource(&ReadFakeTicks, base);
    }
    ~FakeClock() { SetTickSource(nullptr, TimeBase{}); }
};

constexpr uint64_t kMs = 1000000;  // fake ticks per millisecond at time base 1/1

}  // namespace

// No other test of this program restarts the elapsed-time clock, so this one sees it as the program started.
TEST(ElapsedClock, AnswersTheLongestTimeUntilTheFirstReset) {
    FakeClock clock(TimeBase{1, 1}, 5 * kMs);
    EXPECT_EQ(GetElapsedMs(), 4294967295u);
}

TEST(ElapsedClock, CountsFromTheLastResetAndClampsBothWays) {
    FakeClock clock(TimeBase{1, 1}, 5000 * kMs);
    ResetStartTime();
    EXPECT_EQ(GetElapsedMs(), 0u);
    gFakeTicks += 1234 * kMs + kMs / 2;
    EXPECT_EQ(GetElapsedMs(), 1234u);
    gFakeTicks = 4000 * kMs;  // a source that ran backwards
    EXPECT_EQ(GetElapsedMs(), 0u);
    gFakeTicks = 5000 * kMs + 5000000000ull * kMs;
    EXPECT_EQ(GetElapsedMs(), 4294967295u);
    ResetStartTime();
    EXPECT_EQ(GetElapsedMs(), 0u);
}

TEST(TickSource, TicksPerMillisecondFollowTheTimeBase) {
    struct Case {
        TimeBase base;
        uint64_t ticksPerMs;
    };
    const Case cases[] = {
        {{1, 1}, 1000000},        // nanoseconds
        {{125, 3}, 24000},        // a 24 MHz counter
        {{1, 1000}, 1000000000},  // picoseconds
        {{0, 1}, 1000000},        // a zero numerator counts as 1
        {{1000000000, 1}, 1},     // never below one tick
    };
    for (const Case& c : cases) {
        FakeClock clock(c.base);
        EXPECT_EQ(GetTicksPerMs(), c.ticksPerMs) << c.base.numerator << "/" << c.base.denominator;
    }
}

TEST(TickSource, GetTickMsDividesTheSourceByItsTicksPerMillisecond) {
    FakeClock clock(TimeBase{125, 3}, 24000ull * 1500 + 23999);
    EXPECT_EQ(ReadAbsoluteTime(), 24000ull * 1500 + 23999);
    EXPECT_EQ(GetTickMs(), 1500u);
    gFakeTicks += 1;
    EXPECT_EQ(GetTickMs(), 1501u);
}

TEST(TickSource, ClearingTheReaderBringsBackThePlatformClock) {
    { FakeClock clock(TimeBase{125, 3}); }
    EXPECT_EQ(GetTicksPerMs(), 1000000u);
    const uint64_t before = PlatformAbsoluteTime();
    const uint64_t now = ReadAbsoluteTime();
    const uint64_t after = PlatformAbsoluteTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}
