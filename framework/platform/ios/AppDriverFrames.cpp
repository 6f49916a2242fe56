// The display-link frame (one draw, then one to ten fixed update steps), the update step itself and the loading
// thread.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/NativeTextField.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/WebViewSupport.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/widgets/WidgetManager.h"
#include "host/core/Host.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

std::atomic<bool> gFailThreadCreation{false};
std::atomic<bool> gThreadFailureLogged{false};

int CreateLoadingThread(pthread_t* thread, void* (*body)(void*), void* argument) {
    if (gFailThreadCreation.load()) return EAGAIN;
    return pthread_create(thread, nullptr, body, argument);
}

}  // namespace

void FailLoadingThreadCreation(bool fail) {
    gFailThreadCreation.store(fail);
}

void iPhoneOSAppDriver::RunFrame(double timestamp) {
    if (mPaused) return;
    if (mHaveLastTimestamp) mFrameDelta = timestamp - mLastTimestamp;
    mLastTimestamp = timestamp;
    mHaveLastTimestamp = true;

    MakeViewContextCurrent();
    if (mGraphicsDriver != nullptr) mGraphicsDriver->BeginFrame(this);
    // The frame is drawn before it is updated.
    mApp->mDrawing = true;
    mApp->mWidgetManager->DrawScreen();
    {
        Graphics g(mApp->mWidgetManager->GetImage());
        DrawWebViews(g);
        DrawNativeTextInput(g);
    }
    mApp->mDrawing = false;

    // A stamp difference of 0.02499999 s counts as 24 ms: the conversion truncates. The remainder is taken before
    // the clamp, so time cut off by the clamp is lost and the time the minimum step adds is not paid back.
    const int step = SaturatingToInt(mApp->mFrameTime);
    // Summed wide: a stamp far from the last one must not overflow the carry.
    const int64_t pendingMs = int64_t(mRemainderMs) + SaturatingToInt(mFrameDelta * 1000.0);
    mRemainderMs = int(std::clamp<int64_t>(pendingMs, INT32_MIN, INT32_MAX));
    mStepCount = step > 0 ? mRemainderMs / step : 1;
    mRemainderMs -= mStepCount * step;
    if (mStepCount > kMostStepsPerFrame) mStepCount = kMostStepsPerFrame;
    if (mStepCount < 1) mStepCount = 1;

    for (int i = 0; i < mStepCount; ++i) UpdateStep(i == 0);
    UpdateF(float(mStepCount));
    mApp->mWidgetManager->UpdateElapsed(kStepSeconds, mStepCount);
    mApp->ProcessSafeDeleteList();
    Present();
}

bool iPhoneOSAppDriver::UpdateStep(bool firstStep) {
    if (firstStep) {
        mApp->HandleLoadingThreadCompletion();
        if (mRotating) AdvanceRotation();
    }
    mApp->mFirstStep = firstStep;
    mApp->UpdateApp();
    // While the game service speaks of a sign-in, its banners must stand the way the game is turned.
    if (GameCenterBridge::GameCenterIsAvailable() && GameCenterBridge::GameCenterGetAuthStatus() != 0) {
        host::Host* host = GetHost();
        if (host != nullptr && int(host->StatusBarOrientation()) != mOrientation) SetStatusBarOrientation(mOrientation);
    }
    return true;
}

void iPhoneOSAppDriver::UpdateF(float steps) {
    if (mApp->mVSyncUpdates && !mApp->mSuspended) mApp->mWidgetManager->UpdateFrameF(steps);
}

void iPhoneOSAppDriver::Present() {
    if (!mPaused && mGraphicsDriver != nullptr) mGraphicsDriver->Present();
}

void iPhoneOSAppDriver::ResetFrameTiming() {
    mFrameDelta = 0.0;
    mRemainderMs = 0;
    mHaveLastTimestamp = false;
}

void iPhoneOSAppDriver::StartLoadingThread() {
    KavoAppBase& app = *mApp;
    if (app.mLoadingThreadStarted) return;
    app.mLoadingThreadActive = true;
    const int failure = CreateLoadingThread(&mLoadingThread, &iPhoneOSAppDriver::LoadingThreadMain, this);
    if (failure == 0) {
        mHaveLoadingThread = true;
    } else {
        // Without its thread the loading would never finish and the title screen would wait for ever: load here
        // instead, on the calling thread, so that the next frame's first step still sees it done.
        if (!gThreadFailureLogged.exchange(true)) {
            host::Log(std::string("loading thread could not be started (") + std::strerror(failure) +
                      "); loading on the main thread");
        }
        app.RunLoadingThread();
    }
    app.mLoadingThreadStarted = true;
}

void iPhoneOSAppDriver::JoinLoadingThread() {
    if (!mHaveLoadingThread) return;
    pthread_join(mLoadingThread, nullptr);
    mHaveLoadingThread = false;
}

void* iPhoneOSAppDriver::LoadingThreadMain(void* driver) {
    // What the loading makes for the platform goes with this pool, before the thread ends.
    ScopedAutoreleasePool pool;
    static_cast<iPhoneOSAppDriver*>(driver)->mApp->RunLoadingThread();
    return nullptr;
}

double iPhoneOSAppDriver::GetLoadingThreadProgress() {
    return mApp->ComputeLoadingThreadProgress();
}

}  // namespace Kavo
