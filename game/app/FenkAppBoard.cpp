#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/board/Board.h"

void FenkApp::BeginGameOrResume() {
    // The intro hands the level over to play when it ends.
    StartGame();
}

void FenkApp::StartGame() {
    DestroyBoard();
    if (mBoardCarry == nullptr) mBoardCarry = std::make_unique<BoardCarry>();
    mBoardCarry->playSample = [this](int32_t sound) { PlaySample(sound); };
    mBoardCarry->addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool scalePosition) {
        return AddReanimation(x, y, order, type, scalePosition);
    };
    mBoardCarry->playFoley = [this](Foley kind) { PlayFoley(kind); };
    mBoardCarry->playFoleyPitch = [this](Foley kind, float semitones) { PlayFoleyPitch(kind, semitones); };
    mBoardCarry->addParticleSystem = [this](float x, float y, int32_t order, ParticleType type) {
        return AddParticleSystem(x, y, order, type);
    };
    mGameScene = GameScene::Start;
    auto* board = new Board(*this, *mBoardCarry);
    board->Resize(0, 0, mWidth, mHeight);
    if (mWidgetManager != nullptr) mWidgetManager->AddWidget(board);
    board->InitLevel();
    mGameScene = GameScene::SeedChoice;
    board->introSequence->Start();
    LoadGameResources(mGameMode, true);
}

void FenkApp::EnterPlayingScene() {
    if (mBoard == nullptr) return;
    mBoard->StartPlaying();
    mGameScene = GameScene::Playing;
}

void FenkApp::DestroyBoard() {
    Board* board = mBoard;
    if (board == nullptr) return;
    if (mWidgetManager != nullptr) mWidgetManager->RemoveWidget(board);
    delete board;
    mBoard = nullptr;
}

void FenkApp::RestartLevel() {
    mLevelExitReason = LevelExitReason::Restart;
    BeginGameOrResume();
}
