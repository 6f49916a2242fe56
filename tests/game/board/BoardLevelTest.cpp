/*
 * Checks what a board holds when a level begins: rows, wave lists, mowers, graves, seed packets
 * and the random cells. Some tests use Start and read the finished setup, while others use Make
 * and call single steps such as PickZombieType or AddGraveStonesInColumn themselves. Results that
 * depend on chance are pinned by seeding the generator or setting the board seed, or are checked
 * only against a range. The closing tests cover full waves, full pools and draws for which no
 * zombie fits.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

// Copies only the filled part of the wave's fixed list, since the slots behind the count are not
// part of the wave. As a copy, it stays valid when another board is started.
std::vector<int32_t> WaveList(const Board& board, int32_t wave) {
    const auto& list = board.state.waveRivuvov[static_cast<size_t>(wave)];
    return {list.begin(), list.begin() + board.CountZombiesInWave(wave)};
}

std::vector<int32_t> Repeat(int32_t type, int32_t count) {
    return std::vector<int32_t>(static_cast<size_t>(count), type);
}

// Taking a list of vectors lets an expectation mix repeated runs with a single entry such as {1}.
std::vector<int32_t> Join(std::initializer_list<std::vector<int32_t>> parts) {
    std::vector<int32_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class BoardLevel : public ::testing::Test, public BoardFixture {};

TEST_F(BoardLevel, TheFirstLevelOnceTheAdventureIsDoneHasTwentyWavesAndTwoFlags) {
    Board& board = Start(GameMode::Adventure, 1, 1);
    board.PlaceFenkMowers();
    EXPECT_EQ(board.state.background, 0);
    EXPECT_EQ(board.state.rowKind, (std::array<int32_t, 6>{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(board.state.sun, 50);
    ASSERT_EQ(board.state.numWaves, 20);
    for (int32_t wave = 0; wave < 20; ++wave) {
        SCOPED_TRACE(wave);
        EXPECT_EQ(board.IsFlagWave(wave), wave == 9 || wave == 19);
        if (wave != 9 && wave != 19) {
            // The integer division makes the waves grow slowly: wave 0 has 0 / 5 + 1 = 1 zombie,
            // wave 4 has 8 / 5 + 1 = 2 and wave 18 has 36 / 5 + 1 = 8.
            EXPECT_EQ(WaveList(board, wave), Repeat(0, wave * 2 / 5 + 1));
        }
    }
    // A flag wave opens with the ordinary count, 18 / 5 + 1 = 4, then has one of type 1 and ends
    // with more of type 0, 10 in all. Wave 19 follows the same pattern with 8 and a total of 20,
    // so both are 2.5 times the ordinary size.
    EXPECT_EQ(WaveList(board, 9), Join({Repeat(0, 4), {1}, Repeat(0, 5)}));
    EXPECT_EQ(WaveList(board, 19), Join({Repeat(0, 8), {1}, Repeat(0, 11)}));
    EXPECT_EQ(board.state.zombieCountdown, 1800);
    EXPECT_EQ(board.state.waveHealthThreshold, -1);

    int32_t rows = 0;
    for (const FenkMower& mower : board.mowers.Live()) {
        EXPECT_FALSE(mower.visible);
        EXPECT_EQ(mower.posX, 64.0f);
        EXPECT_EQ(mower.posY, static_cast<float>(232 + 100 * mower.row));
        EXPECT_EQ(mower.mowerState, MowerState::Ready);
        EXPECT_EQ(mower.renderOrder, 306000 + 10000 * mower.row);
        // Comparing with a running count checks two things at once: the mowers come in row order,
        // and no row is skipped or doubled.
        EXPECT_EQ(mower.row, rows++);
    }
    EXPECT_EQ(rows, 5);
    // The first sun is due after a random time, so only its limits can be checked.
    EXPECT_GE(board.state.sunCountdown, 425);
    EXPECT_LE(board.state.sunCountdown, 700);
}

TEST_F(BoardLevel, TheFirstRunOfLevelOneHasFourShortWavesOnOneRow) {
    Board& board = Start(GameMode::Adventure, 1, 0);
    // Only the middle row is in play, and that is why a single mower is placed below.
    EXPECT_EQ(board.state.rowKind, (std::array<int32_t, 6>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(board.state.sun, 150);
    ASSERT_EQ(board.state.numWaves, 4);
    EXPECT_EQ(WaveList(board, 0), (std::vector<int32_t>{0}));
    EXPECT_EQ(WaveList(board, 1), (std::vector<int32_t>{0}));
    EXPECT_EQ(WaveList(board, 2), (std::vector<int32_t>{0}));
    EXPECT_EQ(WaveList(board, 3), (std::vector<int32_t>{0, 0}));
    for (int32_t wave = 0; wave < 4; ++wave) EXPECT_FALSE(board.IsFlagWave(wave));
    EXPECT_FALSE(board.ProgressMeterHasFlags());
    // The first index is the column and the second the row, so these two lines look at rows 0 and
    // 2 of column 4.
    EXPECT_EQ(board.state.gridSquareType[4][0], static_cast<int32_t>(GridSquareType::Dirt));
    EXPECT_EQ(board.state.gridSquareType[4][2], static_cast<int32_t>(GridSquareType::Grass));
    board.PlaceFenkMowers();
    EXPECT_EQ(board.mowers.LiveCount(), 1u);
}

TEST_F(BoardLevel, NightGravesRepeatForTheSameSeedAndPlayerOnly) {
    auto graves = [this](uint32_t playerId) {
        // Both the player id and the board seed are set before Start, because the graves are laid
        // while the level starts.
        profile.id = playerId;
        carry.boardSeed = 99;
        Board& board = Start(GameMode::Adventure, 20, 0);
        std::set<std::pair<int32_t, int32_t>> cells;
        std::array<int32_t, 9> perColumn{};
        int32_t special = 0;
        for (const GridItem& stone : board.gridItems.Live()) {
            cells.emplace(stone.gridX, stone.gridY);
            ++perColumn[static_cast<size_t>(stone.gridX)];
            if (stone.gridItemState == static_cast<int32_t>(GridItemState::GraveStoneSpecial)) ++special;
        }
        // The count per column is fixed, 13 graves in all and none in the first three columns.
        // Only the rows within a column depend on the seed and the player.
        EXPECT_EQ(perColumn, (std::array<int32_t, 9>{0, 0, 0, 1, 2, 2, 2, 3, 3}));
        EXPECT_EQ(special, 1);
        return cells;
    };
    const auto first = graves(7);
    EXPECT_EQ(graves(7), first);
    // The board seed is the same here, so the different layout comes from the player id alone.
    EXPECT_NE(graves(8), first);
}

TEST_F(BoardLevel, TheLastLevelEndsWithAGiantAndTheBungeeBlitzFlagsAreFiveBungees) {
    Board& last = Start(GameMode::Adventure, 50, 1);
    const auto finalWave = WaveList(last, last.state.numWaves - 1);
    EXPECT_NE(std::find(finalWave.begin(), finalWave.end(), 23), finalWave.end());

    Board& blitz = Start(GameMode::BungeeBlitz);
    ASSERT_EQ(blitz.state.numWaves, 30);
    // The final wave is left out, so nothing is claimed about what it holds.
    for (int32_t wave = 0; wave < blitz.state.numWaves - 1; ++wave) {
        if (blitz.IsFlagWave(wave)) {
            EXPECT_EQ(WaveList(blitz, wave), Repeat(20, 5)) << wave;
        }
    }
}

TEST_F(BoardLevel, PacketCountsByMode) {
    for (auto [mode, packets] : {std::tuple{18, 3}, std::tuple{42, 6}, std::tuple{68, 8}}) {
        EXPECT_EQ(Make(static_cast<GameMode>(mode)).GetPacketCount(), packets) << mode;
    }
    // A plain level: six slots and the bought extras, no more than the seeds the player has.
    profile.purchases[13] = 2;
    // Six slots and two bought ones give 8.
    EXPECT_EQ(Make(GameMode::Adventure, 29, 1).GetPacketCount(), 8);
    const int32_t early = Make(GameMode::Adventure, 3, 0).GetPacketCount();
    // Early in a first adventure the player owns fewer seeds than there are slots, so the number
    // of seeds is the limit.
    EXPECT_EQ(early, state.GetSeedsAvailable());
    EXPECT_LT(early, 6);
}

TEST_F(BoardLevel, TheHelperKindsAreNeverDrawnForAWave) {
    Board& board = Make(GameMode::SurvivalFirst);
    board.state.zombieAllowed.fill(true);
    std::set<ZombieType> drawn;
    // A budget of 1000 points in wave 40 keeps cost and first wave from ruling kinds out, and all
    // kinds are allowed. What is missing after 3000 draws was left out because of its kind.
    for (int32_t i = 0; i < 3000; ++i) drawn.insert(board.PickZombieType(1000, 40));
    for (ZombieType never : {ZombieType::FLAG_ZOMBIE, ZombieType::BACKUP_DANCER, ZombieType::DUCKY_TUBE_ZOMBIE,
                             ZombieType::IMP, ZombieType::BOSS}) {
        EXPECT_EQ(drawn.count(never), 0u) << ZombieTypeNumber(never);
    }
    // Guards against an empty result, which would satisfy the checks above without testing
    // anything.
    EXPECT_GT(drawn.count(ZombieType::ZOMBIE), 0u);
}

// ---- Mends ----

TEST_F(BoardLevel, AFullWaveTakesNothingMoreAndLeavesTheNextListAlone) {
    Board& board = Start(GameMode::Adventure, 1, 1);
    const auto next = board.state.waveRivuvov[4];
    board.waveBuilder.ResetWave();
    // A -1 ends a wave list, so putting it in the first slot empties wave 3.
    board.state.waveRivuvov[3][0] = -1;
    // Sixty additions against a limit of 50 leave ten that must be dropped. Without the limit they
    // would run on into the list of wave 4, whose copy is compared below.
    for (int32_t i = 0; i < 60; ++i) board.AddZombieToWave(ZombieType::CONEHEAD_ZOMBIE, 3);
    EXPECT_EQ(board.CountZombiesInWave(3), 50);
    EXPECT_EQ(board.state.waveRivuvov[4], next);
}

TEST_F(BoardLevel, AWaveWithPointsButNoKindThatFitsEndsWithoutADraw) {
    Board& board = Make(GameMode::SurvivalFirst);
    board.state.zombieAllowed.fill(false);
    board.state.zombieAllowed[static_cast<size_t>(ZombieType::GARGANTUAR)] = true;  // costs 10, from wave 15
    // A copy of the generator taken before the call. The next numbers of both match only if
    // PickZombieType drew nothing, so this also shows that it gave up before rolling.
    Kavo::MersenneTwister before = Kavo::gRandom;
    EXPECT_EQ(board.PickZombieType(5, 3), ZombieType::None);
    EXPECT_EQ(Kavo::gRandom.Next(), before.Next());
}

TEST_F(BoardLevel, GravesStopWhenTheColumnIsFullAndThePoolAtItsCapacity) {
    Board& board = Make(GameMode::Adventure);
    // Row 5 of column 4 is made unusable, so the six stones asked for find only five places.
    board.state.gridSquareType[4][5] = static_cast<int32_t>(GridSquareType::Dirt);
    Kavo::MersenneTwister generator(5);
    board.AddGraveStonesInColumn(4, 6, generator);
    EXPECT_EQ(board.CountGraveStones(), 5);

    // Stones may pile up on one cell here, which makes it easy to fill the pool. The bound of 200
    // ends the loop even if the pool never reports itself full.
    for (int32_t i = 0; i < 200 && !board.gridItems.IsFull(); ++i) board.AddGraveStone(0, 0);
    EXPECT_EQ(board.gridItems.LiveCount(), 128u);
    // A full pool gives null, so callers have to check the result.
    EXPECT_EQ(board.AddGraveStone(1, 1), nullptr);
    EXPECT_EQ(board.gridItems.LiveCount(), 128u);
}

TEST_F(BoardLevel, TwoBoardsFromOneGeneratorStateDrawTheSameCells) {
    Kavo::gRandom.Seed(77);
    // The state is copied, so it can still be compared after the second board is made.
    const auto first = Make(GameMode::Adventure).state;
    Kavo::gRandom.Seed(77);
    const auto second = Make(GameMode::Adventure).state;
    EXPECT_EQ(first.cellRandom, second.cellRandom);
    EXPECT_EQ(first.cellJitter, second.cellJitter);
    // Survival rounds draw a fresh seed; other levels keep the stored one.
    carry.boardSeed = 4242;
    EXPECT_EQ(Make(GameMode::Adventure).state.seed, 4242);
    const int32_t survivalSeed = Make(GameMode::SurvivalFirst).state.seed;
    // Two survival boards made one after the other must differ, although the stored seed has not
    // changed.
    EXPECT_NE(Make(GameMode::SurvivalFirst).state.seed, survivalSeed);
}

}  // namespace
