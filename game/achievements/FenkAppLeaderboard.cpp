// The application's side of the zombie tower: opening it at its foot, closing it and the pictures it needs.
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/achievements/leaderboard/Leaderboard.h"
#include "game/app/FenkApp.h"
#include "generated/resources/ResourceHandles.h"

using namespace Kavo::GameCenterBridge;

namespace {

constexpr const char* kLeaderboardGroup = "Leaderboards";
constexpr int kSignedIn = 1;

}  // namespace

void FenkApp::LoadLeaderboardResources() {
    UnloadMenuResources();
    LoadGameResourceGroup(kLeaderboardGroup);
}

void FenkApp::ShowLeaderboard() {
    if (GameCenterIsAvailable() && GameCenterGetAuthStatus() != kSignedIn) AuthenticateGameCenter(true);
    if (mLeaderboard == nullptr) mLeaderboard = new Leaderboard(this);
    if (mLeaderboardScroller == nullptr) mLeaderboardScroller = new Kavo::ScrollWidget();
    mLeaderboardScroller->EnableBounce(false);
    mLeaderboardScroller->SetIndicatorImage(IMAGE_SCROLL_INDICATOR);
    mLeaderboardScroller->Resize(0, 0, mWidth, mHeight);
    mLeaderboardScroller->AddWidget(mLeaderboard);
    // The tower opens at its foot.
    mLeaderboardScroller->ScrollTo(Kavo::TPoint<int32_t>(0, mLeaderboard->mHeight - mHeight), false);
    if (mWidgetManager != nullptr) {
        mWidgetManager->AddWidget(mLeaderboardScroller);
        mWidgetManager->SetFocus(mLeaderboardScroller);
    }
}

void FenkApp::CloseLeaderboard() {
    if (mLeaderboard == nullptr) return;
    if (mLeaderboardScroller != nullptr) {
        if (mWidgetManager != nullptr) mWidgetManager->RemoveWidget(mLeaderboardScroller);
        SafeDeleteWidget(mLeaderboardScroller);  // with the tower, its client
    }
    mLeaderboard = nullptr;
    mLeaderboardScroller = nullptr;
    // Closing releases what opening loaded: the tower's group with its leaves.
    UnloadGameResourceGroup(kLeaderboardGroup);
    CleanSharedImages();
}
