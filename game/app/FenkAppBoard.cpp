/*
 * Takes one level from creation to teardown: a mode is entered by resuming its saved file or by
 * building a new board, and the finished level then leads to another stage, another level, the
 * award screen or the menu. MakeBoard tears down any old board before creating the next, so every
 * start and resume passes through DestroyBoard. The board reaches the application through
 * callbacks in mBoardCarry, which outlives individual boards. Saved files are keyed by player id
 * and mode number, so mGameMode must be set before a file is looked up or deleted.
 */
#include "framework/app/SoundManager.h"
#include "framework/platform/ios/GameViewController.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/ChallengeDefinitions.h"
#include "game/app/FenkApp.h"
#include "game/app/SavedLevelFiles.h"
#include "game/board/Board.h"
#include "game/dialogs/ContinueDialog.h"
#include "game/engine/FoleyManager.h"
#include "game/modes/GameMusic.h"
#include "game/screens/GameButton.h"
#include "game/screens/award/AwardScreen.h"

// The level's board: made, resumed, saved, and taken down once its level is done.

namespace {

/// The board's button over the front end's: the board sets the fields, and each update and draw hands them on.
class ScreenBoardButton : public BoardButton {
public:
    ScreenBoardButton(BoardButtonRole role, FenkApp* app) : mButton(static_cast<int>(role)) { mButton.mApp = app; }
    void Draw(Kavo::Graphics* g) override {
        // Handing on here as well as in Update lets a field the board changed since the last
        // update show in this frame.
        HandOn();
        mButton.Draw(g);
    }
    void Update() override {
        HandOn();
        mButton.Update();
        // Hover and press state travels both ways: HandOn pushes the board's values in, and the
        // button's results are copied back after its update. Without this copy the next HandOn
        // would overwrite them with old values.
        mOver = mButton.mOver;
        mPressed = mButton.mPressed;
    }

private:
    void HandOn() {
        mButton.Resize(mRect.x, mRect.y, mRect.width, mRect.height);
        // SetLabel runs only when the key changes, not on every update and draw. Both strings
        // start empty, so an empty label is not passed on until another one has been set.
        if (mLabel != mLabelShown) {
            mButton.SetLabel(mLabel);
            mLabelShown = mLabel;
        }
        mButton.mNormalImage = mNormalImage;
        mButton.mStoneLook = mStoneLook;
        mButton.mHidden = mHidden;
        mButton.SetDisabled(mDisabled);
        mButton.mOver = mOver;
        mButton.mPressed = mPressed;
    }

    GameButton mButton;
    std::wstring mLabelShown;  // the key the button was last given
};

}  // namespace

void FenkApp::BeginGameOrResume(bool offerContinue) {
    if (offerContinue && TryShowContinueDialog()) return;
    // Reached when no resume was offered or when it failed, so a file that would not load is
    // removed here rather than tried again next time.
    DeleteSavedGame();
    // The intro hands the level over to play when it ends.
    StartGame();
}

bool FenkApp::TryShowContinueDialog() {
    // The music stops even when no saved level is found and the function returns false.
    if (mMusic != nullptr) mMusic->StopMusic();
    if (mPlayerInfo == nullptr || !mPlayerFiles->Exists(SavedGameFileName(mPlayerInfo->id, ModeNumber(mGameMode))))
        return false;
    MakeBoard();
    if (!mBoard->LoadGame()) {
        DestroyBoard();
        return false;
    }
    // Go on with the saved level, start it over or leave.
    AddDialog(ContinueDialog::kDialogId, new ContinueDialog(this));
    return true;
}

bool FenkApp::ResumeSavedGame() {
    // The mode stays changed even if resuming fails, and unlike BeginGameOrResume this path leaves
    // the saved file in place.
    mGameMode = static_cast<GameMode>(mRestoreGameMode);
    return TryShowContinueDialog();
}

void FenkApp::DeleteSavedGame() {
    if (mPlayerInfo != nullptr) mPlayerFiles->Delete(SavedGameFileName(mPlayerInfo->id, ModeNumber(mGameMode)));
}

void FenkApp::SaveLevelInProgress() {
    if (mBoard != nullptr) mBoard->SaveGame(true);
}

void FenkApp::CheckForGameEnd() {
    if (mBoard != nullptr && mBoard->introSequence->sceneOver) {
        // The opening scene is over: the adventure begins on a board of its own.
        mGameMode = GameMode::Adventure;
        // The default argument applies, so a saved adventure level is offered before a new one is
        // started.
        BeginGameOrResume();
        return;
    }
    if (mBoard == nullptr || !mBoard->state.levelDone) return;
    if (mBoard->HasNextSurvivalStage()) {
        mBoard->StartNextStage();
        // With a seed chooser the stage does not enter play here; without one, play begins at
        // once.
        if (!mBoard->HasSeedChooser()) EnterPlayingScene();
        return;
    }
    // A level settled while it faded (saved on the way out) has its win recorded already.
    const bool recorded = mBoard->levelSettled;
    if (!recorded) mBoard->CheckWinAchievements();
    mLevelEnd = recorded ? DecideRecordedWin() : FinishWonLevel();
    DeleteSavedGame();
    if (mLevelEnd->next == LevelEndNext::NextLevel) {
        BeginGameOrResume(false);
        return;
    }
    // The decision is still read after the board is gone, which works because only MakeBoard
    // resets mLevelEnd.
    DestroyBoard();
    if (mLevelEnd->next == LevelEndNext::AwardScreen) {
        OpenAwardScreen(static_cast<AwardType>(mLevelEnd->award), mLevelEnd->showAchievements, false);
        return;
    }
    ShowChallengeScreen(false);
}

void FenkApp::MakeBoard() {
    // This function never assigns mBoard itself, yet its callers use it as soon as it returns, so
    // it must point to the new board by then.
    DestroyBoard();
    if (mBoardCarry == nullptr) mBoardCarry = std::make_unique<BoardCarry>();
    mBoardCarry->playSample = [this](int32_t sound) { PlaySample(sound); };
    mBoardCarry->addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool scalePosition) {
        return AddReanimation(x, y, order, type, scalePosition);
    };
    mBoardCarry->playFoley = [this](Foley kind) { PlayFoley(kind); };
    mBoardCarry->stopFoley = [this](Foley kind) {
        if (mFoleyManager != nullptr) mFoleyManager->StopFoley(kind);
    };
    mBoardCarry->playFoleyPitch = [this](Foley kind, float semitones) { PlayFoleyPitch(kind, semitones); };
    mBoardCarry->addParticleSystem = [this](float x, float y, int32_t order, ParticleType type) {
        return AddParticleSystem(x, y, order, type);
    };
    mBoardCarry->playSamplePitched = [this](int32_t sound, int32_t semitones) {
        // Muted counts as handled and returns true; false means only that no sound instance was
        // available.
        if (mSoundEffectsMuted) return true;
        Kavo::SoundInstance* instance = mSoundManager != nullptr ? mSoundManager->GetSoundInstance(sound) : nullptr;
        if (instance == nullptr) return false;
        instance->AdjustPitch(semitones);
        instance->Play(false, true);
        return true;
    };
    mBoardCarry->saveProfile = [this] { SaveProfileAndReport(); };
    mBoardCarry->saveLevel = [this](bool pauseMusic) {
        // mBoard is looked up when the callback runs, so the callback is not tied to one board and
        // does nothing when there is none.
        if (mBoard != nullptr) mBoard->SaveGame(pauseMusic);
    };
    mBoardCarry->modeNameKey = [this] {
        const ChallengeDefinition* mode = GetCurrentChallengeDefinition();
        return mode != nullptr ? std::wstring(mode->nameKey) : std::wstring();
    };
    mBoardCarry->countUnbeatenChallenges = [this] { return CountUnbeatenChallenges(); };
    // The page's endless modes are never beaten, so they cannot stand between the player and its last level.
    mBoardCarry->isLastUnbeatenOfPage = [this](int32_t page) {
        // With 10 beatable modes, 9 beaten gives 9 >= 9 and so true; the test also holds once all
        // 10 are beaten.
        return CountBeatenChallenges(page) >= CountBeatableChallenges(page) - 1;
    };
    // Copied as a value, so a later change of mDeveloperMode reaches the board only when MakeBoard
    // runs again.
    mBoardCarry->developerKeys = mDeveloperMode;
    mBoardCarry->isKeyDown = [this](Kavo::KeyCode key) {
        return mWidgetManager != nullptr && mWidgetManager->IsKeyDown(key);
    };
    mBoardCarry->is3DAccelerated = [this] { return Is3DAccelerated(); };
    mBoardCarry->makeButton = [this](BoardButtonRole role) -> std::unique_ptr<BoardButton> {
        return std::make_unique<ScreenBoardButton>(role, this);
    };
    mGameScene = GameScene::Start;
    mLevelEnd.reset();
    auto* board = new Board(*this, *mBoardCarry);
    board->Resize(0, 0, mWidth, mHeight);
    if (mWidgetManager != nullptr) mWidgetManager->AddWidget(board);
}

void FenkApp::StartGame() {
    MakeBoard();
    mBoard->InitLevel();
    // Set after MakeBoard, which puts the scene back to Start, and set even for a level that has
    // no seed chooser.
    mGameScene = GameScene::SeedChoice;
    if (mBoard->HasSeedChooser()) OpenSeedChooser();
    mBoard->introSequence->Start();
    LoadGameResources(mGameMode, true);
}

void FenkApp::LoadModeResources() {
    LoadGameResources(mGameMode, true);
}

void FenkApp::LoadBoardResourceGroup(const std::string& name, bool swap) {
    if (swap) {
        SwapResourceGroup(name);
    } else {
        LoadGameResourceGroup(name, true);
    }
}

void FenkApp::BringDialogsToFront() {
    if (mWidgetManager == nullptr) return;
    mWidgetManager->MarkAllDirty();
    // Dialogs are raised in list order, so they keep their order among themselves and the last one
    // ends up in front.
    for (Kavo::Dialog* dialog : mDialogList) {
        mWidgetManager->BringToFront(dialog);
        dialog->MarkDirty();
    }
}

void FenkApp::SetMultiTouchEnabled(bool enabled) {
    if (enabled) {
        Kavo::EnableMultiTouch();
    } else {
        Kavo::DisableMultiTouch();
    }
}

void FenkApp::EnterPlayingScene() {
    if (mBoard == nullptr) return;
    // The chooser goes before play starts; survival stages without one come through here too.
    KillSeedChooser();
    mBoard->StartPlaying();
    mGameScene = GameScene::Playing;
}

void FenkApp::DestroyBoard() {
    Board* board = mBoard;
    if (board == nullptr) return;
    KillSeedChooser();
    board->PrepareForDestroy();
    if (mWidgetManager != nullptr) mWidgetManager->RemoveWidget(board);
    delete board;
    // Cleared last, so code that runs during the removal and the delete still sees mBoard set.
    mBoard = nullptr;
}

void FenkApp::RestartLevel() {
    // Set before the restart, because the old board is destroyed inside that call. Passing false
    // skips the resume offer and deletes the saved file, so the level starts from its beginning.
    mLevelExitReason = LevelExitReason::Restart;
    BeginGameOrResume(false);
}
