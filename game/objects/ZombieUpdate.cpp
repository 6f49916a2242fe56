// The zombie's tick: acting, walking, the altitude motions, eating, the animation step and the garlic reaction.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/engine/Attachment.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum ZombieType;
using P = ZombiePhase;

// Measured from kBoardOffsetX. UpdatePoolEntry does not treat a zombie at or right of this line as
// in the pool, even when both of its probe cells are water.
constexpr int32_t kPoolRightEnd = 680;
/// A bitten brain flashes at least this many ticks.
constexpr int32_t kBrainBiteFlash = 25;
constexpr int32_t kBlowAwayLimit = 850;
constexpr int32_t kDiscoAchievement = 15;  // a dancer turned to the player's side
// The least overlap at which an attack rectangle reaches a plant or another zombie. The one
// exception is in FindZombieTarget, where an opponent that is already eating is accepted from an
// overlap of 0.
constexpr int32_t kSpikeOverlap = 20;
constexpr int32_t kMessageStylePeashooterDied = 9;
constexpr int32_t kAdvicePeashooterDied = 57;

// Compares raw numbers, so the lists passed in depend on the numeric values of ZombiePhase.
// Renumbering that enum would change these tests without any compile error.
bool InPhases(P phase, std::initializer_list<int32_t> phases) {
    for (const int32_t value : phases) {
        if (static_cast<int32_t>(phase) == value) return true;
    }
    return false;
}

bool IsDancer(ZombieType type) {
    return type == DANCING_ZOMBIE || type == BACKUP_DANCER;
}

int32_t RectOverlap(const Kavo::TRect<int32_t>& a, const Kavo::TRect<int32_t>& b) {
    return GetRectOverlap({a.x, a.y, a.width, a.height}, {b.x, b.y, b.width, b.height});
}

}  // namespace

// ---- Gate and update ----

bool Zombie::CanActNow() const {
    // With no app there is no scene to ask, so the zombie is free to act.
    if (app == nullptr) return true;
    const GameScene scene = app->mGameScene;
    if (scene == GameScene::SeedChoice && zombieType == BOSS) return true;
    // A scripted scene on the board keeps its zombies moving whatever the game scene is. This has
    // to be asked before the tests below, which would stop an ordinary board zombie outside
    // Playing.
    if (IsOnBoard() && board != nullptr && board->introSequence != nullptr &&
        board->introSequence->IsScriptedScenePlaying()) {
        return true;
    }
    if (scene == GameScene::Playing) return true;
    // A zombie that is not on the board acts in any scene. Outside Playing, a board zombie that
    // got this far acts only if it belongs to the scripted-scene wave.
    if (!IsOnBoard()) return true;
    return waveIndex == static_cast<int32_t>(ZombieWave::ScriptedScene);
}

// Runs one update, which may stand for several ticks: each counter moves by n, not by 1. The age
// advances even while CanActNow holds the zombie still. Dying phases replace the normal step
// entirely, but the flash, shake and fade counters and the position copy below run for every
// phase.
void Zombie::Update() {
    const int32_t n = Ticks();
    ageTicks += n;
    if (!CanActNow()) return;
    switch (phase) {
        case P::DyingFromFire:
            UpdateBurned();
            break;
        case P::DyingFromMower:
            UpdateMowered();
            break;
        case P::DyingFromInstantKill:
            UpdateDying();
            // An instantly killed zombie still walks while it falls, unless IsImmobile stops it.
            UpdateWalk();
            break;
        default:
            // The phase timer stands still while the zombie is frozen or buttered, so the phase
            // resumes where it stopped. A step of several ticks can carry it below zero, so its
            // end must be tested with <= 0, not == 0.
            if (phaseCountdown > 0 && !IsFrozenOrButtered()) phaseCountdown -= n;
            if (app != nullptr && app->mGameScene == GameScene::ZombiesWon) {
                WalkIntoHouse();
            } else if (IsOnBoard()) {
                UpdateActionStep();
            }
            // These two kinds are driven from here and not from UpdateTypeBehaviour, so their
            // routines are called even when the zombie is frozen or off the board, and must deal
            // with those states themselves.
            if (zombieType == BUNGEE_ZOMBIE) {
                UpdateBungee();
            } else if (zombieType == POGO_ZOMBIE) {
                UpdatePogo();
            }
            UpdateAnimationStep();
            break;
    }
    // Runs on below zero without a guard, unlike the two shield counters. EatPlant relies on this:
    // a value under -500 there means a long time has passed since the last hit flash.
    hitFlashCountdown -= n;
    if (shieldHitFlashCountdown > 0) shieldHitFlashCountdown -= n;
    if (shieldShakeCountdown > 0) shieldShakeCountdown -= n;
    if (bodyFadeCountdown > 0) {
        bodyFadeCountdown -= n;
        // The fade's end removes the zombie. The outer test on a positive value makes this happen
        // once, on the update that crosses zero.
        if (bodyFadeCountdown <= 0) DieNoLoot(true);
    }
    // The whole-pixel position is refreshed last. Rectangles and grid probes use x and y, so
    // during the steps above they still saw the position from before this update's movement.
    x = static_cast<int32_t>(posX);
    y = static_cast<int32_t>(posY);
    Attachment::UpdateAndMove(attachmentId, posX, posY);
}

// Advances the body under the same gate as Update, so animation and movement stop together. If
// three steps carry the time from 0.10 to 0.16, the last time is put back to 0.10, and an event at
// 0.12 is still met. After more than one loop the start time no longer describes the span, so it
// is left alone.
void Zombie::UpdateReanim(int32_t steps) {
    if (!CanActNow()) return;
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    const float frameStart = body->mAnimTime;
    const int32_t loopsBefore = body->mLoopCount;
    for (int32_t i = 0; i < steps; ++i) PositionReanim(true);
    // A moment of the animation is met anywhere in the frame's advance, not only in its last step.
    if (steps > 1 && body->mLoopCount - loopsBefore <= 1) body->mLastAnimTime = frameStart;
    body->mEventCounter = 1;
}

// True when the zombie heads towards larger x. It decides the sign of the walking step, which way
// the rectangles are mirrored, and which board edge CheckReachedHouse tests, so a change here
// reaches all three.
bool Zombie::IsWalkingBackwards() const {
    if (hypnotised) return true;
    // In this motion verticalSpeed holds an angle in radians. Below about 1.57 or above about 4.71
    // it points right: 0.5 gives true, 3.0 gives false. The result is returned at once, so the
    // kind tests below do not apply.
    if (altitudeMotion == AltitudeMotion::Tank) {
        constexpr float kPi = std::numbers::pi_v<float>;
        return verticalSpeed < kPi / 2.0f || verticalSpeed > 3.0f * kPi / 2.0f;
    }
    if (zombieType == ZOMBIE_YETI && !hasProp) return true;
    if (zombieType == DIGGER_ZOMBIE) {
        if (phase == P::DiggerSurface || phase == P::DiggerDazed || phase == P::DiggerWalk) return true;
        // A digger that dies with its prop still in hand keeps the facing it had, so its body does
        // not flip over at death.
        if (IsDeadOrDying() && hasProp) return true;
    }
    return false;
}

// Stops walking only; eating and the kind's own routine have their own tests. PredictHitCentreX
// asks it as well, so a new standing phase must be added here for aiming to stay right.
bool Zombie::IsImmobile() const {
    if (eating || IsFrozenOrButtered()) return true;
    if (InPhases(phase, {16, 30, 69, 70, 67, 68, 33, 34, 35, 36, 41, 42, 43, 50, 71, 72, 77, 45, 46, 47, 48, 49})) {
        return true;
    }
    if (altitudeMotion == AltitudeMotion::Held || altitudeMotion == AltitudeMotion::BungeeDelivery ||
        altitudeMotion == AltitudeMotion::Tank) {
        return true;
    }
    if (zombieType == BUNGEE_ZOMBIE || zombieType == BOSS) return true;
    // A dance group moves as one. If the leader or any living follower eats or is held by ice or
    // butter, the whole group waits, which keeps the formation together.
    if (IsDancer(zombieType) && board != nullptr) {
        const Zombie* leader = zombieType == DANCING_ZOMBIE ? this : board->ZombieTryToGet(leaderZombieId);
        if (leader != nullptr) {
            if (leader->eating || leader->IsFrozenOrButtered()) return true;
            for (const PoolId id : leader->followerZombieIds) {
                const Zombie* follower = board->ZombieTryToGet(id);
                // Dead followers are skipped, since a follower that died while eating would
                // otherwise hold the group in place.
                if (follower != nullptr && !follower->mDead && (follower->eating || follower->IsFrozenOrButtered())) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Shares a chill across the dance group, so one slowed member slows them all and the formation
// does not spread. Other kinds answer for themselves alone.
bool Zombie::IsChilledGroup() const {
    if (chillCountdown > 0) return true;
    if (!IsDancer(zombieType) || board == nullptr) return false;
    const Zombie* leader = zombieType == DANCING_ZOMBIE ? this : board->ZombieTryToGet(leaderZombieId);
    if (leader == nullptr) return false;
    if (leader->chillCountdown > 0) return true;
    for (const PoolId id : leader->followerZombieIds) {
        const Zombie* follower = board->ZombieTryToGet(id);
        if (follower != nullptr && !follower->mDead && follower->chillCountdown > 0) return true;
    }
    return false;
}

// Gives 0 for a leader with at least one follower slot filled, and 1 to 4 for a follower, by its
// slot in the leader's list. -1 means not a bobsled zombie or a leader with no followers. -666
// means a follower whose leader is gone or no longer lists it.
int32_t Zombie::GetBobsledPosition() const {
    if (zombieType != ZOMBIE_BOBSLED_TEAM) return -1;
    if (leaderZombieId == 0) {
        for (const PoolId id : followerZombieIds) {
            if (id != 0) return 0;
        }
        return -1;
    }
    const Zombie* leader = board != nullptr ? board->ZombieTryToGet(leaderZombieId) : nullptr;
    if (leader == nullptr) return -666;
    const PoolId self = board->ZombieGetId(this);
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (leader->followerZombieIds[static_cast<size_t>(slot)] == self) return slot + 1;
    }
    return -666;
}

void Zombie::UpdateWalk() {
    if (IsImmobile()) return;
    // During the dancer's entrance only the sign of the step changes. IsWalkingBackwards is
    // untouched, so the rectangles keep their normal facing.
    const bool backwards = IsWalkingBackwards() || phase == P::DancerEntrance;
    Reanimation* body = BodyReanim();
    float step = 0.0f;
    if (body != nullptr) {
        const float ff = app != nullptr ? app->FastForwardFloat(velX) : velX;
        // These movements are driven by velX, not by the animation, so the chill has to be applied
        // by hand: a velX of 0.5 becomes 0.2.
        if (IsBouncingPogo() || phase == P::BalloonFloat || phase == P::DolphinRide || phase == P::SnorkelSubmerged ||
            zombieType == CATAPULT_ZOMBIE) {
            step = IsChilledGroup() ? ff * 0.4f : ff;
        } else if (zombieType == ZOMBONI || phase == P::DiggerBurrow || phase == P::DolphinLeap ||
                   IsBobsledTeamWithSled() || phase == P::VaulterAirborne || phase == P::SnorkelDiveIn) {
            // Vehicles, burrowing, leaps and dives keep their full speed even when chilled.
            step = ff;
        } else if (hasGroundTrack) {
            // The pace comes from the animation's ground track, so the feet do not slide. There is
            // no chill factor here because a slowdown arrives through the animation's own rate.
            step = body->GetTrackVelocity("_ground") * drawScale;
        } else {
            step = IsChilledGroup() ? velX * 0.4f : velX;
        }
        // A positive step means towards the house, so normal walking subtracts it.
        posX += backwards ? step : -step;
        // Dust at the football zombie's steps and the vaulter's run.
        if ((zombieType == FOOTBALL_ZOMBIE || phase == P::VaulterRunUp) &&
            waveIndex != static_cast<int32_t>(ZombieWave::ScriptedScene)) {
            const bool football = zombieType == FOOTBALL_ZOMBIE;
            const float first = football ? 0.03f : 0.16f;
            const float second = football ? 0.61f : 0.67f;
            // A mirrored body has its feet on the other side, so the dust moves left by 80 pixels
            // at full size.
            const float shift = backwards ? static_cast<float>(80) * drawScale : 0.0f;
            if (body->ShouldTriggerTimedEvent(first)) {
                AddParticleAt(static_cast<float>(x + 81) - shift, static_cast<float>(y + 106), renderOrder - 1, 98);
            }
            if (body->ShouldTriggerTimedEvent(second)) {
                AddParticleAt(static_cast<float>(x + 87) - shift, static_cast<float>(y + 110), renderOrder - 1, 98);
            }
        }
        return;
    }
    const bool always = phase == P::VaulterAirborne || phase == P::DiggerBurrow || IsDancer(zombieType) ||
                        zombieType == ZOMBIE_BOBSLED_TEAM || zombieType == POGO_ZOMBIE ||
                        zombieType == DOLPHIN_RIDER_ZOMBIE || zombieType == BALLOON_ZOMBIE ||
                        (zombieType == SNORKEL_ZOMBIE && swimming);
    // Without a body animation most kinds move only while the drawn frame shows a stride, frames 0
    // to 2 and 6 to 8, and stand still on the others. The kinds in the list above glide on every
    // frame.
    if (!always && !((frame >= 0 && frame <= 2) || (frame >= 6 && frame <= 8))) return;
    step = chillCountdown > 0 ? velX * 0.4f : velX;
    posX += backwards ? step : -step;
}

void Zombie::StopEating() {
    if (!eating) return;
    eating = false;
    // StartEating plays no animation and leaves the door arms alone for a burrowing digger, so
    // there is nothing to undo here.
    if (phase != P::DiggerBurrow) {
        // The snorkel zombie is left out here just as in StartEating, because its eating animation
        // is not run by this pair.
        if (BodyReanim() != nullptr && zombieType != SNORKEL_ZOMBIE) StartWalkAnim(20);
        if (shieldType == ShieldType::Door) ShowDoorArms(true);
    }
    UpdateAnimSpeed();
}

// Takes a rectangle relative to the zombie, flips it when the zombie faces right, and moves it
// onto the board. With a width of 120, a rectangle at -40 and 100 wide lands at 120 + 40 - 100 =
// 60, so -40..60 becomes 60..160.
Kavo::TRect<int32_t> Zombie::MirroredRect(const std::array<int32_t, 4>& rect) const {
    Kavo::TRect<int32_t> result{rect[0], rect[1], rect[2], rect[3]};
    if (IsWalkingBackwards()) result.x = width - result.x - result.width;
    const ZombieDrawPosition pos = GetDrawPos();
    result.x += x;
    result.y += y + static_cast<int32_t>(pos.bodyY);
    // A clip height of -100 or less means no clipping. Above that, the clipped part is taken off
    // the height, so a zombie partly under water or ground is a smaller target.
    if (pos.clipHeight > -100.0f) result.height -= static_cast<int32_t>(pos.clipHeight);
    return result;
}

Kavo::TRect<int32_t> Zombie::GetZombieRect() const {
    return MirroredRect(hitRect);
}

Kavo::TRect<int32_t> Zombie::GetAttackRectOnBoard() const {
    // In mid-leap the kind's own bite rectangle is replaced by a fixed one, 100 wide and reaching
    // 40 pixels ahead of the zombie.
    if (phase == P::VaulterAirborne || phase == P::DolphinLeap) return MirroredRect({-40, 0, 100, 115});
    return MirroredRect(biteRect);
}

// Assumes constant speed for the whole time. From a centre of 400 with a velX of 0.25, 100 ticks
// give 375, or 390 when chilled, 425 when walking backwards and 400 when immobile. It uses velX
// even for zombies whose real step comes from the ground track, so it is an estimate.
float Zombie::PredictHitCentreX(float ticks) const {
    const Kavo::TRect<int32_t> rect = GetZombieRect();
    const float centre = static_cast<float>(rect.x) + static_cast<float>(rect.width) / 2.0f;
    float speed = chillCountdown > 0 ? velX * 0.4f : velX;
    if (IsWalkingBackwards()) speed = -speed;
    if (IsImmobile()) speed = 0.0f;
    return centre - speed * ticks;
}

float Zombie::GetHouseEntryPosY() const {
    float entry = static_cast<float>(290 + kBoardOffsetY);
    if (board != nullptr && (board->state.background == static_cast<int32_t>(BackgroundType::Roof) ||
                             board->state.background == static_cast<int32_t>(BackgroundType::RoofNight))) {
        entry += 9.0f;
    }
    // A zombie still in a vertical motion gets the plain door height. The offsets below apply only
    // at rest, and the first match wins: a gargantuar on a roof gets 9 + 30 over the base.
    if (altitudeMotion != AltitudeMotion::Level) return entry;
    if (Board::IsGargantuarType(zombieType)) return entry + 30.0f;
    if (phase == P::VaulterRunUp) return entry + 35.0f;
    if (zombieType == ZOMBONI || zombieType == FOOTBALL_ZOMBIE) return entry + 15.0f;
    return entry;
}

bool Zombie::HasPassedRoofEdge() const {
    const bool roof = board != nullptr && (board->state.background == static_cast<int32_t>(BackgroundType::Roof) ||
                                           board->state.background == static_cast<int32_t>(BackgroundType::RoofNight));
    if (!roof || !Board::IsGargantuarType(zombieType)) return true;
    // This const method has a side effect: once a roof gargantuar reaches 190 the latch stays set,
    // so dropping back below the line does not make the answer false again.
    if (posX >= 190.0f) gZombieRoofEdgeLatch = true;
    return gZombieRoofEdgeLatch;
}

void Zombie::WalkIntoHouse() {
    if (zombieType == BUNGEE_ZOMBIE || zombieType == BOSS || phase == P::Emerging ||
        altitudeMotion == AltitudeMotion::Tank) {
        return;
    }
    // The whole entry movement is repeated this many times per update, so slower or bulkier kinds
    // do not drag out the scene.
    int32_t subSteps = 1;
    if (zombieType == ZOMBIE || zombieType == CONEHEAD_ZOMBIE || zombieType == BUCKETHEAD_ZOMBIE) subSteps = 2;
    if (zombieType == ZOMBONI || Board::IsGargantuarType(zombieType)) subSteps = 4;
    const int32_t n = Ticks();
    const bool roof = board != nullptr && (board->state.background == static_cast<int32_t>(BackgroundType::Roof) ||
                                           board->state.background == static_cast<int32_t>(BackgroundType::RoofNight));
    for (int32_t i = 0; i < subSteps; ++i) {
        const float target = GetHouseEntryPosY();
        if (altitudeMotion == AltitudeMotion::Level) {
            const float most = static_cast<float>(zombieType == FOOTBALL_ZOMBIE && row <= 1 ? 2 : n);
            // Clamping to the target makes posY land on it exactly. The walk below starts only on
            // exact equality, so an overshoot would leave the zombie bobbing at the door.
            if (posY < target) posY = std::min(posY + most, target);
            if (posY > target) posY = std::max(posY - most, target);
        }
        // On a roof the zombie slides right while it lines up with the door. A zomboni in the
        // middle row moves 1.5 * 1.5 = 2.25 pixels per tick in each pass, and makes four passes.
        if (roof && (posY != target || !HasPassedRoofEdge())) {
            const float f =
                zombieType == CATAPULT_ZOMBIE || zombieType == GARGANTUAR || zombieType == ZOMBONI ? 1.5f : 1.0f;
            const float r = row == 0 || row == 4 ? 0.5f : row == 1 || row == 3 ? 1.0f : 1.5f;
            posX += static_cast<float>(n) * r * f;
        }
        // Walking inside waits until the height is right, so the zombie first lines up with the
        // door and then goes through it.
        if (posY == target && HasPassedRoofEdge()) UpdateWalk();
    }
}

// Altitude follows phaseCountdown from 50 down to 0: on land -200 to 0, so 25 gives -100; in the
// pool -150 to -40, scaled by size. Update does the counting, so a frozen zombie stops part way
// up.
void Zombie::UpdateRisingFromGrave() {
    if (swimming) {
        const int32_t value = CurveValueAtTimeInt(50, 0, phaseCountdown, -150, -40, CurveType::Linear);
        altitude = static_cast<float>(value) * drawScale;
    } else {
        altitude = static_cast<float>(CurveValueAtTimeInt(50, 0, phaseCountdown, -200, 0, CurveType::Linear));
    }
    if (phaseCountdown > 0) return;
    phase = P::Normal;
    // The rise ends at ground level, so a zombie on high ground is lifted to its proper height
    // here.
    if (IsOnHighGround()) altitude = static_cast<float>(kHighGroundHeight);
    if (swimming) {
        for (const char* track :
             {"zombie_duckytube", "zombie_whitewater", "zombie_outerarm_hand", "zombie_innerarm3"}) {
            // Once the zombie is up, the tube, the ripples and the arms must no longer be cut off
            // at the water line as the rest of the body is.
            SetTrackClipExempt(track, true);
        }
    }
}

// ---- The action step ----

void Zombie::UpdateActionStep() {
    const int32_t t = Ticks();
    // 1. Groans.
    groanCountdown -= t;
    if (groanCountdown <= 0 && board != nullptr) {
        const int32_t count = static_cast<int32_t>(board->zombies.GetWords().usedCount);
        // When the countdown is over, each update gives one chance in the number of used zombies.
        // With ten on the board each groans about one time in ten, so a crowd does not groan all
        // at once. A miss leaves the countdown at or below zero, and the next update tries again.
        if (Kavo::RandomInt(count) == 0 && hasHead && zombieType != BOSS && !board->IsLevelEnding()) {
            const float pitch = app != nullptr && app->IsLittleTroubleLevel() ? RandomFloatRange(40.0f, 50.0f) : 0.0f;
            const Foley kind = zombieType == GARGANTUAR ? Foley::Lowgroan
                               : tongueVariant          ? Foley::GroanTongue
                                                        : Foley::Groan;
            board->PlayFoleyPitch(kind, pitch);
            // The next groan is 500 to 1499 ticks away.
            groanCountdown = 500 + Kavo::RandomInt(1000);
        }
    }
    // 2-6. The countdowns.
    if (frozenCountdown > 0) {
        frozenCountdown -= t;
        // Like the other countdowns here, the ending runs inside the positive test, so it happens
        // once, on the update that crosses zero.
        if (frozenCountdown <= 0) {
            RemoveIceTrap();
            AddAttachedParticle(75, 106, 58);
        }
    }
    if (chillCountdown > 0) {
        chillCountdown -= t;
        if (chillCountdown <= 0) UpdateAnimSpeed();
    }
    if (butterCountdown > 0) {
        butterCountdown -= t;
        if (butterCountdown <= 0) OnButterGone();
    }
    if (stunCountdown > 0) {
        stunCountdown -= t;
        if (stunCountdown <= 0) OnStunGone();
    }
    if (dazedCountdown > 0) {
        dazedCountdown -= t;
        if (dazedCountdown <= 0) UpdateAnimSpeed();
    }
    // 7. Rising from a grave.
    if (phase == P::Emerging) {
        UpdateRisingFromGrave();
        // A rising zombie does not walk, eat or decay, but the countdowns above have already run
        // for it.
        return;
    }
    // 8. Acting.
    if (!IsFrozenOrButtered()) {
        UpdateTypeBehaviour();
        UpdateWalkingStep();
        // The walking step can remove the zombie, for example when it is blown past the right
        // limit. A dead zombie must not go on to bite, splash or end the level.
        if (mDead) return;
        UpdateEating();
        UpdatePoolEntry();
        UpdateHighGround();
        CheckReachedHouse();
    }
    // 9. The boss, frozen or not.
    if (zombieType == BOSS) UpdateBoss();
    // 10.
    if (IsDeadOrDying() || waveIndex == static_cast<int32_t>(ZombieWave::ScriptedScene)) return;
    // 11. Decay.
    const bool decays = !hasHead || ((zombieType == ZOMBONI || zombieType == CATAPULT_ZOMBIE) && bodyHealth < 200);
    // A headless zombie, or a vehicle under 200 health, loses health on about one update in five
    // until it dies.
    if (decays && Kavo::RandomInt(5) == 0) {
        int32_t damage = zombieType == ZOMBIE_YETI ? 10 : 1;
        // This overrides the line above: any zombie with a maximum of 500 or more loses 3, even a
        // yeti.
        if (bodyMaxHealth >= 500) damage = 3;
        // The damage passes the shield, since otherwise a headless zombie with a door or ladder
        // would wear that down first and stay standing.
        TakeDamage(damage, DamageFlags::PassesShield | DamageFlags::Quiet, false);
    }
}

void Zombie::UpdateTypeBehaviour() {
    // Each test stands alone: a zombie in a vertical motion still runs its kind's own routine.
    switch (altitudeMotion) {
        case AltitudeMotion::ClimbLadder:
            UpdateClimbingLadder();
            break;
        case AltitudeMotion::Tank:
            UpdateDivadorazivu();
            break;
        case AltitudeMotion::EnterWater:
        case AltitudeMotion::LeaveWater:
        case AltitudeMotion::PulledUnder:
        case AltitudeMotion::ClimbRaised:
        case AltitudeMotion::DescendRaised:
        case AltitudeMotion::Dropping:
            UpdateAltitudeMotion();
            break;
        default:
            break;
    }
    // Bungee, pogo and boss have no case here, because Update and UpdateActionStep call their
    // routines directly.
    switch (zombieType) {
        case POLE_VAULTING_ZOMBIE:
            UpdatePolevaulter();
            break;
        case CATAPULT_ZOMBIE:
            UpdateCatapult();
            break;
        case DOLPHIN_RIDER_ZOMBIE:
            UpdateDolphinRider();
            break;
        case SNORKEL_ZOMBIE:
            UpdateSnorkel();
            break;
        case BALLOON_ZOMBIE:
            UpdateBalloon();
            break;
        case NEWSPAPER_ZOMBIE:
            UpdateNewspaper();
            break;
        case DIGGER_ZOMBIE:
            UpdateDigger();
            break;
        case JACK_IN_THE_BOX_ZOMBIE:
            UpdateJackInTheBox();
            break;
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            UpdateGargantuar();
            break;
        case ZOMBIE_BOBSLED_TEAM:
            UpdateBobsled();
            break;
        case ZOMBONI:
            UpdateZomboni();
            break;
        case LADDER_ZOMBIE:
            UpdateLadder();
            break;
        case ZOMBIE_YETI:
            UpdateYeti();
            break;
        case DANCING_ZOMBIE:
            UpdateDancer();
            break;
        case BACKUP_DANCER:
            UpdateBackupDancer();
            break;
        case PEASHOOTER_HEAD_ZOMBIE:
            UpdatePeaHead();
            break;
        case JALAPENO_HEAD_ZOMBIE:
            UpdateJalapenoHead();
            break;
        case GATLING_HEAD_ZOMBIE:
            UpdateGatlingHead();
            break;
        case SQUASH_HEAD_ZOMBIE:
            UpdateSquashHead();
            break;
        case IMP: {
            // The imp's flight runs once per tick the update stands for.
            const int32_t runs = Ticks() > 1 ? 3 : 1;
            for (int32_t i = 0; i < runs; ++i) UpdateImp();
            break;
        }
        default:
            break;
    }
}

// Each motion changes the altitude, clamps it at its end value and then returns to Level. Until
// that happens UpdateHighGround and UpdatePoolEntry leave the zombie alone or are limited, so a
// motion that does not return to Level would hold it.
void Zombie::UpdateAltitudeMotion() {
    const float n = static_cast<float>(Ticks());
    switch (altitudeMotion) {
        case AltitudeMotion::LeaveWater:
            altitude += zombieType == SNORKEL_ZOMBIE ? 2.0f * n : n;
            ShowTrack("zombie_whitewater", -1);
            if (altitude >= 0.0f) {
                altitude = 0.0f;
                altitudeMotion = AltitudeMotion::Level;
                // Cleared only at the surface, not when LeaveWater begins, so the zombie still
                // counts as swimming while it climbs out.
                swimming = false;
            }
            break;
        case AltitudeMotion::EnterWater: {
            // The depth is cut to whole pixels: a size of 0.8 sinks to -32.
            const float bottom = static_cast<float>(static_cast<int32_t>(-40.0f * drawScale));
            altitude -= n;
            if (altitude <= bottom) {
                altitude = bottom;
                altitudeMotion = AltitudeMotion::Level;
                StartWalkAnim(0);
            }
            break;
        }
        case AltitudeMotion::PulledUnder:
            // Has no lower limit and does not return to Level, so this motion ends only when other
            // code removes the zombie or changes the motion.
            altitude -= 4.0f * n;
            break;
        case AltitudeMotion::ClimbRaised:
            // This routine does not move a pogo zombie's altitude on raised ground and does not
            // end the motion for it; its own hopping controls its height.
            if (zombieType == POGO_ZOMBIE) break;
            altitude += n;
            if (altitude >= static_cast<float>(kHighGroundHeight)) {
                altitude = static_cast<float>(kHighGroundHeight);
                altitudeMotion = AltitudeMotion::Level;
            }
            break;
        case AltitudeMotion::DescendRaised:
            if (zombieType == POGO_ZOMBIE) break;
            altitude -= n;
            if (altitude <= 0.0f) {
                altitude = 0.0f;
                altitudeMotion = AltitudeMotion::Level;
                onRaisedGround = false;
            }
            break;
        case AltitudeMotion::Dropping: {
            // The drop ends on whatever is below: the raised height over high ground, zero
            // elsewhere.
            const float floor = IsOnHighGround() ? static_cast<float>(kHighGroundHeight) : 0.0f;
            altitude -= phase == P::VaulterRunUp ? 2.0f * n : n;
            if (altitude <= floor) {
                altitude = floor;
                altitudeMotion = AltitudeMotion::Level;
            }
            break;
        }
        default:
            break;
    }
}

void Zombie::UpdateWalkingStep() {
    if (zombieType == BUNGEE_ZOMBIE || zombieType == BOSS || phase == P::Emerging ||
        altitudeMotion == AltitudeMotion::Tank) {
        return;
    }
    // Walking comes before crushing, and the slide towards the row's height comes last, since the
    // row's height may change with the new position.
    UpdateWalk();
    UpdateVehicleCrushing();
    if (blownAway) {
        // A blown zombie is pushed right by 10 pixels a tick on top of its walk, and counts as
        // killed with loot once it passes the limit.
        posX += static_cast<float>(app != nullptr ? app->FastForwardInt(10) : 10);
        if (static_cast<int32_t>(posX) > kBoardOffsetX + kBlowAwayLimit) {
            DieWithLoot();
            return;
        }
    }
    if (altitudeMotion == AltitudeMotion::Level) {
        const float target = GetPosYBasedOnRow(row);
        const float most = app != nullptr ? app->FastForwardFloat(1.0f) : 1.0f;
        // Moves at most one pixel per tick towards the row's height. This is what turns the sudden
        // row change of the garlic reaction into a visible slide, and the clamp stops it from
        // overshooting.
        if (posY < target) posY = std::min(posY + most, target);
        if (posY > target) posY = std::max(posY - most, target);
    }
}

// Kinds without a case stay out of the swimming motions of UpdatePoolEntry. Of the six plant heads
// only the squash head is missing.
bool Zombie::CanSwim(ZombieType type) {
    switch (type) {
        case ZOMBIE:
        case FLAG_ZOMBIE:
        case CONEHEAD_ZOMBIE:
        case BUCKETHEAD_ZOMBIE:
        case SNORKEL_ZOMBIE:
        case DOLPHIN_RIDER_ZOMBIE:
        case BALLOON_ZOMBIE:
        case PEASHOOTER_HEAD_ZOMBIE:
        case WALLNUT_HEAD_ZOMBIE:
        case JALAPENO_HEAD_ZOMBIE:
        case GATLING_HEAD_ZOMBIE:
        case TALLNUT_HEAD_ZOMBIE:
            return true;
        default:
            return false;
    }
}

void Zombie::PoolSplash(bool entering) {
    if (board == nullptr) return;
    // A submerged snorkel zombie lies lower than a wader, so its splash moves left and its
    // particles move up to fit.
    const bool under = phase == P::SnorkelSubmerged;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    if (Reanimation* splash = board->AddReanimation(fx + (under ? -14.0f : 23.0f), fy + (under ? 70.0f : 78.0f),
                                                    renderOrder + 1, ReanimationType::SPLASH, true)) {
        splash->OverrideScale(0.8f, 0.8f);
    }
    AddParticleAt(fx + (under ? 23.0f : 60.0f), fy + (under ? 112.0f : 120.0f), renderOrder + 1,
                  static_cast<int32_t>(ParticleType::PLANTINGPOOL));
    PlayFoley(static_cast<int32_t>(entering ? Foley::WaterSplash : Foley::PlantWater));
}

void Zombie::UpdatePoolEntry() {
    // Dolphin riders and snorkelers enter and leave the water in their own routines. A zombie
    // already entering or leaving is skipped so that its splash and motion do not start again.
    if (!CanSwim(zombieType) || IsFlying() || zombieType == DOLPHIN_RIDER_ZOMBIE || zombieType == SNORKEL_ZOMBIE ||
        altitudeMotion == AltitudeMotion::EnterWater || altitudeMotion == AltitudeMotion::LeaveWater ||
        board == nullptr) {
        return;
    }
    // Both points must be over water. Walking left, the zombie goes in only when the right-hand
    // point at x + 75 arrives, and comes out as soon as the left-hand point at x + 45 is past the
    // pool.
    const int32_t front = board->PixelToGridX(x + 75, y);
    const int32_t back = board->PixelToGridX(x + 45, y);
    const bool inZone =
        board->IsPoolCell(front, row) && board->IsPoolCell(back, row) && x < kPoolRightEnd + kBoardOffsetX;
    if (!swimming && inZone) {
        if (board->state.iceTrapCountdown <= 0) {
            altitudeMotion = AltitudeMotion::EnterWater;
            swimming = true;
            PoolSplash(true);
        } else {
            // While the pool is iced over the zombie does not go in, but freezes at the edge for
            // as long as the ice lasts. It is still not swimming, so the entry is tried again when
            // it thaws.
            frozenCountdown = board->state.iceTrapCountdown;
            ApplyChill(true);
        }
    } else if (swimming && !inZone) {
        altitudeMotion = AltitudeMotion::LeaveWater;
        StartWalkAnim(0);
        PoolSplash(false);
    }
}

void Zombie::UpdateHighGround() {
    if (altitudeMotion != AltitudeMotion::Level || zombieType == BUNGEE_ZOMBIE) return;
    const bool high = IsOnHighGround();
    if (high && !onRaisedGround) {
        altitudeMotion = AltitudeMotion::ClimbRaised;
        // The flag is set when the climb starts but cleared only when the descent ends. Between
        // the two, this method waits for Level before it compares again.
        onRaisedGround = true;
    } else if (!high && onRaisedGround) {
        altitudeMotion = AltitudeMotion::DescendRaised;
    }
}

void Zombie::UpdateClimbingLadder() {
    if (board == nullptr) return;
    // Height above the starting ground, so that a climb from raised ground, 30 to 120, covers the
    // same 90 pixels as one from 0 to 90.
    const float a = altitude - (onRaisedGround ? 30.0f : 0.0f);
    const int32_t b = zombieType == FOOTBALL_ZOMBIE ? 10 : zombieType == IMP ? 5 : 0;
    // The probe moves right by half a pixel for each pixel climbed: at a height of 60 it looks at
    // x + 35, plus the kind's own offset. This makes up for the leftward movement during the
    // climb.
    const int32_t column = board->PixelToGridXKeepOnBoard(x + 5 + static_cast<int32_t>(a / 2.0f) + b, y);
    const float top = onRaisedGround ? 120.0f : 90.0f;
    if (board->GetLadderAt(column, row) != nullptr) {
        altitude += app != nullptr ? app->FastForwardFloat(0.8f) : 0.8f;
        // Zombies slower than 0.5 get an extra push left, so they are over the plant by the time
        // they reach the top.
        if (velX < 0.5f) posX -= 0.5f;
        if (altitude < top) return;
    }
    // Reached at the top or when the ladder has gone. Dropping then brings the zombie down to the
    // ground from whatever height it has.
    altitudeMotion = AltitudeMotion::Dropping;
}

void Zombie::CheckReachedHouse() {
    if (zombieType == BOSS || altitudeMotion == AltitudeMotion::Tank || board == nullptr) return;
    // A zombie heading right leaves by the far edge of the board and is removed without loot.
    if (IsWalkingBackwards() && posX > static_cast<float>(kBoardWidth + kBoardOffsetX)) {
        DieNoLoot(true);
        return;
    }
    // The line is 152, or 144 for the pole vaulter. Levels where the player sends the zombies use
    // 147 and 139, and there the zombie is simply removed instead of ending the game.
    int32_t houseLine = zombieType == POLE_VAULTING_ZOMBIE ? 144 : 152;
    const bool iZombie = app != nullptr && app->IsIZombieLevel();
    if (iZombie) houseLine -= 5;
    if (x <= houseLine && hasHead && altitudeMotion != AltitudeMotion::PulledUnder) {
        if (iZombie) {
            DieNoLoot(false);
        } else {
            board->GameOver(this);
        }
        return;
    }
    // A headless zombie cannot win. Within 70 pixels of the line, at x 222 or less for most kinds,
    // it takes enough damage to fall before it gets there.
    if (!hasHead && x <= houseLine + 70) TakeDamage(1800, DamageFlags::PassesShield | DamageFlags::Quiet, false);
}

bool Zombie::IsGrabbedByTangleKelp() const {
    return altitudeMotion == AltitudeMotion::PulledUnder;
}

bool Zombie::IsTangleKelpTarget() const {
    // A zombie already being pulled is answered at once, which saves the search through the
    // plants. The search finds one that a kelp has chosen but not yet pulled.
    if (IsGrabbedByTangleKelp()) return true;
    if (board == nullptr) return false;
    const PoolId self = board->ZombieGetId(this);
    for (const Plant& plant : board->plants.Live()) {
        if (plant.seedType == SeedType::TANGLEKELP && plant.targetZombieId == self) return true;
    }
    return false;
}

bool Zombie::IsOutOfMowerReach() const {
    if (board == nullptr) return false;
    const int32_t column = board->PixelToGridXKeepOnBoard(x + 75, y);
    if (board->IsPoolCell(column, row) && altitudeMotion == AltitudeMotion::PulledUnder) return true;
    return IsTangleKelpTarget();
}

// ---- The animation step ----

bool Zombie::ReachedGarlicFraction(int32_t value) const {
    return CounterMet(garlicCountdown, value, Ticks());
}

void Zombie::UpdateAnimationStep() {
    lastFrame = frame;
    if (InPhases(phase, {16, 30, 33, 34, 35, 36}) || IsFrozenOrButtered()) return;
    const int32_t t = Ticks();
    animCounter += t;
    if (garlicTurned) UpdateGarlicTurn();
    if (!eating || !hasHead) {
        if (animCounter >= frameCount * frameLength) animCounter = 0;
        // A frame length of 0 would divide by zero, so the frame stays at 0.
        frame = frameLength > 0 ? animCounter / frameLength : 0;
        return;
    }
    const int32_t p = chillCountdown > 0 ? 12 : 6;
    // The counter wraps to p, not to 0, so chewing repeats from frame 1 and frame 0 is shown only
    // at the start.
    if (animCounter >= frameCount * p) animCounter = p;
    frame = animCounter / p;
    Reanimation* body = BodyReanim();
    if (body != nullptr) {
        float first = 0.14f;
        float second = 0.68f;
        switch (zombieType) {
            case POLE_VAULTING_ZOMBIE:
                first = 0.38f;
                second = 0.80f;
                break;
            case NEWSPAPER_ZOMBIE:
            case LADDER_ZOMBIE:
                first = second = 0.42f;
                break;
            case JACK_IN_THE_BOX_ZOMBIE:
                first = second = 0.53f;
                break;
            case ZOMBIE_BOBSLED_TEAM:
                first = 0.33f;
                second = 0.83f;
                break;
            case IMP:
                first = 0.33f;
                second = 0.79f;
                break;
            default:
                break;
        }
        // Bites are heard at set fractions of the eating loop, timed to each kind's animation.
        // Kinds with one bite per loop have equal fractions, and the inequality avoids asking for
        // the same moment twice.
        const bool chomp =
            body->ShouldTriggerTimedEvent(first) || (second != first && body->ShouldTriggerTimedEvent(second));
        if (chomp) {
            OnChomp();
            OnChompEffects();
        }
        return;
    }
    const bool fast = app != nullptr && app->IsFastForward();
    // Without a body animation the moments come from the counter: at normal speed 24 for the sound
    // and 42 for the effects, and twice that when chilled.
    if (animCounter == (fast ? 3 : 4) * p) OnChomp();
    if (animCounter == (fast ? 6 : 7) * p && !hypnotised) OnChompEffects();
}

void Zombie::UpdateGarlicTurn() {
    const int32_t t = Ticks();
    // Saturating: a damaged saved level may hold any count here.
    garlicCountdown = static_cast<int32_t>(std::min<int64_t>(int64_t{garlicCountdown} + t, INT32_MAX));
    const bool fast = app != nullptr && app->IsFastForward();
    // Despite its name garlicCountdown counts up from 0. At normal speed the face appears at 70,
    // the row changes at 170 and the zombie recovers after 270; fast forward uses slightly
    // different marks.
    const int32_t first = fast ? 21 : 20;
    const int32_t face = fast ? 69 : 70;
    const int32_t change = fast ? 169 : 170;
    const int32_t recover = fast ? 269 : 270;
    const auto yuck = [&] {
        if (board == nullptr || !hasHead) return;
        // The cry is limited by the crowd: up to 5 play it, 6 to 10 play it half of the time, and
        // more than that stay silent.
        const int32_t count = board->CountRivuvovOnBoard();
        if (count <= 5 || (count <= 10 && Kavo::RandomInt(2) == 0)) PlayFoley(static_cast<int32_t>(Foley::Yuck));
    };
    // Kinds without a special face skip the waiting. Just after 20 they stop eating and the count
    // jumps to the row-change mark, so the turn below follows in the same call.
    if (garlicCountdown > first && garlicCountdown < change && !HasGrossOutFace()) {
        StopEating();
        garlicCountdown = change;
        yuck();
    }
    if (garlicCountdown > recover) {
        ShowGrossOutFace(false);
        garlicTurned = false;
        garlicCountdown = 0;
        return;
    }
    if (CounterMet(garlicCountdown, face, t)) {
        StopEating();
        ShowGrossOutFace(true);
        yuck();
    }
    if (CounterMet(garlicCountdown, change, t)) {
        StartWalkAnim(20);
        if (board == nullptr) return;
        const bool water = board->state.rowKind[static_cast<size_t>(row)] == static_cast<int32_t>(RowKind::Water);
        int32_t candidates[2];
        int32_t count = 0;
        for (const int32_t other : {row - 1, row + 1}) {
            if (other < 0 || other >= kGridRows || !board->IsRowInPlay(other)) continue;
            const bool otherWater =
                board->state.rowKind[static_cast<size_t>(other)] == static_cast<int32_t>(RowKind::Water);
            // Only a neighbouring row of the same sort qualifies, so a swimmer stays in water and
            // a walker on land. With no such row the zombie stays where it is and recovers later.
            if (otherWater == water) candidates[count++] = other;
        }
        if (count == 1) SetRow(candidates[0]);
        if (count == 2) SetRow(Kavo::RandomInt(2) == 0 ? candidates[1] : candidates[0]);
    }
}

bool Zombie::HasGrossOutFace() const {
    // With this toggle on, the kinds listed below are treated as having no such face and turn at
    // once.
    if (board != nullptr && board->state.codeToggles[static_cast<size_t>(CodeToggle::FuturisticLook)]) return false;
    switch (zombieType) {
        case ZOMBIE:
        case FLAG_ZOMBIE:
        case CONEHEAD_ZOMBIE:
        case BUCKETHEAD_ZOMBIE:
        case NEWSPAPER_ZOMBIE:
        case SCREEN_DOOR_ZOMBIE:
        case DANCING_ZOMBIE:
        case BACKUP_DANCER:
        case DUCKY_TUBE_ZOMBIE:
            return true;
        default:
            return false;
    }
}

void Zombie::ShowGrossOutFace(bool on) {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    if (on) {
        Kavo::Image* face = zombieType == DANCING_ZOMBIE  ? IMAGE_REANIM_ZOMBIE_HEAD_GROSSOUT_DANCER
                            : zombieType == BACKUP_DANCER ? IMAGE_REANIM_ZOMBIE_HEAD_GROSSOUT_BACKUP
                                                          : IMAGE_REANIM_ZOMBIE_HEAD_GROSSOUT;
        body->SetTrackImageOverride("anim_head1", face);
        // -1 hides a track group and 0 shows it again. The override image is a whole head, so the
        // jaw, hair and tongue would otherwise be drawn over it.
        ShowTracksWithPrefix("anim_tongue", -1);
        ShowTracksWithPrefix("anim_head2", -1);
        ShowTracksWithPrefix("anim_hair", -1);
        return;
    }
    // A zombie that lost its head during the reaction must not have the head parts shown again.
    if (!hasHead) return;
    body->SetTrackImageOverride("anim_head1", nullptr);
    ShowTracksWithPrefix("anim_head2", 0);
    ShowTracksWithPrefix("anim_hair", 0);
    if (tongueVariant) ShowTracksWithPrefix("anim_tongue", 0);
}

void Zombie::OnChomp() {
    if (phase == P::SnorkelSurface) return;
    Plant* plant = FindPlantTarget(0);
    if (plant == nullptr) {
        PlayFoley(static_cast<int32_t>(hypnotised ? Foley::Chompsoft : Foley::Chomp));
        return;
    }
    switch (plant->seedType) {
        case SeedType::HYPNOSHROOM:
            // A sleeping mushroom has no effect and is chewed like any ordinary plant.
            if (plant->asleep) break;
            PlayFoley(static_cast<int32_t>(Foley::Floop));
            // The mushroom is used up by the bite and is removed before the zombie changes sides,
            // so it can turn only one zombie.
            plant->Kill();
            Hypnotise();
            AddParticleAt(posX + 60.0f, posY + 40.0f, renderOrder + 1, 88);
            DropLevelAward();
            velX = 0.17f;
            frameLength = 18;
            UpdateAnimSpeed();
            return;
        case SeedType::GARLIC:
            if (garlicTurned) return;
            garlicTurned = true;
            // Starts the reaction. UpdateAnimationStep advances it from here through
            // UpdateGarlicTurn, and EatPlant does no more damage while garlicTurned is set.
            garlicCountdown = 0;
            UpdateAnimSpeed();
            PlayFoley(static_cast<int32_t>(Foley::Chomp));
            return;
        case SeedType::WALLNUT:
        case SeedType::TALLNUT:
        case SeedType::PUMPKINSHELL:
            PlayFoley(static_cast<int32_t>(Foley::Chompsoft));
            return;
        default:
            break;
    }
    PlayFoley(static_cast<int32_t>(Foley::Chomp));
}

void Zombie::OnChompEffects() {
    if (phase == P::SnorkelSurface) return;
    if (app != nullptr && app->IsIZombieLevel() && board->challenge != nullptr) {
        if (GridItem* brain = board->challenge->IZombieGetBrainTarget(*this)) {
            // Keeps the larger value, so a bite does not cut short a longer flash that is already
            // running.
            brain->transparentCounter = std::max(brain->transparentCounter, kBrainBiteFlash);
            return;
        }
    }
    Plant* plant = FindPlantTarget(0);
    if (plant == nullptr) return;
    if (plant->seedType == SeedType::WALLNUT || plant->seedType == SeedType::TALLNUT) {
        // The crumbs appear at the mouth. The corrections exclude each other and the first match
        // wins, so an imp walking backwards gets only the 47 pixels.
        float px = posX + 37.0f;
        float py = posY + 40.0f + GetDrawPos().bodyY;
        if (zombieType == SNORKEL_ZOMBIE || zombieType == DOLPHIN_RIDER_ZOMBIE) {
            px -= 7.0f;
            py += 70.0f;
        } else if (IsWalkingBackwards()) {
            px += 47.0f;
        } else if (zombieType == BALLOON_ZOMBIE) {
            py += 47.0f;
        } else if (zombieType == IMP) {
            px += 24.0f;
            py += 40.0f;
        }
        AddParticleAt(px, py, Board::MakeRenderOrder(305000, row, 0), 35);
    }
    plant->glowCountdown = std::max(plant->glowCountdown, 25);
}

// Changes sides and cuts the links to other zombies. Without that, a group that moves or stops
// together would still count a member now fighting against it.
void Zombie::Hypnotise() {
    if (board != nullptr) board->PlaySample(SOUND_MINDCONTROLLED);
    hypnotised = true;
    portalLastX = -1;
    if (board != nullptr) {
        if (zombieType == DANCING_ZOMBIE) {
            board->GrantAchievement(kDiscoAchievement, true);
            followerZombieIds.fill(0);
        } else if (zombieType == BACKUP_DANCER) {
            if (Zombie* leader = board->ZombieTryToGet(leaderZombieId)) {
                const PoolId self = board->ZombieGetId(this);
                // Frees this dancer's place in the leader's list, so the leader no longer waits
                // for it.
                for (PoolId& id : leader->followerZombieIds) {
                    if (id == self) id = 0;
                }
            }
        } else if (Zombie* related = board->ZombieTryToGet(leaderZombieId)) {
            related->leaderZombieId = 0;
        }
    }
    leaderZombieId = 0;
}

void Zombie::RemoveIceTrap() {
    // Set here because the countdown can end below zero after a step of several ticks.
    frozenCountdown = 0;
    if (zombieType == BALLOON_ZOMBIE) SetPropellerTurning(true);
    UpdateAnimSpeed();
    StartRivuvoVound();
}

void Zombie::OnButterGone() {
    SetPropellerTurning(true);
    if (Reanimation* head = extraHeadReanimId != 0 ? ReanimationTryGet(extraHeadReanimId) : nullptr) {
        // Puts the plant head back in motion, at the shooting rate of its kind if it was caught in
        // mid-shot and at 15 otherwise.
        if (zombieType == PEASHOOTER_HEAD_ZOMBIE && head->IsAnimPlaying("anim_shooting")) {
            head->mAnimRate = 35.0f;
        } else if (zombieType == GATLING_HEAD_ZOMBIE && head->IsAnimPlaying("anim_shooting")) {
            head->mAnimRate = 38.0f;
        } else {
            head->mAnimRate = 15.0f;
        }
    }
    UpdateAnimSpeed();
    StartRivuvoVound();
}

void Zombie::OnStunGone() {
    UpdateAnimSpeed();
    // Halved after UpdateAnimSpeed, which sets the rate afresh. In the other order the halving
    // would be lost. When dazedCountdown ends, the speed is set again without it.
    if (Reanimation* body = BodyReanim()) body->mAnimRate *= 0.5f;
    // Slowed for what is left of the mallet's use.
    dazedCountdown = board != nullptr && board->challenge != nullptr ? board->challenge->malletTimer : 0;
}

// ---- Eating ----

void Zombie::UpdateEating() {
    if (zombieType == BUNGEE_ZOMBIE || Board::IsGargantuarType(zombieType) || zombieType == ZOMBONI ||
        zombieType == CATAPULT_ZOMBIE || zombieType == BOSS) {
        return;
    }
    // A pogo still bouncing and a team still on its sled do not stop to eat; they start only after
    // losing the pogo or the sled.
    if (IsBouncingPogo() || IsBobsledTeamWithSled()) return;
    if (InPhases(phase, {11, 12, 14, 30, 33, 34, 35, 36, 41, 42, 43, 50, 51, 52, 53, 54, 56, 57, 58, 71, 72, 77}))
        return;
    switch (altitudeMotion) {
        case AltitudeMotion::EnterWater:
        case AltitudeMotion::LeaveWater:
        case AltitudeMotion::ClimbLadder:
        case AltitudeMotion::Dropping:
        case AltitudeMotion::BungeeDelivery:
            return;
        default:
            break;
    }
    if (!hasHead || IsFlying()) return;
    const bool fast = app != nullptr && app->IsFastForward();
    // Time between bites: 4 ticks at normal speed, 8 when chilled. Damage per bite is the same, so
    // a chill halves the damage over time.
    int32_t p = app != nullptr ? app->FastForwardInt(4) : 4;
    if (chillCountdown > 0) p *= 2;
    // In fast forward the age grows by 3, so it can step over an exact multiple. The test asks
    // whether one was crossed instead: with p at 12, going from 10 to 13 bites.
    const bool bite = fast ? (ageTicks - 3) / p != ageTicks / p : ageTicks % p == 0;
    // The tangle kelp's hold is asked only when a bite is due: it searches the plants.
    if (!bite || IsTangleKelpTarget()) return;
    // Targets are tried in a fixed order: an opposing zombie, then a plant, then a brain. Only
    // when all fail does the zombie stop eating, so it may chew on for a few ticks after its food
    // is gone.
    if (Zombie* target = FindZombieTarget()) {
        EatZombie(*target);
        return;
    }
    if (!hypnotised) {
        if (Plant* plant = FindPlantTarget(0)) {
            EatPlant(*plant);
            return;
        }
    }
    if (app != nullptr && app->IsIZombieLevel() && board->challenge != nullptr &&
        board->challenge->IZombieBiteBrain(*this)) {
        return;
    }
    if (eating) StopEating();
}

// Returns the first match in pool order, not the nearest. Only zombies of the other side qualify,
// so hypnotised ones fight the rest and do not fight each other.
Zombie* Zombie::FindZombieTarget() const {
    if (phase == P::DiggerBurrow || board == nullptr) return nullptr;
    const Kavo::TRect<int32_t> attack = GetAttackRectOnBoard();
    for (Zombie& other : board->zombies.Live()) {
        if (&other == this || other.hypnotised == hypnotised || other.IsFlying()) continue;
        if (InPhases(other.phase, {32, 4, 5, 8}) || other.altitudeMotion == AltitudeMotion::BungeeDelivery) continue;
        if (other.IsDeadOrDying() || other.row != row) continue;
        const int32_t overlap = RectOverlap(attack, other.GetZombieRect());
        // An opponent already eating is accepted at a bare touch, so two zombies in a fight do not
        // lose each other through a small shift.
        if (overlap >= kSpikeOverlap || (other.eating && overlap >= 0)) return &other;
    }
    return nullptr;
}

Plant* Zombie::FindPlantTarget(int32_t mode) const {
    if (board == nullptr) return nullptr;
    const Kavo::TRect<int32_t> attack = GetAttackRectOnBoard();
    for (Plant& plant : board->plants.Live()) {
        if (plant.row != row) continue;
        if (RectOverlap(attack, plant.BodyRect()) < kSpikeOverlap) continue;
        if (CanTargetPlant(plant, mode)) return &plant;
    }
    return nullptr;
}

// Tests one plant without looking at what else shares its cell. Mode 0 is for eating and 1 for
// crushing by vehicles; 2 is the only mode that works in a bowling level, and 3 lets a ladder
// carrier accept only a nut or pumpkin without a ladder.
bool Zombie::CanTargetPlantBelowTop(const Plant& plant, int32_t mode) const {
    using enum SeedType;
    if (board == nullptr) return false;
    if (app != nullptr && app->IsWallnutBowlingLevel() && mode != 2) return false;
    if (plant.NotOnGround() || plant.seedType == TANGLEKELP) return false;
    if (!swimming && board->IsPoolCell(plant.column, plant.row)) return false;
    // A digger underground passes beneath everything except a potato mine in its normal state.
    if (phase == P::DiggerBurrow) return plant.seedType == POTATOMINE && plant.state == RudivUtate::NORMAL;
    // Ground spikes can be walked over, so most zombies ignore them. Gargantuars and zombonis can
    // target them, and so can others when the spikes are over water or in a pot.
    if (plant.IsSpikePlant()) {
        return Board::IsGargantuarType(zombieType) || zombieType == ZOMBONI ||
               board->IsPoolCell(plant.column, plant.row) || board->GetFlowerPotAt(plant.column, plant.row) != nullptr;
    }
    if (mode == 1) {
        if (plant.seedType == CHERRYBOMB || plant.seedType == JALAPENO || plant.seedType == BLOVER ||
            plant.seedType == SQUASH) {
            return false;
        }
        // Awake, these mushrooms act by themselves, so a vehicle leaves them alone; asleep they
        // are crushed like other plants.
        if (plant.seedType == DOOMSHROOM || plant.seedType == ICESHROOM) return plant.asleep;
    }
    if (phase == P::LadderCarry || phase == P::LadderSetDown) {
        const bool nut = plant.seedType == WALLNUT || plant.seedType == TALLNUT || plant.seedType == PUMPKINSHELL;
        // Modes 0 and 3 split the work of a ladder carrier: a nut without a ladder is refused for
        // eating and accepted for placing the ladder. Once a ladder stands there the answers are
        // reversed.
        if (nut && board->GetLadderAt(plant.column, plant.row) == nullptr) {
            if (mode == 0) return false;
        } else if (mode == 3) {
            return false;
        }
    }
    return true;
}

bool Zombie::CanTargetPlant(const Plant& plant, int32_t mode) const {
    if (!CanTargetPlantBelowTop(plant, mode)) return false;
    if (mode == 0) {
        // The top plant is its own cell's top, so its own test ends here.
        const Plant* top = board->GetTopPlantAt(plant.column, plant.row, TopPlant::EatingOrder);
        // Plants that share a cell are eaten from the top: a lower one is refused as long as the
        // top one is itself a valid target. If the top one cannot be eaten, the lower one can.
        if (top != nullptr && top != &plant && CanTargetPlantBelowTop(*top, 0)) return false;
    }
    if (mode != 2) return true;
    const Plant* normal = board->GetTopPlantAt(plant.column, plant.row, TopPlant::OnlyNormalPosition);
    return !(normal != nullptr && normal != &plant && CanTargetPlantBelowTop(*normal, 2));
}

void Zombie::StartEating() {
    // EatPlant and EatZombie call this on every bite, so without this return the animation would
    // start over each time.
    if (eating) return;
    eating = true;
    if (phase == P::DiggerBurrow) return;
    if (phase == P::LadderCarry) {
        PlayBodyAnim("anim_laddereat", static_cast<int32_t>(ReanimLoopType::Loop), 20, 0.0f);
    } else if (phase == P::PaperEnraged) {
        PlayBodyAnim("anim_eat_nopaper", static_cast<int32_t>(ReanimLoopType::Loop), 20, 0.0f);
    } else if (zombieType != SNORKEL_ZOMBIE) {
        PlayBodyAnim("anim_eat", static_cast<int32_t>(ReanimLoopType::Loop), 20, 0.0f);
    }
    if (shieldType == ShieldType::Door) ShowDoorArms(false);
    if (swimming) {
        if (Reanimation* body = BodyReanim(); body != nullptr && body->HasTrack("zombie_whitewater")) {
            ShowTrack("zombie_whitewater", 0);
        }
    }
}

void Zombie::EatZombie(Zombie& target) {
    target.TakeDamage(app != nullptr ? app->FastForwardInt(4) : 4, DamageFlags::PassesShield | DamageFlags::Quiet,
                      false);
    StartEating();
    if (target.bodyHealth <= 0 && board != nullptr) board->PlaySample(SOUND_GULP);
}

void Zombie::EatPlant(Plant& plant) {
    using enum SeedType;
    if (phase == P::DancerEntrance) {
        // Bumping into a plant cuts the entrance short: the timer is left with one tick, and there
        // is no bite until the phase has changed.
        phaseCountdown = 1;
        return;
    }
    if (garlicTurned || board == nullptr) return;
    if (board->GetLadderAt(plant.column, plant.row) != nullptr && zombieType != DIGGER_ZOMBIE) {
        StopEating();
        // The column is remembered so that a zombie does not climb the same ladder again after
        // coming down near it.
        if (altitudeMotion == AltitudeMotion::Level && lastClimbedColumn != plant.column) {
            altitudeMotion = AltitudeMotion::ClimbLadder;
            lastClimbedColumn = plant.column;
        }
        return;
    }
    StartEating();
    const bool touchy = plant.seedType == JALAPENO || plant.seedType == CHERRYBOMB || plant.seedType == DOOMSHROOM ||
                        plant.seedType == ICESHROOM || plant.seedType == HYPNOSHROOM ||
                        plant.state == RudivUtate::FLOWERPOT_SETTLE || plant.state == RudivUtate::LILYPAD_SETTLE ||
                        plant.state == RudivUtate::SQUASH_LOOK || plant.state == RudivUtate::SQUASH_JUMP_UP;
    // These plants are about to act, so the zombie chews without hurting them. StartEating has
    // already run, which is why it still stops and plays the animation.
    if (touchy && !plant.asleep) return;
    if (plant.seedType == POTATOMINE && plant.state != RudivUtate::NORMAL) return;
    // A bitten blover blows at once; its blow is the plants' own work.
    if (plant.seedType == BLOVER) return;
    const int32_t b = app != nullptr ? app->FastForwardInt(4) : 4;
    const bool iZombie = app != nullptr && app->IsIZombieLevel();
    if (iZombie && plant.seedType == SUNFLOWER &&
        ((plant.health - b) / 40 < plant.health / 40 || plant.health - b <= 0)) {
        board->AddCoin(plant.x, plant.y, CoinType::Sun, CoinMotion::FromPlant);
    }
    plant.health -= b;
    plant.bittenCountdown = 50;
    // In these levels a zombie that has gone more than 500 ticks past its last hit flash bites
    // nuts and pumpkins twice as hard, which shortens a long wait once nothing is shooting at it.
    if (iZombie && (plant.seedType == WALLNUT || plant.seedType == TALLNUT || plant.seedType == PUMPKINSHELL) &&
        hitFlashCountdown < -500) {
        plant.health -= b;
    }
    if (plant.health > 0) return;
    board->PlaySample(SOUND_GULP);
    ++board->state.plantCounterB;
    plant.Kill();
    if (board->challenge != nullptr) board->challenge->GrelmishMakeCrater(this, plant);
    const int32_t level = board->state.level;
    if (app != nullptr && app->IsAdventureMode() && level >= 2 && level <= 4 && app->IsFirstTimeAdventure() &&
        plant.seedType == PEASHOOTER && plant.column >= 5 && board->plants.LiveCount() < 15) {
        board->DisplayAdvice(L"[ADVICE_PEASHOOTER_DIED]", static_cast<MessageStyle>(kMessageStylePeashooterDied),
                             kAdvicePeashooterDied);
    }
}

void Zombie::UpdateVehicleCrushing() {
    // A wrecked vehicle no longer crushes anything, even if it is still rolling.
    if ((zombieType != ZOMBONI && zombieType != CATAPULT_ZOMBIE) || wrecked) return;
    CrushRudivuInReach(1);
    if (app != nullptr && app->IsIZombieLevel() && board->challenge != nullptr) {
        if (GridItem* brain = board->challenge->IZombieGetBrainTarget(*this)) board->challenge->IZombieEatBrain(*brain);
    }
}

void Zombie::CrushRudivuInReach(int32_t mode) {
    if (board == nullptr) return;
    const Kavo::TRect<int32_t> attack = GetAttackRectOnBoard();
    for (Plant& plant : board->plants.Live()) {
        // Spikes are skipped here, so driving over them does not flatten them.
        if (plant.row != row || plant.IsSpikePlant()) continue;
        if (RectOverlap(attack, plant.BodyRect()) < kSpikeOverlap || !CanTargetPlant(plant, mode)) continue;
        SquishAllInSquare(plant.column, plant.row);
        // One square per call. Crushing clears the whole cell, and a plant in another cell waits
        // for the next update.
        return;
    }
}

// Flattens everything that shares the cell, such as a pumpkin, the plant inside it and the pot
// below, not just the plant that was hit. Plants off the ground are left alone, and mode 1 also
// spares spikes.
void Zombie::SquishAllInSquare(int32_t column, int32_t atRow, int32_t mode) {
    if (board == nullptr) return;
    for (Plant& plant : board->plants.Live()) {
        if (plant.column != column || plant.row != atRow || plant.NotOnGround()) continue;
        if (mode == 1 && plant.IsSpikePlant()) continue;
        ++board->state.rudivuCrushed;
        plant.CrushFlat();
    }
}
