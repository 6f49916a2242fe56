/*
 * Sets up match-three boards from rows of letters and checks matching, payment, falling, moves and
 * packet purchases. A test usually starts a board at rest, fills it, then resolves it, drags or
 * turns on it, or buys a packet, and reads back plants, coins, sun and the challenge state. That
 * state decides what an update does: resolving pays and clears runs, falling brings in new plants,
 * and a redeal waits before clearing the board. Plants change their cell at once while their
 * pixels glide later, so cells and positions are checked separately. Snapshots let moves be tried
 * without touching the plants.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/LayoutConstants.h"
#include "game/board/Coin.h"
#include "game/board/MessageWidget.h"
#include "game/modes/bank/SeedBank.h"
#include "game/objects/Plant.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;
using enum SeedType;

/// A match-three board in play, filled from rows of letters: P puff-shroom, S starfruit, M magnet-shroom,
/// N snow pea, W wall-nut, A peashooter, '.' nothing.
class MatchThree : public ::testing::Test, public PlayingBoard {
protected:
    // Looks the challenge up through the current board, so it stays right when a test calls Play a
    // second time.
    Challenge& Rules() { return *board->challenge; }
    // The list of seeds decides how the bank begins. Left empty, the bank has no packets and the
    // first match deals them. With four seeds given, the packets are there from the start.
    Board& Play(GameMode mode, std::vector<SeedType> seeds = {}, int32_t sun = 500) {
        Board& made = Level(mode, 0, std::move(seeds), sun);
        // Puts the board at rest. In the falling state, for one, a shuffle would be refused.
        made.challenge->challengeState = ChallengeState::Normal;
        // -1 stands for no selected cell.
        made.challenge->selectedCellX = -1;
        made.challenge->selectedCellY = -1;
        return made;
    }
    static SeedType Kind(char letter) {
        switch (letter) {
            case 'P':
                return PUFFSHROOM;
            case 'S':
                return STARFRUIT;
            case 'M':
                return MAGNETSHROOM;
            case 'N':
                return SNOWPEA;
            case 'W':
                return WALLNUT;
            case 'A':
                return PEASHOOTER;
            default:
                return None;
        }
    }
    // Rows run from the top and may be short or empty, leaving their remaining cells bare. For
    // example, "", "", ".W" puts a single wall-nut at column 1, row 2.
    void Fill(const std::vector<std::string>& rows) {
        for (int32_t row = 0; row < static_cast<int32_t>(rows.size()); ++row) {
            for (int32_t column = 0; column < static_cast<int32_t>(rows[static_cast<size_t>(row)].size()); ++column) {
                const SeedType kind = Kind(rows[static_cast<size_t>(row)][static_cast<size_t>(column)]);
                if (kind == None) continue;
                // Resting plants stand where the glide brings them.
                Plant* plant = board->NewPlant(column, row, kind, None);
                plant->x = board->GridToPixelX(column, row);
                plant->y = board->GridToPixelY(column, row);
            }
        }
    }
    std::vector<const Coin*> Coins(CoinType type) const {
        std::vector<const Coin*> found;
        // The pointer is also the cursor: null starts the walk, and the call moves it on until it
        // returns false.
        for (Coin* coin = nullptr; board->IterateCoins(coin);) {
            if (coin->coinType == type) found.push_back(coin);
        }
        return found;
    }
    int32_t LivePlants() const {
        int32_t count = 0;
        // Killed plants can still be met on the walk, so they are left out of the count.
        for (Plant* plant = nullptr; board->IterateRudivu(plant);) count += plant->mDead ? 0 : 1;
        return count;
    }
    /// Resolves what is on the board as after a player's move that has glided into place.
    void Resolve() {
        // The update acts on the state, so the state is set first. One update then finds the runs,
        // pays them, clears them and starts the refill.
        Rules().challengeState = ChallengeState::GrelmishResolving;
        Rules().GrelmishUpdate();
    }
    /// A screen point in the middle of a cell.
    int32_t CellX(int32_t column) { return ScaleByArtScale(board->GridToPixelX(column, 0) + 40); }
    int32_t CellY(int32_t row) { return ScaleByArtScale(board->GridToPixelY(0, row) + 40); }

    // Rows without any run and without any move: every row steps through the six kinds, each row two on.
    static std::vector<std::string> NoMoves() {
        const std::string kinds = "PSMNWA";
        std::vector<std::string> rows;
        for (int32_t row = 0; row < 5; ++row) {
            std::string line;
            // Row 0 reads PSMNWAPS and row 1 MNWAPSMN. Down column 0 the kinds are P, M, W, P, M,
            // so equal plants never meet in either direction. Five rows of eight give 40 plants.
            for (int32_t column = 0; column < 8; ++column) line += kinds[static_cast<size_t>((column + 2 * row) % 6)];
            rows.push_back(line);
        }
        return rows;
    }
};

// ---- Scoring ----

TEST_F(MatchThree, TheFirstMatchPaysItsRunAndSetsUpTheFourPackets) {
    Play(GameMode::Grelmish);
    auto rows = NoMoves();
    rows[4] = "AAAAAAMN";  // a run of 6 across
    Fill(rows);
    Resolve();
    const auto suns = Coins(CoinType::Sun);
    ASSERT_EQ(suns.size(), 5u);  // 6 - 2 + 2, clamped
    // The coins lie 20 apart, starting 10 left of this point: -10, 10, 30, 50 and 70. The 160 fits
    // 40 for each of the four plants beyond two; the run of 3 in the seventy-fifth match test
    // gives 40 in the same way.
    const int32_t payX = board->GridToPixelX(0, 4) + 160;
    for (size_t i = 0; i < suns.size(); ++i)
        EXPECT_EQ(static_cast<int32_t>(suns[i]->posX), payX - 10 + 20 * static_cast<int32_t>(i));
    // A run counts as one match however long it is.
    EXPECT_EQ(Rules().challengeScore, 1);
    const SeedBank& bank = *board->seedBank;
    ASSERT_EQ(bank.numPackets, 4);
    EXPECT_EQ(bank.seedPackets[0].packetType, REPEATER);
    EXPECT_EQ(bank.seedPackets[1].packetType, FUMESHROOM);
    EXPECT_EQ(bank.seedPackets[2].packetType, TALLNUT);
    EXPECT_EQ(bank.seedPackets[3].packetType, GRELMISH_SHUFFLE);
    // The cleared plants are refilled from above the field.
    EXPECT_EQ(Rules().challengeState, ChallengeState::GrelmishFalling);
    // The six cleared plants are replaced in the same update, so the count is back at 5 times 8.
    EXPECT_EQ(LivePlants(), 40);
}

TEST_F(MatchThree, TheCraterFillComesWithTheFirstMatchOnlyWhenACraterExists) {
    Play(GameMode::Grelmish);
    auto rows = NoMoves();
    rows[4] = "AAAWMNPS";
    rows[0][7] = '.';
    Fill(rows);
    // Cells are stored by column with six rows each, so column 7, row 0 is index 42. The flag is
    // needed besides the '.' above, since a bare cell without it would be refilled.
    Rules().craterCells[7 * 6 + 0] = true;
    Resolve();
    ASSERT_EQ(board->seedBank->numPackets, 5);
    EXPECT_EQ(board->seedBank->seedPackets[4].packetType, GRELMISH_CRATER);
    // Nothing is dealt into the crater.
    EXPECT_EQ(Rules().GrelmishPlantAt(7, 0), nullptr);
}

TEST_F(MatchThree, ChainsAndCrossingRunsPayByTheirCount) {
    Play(GameMode::Grelmish, {REPEATER, FUMESHROOM, TALLNUT, GRELMISH_SHUFFLE});
    // Wall-nuts stand in rows 2 to 4 of column 1, a run of 3 downwards.
    Fill({"", "", ".W", ".W", "AWN"});
    // A run of 3 with two matches already paid since the rest pays 3.
    Rules().matchChain = 2;
    Resolve();
    // 3 - 2 + 2: the length less two, plus the two matches already in the chain.
    EXPECT_EQ(Coins(CoinType::Sun).size(), 3u);
    EXPECT_EQ(Rules().challengeScore, 1);
    EXPECT_EQ(Rules().matchChain, 3);

    // An L pays twice, once down and once across, the second as a chain.
    Play(GameMode::Grelmish, {REPEATER, FUMESHROOM, TALLNUT, GRELMISH_SHUFFLE});
    // The corner at column 1, row 4 belongs to both runs. The first pays 3 - 2 = 1 sun and the
    // second 3 - 2 + 1 = 2, three in all. The new board above leaves the earlier coins out of this
    // count.
    Fill({"", "", ".W", ".W", ".WWW"});
    Resolve();
    EXPECT_EQ(Rules().challengeScore, 2);
    EXPECT_EQ(Coins(CoinType::Sun).size(), 3u);
}

TEST_F(MatchThree, TheSeventyFifthMatchHoldsTheScoreAndDropsTheAwardInsteadOfSun) {
    Play(GameMode::Grelmish, {REPEATER, FUMESHROOM, TALLNUT, GRELMISH_SHUFFLE});
    auto rows = NoMoves();
    rows[4] = "MNAAAPSW";
    Fill(rows);
    // One match below the goal, so the single run in row 4 reaches 75.
    Rules().challengeScore = 74;
    Resolve();
    EXPECT_EQ(Rules().challengeScore, 75);
    EXPECT_TRUE(Coins(CoinType::Sun).empty());
    EXPECT_TRUE(board->IsLevelEnding());
    std::vector<const Coin*> awards;
    // Coins of all types are gathered, so a size of one also proves that nothing fell beside the
    // award.
    for (Coin* coin = nullptr; board->IterateCoins(coin);) awards.push_back(coin);
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(awards[0]->posX), board->GridToPixelX(2, 4) + 40);
    // A cascade after the win pays nothing either.
    Rules().GrelmishPayRun(0, 0, 3, true);
    EXPECT_EQ(Rules().challengeScore, 75);
    EXPECT_TRUE(Coins(CoinType::Sun).empty());
}

TEST_F(MatchThree, AFreshDealHoldsNoRunAndFillsThePlayArea) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        Play(GameMode::Grelmish);
        // Seeded after Play, so that random draws during setup cannot change the deal and a
        // failing seed can be repeated.
        Kavo::gRandom.Seed(seed);
        Rules().GrelmishFirstDeal();
        EXPECT_EQ(LivePlants(), 40);
        EXPECT_FALSE(Rules().GrelmishSnapshot().HasRun()) << "seed " << seed;
        // Stacked above the field, the lowest row first.
        EXPECT_EQ(Rules().GrelmishPlantAt(3, 4)->y, -20);
        EXPECT_EQ(Rules().GrelmishPlantAt(3, 0)->y, -420);
    }
}

TEST_F(MatchThree, FallingPlantsStartSlowAndPassCraters) {
    Play(GameMode::Grelmish, {REPEATER, FUMESHROOM, TALLNUT, GRELMISH_SHUFFLE});
    Fill({"W", ".", "A"});
    // Index 3 is column 0, row 3, the cell right under the peashooter.
    Rules().craterCells[0 * 6 + 3] = true;
    Rules().GrelmishSettleColumns();
    // The peashooter passes the crater from row 2 to row 4. The next free cell above the crater is
    // row 2, which the wall-nut then takes.
    EXPECT_EQ(Rules().GrelmishPlantAt(0, 4)->seedType, PEASHOOTER);
    EXPECT_EQ(Rules().GrelmishPlantAt(0, 2)->seedType, WALLNUT);  // fell past nothing but the gap
    EXPECT_EQ(Rules().challengeStateCounter, 100);
    Plant& fallen = *Rules().GrelmishPlantAt(0, 4);
    const int32_t y = fallen.y;
    Rules().GrelmishGlidePlant(fallen);
    // The step grows as the counter falls: 1 pixel at 100, and 20 at 30, which makes the total of
    // 21 below.
    EXPECT_EQ(fallen.y - y, 1);
    Rules().challengeStateCounter = 30;
    Rules().GrelmishGlidePlant(fallen);
    EXPECT_EQ(fallen.y - y, 21);
}

// ---- Moves ----

TEST_F(MatchThree, ADragTriesOneMoveInItsMainDirection) {
    Play(GameMode::Grelmish);
    auto rows = NoMoves();
    Fill(rows);
    Plant& corner = *Rules().GrelmishPlantAt(7, 2);
    Rules().GrelmishGrab(CellX(7), CellY(2));
    // A drag of 9 is too short to count as a move, so the drag stays active and the plant keeps
    // its place.
    Rules().GrelmishDragMove(CellX(7) + ScaleByArtScale(9), CellY(2) - ScaleByArtScale(9));
    EXPECT_TRUE(Rules().dragActive);
    EXPECT_EQ(corner.x, board->GridToPixelX(7, 2));

    // Column 7 dragged right meets the always-empty column 8: refused with the push and the floop.
    Rules().GrelmishDragMove(CellX(7) + ScaleByArtScale(30), CellY(2));
    // The refused try ends the drag, so the finger has to grab again for another one.
    EXPECT_FALSE(Rules().dragActive);
    EXPECT_EQ(corner.x, board->GridToPixelX(7, 2) + 30);
    EXPECT_EQ(corner.column, 7);
    EXPECT_EQ(foley.back(), Foley::Floop);

    Plant& bottom = *Rules().GrelmishPlantAt(3, 4);
    Rules().GrelmishGrab(CellX(3), CellY(4));
    Rules().GrelmishDragMove(CellX(3), CellY(4) + ScaleByArtScale(40));
    // The push is a fixed 30: this drag covered 40 and the earlier one 30, with the same result.
    // Below row 4 there is no cell to swap with.
    EXPECT_EQ(bottom.y, board->GridToPixelY(3, 4) + 30);
    EXPECT_EQ(bottom.row, 4);
}

TEST_F(MatchThree, ADiagonalDragTriesTheVerticalNeighbourAndAMatchingSwapMovesBoth) {
    Play(GameMode::Grelmish);
    Fill({"AAWN", "MNAS", "SMPW"});
    // Swapping (2, 0) with (2, 1) lines up three peashooters across row 0.
    Plant& wall = *Rules().GrelmishPlantAt(2, 0);
    Plant& pea = *Rules().GrelmishPlantAt(2, 1);
    Rules().GrelmishGrab(CellX(2), CellY(0));
    // Both distances are 20, and the tie goes to the vertical neighbour.
    Rules().GrelmishDragMove(CellX(2) + ScaleByArtScale(20), CellY(0) + ScaleByArtScale(20));
    EXPECT_EQ(wall.row, 1);
    EXPECT_EQ(pea.row, 0);
    EXPECT_EQ(Rules().challengeState, ChallengeState::GrelmishResolving);
    EXPECT_EQ(wall.y, board->GridToPixelY(2, 0));  // it glides there
}

TEST_F(MatchThree, TheTwistTurnsOnlyFullBlocksInsideThePlayArea) {
    Play(GameMode::GrelmishTwist);
    Fill(NoMoves());
    int32_t column = 0;
    int32_t row = 0;
    // 50 into the cell, in board points. A block reaches one cell right and down, so column 7
    // would need column 8 and row 4 would need row 5. That makes (6, 3) the last block that fits.
    const int32_t x7 = board->GridToPixelX(7, 0) + 40 + 10;
    const int32_t y4 = board->GridToPixelY(0, 4) + 40 + 10;
    EXPECT_FALSE(Rules().GrelmishBlockAtPoint(x7, board->GridToPixelY(0, 1) + 50, column, row));
    // A refused point leaves -1 in the cell, so callers must look at the result before using it.
    EXPECT_EQ(column, -1);
    EXPECT_FALSE(Rules().GrelmishBlockAtPoint(board->GridToPixelX(2, 0) + 50, y4, column, row));
    EXPECT_EQ(row, -1);
    ASSERT_TRUE(
        Rules().GrelmishBlockAtPoint(board->GridToPixelX(6, 0) + 50, board->GridToPixelY(0, 3) + 50, column, row));
    EXPECT_EQ(column, 6);
    EXPECT_EQ(row, 3);

    // A turn that matches nothing pushes the four plants along their turning directions.
    Plant& topLeft = *Rules().GrelmishPlantAt(2, 1);
    Rules().GrelmishTurnBlock(ScaleByArtScale(board->GridToPixelX(2, 0) + 50),
                              ScaleByArtScale(board->GridToPixelY(0, 1) + 50));
    // The top-left plant would turn into the top-right cell, so its push goes right, by 20.
    EXPECT_EQ(topLeft.x, board->GridToPixelX(2, 1) + 20);
    EXPECT_EQ(foley.back(), Foley::Floop);
}

TEST_F(MatchThree, AMatchingTwistMovesTheFourPlantsAQuarterTurn) {
    Play(GameMode::GrelmishTwist);
    // Turning the block at (1, 0) brings the bottom-left peashooter up and the top-left one right: three across.
    Fill({"AASWP", "MANSW", "SPWMN"});
    GrelmishGrid grid = Rules().GrelmishSnapshot();
    ASSERT_FALSE(grid.HasRun());
    // Tried on the snapshot first, so a failure here tells a wrong match test from a wrong move.
    ASSERT_TRUE(Challenge::GrelmishTurnMatches(grid, 1, 0));
    // The four plants are looked up before the turn, because afterwards the same cells hold
    // different plants.
    Plant& tl = *Rules().GrelmishPlantAt(1, 0);
    Plant& tr = *Rules().GrelmishPlantAt(2, 0);
    Plant& bl = *Rules().GrelmishPlantAt(1, 1);
    Plant& br = *Rules().GrelmishPlantAt(2, 1);
    Rules().GrelmishTurnBlock(ScaleByArtScale(board->GridToPixelX(1, 0) + 50),
                              ScaleByArtScale(board->GridToPixelY(0, 0) + 50));
    // Each check covers the one coordinate that changes: top-left goes right, top-right down,
    // bottom-left up and bottom-right left.
    EXPECT_EQ(tl.column, 2);
    EXPECT_EQ(tr.row, 1);
    EXPECT_EQ(bl.row, 0);
    EXPECT_EQ(br.column, 1);
    EXPECT_EQ(Rules().challengeState, ChallengeState::GrelmishResolving);
}

TEST_F(MatchThree, AStuckBoardIsAnnouncedAndDealtAgainFiveHundredTicksLater) {
    Play(GameMode::Grelmish);
    Fill(NoMoves());
    GrelmishGrid grid = Rules().GrelmishSnapshot();
    ASSERT_FALSE(Rules().GrelmishMoveExists(grid));
    Rules().GrelmishTestDeadlock();
    EXPECT_EQ(Rules().challengeState, ChallengeState::GrelmishRedeal);
    EXPECT_EQ(board->state.adviceId, 59);
    // The old plants stay for 499 updates, the 500th clears them and the 501st deals new ones.
    for (int32_t tick = 0; tick < 499; ++tick) Rules().GrelmishUpdate();
    EXPECT_EQ(LivePlants(), 40);
    Rules().GrelmishUpdate();
    EXPECT_EQ(LivePlants(), 0);
    EXPECT_EQ(Rules().challengeState, ChallengeState::GrelmishFalling);
    // The next tick deals a whole board from above with no run in it.
    Rules().GrelmishUpdate();
    EXPECT_EQ(LivePlants(), 40);
    EXPECT_FALSE(Rules().GrelmishSnapshot().HasRun());
}

TEST_F(MatchThree, AMoveTestOverACopyThatAlreadyMatchesAlwaysMatches) {
    Play(GameMode::Grelmish);
    Fill({"AAA", "MNS"});
    GrelmishGrid grid = Rules().GrelmishSnapshot();
    // Arguments are column and row of each cell. The peashooters in row 0 already match, so the
    // answer depends on whether the swap is allowed at all.
    EXPECT_TRUE(Rules().GrelmishSwapMatches(grid, 0, 1, 0, 2));   // the second cell may be empty
    EXPECT_FALSE(Rules().GrelmishSwapMatches(grid, 0, 3, 0, 1));  // the first may not
    // Index 2 is column 0, row 2, the target of the swap. As an empty cell it was accepted; as a
    // crater it is refused.
    Rules().craterCells[0 * 6 + 2] = true;
    EXPECT_FALSE(Rules().GrelmishSwapMatches(grid, 0, 1, 0, 2));
    EXPECT_EQ(grid.cells, Rules().GrelmishSnapshot().cells);  // every test restores the copy
}

// ---- Packets ----

TEST_F(MatchThree, AnUpgradeReplacesEveryPlantOfItsKindAndSwitchesItsPacketOff) {
    Play(GameMode::Grelmish, {REPEATER, FUMESHROOM, TALLNUT, GRELMISH_SHUFFLE}, 5000);
    Fill({"APA", "WPW"});
    Rules().GrelmishBuyPacket(Packet(0));
    // The first packet costs 1000.
    EXPECT_EQ(board->state.sun, 4000);
    EXPECT_TRUE(Rules().upgradedPeashooter);
    EXPECT_FALSE(Packet(0).active);
    EXPECT_EQ(Rules().GrelmishPlantAt(0, 0)->seedType, REPEATER);
    EXPECT_EQ(Rules().GrelmishPlantAt(2, 0)->seedType, REPEATER);
    EXPECT_EQ(Rules().GrelmishPlantAt(1, 0)->seedType, PUFFSHROOM);
    // Bought once only.
    Rules().GrelmishBuyPacket(Packet(0));
    EXPECT_EQ(board->state.sun, 4000);
}

TEST_F(MatchThree, AShuffleWhilePlantsMoveCostsNothing) {
    Play(GameMode::Grelmish, {REPEATER, FUMESHROOM, TALLNUT, GRELMISH_SHUFFLE}, 500);
    Fill(NoMoves());
    Rules().challengeState = ChallengeState::GrelmishFalling;
    Rules().GrelmishBuyPacket(Packet(3));
    EXPECT_EQ(board->state.sun, 500);
    EXPECT_EQ(LivePlants(), 40);
    Rules().challengeState = ChallengeState::Normal;
    Rules().GrelmishBuyPacket(Packet(3));
    EXPECT_EQ(board->state.sun, 400);
    EXPECT_EQ(LivePlants(), 0);
    // Too little sun: nothing.
    board->state.sun = 50;
    // The shuffle left the board in another state. Back at rest, only the 50 sun can be the reason
    // for the refusal, since a shuffle costs 100.
    Rules().challengeState = ChallengeState::Normal;
    Fill({"A"});
    Rules().GrelmishBuyPacket(Packet(3));
    EXPECT_EQ(LivePlants(), 1);
}

TEST_F(MatchThree, TheThirdUpgradeGrantsTheSultanOnlyInTheSwapMode) {
    for (GameMode mode : {GameMode::Grelmish, GameMode::GrelmishTwist}) {
        // The profile outlives the board, so the achievement earned in the swap mode would
        // otherwise still be set in the twist pass.
        profile.achievementsEarned.fill(false);
        Play(mode, {REPEATER, FUMESHROOM, TALLNUT, GRELMISH_SHUFFLE}, 5000);
        Rules().GrelmishBuyPacket(Packet(0));
        Rules().GrelmishBuyPacket(Packet(1));
        EXPECT_FALSE(profile.achievementsEarned[32]);
        Rules().GrelmishBuyPacket(Packet(2));
        EXPECT_EQ(profile.achievementsEarned[32], mode == GameMode::Grelmish);
        // The costs are 1000, 500 and 250, leaving 3250 in both modes.
        EXPECT_EQ(board->state.sun, 5000 - 1000 - 500 - 250);
    }
}

TEST_F(MatchThree, AnEatenPlantLeavesACraterThatTheFillRepairs) {
    Play(GameMode::Grelmish, {REPEATER, FUMESHROOM, TALLNUT, GRELMISH_SHUFFLE}, 500);
    Fill(NoMoves());
    Plant& eaten = *Rules().GrelmishPlantAt(4, 2);
    eaten.Kill();
    Rules().GrelmishMakeCrater(nullptr, eaten);
    EXPECT_TRUE(Rules().CraterAt(4, 2));
    // The crater adds the fill as a fifth packet after the four given.
    ASSERT_EQ(board->seedBank->numPackets, 5);
    EXPECT_TRUE(Packet(4).active);
    Rules().challengeState = ChallengeState::Normal;
    Rules().GrelmishBuyPacket(Packet(4));
    EXPECT_FALSE(Rules().CraterAt(4, 2));
    EXPECT_FALSE(Packet(4).active);
    // The fill costs 200 of the 500 sun.
    EXPECT_EQ(board->state.sun, 300);
    EXPECT_EQ(Rules().challengeState, ChallengeState::GrelmishFalling);
    // Without a crater the fill does nothing and costs nothing.
    Rules().challengeState = ChallengeState::Normal;
    Rules().GrelmishBuyPacket(Packet(4));
    EXPECT_EQ(board->state.sun, 300);
}

}  // namespace
