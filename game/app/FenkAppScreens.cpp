// The application's screen operations: the title at start-up, the hand-over to the main menu, and the main menu's
// opening and closing around the levels.
#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerFiles.h"
#include "game/dialogs/NewOptionsDialog.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectDefinitions.h"
#include "game/engine/FoleyManager.h"
#include "game/modes/GameMusic.h"
#include "game/objects/Plant.h"
#include "game/objects/ZombieType.h"
#include "game/online/MoreInfoManager.h"
#include "game/screens/almanac/AlmanacDialog.h"
#include "game/screens/award/AwardScreen.h"
#include "game/screens/credits/CreditScreen.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/title/TitleScreen.h"

namespace {

// Creates, shows and takes down the application's full-size screens, and decides which one
// follows. Start-up adds the title screen; when that is done, control passes to a saved level or
// to the main menu. Leaving a level destroys the board before the menu or its mode page opens. The
// screens are held as raw pointers in the application, and a null pointer means the screen is not
// there. Taking one down means removing it from the widget manager before it is deleted, then
// clearing the pointer, while the award screen is kept for reuse until CloseScreens.
constexpr char kWebStoreUrlKey[] = "game.web_store_url";
/// Set by the host for a run with the development keys.
constexpr char kDevKeysKey[] = "app.dev_keys";

}  // namespace

void FenkApp::Startup() {
    mDevKeys = GetBoolean(kDevKeysKey, false);
    mTitleScreen = new TitleScreen(this);
    mTitleScreen->Resize(0, 0, mWidth, mHeight);
    if (mWidgetManager != nullptr) {
        mWidgetManager->AddWidget(mTitleScreen);
        mWidgetManager->SetFocus(mTitleScreen);
    }
}

// Takes down whatever is still open. Each step copes with a screen that was never created, so it
// can be called from any stage.
void FenkApp::CloseScreens() {
    if (mTitleScreen != nullptr) {
        if (mWidgetManager != nullptr) mWidgetManager->RemoveWidget(mTitleScreen);
        SafeDeleteWidget(mTitleScreen);
        mTitleScreen = nullptr;
    }
    KillGameSelector();
    CloseLeaderboard();
    KillCreditScreen();
    KillAwardScreen();
    // KillAwardScreen detaches the screen but neither deletes it nor clears the pointer, so both
    // happen here. The order matters: the widget must be out of the manager before it is deleted.
    delete mAwardScreen;
    mAwardScreen = nullptr;
    // Comes last, after the calls that hand widgets to SafeDeleteWidget.
    DeleteQueuedWidgets();
}

// The null check makes a second call harmless, as the first one clears the pointer.
void FenkApp::OnTitleScreenDone() {
    if (mTitleScreen == nullptr) return;
    if (mWidgetManager != nullptr) mWidgetManager->RemoveWidget(mTitleScreen);
    SafeDeleteWidget(mTitleScreen);
    mTitleScreen = nullptr;
    if (mResourceManager != nullptr) mResourceManager->ReleaseImage("IMAGE_TITLESCREEN");
    // A player who left the game inside a level comes back to it.
    if (mRestoreLocation == kRestoreOnBoard && ResumeSavedGame()) return;
    OpenMainMenu();
    if (mMoreInfoManager != nullptr) mMoreInfoManager->MaybeShowNews();
}

// Removes the board and any earlier selector first, so two selectors never exist side by side. On
// return mGameSelector is set, which ShowChallengeScreen relies on.
void FenkApp::OpenMainMenu() {
    DestroyBoard();
    KillGameSelector();
    mGameSelector = new GameSelector(this);
    mGameSelector->Resize(0, 0, mWidth, mHeight);
    if (mWidgetManager != nullptr) {
        mWidgetManager->AddWidget(mGameSelector);
        mWidgetManager->SetFocus(mGameSelector);
    }
}

void FenkApp::KillGameSelector() {
    if (mGameSelector == nullptr) return;
    if (mWidgetManager != nullptr) mWidgetManager->RemoveWidget(mGameSelector);
    SafeDeleteWidget(mGameSelector);
    mGameSelector = nullptr;
}

// Reuses the screen left by an earlier KillAwardScreen if there is one. Build runs on both paths,
// so a reused screen shows the new type and flags instead of its former contents.
void FenkApp::OpenAwardScreen(AwardType type, bool showAchievements, bool fromMenu) {
    mGameScene = GameScene::Award;
    if (mAwardScreen == nullptr) mAwardScreen = new AwardScreen(this, type, showAchievements, fromMenu);
    mAwardScreen->Build(type, showAchievements, fromMenu);
    mAwardScreen->Resize(0, 0, mWidth, mHeight);
    if (mWidgetManager != nullptr) {
        if (!mWidgetManager->HasWidget(mAwardScreen)) mWidgetManager->AddWidget(mAwardScreen);
        // Behind the others of its priority: each of them moves to the front in its own order.
        const std::vector<Kavo::Widget*> children = mWidgetManager->GetChildren();
        for (Kavo::Widget* child : children) {
            if (child != mAwardScreen && child->mPriority == mAwardScreen->mPriority) {
                mWidgetManager->BringToFront(child);
            }
        }
        mWidgetManager->SetFocus(mAwardScreen);
    }
}

// Empties and detaches the screen but keeps the object for the next OpenAwardScreen. The HasWidget
// check allows a repeated call, when the screen is already out of the manager.
void FenkApp::KillAwardScreen() {
    if (mAwardScreen == nullptr) return;
    UnloadGameResourceGroup("DelayLoad_AchievementsScreen");
    mAwardScreen->RemoveAllWidgets(false, false);
    if (mWidgetManager != nullptr && mWidgetManager->HasWidget(mAwardScreen)) {
        mWidgetManager->RemoveWidget(mAwardScreen);
    }
}

// Goes to the main menu when asked to or when the level was an adventure one, and otherwise to the
// mode page. mGameMode is left alone, since both this choice and the list picked by
// ShowChallengeScreen depend on the mode just played.
void FenkApp::ReturnToMenu(bool toMainMenu) {
    KillDialog(NewOptionsDialog::kDialogId);  // a leave from the options takes them down with the level
    if (mMusic != nullptr) mMusic->StopMusic();
    if (mFoleyManager != nullptr) mFoleyManager->StopAll();
    DestroyBoard();
    if (toMainMenu || IsAdventureMode()) {
        OpenMainMenu();
    } else {
        ShowChallengeScreen(false);
    }
}

void FenkApp::ShowChallengeScreen(bool fade) {
    OpenMainMenu();
    mGameSelector->ShowModePage(fade);
    if (IsQuickPlayMode()) {
        // The list of the played level's world, so the strip shows the level.
        constexpr int32_t kFirstWorldList = 11;
        constexpr int32_t kLevelsPerWorld = 10;
        const int32_t level = ModeNumber(mGameMode) - ModeNumber(GameMode::IntroScene);
        // Levels count from 1, so 1 is subtracted before dividing to keep the tenth level in its
        // own world. Level 10 gives 11 + 9 / 10 = 11, level 11 gives 11 + 10 / 10 = 12.
        mGameSelector->SelectWorldList(kFirstWorldList + (level - 1) / kLevelsPerWorld);
    }
}

void FenkApp::BeginGameOrResume(GameMode mode, bool offerContinue) {
    KillGameSelector();
    // Set before the overload below runs, since that call is not given the mode.
    mGameMode = mode;
    BeginGameOrResume(offerContinue);
}

// Opens the almanac on one entry if asked: -1 means no entry, and a plant wins if both types are
// given. With both at -1 it stays on the page it opens with. The dialog is returned after being
// added and focused.
AlmanacDialog* FenkApp::OpenAlmanac(int32_t seedType, int32_t zombieType, AlmanacListener* listener,
                                    bool fromMainMenu) {
    if (!IsGameResourceGroupLoaded("SeedPackets")) LoadGameResourceGroup("SeedPackets");
    LoadGameResourceGroup("Almanac");
    // The boss's rigs are loaded afresh: a level may have left them half in use.
    ReanimDefinition::Free(ReanimationType::ZOMBIE_BOSS);
    ReanimDefinition::Free(ReanimationType::ZOMBIE_BOSS_DRIVER);
    ReanimEnsureDefinitionLoaded(ReanimationType::ZOMBIE_BOSS, true);
    ReanimEnsureDefinitionLoaded(ReanimationType::ZOMBIE_BOSS_DRIVER, true);
    LoadGameResourceGroup("Boss");

    auto* almanac = new AlmanacDialog(this, listener, fromMainMenu);
    almanac->Resize(0, 0, mWidth, mHeight);
    AddDialog(FenkDialog::kAlmanacDialogId, almanac);
    if (mWidgetManager != nullptr) mWidgetManager->SetFocus(almanac);
    if (seedType != -1) {
        almanac->ShowPlant(static_cast<SeedType>(seedType));
    } else if (zombieType != -1) {
        almanac->ShowZombie(ZombieTypeOf(zombieType));
    }
    return almanac;
}

void FenkApp::OpenCredits() {
    mCreditScreen = new CreditScreen(this);
    mCreditScreen->Resize(0, 0, mWidth, mHeight);
    if (mWidgetManager != nullptr) {
        mWidgetManager->AddWidget(mCreditScreen);
        mWidgetManager->SetFocus(mCreditScreen);
    }
}

void FenkApp::KillCreditScreen() {
    if (mCreditScreen == nullptr) return;
    if (mWidgetManager != nullptr) mWidgetManager->RemoveWidget(mCreditScreen);
    SafeDeleteWidget(mCreditScreen);
    mCreditScreen = nullptr;
}

// Ignored once the credits are closed, so a late movie callback does not reach a deleted screen;
// MovieFinished has the same check.
void FenkApp::MoviePreloadFinished(bool ok) {
    if (mCreditScreen != nullptr) mCreditScreen->OnMoviePreloaded(ok);
}

void FenkApp::MovieFinished(bool cancelled) {
    if (mCreditScreen != nullptr) mCreditScreen->StartTextCredits(cancelled);
}

// Returns the configured address as narrow text, or an empty string if the key is not set or a
// character is unsuitable. Callers must be ready for the empty result.
std::string FenkApp::GetWebStoreUrl() {
    const std::wstring wide = GetString(kWebStoreUrlKey, L"");
    std::string narrow;
    narrow.reserve(wide.size());
    for (const wchar_t c : wide) {
        // An address is plain ASCII; anything else makes it one no browser should be handed.
        if (c < 0x21 || c > 0x7e) return {};
        narrow += static_cast<char>(c);
    }
    return narrow;
}
