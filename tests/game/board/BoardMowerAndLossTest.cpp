/*
 * Runs boards tick by tick to pin how a row mower starts, speeds up, sinks, dives or is flattened,
 * and how a lost level ends. Play starts a board, places its mowers and sets the scene to Playing;
 * a test then sets off a mower or calls GameOver and steps the board with Tick or Update. Hooks
 * put into the shared carry record sounds, saves and reanimations, so they must be in place before
 * the call they watch. AnimatedMower adds an effect system behind those hooks, and the loss tests
 * reuse the same Play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/game/engine/effects/EffectFixtures.h"

namespace {

using fenk_test::BoardFixture;

class BoardMower : public ::testing::Test, public BoardFixture {
protected:
    // A test may call this twice and go on with the second board; what it set in carry and profile
    // before the call is there when the mowers are placed.
    Board& Play(GameMode mode, int32_t level = 1) {
        Board& board = Start(mode, level, 1);
        board.PlaceFenkMowers();
        state.mGameScene = GameScene::Playing;
        return board;
    }
    /// Moves the objects one tick, as the board's update does, and reclaims the finished ones.
    static void Tick(Board& board) {
        // The update only marks a finished object with mDead, and the second call frees it. A
        // mower that finishes in this tick must therefore be looked up by row afterwards, not read
        // through an old pointer.
        board.UpdateGameObjects();
        board.RemoveDeadObjects();
    }
};

TEST_F(BoardMower, AMowerSetOffStartsSlowReachesFullSpeedAndLeavesItsRowEmpty) {
    Board& board = Play(GameMode::Adventure);
    // A wave other than the starting one, so that the 3 found in rowMowerStartWave below must have
    // been taken from here when the mower was set off.
    board.state.currentWave = 3;
    FenkMower* mower = board.GetFenkMowerInRow(2);
    ASSERT_NE(mower, nullptr);
    mower->MowDown(nullptr);
    EXPECT_EQ(mower->mowerState, MowerState::Triggered);
    EXPECT_EQ(board.state.rowMowerStartWave[2], 3);
    EXPECT_EQ(board.state.mowersUsed, 1);
    EXPECT_FALSE(board.state.achievementFlagG);

    // Each entry is the distance covered in one tick, not a field of the mower. The speed climbs
    // from about 1.0 in the first tick to 3.33 in the 25th (index 24) and then holds; index 23 is
    // still below it, which pins the length of the climb.
    std::vector<float> speeds;
    for (int32_t t = 0; t < 26; ++t) {
        const float x = mower->posX;
        Tick(board);
        speeds.push_back(mower->posX - x);
    }
    EXPECT_NEAR(speeds[0], 1.0037f, 1e-3);
    EXPECT_NEAR(speeds[24], 3.33f, 1e-4);
    EXPECT_NEAR(speeds[25], 3.33f, 1e-4);
    EXPECT_LT(speeds[23], 3.33f);

    // At 3.33 pixels a tick, 400 ticks cover 1332 pixels, more than the screen's width of 1024, so
    // the bound is reached only if the mower fails to leave.
    for (int32_t t = 0; t < 400 && board.GetFenkMowerInRow(2) != nullptr; ++t) Tick(board);
    EXPECT_EQ(board.GetFenkMowerInRow(2), nullptr);
    EXPECT_EQ(board.mowers.LiveCount(), 4u);
}

TEST_F(BoardMower, ASecondHitOnTheFirstTickSlowsItForFifty) {
    Board& board = Play(GameMode::Adventure);
    FenkMower* mower = board.GetFenkMowerInRow(0);
    mower->MowDown(nullptr);
    // The first call sets the mower off and the second finds it already driving: it starts the 50
    // tick slowdown and adds to mowedCount, but mowersUsed stays at 1 because no further mower was
    // spent.
    mower->MowDown(nullptr);
    EXPECT_EQ(mower->chompCounter, 50);
    EXPECT_EQ(board.state.mowersUsed, 1);
    EXPECT_EQ(mower->mowedCount, 2);
}

TEST_F(BoardMower, AGrassMowerSinksInThePoolAndAPoolCleanerDivesFourteenTicks) {
    int32_t sunk = 0;
    // The handle gets a number of its own so that the hook can tell this sound from the others; it
    // goes back to 0 afterwards because it is a global that outlives the test.
    SOUND_ZOMBIE_ENTERING_WATER = 9;
    carry.playSample = [&sunk](int32_t sound) { sunk += sound == 9; };
    Board& pool = Play(GameMode::Adventure, 21);
    FenkMower* grass = pool.GetFenkMowerInRow(2);
    ASSERT_EQ(grass->mowerKind, MowerKind::Mower);
    grass->Start();
    // It waits at x 64, already past the 50 at which a grass mower on water goes under.
    Tick(pool);
    EXPECT_EQ(pool.GetFenkMowerInRow(2), nullptr);
    EXPECT_EQ(sunk, 1);
    SOUND_ZOMBIE_ENTERING_WATER = 0;

    // With this purchase the water row of the second board holds a PoolCleaner, where the first
    // board had a plain Mower.
    profile.purchases[14] = 1;
    state.mFastForward = true;  // a survival level runs three steps a tick; the dive does not scale
    Board& cleaned = Play(GameMode::SurvivalPool);
    // If the fast steps were not really on, the 14 ticks counted below would not show that the
    // dive ignores them.
    ASSERT_TRUE(state.IsFastForward());
    FenkMower* cleaner = cleaned.GetFenkMowerInRow(3);
    ASSERT_EQ(cleaner->mowerKind, MowerKind::PoolCleaner);
    cleaner->Start();
    while (cleaner->poolDive == MowerDive::OnLand) Tick(cleaned);
    int32_t diving = 0;
    // The altitude is read before each tick, so it goes 0, -2, -4 and so on to -26 at the 14th
    // reading; the tick after that reading ends the dive.
    while (cleaner->poolDive == MowerDive::Diving) {
        EXPECT_EQ(cleaner->altitude, -2.0f * static_cast<float>(diving));
        Tick(cleaned);
        ++diving;
    }
    EXPECT_EQ(diving, 14);
    EXPECT_EQ(cleaner->poolDive, MowerDive::InWater);
}

TEST_F(BoardMower, AFlattenedMowerIsGoneAfterFiveHundredTicks) {
    Board& board = Play(GameMode::Adventure);
    FenkMower* mower = board.GetFenkMowerInRow(1);
    mower->Flatten();
    EXPECT_EQ(mower->mowerState, MowerState::Squished);
    // Stopping one tick short pins the exact moment: the mower still stands in its row after 499
    // ticks and is gone after the 500th.
    for (int32_t t = 0; t < 499; ++t) Tick(board);
    EXPECT_NE(board.GetFenkMowerInRow(1), nullptr);
    Tick(board);
    EXPECT_EQ(board.GetFenkMowerInRow(1), nullptr);
}

/// Mowers with their reanimation: a rig of the two labels, made through the board's effect hook.
class AnimatedMower : public BoardMower {
protected:
    AnimatedMower() {
        using namespace effects_test;
        ReanimDefinition rig;
        rig.fps = 12.0f;
        rig.frameCount = 12;
        // The first label covers frames 0 to 5 and the second 6 to 11, so mFrameStart alone, 0 or
        // 6, tells which one a mower plays.
        rig.tracks.push_back(Label("anim_normal", rig.frameCount, 0, 6));
        rig.tracks.push_back(Label("anim_tricked", rig.frameCount, 6, 6));
        Install(ReanimationType::FENKMOWER, rig);
        // Set in the constructor, before a test calls Play, because the mowers ask for their
        // reanimation when they are placed.
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
            return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        };
        carry.stopFoley = [this](Foley kind) { stopped.push_back(kind); };
        carry.playFoley = [this](Foley kind) { played.push_back(kind); };
    }
    EffectSystem effects;
    std::vector<Foley> played;
    std::vector<Foley> stopped;
};

TEST_F(AnimatedMower, AWaitingMowerStandsStillAndADrivingOneRunsItsOwnAnimation) {
    Board& board = Play(GameMode::Adventure);
    FenkMower* mower = board.GetFenkMowerInRow(2);
    Reanimation* body = mower->GetReanimation();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->mOwnerUpdates);
    EXPECT_TRUE(body->mOwnerDraws) << "the mower draws it in its own place";
    EXPECT_EQ(body->mFrameStart, 0);
    EXPECT_EQ(body->mAnimRate, 0.0f);
    EXPECT_FLOAT_EQ(body->mOverlayMatrix.m00, 0.85f);
    Tick(board);
    EXPECT_EQ(body->mAnimTime, 0.0f) << "a waiting mower does not run";

    // Drops what was played while the board was set up, so that front() is the first sound of
    // setting the mower off.
    played.clear();
    mower->MowDown(nullptr);
    EXPECT_EQ(body->mAnimRate, 70.0f);
    EXPECT_EQ(played.front(), Foley::Fenkmower);
    // Tick never updates the effect system, so the progress seen here comes from the mower's own
    // update of its body.
    Tick(board);
    EXPECT_GT(body->mAnimTime, 0.0f);

    // Gone past the right edge, it takes its reanimation with it.
    const PoolId id = EffectIdOf(body);
    for (int32_t t = 0; t < 400 && board.GetFenkMowerInRow(2) != nullptr; ++t) Tick(board);
    // The mower's end leaves its reanimation for the effect system to reclaim in this update. The
    // lookup goes by the id taken earlier, as body may no longer be read by then.
    effects.Update();
    EXPECT_EQ(ReanimationTryGet(id), nullptr);
}

TEST_F(AnimatedMower, TheCodeWordDressesTheWaitingGrassMowersAndNewOnesFollowIt) {
    Board& board = Play(GameMode::Adventure);
    FenkMower* driving = board.GetFenkMowerInRow(0);
    // Set off before the look changes, so this mower is the one that must keep the label starting
    // at frame 0.
    driving->MowDown(nullptr);
    board.SetFancyMowerLook(true);
    EXPECT_EQ(board.GetFenkMowerInRow(2)->GetReanimation()->mFrameStart, 6);
    EXPECT_EQ(driving->GetReanimation()->mFrameStart, 0) << "only the waiting ones change";

    // Placed while the look is on: the new mowers must take frame 6 from the board's setting,
    // without another call to SetFancyMowerLook.
    board.PlaceFenkMowers();
    for (const FenkMower& mower : board.mowers.Live()) {
        if (&mower == driving) continue;
        EXPECT_EQ(mower.GetReanimation()->mFrameStart, 6);
    }
    board.SetFancyMowerLook(false);
    EXPECT_EQ(board.GetFenkMowerInRow(2)->GetReanimation()->mFrameStart, 0);
}

TEST_F(AnimatedMower, AFlattenedMowerIsSquashedOntoTheGroundAndASunkOneStopsItsEngine) {
    Board& board = Play(GameMode::Adventure);
    FenkMower* mower = board.GetFenkMowerInRow(1);
    mower->Squish();
    const Reanimation* body = mower->GetReanimation();
    // The width keeps the 0.85 of a standing mower while the height shrinks to 0.22; m02 and m12
    // then shift the picture 11 left and 65 down, onto the ground.
    EXPECT_FLOAT_EQ(body->mOverlayMatrix.m00, 0.85f);
    EXPECT_FLOAT_EQ(body->mOverlayMatrix.m11, 0.22f);
    EXPECT_FLOAT_EQ(body->mOverlayMatrix.m02, -11.0f);
    EXPECT_FLOAT_EQ(body->mOverlayMatrix.m12, 65.0f);
    EXPECT_EQ(played.back(), Foley::Squish);

    Board& pool = Play(GameMode::Adventure, 21);
    FenkMower* swimmer = pool.GetFenkMowerInRow(2);
    ASSERT_EQ(swimmer->mowerKind, MowerKind::Mower);
    const PoolId id = EffectIdOf(swimmer->GetReanimation());
    swimmer->Start();
    // Dead objects are not removed here, unlike in Tick, so that swimmer can still be read in the
    // next line.
    pool.UpdateGameObjects();
    EXPECT_TRUE(swimmer->mDead);
    // The list was never cleared, so this also shows that squashing the waiting mower earlier
    // stopped no sound.
    EXPECT_EQ(stopped, std::vector<Foley>{Foley::Fenkmower});
    effects.Update();
    EXPECT_EQ(ReanimationTryGet(id), nullptr);
}

TEST(RectOverlap, MeasuresTheSharedWidthOrTheGap) {
    // Rectangles are x, y, width, height, and the result is the smaller right edge less the larger
    // left edge: 50 - 30 = 20 here, in either order. A rectangle inside the other gives its own
    // width, 15 - 10 = 5, and a gap comes out negative, 50 - 70 = -20.
    EXPECT_EQ(GetRectOverlap({0, 0, 50, 80}, {30, 0, 40, 10}), 20);
    EXPECT_EQ(GetRectOverlap({30, 0, 40, 10}, {0, 0, 50, 80}), 20);
    EXPECT_EQ(GetRectOverlap({0, 0, 50, 80}, {10, 0, 5, 10}), 5);
    EXPECT_EQ(GetRectOverlap({0, 0, 50, 80}, {70, 0, 5, 10}), -20);
}

class BoardLoss : public BoardMower {};

TEST_F(BoardLoss, TheZombieAtTheHouseEndsTheLevelOnce) {
    Board& board = Play(GameMode::Adventure);
    // Lets the level get under way first, so that the loss has to halt a board whose counters are
    // running.
    for (int32_t t = 0; t < 2000; ++t) board.Update();
    board.GameOver(nullptr);
    EXPECT_EQ(state.mGameScene, GameScene::ZombiesWon);
    EXPECT_EQ(state.mLevelExitReason, LevelExitReason::GameOver);
    const BoardState after = board.state;
    for (int32_t t = 0; t < 3000; ++t) board.Update();
    EXPECT_EQ(board.state.sun, after.sun);
    EXPECT_EQ(board.state.currentWave, after.currentWave);
    EXPECT_EQ(board.state.zombieCountdown, after.zombieCountdown);
    // Cleared so that a second loss would show by setting it again.
    state.mLevelExitReason = LevelExitReason::None;
    board.GameOver(nullptr);
    EXPECT_EQ(state.mLevelExitReason, LevelExitReason::None);
}

TEST_F(BoardLoss, TheMessageModesShowTheirTextOnceAndSurvivalKeepsItsBest) {
    int32_t losses = 0;
    SOUND_LOSEMUSIC = 5;
    carry.playSample = [&losses](int32_t sound) { losses += sound == 5; };
    // The picture: a screen track over the zombies' own, with the label the loss plays.
    EffectSystem effects;
    {
        using namespace effects_test;
        ReanimDefinition rig;
        rig.fps = 12.0f;
        rig.frameCount = 10;
        // The label starts at frame 4, not 0, so mFrameStart shows that the loss chose it by name.
        rig.tracks.push_back(Label("anim_screen", rig.frameCount, 4, 6));
        rig.tracks.push_back(Moving("fullscreen", rig.frameCount, 0.0f));
        Install(ReanimationType::ZOMBIESWON, rig);
    }
    std::vector<std::tuple<float, float, int32_t, ReanimationType>> added;
    Reanimation* won = nullptr;
    carry.addReanimation = [&](float x, float y, int32_t order, ReanimationType type, bool) {
        added.emplace_back(x, y, order, type);
        won = effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        return won;
    };
    Board& aquarium = Play(static_cast<GameMode>(44));
    // A tool held in a slot other than the first shows that the loss resets that cursor too.
    aquarium.touches[1].cursor.cursorType = CursorType::Shovel;
    aquarium.GameOver(nullptr);
    aquarium.GameOver(nullptr);  // the box is open: no second loss
    EXPECT_EQ(aquarium.gameOverMessage, "[DIVADORAZIVU_DEATH_MESSAGE]");
    EXPECT_NE(state.mGameScene, GameScene::ZombiesWon);
    EXPECT_EQ(aquarium.touches[1].cursor.cursorType, CursorType::Normal);
    EXPECT_EQ(losses, 1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], std::make_tuple(120.0f, 90.0f, 900000, ReanimationType::ZOMBIESWON));
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->mLoopType, ReanimLoopType::PlayOnceAndHold);
    EXPECT_EQ(won->mFrameStart, 4);
    EXPECT_EQ(won->GetTrackInstance("fullscreen")->trackColor, Kavo::Color::Black);
    // The hook refers to locals of this test, and the survival loss below is to run without it.
    carry.addReanimation = nullptr;
    SOUND_LOSEMUSIC = 0;

    // A survival loss keeps its best and saves it, with the reports, before the scene starts.
    int32_t saves = 0;
    // The scene is checked inside the hook because it must still be unchanged at the very moment
    // of saving; after GameOver returns, the order could no longer be seen.
    carry.saveProfile = [&saves, this] {
        EXPECT_NE(state.mGameScene, GameScene::ZombiesWon);
        ++saves;
    };
    state.mGameScene = GameScene::Playing;
    Board& survival = Play(GameMode::SurvivalFirst);
    // The record becomes the 2 stages reached; the wave, set to 3, must not end up in it.
    survival.challenge->stageCount = 2;
    survival.state.currentWave = 3;
    survival.GameOver(nullptr);
    EXPECT_EQ(profile.modeRecords[0], 2);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(state.mGameScene, GameScene::ZombiesWon);
}

TEST_F(BoardLoss, TheShovelLessonsLastMessageIsSavedWithTheReports) {
    int32_t saves = 0;
    carry.saveProfile = [&saves] { ++saves; };
    Board& lesson = Play(GameMode::Adventure);
    lesson.state.tutorialState = 36;
    lesson.OnMessageFinished();
    EXPECT_EQ(profile.introMessageState, 37);
    EXPECT_EQ(saves, 1);
}

TEST_F(BoardLoss, ZombiesStillRisingVanishAndADyingGiantAtTheDoorCounts) {
    Board& board = Play(GameMode::Adventure);
    Zombie* rising = board.zombies.Alloc();
    rising->phase = static_cast<ZombiePhase>(14);
    rising->x = 500;
    rising->waveIndex = 2;
    Zombie* giant = board.zombies.Alloc();
    giant->zombieType = ZombieType::GARGANTUAR;
    giant->phase = ZombiePhase::DyingFromFire;
    giant->x = 100;
    giant->waveIndex = 2;
    // Zombies taken straight from the pool skip the normal spawning, so the test fills in the
    // fields these two need, their app among them.
    giant->app = &state;
    rising->app = &state;
    const int32_t killed = profile.rivuvovKilled;
    Zombie* walker = board.zombies.Alloc();
    walker->x = 300;
    Zombie* winner = board.zombies.Alloc();
    winner->x = -80;
    board.GameOver(winner);
    board.RemoveDeadObjects();
    // Of the four zombies, the rising one and the giant are gone; the walker and the winner
    // remain.
    EXPECT_EQ(board.zombies.LiveCount(), 2u);
    EXPECT_EQ(profile.rivuvovKilled, killed + 1) << "the giant counts, the rising one does not";
    EXPECT_EQ(Board::sZombieEnteringHouse, board.ZombieGetId(winner));
}

}  // namespace
