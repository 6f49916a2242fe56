/*
 * Drops sun from the sky, sends the zombie waves and moves the progress meter, all from countdowns
 * kept in the board's saved state. UpdateRivuvoVpawning runs the wave cycle: a countdown, a
 * warning shortly before its end, a longer pause ahead of a flag wave, then SpawnZombieWave and a
 * fresh countdown. SpawnZombieWave moves currentWave on, so before it the field is the index of
 * the wave to come, and after it the newest wave on the field is currentWave - 1. GetWaveHealth
 * measures that newest wave, both to bring the next one forward and to fill the meter.
 */
#include <algorithm>
#include <cmath>

#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Compares by number because callers name modes by their ModeNumber value; an empty list matches
// nothing.
bool ModeIn(GameMode mode, std::initializer_list<int32_t> numbers) {
    return std::ranges::find(numbers, ModeNumber(mode)) != numbers.end();
}

constexpr int32_t kHugeWaveAdvice = 41;
constexpr int32_t kHugeWaveTicks = 750;
constexpr int32_t kHugeWaveSoundAt = 725;
constexpr int32_t kWaveWarningAt = 5;
constexpr int32_t kEarlyWaveAfter = 400;
constexpr int32_t kFinalWaveSoundTicks = 60;
constexpr int32_t kProgressMeterWidth = 150;
constexpr int32_t kProgressFlagWidth = 12;

}  // namespace

// Every early return leaves sunCountdown as it was, so a level that stops dropping sun for a while
// resumes with the same wait left.
void Board::UpdateSunFall() {
    const GameMode mode = app->mGameMode;
    if (StageIsNight() || IsLevelEnding()) return;
    if (ModeIn(mode, {19, 42, 71, 43, 44, 30}) || app->IsLastStandLevelMode() || ModeIn(mode, {31})) return;
    if (app->IsIZombieLevel() || app->IsScaryPotterLevel() || app->IsSquirrelMode() || HasNoShovel()) return;
    if (state.tutorialState == static_cast<int32_t>(TutorialState::SlotMachinePull)) return;
    const bool earlyTutorial = state.tutorialState == static_cast<int32_t>(TutorialState::Level1PickUpPeashooter) ||
                               state.tutorialState == static_cast<int32_t>(TutorialState::Level1PlantPeashooter);
    // With no plant on the field the early tutorial holds the sun back; the countdown starts to
    // run once one stands there.
    if (earlyTutorial && plants.LiveCount() == 0) return;

    state.sunCountdown -= Step();
    if (state.sunCountdown > 0) return;
    // The draws keep their order (place, then interval) so that a level's sun repeats.
    const int32_t x = kBoardFieldLeft + Kavo::RandomInt(kSunFallRangeX);
    AddCoin(x, kSunFallStartY, CoinType::Sun, CoinMotion::FromSky);
    ++state.sunDrops;
    // The wait grows by 10 ticks with each drop, and the count is raised first: after the first
    // drop the base is 435, after the 52nd 945, and from the 53rd on it stays at 950. The random
    // part is added after the cap, so the total can exceed 950.
    state.sunCountdown = std::min(950, 425 + 10 * state.sunDrops) + Kavo::RandomInt(275);
}

void Board::UpdateRivuvoVpawning() {
    const GameMode mode = app->mGameMode;
    if (mode == GameMode::IntroScene) return;
    const int32_t step = Step();

    // Counted ahead of the tutorial and level-ending returns below, so a sound that
    // StartNextWaveEffects has scheduled still plays when the waves are held.
    if (state.finalWaveSoundCountdown >= 1) {
        state.finalWaveSoundCountdown -= step;
        if (CounterMet(state.finalWaveSoundCountdown, 0, step)) PlaySample(SOUND_FINALWAVE);
    }
    const int32_t tutorial = state.tutorialState;
    if ((tutorial >= 1 && tutorial <= 3) || tutorial == static_cast<int32_t>(TutorialState::SlotMachinePull)) return;
    if (IsLevelEnding()) return;

    if (state.graveZombieCountdown >= 1) {
        state.graveZombieCountdown -= step;
        if (CounterMet(state.graveZombieCountdown, 0, step)) SpawnRivuvovFromGraves();
    }

    // While this pause runs, the return in the last branch keeps zombieCountdown from moving, so
    // the flag wave cannot arrive before the pause is over.
    if (state.hugeWaveCountdown >= 1) {
        state.hugeWaveCountdown -= step;
        if (CounterMet(state.hugeWaveCountdown, 0, step)) {
            ClearAdvice(kHugeWaveAdvice);
            StartNextWaveEffects();
            state.zombieCountdown = step;  // the flag wave comes on the next step of this same update
        } else if (CounterMet(state.hugeWaveCountdown, kHugeWaveSoundAt, step)) {
            PlaySample(SOUND_HUGE_WAVE);
        } else {
            return;
        }
    }

    // A true result ends the update here, before the ordinary countdown is touched, so a challenge
    // can take over the timing of its own waves.
    if (challenge->UpdateRivuvoVpawning()) return;

    // currentWave equals numWaves once the last wave has been sent. Past that point only survival
    // and levels that do not end with their waves go on, and survival merely lets the countdown
    // run without spawning.
    const bool allOut = state.currentWave == state.numWaves;
    if (allOut) {
        if (IsFinalSurvivalStage() || ModeIn(mode, {30, 31}) || app->IsLastStandLevelMode()) return;
        if (!app->IsSurvivalMode() && !app->IsNonWaveEndingLevel()) return;
    }

    state.zombieCountdown -= step;
    if (allOut && app->IsSurvivalMode()) {
        // The stage's completion comes with the level end.
        return;
    }

    const int32_t elapsed = state.zombieCountdownStart - state.zombieCountdown;
    // Brings the next wave forward when the newest one is weak enough, but not within its first
    // 400 ticks. With a countdown started at 2800 and a threshold of 600, health of 600 or less at
    // 2399 left cuts the wait to 200 ticks. zombieCountdownStart keeps its 2800, so elapsed time
    // and the progress meter leap ahead too.
    if (state.zombieCountdown > 5 && elapsed > kEarlyWaveAfter) {
        const int32_t limit = app->IsFastForward() ? 201 : 200;
        if (GetWaveHealth(state.currentWave - 1) <= state.waveHealthThreshold && state.zombieCountdown > limit) {
            state.zombieCountdown = limit;
        }
    }

    if (CounterMet(state.zombieCountdown, kWaveWarningAt, step)) {
        // A flag wave swaps the last few ticks for the long pause and gets its effects when that
        // pause ends; any other wave gets them here, just before it spawns.
        if (IsFlagWave(state.currentWave)) {
            ClearAdviceImmediately();
            DisplayAdviceAgain(L"[ADVICE_HUGE_WAVE]", MessageStyle::HugeWave, kHugeWaveAdvice);
            state.hugeWaveCountdown = kHugeWaveTicks;
            return;
        }
        StartNextWaveEffects();
    }

    if (state.zombieCountdown > (app->IsFastForward() ? 2 : 0)) return;

    SpawnZombieWave();
    // Must follow SpawnZombieWave, which puts the zombies on the field and raises currentWave;
    // only then does currentWave - 1 name the wave just sent.
    state.waveStartHealth = GetWaveHealth(state.currentWave - 1);
    const bool special = app->IsWallnutBowlingLevel() || ModeIn(mode, {30, 31}) || app->IsLastStandLevelMode();
    if (state.currentWave == state.numWaves && app->IsSurvivalMode()) {
        state.waveHealthThreshold = 0;
        state.zombieCountdown = 5499;
    } else if (IsFlagWave(state.currentWave) && !special) {
        // currentWave is already the next wave here, so this is the long wait before a flag wave.
        // A threshold of 0 means the present wave must have no health left before that wait can be
        // cut short.
        state.waveHealthThreshold = 0;
        state.zombieCountdown = 4500;
    } else {
        // Half to 65% of the starting health: a wave that began with 1000 lets the next one come
        // early once it is down to a value between 500 and 650.
        state.waveHealthThreshold =
            static_cast<int32_t>(RandomFloatRange(0.5f, 0.65f) * static_cast<float>(state.waveStartHealth));
        if (app->IsLittleTroubleLevel() || ModeIn(mode, {26, 31, 30})) {
            state.zombieCountdown = 750;
        } else if (const LastStandLevel* lastStand = LastStand(); lastStand != nullptr) {
            state.zombieCountdown = lastStand->waveInterval;
            // Replaces the threshold set above with a higher one, 70 to 85%, so less damage is
            // needed to bring the next wave forward.
            state.waveHealthThreshold =
                static_cast<int32_t>(RandomFloatRange(0.7f, 0.85f) * static_cast<float>(state.waveStartHealth));
        } else {
            state.zombieCountdown = 2500 + Kavo::RandomInt(600);
        }
    }
    // Kept as the full length of the wait; the early-wave check and UpdateProgressMeter both work
    // out elapsed time from it.
    state.zombieCountdownStart = state.zombieCountdown;
}

void Board::SpawnZombieWave() {
    challenge->PrepareWave();
    const int32_t wave = state.currentWave;
    // The wave index must be below the size of waveRivuvov. A list shorter than its row ends at
    // the first -1, and a full row has no end mark.
    const auto& list = state.waveRivuvov[static_cast<size_t>(wave)];
    if (app->IsBungeeBlitzLevel()) {
        BungeeTargets targets{};
        // Filled once per wave and handed to each drop, so all the drops of a wave work from the
        // same targets.
        FillBungeeTargets(targets);
        for (const int32_t type : list) {
            if (type == -1) break;
            const ZombieType kind = ZombieTypeOf(type);
            if (kind == ZombieType::BUNGEE_ZOMBIE || kind == ZombieType::ZOMBONI) {
                AddZombie(kind, wave);
            } else {
                BungeeDropZombie(targets, kind);
            }
        }
    }
    for (int32_t type : list) {
        // The loop above has already sent this list on a bungee blitz level; without this check
        // its zombies would come twice.
        if (app->IsBungeeBlitzLevel()) break;
        if (type == -1) break;
        if (type == ZombieTypeNumber(ZombieType::ZOMBIE_BOBSLED_TEAM)) {
            // Without ice far enough left a bobsled team comes as four plain zombies; ice comes with the zomboni.
            for (int32_t i = 0; i < 4; ++i) AddZombie(ZombieType::ZOMBIE, wave);
            continue;
        }
        AddZombie(ZombieTypeOf(type), wave);
    }
    // Set only with the last wave; UpdateRivuvoVpawning counts it down and then calls
    // SpawnRivuvovFromGraves.
    if (state.numWaves == wave + 1) state.graveZombieCountdown = app->IsFastForward() ? 210 : 200;
    if (IsFlagWave(wave)) state.flagRaiseCountdown = 100;
    ++state.currentWave;
    ++state.wavesSpawned;
}

// Runs before SpawnZombieWave, so currentWave is still the index of the wave about to come: 0 for
// the first and numWaves - 1 for the last.
void Board::StartNextWaveEffects() {
    const GameMode mode = app->mGameMode;
    const LastStandLevel* lastStand = LastStand();
    bool finalText = state.currentWave + 1 == state.numWaves && !HasNextSurvivalStage() && !ModeIn(mode, {30, 31}) &&
                     !app->IsLastStandLevelEndless();
    // In a last stand level with a fixed number of stages each stage has a last wave, so the text
    // is kept for the one in the last stage.
    if (finalText && lastStand != nullptr && !lastStand->endless) finalText = SurvivalStage() + 1 == lastStand->stages;
    if (finalText) {
        // The card shows once and is gone.
        if (Reanimation* card =
                AddReanimation(static_cast<float>(kFinalWavePos.x + kBoardOffsetX), static_cast<float>(kFinalWavePos.y),
                               kRenderOrderFinalWave, ReanimationType::FINALWAVE, true))
            card->mLoopType = ReanimLoopType::PlayOnce;
        state.finalWaveSoundCountdown = kFinalWaveSoundTicks;
    }

    if (state.currentWave == 0) {
        PlaySample(SOUND_AWOOGA);
    } else if (app->IsWhackAZombieLevel()) {
        if (state.currentWave == state.numWaves - 1) PlaySample(SOUND_SIREN);
    } else if (IsFlagWave(state.currentWave)) {
        PlaySample(SOUND_SIREN);
    }
}

// Adds up what is left of one wave that still counts against the player. A shield counts for a
// fifth: body 270 with a shield of 151 gives 270 + 30.2, cut to 300, and flying health is added
// whole afterwards.
int32_t Board::GetWaveHealth(int32_t wave) const {
    int32_t sum = 0;
    for (const Zombie& zombie : zombies.Live()) {
        if (zombie.waveIndex != wave || zombie.hypnotised || zombie.IsDeadOrDying()) continue;
        if (zombie.zombieType == ZombieType::BUNGEE_ZOMBIE || zombie.leaderZombieId != 0) continue;
        // Truncated after each zombie's share of its shield.
        sum = static_cast<int32_t>(static_cast<float>(sum + zombie.bodyHealth + zombie.helmHealth) +
                                   0.2f * static_cast<float>(zombie.shieldHealth)) +
              zombie.flyingHealth;
    }
    return sum;
}

void Board::SpawnRivuvovFromGraves() {
    if (ModeIn(app->mGameMode, {16, 32})) return;
    if (StageHasPool()) {
        SpawnRivuvovFromPool();
        return;
    }
    // Unlike the pool case this does not return, so on a roof any grave stones are still gone
    // through below.
    if (StageHasRoof()) SpawnRivuvovFromSky();
    // A grave with no zombie to send stops the rise.
    for (GridItem& stone : gridItems.Live()) {
        if (stone.gridItemType != GridItemType::GraveStone || stone.gridItemCounter < 100) continue;
        Zombie* riser = AddZombie(PickRiserZombieType(), state.currentWave);
        if (riser == nullptr) return;
        riser->RiseFromGrave(stone.gridX, stone.gridY);
    }
}

void Board::RemovePreviewRivuvov() {
    for (Zombie& zombie : zombies.Live()) {
        if (zombie.waveIndex == static_cast<int32_t>(ZombieWave::StreetPreview)) zombie.DieNoLoot(false);
    }
}

bool Board::IsFinalSurvivalStage() const {
    if (!app->IsSurvivalMode()) return false;
    const int32_t perFlag = GetWavesPerFlag();
    if (perFlag <= 0) return false;
    // Counts the flags completed by the end of this stage. With 10 waves a stage and 10 a flag,
    // stage 4 gives 5 * 10 / 10 = 5, which is the final stage of normal survival. Other survival
    // modes never have a final one.
    const int32_t flags = (SurvivalStage() + 1) * GetWavesPerSurvivalStage() / perFlag;
    if (app->IsSurvivalNormal()) return flags > 4;
    if (app->IsSurvivalHard()) return flags > 9;
    return false;
}

bool Board::IsFinalOnslaught() const {
    const LastStandLevel* lastStand = LastStand();
    if (ModeIn(app->mGameMode, {30})) return SurvivalStage() == 4;
    if (lastStand == nullptr || lastStand->endless) return false;
    return SurvivalStage() + 1 == lastStand->stages;
}

bool Board::HasNextSurvivalStage() const {
    return app->IsSurvivalMode() && !IsFinalSurvivalStage();
}

// Not the plain opposite of IsFinalOnslaught: outside mode 30 and the last stand levels both
// return false.
bool Board::HasNextOnslaught() const {
    const LastStandLevel* lastStand = LastStand();
    if (ModeIn(app->mGameMode, {30})) return SurvivalStage() != 4;
    if (lastStand == nullptr) return false;
    return lastStand->endless || SurvivalStage() + 1 != lastStand->stages;
}

bool Board::ProgressMeterHasFlags() const {
    if (app->IsFirstTimeAdventure() && state.level == 1) return false;
    if (app->IsWhackAZombieLevel() || app->IsFinalBossLevel()) return false;
    return !(ModeIn(app->mGameMode, {20, 23, 44}) || app->IsSlotMachine() || app->IsSquirrelMode() ||
             app->IsIZombieLevel());
}

Zombie* Board::GetBossZombie() const {
    for (Zombie& zombie : zombies.Live()) {
        if (zombie.zombieType == ZombieType::BOSS) return &zombie;
    }
    return nullptr;
}

void Board::UpdateProgressMeter() {
    if (app->IsFinalBossLevel()) {
        const Zombie* boss = GetBossZombie();
        if (boss == nullptr || boss->IsDeadOrDying() || boss->bodyMaxHealth <= 0) {
            state.progressMeter = kProgressMeterWidth;
        } else {
            // Multiplied before dividing, since whole-number division would otherwise lose the
            // share: a boss at 400 of 1000 gives 600 * 150 / 1000 = 90.
            state.progressMeter = (boss->bodyMaxHealth - boss->bodyHealth) * kProgressMeterWidth / boss->bodyMaxHealth;
        }
        return;
    }
    if (state.currentWave == 0) return;
    if (state.flagRaiseCountdown > 0) --state.flagRaiseCountdown;

    const bool flags = ProgressMeterHasFlags();
    const int32_t perFlag = std::max(GetWavesPerFlag(), 1);
    int32_t width = kProgressMeterWidth;
    // Takes the flags' room out of the track first; it is given back below as each flag is
    // reached. With 20 waves and 10 a flag, 24 of 150 go to flags and 126 to waves. At currentWave
    // 10 the stretch runs from 59 to 66, and the one flag reached shifts it to 71 to 78.
    if (flags) width -= kProgressFlagWidth * (state.numWaves / perFlag);
    // A one-wave level would divide by zero.
    const int32_t divisor = std::max(state.numWaves - 1, 1);
    const int32_t perWave = width / divisor;
    int32_t from = (state.currentWave - 1) * width / divisor;
    int32_t to = state.currentWave * width / divisor;
    if (flags) {
        from += kProgressFlagWidth * (state.currentWave / perFlag);
        to += kProgressFlagWidth * (state.currentWave / perFlag);
    }
    float fraction = state.zombieCountdownStart != 0
                         ? static_cast<float>(state.zombieCountdownStart - state.zombieCountdown) /
                               static_cast<float>(state.zombieCountdownStart)
                         : 0.0f;
    if (state.waveHealthThreshold != -1) {
        const int32_t range = std::max(state.waveStartHealth - state.waveHealthThreshold, 1);
        const float share =
            static_cast<float>(range + state.waveHealthThreshold - GetWaveHealth(state.currentWave - 1)) /
            static_cast<float>(range);
        // The further along of time and damage wins. A wave that began at 1000 with a threshold of
        // 600 and now has 800 left gives 200 / 400 = 0.5, even if little time has passed.
        fraction = std::max(fraction, share);
    }
    const int32_t target = std::clamp(
        static_cast<int32_t>(std::lround(static_cast<float>(to - from) * fraction)) + from, 1, kProgressMeterWidth);
    const int32_t gap = target - state.progressMeter;
    const int32_t step = Step();
    // The meter creeps towards its target and never moves back. More than one wave behind, it
    // gains a point every 5 ticks at a step of 1, otherwise every 20. The step must stay between 1
    // and 5, because a larger one makes 5 / step zero and the remainder divides by it.
    if (gap > perWave) {
        if (state.levelTime % (5 / step) == 0) ++state.progressMeter;
    } else if (gap > 0) {
        if (state.levelTime % (20 / step) == 0) ++state.progressMeter;
    }
}
