// The timer-paced frame, for runs without a display link. The timer carries no time stamp, so the driver paces
// itself: a time accumulator from the millisecond clock decides when an update step is due, a draw happens only
// when something was updated or a frame is overdue, the rest of a step is slept, and while the loading thread runs
// draws are spaced so that it gets time.
//
// The update state cycles 0 (pump the run loop), 1 (an update step may run), 2 (the step's bookkeeping), 3 (back to
// 0 at the next tick), so at most one update runs per three ticks.

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Saturate.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/widgets/WidgetManager.h"
#include "host/core/Clock.h"
#include "host/core/Host.h"

namespace Kavo {

namespace {

// The numbers are kept as a plain int in app.mUpdateAppState, which is why StateOf and SetState
// cast.
enum class UpdateState : int { Pump = 0, MayUpdate = 1, Bookkeeping = 2, Done = 3 };
// ForcedStep has no case of its own in RunTimerFrame: it takes the default branch, as any unknown
// value would.
enum class TimerMode : int { Paced = 0, ForcedStep = 1, SleepOnly = 2 };

constexpr double kMostPendingMs = 200.0;        // a stall never yields more catch-up than this
constexpr double kVSyncSlackMs = double(0.2f);  // the float widened: 0.20000000298023224
constexpr double kDueFraction = 0.75;
constexpr uint64_t kVSyncCheckWindowMs = 800;
constexpr int kVSyncBrokenAfter = 3;
// A frame with nothing new is still presented once 1000 ms have passed since the last present: the difference is
// tested in eighths.
constexpr uint64_t kDrawDifferenceDivisor = 8;
// The division drops the remainder, so 999 ms gives 124 and is still too soon, while 1000 ms gives
// 125 and is presented.
constexpr uint64_t kDrawDifferenceLimit = 124;
constexpr uint64_t kLoadingDrawMinimumMs = 15;
constexpr uint64_t kLoadingDrawGapMs = 35;

UpdateState StateOf(const KavoAppBase& app) {
    return static_cast<UpdateState>(app.mUpdateAppState);
}

void SetState(KavoAppBase& app, UpdateState state) {
    app.mUpdateAppState = static_cast<int>(state);
}

}  // namespace

bool iPhoneOSAppDriver::RunTimerFrame(bool* updated) {
    KavoAppBase& app = *mApp;
    if (updated != nullptr) *updated = false;
    if (app.mStopping) return false;
    // Turning Done into Pump before the branch lets this same tick pump, instead of spending a
    // tick on the reset.
    if (StateOf(app) == UpdateState::Done) SetState(app, UpdateState::Pump);
    ++app.mUpdateDepth;
    if (StateOf(app) == UpdateState::Pump) {
        PumpRunLoop();
        // Code run by the pump may have changed the state; it is tested again so that such a
        // change is not overwritten.
        if (StateOf(app) == UpdateState::Pump) SetState(app, UpdateState::MayUpdate);
    } else {
        switch (static_cast<TimerMode>(app.mTimerMode)) {
            case TimerMode::Paced: {
                const int before = app.mUpdateCount;
                ProcessFrame(true);
                if (updated != nullptr) *updated = app.mUpdateCount != before;
                break;
            }
            case TimerMode::SleepOnly:
                SleepMs(uint32_t(SaturatingToInt(app.mFrameTime)));
                SetState(app, UpdateState::Done);
                break;
            default:
                // The mode is switched before the step runs, so this branch is taken once and a
                // mode set from inside the step survives.
                app.mTimerMode = static_cast<int>(TimerMode::SleepOnly);
                UpdateStep(true);
                UpdateF(1.0f);
                DrawFrame(false);
                break;
        }
    }
    --app.mUpdateDepth;
    return true;
}

// Forgets the time that has passed, so that it is not made up with extra steps. With hold,
// ProcessFrame also clears the pending time after each step until AccumulateTime has counted 1000
// ms down.
void iPhoneOSAppDriver::ResetUpdateTimers(bool hold) {
    mApp->mLastTime = GetTickMs();
    mApp->mPendingUpdatesAcc = 0.0;
    if (hold) mApp->mCatchUpHoldMs = 1000;
}

void iPhoneOSAppDriver::SleepMs(uint32_t ms) {
    // On the host's clock, so that a headless run's virtual time moves instead of the test waiting.
    if (host::Host* attached = GetHost()) {
        attached->GetClock().SleepMs(ms);
        return;
    }
    usleep(useconds_t(ms) * 1000);
}

void iPhoneOSAppDriver::AccumulateTime() {
    KavoAppBase& app = *mApp;
    const uint64_t now = GetTickMs();
    // Zero means there is no earlier reading to measure from, so the first call only records the
    // time.
    if (app.mLastTime != 0) {
        const auto passed = uint32_t(now - app.mLastTime);
        // With 180 ms pending, a further 50 ms gives 200, not 230; at 10 ms a step that is at most
        // 20 steps of catch-up.
        app.mPendingUpdatesAcc = std::min(app.mPendingUpdatesAcc + double(passed), kMostPendingMs);
        if (app.mCatchUpHoldMs > 0)
            app.mCatchUpHoldMs = int(std::max(int64_t(app.mCatchUpHoldMs) - passed, int64_t(0)));
    }
    app.mLastTime = now;
}

void iPhoneOSAppDriver::RunVSyncCheck(uint64_t now) {
    KavoAppBase& app = *mApp;
    ++app.mVSyncBrokenTestUpdates;
    // One check per second of updates: 100 for a 10 ms step.
    const float stepMs = app.mFrameTime;
    // This rounds up: a 16 ms step gives 1015 / 16 = 63.4, cut to 63, where 1000 / 16 is 62.5.
    const auto updatesPerCheck = uint64_t(std::trunc((stepMs + 1000.0f - 1.0f) / stepMs));
    if (app.mVSyncBrokenTestUpdates < updatesPerCheck) return;
    // A second's worth of updates within 800 ms means that presenting does not hold the loop back.
    // Three such checks in a row set mVSyncBroken, which turns vsyncMode off in ProcessFrame; one
    // slower check starts the count again.
    if (now - app.mVSyncBrokenTestStartTick <= kVSyncCheckWindowMs) {
        if (++app.mVSyncBrokenCount >= kVSyncBrokenAfter) app.mVSyncBroken = true;
    } else {
        app.mVSyncBrokenCount = 0;
    }
    app.mVSyncBrokenTestStartTick = now;
    app.mVSyncBrokenTestUpdates = 0;
}

bool iPhoneOSAppDriver::ProcessFrame(bool allowSleep) {
    KavoAppBase& app = *mApp;
    if (app.mShutdownRequested) app.Shutdown();

    // After a skipped draw there was no Present and so no AccumulateTime from DrawFrame. The frame
    // then falls back to the clock, since otherwise no time would build up.
    const bool vsyncMode = app.mVSyncUpdates && !app.mDrawSkipped && !app.mVSyncBroken &&
                           (!app.mSyncChoice[0] || (app.mSyncChoice[1] && !app.mSyncChoice[2]));
    const double speed = app.mUpdateMultiplier;
    double updatesPerFrame = 1.0;
    double frameMs = double(app.mFrameTime) / speed;
    if (app.mVSyncUpdates) {
        // A 10 ms step at 60 Hz gives 1000 / 600 = 1.667 steps per frame; the fraction is carried
        // in mUpdateFTimeAcc.
        updatesPerFrame = double(float(1000.0 / (double(app.mFrameTime) * app.mRefreshRate)));
        frameMs = 1000.0 / app.mRefreshRate / speed;
    }

    if (!app.mPaused && speed > 0.0) {
        const uint64_t now = GetTickMs();
        if (!vsyncMode) AccumulateTime();
        bool updateRan = false;
        if (StateOf(app) == UpdateState::MayUpdate) {
            ++app.mNonDrawCount;
            // Limits how many steps may run before a draw gets its turn. A backlog of 3 at speed 2
            // gives 6: the step is refused when mNonDrawCount reaches 6, and the tick falls
            // through to the draw below. Until the app is loaded the limit is ignored.
            const int backlog = SaturatingToInt(std::ceil(app.mMaxUpdateBacklog * speed));
            if (app.mNonDrawCount < backlog || !app.mLoaded) {
                const bool due = vsyncMode ? (!app.mHasPendingDraw ||
                                              app.mPendingUpdatesAcc >= SaturatingToInt(frameMs * kDueFraction))
                                           : app.mPendingUpdatesAcc >= frameMs;
                if (due) {
                    if (speed == 1.0) RunVSyncCheck(now);
                    // When UpdateStep returns false the state is not moved on here, so the
                    // bookkeeping, and with it the subtraction of this step's time, does not
                    // follow.
                    if (UpdateStep(true)) SetState(app, UpdateState::Bookkeeping);
                    ++app.mUpdatesSinceDraw;
                    app.mHasPendingDraw = true;
                    updateRan = true;
                }
            }
        } else if (StateOf(app) == UpdateState::Bookkeeping) {
            SetState(app, UpdateState::Done);
            app.mUpdateFTimeAcc += updatesPerFrame;
            app.mUpdateFTimeAcc -= 1.0;
            app.ProcessSafeDeleteList();
            // The step already run in the MayUpdate tick is the 1.0 taken off above; whole steps
            // left over run here. At 1.667 per frame the first frame leaves 0.667 and adds none,
            // the second reaches 1.333 and adds one.
            while (app.mUpdateFTimeAcc >= 1.0) {
                ++app.mNonDrawCount;
                if (!UpdateStep(true)) break;
                app.ProcessSafeDeleteList();
                app.mUpdateFTimeAcc -= 1.0;
            }
            UpdateF(float(updatesPerFrame));
            app.ProcessSafeDeleteList();
            // By the clock the remainder is kept, so 23 ms pending leaves 13 after a 10 ms step
            // and the next step is already due. In vsync mode a step may run before a full frame
            // is pending, hence the floor at zero.
            app.mPendingUpdatesAcc = vsyncMode ? std::max(app.mPendingUpdatesAcc - frameMs - kVSyncSlackMs, 0.0)
                                               : app.mPendingUpdatesAcc - frameMs;
            if (app.mCatchUpHoldMs > 0) app.mPendingUpdatesAcc = 0.0;
            updateRan = true;
        }

        if (!updateRan) {
            SetState(app, UpdateState::Done);
            app.mNonDrawCount = 0;
            if (app.mHasPendingDraw) {
                app.mWidgetManager->UpdateElapsed(kStepSeconds, app.mUpdatesSinceDraw);
                DrawFrame(false);
                app.mUpdatesSinceDraw = 0;
            } else {
                // With 10 ms frames and 4 ms pending, 6 ms are slept. The slept time is not added
                // here; the next AccumulateTime measures it.
                const int wait = SaturatingToInt(frameMs - app.mPendingUpdatesAcc);
                if (wait > 0) {
                    if (!allowSleep) return false;
                    ++app.mSleepCount;
                    SleepMs(uint32_t(wait));
                }
            }
        }
    }

    app.ProcessSafeDeleteList();
    return true;
}

bool iPhoneOSAppDriver::DrawFrame(bool force) {
    KavoAppBase& app = *mApp;
    if (mPaused) return false;
    MakeViewContextCurrent();
    const uint64_t start = GetTickMs();
    app.mDrawing = true;
    const bool drew = app.mWidgetManager->DrawScreen();
    app.mDrawing = false;

    if (!force) {
        const bool nothingNew =
            !drew && (start - app.mLastDrawTick) / kDrawDifferenceDivisor <= kDrawDifferenceLimit && !app.mForceRedraw;
        // Even a changed screen is held back until mNextDrawTick. Clearing mHasPendingDraw lets
        // the loop sleep or update instead of trying the same draw again.
        if (nothingNew || start < app.mNextDrawTick) {
            app.mHasPendingDraw = false;
            app.mDrawSkipped = true;
            return false;
        }
    }

    app.mDrawSkipped = false;
    ++app.mDrawCount;
    app.mDrawTime += int(GetTickMs() - start);
    app.mLastDrawTick = GetTickMs();
    Present();
    // Counts the time spent in Present; in vsync mode this is where pending time comes from.
    AccumulateTime();
    app.mLastPresentDuration = int(GetTickMs() - app.mLastDrawTick);

    const uint64_t now = GetTickMs();
    if (app.mLoadingThreadStarted && !app.mLoadingThreadCompleted) {
        // The gap is added to the previous due time, not to now. With that at 1000, a 5 ms draw
        // ending at 1010 gives 1000 + 15 + 35 = 1050. A schedule that has fallen behind is pulled
        // up to now.
        app.mNextDrawTick += std::max(now - start, kLoadingDrawMinimumMs) + kLoadingDrawGapMs;
        if (app.mNextDrawTick <= now) app.mNextDrawTick = now;
    } else {
        app.mNextDrawTick = now;
    }
    app.mHasPendingDraw = false;
    app.mForceRedraw = false;
    return true;
}

}  // namespace Kavo
