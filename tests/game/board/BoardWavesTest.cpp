/*
 * Runs a board update by update and checks on which tick its waves, warnings, sounds and falling
 * sun come. The fixture swaps the wave sounds for small handles and records each sound and
 * reanimation with the current tick, which the tests advance themselves. Most tests free the
 * zombies after an update so that the clock alone brings the waves; others place zombies by hand
 * to check how the health of a wave is added up and holds back the next one.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "game/app/SavedGameSync.h"
#include "game/board/BoardSaved.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

/// Distinct handles for the sounds the waves play, so that a test can tell them apart without loading sounds.
enum TestSound : int32_t { Awooga = 1, Siren, HugeWave, FinalWave };

class BoardWaves : public ::testing::Test, public BoardFixture {
protected:
    BoardWaves() {
        // The sound handles are globals shared by the whole test program, so the destructor has to
        // set them back to 0 or later tests would see these values.
        SOUND_AWOOGA = Awooga;
        SOUND_SIREN = Siren;
        SOUND_HUGE_WAVE = HugeWave;
        SOUND_FINALWAVE = FinalWave;
        // The tick is read when the sound plays, not when the hook is made, so a test must set
        // `tick` before it calls Update.
        carry.playSample = [this](int32_t sound) { sounds.emplace_back(tick, sound); };
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool scaled) {
            reanimations.push_back({tick, type, x, y, order, scaled});
            // The caller gets no reanimation back; only the request is recorded.
            return nullptr;
        };
    }
    ~BoardWaves() override { SOUND_AWOOGA = SOUND_SIREN = SOUND_HUGE_WAVE = SOUND_FINALWAVE = 0; }

    /// The first level once the adventure is done, in play.
    Board& Play() {
        Board& board = Start(GameMode::Adventure, 1, 1);
        board.PlaceFenkMowers();
        board.StartPlaying();
        state.mGameScene = GameScene::Playing;
        return board;
    }

    // A member and not a loop variable, because the hooks stamp their records with it.
    int32_t tick = 0;
    std::vector<std::pair<int32_t, int32_t>> sounds;
    struct Added {
        int32_t tick;
        ReanimationType type;
        float x;
        float y;
        int32_t order;
        bool scaled;
        // Lets whole lists be compared with EXPECT_EQ. The floats are compared exactly, which
        // suits whole values such as 174 and 120.
        bool operator==(const Added&) const = default;
    };
    std::vector<Added> reanimations;
};

TEST_F(BoardWaves, AnEmptyFieldGetsEveryWaveOnTheClockAndTheMeterClimbsToTheEnd) {
    Board& board = Play();
    std::map<int32_t, int32_t> waveTicks;  // wave -> the tick it came
    std::vector<int32_t> sunIntervals;
    int32_t lastSunTick = 0;
    int32_t hugeWaveAdviceTick = 0;
    int32_t flagRaiseAfterWave9 = 0;
    int32_t meter = 0;
    for (tick = 1; tick <= 16000; ++tick) {
        // Both values are taken before the update so that a change can be seen after it. The old
        // wave number is also the key: the first wave is stored under 0, the twentieth under 19.
        const int32_t wave = board.state.currentWave;
        const int32_t drops = board.state.sunDrops;
        board.Update();
        board.zombies.FreeAll();  // the field stays empty: every wave comes on the clock
        if (board.state.currentWave != wave) waveTicks[wave] = tick;
        if (board.state.currentWave == 10 && wave == 9) flagRaiseAfterWave9 = board.state.flagRaiseCountdown;
        if (board.state.adviceId == 41 && hugeWaveAdviceTick == 0) hugeWaveAdviceTick = tick;
        if (board.state.sunDrops != drops) {
            // The first interval is counted from tick 0 and not from an earlier sun, so the range
            // check at the end starts with the second.
            sunIntervals.push_back(tick - lastSunTick);
            lastSunTick = tick;
        }
        ASSERT_GE(board.state.progressMeter, meter) << tick;
        ASSERT_LE(board.state.progressMeter, 150);
        meter = board.state.progressMeter;
    }
    ASSERT_EQ(waveTicks.size(), 20u);
    // Ordinary waves are 601 ticks apart: wave 8 comes at 1800 + 4808 = 6608.
    for (int32_t wave = 0; wave <= 8; ++wave) EXPECT_EQ(waveTicks[wave], 1800 + 601 * wave) << wave;
    // A huge wave takes longer: 7954 - 6608 = 1346 ticks, the same gap as from 13363 to 14709. Its
    // advice shows 750 ticks ahead, at 7204.
    EXPECT_EQ(waveTicks[9], 7954);
    for (int32_t wave = 10; wave <= 18; ++wave) EXPECT_EQ(waveTicks[wave], 7954 + 601 * (wave - 9)) << wave;
    EXPECT_EQ(waveTicks[18], 13363);
    EXPECT_EQ(waveTicks[19], 14709);
    EXPECT_EQ(hugeWaveAdviceTick, 7204);
    EXPECT_EQ(flagRaiseAfterWave9, 99);  // set to 100 by the wave, counted once by the meter in the same tick

    // The warning sounds 725 ticks before each huge wave and the siren on the wave's own tick; the
    // final wave's sound follows 60 ticks after it.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1795, Awooga},    {7229, HugeWave}, {7954, Siren},
                                                               {13984, HugeWave}, {14709, Siren},   {14769, FinalWave}};
    EXPECT_EQ(sounds, expected);
    const std::vector<Added> finalText = {{14709, ReanimationType::FINALWAVE, 174.0f, 120.0f, 800000, true}};
    std::erase_if(reanimations, [](const Added& added) { return added.type != ReanimationType::FINALWAVE; });
    EXPECT_EQ(reanimations, finalText);  // the zombies' own bodies aside

    EXPECT_EQ(board.state.currentWave, 20);
    const int32_t standing = board.state.zombieCountdown;
    // One more update after the last wave must leave the countdown where it stands, as no wave is
    // left to count down to.
    board.Update();
    EXPECT_EQ(board.state.zombieCountdown, standing);
    EXPECT_EQ(meter, 150);
    EXPECT_EQ(board.state.graveZombieCountdown, 0);

    ASSERT_GE(sunIntervals.size(), 3u);
    for (size_t n = 1; n < sunIntervals.size(); ++n) {
        // The wait grows by 10 with each sun up to a limit: 435 to 709 for n = 1, and 950 to 1224
        // from n = 53 on.
        const int32_t low = std::min(950, 425 + 10 * static_cast<int32_t>(n));
        EXPECT_GE(sunIntervals[n], low) << n;
        EXPECT_LE(sunIntervals[n], low + 274) << n;
    }
}

TEST_F(BoardWaves, FastForwardMovesEveryCountdownByThreeAndPlaysTheWarningOnce) {
    Board& board = Start(GameMode::SurvivalFirst);
    state.mFastForward = true;
    board.StartPlaying();
    state.mGameScene = GameScene::Playing;
    const int32_t mainCounter = board.state.mainCounter;
    const int32_t levelTime = board.state.levelTime;
    board.Update();
    EXPECT_EQ(board.state.mainCounter, mainCounter + 3);
    EXPECT_EQ(board.state.levelTime, levelTime + 3);

    std::map<int32_t, int32_t> waveTicks;
    // Starts at 2 because the update above was the first.
    for (tick = 2; tick <= 12000 && board.state.currentWave < 10; ++tick) {
        const int32_t wave = board.state.currentWave;
        board.Update();
        board.zombies.FreeAll();  // the field stays empty: every wave comes on the clock
        if (board.state.currentWave != wave) waveTicks[wave] = tick;
        // Cuts are stored under the negative wave number to keep them apart from the arrivals.
        // Wave 0 is left out, since -0 would overwrite its own arrival.
        if (wave >= 1 && board.state.zombieCountdown == 201) waveTicks[-wave] = tick;  // the early cut
    }
    // 1800 ticks at 3 a tick: the wave comes when the countdown goes below 3.
    EXPECT_EQ(waveTicks[0], 600);
    EXPECT_EQ(waveTicks.count(-1), 1u);
    int32_t hugeWaves = 0;
    for (auto [when, sound] : sounds) hugeWaves += sound == HugeWave;
    EXPECT_EQ(hugeWaves, 1);
}

TEST_F(BoardWaves, APausedBoardChangesNoCounter) {
    Board& board = Play();
    for (int32_t i = 0; i < 100; ++i) board.Update();
    board.SetPaused(true);
    const BoardState before = board.state;
    // Comparing the saved bytes covers every field the save writes, without a list of counters
    // here.
    auto image = [&board] {
        SavedGameSync sync;
        SyncBoardBlock(sync, board, 28);
        return sync.GetBytes();
    };
    const std::vector<uint8_t> pausedImage = image();
    for (int32_t i = 0; i < 500; ++i) board.Update();
    EXPECT_EQ(image(), pausedImage);
    board.SetPaused(false);
    board.Update();
    EXPECT_EQ(board.state.mainCounter, before.mainCounter + 1);
}

TEST_F(BoardWaves, WaveHealthTruncatesAfterEachZombieAndSkipsTheOnesThatDoNotCount) {
    Board& board = Play();
    auto add = [&board](int32_t wave, int32_t body, int32_t shield) {
        Zombie* zombie = board.zombies.Alloc();
        zombie->waveIndex = wave;
        zombie->bodyHealth = body;
        zombie->shieldHealth = shield;
        zombie->hasHead = true;
        return zombie;
    };
    // A shield of 3 adds less than one point, which is dropped for each zombie. Adding the shields
    // up first and truncating once could give more than 200.
    add(3, 100, 3);
    add(3, 100, 3);
    EXPECT_EQ(board.GetWaveHealth(3), 200);
    // Each of these breaks one condition: hypnotised, dying, a bungee zombie, following a leader,
    // or of another wave. Any one counted by mistake would add its 50.
    add(3, 50, 0)->hypnotised = true;
    add(3, 50, 0)->phase = ZombiePhase::DyingFromInstantKill;
    add(3, 50, 0)->zombieType = ZombieType::BUNGEE_ZOMBIE;
    add(3, 50, 0)->leaderZombieId = 5;
    add(2, 50, 0);
    EXPECT_EQ(board.GetWaveHealth(3), 200);
}

TEST_F(BoardWaves, AWaveAboveItsThresholdIsNotCutShort) {
    Board& board = Play();
    while (board.state.currentWave < 2) board.Update();
    board.zombies.FreeAll();  // only the one zombie below counts
    Zombie* zombie = board.zombies.Alloc();
    // Waves are numbered from 0, so with currentWave at 2 the latest wave to arrive is 1.
    zombie->waveIndex = 1;
    zombie->bodyHealth = 1000;
    board.state.waveHealthThreshold = 500;
    board.state.zombieCountdownStart = board.state.zombieCountdown = 3000;
    for (int32_t i = 0; i < 401; ++i) board.Update();
    EXPECT_EQ(board.state.zombieCountdown, 3000 - 401);
    // Exactly at the threshold is enough: the next update drops the countdown from 2599 to 200.
    zombie->bodyHealth = 500;
    board.Update();
    EXPECT_EQ(board.state.zombieCountdown, 200);
}

}  // namespace
