// The plants that act once and are spent: their shared effect and the updates of the ones that wait for it.

#include <algorithm>

#include "framework/foundation/Random.h"
#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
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
constexpr int32_t kPotatoCentreShift = 20;
constexpr int32_t kCraterTicks = 18000;
constexpr int32_t kExplodonatorKills = 10;
constexpr int32_t kIceAgeFreezes = 20;
constexpr int32_t kArmingTicks = 100;
constexpr int32_t kWakeTicks = 100;
constexpr int32_t kFogClearTicks = 4000;
constexpr int32_t kUmbrellaBlockTicks = 5;
constexpr int32_t kIceTrailCut = 20;

/// The achievements a one-shot plant can earn.
enum class Award : int32_t {
    Spudow = 1,
    Explodonator = 2,
    IceAge = 18,
};

void Shake(Board& board) {
    board.ShakeBoard(3, -4);
}

void Vibrate(FenkGameState* app) {
    if (auto* fenk = dynamic_cast<FenkApp*>(app)) fenk->Vibrate();
}

void Grant(Board& board, Award award) {
    board.GrantAchievement(static_cast<int32_t>(award), true);
}

}  // namespace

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
            ClearCellAfterDoom();
            board->AddParticleSystem(static_cast<float>(cx), static_cast<float>(cy), render_order::kObjects,
                                     ParticleType::DOOMEXPLOSION);
            if (GridItem* crater = board->AddCrater(column, row)) crater->gridItemCounter = kCraterTicks;
            Shake(*board);
            Vibrate(app);
            Kill();
            return;
        case JALAPENO: {
            board->PlayFoley(Foley::Jalapeno);
            board->PlayFoley(Foley::Juicy);
            Shake(*board);
            Vibrate(app);
            ScorchRow(row);
            int32_t& trail = board->state.iceCountdown[static_cast<size_t>(row)];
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
            if (main != nullptr && main->asleep) main->wakeCountdown = kWakeTicks;
            state = RudivUtate::ACTIVATED;
            PlayBodyAnim("anim_crumble", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 22.0f);
            board->PlayFoley(Foley::Coffee);
            return;
        }
        case BLOVER:
            if (state == RudivUtate::ACTIVATED) return;
            state = RudivUtate::ACTIVATED;
            GustAwayFlyers();
            return;
        case UMBRELLA:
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
        if (zombie.HitIceTrap()) ++frozen;
    }
    if (frozen >= kIceAgeFreezes && !(app != nullptr && app->IsLittleTroubleLevel())) Grant(*board, Award::IceAge);
    if (ParticleSystem* sparkle =
            board->state.poolSparkleId != 0 ? ParticleSystemTryGet(board->state.poolSparkleId) : nullptr) {
        sparkle->mPaused = true;
    }
}

void Plant::ScorchRow(int32_t atRow) {
    if (board == nullptr) return;
    const uint32_t flags = AttackHitFlags(0);
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.zombieType != ZombieType::BOSS && zombie.row != atRow) continue;
        if (!zombie.CanBeHitBy(flags)) continue;
        zombie.RemoveColdEffects();
        zombie.ApplyBurn();
    }
    for (int32_t at = 0; at < kGridColumns; ++at) {
        if (GridItem* ladder = board->GetLadderAt(at, atRow)) ladder->Die();
    }
}

void Plant::GustAwayFlyers() {
    if (board == nullptr) return;
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.IsDeadOrDying() || !zombie.IsFlying() || zombie.phase == ZombiePhase::BalloonBurst) continue;
        zombie.blownAway = true;
    }
    board->PlaySample(static_cast<int32_t>(ResourceId::SOUND_BLOVER));
    board->state.fogBlownCountdown = kFogClearTicks;
}

void Plant::ClearCellAfterDoom() {
    if (board == nullptr) return;
    for (Plant& other : board->plants.Live()) {
        if (&other != this && other.column == column && other.row == row) other.Kill();
    }
}

void Plant::UpdateDoomOrIce() {
    if (asleep || state == RudivUtate::ACTIVATED) return;
    state = RudivUtate::ACTIVATED;
    triggerCountdown = kArmingTicks;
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
    if (body != nullptr && body->mLoopType != ReanimLoopType::Loop && body->mLoopCount > 0) {
        PlayBodyAnim("anim_loop", static_cast<int32_t>(ReanimLoopType::Loop), 0, 0.0f);
    }
    if (state != RudivUtate::ACTIVATED && triggerCountdown == 0) TriggerEffect(nullptr);
}

void Plant::UpdateCoffeeBean() {
    if (state != RudivUtate::ACTIVATED) return;
    const Reanimation* body = BodyReanim();
    if (body == nullptr || body->mLoopCount > 0) Kill();
}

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
            if (body != nullptr && body->mLoopCount < 1) return;
            const float rate = RandomFloatRange(12.0f, 15.0f);
            PlayBodyAnim("anim_armed", static_cast<int32_t>(ReanimLoopType::Loop), 0, rate);
            AddPotatoLight(rate);
            state = RudivUtate::POTATO_ARMED;
            blinkCountdown = 400 + Kavo::RandomInt(400);
            return;
        }
        case RudivUtate::POTATO_ARMED: {
            if (Zombie* target = PickTarget(row, 0)) {
                TriggerEffect(target);
                return;
            }
            if (Reanimation* light = lightReanimId != 0 ? ReanimationTryGet(lightReanimId) : nullptr) {
                light->mFrameCount =
                    CurveValueAtTimeInt(200, 50, std::clamp(NearestZombieGap(), 50, 200), 10, 3, CurveType::Linear);
            }
            return;
        }
        default:
            return;
    }
}

void Plant::AddPotatoLight(float rate) {
    Reanimation* body = BodyReanim();
    if (board == nullptr || body == nullptr || !body->HasTrack("anim_light")) return;
    const auto type = static_cast<ReanimationType>(GetPlantDefinition(seedType).reanimationType);
    Reanimation* light = board->AddReanimation(0.0f, 0.0f, renderOrder + 2, type, true);
    if (light == nullptr) return;
    light->PlayAnim("anim_glow", ReanimLoopType::Loop, 0, rate - 2.0f);
    light->mFrameCount = 10;
    light->AssignRenderGroupToPrefix("", -1);
    light->AssignRenderGroupToTrack("anim_glow", 0);
    if (ReanimatorTrackInstance* glow = light->GetTrackInstance("anim_glow")) glow->hideWhenNextFrameHidden = false;
    light->AttachToTrackOf(body, "anim_light");
    lightReanimId = EffectIdOf(light);
}

int32_t Plant::NearestZombieGap() const {
    int32_t nearest = 1000;
    if (board == nullptr) return nearest;
    const uint32_t flags = AttackHitFlags(0);
    const Kavo::TRect<int32_t> attack = AttackRect(0);
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.row != row || !zombie.CanBeHitBy(flags)) continue;
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        const int32_t gap = std::max(0, -GetRectOverlap({attack.x, attack.y, attack.width, attack.height},
                                                        {rect.x, rect.y, rect.width, rect.height}));
        nearest = std::min(nearest, gap);
    }
    return nearest;
}
