// The service's own leaderboard view: shown modally over the game, whose frames stop meanwhile, and closed by a
// tap or Escape.
#include "framework/app/KavoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/platform/ios/gamecenter/KavoGameCenter.h"
#include "framework/platform/ios/gamecenter/SystemLeaderboardView.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/widgets/WidgetManager.h"
#include "host/core/Host.h"

namespace Kavo {

// Can be called while the view is already open: the same view is loaded again and the running
// timer is kept. Without a network nothing changes, and the game goes on.
void KavoApplicationDelegate::showGameCenterLeaderboard(const std::wstring& category) {
    if (!GameCenterBridge::DeviceConnectedToNetwork()) return;
    stopAnimating();
    if (mLeaderboardViewController == nullptr) mLeaderboardViewController = std::make_unique<SystemLeaderboardView>();
    WillResignActive();
    if (!category.empty()) {
        std::string narrow;
        // Keeps the low eight bits of each character: L'A' (0x41) stays 'A', but 0x141 would also
        // become 'A', so a category outside ASCII could turn into another name.
        for (wchar_t c : category) narrow.push_back(char(uint8_t(c)));  // categories are ASCII
        mLeaderboardViewController->setCategory(narrow);
        mLeaderboardViewController->setTimeScope(SystemLeaderboardView::TimeScope::Week);
    }
    mLeaderboardViewController->Load(KavoGameCenter::sharedInstance().Service());
    SetOrientationFix();
    host::Host* host = GetHost();
    if (host != nullptr && mLeaderboardTimer == host::TimerId::None) {
        mLeaderboardTimer = host->GetRunLoop().AddTimer(kTimerIntervalSeconds, [this] { drawLeaderboardView(); });
    }
    // Draws once right away, so the view does not wait for the first timer tick.
    drawLeaderboardView();
}

// Does nothing when the view is not open, so a second tap or Escape has no effect. The timer goes
// before the view it draws, and the view goes before DidBecomeActive, by which time touches and
// keys are no longer held back from the game.
void KavoApplicationDelegate::leaderboardViewControllerDidFinish() {
    if (mLeaderboardViewController == nullptr) return;
    if (mLeaderboardTimer != host::TimerId::None) {
        if (host::Host* host = GetHost()) host->GetRunLoop().RemoveTimer(mLeaderboardTimer);
        mLeaderboardTimer = host::TimerId::None;
    }
    ApplyOrientationFix();
    mLeaderboardViewController.reset();
    DidBecomeActive();
}

void KavoApplicationDelegate::drawLeaderboardView() {
    if (mLeaderboardViewController == nullptr || mAppDriver == nullptr || mAppBase == nullptr) return;
    iPhoneOSGraphicsDriver* graphics = mAppDriver->mGraphicsDriver;
    WidgetManager* widgets = mAppBase->mWidgetManager;
    if (graphics == nullptr || widgets == nullptr) return;
    MakeViewContextCurrent();
    graphics->BeginFrame(mAppDriver);
    {
        // The inner scope ends the Graphics object's life before the frame is presented.
        Graphics g(widgets->GetImage());
        mLeaderboardViewController->Draw(g, mAppBase->mWidth, mAppBase->mHeight);
    }
    graphics->Present();
}

}  // namespace Kavo
