#include "framework/platform/ios/KavoApplicationDelegate.h"

#include <algorithm>
#include <cstdio>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Url.h"
#include "framework/online/MetricsManager.h"
#include "framework/online/NotificationManager.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/platform/ios/gamecenter/SystemLeaderboardView.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/render/gles/ESRenderer.h"
#include "host/core/Bundle.h"
#include "host/core/Host.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

KavoApplicationDelegate* gSharedDelegate = nullptr;

// The install-attribution client's settings. Both keys and the id are empty unless the build sets them.
constexpr const char* kTrackingAdvertiserIdKey = "drivers.ios.tracking_advertiser_id";
constexpr const char* kTrackingFirstKey = "drivers.ios.tracking_key1";
constexpr const char* kTrackingSecondKey = "drivers.ios.tracking_key2";

bool SystemWantsOrientationFix() {
    // Systems from 5.0 on, and 4.2.1 alone among the older ones, turn modal system views with the status bar.
    host::Host* host = GetHost();
    const bool is421 = host != nullptr && host->SystemVersion() == "4.2.1";
    return IsSystemVersionAtLeast("5.0") || is421;
}

}  // namespace

KavoApplicationDelegate::KavoApplicationDelegate() {
    if (gSharedDelegate == nullptr) gSharedDelegate = this;
    // The notification manager hears the platform's callbacks from the start, before launching has finished.
    if (gSharedDelegate == this) NotificationManager::Instance();
}

KavoApplicationDelegate::~KavoApplicationDelegate() {
    if (gSharedDelegate == this) {
        MetricsManager::DestroyInstance();
        NotificationManager::DestroyInstance();
    }
    releaseTextInput();
    stopTimer();
    stopAnimating();
    if (mLeaderboardTimer != host::TimerId::None) {
        if (host::Host* host = GetHost()) host->GetRunLoop().RemoveTimer(mLeaderboardTimer);
    }
    if (mView != nullptr) mView->setEventDelegate(nullptr);
    if (gSharedDelegate == this) gSharedDelegate = nullptr;
}

KavoApplicationDelegate* KavoApplicationDelegate::sharedAppDelegate() {
    return gSharedDelegate;
}

void KavoApplicationDelegate::DidFinishLaunching() {
    finishedLaunching();
    ReportInstallAttribution();
    // There is no push service here: the host reports the failure at once, through the loop.
    if (host::Host* host = GetHost()) host->RegisterForRemoteNotifications();
}

void KavoApplicationDelegate::finishedLaunching() {
    mApplyOrientationFix = SystemWantsOrientationFix();
    mAppDriver = GetAppDriver();
    host::Host* host = GetHost();
    if (mAppDriver == nullptr || host == nullptr) {
        host::Log("Launch without an application driver or a host: nothing to start");
        return;
    }
    mAppBase = mAppDriver->mApp;

    // The host's view is the window; it chooses its renderer, and so the OpenGL ES version, as it is made.
    host::ViewOptions viewOptions;
    viewOptions.wantES20 = mAppBase->GetBoolean(kUseGles20Key, false);
    viewOptions.makeRenderer = &MakeESRenderer;
    host::View& hostView = host->CreateView(viewOptions);
    hostView.SetTitle(host::DefaultTitle());

    mViewController = std::make_unique<GameViewController>();
    mViewController->loadView(hostView);
    mView = mViewController->view();
    mView->setEventDelegate(this);
    mDisplayLink = host::DisplayLinkId::None;
    mAppDriver->mView = &hostView;
    mView->setMultipleTouchEnabled(false);
    createTextInput(hostView);

    mAppDriver->CreatePlatformDrivers();
    hostView.Show();
    HideStatusBar();
    mAppBase->Init();
    mAppBase->Start();
}

void KavoApplicationDelegate::ReportInstallAttribution() {
    if (mAppDriver == nullptr || mAppBase == nullptr) return;
    // No install-attribution client exists on this system: the choices are made and logged, nothing is sent.
    const bool secondKey = mAppDriver->UseSecondTrackingKey();
    const std::wstring key = mAppBase->GetString(secondKey ? kTrackingSecondKey : kTrackingFirstKey, L"");
    const bool hasId = !mAppBase->GetString(kTrackingAdvertiserIdKey, L"").empty();
    const bool update = mAppBase->IsUpgradeLaunch();
    host::Log(std::string("Install attribution: ") + (update ? "update" : "install") + " launch, " +
              (secondKey ? "second" : "first") + " key (" + (key.empty() ? "empty" : "set") + "), advertiser id " +
              (hasId ? "set" : "empty") + "; no attribution client here, nothing sent");
}

void KavoApplicationDelegate::DidBecomeActive() {
    if (mAppDriver == nullptr) return;
    for (SecondaryAppDelegate* delegate : SecondaryDelegates()) delegate->applicationDidBecomeActive();
    mAppDriver->mBecameActiveEvent.Invoke();
    mAppDriver->AppDidBecomeActive();
    startFrames();
}

void KavoApplicationDelegate::PauseFrames() {
    if (!isVsyncEnabled() && isTimerActive()) {
        stopTimer();
        return;
    }
    // A display link keeps running while a system view holds the orientation, so that the view behind it lives.
    if (isVsyncEnabled() && !mViewController->lockViewOrientation() && !isVsyncPaused()) pauseVsync();
}

void KavoApplicationDelegate::WillResignActive() {
    if (mAppDriver == nullptr) return;
    PauseFrames();
    mAppDriver->AppWillResignActive();
}

void KavoApplicationDelegate::DidEnterBackground() {
    if (mAppDriver == nullptr) return;
    PauseFrames();
    mAppDriver->AppDidEnterBackground();
    mAppDriver->mEnteredBackgroundEvent.Invoke();
    // What the game reported while going away reaches the disk before the system may end the process.
    GameCenterBridge::GameCenterFlush();
}

void KavoApplicationDelegate::WillEnterForeground() {
    if (mAppDriver == nullptr) return;
    if (!isVsyncEnabled()) {
        startTimer();
    } else if (!mViewController->lockViewOrientation() && isVsyncPaused()) {
        resumeVsync();
    }
    mAppDriver->AppWillEnterForeground();
}

void KavoApplicationDelegate::WillTerminate() {
    // On the tablet the process ends here; the host's loop may still fire what is due, so no frame may follow.
    stopTimer();
    stopAnimating();
    // The application saves what it must inside Shutdown; the delegate saves nothing itself.
    if (mAppBase != nullptr) mAppBase->Shutdown();
    GameCenterBridge::GameCenterFlush();
}

void KavoApplicationDelegate::DidReceiveMemoryWarning() {
    std::fputs("GOT LOW MEM WARNING!\n", stdout);
    std::fflush(stdout);
    if (mAppBase != nullptr) mAppBase->LowMemoryWarning();
}

bool KavoApplicationDelegate::OpenUrl(const std::string& url) {
    for (SecondaryAppDelegate* delegate : SecondaryDelegates()) {
        if (delegate->handleOpenURL(url).value_or(false)) return true;
    }
    if (mAppDriver == nullptr) return false;
    return mAppDriver->mOpenURLEvent.Invoke(KavoURL(url));
}

void KavoApplicationDelegate::DidRotate(host::Orientation from, host::Orientation to) {
    if (!mViewController) return;
    // The platform asks the controller first; a refused orientation never turns the interface.
    if (!mViewController->shouldAutorotateToInterfaceOrientation(int(to))) return;
    mViewController->willRotateToInterfaceOrientation(int(to));
    mViewController->didRotateFromInterfaceOrientation(int(from));
}

void KavoApplicationDelegate::DidFailToRegisterForRemoteNotifications(std::string_view error) {
    for (SecondaryAppDelegate* delegate : SecondaryDelegates()) {
        delegate->didFailToRegisterForRemoteNotifications(error);
    }
    host::Log("Failed to get device token, error: " + std::string(error));
}

void KavoApplicationDelegate::DidRegisterForRemoteNotifications(const std::string& token) {
    for (SecondaryAppDelegate* delegate : SecondaryDelegates()) delegate->didRegisterForRemoteNotifications(token);
}

void KavoApplicationDelegate::DidReceiveRemoteNotification(const std::string& userInfoJson) {
    for (SecondaryAppDelegate* delegate : SecondaryDelegates()) delegate->didReceiveRemoteNotification(userInfoJson);
}

std::vector<SecondaryAppDelegate*> KavoApplicationDelegate::SecondaryDelegates() const {
    return mSlaveDelegates;
}

void KavoApplicationDelegate::addDelegate(SecondaryAppDelegate* delegate) {
    if (delegate == nullptr) return;
    if (std::find(mSlaveDelegates.begin(), mSlaveDelegates.end(), delegate) != mSlaveDelegates.end()) return;
    mSlaveDelegates.push_back(delegate);
}

void KavoApplicationDelegate::removeDelegate(SecondaryAppDelegate* delegate) {
    std::erase(mSlaveDelegates, delegate);
}

void KavoApplicationDelegate::SetOrientationFix() {
    if (!mApplyOrientationFix || !mViewController) return;
    mViewController->setLockViewOrientation(true);
    if (host::Host* host = GetHost()) mSavedOrientation = int(host->StatusBarOrientation());
}

void KavoApplicationDelegate::ApplyOrientationFix() {
    if (!mApplyOrientationFix || !mViewController) return;
    mViewController->setLockViewOrientation(false);
    SetStatusBarOrientation(mSavedOrientation);
    // The host's view keeps its bounds and centre whatever a system view did, so only the locks are restored.
    mView->setLockBounds(true);
    mView->setLockCenter(true);
}

}  // namespace Kavo
