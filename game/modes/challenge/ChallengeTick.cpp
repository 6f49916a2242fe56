/*
 * Advances the challenge modes by one game tick through a fixed run of mode tests, each handing
 * over to the steps of the mode in play. Work above the pause test also runs while paused, work
 * between it and the scene test runs in other scenes too, and the rest needs the Playing scene.
 * Several tests can hold on one tick, so the order of the calls is part of the behaviour.
 */
#include <algorithm>

#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Reanimation.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

/// Mode 42's surprise: the floop and the losing tune at this game tick.
constexpr int32_t kLoseMusicTick = 3000;
/// The bank slides in by this much a tick once the player has sun.
constexpr int32_t kBankSlideStep = 2;

int32_t SunBankHeight() {
    return IMAGE_SUNBANK != nullptr ? IMAGE_SUNBANK->GetHeight() : 0;
}

}  // namespace

void Challenge::Update() {
    const GameMode mode = app->mGameMode;
    if (app->IsStormyNightLevel()) UpdateStormyNight();
    if (board->state.paused) {
        if (mode == GameMode::GrelmishTwist) {
            // A pause drops the selected cell and any drag, so neither carries over into play.
            selectedCellX = -1;
            selectedCellY = -1;
            dragActive = false;
        }
        return;
    }
    if (mode == GameMode::ItsRainingSeeds || app->IsStormyNightLevel()) UpdateRain();
    MalletTick();
    if (app->mGameScene != GameScene::Playing) return;

    if (board->IsConveyorBeltLevel()) UpdateConveyorBelt();
    if (mode == GameMode::Grelmish || mode == GameMode::GrelmishTwist) GrelmishUpdate();
    if (app->IsScaryPotterLevel()) ScaryPotterUpdate();
    if (app->IsScaryPotterLevel() || app->IsWhackAZombieLevel()) {
        SeedBank& bank = *board->seedBank;
        // With no sun owned or in flight, a bank resting at minus its image height stays there.
        // One step of 2 lifts it above that, so it goes on sliding even if the sun is spent at
        // once. The minimum ends the slide at 0, so -1 becomes 0 and not 1.
        if (bank.y < 0 && (board->state.sun + board->CountSunInFlight() > 0 || bank.y > -SunBankHeight())) {
            bank.y = std::min(bank.y + kBankSlideStep, 0);
        }
    }
    if (app->IsWhackAZombieLevel()) WhackTutorialTick();
    if (app->IsIZombieLevel()) IZombieTick();
    if (app->IsSlotMachine()) SlotMachineUpdate();
    if (mode == GameMode::RivuvovOnSpeed) board->UpdateGame();
    if (mode == GameMode::ItsRainingSeeds) RainingSeedsTick();
    if (mode == GameMode::PortalCombat) PortalCombatTick();
    if (app->IsSquirrelMode()) SquirrelTick();
    if (mode == GameMode::Divadorazivu) DivadorazivuTick();
    if (mode == GameMode::IceLevel && board->state.levelTime == kLoseMusicTick) {
        board->PlayFoley(Foley::Floop);
        board->PlaySample(SOUND_LOSEMUSIC);
    }
    if (mode == GameMode::LastStand || app->IsLastStandLevelMode()) LastStandUpdate();
    if (app->IsArtChallenge() && !board->HasLiveRivuvov() && !board->IsLevelEnding() &&
        board->state.currentWave >= board->state.numWaves) {
        // Returning here skips the survival, tutorial and machine steps below for this tick.
        board->GameOver(nullptr);
        return;
    }
    if (app->IsSurvivalMode()) SurvivalUpdate();
    if (app->IsSurvivalMode() || app->IsLastStandLevelMode()) {
        if (ShouldStartMalletTutorial()) {
            StartMalletTutorial();
        } else {
            ZeroMalletsTutorialTick();
            if (board->state.tutorialState == challenge_rules::kTutorialZeroMallets &&
                board->state.tutorialTimer <= 0) {
                board->ShowZeroMalletsTutorial();
            }
        }
    }
    if (app->IsLastStandLevelMode()) ViewRivuvovPanTick();
    if (machineReanimId != 0) {
        // The machine is looked up by id on each tick, and a failed lookup just skips the update.
        Reanimation* machine = challenge_rules::TryGetReanimation(app, machineReanimId);
        if (machine != nullptr && machine->mOwnerUpdates) machine->Update();
    }
}
