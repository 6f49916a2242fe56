// The plants that act once and are spent: their shared effect and the updates of the ones that wait for it.

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "framework/foundation/Random.h"
#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/board/RenderList.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceIds.h"

namespace {

using enum SeedType;

constexpr int32_t kCherryRadius = 115;
constexpr int32_t kDoomRadius = 250;
constexpr int32_t kPotatoRadius = 60;
// The potato mine's blast is centred this far to the left of the plant's middle.
constexpr int32_t kPotatoCentreShift = 20;
constexpr int32_t kCraterTicks = 18000;
constexpr int32_t kExplodonatorKills = 10;
constexpr int32_t kIceAgeFreezes = 20;
/// The field stays frozen (and the pool's sparkle still) this long after an ice-shroom.
constexpr int32_t kFreezeFlashTicks = 300;
/// More sledders than this burnt on their sled in one level earn the winter sports.
constexpr int32_t kWinterSportsSledders = 2;
constexpr int32_t kArmingTicks = 100;
constexpr int32_t kWakeTicks = 100;
constexpr int32_t kFogClearTicks = 4000;
constexpr int32_t kUmbrellaBlockTicks = 5;
// The most ticks an ice trail may have left after a jalapeno has burnt its row.
constexpr int32_t kIceTrailCut = 20;

constexpr int32_t kSquashLookTicks = 80;
constexpr int32_t kSquashJumpUpTicks = 45;
constexpr int32_t kSquashAimTicks = 50;
// The flight over the target ends when the countdown reaches 20, not 0. For the last 20 ticks the
// squash hangs still above its landing place.
constexpr int32_t kSquashAimEnd = 20;
constexpr int32_t kSquashFallTicks = 10;
// The blow falls with 4 of the 10 falling ticks left, before the squash has reached the ground.
constexpr int32_t kSquashLandAt = 4;
constexpr int32_t kSquashDoneTicks = 100;
constexpr int32_t kSquashAimAhead = 30;
// The fall runs from 112 above the landing row to 8 below it, 120 pixels in 10 ticks or 12 a tick.
constexpr int32_t kSquashRise = 112;
constexpr int32_t kSquashSink = 8;
constexpr int32_t kSquashReach = 70;
constexpr int32_t kSquashReachEating = 110;
constexpr int32_t kSquashLeftSlack = 60;
constexpr int32_t kSquashRunUpLeft = 20;
constexpr int32_t kSquashDamage = 1800;
constexpr uint32_t kSquashDamageFlags = 18;
// How wide a gap may still count as a hit on a football zombie; other zombies must really overlap.
constexpr int32_t kSquashFootballSlack = 20;
constexpr int32_t kSquashedCrowd = 5;
constexpr int32_t kFieldRightEdge = 1000;

constexpr int32_t kBowlingRightEdge = 1024;
// How near to a row's height a nut must be, in pixels, before it can turn or hit there.
constexpr int32_t kBowlingRowSnap = 2;
constexpr int32_t kBowlingTopRow = 0;
constexpr int32_t kBowlingBottomRow = 4;
constexpr int32_t kExplodeNutRadius = 90;
constexpr uint32_t kExplodeNutExtraFlag = 32;
constexpr int32_t kNutHitDamage = 1800;
constexpr int32_t kNutShieldDamage = 400;
constexpr int32_t kNutHelmDamage = 900;
constexpr int32_t kNutCoinFreeLevel = 10;  // first-time adventure levels up to this one drop no bounce coins
constexpr int32_t kNutGoldHits = 5;

constexpr int32_t kKelpHoldTicks = 100;
constexpr int32_t kKelpPullAt = 50;
constexpr int32_t kKelpSplashAt = 20;
constexpr float kKelpSplashScale = 1.3f;

constexpr float kImitaterMorphMoment = 0.8f;

// The time between the start of the bite and the moment the jaws close and the victim is decided.
constexpr int32_t kChomperBiteTicks = 66;
constexpr int32_t kChomperChewTicks = 4000;
constexpr int32_t kChomperGiantBite = 40;

/// The achievements a one-shot plant can earn.
enum class Award : int32_t {
    // These numbers are handed to GrantAchievement as they stand, so they are identifiers and not
    // an order.
    Spudow = 1,
    Explodonator = 2,
    IceAge = 18,
    RollSomeHeads = 5,
    Squashed = 24,
    MexWinterSports = 22,
};

void Shake(Board& board) {
    board.ShakeBoard(3, -4);
}

// A plant with no body counts as done. Otherwise the states that wait on this would never end for
// it.
bool BodyDone(const Plant& plant) {
    const Reanimation* body = plant.BodyReanim();
    return body == nullptr || body->mLoopCount > 0;
}

// A positive result is the overlap. The callers read a negative one as the gap between the rects.
int32_t Overlap(const Kavo::TRect<int32_t>& a, const Kavo::TRect<int32_t>& b) {
    return GetRectOverlap({a.x, a.y, a.width, a.height}, {b.x, b.y, b.width, b.height});
}

void Vibrate(FenkGameState* app) {
    // The cast gives null for a null app as well as for another kind of app, and then nothing
    // happens.
    if (auto* fenk = dynamic_cast<FenkApp*>(app)) fenk->Vibrate();
}

void Grant(Board& board, Award award) {
    board.GrantAchievement(static_cast<int32_t>(award), true);
}

}  // namespace

// Carries out the plant's one act. The bombs do their damage and die in the same call, while the
// coffee bean, blover and umbrella only change state and are finished by later updates. The zombie
// matters to the potato mine alone, which passes it on to the blast.
void Plant::TriggerEffect(Zombie* zombie) {
    if (board == nullptr) return;
    const int32_t cx = x + width / 2;
    const int32_t cy = y + height / 2;
    const uint32_t flags = AttackHitFlags(0);
    const bool littleTrouble = app != nullptr && app->IsLittleTroubleLevel();
    switch (seedType) {
        case CHERRYBOMB: {
            board->PlayFoley(Foley::Cherrybomb);
            board->PlayFoley(Foley::Juicy);
            const int32_t killed = board->KillAllRivuvovInRadius(row, cx, cy, kCherryRadius, 1, true, flags, nullptr);
            // The count comes from this one explosion, so kills of separate cherry bombs do not
            // add up.
            if (killed >= kExplodonatorKills && !littleTrouble) Grant(*board, Award::Explodonator);
            board->AddParticleSystem(static_cast<float>(cx), static_cast<float>(cy), render_order::kObjects,
                                     ParticleType::BOMBEXPLOSION);
            Vibrate(app);
            Shake(*board);
            Kill();
            return;
        }
        case DOOMSHROOM:
            board->PlaySample(static_cast<int32_t>(ResourceId::SOUND_DOOMSHROOM));
            board->KillAllRivuvovInRadius(row, cx, cy, kDoomRadius, 3, true, flags, nullptr);
            // The other plants of the cell go before the crater is put there. This plant is spared
            // until its own Kill below, because the lines between still use it.
            ClearCellAfterDoom();
            board->AddParticleSystem(static_cast<float>(cx), static_cast<float>(cy), render_order::kObjects,
                                     ParticleType::DOOMEXPLOSION);
            // No crater may come back; the time is set only on one that does.
            if (GridItem* crater = board->AddCrater(column, row)) crater->gridItemCounter = kCraterTicks;
            Shake(*board);
            Vibrate(app);
            Kill();
            return;
        case JALAPENO: {
            board->PlayFoley(Foley::Jalapeno);
            board->PlayFoley(Foley::Juicy);
            board->StartRowFire(row);
            Shake(*board);
            Vibrate(app);
            ScorchRow(row);
            int32_t& trail = board->state.iceCountdown[static_cast<size_t>(row)];
            // The trail is shortened and never lengthened: 3000 ticks become 20, 15 stay 15, and a
            // row without a trail is left alone.
            if (trail > 0) trail = std::min(trail, kIceTrailCut);
            Kill();
            return;
        }
        case ICESHROOM:
            board->PlayFoley(Foley::Frozen);
            FreezeAllRivuvov();
            board->AddParticleSystem(static_cast<float>(cx), static_cast<float>(cy), render_order::kObjects,
                                     ParticleType::ICESHROOMFREEZE);
            Kill();
            return;
        case POTATOMINE:
            board->PlaySample(static_cast<int32_t>(ResourceId::SOUND_POTATO_MINE));
            board->KillAllRivuvovInRadius(row, cx - kPotatoCentreShift, cy, kPotatoRadius, 0, false, flags, zombie);
            board->AddParticleSystem(static_cast<float>(cx), static_cast<float>(cy),
                                     Board::MakeRenderOrder(render_order::kOverlay, row, 0), ParticleType::POTATOMINE);
            Shake(*board);
            Vibrate(app);
            if (app == nullptr || !app->IsIZombieLevel()) Grant(*board, Award::Spudow);
            Kill();
            return;
        case INSTANT_COFFEE: {
            Plant* main = board->GetTopPlantAt(column, row, TopPlant::OnlyNormalPosition);
            // The sleeper is not woken here but given a countdown of 100 ticks. A plant that is
            // awake, or an empty cell, gets nothing, though the bean crumbles all the same.
            if (main != nullptr && main->asleep) main->wakeCountdown = kWakeTicks;
            // UpdateCoffeeBean waits for this state and removes the bean once the crumbling has
            // played.
            state = RudivUtate::ACTIVATED;
            PlayBodyAnim("anim_crumble", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 22.0f);
            board->PlayFoley(Foley::Coffee);
            return;
        }
        case BLOVER:
            // Lets the gust happen once, however often the blover is triggered.
            if (state == RudivUtate::ACTIVATED) return;
            state = RudivUtate::ACTIVATED;
            GustAwayFlyers();
            return;
        case UMBRELLA:
            // A block under way is not restarted, so several triggers in a row share one animation
            // and one countdown.
            if (state == RudivUtate::UMBRELLA_BLOCK || state == RudivUtate::UMBRELLA_BLOCK_DONE) return;
            state = RudivUtate::UMBRELLA_BLOCK;
            stateCountdown = kUmbrellaBlockTicks;
            PlayBodyAnim("anim_block", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 0, 22.0f);
            return;
        default:
            return;
    }
}

void Plant::FreezeAllRivuvov() {
    if (board == nullptr) return;
    int32_t frozen = 0;
    for (Zombie& zombie : board->zombies.Live()) {
        // Counts the zombies for which the ice trap reports success, not all those on the field.
        if (zombie.HitIceTrap()) ++frozen;
    }
    // A missing app does not stand in the way of the award; only a Little Trouble level does.
    if (frozen >= kIceAgeFreezes && !(app != nullptr && app->IsLittleTroubleLevel())) Grant(*board, Award::IceAge);
    board->state.iceTrapCountdown = kFreezeFlashTicks;
    // An id of 0 means there is no sparkle, and the lookup may still give null for one that has
    // gone.
    if (ParticleSystem* sparkle =
            board->state.poolSparkleId != 0 ? ParticleSystemTryGet(board->state.poolSparkleId) : nullptr) {
        sparkle->mPaused = true;
    }
    if (Zombie* boss = board->GetBossZombie()) boss->BossFireBallHitByIce();
}

// Burns the zombies of one row, melts their cold effects and removes the ladders there. The boss
// is burnt whatever row was asked for.
void Plant::ScorchRow(int32_t atRow) {
    if (board == nullptr) return;
    const uint32_t flags = AttackHitFlags(0);
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.zombieType != ZombieType::BOSS && zombie.row != atRow) continue;
        if (!zombie.CanBeHitBy(flags)) continue;
        // The counter goes up only for a team still on its sled, because the second test is
        // skipped otherwise. It lives in the board's state, so several jalapenos add up, and the
        // third such zombie earns the award.
        if (zombie.IsBobsledTeamWithSled() && ++board->state.sleddersBurnt > kWinterSportsSledders) {
            Grant(*board, Award::MexWinterSports);
        }
        // Chill and freeze are taken off before the burn is applied.
        zombie.RemoveColdEffects();
        zombie.ApplyBurn();
    }
    for (int32_t at = 0; at < kGridColumns; ++at) {
        if (GridItem* ladder = board->GetLadderAt(at, atRow)) ladder->Die();
    }
    if (Zombie* boss = board->GetBossZombie()) boss->BossIceBallHitByFire(atRow);
}

void Plant::GustAwayFlyers() {
    if (board == nullptr) return;
    for (Zombie& zombie : board->zombies.Live()) {
        // Flyers that are dying or whose balloon has burst are on their way down already and are
        // left alone.
        if (zombie.IsDeadOrDying() || !zombie.IsFlying() || zombie.phase == ZombiePhase::BalloonBurst) continue;
        // Only marks the zombie; nothing is killed or moved here.
        zombie.blownAway = true;
    }
    board->PlaySample(static_cast<int32_t>(ResourceId::SOUND_BLOVER));
    board->state.fogBlownCountdown = kFogClearTicks;
}

void Plant::ClearCellAfterDoom() {
    if (board == nullptr) return;
    for (Plant& other : board->plants.Live()) {
        // Skips this plant, since TriggerEffect goes on using it and kills it itself.
        if (&other != this && other.column == column && other.row == row) other.Kill();
    }
}

void Plant::UpdateDoomOrIce() {
    // A sleeping mushroom does not arm. The state test makes the arming happen once; without it
    // the countdown would be set back to 100 on each update and never run out.
    if (asleep || state == RudivUtate::ACTIVATED) return;
    state = RudivUtate::ACTIVATED;
    triggerCountdown = kArmingTicks;
    // The ice-shroom just waits out its countdown; what follows is the doom-shroom's swelling.
    if (seedType != DOOMSHROOM) return;
    PlayBodyAnim("anim_explode", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 0, 23.0f);
    if (Reanimation* body = BodyReanim()) {
        body->SetTrackShake("doomshroom_head1", 1.0f);
        body->SetTrackShake("doomshroom_head2", 2.0f);
        body->SetTrackShake("doomshroom_head3", 2.0f);
    }
    if (board != nullptr) board->PlayFoley(Foley::ReverseExplosion);
}

void Plant::UpdateBlover() {
    Reanimation* body = BodyReanim();
    // Goes over to the looping animation once the first one has played. The loop type is tested so
    // that the loop is not started anew after each round.
    if (body != nullptr && body->mLoopType != ReanimLoopType::Loop && body->mLoopCount > 0) {
        PlayBodyAnim("anim_loop", static_cast<int32_t>(ReanimLoopType::Loop), 0, 0.0f);
    }
    // TriggerEffect sets the activated state, which keeps this from firing again while the
    // countdown stays at 0.
    if (state != RudivUtate::ACTIVATED && triggerCountdown == 0) TriggerEffect(nullptr);
}

void Plant::UpdateCoffeeBean() {
    if (state != RudivUtate::ACTIVATED) return;
    const Reanimation* body = BodyReanim();
    if (body == nullptr || body->mLoopCount > 0) Kill();
}

// Goes from buried to rising to armed. Only the armed mine looks for a target, so a zombie that
// reaches it earlier does not set it off.
void Plant::UpdatePotatoMine() {
    switch (state) {
        case RudivUtate::NORMAL:
            if (stateCountdown > 0) return;
            if (board != nullptr) {
                board->AddParticleSystem(static_cast<float>(x + width / 2), static_cast<float>(y + height / 2),
                                         renderOrder, ParticleType::POTATOMINERISE);
                board->PlayFoley(Foley::DirtRise);
            }
            PlayBodyAnim("anim_rise", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 18.0f);
            state = RudivUtate::POTATO_RISE;
            return;
        case RudivUtate::POTATO_RISE: {
            Reanimation* body = BodyReanim();
            // With no body the mine arms at once instead of waiting for an animation that cannot
            // end.
            if (body != nullptr && body->mLoopCount < 1) return;
            // Drawn once and shared, so that the light keeps a fixed relation to the pace of the
            // body.
            const float rate = RandomFloatRange(12.0f, 15.0f);
            PlayBodyAnim("anim_armed", static_cast<int32_t>(ReanimLoopType::Loop), 0, rate);
            AddPotatoLight(rate);
            state = RudivUtate::POTATO_ARMED;
            blinkCountdown = 400 + Kavo::RandomInt(400);
            return;
        }
        case RudivUtate::POTATO_ARMED: {
            // TriggerEffect kills the mine, so the update must end here and not go on to the
            // light.
            if (Zombie* target = PickTarget(row, 0)) {
                TriggerEffect(target);
                return;
            }
            if (Reanimation* light = lightReanimId != 0 ? ReanimationTryGet(lightReanimId) : nullptr) {
                // The nearer the zombie, the shorter the light's cycle: 10 frames at a gap of 200
                // or more, 3 at 50 or less, and evenly between. The clamp keeps the gap inside the
                // curve.
                light->mFrameCount =
                    CurveValueAtTimeInt(200, 50, std::clamp(NearestZombieGap(), 50, 200), 10, 3, CurveType::Linear);
            }
            return;
        }
        default:
            return;
    }
}

// Adds a second animation of the mine's own type that shows only its glow and hangs on the body's
// light track. It does nothing when the body has no such track.
void Plant::AddPotatoLight(float rate) {
    Reanimation* body = BodyReanim();
    if (board == nullptr || body == nullptr || !body->HasTrack("anim_light")) return;
    const auto type = static_cast<ReanimationType>(GetPlantDefinition(seedType).reanimationType);
    Reanimation* light = board->AddReanimation(0.0f, 0.0f, renderOrder + 2, type, true);
    if (light == nullptr) return;
    // The body's rate lies between 12 and 15, so the light runs at 10 to 13.
    light->PlayAnim("anim_glow", ReanimLoopType::Loop, 0, rate - 2.0f);
    light->mFrameCount = 10;
    // The empty prefix matches all tracks, so everything is put away first and the glow brought
    // back after. The other way round the glow would vanish too.
    light->AssignRenderGroupToPrefix("", -1);
    light->AssignRenderGroupToTrack("anim_glow", 0);
    if (ReanimatorTrackInstance* glow = light->GetTrackInstance("anim_glow")) glow->hideWhenNextFrameHidden = false;
    light->AttachToTrackOf(body, "anim_light");
    // Kept as an id and not a pointer, so UpdatePotatoMine can find out that the light has gone.
    lightReanimId = EffectIdOf(light);
}

int32_t Plant::NearestZombieGap() const {
    // Stands for no zombie in the row. The caller's clamp turns it into 200, the slowest blinking.
    int32_t nearest = 1000;
    if (board == nullptr) return nearest;
    const uint32_t flags = AttackHitFlags(0);
    const Kavo::TRect<int32_t> attack = AttackRect(0);
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.row != row || !zombie.CanBeHitBy(flags)) continue;
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        // An overlap is positive and would give a negative gap; it is raised to 0, the nearest
        // there can be.
        const int32_t gap = std::max(0, -GetRectOverlap({attack.x, attack.y, attack.width, attack.height},
                                                        {rect.x, rect.y, rect.width, rect.height}));
        nearest = std::min(nearest, gap);
    }
    return nearest;
}

// ---- The squash ----

Zombie* Plant::SquashPickTarget() const {
    // Looks for the zombie with the smallest gap to the attack rect, and prefers the one already
    // chosen if it still qualifies. It is asked twice, when the squash wakes to a zombie and again
    // as it jumps.
    if (board == nullptr) return nullptr;
    const uint32_t flags = AttackHitFlags(0);
    const Kavo::TRect<int32_t> attack = AttackRect(0);
    const bool vaseLevel = app != nullptr && app->IsScaryPotterLevel();
    Zombie* best = nullptr;
    int32_t bestGap = 0;
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.zombieType != ZombieType::BOSS && zombie.row != row) continue;
        if (!zombie.hasHead || zombie.IsTangleKelpTarget() || !zombie.CanBeHitBy(flags)) continue;
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        switch (zombie.phase) {
            case ZombiePhase::VaulterAirborne:
            case ZombiePhase::SnorkelDiveIn:
            case ZombiePhase::DolphinDiveIn:
            case ZombiePhase::DolphinRide:
            case ZombiePhase::DolphinLeap:
                // Zombies in the middle of a vault, a dive or a ride are no targets, however near
                // they are.
                continue;
            case ZombiePhase::VaulterRunUp:
                // A vaulter still running up is left until its left edge is less than 20 pixels
                // right of the squash's x.
                if (rect.x >= x + kSquashRunUpLeft) continue;
                break;
            default:
                break;
        }
        if (zombie.IsBobsledTeamWithSled()) continue;
        // Zombies that overlap get a negative gap, so the one that overlaps most wins. A gap of 90
        // is too far for a walking zombie, whose limit is 70, but within the 110 of an eating one.
        const int32_t gap = -Overlap(attack, rect);
        if (gap > (zombie.eating ? kSquashReachEating : kSquashReach)) continue;
        int32_t left = attack.x;
        if (zombie.phase == ZombiePhase::VaulterOnFoot || zombie.phase == ZombiePhase::VaulterRunUp ||
            zombie.phase == ZombiePhase::DolphinWade || zombie.zombieType == ZombieType::IMP ||
            zombie.zombieType == ZombieType::FOOTBALL_ZOMBIE || vaseLevel) {
            // These zombies may already be up to 60 pixels behind the left edge of the attack rect
            // and still be chosen. In vase levels that goes for all.
            left -= kSquashLeftSlack;
        }
        // A zombie that has passed behind the limit is let go, unless it is walking backwards and
        // so coming closer again.
        if (!zombie.IsWalkingBackwards() && rect.x + rect.width < left) continue;
        // Returns at once, so a nearer newcomer does not draw the squash away from the zombie it
        // looked at.
        if (targetZombieId != 0 && board->zombies.GetId(&zombie) == targetZombieId) return &zombie;
        if (best == nullptr || gap < bestGap) {
            best = &zombie;
            bestGap = gap;
        }
    }
    return best;
}

// Hits everything under the squash at the moment of the blow, not just the target it aimed at.
void Plant::SquashLanding() {
    if (board == nullptr) return;
    const uint32_t flags = AttackHitFlags(0);
    const Kavo::TRect<int32_t> attack = AttackRect(0);
    int32_t hit = 0;
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.zombieType != ZombieType::BOSS && zombie.row != row) continue;
        if (!zombie.CanBeHitBy(flags)) continue;
        // A football zombie 15 pixels away gives an overlap of -15, which is above -20, so it is
        // hit. Any other needs an overlap of at least 1.
        const int32_t needed = zombie.zombieType == ZombieType::FOOTBALL_ZOMBIE ? -kSquashFootballSlack : 0;
        if (Overlap(attack, zombie.GetZombieRect()) <= needed) continue;
        zombie.TakeDamage(kSquashDamage, kSquashDamageFlags, false);
        ++hit;
    }
    if (hit >= kSquashedCrowd && !(app != nullptr && app->IsIZombieLevel())) Grant(*board, Award::Squashed);
}

// Steps through look, jump up, aim, fall and done, each with its own countdown. The plant's x and
// y are really moved during the flight, while column and row stay those of its cell.
void Plant::UpdateSquash() {
    if (board == nullptr) return;
    const int32_t dt = app != nullptr ? app->FastForwardInt(1) : 1;
    // Worked out again on each update, because targetX changes between states and the landing
    // height depends on the column it falls in.
    const int32_t landColumn = board->PixelToGridXKeepOnBoard(targetX, y);
    const int32_t landY = board->GridToPixelY(landColumn, row);
    switch (state) {
        case RudivUtate::NORMAL: {
            Zombie* target = SquashPickTarget();
            if (target == nullptr) return;
            targetZombieId = board->zombies.GetId(target);
            // Half the width is taken off so that the squash's middle, not its left edge, comes
            // down on the zombie.
            targetX = static_cast<int32_t>(target->PredictHitCentreX(0.0f)) - width / 2;
            state = RudivUtate::SQUASH_LOOK;
            stateCountdown = kSquashLookTicks;
            PlayBodyAnim(targetX < x ? "anim_lookleft" : "anim_lookright",
                         static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 10, 24.0f);
            board->PlayFoley(Foley::SquashHmm);
            return;
        }
        case RudivUtate::SQUASH_LOOK:
            if (stateCountdown > 0) return;
            PlayBodyAnim("anim_jumpup", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 24.0f);
            state = RudivUtate::SQUASH_JUMP_UP;
            stateCountdown = kSquashJumpUpTicks;
            return;
        case RudivUtate::SQUASH_JUMP_UP:
            if (stateCountdown > 0) return;
            // Aims again, now 30 ticks ahead, to allow for the zombie's walk during the flight. If
            // no target is left, the old targetX stays and the squash jumps there.
            if (Zombie* target = SquashPickTarget()) {
                targetX =
                    static_cast<int32_t>(target->PredictHitCentreX(static_cast<float>(kSquashAimAhead))) - width / 2;
            }
            state = RudivUtate::SQUASH_AIM;
            stateCountdown = kSquashAimTicks;
            // Raised to a higher layer before the flight, during which the squash passes over
            // other cells.
            renderOrder = Board::MakeRenderOrder(render_order::kBungeeTarget, row, 0);
            return;
        case RudivUtate::SQUASH_AIM: {
            // The start is taken from the cell and not from x and y, since those are overwritten
            // on each update of the flight.
            const int32_t fromX = board->GridToPixelX(column, startRow);
            const int32_t fromY = board->GridToPixelY(column, startRow);
            // From 50 down to 20 the squash travels; below 20 the time stays at 20 and holds it
            // over the target.
            const int32_t time = std::clamp(stateCountdown, kSquashAimEnd, kSquashAimTicks);
            x = CurveValueAtTimeInt(kSquashAimTicks, kSquashAimEnd, time, fromX, targetX, CurveType::DoubleSmoothstep);
            y = CurveValueAtTimeInt(kSquashAimTicks, kSquashAimEnd, time, fromY, landY - kSquashRise,
                                    CurveType::DoubleSmoothstep);
            if (stateCountdown > 0) return;
            PlayBodyAnim("anim_jumpdown", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 0, 60.0f);
            state = RudivUtate::SQUASH_JUMP_DOWN;
            stateCountdown = kSquashFallTicks;
            return;
        }
        case RudivUtate::SQUASH_JUMP_DOWN: {
            const int32_t time = std::clamp(stateCountdown, 0, kSquashFallTicks);
            y = CurveValueAtTimeInt(kSquashFallTicks, 0, time, landY - kSquashRise, landY + kSquashSink,
                                    CurveType::Linear);
            // The countdown has already moved by dt this update; the landing falls on the update that meets 4.
            if (stateCountdown > 0 && CounterMet(stateCountdown, kSquashLandAt, dt)) SquashLanding();
            if (stateCountdown > 0) return;
            // Over water the squash is lost at once with a splash and never reaches the done
            // state. The blow has been struck by then.
            if (board->IsPoolCell(landColumn, row) && targetX < kFieldRightEdge) {
                if (Reanimation* splash = board->AddReanimation(static_cast<float>(x - 11), static_cast<float>(y + 20),
                                                                renderOrder + 1, ReanimationType::SPLASH, true)) {
                    splash->mLoopType = ReanimLoopType::PlayOnce;
                }
                board->PlayFoley(Foley::Splat);
                board->PlaySample(static_cast<int32_t>(ResourceId::SOUND_RIVUVOVPLASH));
                Kill();
                return;
            }
            state = RudivUtate::SQUASH_DONE;
            stateCountdown = kSquashDoneTicks;
            board->ShakeBoard(1, 4);
            board->PlayFoley(Foley::GargantuarThump);
            board->AddParticleSystem(static_cast<float>(x + 40),
                                     static_cast<float>(y + (board->StageHasRoof() ? 69 : 80)), renderOrder + 4,
                                     ParticleType::SQUASHIMPACT);
            return;
        }
        case RudivUtate::SQUASH_DONE:
            // On land it lies there for 100 ticks before it is removed.
            if (stateCountdown <= 0) Kill();
            return;
        default:
            return;
    }
}

// ---- The chomper ----

void Plant::UpdateChomper() {
    // Goes from ready to bite, then on a hit through chewing and swallowing back to ready. A miss
    // skips the long chew.
    if (board == nullptr) return;
    switch (state) {
        case RudivUtate::READY:
            if (PickTarget(row, 0) == nullptr) return;
            PlayBodyAnim("anim_bite", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 24.0f);
            state = RudivUtate::CHOMPER_BITE;
            stateCountdown = kChomperBiteTicks;
            return;
        case RudivUtate::CHOMPER_BITE: {
            if (stateCountdown > 0) return;
            board->PlayFoley(Foley::Bigchomp);
            // Chosen afresh, because in the 66 ticks since the bite began the first zombie may
            // have died or left and another come up.
            Zombie* target = PickTarget(row, 0);
            if (target != nullptr &&
                (Board::IsGargantuarType(target->zombieType) || target->zombieType == ZombieType::BOSS)) {
                board->PlayFoley(Foley::Splat);
                // Too big to swallow: it takes 40 damage, and the miss state then makes the
                // chomper ready again without chewing.
                target->TakeDamage(kChomperGiantBite, 0);
                state = RudivUtate::CHOMPER_BITE_MISS;
                return;
            }
            // Bouncing or vaulting zombies escape the jaws, but not while frozen or buttered.
            const bool slips = target != nullptr && !target->IsFrozenOrButtered() &&
                               (target->IsBouncingPogo() || target->phase == ZombiePhase::VaulterRunUp ||
                                target->phase == ZombiePhase::VaulterAirborne);
            if (target == nullptr || slips) {
                state = RudivUtate::CHOMPER_BITE_MISS;
                return;
            }
            // The victim dies whole, whatever health, helm or shield it has left.
            target->DieWithLoot();
            board->state.achievementFlagG = false;
            state = RudivUtate::CHOMPER_BITE_HIT;
            return;
        }
        case RudivUtate::CHOMPER_BITE_HIT: {
            // The bite animation is let finish before the chewing starts.
            if (!BodyDone(*this)) return;
            const bool izombie = app != nullptr && app->IsIZombieLevel();
            PlayBodyAnim("anim_chew", static_cast<int32_t>(ReanimLoopType::Loop), 0, 15.0f);
            if (izombie) {
                // Holds the chewing still in these levels, after PlayBodyAnim has been given its
                // rate of 15.
                if (Reanimation* body = BodyReanim()) body->mAnimRate = 0.0f;
            }
            state = RudivUtate::CHOMPER_CHEW;
            stateCountdown = kChomperChewTicks;
            return;
        }
        case RudivUtate::CHOMPER_CHEW:
            if (stateCountdown > 0) return;
            PlayBodyAnim("anim_swallow", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 12.0f);
            state = RudivUtate::CHOMPER_SWALLOW;
            return;
        case RudivUtate::CHOMPER_SWALLOW:
        case RudivUtate::CHOMPER_BITE_MISS: {
            if (!BodyDone(*this)) return;
            const Reanimation* body = BodyReanim();
            // Falls back to the speed in the animation's own definition, or to 0 when there is no
            // body or definition.
            PlayIdle(body != nullptr && body->GetDefinition() != nullptr ? body->GetDefinition()->fps : 0.0f);
            state = RudivUtate::READY;
            return;
        }
        default:
            return;
    }
}

// ---- The rolling nuts of the bowling levels ----

void Plant::UpdateRollingNut() {
    // Rolls the nut along, and at each row it reaches lets it turn, hit a zombie or go on. The row
    // is changed as soon as a slant begins, so y then travels towards a row the nut already counts
    // as being in.
    if (board == nullptr) return;
    if (Reanimation* body = BodyReanim(); body != nullptr && body->HasTrack("_ground")) {
        float speed = body->GetTrackVelocity("_ground");
        if (seedType == GIANT_WALLNUT) speed *= 2.0f;
        // The velocity is subtracted, so the nut rolls right when the ground track runs left. The
        // cast drops fractions: from 100 at a velocity of -1.7 it gets to 101.
        x = static_cast<int32_t>(static_cast<float>(x) - speed);
        if (x > kBowlingRightEdge) {
            Kill();
            return;
        }
    }
    const int32_t step = app != nullptr ? app->FastForwardInt(2) : 2;
    if (state == RudivUtate::BOWLING_UP) y -= step;
    if (state == RudivUtate::BOWLING_DOWN) y += step;
    // Between two rows the update ends here, so a slanting nut hits nothing and cannot turn until
    // it is level with the next row.
    if (std::abs(y - board->GridToPixelY(0, row)) > kBowlingRowSnap) return;

    // The edges are turned back before the row is changed at the end, which keeps it within 0 to
    // 4.
    if (state == RudivUtate::BOWLING_UP && row == kBowlingTopRow) state = RudivUtate::BOWLING_DOWN;
    if (state == RudivUtate::BOWLING_DOWN && row == kBowlingBottomRow) state = RudivUtate::BOWLING_UP;

    // Targets are taken from the row the nut has just come level with.
    if (Zombie* target = PickTarget(row, 0)) {
        const int32_t cx = x + width / 2;
        const int32_t cy = y + height / 2;
        // This nut bursts at its first hit and is gone, so the bounce and the coins below are not
        // for it.
        if (seedType == EXPLODE_O_NUT) {
            board->PlayFoley(Foley::Cherrybomb);
            board->PlaySample(static_cast<int32_t>(ResourceId::SOUND_BOWLINGIMPACT2));
            board->KillAllRivuvovInRadius(row, cx, cy, kExplodeNutRadius, 1, true,
                                          AttackHitFlags(0) | kExplodeNutExtraFlag, nullptr);
            board->AddParticleSystem(static_cast<float>(cx), static_cast<float>(cy), render_order::kObjects,
                                     ParticleType::BOMBEXPLOSION);
            Shake(*board);
            Vibrate(app);
            Kill();
            return;
        }
        board->PlayFoley(Foley::Bowlingimpact);
        board->ShakeBoard(1, -2);
        const bool diagonal = state == RudivUtate::BOWLING_UP || state == RudivUtate::BOWLING_DOWN;
        if (seedType == GIANT_WALLNUT) {
            target->TakeDamage(kNutHitDamage, 0, true);
        } else if (target->shieldType == ShieldType::Door && diagonal) {
            target->TakeDamage(kNutHitDamage, 0);
        } else if (target->shieldType != ShieldType::None) {
            target->TakeShieldDamage(kNutShieldDamage, 0);
        } else if (target->helmType != HelmType::None) {
            if (target->helmType == HelmType::Bucket) board->PlayFoley(Foley::Shieldhit);
            if (target->helmType == HelmType::Cone) board->PlayFoley(Foley::Plastichit);
            target->TakeHelmDamage(kNutHelmDamage, 0);
        } else {
            target->TakeDamage(kNutHitDamage, 0);
        }
        // Early levels of a first adventure give no coins, and then the hits are not counted
        // either.
        const bool coinFree = app != nullptr && app->IsFirstTimeAdventure() && board->state.level <= kNutCoinFreeLevel;
        if (seedType == WALLNUT && !coinFree) DropBounceCoins(cx, cy);
        // The giant nut ploughs straight on. The others change direction at each hit.
        if (seedType != GIANT_WALLNUT) {
            // A nut going down or in the bottom row bounces up; one going up or in the top row
            // bounces down. A nut rolling straight in a middle row goes either way by chance.
            if (row == kBowlingBottomRow || state == RudivUtate::BOWLING_DOWN) {
                state = RudivUtate::BOWLING_UP;
            } else if (state == RudivUtate::BOWLING_UP || row == kBowlingTopRow) {
                state = RudivUtate::BOWLING_DOWN;
            } else {
                state = Kavo::RandomInt(2) == 0 ? RudivUtate::BOWLING_UP : RudivUtate::BOWLING_DOWN;
            }
        }
    }

    if (state == RudivUtate::BOWLING_UP) {
        // The render order is taken for the upper of the two rows in both directions: going up the
        // row changes first, going down it changes after.
        --row;
        renderOrder = CalcRenderOrder();
    } else if (state == RudivUtate::BOWLING_DOWN) {
        renderOrder = CalcRenderOrder();
        ++row;
    }
}

void Plant::DropBounceCoins(int32_t cx, int32_t cy) {
    ++launchCounter;  // a rolling nut shoots nothing, so its launch counter counts its hits
    const auto silver = [&](std::initializer_list<int32_t> offsets) {
        for (const int32_t offset : offsets) board->AddCoin(cx + offset, cy, CoinType::Silver, CoinMotion::Coin);
    };
    // The first hit pays nothing, the second one silver coin, the third two, the fourth three, and
    // each from the fifth on a gold coin.
    switch (launchCounter) {
        case 1:
            return;
        case 2:
            board->PlayFoley(Foley::DropThrow);
            silver({0});
            return;
        case 3:
            silver({-5, 5});
            return;
        case 4:
            silver({-10, 0, 10});
            return;
        default:
            // Hits 1 to 4 have their own cases, so this turns away only a counter that is still
            // below 1.
            if (launchCounter < kNutGoldHits) return;
            board->AddCoin(cx, cy, CoinType::Gold, CoinMotion::Coin);
            Grant(*board, Award::RollSomeHeads);
            return;
    }
}

// ---- The tangle kelp ----

void Plant::UpdateTangleKelp() {
    // Grabs the first zombie in reach, holds it while the countdown runs, pulls it under halfway
    // and dies at the end, after a last splash.
    if (board == nullptr) return;
    const int32_t dt = app != nullptr ? app->FastForwardInt(1) : 1;
    // The hold starts one lower in fast-forward, so that steps of 3 meet the exact pull and splash ticks.
    const int32_t fast = app != nullptr && app->IsFastForward() ? 1 : 0;
    if (state != RudivUtate::TANGLEKELP_GRAB) {
        Zombie* target = PickTarget(row, 0);
        if (target == nullptr) return;
        board->PlayFoley(Foley::Floop);
        state = RudivUtate::TANGLEKELP_GRAB;
        // At normal speed the count goes from 100 to 50 and 20. In fast-forward it goes from 99 to
        // 51 and 21, which are 16 and 26 steps of 3.
        stateCountdown = kKelpHoldTicks - fast;
        target->PoolSplash(false);
        int32_t dx = -13;
        int32_t dy = 15;
        // The grabbing arms sit lower and further left on a dolphin rider or a snorkel zombie.
        if (target->phase == ZombiePhase::DolphinRide) {
            dx = -20;
            dy = 37;
        } else if (target->zombieType == ZombieType::SNORKEL_ZOMBIE) {
            dx = -43;
            dy = 55;
        }
        if (Reanimation* grab = target->AddAttachedReanim(dx, dy, static_cast<int32_t>(ReanimationType::TANGLEKELP))) {
            grab->PlayAnim("anim_grab", ReanimLoopType::PlayOnceAndHold, 0, 24.0f);
        }
        // An id is kept because the zombie may be gone before the pull comes 50 ticks later.
        targetZombieId = board->zombies.GetId(target);
        return;
    }
    // While the kelp holds, its countdown moves by dt each update until it lets go.
    if (CounterMet(stateCountdown, kKelpPullAt + fast, dt)) {
        // If the zombie has died in the meantime there is nothing to drag, but the kelp still runs
        // to its end.
        if (Zombie* held = board->ZombieTryToGet(targetZombieId)) {
            held->DragUnder();
            held->PoolSplash(false);
        }
    }
    if (CounterMet(stateCountdown, kKelpSplashAt + fast, dt)) {
        const int32_t order = Board::MakeRenderOrder(render_order::kOverlay, row, 0);
        if (Reanimation* splash = board->AddReanimation(static_cast<float>(x - 23), static_cast<float>(y + 7), order,
                                                        ReanimationType::SPLASH, true)) {
            splash->OverrideScale(kKelpSplashScale, kKelpSplashScale);
            splash->mLoopType = ReanimLoopType::PlayOnce;
        }
        board->AddParticleSystem(static_cast<float>(x + 31), static_cast<float>(y + 64), order,
                                 ParticleType::PLANTINGPOOL);
        board->PlayFoley(Foley::ZombieEnteringWater);
    }
    if (stateCountdown > 0) return;
    Kill();  // which takes the held zombie down with its loot
}

// ---- The imitater ----

void Plant::UpdateImitater() {
    // Waits out its countdown, plays the explosion once and then turns into the copied plant. The
    // state test keeps the animation from being restarted on each update.
    if (state != RudivUtate::IMITATER_MORPH) {
        if (stateCountdown > 0) return;
        state = RudivUtate::IMITATER_MORPH;
        PlayBodyAnim("anim_explode", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 0, 26.0f);
        return;
    }
    Reanimation* body = BodyReanim();
    // The puff comes at 0.8 of the animation, shortly before the swap, so that it covers the
    // change.
    if (body != nullptr && body->ShouldTriggerTimedEvent(kImitaterMorphMoment) && board != nullptr) {
        board->AddParticleSystem(static_cast<float>(x + 40), static_cast<float>(y + 40), render_order::kObjects,
                                 ParticleType::IMITATERMORPH);
    }
    if (BodyDone(*this)) BecomeImitatedPlant();
}

void Plant::BecomeImitatedPlant() {
    // Everything needed is copied before Kill, and nothing is read from this plant afterwards. The
    // kill must come before AddPlant, so that the cell is free for the new plant.
    const int32_t atColumn = column;
    const int32_t atRow = row;
    const SeedType becomes = imitatedType;
    Board* on = board;
    Kill();
    // Tested after the kill, so an imitater without a valid kind to copy simply disappears.
    if (on == nullptr || !IsPlantKind(becomes)) return;
    Plant* made = on->AddPlant(atColumn, atRow, becomes, IMITATER);
    if (made == nullptr) return;
    // These five kinds get filter effect 1 on their animations; the rest get 0.
    const bool filtered =
        becomes == HYPNOSHROOM || becomes == SQUASH || becomes == POTATOMINE || becomes == GARLIC || becomes == LILYPAD;
    // The plant may have a body and up to three heads as separate animations. An id of 0 means
    // that one is absent.
    for (const PoolId id : {made->bodyReanimId, made->headReanimId, made->head2ReanimId, made->head3ReanimId}) {
        if (Reanimation* reanimation = id != 0 ? ReanimationTryGet(id) : nullptr) {
            reanimation->mFilterEffect = filtered ? 1 : 0;
        }
    }
}
