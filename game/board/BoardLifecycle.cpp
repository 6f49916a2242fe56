#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/FoleyManager.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"

// What the board does around its life: the pointer effect, the looping background effects, the mallet button at
// the end of the intro, and the last steps before the application deletes it.

namespace {

/// The render order of the pointer effect: above the field and its interface.
constexpr int32_t kPointerRenderOrder = 700000;
/// The sleeping z's play at a rate drawn from this range when they wake again.
constexpr float kSleepRateLow = 6.0f;
constexpr float kSleepRateHigh = 8.0f;
/// The mallet tutorial's step before the first lesson: the button stays away.
constexpr int32_t kMalletTutorialNotStarted = 31;

}  // namespace

void Board::ShowSeedPacketPickEffect(int32_t x, int32_t y) {
    ClearSeedPacketPickEffect();
    // The point is in the art's pixels already (the callers scale their offsets), as the effects stand.
    ParticleSystem* pointer = AddParticleSystem(static_cast<float>(x), static_cast<float>(y), kPointerRenderOrder,
                                                ParticleType::SEEDPACKETPICK);
    if (pointer != nullptr) state.pointerParticleId = static_cast<int32_t>(EffectIdOf(pointer));
}

void Board::ClearSeedPacketPickEffect() {
    if (state.pointerParticleId == 0) return;
    if (EffectSystem::Current() != nullptr) {
        if (ParticleSystem* pointer = ParticleSystemTryGet(static_cast<PoolId>(state.pointerParticleId))) {
            pointer->Die();
        }
    }
    state.pointerParticleId = 0;
}

void Board::SetAmbientEffectsPaused(bool paused) {
    EffectSystem* effects = EffectSystem::Current();
    if (effects == nullptr) return;
    for (ParticleSystem& system : effects->mParticleHolder.mParticleSystems.Live()) {
        const bool graveBuster = system.mEffectType == ParticleType::GRAVEBUSTER;
        const bool sparkle = system.mEffectType == ParticleType::POOLSPARKLY && state.iceTrapCountdown == 0;
        if (graveBuster || sparkle) system.mPaused = paused;
    }
    for (Reanimation& reanimation : effects->mReanimationHolder.mReanimations.Live()) {
        if (reanimation.mReanimationType != ReanimationType::Z) continue;
        reanimation.mAnimRate = paused ? 0.0f : RandomFloatRange(kSleepRateLow, kSleepRateHigh);
    }
}

void Board::ShowSideButton() {
    if (!app->IsLastStandLevelMode() && !app->IsSurvivalMode()) return;
    BoardButton* side = GetButton(BoardButtonRole::Side);
    const PlayerProfile* player = app->mPlayerInfo;
    if (side == nullptr || side->mDisabled || player == nullptr) return;
    if (player->malletTutorialState != kMalletTutorialNotStarted) side->mHidden = false;
}

void Board::PrepareForDestroy() {
    // The garden hears that its board goes from the board's destructor, which every board runs.
    StopFoley(Foley::Rain);
    app->NarratorDie();
    if (EffectSystem* effects = EffectSystem::Current()) effects->FreeAll();
    state.pointerParticleId = 0;
    state.poolSparkleId = 0;
    if (app->mGameMode != GameMode::ZenGarden) app->SetMultiTouchEnabled(false);
    // The sell box hears the board; it goes with it.
    app->CloseDialogById(kLastStandSellDialogId);
}
