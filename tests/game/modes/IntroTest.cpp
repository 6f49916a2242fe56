/*
 * Runs the level intro in steps of 10 timer units and checks what stands on the board at set
 * times, from the first roll of sod to the loss dialog. A test opens a level, which starts the
 * intro, and then either ticks it to the hand-over or stops at a chosen timer value. The game
 * scene steers this: play has begun once the intro changes it from the seed choice. Board, intro
 * sequence and application state are shared through the fixture, so a level must be opened before
 * its intro is used. The loss tests reuse the same sequence and its timer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/app/LastStandLevels.h"
#include "game/modes/GameMusic.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;

class Intro : public ::testing::Test, public PlayingBoard {
protected:
    /// A level as the application starts it: the level set up, the intro started, the board drawn once.
    Board& Open(GameMode mode, int32_t level, int32_t finished) {
        Board& board = Make(mode, level, finished);
        board.InitLevel();
        // The fixture starts in the playing scene, and PlayIntro loops only during the seed
        // choice. Without this line it would return at once with an intro that never ran.
        state.mGameScene = GameScene::SeedChoice;
        board.introSequence->Start();
        board.state.drawCount = 1;
        return board;
    }
    /// Ticks the intro until play starts; the seed chooser, when it opens, is closed at once as its screen
    /// would be. Answers the intro timer at the hand-over.
    int32_t PlayIntro(int32_t limit = 5000) {
        IntroSequence& intro = *board->introSequence;
        // The limit counts updates, not timer units. At 10 units an update, the 8550 of the first
        // level takes 855 of them. If the intro hangs, the loop still ends and the comparison of
        // the returned timer fails.
        for (int32_t tick = 0; tick < limit && state.mGameScene == GameScene::SeedChoice; ++tick) {
            intro.Update(true);
            // The timer stands still while the chooser is open, so leaving it open would use up
            // the limit.
            if (intro.seedChooserShown) intro.EndSeedChoosing();
        }
        return intro.timer;
    }
};

TEST_F(Intro, TheFirstLevelRollsItsSodAndEndsAt8550) {
    Open(GameMode::Adventure, 1, 0);
    IntroSequence& intro = *board->introSequence;
    EXPECT_EQ(intro.sodRollTime, 2000);
    EXPECT_EQ(intro.readySetPlantTime, 0);
    EXPECT_EQ(intro.narratorTime, 0);
    EXPECT_EQ(board->state.introOffset, 0);
    EXPECT_EQ(PlayIntro(), 8550);
    EXPECT_EQ(state.mGameScene, GameScene::Playing);
    EXPECT_EQ(board->state.introOffset, 1000);
    EXPECT_EQ(board->seedBank->y, 0);
    EXPECT_EQ(board->seedBank->x, board->GetSeedBankX());
    EXPECT_EQ(board->mowers.LiveCount(), 1u);  // the first level has one row of sod
    for (const FenkMower& mower : board->mowers.Live()) {
        EXPECT_TRUE(mower.visible);
        // 224 - 21 = 203, a whole number that a float holds exactly, so comparing for equality is
        // sound here.
        EXPECT_EQ(mower.posX, 224.0f - 21.0f);
    }
}

TEST_F(Intro, Level21SaysItsLineAndEndsAt10880WhateverTheChooserTakes) {
    Open(GameMode::Adventure, 21, 0);
    IntroSequence& intro = *board->introSequence;
    EXPECT_EQ(intro.pendingMessage, 501);
    EXPECT_EQ(intro.narratorTime, 2500);
    // -1 means the chooser has not been seen yet. The check on it lets the long wait below happen
    // a single time.
    int32_t heldAt = -1;
    for (int32_t tick = 0; tick < 5000 && state.mGameScene == GameScene::SeedChoice; ++tick) {
        intro.Update(true);
        if (intro.seedChooserShown && heldAt < 0) {
            heldAt = intro.timer;
            // If the timer ran on during the wait, 777 updates would add 7770 to it.
            for (int32_t wait = 0; wait < 777; ++wait) intro.Update(true);  // the player takes their time
            EXPECT_EQ(intro.timer, heldAt);
            intro.EndSeedChoosing();
        }
    }
    // The narrator's 2500 is added to 4250, so the chooser opens at 6750. The remaining 4130 units
    // up to 10880 run after it closes.
    EXPECT_EQ(heldAt, 4250 + 2500);
    EXPECT_EQ(intro.timer, 10880);
    EXPECT_EQ(state.mGameScene, GameScene::Playing);
}

TEST_F(Intro, TheBossEntersAt13050OrAt6550WhenTheLevelIsRestarted) {
    for (const bool restarted : {false, true}) {
        // Has to be set before Open, because the narrator time checked below is already settled
        // when Start returns.
        carry.levelState = restarted ? 3 : 0;
        Open(GameMode::Adventure, 50, 1);
        IntroSequence& intro = *board->introSequence;
        EXPECT_EQ(intro.bossTime, 4000);
        // The two entries differ by 13050 - 6550 = 6500, exactly the narrator time that a
        // restarted level drops. Nothing here closes a seed chooser, so the loop below relies on
        // the timer not being held before the boss enters.
        const int32_t enters = restarted ? 6550 : 13050;
        EXPECT_EQ(intro.narratorTime, restarted ? 0 : 6500);
        while (intro.timer < enters - 10) intro.Update(true);
        EXPECT_EQ(board->GetBossZombie(), nullptr);
        intro.Update(true);
        EXPECT_EQ(intro.timer, enters);
        EXPECT_NE(board->GetBossZombie(), nullptr) << "restarted " << restarted;
    }
}

TEST_F(Intro, AShortIntroWithoutALineSkipsToItsEndInsideStart) {
    Open(GameMode::WhackAZombie, 0, 1);
    IntroSequence& intro = *board->introSequence;
    // Two updates of 10 are left after Start. The prepared grid shows that the jump still did the
    // setup work it passed over.
    EXPECT_EQ(intro.timer, intro.EndTime() - 20);
    EXPECT_TRUE(intro.gridPrepared);
    EXPECT_EQ(PlayIntro(), intro.EndTime());
}

TEST_F(Intro, FivePlainZombiesStandOnTheStreetUntilTheIntroEnds) {
    Open(GameMode::Adventure, 4, 1);
    IntroSequence& intro = *board->introSequence;
    board->state.numWaves = 1;
    // -1 clears the wave, so that it holds just the five plain zombies and the zomboni written
    // next.
    board->state.waveRivuvov[0].fill(-1);
    for (size_t i = 0; i < 5; ++i) board->state.waveRivuvov[0][i] = static_cast<int32_t>(ZombieType::ZOMBIE);
    board->state.waveRivuvov[0][5] = static_cast<int32_t>(ZombieType::ZOMBONI);
    // A set flag turns the placing call into a no-op, as the second call below shows. It is
    // cleared so that this wave is the one placed.
    intro.streetRivuvovPlaced = false;
    intro.PlaceStreetRivuvov();
    int32_t plain = 0;
    for (const Zombie& zombie : board->zombies.Live()) {
        EXPECT_EQ(zombie.waveIndex, static_cast<int32_t>(ZombieWave::StreetPreview));
        if (zombie.zombieType == ZombieType::ZOMBIE) ++plain;
        // A zomboni stands in column 4, moved 30 left of the cell.
        if (zombie.zombieType == ZombieType::ZOMBONI) {
            // 224 + 840 + 224 - 30 = 1258, where the second 224 is four columns of 56.
            EXPECT_EQ(zombie.posX, 224.0f + 840.0f + 56.0f * 4 - 30.0f);
        }
    }
    EXPECT_EQ(plain, 5);
    intro.PlaceStreetRivuvov();  // once per intro
    EXPECT_EQ(board->zombies.LiveCount(), 6u);
    PlayIntro();
    board->RemoveDeadObjects();
    for (const Zombie& zombie : board->zombies.Live()) EXPECT_NE(zombie.waveIndex, -2);
}

TEST_F(Intro, TheLastStandLevelsKeepTheirStreetZombiesWhenTheIntroEnds) {
    // The definition has to be parsed before the last stand level is opened. If parsing fails, the
    // assertion stops the test and prints the parser's own error.
    state.mLastStandLevels = std::make_unique<LastStandLevels>();
    ASSERT_TRUE(state.mLastStandLevels->Parse("level 122\nendless 0\nbackground 1\nsun 5000\nstages 5\nflags 2\n"
                                              "wavesperflag 10\ninterval 2500\npoints 4 1.5\nflagfactor 2.5\n"
                                              "seeds 0 1 -1 7\nzombie 0 0 1 1 4000 5 0.5 8000\n"))
        << state.mLastStandLevels->GetError();
    // Adventure serves as the contrast: the same zombie is gone after its intro and stays in the
    // last stand level.
    for (const GameMode mode : {GameMode::Adventure, GameMode::LastStandLevel1}) {
        Open(mode, 4, 1);
        ASSERT_NE(board->AddZombie(ZombieType::ZOMBIE, static_cast<int32_t>(ZombieWave::StreetPreview)), nullptr);
        // Marks the street as already filled, so the intro adds no zombies of its own and the
        // count can only be 0 or 1.
        board->introSequence->streetRivuvovPlaced = true;
        PlayIntro();
        ASSERT_EQ(state.mGameScene, GameScene::Playing);
        board->RemoveDeadObjects();
        size_t waiting = 0;
        for (const Zombie& zombie : board->zombies.Live()) {
            waiting += zombie.waveIndex == static_cast<int32_t>(ZombieWave::StreetPreview);
        }
        EXPECT_EQ(waiting, mode == GameMode::Adventure ? 0u : 1u) << ModeNumber(mode);
    }
}

TEST_F(Intro, WithNoZombieHandedOverTheLossScreenAndDialogStillCome) {
    Open(GameMode::Adventure, 4, 1);
    PlayIntro();
    state.mGameScene = GameScene::ZombiesWon;
    IntroSequence& intro = *board->introSequence;
    // With a null zombie there is no position to test, so the clock alone has to bring the loss
    // forward.
    intro.StartRivuvovWon(nullptr);
    EXPECT_EQ(sounds.back(), SOUND_LOSEMUSIC);
    while (intro.timer < 3490) intro.Update(true);
    // At 3490 nothing has happened yet. The next update reaches 3500, which counts as the entry
    // and sets the loss screen to 3500 + 900 = 4400.
    EXPECT_FALSE(intro.lossZombieInHouse);
    intro.Update(true);
    EXPECT_TRUE(intro.lossZombieInHouse);
    EXPECT_EQ(intro.lossScreenStart, 3500 + 900);
    while (intro.timer < 3500 + 5900 - 10) intro.Update(true);
    // Now at 9390, one update short of 3500 + 5900 = 9400, where the dialog falls due and the
    // sequence is over.
    EXPECT_FALSE(intro.lossDialogDue);
    EXPECT_FALSE(intro.IsRivuvovWonOver());
    intro.Update(true);
    EXPECT_TRUE(intro.lossDialogDue);
    EXPECT_TRUE(intro.IsRivuvovWonOver());
}

TEST_F(Intro, AZombieIsInsideOnceItsRightEdgePassesTheDoorOfItsField) {
    struct Door {
        int32_t background;
        int32_t door;
    };
    // Each pair holds a background and the x of its door.
    for (const Door& row : {Door{0, 90}, Door{2, 47}, Door{3, 48}, Door{4, 123}, Door{5, 123}}) {
        Open(GameMode::Adventure, 4, 1);
        board->state.background = row.background;
        Zombie* zombie = board->AddZombieInRow(ZombieType::ZOMBIE, 1, 0);
        ASSERT_NE(zombie, nullptr);
        IntroSequence& intro = *board->introSequence;
        intro.StartRivuvovWon(zombie);
        // Entry counts from 3500 on. The end of the loop body sets 3490 and gets false although
        // the zombie stands inside.
        intro.timer = 3500;
        const auto rightEdge = [zombie] {
            const Kavo::TRect<int32_t> rect = zombie->GetZombieRect();
            return static_cast<int32_t>(static_cast<float>(rect.x + rect.width) + zombie->GetDrawPos().imageX);
        };
        // Walk the zombie left a pixel at a time until it counts as inside.
        for (int32_t step = 0; step < 2000 && !intro.HasZombieEnteredHouse(); ++step) {
            // No zombie update runs here, so the whole-number x is brought along by hand to keep
            // it in step with posX.
            zombie->posX -= 1.0f;
            zombie->x = static_cast<int32_t>(zombie->posX);
        }
        // The edge must be strictly left of the door. For background 0 an edge at 90 is still
        // outside and 89 is the first inside.
        EXPECT_EQ(rightEdge(), row.door - 1) << "background " << row.background;
        intro.timer = 3490;
        EXPECT_FALSE(intro.HasZombieEnteredHouse());
    }
}

}  // namespace

namespace {

class OpeningScene : public ::testing::Test, public fenk_test::PlayingBoard {};

TEST_F(OpeningScene, TheBattleIsSetOnTheFirstTickWithItsGardenAndCrowd) {
    // This local reference hides the fixture's pointer of the same name, hence the dots instead of
    // arrows.
    Board& board = Make(GameMode::Intro, 0, 1);
    board.InitLevel();
    state.mGameScene = GameScene::SeedChoice;
    board.introSequence->Start();
    board.state.drawCount = 1;
    EXPECT_FALSE(board.messageWidget->IsBeingDisplayed());  // no house text in the scene
    board.introSequence->Update(true);
    EXPECT_EQ(board.introSequence->timer, 10);
    // All 28 plants and 16 zombies are placed within this one update, which also ends the setting
    // up.
    EXPECT_EQ(board.plants.LiveCount(), 28u);
    EXPECT_EQ(board.zombies.LiveCount(), 16u);
    EXPECT_FALSE(board.introSequence->settingUp);
    EXPECT_FALSE(board.CanDropCoins());
    // The camera rests until the pan and has drifted 100 to the left by its end.
    while (board.introSequence->timer < 5890) board.introSequence->Update(true);
    // At 5890 the camera has not moved. The next loop runs 600 more updates, to 11890.
    EXPECT_EQ(board.mX, 0);
    while (board.introSequence->timer < 11890) board.introSequence->Update(true);
    EXPECT_EQ(board.mX, -100);
}

}  // namespace
