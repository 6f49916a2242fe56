#include "game/board/FenkMower.h"

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/modes/intro/IntroSequence.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kPoolCleanerItem = 14;  // the shop's pool cleaners
constexpr float kMowerSpeed = 3.33f;      // pixels per tick
constexpr float kPoolCleanerSpeed = 2.5f;
constexpr float kSlowestSpeed = 1.0f;
/// The slow-down after a hit: a first hit from standing, a hit while driving.
constexpr int32_t kStartChompTicks = 25;
constexpr int32_t kDrivingChompTicks = 50;
constexpr int32_t kSquishedTicks = 500;
constexpr uint32_t kMowerRangeFlags = 127;  // every zombie a hit can reach but the hypnotised
constexpr int32_t kBalloonOverlap = 20;     // a balloon zombie is caught only this deep
/// The pool cleaner goes under and comes up 2 pixels a tick, whatever the game's speed.
constexpr float kDiveStep = 2.0f;
constexpr float kDiveDepth = -28.0f;
/// A grass mower on a water row sinks once it is this far in.
constexpr float kSinkX = 50.0f;

}  // namespace

void FenkMower::Init(Board& owner, int32_t mowerRow) {
    app = owner.app;
    board = &owner;
    row = mowerRow;
    renderOrder = Board::MakeRenderOrder(Board::kRenderLayerMower, row, 0);
    posX = static_cast<float>(kBoardOffsetX - 160);
    posY = owner.RowToPixelYAtX(static_cast<int32_t>(posX) + 40, row) + 23.0f;
    mDead = false;
    mowerState = MowerState::Ready;
    visible = true;
    chompCounter = 0;
    reservedB = 0;
    squishedCounter = 0;
    lastPortalColumn = -1;
    mowedCount = 0;
    const PlayerProfile* profile = app->mPlayerInfo;
    if (owner.StageHasRoof()) {
        mowerKind = MowerKind::RoofCleaner;
    } else if (owner.state.rowKind[row] == static_cast<int32_t>(RowKind::Water) && profile != nullptr &&
               profile->purchases[kPoolCleanerItem] != 0) {
        mowerKind = MowerKind::PoolCleaner;
    } else {
        mowerKind = MowerKind::Mower;
    }
}

std::array<int32_t, 4> FenkMower::GetAttackRect() const {
    return {static_cast<int32_t>(posX), static_cast<int32_t>(posY), 50, 80};
}

void FenkMower::Update() {
    const int32_t step = app->FastForwardInt(1);
    if (mowerState == MowerState::Squished) {
        squishedCounter -= step;
        if (squishedCounter < 1) Die();
        return;
    }
    const bool scripted = board->introSequence != nullptr && board->introSequence->IsScriptedScenePlaying();
    if (app->mGameScene != GameScene::Playing && !scripted) return;
    if (mowerState == MowerState::Ready || mowerState == MowerState::Triggered) CatchRivuvov();
    if (mowerState != MowerState::Triggered) return;

    float speed = mowerKind == MowerKind::PoolCleaner ? kPoolCleanerSpeed : kMowerSpeed;
    if (chompCounter > 0) {
        chompCounter -= step;
        speed = CurveValueAtTime(kDrivingChompTicks, 0, chompCounter, speed, kSlowestSpeed, CurveType::UpDownEaseOut);
    }
    posX += speed * static_cast<float>(step);
    posY = board->RowToPixelYAtX(static_cast<int32_t>(posX) + 40, row) + 23.0f;
    if (mowerKind == MowerKind::PoolCleaner) UpdatePool();

    const bool waterRow = board->state.rowKind[static_cast<size_t>(row)] == static_cast<int32_t>(RowKind::Water);
    if (mowerKind == MowerKind::Mower && waterRow && posX > kSinkX) {
        if (board->carry->playSample) board->carry->playSample(SOUND_ZOMBIE_ENTERING_WATER);
        Die();
        return;
    }
    if (posX > static_cast<float>(kBoardWidth + kBoardOffsetX)) Die();
}

void FenkMower::CatchRivuvov() {
    const std::array<int32_t, 4> attack = GetAttackRect();
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.zombieType == ZombieType::BOSS || zombie.row != row || zombie.phase == ZombiePhase::DyingFromMower) {
            continue;
        }
        if (board->StageHasPool() && zombie.IsOutOfMowerReach()) continue;
        if (!zombie.CanBeHitBy(kMowerRangeFlags)) continue;
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        const int32_t overlap = GetRectOverlap(attack, {rect.x, rect.y, rect.width, rect.height});
        if (overlap <= (zombie.zombieType == ZombieType::BALLOON_ZOMBIE ? kBalloonOverlap : 0)) continue;
        const bool driving = mowerState == MowerState::Triggered;
        if (driving || (zombie.hasHead && zombie.zombieType != ZombieType::BUNGEE_ZOMBIE)) MowDown(&zombie);
    }
}

void FenkMower::UpdatePool() {
    const bool inWater = posX > static_cast<float>(kMowerWaterMinX) && posX < static_cast<float>(kMowerWaterMaxX);
    switch (poolDive) {
        case MowerDive::OnLand:
            if (inWater) poolDive = MowerDive::Diving;
            break;
        case MowerDive::Diving:
            altitude -= kDiveStep;
            if (altitude <= kDiveDepth) {
                altitude = 0.0f;
                poolDive = MowerDive::InWater;
            }
            break;
        case MowerDive::InWater:
            if (!inWater) {
                altitude = kDiveDepth;
                poolDive = MowerDive::Surfacing;
            }
            break;
        case MowerDive::Surfacing:
            altitude += kDiveStep;
            if (altitude >= 0.0f) {
                altitude = 0.0f;
                poolDive = MowerDive::OnLand;
            }
            break;
    }
}

void FenkMower::Start() {
    if (mowerState == MowerState::Triggered) return;
    board->state.rowMowerStartWave[static_cast<size_t>(row)] = board->state.currentWave;
    ++board->state.mowersUsed;
    mowerState = MowerState::Triggered;
}

void FenkMower::MowDown(Zombie* zombie) {
    if (mowerState == MowerState::Ready) {
        Start();
        chompCounter = kStartChompTicks;
    } else if (mowerState == MowerState::Triggered) {
        chompCounter = kDrivingChompTicks;
    }
    if (mowerKind == MowerKind::PoolCleaner) {
        if (board->carry->playFoley) board->carry->playFoley(Foley::Shoop);
        if (zombie != nullptr) zombie->DieWithLoot();
    } else {
        if (board->carry->playFoley) board->carry->playFoley(Foley::Splat);
        if (zombie != nullptr) zombie->MowDown();
    }
    ++mowedCount;
    board->state.achievementFlagG = false;
}

void FenkMower::Die() {
    mDead = true;
}

void FenkMower::Squish() {
    mowerState = MowerState::Squished;
    squishedCounter = kSquishedTicks;
}
