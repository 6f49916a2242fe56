// The ladder carrier, the catapult, the gargantuars and the imp they throw.

#include <algorithm>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

using enum ZombieType;
using P = ZombiePhase;

namespace {

// Drives four zombies through `phase`, with the timing of their actions taken from the body
// animation: a ladder is placed when its animation ends, while shots, smashes and throws happen at
// a set fraction of theirs. The catapult picks a target, fires and reloads until its balls run
// out. The gargantuar smashes what stands before it and, once weakened, throws an imp whose
// starting speed it works out. UpdateImp then flies that imp with the same gravity constant, so
// throw and flight must stay in step.
constexpr int32_t kEatSearch = 0;
constexpr int32_t kLadderSearch = 3;
constexpr auto kOnce = static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold);
constexpr auto kLoop = static_cast<int32_t>(ReanimLoopType::Loop);

// Layout values of the 1024x768 field.
constexpr float kCatapultRange = 224.0f + 650.0f;
constexpr float kGargantuarThrowLine = 584.0f;

constexpr int32_t kCatapultShotTicks = 300;
constexpr int32_t kCatapultMinReach = 100;
constexpr float kBallFlightTicks = 120.0f;
constexpr float kBallGravity = 0.115f;
constexpr int32_t kSpikerockSmashCost = 20;
constexpr float kImpDrop = 0.05f;

bool AnimEnded(const Reanimation* body) {
    return body == nullptr || body->mLoopCount > 0;
}

// Without a body this is false whereas AnimEnded is true, so a zombie with no body skips the
// action but still leaves the phase.
bool At(Reanimation* body, float time) {
    return body != nullptr && body->ShouldTriggerTimedEvent(time);
}

}  // namespace

// Works in two steps: a plant ahead starts the animation, and the ladder is put down when that
// ends. Hypnotised, headless and dying zombies do neither.
void Zombie::UpdateLadder() {
    if (board == nullptr || hypnotised || !hasHead || IsDeadOrDying()) return;
    if (phase == P::LadderCarry && altitudeMotion == AltitudeMotion::Level) {
        if (FindPlantTarget(kLadderSearch) != nullptr) {
            StopEating();
            phase = P::LadderSetDown;
            PlayBodyAnim("anim_placeladder", kOnce, 10, 24.0f);
        }
    } else if (phase == P::LadderSetDown && AnimEnded(BodyReanim())) {
        // Searched again because the plant may have gone while the animation played. In that case
        // the zombie keeps its ladder and walks on.
        if (const Plant* plant = FindPlantTarget(kLadderSearch)) {
            board->AddLadder(plant->column, plant->row);
            board->PlaySample(SOUND_LADDER_ZOMBIE);
            altitudeMotion = AltitudeMotion::ClimbLadder;
            lastClimbedColumn = plant->column;
            DetachShield();
        } else {
            phase = P::LadderCarry;
            StartWalkAnim(0);
        }
    }
}

// Finds the lowest column in the row with a plant far enough to the left, then returns that cell's
// top plant in catapult order, which may be a different plant from the one found by the loop.
Plant* Zombie::FindCatapultTarget() const {
    if (board == nullptr) return nullptr;
    const Plant* leftmost = nullptr;
    for (const Plant& plant : board->plants.Live()) {
        if (plant.row != row || plant.NotOnGround() || plant.IsSpikePlant()) continue;
        // The plant must be at least 100 units to the left: a zombie at 700 can aim at a plant at
        // 600 but not at 601.
        if (x < plant.x + kCatapultMinReach) continue;
        if (leftmost == nullptr || plant.column < leftmost->column) leftmost = &plant;
    }
    return leftmost != nullptr ? board->GetTopPlantAt(leftmost->column, row, TopPlant::CatapultOrder) : nullptr;
}

void Zombie::CatapultFire(const Plant* target) {
    if (board == nullptr) return;
    PlayFoley(static_cast<int32_t>(Foley::Basketball));
    const float launchX = posX + 113.0f;
    const float launchY = posY - 44.0f;
    // The target may have gone between the start of the shot and the release. The ball is then
    // aimed 300 units to the left of the zombie.
    const float targetX = target != nullptr ? static_cast<float>(target->x) : posX - 300.0f;
    const float targetY = target != nullptr ? static_cast<float>(target->y) : 0.0f;
    Projectile* ball = board->AddProjectile(static_cast<int32_t>(launchX), static_cast<int32_t>(launchY), renderOrder,
                                            row, ProjectileType::Basketball);
    if (ball == nullptr) return;
    ball->motion = ProjectileMotion::Lobbed;
    // The floor of 40 keeps the ball moving left even at a very close target. With no target the
    // distance is 113 + 300 - 20 = 393, which gives a `velX` of -3.275 over 120 ticks.
    const float d = std::max(launchX - targetX - 20.0f, 40.0f);
    ball->velX = -d / kBallFlightTicks;
    ball->velY = 0.0f;
    // Gravity of 0.115 over half of the 120 ticks is 6.9, so a start of about -7 brings the ball
    // back to launch height at the end of the flight. The second term spreads the height
    // difference: a target 60 lower adds 0.5, giving -6.5.
    ball->velZ = -7.0f + (targetY - launchY) / kBallFlightTicks;
    ball->accZ = kBallGravity;
}

void Zombie::UpdateCatapult() {
    if (board == nullptr) return;
    Reanimation* body = BodyReanim();
    auto fire = [this](int32_t blend) {
        phase = P::CatapultFire;
        // Set at the start of the shot and tested in the reload, so the 300 ticks cover the
        // shooting animation as well as the wait.
        phaseCountdown = kCatapultShotTicks;
        PlayBodyAnim("anim_shoot", kOnce, blend, 24.0f);
    };
    auto driveOn = [this] {
        phase = P::Normal;
        PlayBodyAnim("anim_walk", kLoop, 20, 6.0f);
    };
    switch (phase) {
        case P::Normal:
            // `specialCountdown` is the number of balls left. At zero the catapult stays in
            // `Normal` and just drives.
            if (posX <= kCatapultRange && specialCountdown > 0 && FindCatapultTarget() != nullptr) fire(0);
            break;
        case P::CatapultFire:
            if (At(body, 0.545f)) CatapultFire(FindCatapultTarget());
            if (AnimEnded(body)) {
                --specialCountdown;
                static constexpr const char* kLoaded[] = {"zombie_catapult_basketball4", "zombie_catapult_basketball3",
                                                          "zombie_catapult_basketball2", "zombie_catapult_basketball"};
                // Changes the load on the vehicle only for the last few balls. With 3 left after a
                // shot the index is 2, `zombie_catapult_basketball2`; with more than 4 left
                // nothing changes.
                if (specialCountdown >= 1 && specialCountdown <= 4) {
                    ShowTrack(kLoaded[static_cast<size_t>(specialCountdown - 1)], -1);
                }
                if (specialCountdown > 0) {
                    PlayBodyAnim("anim_idle", kLoop, 20, 12.0f);
                    phase = P::CatapultReload;
                } else {
                    driveOn();
                }
            }
            break;
        case P::CatapultReload:
            if (phaseCountdown <= 0) {
                // If the target has gone, the catapult drives on with its remaining balls and can
                // fire again from `Normal`.
                if (FindCatapultTarget() != nullptr) {
                    fire(20);
                } else {
                    driveOn();
                }
            }
            break;
        default:
            break;
    }
}

void Zombie::UpdateGargantuar() {
    if (board == nullptr) return;
    Reanimation* body = BodyReanim();
    // Distance to the right of the throw line. It decides whether an imp may be thrown and how far
    // it flies.
    const float b = posX - kGargantuarThrowLine;
    if (phase == P::GiantSmash) {
        if (At(body, 0.64f)) {
            if (Plant* plant = FindPlantTarget(kEatSearch)) {
                // A spikerock is worn down by each smash and costs the gargantuar 20 damage; it is
                // squashed only once its health falls below 1. Other plants are squashed by the
                // first blow.
                if (plant->seedType == SeedType::SPIKEROCK) {
                    TakeDamage(kSpikerockSmashCost, DamageFlags::WrecksVehicles);
                    plant->WearSpikerock();
                    if (plant->health < 1) SquishAllInSquare(plant->column, plant->row);
                } else {
                    SquishAllInSquare(plant->column, plant->row);
                }
            }
            SmashModeObjects();
            PlayFoley(static_cast<int32_t>(Foley::GargantuarThump));
            Vibrate();
            board->ShakeBoard(0, 3);
        }
        if (AnimEnded(body)) {
            phase = P::Normal;
            StartWalkAnim(20);
        }
        return;
    }
    if (phase == P::GiantToss) {
        // `hasProp` is cleared before the imp is made, so one throw gives at most one imp.
        if (At(body, 0.74f) && hasProp) {
            hasProp = false;
            ShowTrack("Zombie_imp", -1);
            ShowTrack("zombie_gargantuar_whiterope", -1);
            PlayFoley(static_cast<int32_t>(Foley::Swing));
            Zombie* imp = board->AddZombie(IMP, waveIndex);
            if (imp == nullptr) return;
            const bool roof = board->StageHasRoof();
            // A throw starts only with `b` above 40, and the roof shortens the distance by 180, so
            // both floors match that limit: 40 on flat ground and 40 - 180 = -140 on the roof.
            const float least = roof ? -140.0f : 40.0f;
            float c = roof ? b - 180.0f : b;
            if (c < least) {
                c = least;
            } else if (c > 140.0f) {
                // Long throws fall short by a random amount: with `b` at 216 on flat ground, the
                // distance ends up between 116 and 216.
                c -= RandomFloatRange(0.0f, 100.0f);
            }
            imp->posX = posX - 133.0f;
            imp->SetRow(row);
            imp->posY = imp->GetPosYBasedOnRow(row);
            imp->x = static_cast<int32_t>(imp->posX);
            imp->y = static_cast<int32_t>(imp->posY);
            imp->tongueVariant = false;
            imp->renderOrder = renderOrder + 1;
            imp->phase = P::ImpInFlight;
            imp->altitude = 88.0f;
            imp->velX = 3.0f;
            imp->chillCountdown = chillCountdown;
            // At 3 units per update a distance of 116 takes about 38.7 updates. Half of that times
            // the gravity of 0.05 gives about 0.97, which brings the imp back to its release
            // height after that distance; it then falls the remaining 88. A negative distance on
            // the roof starts it downwards.
            imp->verticalSpeed = c / 3.0f * 0.5f * kImpDrop;
            imp->PlayBodyAnim("anim_thrown", kOnce, 0, 18.0f);
            imp->PositionReanim(true);
            PlayFoley(static_cast<int32_t>(Foley::Imp));
        }
        if (AnimEnded(body)) {
            phase = P::Normal;
            StartWalkAnim(20);
        }
        return;
    }
    // Placed after the two running phases, so this test only prevents a new throw or smash from
    // starting.
    if (IsFrozenOrButtered() || !hasHead) return;
    if (hasProp && bodyHealth < bodyMaxHealth / 2 && b > 40.0f) {
        phase = P::GiantToss;
        PlayBodyAnim("anim_throw", kOnce, 20, 24.0f);
        return;
    }
    bool smash = FindPlantTarget(kEatSearch) != nullptr;
    if (!smash && app != nullptr && app->IsScaryPotterLevel()) {
        // SmashModeObjects looks for the vase at the same `x + 75`. The two must agree, or the
        // swing would start for a vase it does not hit.
        smash = board->GetVaseAt(board->PixelToGridXKeepOnBoard(x + 75, y), row) != nullptr;
    }
    if (!smash && app != nullptr && app->IsIZombieLevel() && board->challenge != nullptr) {
        smash = board->challenge->IZombieGetBrainTarget(*this) != nullptr;
    }
    if (smash) {
        phase = P::GiantSmash;
        PlayFoley(static_cast<int32_t>(Foley::Lowgroan));
        PlayBodyAnim("anim_smash", kOnce, 20, 16.0f);
    }
}

// Needs a board, which UpdateGargantuar has checked. It runs on every blow and searches again, so
// a vase or brain that has gone meanwhile is simply not hit.
void Zombie::SmashModeObjects() {
    if (app == nullptr || board->challenge == nullptr) return;
    Challenge& rules = *board->challenge;
    if (app->IsScaryPotterLevel()) {
        if (GridItem* vase = board->GetVaseAt(board->PixelToGridXKeepOnBoard(x + 75, y), row)) {
            rules.ScaryPotterOpenPot(*vase);
        }
    }
    if (app->IsIZombieLevel()) {
        if (GridItem* brain = rules.IZombieGetBrainTarget(*this)) rules.IZombieEatBrain(*brain);
    }
}

void Zombie::UpdateImp() {
    if (board == nullptr) return;
    if (phase == P::ImpInFlight) {
        // The speed drops before it is applied: an imp released at 0.97 rises 0.92 in its first
        // update.
        verticalSpeed -= kImpDrop;
        altitude += verticalSpeed;
        posX -= velX;
        const float ground = GetPosYBasedOnRow(row);
        // On sloping ground `posY` changes as the imp moves. Adding the difference to the altitude
        // keeps its path smooth: if the ground drops by 5, the altitude grows by 5.
        altitude += ground - posY;
        posY = ground;
        if (altitude <= 0.0f) {
            altitude = 0.0f;
            phase = P::ImpTouchdown;
            PlayBodyAnim("anim_land", kOnce, 0, 24.0f);
        }
    } else if (phase == P::ImpTouchdown && AnimEnded(BodyReanim())) {
        phase = P::Normal;
        StartWalkAnim(0);
    }
}
