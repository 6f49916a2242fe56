#include "game/modes/intro/IntroSequence.h"

#include <cmath>
#include <string>

#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/StringTable.h"
#include "game/modes/GameMusic.h"
#include "game/modes/intro/IntroTimeline.h"
#include "generated/resources/ResourceHandles.h"

using namespace IntroTimeline;

IntroSequence::IntroSequence(FenkGameState* application, Board* owner) : app(application), board(owner) {}

IntroSequence::~IntroSequence() {
    // The opening scene mutes the sound effects while it runs.
    if (FenkApp* application = Application()) application->mSoundEffectsMuted = false;
}

FenkApp* IntroSequence::Application() const {
    return dynamic_cast<FenkApp*>(app);
}

bool IntroSequence::IsSurvivalRepick() const {
    return app->IsSurvivalMode() && board->challenge->stageCount > 0 && app->mGameScene == GameScene::SeedChoice;
}

bool IntroSequence::HasShortIntro() const {
    const GameMode mode = app->mGameMode;
    return mode == GameMode::IceLevel || mode == GameMode::ZenGarden || mode == GameMode::Divadorazivu ||
           app->IsScaryPotterLevel() || app->IsIZombieLevel() || app->IsWhackAZombieLevel() || app->IsCanYouDigIt() ||
           app->IsSquirrelMode() || app->IsWallnutBowlingLevel();
}

bool IntroSequence::PansFromHouse() const {
    const bool laterStage = board->challenge->stageCount > 0 && (app->IsSurvivalMode() || app->IsLastStandLevelMode() ||
                                                                 app->mGameMode == GameMode::LastStand);
    return !laterStage && !app->IsCanYouDigIt() && !app->IsSquirrelMode() && !app->IsWallnutBowlingLevel() &&
           !HasShortIntro();
}

bool IntroSequence::IsScriptedScenePlaying() const {
    return app->mGameMode == GameMode::Intro;
}

bool IntroSequence::IsAwaitingPreload() const {
    return app->mGameScene == GameScene::SeedChoice && !preloaded;
}
