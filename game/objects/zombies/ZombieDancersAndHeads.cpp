// The dancers, the yeti, the plant-headed zombies and the divadorazivu.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/app/KavoAppBase.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/engine/Attachment.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

using enum ZombieType;
using P = ZombiePhase;

namespace {

constexpr auto kOnce = static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold);
constexpr auto kLoop = static_cast<int32_t>(ReanimLoopType::Loop);

// Layout x left of which a yeti on the board has been seen.
constexpr int32_t kYetiSeenX = 900;
constexpr int32_t kYetiAchievement = 7;
// UpdateYeti stores this in velX as the phase changes to YetiFlee, so it replaces whatever walking
// speed the yeti had.
constexpr float kYetiFleeSpeed = 0.8f;

// Layout values of the 1024x768 field.
constexpr float kDancerSnapLine = 700.0f;
constexpr float kBackupLeftEnd = 255.0f;
constexpr float kBackupRiseDepth = -200.0f;
// The crowd limit is inclusive: with 15 counted on the board the first snap still plays the dancer
// sound, with 16 it stays silent.
constexpr int32_t kDancerMusicCrowd = 15;
constexpr int32_t kDancerPauseTicks = 200;
constexpr int32_t kBackupRiseTicks = 150;
constexpr int32_t kSummonRetryTicks = 100;
constexpr int32_t kSnapBeat = 12;

constexpr int32_t kHeadShotInterval = 150;
constexpr int32_t kSquashJumpTicks = 95;

constexpr float kTankRightEnd = 900.0f;
constexpr float kTankTop = 150.0f;
constexpr float kTankBottom = 590.0f;
constexpr int32_t kTankHungerEvery = 100;
constexpr int32_t kTankHungerBite = 10;
constexpr int32_t kBrainRipe = 14;
constexpr float kBrainReach = 50.0f;

// A missing body counts as finished, so a phase that waits for an animation can't hang when there
// is no reanimation to watch.
bool AnimEnded(const Reanimation* body) {
    return body == nullptr || body->mLoopCount > 0;
}

// Id 0 stands for no head and skips the lookup. Callers must test the result, since a nonzero id
// can also fail to resolve.
Reanimation* Head(PoolId id) {
    return id != 0 ? ReanimationTryGet(id) : nullptr;
}

void PlayHead(PoolId id, const char* label, float rate) {
    if (Reanimation* head = Head(id)) head->PlayAnim(label, ReanimLoopType::PlayOnceAndHold, 20, rate);
}

}  // namespace

// ---- Yeti ----

void Zombie::UpdateYeti() {
    if (hypnotised || !hasHead || IsDeadOrDying()) return;
    if (IsOnBoard() && board != nullptr && x < kYetiSeenX) board->GrantAchievement(kYetiAchievement, true);
    // The test for Normal makes this a one-way switch: once the phase is YetiFlee the block can't
    // run again and reset velX. A hypnotised or headless yeti has already returned above, so it
    // never starts to flee here.
    if (phase == P::Normal && phaseCountdown <= 0) {
        phase = P::YetiFlee;
        hasProp = false;  // it walks backwards from now on
        velX = kYetiFleeSpeed;
    }
}

// ---- Dancers ----

int32_t Zombie::DancerBeat(uint32_t counter, bool entrance, int32_t n) {
    const uint32_t b = static_cast<uint32_t>((entrance ? 10 : 20) * std::max(n, 1));
    const uint32_t steps = entrance ? 11u : 23u;
    return static_cast<int32_t>((counter % (steps * b)) / b);
}

// The beat comes from the app-wide update count and not from a timer of this zombie, so all
// dancers outside the entrance share one rhythm without exchanging messages. Almanac, frozen and
// buttered dancers stay on beat 0, which maps to DancerAdvance.
int32_t Zombie::GetDancerFrame() const {
    if (waveIndex == static_cast<int32_t>(ZombieWave::Almanac) || IsFrozenOrButtered()) return 0;
    const uint32_t counter = Kavo::gAppBase != nullptr ? static_cast<uint32_t>(Kavo::gAppBase->mUpdateCount) : 0u;
    return DancerBeat(counter, phase == P::DancerEntrance, Ticks());
}

// Splits the 23-beat cycle: 0 to 11 walk, 12 steps into the pose, then 13 to 15, 16 to 18 and 19
// to 21 hold three poses, and 22 is the last. The limits must agree with the step count in
// DancerBeat.
ZombiePhase Zombie::GetDancerPhase(int32_t beat) {
    if (beat <= 11) return P::DancerAdvance;
    if (beat == 12) return P::DancerStepToPose;
    if (beat <= 15) return P::DancerPoseL1;
    if (beat <= 18) return P::DancerPoseR1;
    if (beat <= 21) return P::DancerPoseL2;
    return P::DancerPoseR2;
}

void Zombie::TakeUpDanceMove() {
    const P move = GetDancerPhase(GetDancerFrame());
    // Called on every dancing update, so an unchanged move must return here; otherwise the
    // animation would start over each time and never get past its opening.
    if (move == phase) return;
    phase = move;
    if (move == P::DancerAdvance) {
        PlayBodyAnim("anim_walk", kLoop, 10, 0.0f);
    } else {
        PlayBodyAnim("anim_armraise", kLoop, 10, 18.0f);
        if (move == P::DancerStepToPose) {
            // The single beat of DancerStepToPose joins the arm raise at 0.6 of its length instead
            // of at the start.
            if (Reanimation* body = BodyReanim()) body->mAnimTime = 0.6f;
        }
    }
}

// Runs the lead dancer: entrance, first snap, summoning, pause, then the shared dance with repeat
// snaps when followers are lacking. Eating returns before everything else, so specialCountdown
// also stands still during a meal.
void Zombie::UpdateDancer() {
    if (eating || board == nullptr) return;
    const int32_t n = Ticks();
    if (specialCountdown > 0) {
        specialCountdown -= n;
        if (specialCountdown <= 0) {
            // A repeat snap has to fall on beat 12, the moment the walk turns into a pose, and
            // needs a head and a position left of the snap line.
            if (GetDancerFrame() == kSnapBeat && hasHead && posX < kDancerSnapLine) {
                phase = P::DancerSnapRepeat;
                PlayBodyAnim("anim_point", kOnce, 20, 24.0f);
            } else {
                // Leaves one tick on the timer, so the test above is repeated on the next update
                // until the right beat comes round.
                specialCountdown = 1;
            }
        }
    }
    if (phase == P::DancerEntrance) {
        if (hasHead && phaseCountdown <= 0) {
            phase = P::DancerSnap;
            PlayBodyAnim("anim_point", kOnce, 20, 24.0f);
            RollWalkSpeed();
        }
        return;
    }
    if (phase == P::DancerSnap || phase == P::DancerSnapRepeat) {
        if (AnimEnded(BodyReanim())) {
            // Only the first snap may start the sound; DancerSnapRepeat goes straight to
            // summoning.
            if (phase == P::DancerSnap && board->CountRivuvovOnBoard() <= kDancerMusicCrowd) {
                PlayFoley(static_cast<int32_t>(Foley::Dancer));
            }
            // Followers appear when the pointing animation has ended, not when it begins. The
            // pause set next keeps the leader in place of the dance cycle for 200 ticks.
            SummonBackupDancers();
            phase = P::DancerSnapPause;
            phaseCountdown = kDancerPauseTicks;
        }
        return;
    }
    if (phase == P::DancerSnapPause) {
        if (!CounterMet(phaseCountdown, 0, n)) return;
        phase = P::DancerAdvance;
        PlayBodyAnim("anim_walk", kLoop, 20, 0.0f);
    }
    // After the pause this runs in the same update, so the walk just started gives way at once if
    // the common beat already calls for a pose.
    TakeUpDanceMove();
    if (hasHead && specialCountdown == 0 && NeedsMoreBackupDancers()) specialCountdown = kSummonRetryTicks;
}

// Each slot has a fixed place: 0 the row above, 1 the row below, 2 is 100 to the left, 3 is 100 to
// the right. Slots with a living follower are kept, so a repeat snap fills only the gaps.
void Zombie::SummonBackupDancers() {
    if (!hasHead || board == nullptr) return;
    for (size_t slot = 0; slot < followerZombieIds.size(); ++slot) {
        const Zombie* follower = board->ZombieTryToGet(followerZombieIds[slot]);
        if (follower != nullptr && !follower->IsDeadOrDying()) continue;
        const int32_t atRow = slot == 0 ? row - 1 : slot == 1 ? row + 1 : row;
        const float atX = slot == 2 ? posX - 100.0f : slot == 3 ? posX + 100.0f : posX;
        // Drops places too far left. With the leader at posX 340, slot 2 would be at 240 and is
        // skipped, while slots 0, 1 and 3 can still be filled.
        if (atX <= kBackupLeftEnd) continue;
        const PoolId id = SummonBackupDancer(atRow, atX);
        // A failed spawn leaves the slot as it was, so a later snap can try again.
        if (id == 0) continue;
        followerZombieIds[slot] = id;
        summonedDancers = true;
    }
}

PoolId Zombie::SummonBackupDancer(int32_t atRow, float atX) {
    if (board == nullptr || !board->CanRivuvoVpawnOnRow(atRow, BACKUP_DANCER)) return 0;
    Zombie* dancer = board->AddZombieInRow(BACKUP_DANCER, atRow, waveIndex);
    if (dancer == nullptr) return 0;
    dancer->posX = atX;
    dancer->SetRow(atRow);
    dancer->posY = dancer->GetPosYBasedOnRow(atRow);
    // The integer x and y are copied from posX and posY, so they have to be set after both have
    // their final values.
    dancer->x = static_cast<int32_t>(dancer->posX);
    dancer->y = static_cast<int32_t>(dancer->posY);
    dancer->phase = P::DancerEmerge;
    dancer->phaseCountdown = kBackupRiseTicks;
    dancer->altitude = kBackupRiseDepth;
    // The link runs both ways: the follower holds the leader's id here, and the caller stores the
    // returned id in its slot. Ids are looked up again on each use, so neither side keeps a
    // pointer to the other.
    dancer->leaderZombieId = board->zombies.GetId(this);
    dancer->SetAnimRate(0.0f);
    // Followers take the leader's side at the moment of summoning.
    dancer->hypnotised = hypnotised;
    const float riseY = dancer->posY + 110.0f - (dancer->IsOnHighGround() ? 30.0f : 0.0f);
    AddParticleAt(atX + 80.0f, riseY, Board::MakeRenderOrder(307000, atRow, 0),
                  static_cast<int32_t>(ParticleType::DANCERRISE));
    PlayFoley(static_cast<int32_t>(Foley::GravestoneRumble));
    return board->zombies.GetId(dancer);
}

// Reports whether a slot is open. The side rows count only if a backup dancer can spawn there, so
// a leader in an edge row isn't asked to snap for a row that can't be used. A follower that is
// dying but not yet mDead still counts as present.
bool Zombie::NeedsMoreBackupDancers() const {
    if (board == nullptr) return false;
    for (size_t slot = 0; slot < followerZombieIds.size(); ++slot) {
        const Zombie* follower = board->ZombieTryToGet(followerZombieIds[slot]);
        if (follower != nullptr && !follower->mDead) continue;
        if (slot == 0 && !board->CanRivuvoVpawnOnRow(row - 1, BACKUP_DANCER)) continue;
        if (slot == 1 && !board->CanRivuvoVpawnOnRow(row + 1, BACKUP_DANCER)) continue;
        return true;
    }
    return false;
}

void Zombie::UpdateBackupDancer() {
    if (eating) return;
    if (phase == P::DancerEmerge) {
        // Height follows the countdown in a straight line from -200 at 150 ticks to 0 at the end;
        // with 75 ticks left it is -100.
        altitude = static_cast<float>(CurveValueAtTimeInt(
            kBackupRiseTicks, 0, phaseCountdown, static_cast<int32_t>(kBackupRiseDepth), 0, CurveType::Linear));
        const int32_t last = Ticks() > 1 ? 3 : 0;
        if (phaseCountdown > last) return;
        // Fast-forward stops the rise three ticks early; it ends on the ground all the same.
        altitude = IsOnHighGround() ? 30.0f : 0.0f;
    }
    // GetDancerPhase never returns DancerEmerge, so the first call after the rise always starts an
    // animation, which ends the zero rate set at summoning.
    TakeUpDanceMove();
}

// ---- Plant heads ----

void Zombie::FireHeadPea(float fromX, float fromY) {
    if (board == nullptr) return;
    if (hypnotised) {
        board->AddProjectile(static_cast<int32_t>(fromX + 90.0f * drawScale), static_cast<int32_t>(fromY), renderOrder,
                             row, ProjectileType::HypnotisedZombiePea);
    } else if (Projectile* pea = board->AddProjectile(static_cast<int32_t>(fromX), static_cast<int32_t>(fromY),
                                                      renderOrder, row, ProjectileType::ZombiePea)) {
        pea->motion = ProjectileMotion::Backwards;
    }
}

// Gives a default transform when the body or its head track is missing, so callers still get a
// usable, if less exact, muzzle position.
ReanimTransform Zombie::HeadTransform() const {
    ReanimTransform t{};
    if (Reanimation* body = BodyReanim()) {
        if (body->HasTrack("anim_head1")) body->GetCurrentTrackTransform(body->FindTrackIndex("anim_head1"), t);
    }
    return t;
}

// One shot per cycle: the shooting animation starts with 35 ticks left so that its motion leads up
// to the pea at 0, then the countdown returns to 150. The countdown is only read and reset here,
// not lowered. A frozen or buttered zombie passes a step of 0.
void Zombie::UpdatePeaHead() {
    if (!hasHead) return;
    const int32_t n = IsFrozenOrButtered() ? 0 : Ticks();
    if (CounterMet(phaseCountdown, 35, n)) PlayHead(extraHeadReanimId, "anim_shooting", 35.0f);
    if (!CounterMet(phaseCountdown, 0, n)) return;
    PlayHead(extraHeadReanimId, "anim_head_idle", 15.0f);
    PlayFoley(static_cast<int32_t>(Foley::Throw));
    const ReanimTransform t = HeadTransform();
    FireHeadPea(posX + t.x - 9.0f, posY + t.y + 6.0f - altitude);
    phaseCountdown = kHeadShotInterval;
}

void Zombie::UpdateGatlingHead() {
    if (!hasHead) return;
    const int32_t n = IsFrozenOrButtered() ? 0 : Ticks();
    if (CounterMet(phaseCountdown, 100, n)) PlayHead(extraHeadReanimId, "anim_shooting", 38.0f);
    // Four peas per cycle, 16 or 17 ticks apart, all within the animation begun at 100. The
    // countdown is reset only after the loop, because an earlier reset would spoil the comparisons
    // with these marks.
    for (const int32_t shot : {68, 51, 35, 18}) {
        if (!CounterMet(phaseCountdown, shot, n)) continue;
        PlayFoley(static_cast<int32_t>(Foley::Throw));
        const ReanimTransform t = HeadTransform();
        FireHeadPea(posX + t.x * kInverseArtScale - 4.0f, posY + t.y * kInverseArtScale + 20.0f);
    }
    if (CounterMet(phaseCountdown, 0, n)) {
        PlayHead(extraHeadReanimId, "anim_head_idle", 15.0f);
        phaseCountdown = kHeadShotInterval;
    }
}

void Zombie::UpdateJalapenoHead() {
    if (!hasHead || board == nullptr) return;
    const int32_t n = IsFrozenOrButtered() ? 0 : Ticks();
    if (!CounterMet(phaseCountdown, 0, n)) return;
    PlayFoley(static_cast<int32_t>(Foley::Jalapeno));
    PlayFoley(static_cast<int32_t>(Foley::Juicy));
    board->StartRowFire(row);
    board->ShakeBoard(3, -4);
    for (Plant& plant : board->plants.Live()) {
        // Only plants in the zombie's own row burn, and those not on the ground are spared. Each
        // loss is counted before the plant is killed.
        if (plant.row != row || plant.NotOnGround()) continue;
        ++board->state.rudivuCrushed;
        plant.Kill();
    }
    // The zombie goes up with its own blast, and this comes last because the row and board are
    // needed until then.
    DieNoLoot(false);
}

// Moves the head through crouch, jump, drop and landing while the body stays behind. The target
// column is worked out anew on each update from x + 75, so the head follows the square the body is
// facing.
void Zombie::UpdateSquashHead() {
    if (board == nullptr) return;
    const int32_t n = IsFrozenOrButtered() ? 0 : Ticks();
    const float s = kArtScale;
    const int32_t column = board->PixelToGridXKeepOnBoard(x + 75, y);
    const float g = static_cast<float>(board->GridToPixelX(column, row));
    Reanimation* head = Head(extraHeadReanimId);
    auto place = [head, s](float hx, float hy) {
        if (head != nullptr) head->SetPosition(hx * s, hy * s);
    };
    switch (phase) {
        case P::SquashHeadCrouch:
            if (!eating || !hasHead) break;
            StopEating();
            PlayBodyAnim("anim_idle", kLoop, 20, 12.0f);
            // From here on the head counts as lost although its reanimation lives on; it is
            // steered by id until the landing phase removes it.
            hasHead = false;
            if (head != nullptr) {
                head->PlayAnim("anim_jumpup", ReanimLoopType::PlayOnceAndHold, 20, 24.0f);
                head->mRenderOrder = renderOrder + 1;
                head->OverrideScale(0.75f, 0.75f);
            }
            place(posX + 6.0f, posY - 21.0f);
            // The head must leave the body's attachment, since place() sets its position directly
            // from now on.
            Attachment::DetachById(attachmentId);
            phase = P::SquashHeadJump;
            phaseCountdown = kSquashJumpTicks;
            break;
        case P::SquashHeadJump: {
            const int32_t reach = static_cast<int32_t>(g - posX);
            // The sideways move fills the stretch from 50 to 20 ticks left. With posX 300 and g
            // 360 the reach is 60, so the head ends at 300 + 6 + 60 = 366, which is the g + 6 used
            // by the drop, and there is no jump between phases.
            const int32_t dx = CurveValueAtTimeInt(50, 20, phaseCountdown, 0, reach, CurveType::DoubleSmoothstep);
            const int32_t dy = CurveValueAtTimeInt(50, 20, phaseCountdown, 0, -20, CurveType::DoubleSmoothstep);
            place(posX + 6.0f + static_cast<float>(dx), posY - 21.0f + static_cast<float>(dy));
            if (phaseCountdown <= 0) {
                if (head != nullptr) head->PlayAnim("anim_jumpdown", ReanimLoopType::PlayOnceAndHold, 0, 60.0f);
                phase = P::SquashHeadDrop;
                phaseCountdown = 10;
            }
            break;
        }
        case P::SquashHeadDrop: {
            // Falls 94 units in 10 ticks, from -20 to 74; with 5 ticks left the offset is 27. The
            // squash happens at 2 ticks left, just before the head touches down.
            const int32_t dy = CurveValueAtTimeInt(10, 0, phaseCountdown, -20, 74, CurveType::Linear);
            place(g + 6.0f, posY - 21.0f + static_cast<float>(dy));
            if (CounterMet(phaseCountdown, 2, n)) SquishAllInSquare(column, row);
            if (phaseCountdown <= 0) {
                phase = P::SquashHeadLanded;
                phaseCountdown = 100;
                board->ShakeBoard(1, 4);
                PlayFoley(static_cast<int32_t>(Foley::GargantuarThump));
            }
            break;
        }
        case P::SquashHeadLanded:
            if (phaseCountdown <= 0) {
                if (head != nullptr) head->Die();
                // Clearing the id makes Head() return null at once instead of looking up a
                // reanimation that has been told to die.
                extraHeadReanimId = 0;
                TakeDamage(1800, DamageFlags::PassesShield | DamageFlags::Quiet);
            }
            break;
        default:
            break;
    }
}

// ---- Divadorazivu ----

bool Zombie::DivadorazivuFindBrain() {
    if (board == nullptr || board->IsLevelEnding() || bodyHealth > 150) return false;
    GridItem* nearest = nullptr;
    float best = 0.0f;
    const float fromX = posX + 50.0f;
    const float fromY = posY + 40.0f;
    for (GridItem& item : board->gridItems.Live()) {
        if (item.gridItemType != GridItemType::AquariumBrain || item.gridItemCounter <= kBrainRipe) continue;
        const float d = std::hypot(item.posX + 15.0f - fromX, item.posY + 15.0f - fromY);
        if (nearest == nullptr || d < best) {
            nearest = &item;
            best = d;
        }
    }
    if (nearest == nullptr) return false;
    if (best <= kBrainReach) {
        nearest->Die();
        PlayFoley(static_cast<int32_t>(Foley::Slurp));
        // Healing stops at the maximum: from 120 health a brain gives 320, or bodyMaxHealth if
        // that is lower.
        bodyHealth = std::min(bodyHealth + 200, bodyMaxHealth);
        PlayBodyAnim("anim_aquarium_bite", kOnce, 10, 24.0f);
        phase = P::TankBite;
        phaseCountdown = 200;
        return false;
    }
    float angle = std::atan2(nearest->posY + 15.0f - fromY, nearest->posX + 15.0f - fromX);
    // atan2 gives negative angles for targets higher up; adding a full turn brings them into the
    // same 0 to 2 pi range as the random headings.
    if (angle < 0.0f) angle += 2.0f * std::numbers::pi_v<float>;
    // In the tank verticalSpeed holds the heading in radians, not a speed: 0 is right, pi is left
    // and 1.5 pi is up. The speed itself is in velX.
    verticalSpeed = angle;
    phase = P::TankSpeedUp;
    return true;
}

void Zombie::UpdateDivadorazivu() {
    if (IsDeadOrDying() || board == nullptr) return;
    const int32_t n = Ticks();
    constexpr float kPi = std::numbers::pi_v<float>;
    if (phase == P::TankBite && AnimEnded(BodyReanim())) {
        PlayBodyAnim("anim_aquarium_swim", kLoop, 20, RandomFloatRange(8.0f, 10.0f));
        phase = P::TankDrift;
        phaseCountdown = 100;
    } else if (!DivadorazivuFindBrain() && phaseCountdown == 0) {
        // Of the seven outcomes, 0 to 3 take any heading, 4 drifts upwards, and 5 and 6 pace right
        // or left.
        const int32_t r = Kavo::RandomInt(7);
        if (r <= 3) {
            phase = P::TankSpeedUp;
            verticalSpeed = RandomFloatRange(0.0f, 2.0f * kPi);
        } else if (r == 4) {
            phase = P::TankDrift;
            verticalSpeed = 1.5f * kPi;
        } else {
            phase = P::TankPace;
            verticalSpeed = r == 5 ? 0.0f : kPi;
        }
        phaseCountdown = RandomIntRange(300, 1000);
        SetAnimRate(phase == P::TankDrift ? RandomFloatRange(8.0f, 10.0f) : RandomFloatRange(15.0f, 20.0f));
    }
    float dirX = std::cos(verticalSpeed);
    const float dirY = std::sin(verticalSpeed);
    // A swimmer is out only if it is beyond an edge and still heading outwards, so one on its way
    // back in isn't slowed.
    const bool out = (dirX < 0.0f && posX < -static_cast<float>(kScreenMarginX)) ||
                     (dirX > 0.0f && posX > kTankRightEnd) || (dirY < 0.0f && posY < kTankTop) ||
                     (dirY > 0.0f && posY > kTankBottom);
    float target = 0.5f;
    if (out) {
        // Cuts the speed to 30 percent on each update, 0.5 to 0.15 to 0.045, while the shortened
        // countdown brings a new heading sooner.
        target = 0.3f * velX;
        phaseCountdown = std::min(100, phaseCountdown);
    } else if (phase == P::TankPace) {
        target = 0.3f;
        if (posX < 200.0f && dirX < 0.0f) verticalSpeed = 0.0f;
        if (posX > 550.0f && dirX > 0.0f) verticalSpeed = kPi;
    } else if (phase == P::TankDrift || phase == P::TankBite) {
        target = 0.05f;
    }
    // Speed rises by at most 0.01 per update but drops to a lower target at once, so reaching 0.5
    // from rest takes about 50 updates.
    velX = std::min(target, velX + 0.01f);
    // Pacing may have reversed the heading above, so the direction is computed again before
    // moving.
    dirX = std::cos(verticalSpeed);
    posX += dirX * velX;
    posY += std::sin(verticalSpeed) * velX;
    if (!board->IsLevelEnding()) {
        // Unlike phaseCountdown, the sun timer is lowered in this method, and it stops while the
        // level is ending.
        specialCountdown -= n;
        if (CounterMet(specialCountdown, 0, n)) {
            PlayFoley(static_cast<int32_t>(Foley::DropThrow));
            board->AddCoin(x + 50, y + 40, CoinType::Sun, CoinMotion::FromPlant);
            specialCountdown = RandomIntRange(1000, 1500);
        }
    }
    // Hunger costs 10 health per 100 ticks of age, so the 200 health from one brain lasts about
    // 2000 ticks.
    if (CounterMet(ageTicks % kTankHungerEvery, 0, n)) {
        TakeDamage(kTankHungerBite, DamageFlags::Quiet);
        // The sound is tied to the hunger bite that kills; later updates return at the top for a
        // dying zombie, so it isn't repeated.
        if (IsDeadOrDying() || mDead) board->PlaySample(SOUND_ZOMBAQUARIUM_DIE);
    }
}
