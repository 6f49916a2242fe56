/*
 * Plays four scripted games, each in a child run, and checks the board, the player and the app at
 * every milestone. A test body only schedules work: Loaded waits for a player, then Until polls a
 * condition and hands the time it came true to the next lambda. The nesting is therefore the
 * timeline, read from the outside in. The game goes on ticking between polls, so a value that must
 * be exact is read in the same step as the call that sets it. The innermost step schedules the
 * Close that ends the run, and the parent expects RunChild to answer 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "game/app/FenkApp.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/modes/GameMusic.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Zombie.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/support/RunningGame.h"

// The real game on the headless host, played through the ends of its last level, a survival stage and a last-stand
// stage. Each run is a process of its own; the board's own tick and the intro run between the steps.

namespace {

using ModesRun = RunningGame<FenkApp>;

// Also the gap between steps: a new wait starts one poll after the moment the previous condition
// held.
constexpr uint64_t kPollMs = RunningGameTiming::kPollMs;
// Counts polls, not milliseconds, so a change to kPollMs changes the time allowed. The budget
// starts afresh with each Until, so a test with three waits in a row may use it three times.
constexpr int32_t kGiveUpPolls = 1200;  // two minutes of play

/// Runs `step` every poll until it answers true, then `next`; a run that never gets there fails and closes.
void Until(host::HeadlessHost& headless, uint64_t atMs, const char* what, std::function<bool()> step,
           std::function<void(uint64_t)> next, int32_t pollsLeft = kGiveUpPolls) {
    // The step and its successor are moved into the poll chain and run after this call has
    // returned, so they must not capture locals of the calling lambda by reference. The tests
    // capture headless and app by reference, since both outlive the steps, and plain numbers by
    // value.
    PollUntil(headless, atMs, what, std::move(step), std::move(next), pollsLeft);
}

/// Once loading has finished: a player, made current.
void Loaded(host::HeadlessHost& headless, FenkApp*& app, std::function<void(uint64_t)> next) {
    // The pointer is passed by reference, so a later step reads what app points to when it runs,
    // not a copy taken now.
    LoadedWithPlayer(headless, app, "Ann", std::move(next));
}

int32_t CountCoins(const Board& board, CoinType type) {
    int32_t count = 0;
    // A coin marked dead can still be among the live ones until the board frees it, so the flag is
    // tested too. The bool adds 0 or 1: two live suns and a dead one count as 2.
    for (const Coin& coin : board.coins.Live()) count += !coin.mDead && coin.coinType == type;
    return count;
}

int32_t CountLiveRivuvov(const Board& board) {
    int32_t count = 0;
    for (const Zombie& zombie : board.zombies.Live()) {
        // A zombie in its death animation counts as gone, so the answer can be 0 while bodies are
        // still on the lawn. The boss is left out whatever its state.
        count += zombie.zombieType != ZombieType::BOSS && !zombie.IsDeadOrDying();
    }
    return count;
}

// Four waits follow one another: play begins, the boss lowers its head, the bag falls, the board
// is gone.
TEST_F(ModesRun, TheLastLevelsIntroPlacesTheBossWhoseFallFadesTheMusicAndDropsTheBag) {
    // A failed ASSERT returns from the lambda it stands in and from nothing else, so the steps
    // nested below it, the Close among them, are then not scheduled.
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  Loaded(headless, app, [&headless, &app](uint64_t now) {
                      app->mPlayerInfo->level = 50;
                      // Set before play for the later check that the host's vibration count has
                      // risen.
                      app->mPlayerInfo->vibrationOn = true;
                      // This overload of BeginGameOrResume is given no mode, so the mode and the
                      // level must both be in place before the call.
                      app->mGameMode = GameMode::Adventure;
                      app->BeginGameOrResume(false);
                      ASSERT_NE(app->mBoard, nullptr);
                      ASSERT_TRUE(app->IsFinalBossLevel());
                      EXPECT_EQ(app->mBoard->GetBossZombie(), nullptr);  // the intro brings it
                      // Lives on the heap because the step runs over many polls, long after this
                      // lambda has returned. The step captures the pointer by value and can still
                      // change the flag behind it.
                      auto* skipped = new bool(false);
                      Until(
                          headless, now + kPollMs, "the intro hands over to play",
                          [&app, skipped] {
                              // The intro can be skipped once the seed choice is up, and the flag
                              // keeps a later poll in the same scene from skipping again. The poll
                              // that skips still answers by the scene, so play may be seen some
                              // polls later.
                              if (app->mGameScene == GameScene::SeedChoice && !*skipped) {
                                  app->mBoard->introSequence->Skip();
                                  *skipped = true;
                              }
                              return app->mGameScene == GameScene::Playing;
                          },
                          [&headless, &app](uint64_t now) {
                              Zombie* boss = app->mBoard->GetBossZombie();
                              ASSERT_NE(boss, nullptr);
                              // Some tune must be playing here, or the -1 expected after the fall
                              // would show no change.
                              EXPECT_NE(static_cast<int32_t>(app->mMusic->currentTune), -1);
                              // This and the vibration count are the values from before the fight.
                              // They are copied into the later steps, which check for one more
                              // defeat and for a higher count.
                              const int32_t defeated = app->mPlayerInfo->bossesDefeated;
                              const int vibrations = headless.VibrationCount();
                              // A walker already on the lawn falls with the boss.
                              ASSERT_NE(app->mBoard->AddZombieInRow(ZombieType::ZOMBIE, 2, 1), nullptr);
                              Until(
                                  headless, now + kPollMs, "the boss lowers its head",
                                  [&app] {
                                      Zombie* boss = app->mBoard->GetBossZombie();
                                      // The step pushes the fight along itself: a poll that finds
                                      // phase 79 starts the head, and the polls go on answering
                                      // false until the phase is BossHeadDown87.
                                      if (boss->phase == static_cast<ZombiePhase>(79)) boss->BossStartHead();
                                      if (boss->phase != ZombiePhase::BossHeadDown87) return false;
                                      // One point is left instead of killing the boss here, so
                                      // that its fall and what follows come out of the game's own
                                      // ticks.
                                      boss->bodyHealth = 1;  // the last shot
                                      return true;
                                  },
                                  [&headless, &app, defeated, vibrations](uint64_t now) {
                                      Until(
                                          headless, now + kPollMs, "the bag falls",
                                          [&app] { return CountCoins(*app->mBoard, CoinType::MoneyBag) > 0; },
                                          [&headless, &app, defeated, vibrations](uint64_t now) {
                                              // This reference serves the present step alone. The
                                              // next wait is for mBoard to become null, so its
                                              // lambda goes through app instead.
                                              Board& board = *app->mBoard;
                                              // The wait ended at one bag or more; this narrows it
                                              // to exactly one.
                                              EXPECT_EQ(CountCoins(board, CoinType::MoneyBag), 1);
                                              EXPECT_EQ(static_cast<int32_t>(app->mMusic->currentTune), -1);  // faded
                                              EXPECT_EQ(app->mPlayerInfo->bossesDefeated, defeated + 1);
                                              // Covers the walker added before the fight and
                                              // whatever else came onto the lawn since.
                                              EXPECT_EQ(CountLiveRivuvov(board), 0);
                                              EXPECT_GT(headless.VibrationCount(), vibrations);
                                              for (Coin& coin : board.coins.Live()) {
                                                  // Collecting the bag is what sets the level's end
                                                  // going; without it the next wait has nothing to
                                                  // wait for.
                                                  if (coin.coinType == CoinType::MoneyBag) coin.Collect();
                                              }
                                              Until(
                                                  headless, now + kPollMs, "the level is left",
                                                  [&app] { return app->mBoard == nullptr; },
                                                  [&headless, &app](uint64_t now) {
                                                      EXPECT_GE(app->mPlayerInfo->adventureCompletions, 1);
                                                      headless.At(now + kPollMs, host::script::Close{});
                                                  });
                                          });
                                  });
                          });
                  });
              }),
              0);
}

/// Plays the mode's level from its first stage; the level's own intro is passed by entering play at once.
void PlayMode(FenkApp& app, GameMode mode) {
    // A mode that is already in the playing scene after this call must not enter it a second time,
    // hence the test below.
    app.BeginGameOrResume(mode, false);
    if (app.mGameScene != GameScene::Playing) app.EnterPlayingScene();
}

/// The last wave of the stage is out and its last zombie dies.
void EndStage(Board& board) {
    // The order matters. The wave counter stands at the end and the other zombies are dead before
    // the last one dies, so that this death finds the stage finished. No tick is needed: callers
    // read the result right after this returns.
    board.state.currentWave = board.state.numWaves;
    for (Zombie& zombie : board.zombies.Live()) zombie.DieNoLoot(false);
    Zombie* last = board.AddZombieInRow(ZombieType::ZOMBIE, 1, board.state.currentWave);
    // A failure returns from this helper only; the calling test goes on to its own checks.
    ASSERT_NE(last, nullptr);
    last->DieWithLoot();
}

TEST_F(ModesRun, ASurvivalStageWonGoesOnToTheNextWithTheSeedChooser) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  Loaded(headless, app, [&headless, &app](uint64_t now) {
                      PlayMode(*app, GameMode::SurvivalDay);
                      ASSERT_NE(app->mBoard, nullptr);
                      ASSERT_EQ(app->mGameScene, GameScene::Playing);
                      EndStage(*app->mBoard);
                      // The countdown is started by the zombie's death itself, as no tick has run
                      // since EndStage.
                      EXPECT_GT(app->mBoard->state.nextStageCountdown, 0);
                      Until(
                          headless, now + kPollMs, "the next stage's seed choice",
                          [&app] { return app->mBoard != nullptr && app->mBoard->challenge->stageCount == 1; },
                          [&headless, &app](uint64_t now) {
                              // Read in the step that first sees stageCount at 1, so the chooser
                              // must come up no later than the new stage is noticed.
                              EXPECT_EQ(app->mGameScene, GameScene::SeedChoice);
                              EXPECT_NE(app->mSeedChooser, nullptr);
                              // Winning a stage must not count as winning the level, or the run
                              // would end here.
                              EXPECT_FALSE(app->mBoard->state.levelAwarded);
                              headless.At(now + kPollMs, host::script::Close{});
                          });
                  });
              }),
              0);
}

TEST_F(ModesRun, TheVaseLevelsFirstStageEndsPastTheIntrosLeavingNarratorWhoComesBackToTalk) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  Loaded(headless, app, [&headless, &app](uint64_t now) {
                      app->mPlayerInfo->level = 35;
                      PlayMode(*app, GameMode::Adventure);
                      ASSERT_NE(app->mBoard, nullptr);
                      ASSERT_TRUE(app->IsScaryPotterLevel());
                      // The intro's narrator is still walking off when play begins.
                      app->NarratorEnter();
                      // Entering and leaving at once puts the narrator in the Leaving state, which
                      // the next line makes sure of: the stage has to end while he is still on his
                      // way out.
                      app->NarratorLeave();
                      ASSERT_EQ(app->mNarratorState, NarratorState::Leaving);
                      Board& board = *app->mBoard;
                      // EndStage clears zombies but not grid items, so these go first. The
                      // iterator starts from null, moves item on by itself and answers false at
                      // the end, which is why the loop has no increment.
                      for (GridItem* item = nullptr; board.IterateGridItems(item);) item->Die();
                      EndStage(board);
                      // An exact 500 can be expected only here, before a tick has had the chance
                      // to lower it.
                      EXPECT_EQ(board.state.nextStageCountdown, 500);
                      Until(
                          headless, now + kPollMs, "the narrator's talk between the stages",
                          [&app] { return app->mNarratorMessage == 2700; },
                          [&headless, &app](uint64_t now) {
                              EXPECT_EQ(app->mBoard->challenge->stageCount, 1);
                              EXPECT_EQ(app->mBoard->state.nextStageCountdown, 100);
                              headless.At(now + kPollMs, host::script::Close{});
                          });
                  });
              }),
              0);
}

TEST_F(ModesRun, ALastStandStageWonPaysItsSunAndOpensTheChooserForTheNext) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  Loaded(headless, app, [&headless, &app](uint64_t now) {
                      PlayMode(*app, GameMode::LastStandLevel1);
                      ASSERT_NE(app->mBoard, nullptr);
                      ASSERT_EQ(app->mGameScene, GameScene::Playing);
                      Until(
                          headless, now + kPollMs, "the start button",
                          [&app] {
                              // The button may not exist yet or may exist hidden; both mean that
                              // the stage cannot be started.
                              const BoardButton* start = app->mBoard->GetButton(BoardButtonRole::Extra);
                              return start != nullptr && !start->mHidden;
                          },
                          [&headless, &app](uint64_t now) {
                              Board& board = *app->mBoard;
                              board.PressExtraButton();
                              ASSERT_EQ(board.challenge->challengeState, ChallengeState::LastStandOnslaught);
                              EndStage(board);
                              // Unlike the survival test, which waits for the next stage, this one
                              // finds the state and the stage count changed as soon as EndStage
                              // returns.
                              EXPECT_EQ(board.challenge->challengeState, ChallengeState::Normal);
                              EXPECT_EQ(board.challenge->stageCount, 1);
                              EXPECT_GT(CountCoins(board, CoinType::Sun), 0);
                              // One tapped sun brings in the rest; the next stage waits for them.
                              for (Coin& coin : board.coins.Live()) {
                                  // The loop stops after the first sun, so the others have to be
                                  // gathered by the game.
                                  if (coin.coinType != CoinType::Sun) continue;
                                  coin.TouchDown(0, 0, 1);
                                  break;
                              }
                              Until(
                                  headless, now + kPollMs, "the next onslaught's seed choice",
                                  [&app] { return app->mGameScene == GameScene::SeedChoice; },
                                  [&headless, &app](uint64_t now) {
                                      EXPECT_NE(app->mSeedChooser, nullptr);
                                      // CountCoins includes coins still on their way, so 0 means
                                      // that the last sun has been taken in before the chooser
                                      // opened.
                                      EXPECT_EQ(CountCoins(*app->mBoard, CoinType::Sun), 0);
                                      headless.At(now + kPollMs, host::script::Close{});
                                  });
                          });
                  });
              }),
              0);
}

}  // namespace
