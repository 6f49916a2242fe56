/*
 * Ends challenge stages and readies the board for the next one. DropLevelAward picks the coin for
 * a beaten level, marks the level as awarded and finishes off the zombies, while EndPuzzleStage
 * asks IsEndlessAwardStage whether the stage has earned a random prize. Both drop their coin at
 * the cell they are given. stageCount links the steps: the prize test reads it plus one, and
 * ClearBoardForNextStage raises it and takes back the levelAwarded mark.
 */
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Picks.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using namespace challenge_rules;

/// What the award takes from every zombie still standing.
constexpr int32_t kAwardDamage = 1800;
constexpr int32_t kIZombieAwardStages = 3;
constexpr int32_t kVaseBreakerAwardStages = 10;
constexpr int32_t kGardenPlantChance = 15;  // of 100
constexpr int32_t kChocolateChance = 30;

}  // namespace

void Challenge::DropLevelAward(int32_t column, int32_t row) {
    // A second call while the level is ending would drop another coin, so it stops here.
    if (board->IsLevelEnding()) return;
    CoinType award = CoinType::MoneyBag;
    if (app->IsAdventureMode()) {
        award = app->IsFirstTimeAdventure() ? CoinType::FinalSeedPacket : CoinType::MoneyBag;
    } else if (!app->HasBeatenChallenge(app->mGameMode)) {
        award = CoinType::Trophy;
    }
    board->state.levelAwarded = true;
    board->carry->levelState = 1;
    board->PlayFoley(Foley::DropThrow);
    Coin* coin = board->AddCoin(board->GridToPixelX(column, row) + kAwardOffset,
                                board->GridToPixelY(column, row) + kAwardOffset, award, CoinMotion::Coin);
    board->AddParticleSystem(static_cast<float>(kScreenFlashX), static_cast<float>(kScreenFlashY), kFlashRenderOrder,
                             ParticleType::SCREENFLASH);
    // This mode collects the coin at once and returns before the damage loop, so its zombies are
    // left alone.
    if (app->mGameMode == GameMode::Divadorazivu) {
        if (coin != nullptr) coin->Collect();
        return;
    }
    if (app->IsIZombieLevel()) return;
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
        if (!zombie->IsDeadOrDying()) zombie->TakeDamage(kAwardDamage, 0);
    }
}

bool Challenge::IsEndlessAwardStage() const {
    if (app->IsAdventureMode() || app->IsQuickPlayMode() || app->mGameMode == GameMode::VaseBreakerThreeStage) {
        return false;
    }
    // Modes other than the two endless ones keep 1, and any count % 1 is 0, so each of their
    // stages earns a prize.
    int32_t every = 1;
    if (app->mGameMode == GameMode::IZombieEndless) every = kIZombieAwardStages;
    if (app->mGameMode == GameMode::ScaryPotterEndless) every = kVaseBreakerAwardStages;
    // stageCount plus one is the stage being finished: in IZombieEndless a count of 2 gives 3 % 3
    // == 0 and a prize, a count of 3 gives 4 % 3 == 1 and none.
    return (stageCount + 1) % every == 0;
}

void Challenge::EndPuzzleStage(int32_t column, int32_t row) {
    if (!IsEndlessAwardStage()) {
        board->CompleteLevel();
        return;
    }
    const int32_t r = RandomIntRange(0, 99);
    // Without a garden neither of its prizes may drop.
    const ZenGarden* garden = app->GetZenGarden();
    // A roll below 15 asks for a garden plant, 15 to 29 for chocolate, and the rest keeps the
    // diamonds. A roll of 20 fails the first test and passes the second. When the garden refuses,
    // the prize falls to a money bag and not back to diamonds.
    CoinType prize = CoinType::DiamondMoneyBag;
    if (r < kGardenPlantChance) {
        prize = garden != nullptr && garden->CanAwardGardenPlant() ? CoinType::AwardPresent : CoinType::MoneyBag;
    } else if (r < kChocolateChance) {
        prize = garden != nullptr && garden->CanDropChocolate() ? CoinType::AwardChocolate : CoinType::MoneyBag;
    }
    board->AddCoin(board->GridToPixelX(column, row) + kAwardOffset, board->GridToPixelY(column, row) + kAwardOffset,
                   prize, CoinMotion::Coin);
}

void Challenge::ClearBoardForNextStage() {
    board->PlaySample(SOUND_HUGE_WAVE);
    board->state.nextStageCountdown = 0;
    board->state.progressMeter = 0;
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
        if (zombie->IsOnBoard()) zombie->DieNoLoot(false);
    }
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) plant->Kill();
    board->ClearCursorAndRelease();
    for (BoardTouch& slot : board->touches) {
        // Each slot becomes the active touch before its cursor is cleared, and the null after the
        // loop leaves none of them active.
        board->activeTouch = &slot;
        board->ClearCursor(false);
    }
    board->activeTouch = nullptr;
    for (Coin* coin = nullptr; board->IterateCoins(coin);) {
        // Seed packets still lying on the board are destroyed, while other coins are offered to
        // auto-collection.
        if (coin->coinType == CoinType::UsableSeedPacket) {
            coin->Die();
        } else {
            coin->TryAutoCollect();
        }
    }
    for (GridItem* item = nullptr; board->IterateGridItems(item);) item->Die();
    ++stageCount;
    board->ClearAdviceImmediately();
    board->state.levelAwarded = false;
    board->AddParticleSystem(static_cast<float>(kScreenFlashX), static_cast<float>(kScreenFlashY), kFlashRenderOrder,
                             ParticleType::SCREENFLASH);
}
