// The pole vaulter, the dolphin rider and the snorkel zombie: the kinds that jump plants or swim under them.

#include <algorithm>
#include <atomic>

#include "framework/foundation/Log.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"

using enum ZombieType;
using P = ZombiePhase;

namespace {

// Passed to each FindPlantTarget call here, in flight as well as before takeoff, so the plant that
// starts a jump and the one that can block it are looked up by the same rule.
constexpr int32_t kJumpSearch = 2;  // FindPlantTarget's mode for a jump
constexpr auto kOnce = static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold);
constexpr auto kLoop = static_cast<int32_t>(ReanimLoopType::Loop);
constexpr auto kLoopFullLast = static_cast<int32_t>(ReanimLoopType::LoopFullLastFrame);

// Layout values of the 1024x768 field.
constexpr int32_t kPoolEntryLeft = 924;
// A dive starts only while x is 925 to 944. A zombie that has left the pool on the left goes back
// to its on-land phase with x far below this window, so it does not dive again.
constexpr int32_t kPoolEntryRight = 944;
constexpr int32_t kDolphinPoolLeftEnd = 234;
constexpr int32_t kDolphinWadeLeftEnd = 234;
constexpr int32_t kDolphinWadeRightEnd = 904;
constexpr int32_t kSnorkelPoolLeftEnd = 249;
constexpr int32_t kSnorkelPoolRightEnd = 864;
// This comes to 203. A bowling vault from posX 300 would end at 150 and is held at 203 instead.
constexpr float kBowlingVaultLeftEnd = 224.0f - 21.0f;

// Frames per second of the jump clip; the factor of 100 used with it below turns seconds into
// hundredths.
constexpr float kVaultRate = 24.0f;
constexpr float kVaultDistance = 150.0f;
constexpr int32_t kHeadlessSnorkelDamage = 1800;

constexpr auto kBonkParticle = ParticleType::TALLNUTBLOCK;
constexpr auto kPoolRipple = ParticleType::PLANTINGPOOL;

// A missing body counts as ended, so a phase that waits for its clip moves on instead of hanging
// forever.
bool AnimEnded(const Reanimation* body) {
    return body == nullptr || body->mLoopCount > 0;
}

// With no body no timed event fires, so splashes and sounds tied to a clip are skipped while the
// phase itself still advances through AnimEnded.
bool At(Reanimation* body, float time) {
    return body != nullptr && body->ShouldTriggerTimedEvent(time);
}

float AnimTime(const Reanimation* body) {
    return body != nullptr ? body->mAnimTime : 0.0f;
}

}  // namespace

// Both offset pairs are relative to the integer x and y. A splash animation that cannot be created
// costs only its scaling; the ripple and the sound still follow.
void Zombie::SplashInto(float dx, float dy, float rippleDx, float rippleDy) {
    if (board == nullptr) return;
    if (Reanimation* splash = board->AddReanimation(static_cast<float>(x) + dx, static_cast<float>(y) + dy,
                                                    renderOrder + 1, ReanimationType::SPLASH, true)) {
        splash->OverrideScale(1.2f, 0.8f);
    }
    AddParticleAt(static_cast<float>(x) + rippleDx, static_cast<float>(y) + rippleDy, renderOrder + 1,
                  static_cast<int32_t>(kPoolRipple));
    PlayFoley(static_cast<int32_t>(Foley::ZombieEnteringWater));
}

// Run-up lasts until a plant is in jump reach, then the airborne phase follows the clip until it
// ends or a tall-nut blocks it. Both endings share the landing code at the bottom, and later
// updates do nothing because neither phase matches any more.
void Zombie::UpdatePolevaulter() {
    if (board == nullptr) return;
    Reanimation* body = BodyReanim();
    if (phase == P::VaulterRunUp && hasHead && altitudeMotion == AltitudeMotion::Level) {
        Plant* plant = FindPlantTarget(kJumpSearch);
        if (plant == nullptr) return;
        // A plant with a ladder is never vaulted: the zombie either starts climbing or returns and
        // keeps running until it is close enough.
        if (board->GetLadderAt(plant->column, plant->row) != nullptr) {
            // Remembering the column keeps the zombie from starting a second climb on the ladder
            // it has just been over.
            if (posX < static_cast<float>(board->GridToPixelX(plant->column, row) + 40) &&
                lastClimbedColumn != plant->column) {
                altitudeMotion = AltitudeMotion::ClimbLadder;
                lastClimbedColumn = plant->column;
            }
            return;
        }
        phase = P::VaulterAirborne;
        PlayBodyAnim("anim_jump", kOnce, 20, kVaultRate);
        // Fetched again after the clip change, because the frame count read below must belong to
        // the jump.
        body = BodyReanim();
        // The jump lasts the label's frames at the vault's rate; a body without them vaults in place.
        float duration = 0.0f;
        if (body != nullptr && body->IsAnimPlaying("anim_jump") && body->mFrameCount > 0) {
            duration = static_cast<float>(body->mFrameCount) / kVaultRate * 100.0f;
        } else {
            // The exchange lets the message through once per process, however many vaulters hit
            // this case.
            static std::atomic<bool> logged{false};
            if (!logged.exchange(true)) {
                Kavo::LogLine("pole vaulter: its body has no frames of \"anim_jump\"; it vaults in place");
            }
        }
        const bool bowling = app != nullptr && app->IsWallnutBowlingLevel();
        // Spreads the gap between x and the plant's x + 80 over the whole jump. A 48-frame clip
        // lasts 48 / 24 * 100 = 200, so a zombie 30 pixels beyond that point gets 30 / 200 = 0.15.
        // The zero check also guards the division.
        velX = duration > 0.0f && !bowling ? static_cast<float>(x - plant->x - 80) / duration : 0.0f;
        hasProp = false;
        // An I-Zombie brain in reach ends the vault at once once the mode's brains exist.
        return;
    }
    if (phase != P::VaulterAirborne) return;
    bool over = false;
    Plant* plant = FindPlantTarget(kJumpSearch);
    const float time = AnimTime(body);
    // The plant is looked up afresh each update, so a tall-nut blocks the jump only if it is in
    // reach during this stretch of the clip. The landing is then at the plant itself, without the
    // 150-pixel step.
    if (time > 0.6f && time <= 0.7f && plant != nullptr && plant->seedType == SeedType::TALLNUT) {
        PlayFoley(static_cast<int32_t>(Foley::Bonk));
        AddParticleAt(static_cast<float>(plant->x + 60), static_cast<float>(plant->y - 20), renderOrder + 1,
                      static_cast<int32_t>(kBonkParticle));
        posX = static_cast<float>(plant->x);
        posY -= 30.0f;
        altitudeMotion = AltitudeMotion::Dropping;
        over = true;
    } else if (AnimEnded(body)) {
        over = true;
        const bool bowling = app != nullptr && app->IsWallnutBowlingLevel();
        // The vault's distance enters posX only here, in one step: a zombie at 500 lands at 350.
        // Code that reads posX during the flight still sees the near side of the plant.
        posX = bowling ? std::max(posX - kVaultDistance, kBowlingVaultLeftEnd) : posX - kVaultDistance;
    } else {
        if (At(body, 0.2f)) PlayFoley(static_cast<int32_t>(Foley::Grassstep));
        if (At(body, 0.4f)) PlayFoley(static_cast<int32_t>(Foley::Polevault));
        // Estimates where the figure is over the ground, since posX does not hold the vault's
        // distance yet. With posX 500 and half the clip played this gives 425, and the height is
        // taken there so that the flight follows uneven rows.
        const float groundX = posX - kVaultDistance * time;
        posY = board->RowToPixelYAtX(static_cast<int32_t>(groundX) + 40, row) - 30.0f;
    }
    if (!over) return;
    // The integer position is brought in line with posX at once, as the landing may have moved it
    // by 150 pixels.
    x = static_cast<int32_t>(posX);
    phase = P::VaulterOnFoot;
    biteRect = {50, 0, 20, 115};
    StartWalkAnim(0);
}

// The rider goes from land through the dive to riding. From there it either reaches the left end
// and walks out with the dolphin, or leaps a plant and from then on wades and walks without it. A
// rider that is a tangle kelp's target stays frozen in its current phase.
void Zombie::UpdateDolphinRider() {
    if (board == nullptr || IsTangleKelpTarget()) return;
    Reanimation* body = BodyReanim();
    const bool backwards = IsWalkingBackwards();
    // Both ends of a leap, blocked or completed, come through here. Altitude is left to the
    // caller, because a blocked rider still has to drop from 30 while a completed leap is already
    // at 0.
    auto endJump = [this] {
        phase = P::DolphinWade;
        biteRect = {30, 0, 30, 115};
        hitRect = {20, 0, 42, 115};
        StartWalkAnim(0);
    };
    switch (phase) {
        case P::DolphinOnLand:
            if (!backwards && x > kPoolEntryLeft && x <= kPoolEntryRight) {
                phase = P::DolphinDiveIn;
                PlayBodyAnim("anim_jumpinpool", kOnce, 20, 16.0f);
            }
            break;
        case P::DolphinDiveIn:
            if (At(body, 0.56f)) SplashInto(-83.0f, 73.0f, -46.0f, 115.0f);
            if (AnimEnded(body)) {
                phase = P::DolphinRide;
                swimming = true;
                // The dive clip's travel is added to posX only when the clip is over, in the same
                // update that switches to the riding clip.
                posX -= 70.0f;
                biteRect = {-29, 0, 70, 115};
                PlayBodyAnim("anim_ride", kLoopFullLast, 0, 12.0f);
            }
            break;
        case P::DolphinRide:
            // Leaping is considered only inside the pool; at 234 or less the rider leaves the
            // water even if a plant is in reach.
            if (x > kDolphinPoolLeftEnd) {
                if (hasHead && !IsGrabbedByTangleKelp() && FindPlantTarget(kJumpSearch) != nullptr) {
                    PlayFoley(static_cast<int32_t>(Foley::DolphinBeforeJumping));
                    PlayFoley(static_cast<int32_t>(Foley::PlantWater));
                    phase = P::DolphinLeap;
                    phaseCountdown = 120;
                    velX = 0.5f;
                    PlayBodyAnim("anim_dolphinjump", kOnce, 0, 10.0f);
                }
            } else {
                altitudeMotion = AltitudeMotion::LeaveWater;
                phase = P::DolphinOnLand;
                // Starts below ground level, and the LeaveWater motion set above takes it from
                // there.
                altitude = -40.0f;
                PoolSplash(false);
                PlayBodyAnim("anim_walkdolphin", kLoop, 0, 0.0f);
                RollWalkSpeed();
            }
            break;
        case P::DolphinLeap: {
            // The clamp keeps the altitude between 0 and 10 whatever the countdown holds: 120 left
            // gives 0, 60 left gives 5, none left gives 10.
            const float left = static_cast<float>(std::clamp(phaseCountdown, 0, 120));
            altitude = (120.0f - left) / 120.0f * 10.0f;
            Plant* plant = FindPlantTarget(kJumpSearch);
            // The block is decided at this single moment of the clip. A tall-nut that is not the
            // target then no longer stops the leap.
            if (At(body, 0.3f) && plant != nullptr && plant->seedType == SeedType::TALLNUT) {
                PlayFoley(static_cast<int32_t>(Foley::Bonk));
                AddParticleAt(static_cast<float>(plant->x + 60), static_cast<float>(plant->y - 20), renderOrder + 1,
                              static_cast<int32_t>(kBonkParticle));
                posX = static_cast<float>(plant->x + 25);
                // Overrides the altitude computed above, so the drop begins from the height of the
                // block.
                altitude = 30.0f;
                altitudeMotion = AltitudeMotion::Dropping;
                endJump();
            } else if (At(body, 0.49f)) {
                SplashInto(-63.0f, 73.0f, -26.0f, 115.0f);
                // Horizontal speed ends with the splash; the rest of the leap's travel is the
                // 94-pixel step taken when the clip is over.
                velX = 0.0f;
            } else if (AnimEnded(body)) {
                posX -= 94.0f;
                altitude = 0.0f;
                endJump();
            }
            break;
        }
        case P::DolphinWade:
            // A rider walking backwards leaves at the right end instead, once x passes 904.
            if ((!backwards && x <= kDolphinWadeLeftEnd) || (backwards && x > kDolphinWadeRightEnd)) {
                altitudeMotion = AltitudeMotion::LeaveWater;
                phase = P::DolphinRiderAlone;
                altitude = -40.0f;
                PoolSplash(false);
                PlayBodyAnim("anim_walk", kLoop, 0, 0.0f);
                RollWalkSpeed();
            }
            break;
        default:
            break;
    }
}

// The zombie swims submerged, surfaces when it starts eating, bites while that lasts and sinks
// again afterwards. The eating flag, set elsewhere, drives this cycle; position decides when it
// enters and leaves the pool.
void Zombie::UpdateSnorkel() {
    if (board == nullptr) return;
    Reanimation* body = BodyReanim();
    const bool backwards = IsWalkingBackwards();
    // Diving back down is the surfacing clip played at a negative rate, so no clip of its own is
    // needed.
    auto sink = [this] {
        phase = P::SnorkelSink;
        PlayBodyAnim("anim_uptoeat", kOnce, 0, -24.0f);
    };
    switch (phase) {
        case P::SnorkelOnLand:
            if (!backwards && x > kPoolEntryLeft && x <= kPoolEntryRight) {
                phase = P::SnorkelDiveIn;
                velX = 0.2f;
                PlayBodyAnim("anim_jumpinpool", kOnce, 20, 16.0f);
            }
            break;
        case P::SnorkelDiveIn:
            // Rises with the clip, from 0 at its start to 5 halfway and 10 at the end.
            altitude = 10.0f * AnimTime(body);
            if (At(body, 0.83f)) SplashInto(-47.0f, 73.0f, -10.0f, 115.0f);
            if (AnimEnded(body)) {
                phase = P::SnorkelSubmerged;
                swimming = true;
                PlayBodyAnim("anim_swim", kLoopFullLast, 0, 12.0f);
            }
            break;
        case P::SnorkelSubmerged:
            // Tested before the exits, so a headless swimmer takes this damage instead of walking
            // out of the pool.
            if (!hasHead) {
                TakeDamage(kHeadlessSnorkelDamage, DamageFlags::PassesShield | DamageFlags::Quiet);
            } else if ((!backwards && x <= kSnorkelPoolLeftEnd) || (backwards && x > kSnorkelPoolRightEnd)) {
                altitudeMotion = AltitudeMotion::LeaveWater;
                phase = P::SnorkelOnLand;
                altitude = -90.0f;
                // Pushes the zombie 15 pixels further the way it is walking, clear of the pool's
                // edge.
                posX += backwards ? 15.0f : -15.0f;
                PoolSplash(false);
                StartWalkAnim(0);
            } else if (eating) {
                phase = P::SnorkelSurface;
                PlayBodyAnim("anim_uptoeat", kOnce, 0, 24.0f);
            }
            break;
        case P::SnorkelSurface:
            // Checked before the clip's end, so a meal that stops while the zombie is still rising
            // sends it down without a bite.
            if (!eating) {
                sink();
            } else if (AnimEnded(body)) {
                phase = P::SnorkelBite;
                PlayBodyAnim("anim_eat", kLoop, 0, 0.0f);
            }
            break;
        case P::SnorkelBite:
            if (!eating) sink();
            break;
        case P::SnorkelSink:
            // Eating is not looked at here: a zombie that finds food again while sinking finishes
            // the clip first and surfaces from the submerged phase.
            if (AnimEnded(body)) {
                phase = P::SnorkelSubmerged;
                PlayBodyAnim("anim_swim", kLoopFullLast, 0, 0.0f);
                RollWalkSpeed();
            }
            break;
        default:
            break;
    }
}
