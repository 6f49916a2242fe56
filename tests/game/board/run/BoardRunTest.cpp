/*
 * Plays the first level in the real application on a headless host and checks that its waves keep
 * the same clock as on a bare board. WaveApp wraps the application's update and sound calls, keeps
 * the field empty and records what it sees once `watching` is set. AtTick polls the host until
 * enough updates have been counted, then runs the next step, so the test is a chain of nested
 * steps: set up, check after 16000 updates, lose, check again 1000 updates later, close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "game/app/FenkApp.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/support/RunningGame.h"

// The real application over the placeholder fixture, a level played on the host's run loop. Each run is a process
// of its own.

namespace {

/// The application with every update of a level in play counted and looked at: the field is kept empty (every
/// zombie freed on the update it came), and the waves, the sounds, the meter and the sky's sun are recorded.
class WaveApp : public FenkApp {
public:
    void PlaySample(int soundId) override {
        // Sounds made while loading or setting up the level are left out, but they are still
        // played.
        if (watching) sounds.emplace_back(ticks, soundId);
        FenkApp::PlaySample(soundId);
    }
    void UpdateApp() override {
        // Counted before the update runs, so a sound played during it carries that update's
        // number. The first watched update is 1.
        if (watching && mBoard != nullptr) ++ticks;
        FenkApp::UpdateApp();
        // The board is checked again, since the update itself may have changed it.
        if (!watching || mBoard == nullptr) return;
        Board& board = *mBoard;
        // Freed, not killed: a killed last zombie would drop the level's award and end the waves' clock.
        for (Zombie& zombie : board.zombies.Live()) {
            // The body is a separate reanimation found by its id, and the id is lost when the
            // zombie is freed. It has to be ended first or it would stay behind in the effect
            // system.
            if (Reanimation* body = ReanimationTryGet(zombie.bodyReanimId)) body->Die();
        }
        board.zombies.FreeAll();
        const BoardState& state = board.state;
        if (state.currentWave != wave) {
            // `wave` still holds the number from before the update, so the first wave is stored
            // under 0. It is only brought up to date afterwards, which the check for wave 9
            // depends on.
            waveTicks[wave] = ticks;
            if (wave == 9) flagRaiseAfterWave9 = state.flagRaiseCountdown;
            wave = state.currentWave;
        }
        // A tick of 0 stands for "not seen yet", which works because counting starts at 1. Only
        // the first huge wave's advice is kept, while the advice is still on show.
        if (state.adviceId == 41 && hugeWaveAdvice == 0) {
            hugeWaveAdvice = ticks;
            hugeWaveStyle = board.messageWidget->style;
        }
        if (state.sunDrops != sunDrops) {
            sunIntervals.push_back(ticks - lastSunTick);
            lastSunTick = ticks;
            sunDrops = state.sunDrops;
        }
        // Once set it stays set, so a single fall anywhere in the run is still known at the end.
        meterFell = meterFell || state.progressMeter < meter;
        meter = state.progressMeter;
        meterHighest = std::max(meterHighest, meter);
        for (const Reanimation& text : mEffectSystem->mReanimationHolder.mReanimations.Live()) {
            // The text stays alive over several updates, so only the first sighting is kept.
            if (text.mReanimationType == ReanimationType::FINALWAVE && finalWaveTick == 0) {
                finalWaveTick = ticks;
                // The last column of the matrix holds the translation, which is where the text is
                // placed.
                finalWaveAt = {text.mOverlayMatrix.m02, text.mOverlayMatrix.m12};
                finalWaveOrder = text.mRenderOrder;
            }
        }
    }

    // Off until the level is set up; from then on `ticks` and the board's own counter run side by
    // side.
    bool watching = false;
    int32_t ticks = 0;
    int32_t wave = 0;
    std::map<int32_t, int32_t> waveTicks;  // wave -> the update it came on
    std::vector<std::pair<int32_t, int>> sounds;
    int32_t flagRaiseAfterWave9 = 0;
    int32_t hugeWaveAdvice = 0;
    MessageStyle hugeWaveStyle = MessageStyle::None;
    int32_t sunDrops = 0;
    int32_t lastSunTick = 0;
    std::vector<int32_t> sunIntervals;
    int32_t meter = 0;
    int32_t meterHighest = 0;
    bool meterFell = false;
    int32_t finalWaveTick = 0;
    std::pair<float, float> finalWaveAt;
    int32_t finalWaveOrder = 0;
};

using BoardRun = RunningGame<WaveApp>;

// Also the longest a step can lag behind its tick in host time, so checks must not expect the
// exact count that was asked for.
constexpr uint64_t kPollMs = 500;

/// Runs `step` once the application has counted `ticks` updates of play.
void AtTick(host::HeadlessHost& headless, WaveApp*& app, uint64_t atMs, int32_t ticks,
            std::function<void(uint64_t)> step) {
    // Too early, the call queues itself again one poll later with the same step. `headless` and
    // `app` are captured by reference and must outlive the whole chain; the step is copied, so
    // what it captured by value stays valid.
    headless.At(atMs, host::script::Call{[&headless, &app, atMs, ticks, step] {
                    if (app->ticks < ticks) {
                        AtTick(headless, app, atMs + kPollMs, ticks, step);
                        return;
                    }
                    step(atMs);
                }});
}

TEST_F(BoardRun, TheFirstLevelsWavesComeOnTheClockAndTheLossStopsThem) {
    options.resources = FENK_APP_FIXTURE "/bundle";
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, WaveApp*& app) {
                  OnceLoaded(headless, app, 50, [&headless, &app](uint64_t now) {
                      // A player who has finished the adventure once, at its first level.
                      app->mPlayerInfo = app->mProfileMgr->AddProfile("Wave");
                      app->mPlayerInfo->level = 1;
                      app->mPlayerInfo->adventureCompletions = 1;
                      app->mGameMode = GameMode::Adventure;
                      // Seeded before the game starts so that each run draws the same random
                      // numbers. The sun checks still accept the whole range and don't depend on
                      // this seed.
                      Kavo::gRandom.Seed(1234);
                      app->StartGame();
                      ASSERT_NE(app->mBoard, nullptr);
                      Board& board = *app->mBoard;
                      board.PlaceFenkMowers();
                      app->EnterPlayingScene();
                      ASSERT_EQ(app->mGameScene, GameScene::Playing);
                      EXPECT_EQ(board.state.background, 0);
                      // Five rows are in use and the sixth is 0, which matches the five mowers
                      // below.
                      EXPECT_EQ(board.state.rowKind, (std::array<int32_t, 6>{1, 1, 1, 1, 1, 0}));
                      EXPECT_EQ(board.state.sun, 50);
                      EXPECT_EQ(board.state.numWaves, 20);
                      EXPECT_EQ(board.mowers.LiveCount(), 5u);
                      for (const FenkMower& mower : board.mowers.Live()) {
                          EXPECT_FALSE(mower.visible);
                          EXPECT_EQ(mower.posX, 64.0f);
                          // One row is 100 high: row 0 gives 232 and row 4 gives 632.
                          EXPECT_EQ(mower.posY, static_cast<float>(232 + 100 * mower.row));
                      }
                      EXPECT_GE(board.state.sunCountdown, 425);
                      EXPECT_LE(board.state.sunCountdown, 700);
                      // Set last, so that nothing from the set-up above is recorded.
                      app->watching = true;

                      AtTick(headless, app, now + kPollMs, 16000, [&headless, &app](uint64_t now) {
                          WaveApp& run = *app;
                          Board& board = *run.mBoard;
                          // Compared with the counted updates and not with 16000, because the poll
                          // may arrive some updates late.
                          EXPECT_EQ(board.state.mainCounter, run.ticks) << "one board update a step";
                          ASSERT_EQ(run.waveTicks.size(), 20u);
                          for (int32_t wave = 0; wave <= 8; ++wave) EXPECT_EQ(run.waveTicks[wave], 1800 + 601 * wave);
                          // The huge wave at index 9 starts a new run of 601 steps: wave 18 comes
                          // at 7954 + 5409 = 13363.
                          for (int32_t wave = 9; wave <= 18; ++wave) {
                              EXPECT_EQ(run.waveTicks[wave], 7954 + 601 * (wave - 9)) << wave;
                          }
                          EXPECT_EQ(run.waveTicks[19], 14709);
                          EXPECT_EQ(run.flagRaiseAfterWave9, 99);  // 100, counted once by the meter that update
                          EXPECT_EQ(run.hugeWaveAdvice, 7204);
                          EXPECT_EQ(run.hugeWaveStyle, MessageStyle::HugeWave);
                          std::vector<std::pair<int32_t, int>> heard;
                          for (const auto& [tick, sound] : run.sounds) {
                              // The real application plays other sounds as well, so only the four
                              // that belong to the waves are kept, in the order they were heard.
                              if (sound == SOUND_AWOOGA || sound == SOUND_SIREN || sound == SOUND_HUGE_WAVE ||
                                  sound == SOUND_FINALWAVE) {
                                  heard.emplace_back(tick, sound);
                              }
                          }
                          const std::vector<std::pair<int32_t, int>> expected = {
                              {1795, SOUND_AWOOGA},     {7229, SOUND_HUGE_WAVE}, {7954, SOUND_SIREN},
                              {13984, SOUND_HUGE_WAVE}, {14709, SOUND_SIREN},    {14769, SOUND_FINALWAVE}};
                          EXPECT_EQ(heard, expected);
                          // The text appears on the update of the last wave itself, 60 updates
                          // before its sound at 14769.
                          EXPECT_EQ(run.finalWaveTick, 14709);
                          EXPECT_EQ(run.finalWaveAt, std::make_pair(174.0f, 120.0f));
                          EXPECT_EQ(run.finalWaveOrder, 800000);
                          EXPECT_EQ(board.state.currentWave, 20);
                          EXPECT_EQ(board.state.graveZombieCountdown, 0) << "the rise found no stone";
                          EXPECT_FALSE(run.meterFell);
                          EXPECT_EQ(run.meterHighest, 150);
                          ASSERT_GE(run.sunIntervals.size(), 3u);
                          // The first interval runs from the start of the watch, so it has the
                          // bounds of the opening countdown and not those of the loop below.
                          EXPECT_GE(run.sunIntervals[0], 425);
                          EXPECT_LE(run.sunIntervals[0], 700);
                          for (size_t n = 1; n < run.sunIntervals.size(); ++n) {
                              const int32_t low = std::min(950, 425 + 10 * static_cast<int32_t>(n));
                              EXPECT_GE(run.sunIntervals[n], low) << n;
                              EXPECT_LE(run.sunIntervals[n], low + 274) << n;
                          }

                          // The zombie at the house ends it, as its own update will call it.
                          board.GameOver(nullptr);
                          EXPECT_EQ(run.mGameScene, GameScene::ZombiesWon);
                          EXPECT_EQ(run.mLevelExitReason, LevelExitReason::GameOver);
                          // These are read after the loss and captured by value, as the next step
                          // runs long after this one has returned.
                          const int32_t sun = board.state.sun;
                          const int32_t countdown = board.state.zombieCountdown;
                          const int32_t drops = board.state.sunDrops;
                          const int32_t at = run.ticks;
                          // Updates are still counted after the loss because the board still
                          // exists, so the wait ends although the level stands still.
                          AtTick(headless, app, now + kPollMs, at + 1000,
                                 [&headless, &app, sun, countdown, drops](uint64_t now) {
                                     // Looked up again through the application; the reference from
                                     // the outer step belongs to a call that has ended.
                                     Board& board = *app->mBoard;
                                     EXPECT_EQ(board.state.sun, sun);
                                     EXPECT_EQ(board.state.sunDrops, drops);
                                     EXPECT_EQ(board.state.currentWave, 20);
                                     EXPECT_EQ(board.state.zombieCountdown, countdown);
                                     // Cleared so that a second GameOver would show if it set the
                                     // reason again. It must do nothing once the zombies have won.
                                     app->mLevelExitReason = LevelExitReason::None;
                                     board.GameOver(nullptr);
                                     EXPECT_EQ(app->mLevelExitReason, LevelExitReason::None) << "a second call";
                                     EXPECT_EQ(app->mGameScene, GameScene::ZombiesWon);
                                     // The close is queued for one poll later, after this step has
                                     // returned.
                                     headless.At(now + kPollMs, host::script::Close{});
                                 });
                      });
                  });
              }),
              0);
}

}  // namespace
