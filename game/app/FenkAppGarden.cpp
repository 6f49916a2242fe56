/*
 * Opens the store, ties the garden to the application and decides where the player goes after the
 * garden's introduction. The garden calls the application through hooks, small functions that
 * ConnectZenGarden installs once, right after the loading procedure has created it. Through them
 * the garden reaches the narrator, the store, the music, the profile and the resource groups. The
 * remaining functions read the player's progress and handle the return of focus to the garden.
 */
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/GameMusic.h"

namespace {

constexpr int32_t kLevelsPerArea = 10;
constexpr int32_t kNightArea = 2;
constexpr int32_t kFogArea = 4;
constexpr float kNarratorTalkRate = 12.0f;

}  // namespace

StoreScreen* FenkApp::OpenStore(StoreListener* listener, bool fromMenu) {
    // Loaded before the screen is constructed, and only if the group is not there yet.
    if (!IsGameResourceGroupLoaded("QuickPlay_Backgrounds")) LoadGameResourceGroup("QuickPlay_Backgrounds");
    auto* shop = new StoreScreen(this, listener, fromMenu);
    AddDialog(StoreScreen::kDialogId, shop);
    if (mWidgetManager != nullptr) mWidgetManager->SetFocus(shop);
    return shop;
}

// Needs mZenGarden to exist. Most hooks capture this, so the application has to outlive the
// garden.
void FenkApp::ConnectZenGarden() {
    ZenGarden& garden = *mZenGarden;
    garden.clocks.monotonicSeconds = [this] { return GetMonotonicSeconds(); };
    garden.clocks.today = [] { return GetDaysSince2000(); };
    garden.hooks.narratorEnter = [this] { NarratorEnter(); };
    garden.hooks.narratorLeave = [this] { NarratorLeave(); };
    garden.hooks.narratorShowAnswers = [this] { NarratorShowAnswerButtons(); };
    garden.hooks.narratorText = [this](int32_t id) { return GetNarratorText(id); };
    garden.hooks.narratorSay = [this](const std::wstring& text) {
        NarratorTalkMessage(text);
        // NarratorTalkMessage picks an animation by the text's tags and length; this call then
        // replaces it, so a garden message gets the long talk animation whatever its length.
        NarratorPlay("anim_blahblah", ReanimLoopType::PlayOnceAndHold, kNarratorTalkRate);
    };
    garden.hooks.updateNarrator = [this] { UpdateNarrator(true); };
    garden.hooks.narratorTalkIndex = [this](int32_t id) { NarratorTalkIndex(id); };
    garden.hooks.narratorTalkNext = [this] { return NarratorTalkNext(); };
    garden.hooks.narratorMessage = [this] { return mNarratorMessage; };
    garden.hooks.saveProfile = [this] { SaveProfileAndReport(); };
    garden.hooks.loadGroup = [this](const std::string& group) { LoadGameResourceGroup(group); };
    garden.hooks.playSample = [this](int32_t sound) { PlaySample(sound); };
    garden.hooks.openStore = [this](StoreListener* listener, int32_t openingMessage) {
        StoreScreen* shop = OpenStore(listener, false);
        // Message 0 stands for no opening message.
        if (openingMessage != 0) shop->SetIntroMessage(openingMessage, false);
        shop->SetBackLabel(L"[STORE_BACK_TO_GAME]");
        shop->SetStoreMode(StoreMode::Normal);
    };
    garden.hooks.closeStore = [this] { KillDialog(StoreScreen::kDialogId); };
    garden.hooks.playGardenTune = [this] {
        if (mMusic != nullptr) mMusic->ChangeTune(Tune::ZenGarden);
    };
    garden.hooks.loadGardenResources = [this] { LoadGameResources(GameMode::ZenGarden, true); };
}

void FenkApp::FinishZenIntroduction() {
    if (mZenGarden == nullptr) return;
    mZenGarden->introActive = false;
    if (mPlayerInfo != nullptr) mPlayerInfo->gardenOpened = true;
    // An introduction started from the main menu goes back there. Otherwise the garden's board is
    // destroyed and the adventure goes on. The flag is cleared first, so it does not affect a
    // later introduction.
    if (mZenGarden->introFromMainMenu) {
        mZenGarden->introFromMainMenu = false;
        ReturnToMenu(true);
        return;
    }
    DestroyBoard();
    BeginGameOrResume(GameMode::Adventure, false);
}

void FenkApp::GardenGotFocus() {
    if (mGameMode != GameMode::ZenGarden || mBoard == nullptr || mZenGarden == nullptr) return;
    // Coins gathered while away depend on elapsed time, so they are skipped when the clock is
    // found to have jumped.
    if (!mZenGarden->CheckClockJump()) mZenGarden->CollectPetCoinsWhileAway();
}

bool FenkApp::IsNightProgress() const {
    if (mPlayerInfo == nullptr || HasFinishedAdventure()) return false;
    // Levels count from 1, hence the subtraction: levels 11 to 20 give area 2 and levels 31 to 40
    // give area 4, while level 10 is still area 1.
    const int32_t area = (mPlayerInfo->level - 1) / kLevelsPerArea + 1;
    return area == kNightArea || area == kFogArea;
}
