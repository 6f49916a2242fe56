#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreScreen.h"

namespace {

constexpr int32_t kLevelsPerArea = 10;
constexpr int32_t kNightArea = 2;
constexpr int32_t kFogArea = 4;

}  // namespace

StoreScreen* FenkApp::OpenStore(StoreListener* listener, bool fromMenu) {
    if (!IsGameResourceGroupLoaded("QuickPlay_Backgrounds")) LoadGameResourceGroup("QuickPlay_Backgrounds");
    auto* shop = new StoreScreen(this, listener, fromMenu);
    AddDialog(StoreScreen::kDialogId, shop);
    if (mWidgetManager != nullptr) mWidgetManager->SetFocus(shop);
    return shop;
}

bool FenkApp::IsNightProgress() const {
    if (mPlayerInfo == nullptr || HasFinishedAdventure()) return false;
    const int32_t area = (mPlayerInfo->level - 1) / kLevelsPerArea + 1;
    return area == kNightArea || area == kFogArea;
}
