// Timer-paced frames: the driver paces itself from the millisecond clock when there is no display link.

#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"

namespace Kavo::testing {
namespace {

constexpr uint64_t kTickMs = 30;  // the delegate's timer fires every 1/33 s

class TimerFrames : public ::testing::Test {
protected:
    TimerFrames() : mRun(mFolder.Path()) { mRun.Open(); }

    /// One timer tick after `advanceMs` of virtual time; answers how many updates it ran.
    int Tick(uint64_t advanceMs = kTickMs) {
        mRun.AdvanceMs(advanceMs);
        const int before = mRun.mApp->CountInLog("update");
        mRun.mDriver->RunTimerFrame(nullptr);
        return mRun.mApp->CountInLog("update") - before;
    }

    TempFolder mFolder;
    AppRun mRun;
};

TEST_F(TimerFrames, AtMostOneUpdateRunsInAnyThreeTicks) {
    std::vector<int> updates;
    for (int i = 0; i < 60; ++i) updates.push_back(Tick());
    int total = 0;
    for (size_t i = 0; i + 2 < updates.size(); ++i) {
        EXPECT_LE(updates[i] + updates[i + 1] + updates[i + 2], 1) << "ticks " << i << " to " << i + 2;
    }
    for (const int n : updates) total += n;
    EXPECT_GE(total, 15);  // the pump, update, bookkeeping cycle: one update every three or four ticks
}

TEST_F(TimerFrames, AStallBanksNoMoreThan200Milliseconds) {
    for (int i = 0; i < 6; ++i) Tick();
    mRun.AdvanceMs(2000);
    int ticks = 0;
    while (Tick(0) == 0 && ++ticks < 8) {}
    EXPECT_EQ(mRun.mApp->mPendingUpdatesAcc, 200.0);
}

TEST_F(TimerFrames, AfterAHeldResetEveryBookkeepingOfTheNextSecondDropsThePendingTime) {
    for (int i = 0; i < 6; ++i) Tick();
    mRun.mDriver->ResetUpdateTimers(true);
    const uint64_t reset = mRun.NowMs();
    int bookkeepingInHold = 0;
    bool pendingAfterHold = false;
    for (int i = 0; i < 60; ++i) {
        const bool bookkeeping = mRun.mApp->mUpdateAppState == 2;
        const uint64_t sinceReset = mRun.NowMs() + kTickMs - reset;
        Tick();
        if (!bookkeeping) continue;
        if (sinceReset < 1000) {
            ++bookkeepingInHold;
            EXPECT_EQ(mRun.mApp->mPendingUpdatesAcc, 0.0) << sinceReset << " ms after the reset";
        } else if (mRun.mApp->mPendingUpdatesAcc > 0.0) {
            pendingAfterHold = true;
        }
    }
    EXPECT_GE(bookkeepingInHold, 5);
    EXPECT_TRUE(pendingAfterHold);
}

TEST_F(TimerFrames, WhileLoadingRunsPresentsComeAtLeast50MillisecondsApart) {
    TestApp& app = *mRun.mApp;
    app.mHoldLoading = true;
    mRun.mDriver->StartLoadingThread();
    host::HeadlessView* view = mRun.mHost->GetHeadlessView();
    std::vector<uint64_t> presents;
    // Ticks faster than the steps consume time, so that frames with no update due come and may draw.
    for (int i = 0; i < 1000; ++i) {
        const int before = view->PresentCount();
        Tick(1);
        if (view->PresentCount() != before) presents.push_back(mRun.NowMs());
    }
    app.mHoldLoading = false;
    ASSERT_GE(presents.size(), 4u);
    for (size_t i = 1; i < presents.size(); ++i) EXPECT_GE(presents[i] - presents[i - 1], 50u);
}

}  // namespace
}  // namespace Kavo::testing
