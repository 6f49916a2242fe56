#include <string>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Log.h"
#include "game/app/FenkGameState.h"
#include "game/app/PlayerFiles.h"
#include "game/app/PlayerProfile.h"
#include "game/app/SavedLevel.h"
#include "game/app/SavedLevelFiles.h"
#include "game/board/Board.h"
#include "game/modes/GameMusic.h"
#include "game/modes/challenge/Challenge.h"

// A level in progress kept across leaving it: when a board may be saved, the settlement that replaces the save of
// a decided level, and what the board restores around the file's contents after a load.

namespace {

/// The vase stage change's countdown right after it cleared the board, and the countdown a load goes back to.
constexpr int32_t kVaseStageClearedCountdown = 100;
constexpr int32_t kVaseStageReplayCountdown = 310;

/// What a mower left standing at the end of a won level is worth: a gold coin.
constexpr int32_t kMowerCashValue = 5;
constexpr int32_t kMalletTutorialFirst = 32;
constexpr int32_t kMalletTutorialSecond = 33;
constexpr int32_t kMalletTutorialReady = 31;

bool IsMalletTutorialStep(int32_t value) {
    return value == kMalletTutorialFirst || value == kMalletTutorialSecond;
}

/// The resource group of each background, and whether it is swapped for the field shown before.
struct BackgroundGroup {
    const char* name;
    bool swapped;
};
constexpr std::array<BackgroundGroup, kBackgroundTypeLast + 1> kBackgroundGroups = {{
    {"DelayLoad_Background1", true},
    {"DelayLoad_Background2", true},
    {"DelayLoad_Background3", true},
    {"DelayLoad_Background4", true},
    {"DelayLoad_Background5", true},
    {"DelayLoad_Background6", true},
    {"DelayLoad_MushroomGarden", false},
    {"DelayLoad_GreenHouseGarden", false},
    {"DelayLoad_Divadorazivu", false},
}};

}  // namespace

bool Board::CanSaveGame() const {
    const GameMode mode = app->mGameMode;
    if (ModeNumber(mode) == 42 || mode == GameMode::ZenGarden || mode == GameMode::IntroScene) return false;
    return app->mGameScene == GameScene::Playing || app->mGameScene == GameScene::MalletTutorialPause;
}

std::string Board::GetSavedGameName() const {
    const PlayerProfile* player = app->mPlayerInfo;
    return SavedGameFileName(player != nullptr ? player->id : 0, ModeNumber(app->mGameMode));
}

PlayerFiles* Board::GetPlayerFiles() const {
    const PlayerProfile* player = app->mPlayerInfo;
    return player != nullptr && player->app != nullptr ? &player->app->GetPlayerFiles() : nullptr;
}

void Board::SaveGame(bool pauseMusic) {
    PlayerFiles* files = GetPlayerFiles();
    if (files == nullptr || !CanSaveGame()) return;
    const std::string name = GetSavedGameName();
    if (state.levelFadeCountdown >= 0) {
        files->Delete(name);
        SettleFinishedLevel();
        return;
    }
    if (app->mMusic != nullptr) app->mMusic->SetPaused(pauseMusic);
    // The file is replaced whole, so a failed write leaves the older file as it was.
    if (!WriteSavedGame(*this, *files, name, app->mPlayerInfo->app->GetCurrentDataVersion()) && !saveFailureLogged) {
        Kavo::LogLine("The level in progress could not be saved to " + name);
        saveFailureLogged = true;
    }
    RecordSurvivalFlags();
}

void Board::SettleFinishedLevel() {
    if (levelSettled) return;
    levelSettled = true;
    PlayerProfile* player = app->mPlayerInfo;
    if (CanDropCoins()) {
        for (FenkMower& mower : mowers.Live()) {
            if (mower.mowerState == MowerState::Triggered || mower.mowerState == MowerState::Squished) continue;
            if (player != nullptr) player->AddCoins(kMowerCashValue);
            state.coinsCollected += kMowerCashValue;
            mower.Die();
        }
    }
    for (Coin& coin : coins.Live()) {
        if (coin.isBeingCollected) {
            coin.Score();
        } else {
            coin.Die();
        }
    }
    CheckWinAchievements();
    app->UpdatePlayerProfileForFinishedLevel();
}

bool Board::LoadGame() {
    PlayerFiles* files = GetPlayerFiles();
    if (files == nullptr) return false;
    app->LoadModeResources();
    if (!LoadSavedGame(*this, *files, GetSavedGameName())) return false;
    LoadBackgroundImages();
    ResetFrameTimers();
    RestoreWidgetOrder();
    app->SetMultiTouchEnabled(app->mGameMode != GameMode::ZenGarden);
    return true;
}

void Board::LoadBackgroundImages() {
    const int32_t background = state.background;
    if (background < 0 || background > kBackgroundTypeLast) return;
    const BackgroundGroup& group = kBackgroundGroups[static_cast<size_t>(background)];
    app->LoadBoardResourceGroup(group.name, group.swapped);
    const bool unsodded = (state.level < 5 && app->IsFirstTimeAdventure()) || app->mGameMode == GameMode::Unsodded;
    if (background == static_cast<int32_t>(BackgroundType::Day) && unsodded)
        app->LoadBoardResourceGroup("DelayLoad_BackgroundUnsodded", false);
}

void Board::ResetFrameTimers() {
    const auto now = static_cast<int32_t>(Kavo::GetElapsedMs());
    state.resumeTimeMs = now;
    state.lastDrawTimeMs = now;
    state.drawCount = 1;
    state.lastDrawCount = 1;
}

void Board::RestoreWidgetOrder() {
    app->BringDialogsToFront();
}

void Board::FixUpAfterLoad(bool failed) {
    for (FenkMower& mower : mowers.Live()) {
        mower.app = app;
        mower.board = this;
    }
    // A failed read leaves a board its caller discards: no zombie of it may start a looping sound, and no coin
    // makes its picture.
    if (!failed) {
        for (Coin& coin : coins.Allocated()) coin.FixAfterLoad();
        RestartZombieLoopSounds();
    }
    ClearCursorAndRelease();
    // A level saved while the adventure's vase stage change had cleared the board goes back to just before it, so
    // the narrator comes on again and lays the next stage.
    if (app->IsScaryPotterLevel() && state.nextStageCountdown == kVaseStageClearedCountdown &&
        challenge->ScaryPotterIsCompleted()) {
        state.nextStageCountdown = kVaseStageReplayCountdown;
        --challenge->stageCount;
    }
    messageWidget->SetListener(this);
    Move(-GetRestCameraX(), 0);
}

void Board::RestartZombieLoopSounds() {
    // A zombie whose looping sound was playing starts it again as it first did.
    for (Zombie& zombie : zombies.Live()) {
        if (!zombie.loopSoundOn) continue;
        zombie.loopSoundOn = false;
        zombie.StartRivuvoVound();
    }
}

void Board::FixMalletTutorialAfterLoad() {
    const PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr || !IsMalletTutorialStep(state.tutorialState)) return;
    if (IsMalletTutorialStep(player->malletTutorialState)) {
        app->mGameScene = GameScene::MalletTutorialPause;
    }
    if (player->malletTutorialState == kMalletTutorialReady) challenge->ResetMalletTutorial();
}
