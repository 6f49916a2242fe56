/*
 * Advances the board by one tick and drives what stands on it. Update handles the intro, pause,
 * buttons and screen effects, then passes through UpdateGame to the plants, zombies and other
 * objects, and ends with the mode's rules and the level's end. Fast-forward works in two ways:
 * counters take a larger Step, while code that counts plain ticks is called several times.
 * UpdateElapsed is a separate entry that moves animations and fog by the number of steps it is
 * given. Both entries share state, where the pause flag and most countdowns live.
 */
#include <algorithm>

#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"
#include "game/engine/Trace.h"
#include "game/garden/ZenGarden.h"

namespace {

/// The butter touches of this mode never run out.
constexpr int32_t kButteredPopcornMode = 31;
/// The flames of a row fire go out over the last this many ticks.
constexpr int32_t kRowFlameFadeTicks = 50;
constexpr float kRowFlameDoneRate = 15.0f;
/// The pool's sparkle, over the middle of the water and under everything of its rows.
constexpr int32_t kPoolSparkleX = 450;
constexpr int32_t kPoolSparkleY = 295;
constexpr int32_t kPoolSparkleOrder = 220000;

// A step above 1 can carry the value past zero, as 2 with a step of 3 ends at -1, where it then
// rests. Readers should test for greater than 0, not for exactly 0.
void CountDown(int32_t& countdown, int32_t step) {
    if (countdown > 0) countdown -= step;
}

}  // namespace

int32_t Board::Step() const {
    return app->FastForwardInt(1);
}

// Covers the award, the wait for the next stage and the fade. The fade countdown counts as running
// at 0 too, unlike the stage countdown.
bool Board::IsLevelEnding() const {
    return state.levelAwarded || state.nextStageCountdown > 0 || state.levelFadeCountdown >= 0;
}

void Board::SetPaused(bool paused) {
    // Setting the same value again does nothing, so the coin bank is shown and its fade set once
    // per pause and not on repeated calls.
    if (paused == state.paused) return;
    state.paused = paused;
    if (!paused) return;
    if (app->mPlayerInfo != nullptr && app->mPlayerInfo->GetCoins(false) > 0) ShowCoinBank();
    state.coinBankFade = 1000;
}

void Board::Update() {
    TraceScope trace("Board::Update");
    Kavo::Widget::Update();
    MarkDirty();
    introSequence->Update(true);
    // With the call above this makes three runs, and just the first passes true.
    if (app->IsFastForward()) {
        introSequence->Update(false);
        introSequence->Update(false);
    }
    // The narrator of a vase level's stage change is the board's to run: he talks between the stages, and one
    // still leaving after the level intro must be gone before the stage change can count down.
    if (IsVaseModeFadingOut()) {
        if (auto* fenk = dynamic_cast<FenkApp*>(app)) fenk->UpdateNarrator(true);
    }
    const int32_t ruleRuns = app->IsFastForward() ? FenkGameState::kFastForwardFactor : 1;
    // While paused only the mode's rules run; every counter, object, sun and wave stands still.
    if (state.paused) {
        for (int32_t run = 0; run < ruleRuns; ++run) challenge->Update();
        for (BoardTouch& slot : touches) {
            // Items held by fingers are hidden during a pause. The cursor keeps its type, so
            // nothing is dropped.
            if (slot.touchId != 0) slot.cursor.visible = false;
        }
        return;
    }

    UpdateButtons();
    if (EffectSystem* effects = EffectSystem::Current()) effects->Update();
    messageWidget->Update();
    UpdateTutorial();
    if (app->IsFastForward()) {
        UpdateTutorial();
        UpdateTutorial();
    }

    const int32_t step = Step();
    CountDown(state.cobAimDelay, step);
    CountDown(state.sunFlashCountdown, step);

    if (state.shakeCountdown > 0) {
        state.shakeCountdown -= step;
        if (state.shakeCountdown > 0) {
            // The shaken place is worked out afresh from the resting camera on each tick, not
            // added to the last place, so the shake cannot drift.
            Move(-GetRestCameraX() +
                     CurveValueAtTimeInt(12, 0, state.shakeCountdown, 0, -state.shakeX, CurveType::UpDown),
                 CurveValueAtTimeInt(12, 0, state.shakeCountdown, 0, state.shakeY, CurveType::UpDown));
        } else {
            // Once the countdown is used up the board is put exactly at rest; without this it
            // would stay at the last shaken offset.
            Move(-GetRestCameraX(), 0);
        }
    }
    CountDown(state.coinBankCountdown, step);
    // Goes down by one per tick even in fast-forward, unlike the countdowns that take step.
    if (state.butterCountdown > 0 && ModeNumber(app->mGameMode) != kButteredPopcornMode) --state.butterCountdown;
    RestoreWidgetOrder();
    state.mainCounter += step;
    StartPoolSparkle();

    UpdateGridItems();
    UpdateRowFlames();
    UpdateGame();
    if (app->mGameMode == GameMode::ZenGarden) {
        if (ZenGarden* garden = app->GetZenGarden()) garden->Update();
    }
    for (int32_t run = 0; run < ruleRuns; ++run) challenge->Update();
    // Fast-forward is asked for again instead of reusing ruleRuns, so a change made by the objects
    // or rules during this tick counts here. The end sequence comes last and sees what they have
    // just done.
    const int32_t endRuns = app->IsFastForward() ? FenkGameState::kFastForwardFactor : 1;
    for (int32_t run = 0; run < endRuns; ++run) UpdateLevelEndSequence();
}

void Board::UpdateButtons() {
    const bool interactive = CanInteract();
    if (BoardButton* menu = GetButton(BoardButtonRole::Menu)) {
        // A locked menu button keeps its disabled flag as it is; the other buttons follow
        // CanInteract.
        if (!menu->mLocked) menu->mDisabled = !interactive;
        menu->Update();
    }
    if (BoardButton* extra = GetButton(BoardButtonRole::Extra)) {
        extra->mDisabled = !interactive;
        extra->Update();
    }
    if (BoardButton* view = GetButton(BoardButtonRole::ViewRivuvov); view != nullptr && app->IsLastStandLevelMode()) {
        // The street-view button is updated where the screen shows it: moved by the board's own place and back.
        view->mDisabled = !interactive;
        view->mRect.x += mX;
        view->mRect.y += mY;
        view->Update();
        view->mRect.x -= mX;
        view->mRect.y -= mY;
    }
    if (BoardButton* side = GetButton(BoardButtonRole::Side)) {
        side->mDisabled = !interactive;
        side->Update();
    }
}

// Called on every unpaused tick, but the stored id lets it start one sparkle. It waits until the
// board has been drawn, and if no particle system is returned the id stays 0 and the next tick
// tries again.
void Board::StartPoolSparkle() {
    if (!StageHasPool() || state.poolSparkleId != 0 || state.drawCount <= 0) return;
    ParticleSystem* sparkle = AddParticleSystem(ScaleByArtScaleF(static_cast<float>(kBoardOffsetX + kPoolSparkleX)),
                                                ScaleByArtScaleF(static_cast<float>(kBoardOffsetY + kPoolSparkleY)),
                                                kPoolSparkleOrder, ParticleType::POOLSPARKLY);
    if (sparkle != nullptr) state.poolSparkleId = static_cast<int32_t>(EffectIdOf(sparkle));
}

void Board::UpdateGame() {
    UpdateGameObjects();
    const int32_t step = Step();

    if (StageHasFog() && state.fogBlownCountdown > 0) {
        // How far blown fog is pushed aside. A start column further left needs a longer way:
        // column 5 gives 665 plus kBoardOffsetX, column 4 gives 80 more.
        const float target =
            1065.0f - 80.0f * static_cast<float>(GetFogStartColumn()) + static_cast<float>(kBoardOffsetX);
        if (app->mGameScene == GameScene::SeedChoice) {
            state.fogOffsetX = CurveValueAtTime(200, 0, state.fogBlownCountdown, target, 0.0f, CurveType::EaseOut);
        } else if (state.fogBlownCountdown < 2000) {
            // Below 2000 the fog drifts back, from target at 2000 to 0 when the countdown ends.
            state.fogOffsetX = CurveValueAtTime(2000, 0, state.fogBlownCountdown, target, 0.0f, CurveType::EaseOut);
        } else if (state.fogOffsetX < target) {
            // Pushes the fog out faster as it goes, by feeding its own offset back in as the time.
            // Starting the curve at -5 gets it moving: with a target of 665, offset 0 becomes
            // about 5, then about 10. From a start at 0 it would never leave 0.
            state.fogOffsetX =
                CurveValueAtTime(-5, static_cast<int32_t>(target), static_cast<int32_t>(state.fogOffsetX * 1.1f), 0.0f,
                                 target, CurveType::Linear);
        }
    }

    const bool survivalBetweenStages =
        app->IsSurvivalMode() && SurvivalStage() > 0 && app->mGameScene == GameScene::SeedChoice;
    // Level time stands still while seeds are chosen between survival stages, so the choice does
    // not use up level time.
    if (!survivalBetweenStages) state.levelTime += step;
    // Objects, fog offset and level time are handled before this return and so also move outside
    // play; the calls and countdowns after it do not.
    if (app->mGameScene != GameScene::Playing) return;

    UpdateSunFall();
    UpdateRivuvoVpawning();
    UpdateIce();
    CountDown(state.iceTrapCountdown, step);
    CountDown(state.fogBlownCountdown, step);

    if (state.levelTime == 900 && app->IsFirstTimeAdventure()) {
        if (state.level == 1) SetTutorialState(static_cast<int32_t>(TutorialState::Level1PickUpPeashooter));
        if (state.level == 2) {
            SetTutorialState(static_cast<int32_t>(TutorialState::Level2PickUpSunflower));
            DisplayAdvice(L"[ADVICE_PLANT_SUNFLOWER1]", MessageStyle::TutorialLevel2, -1);
            state.tutorialTimer = 500;
        }
    }
    UpdateProgressMeter();
    UpdateButterTouches();
}

void Board::UpdateGameObjects() {
    // Order matters within a tick: zombies move after plants, and projectiles after both, so a
    // projectile meets the zombies where they stand now.
    for (Plant& plant : plants.Live()) plant.Update();
    for (Zombie& zombie : zombies.Live()) zombie.Update();
    for (Projectile& projectile : projectiles.Live()) projectile.Update();
    UpdateCoins();
    for (FenkMower& mower : mowers.Live()) mower.Update();
    // Packets count plain ticks, so fast-forward runs them three times.
    const int32_t packetTicks = app->FastForwardInt(1);
    for (int32_t tick = 0; tick < packetTicks; ++tick) {
        for (SeedPacket& packet : seedBank->seedPackets) packet.Update();
    }
}

// Objects are marked with mDead first and released here in one go. Pointers to a marked object
// must not be kept across this call.
void Board::RemoveDeadObjects() {
    auto dead = [](const auto& object) { return object.mDead; };
    plants.FreeIf(dead);
    zombies.FreeIf(dead);
    projectiles.FreeIf(dead);
    coins.FreeIf(dead);
    mowers.FreeIf(dead);
    gridItems.FreeIf(dead);
}

void Board::UpdateGridItems() {
    const int32_t step = Step();
    for (GridItem& item : gridItems.Live()) {
        if (item.gridItemType == GridItemType::GraveStone) {
            // The counter waits for gravesRising and stops at 100 or just past it: 99 with a step
            // of 3 ends at 102.
            if (state.gravesRising && item.gridItemCounter < 100) item.gridItemCounter += step;
        } else if (item.gridItemType == GridItemType::Crater && app->mGameScene == GameScene::Playing) {
            if (item.gridItemCounter > 0) item.gridItemCounter -= step;
            if (item.gridItemCounter == 0) item.Die();
        }
        item.Update();
    }
}

void Board::UpdateRowFlames() {
    if (state.rowFireCountdown <= 0) return;
    state.rowFireCountdown -= Step();
    // The number of flames in a row still burning. At 50 ticks or more none go out; at 25 it is 6,
    // so flames 0 to 5 go out; at 0 it is 0 and all 12 are done.
    const int32_t lit =
        CurveValueAtTimeInt(kRowFlameFadeTicks, 0, state.rowFireCountdown, kRowFireFlames, 0, CurveType::Linear);
    for (auto& row : state.rowFireReanims) {
        for (int32_t flame = 0; flame <= kRowFireFlames - 1 - lit; ++flame) {
            int32_t& id = row[static_cast<size_t>(flame)];
            if (Reanimation* fire = id != 0 ? ReanimationTryGet(static_cast<PoolId>(id)) : nullptr) {
                fire->SetFramesForAnim("anim_done");
                fire->mLoopType = ReanimLoopType::PlayOnceFullLastFrame;
                fire->mLoopCount = 0;
                fire->mAnimRate = kRowFlameDoneRate;
            }
            // Clearing the id makes each flame start its closing animation once. Otherwise the
            // next tick would set it again from the beginning.
            id = 0;
        }
    }
}

void Board::UpdateIce() {
    const int32_t step = Step();
    for (int32_t row = 0; row < kGridRows; ++row) {
        int32_t& countdown = state.iceCountdown[static_cast<size_t>(row)];
        // Zero means the row has no ice running, so its iceX is left alone.
        if (countdown == 0) continue;
        countdown -= step;
        if (CounterMet(countdown, 0, step)) state.iceX[static_cast<size_t>(row)] = kIceTrailStartX;
    }
}

// Takes whole steps and ignores the seconds. Animations and fog stop with the pause, and the
// doubling for mode 28 does not reach the fog.
void Board::UpdateElapsed(double /*stepSeconds*/, int32_t steps) {
    if (state.paused) return;
    // Mode 28 runs the animations twice as fast.
    const int32_t animationSteps = ModeNumber(app->mGameMode) == 28 ? steps * 2 : steps;
    for (Zombie& zombie : zombies.Live()) zombie.UpdateReanim(animationSteps);
    for (Plant& plant : plants.Live()) plant.UpdateReanim(animationSteps);
    UpdateFog(steps);
}

void Board::UpdateFog(int32_t steps) {
    if (!StageHasFog()) return;
    // Fog thickens by 20 per step while it is being blown out, by 1 while it drifts back, and by 3
    // otherwise.
    int32_t rate = 3;
    if (state.fogBlownCountdown >= 2000) {
        rate = 20;
    } else if (state.fogBlownCountdown >= 1) {
        rate = 1;
    }
    const int32_t first = GetFogStartColumn();
    for (int32_t column = std::max(first, 0); column < kGridColumns; ++column) {
        // The first fog column stays thinner than the rest. At 190, five steps at rate 3 would
        // give 205, which is held to 200. If the start column is negative the loop begins at 0 and
        // no column gets the lower limit.
        const int32_t limit = column == first ? 200 : 255;
        for (int32_t& alpha : state.fogDensity[static_cast<size_t>(column)])
            alpha = std::min(alpha + rate * steps, limit);
    }
}
