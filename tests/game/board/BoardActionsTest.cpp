#include <gtest/gtest.h>

#include "game/objects/Plant.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;
using enum SeedType;

class BoardActions : public ::testing::Test, public BoardFixture {};

TEST_F(BoardActions, TheMoreWaysPresentIsDueOnAFirstAdventuresLevel24UntilThePlayerHasHadIt) {
    struct Case {
        GameMode mode;
        int32_t level;
        int32_t finished;
        int32_t moreWaysState;
        bool due;
    };
    const Case cases[] = {
        {GameMode::Adventure, 24, 0, 0, true},
        {GameMode::Adventure, 24, 0, 1, false},    // the present was found earlier on
        {GameMode::Adventure, 24, 1, 0, false},    // a second run of the adventure
        {GameMode::Adventure, 23, 0, 0, false},    // another level
        {GameMode::SurvivalDay, 24, 0, 0, false},  // not the adventure
    };
    for (const Case& c : cases) {
        Board& board = Make(c.mode, c.level, c.finished);
        profile.moreWaysState = c.moreWaysState;
        EXPECT_EQ(board.IsMoreWaysPresentDue(), c.due)
            << int32_t(c.mode) << " level " << c.level << " finished " << c.finished << " state " << c.moreWaysState;
    }
}

TEST_F(BoardActions, CoinsAreCountedByTypeAndLootLeavesOneMoreWaysPresentAtATime) {
    Board& board = Make(GameMode::Adventure, 12, 0);
    board.state.level = 12;
    board.state.currentWave = 4;
    EXPECT_EQ(board.CountCoinsOfType(CoinType::PresentMoreWays), 0);
    board.AddCoin(100, 100, CoinType::Silver, CoinMotion::Coin);
    board.AddCoin(200, 100, CoinType::Silver, CoinMotion::Coin);
    board.AddCoin(300, 100, CoinType::Gold, CoinMotion::Coin);
    EXPECT_EQ(board.CountCoinsOfType(CoinType::Silver), 2);
    EXPECT_EQ(board.CountCoinsOfType(CoinType::Gold), 1);

    board.DropLoot(500, 300, 1);
    EXPECT_EQ(board.CountCoinsOfType(CoinType::PresentMoreWays), 1);
    // With that present still lying there the next drop is ordinary loot.
    for (int32_t i = 0; i < 20; ++i) board.DropLoot(500, 300, 1);
    EXPECT_EQ(board.CountCoinsOfType(CoinType::PresentMoreWays), 1);
}

TEST_F(BoardActions, OnlyUpgradePlantsInAnEndlessSurvivalGrowDearer) {
    struct Case {
        GameMode mode;
        SeedType seed;
        bool increases;
    };
    const Case cases[] = {
        {GameMode::SurvivalEndlessPool, GATLINGPEA, true},  {GameMode::SurvivalEndlessDay, COBCANNON, true},
        {GameMode::SurvivalEndlessPool, PEASHOOTER, false}, {GameMode::SurvivalEndlessPool, REPEATER, false},
        {GameMode::SurvivalHardPool, GATLINGPEA, false},    {GameMode::Adventure, TWINSUNFLOWER, false},
    };
    for (const Case& c : cases) {
        Board& board = Make(c.mode);
        EXPECT_EQ(board.PlantCostIncreases(c.seed), c.increases) << int32_t(c.mode) << " " << int32_t(c.seed);
    }

    Board& endless = Make(GameMode::SurvivalEndlessPool);
    const int32_t base = endless.GetCurrentPlantCost(GATLINGPEA, None);
    ASSERT_NE(endless.NewPlant(1, 1, GATLINGPEA, None), nullptr);
    ASSERT_NE(endless.NewPlant(2, 1, GATLINGPEA, None), nullptr);
    EXPECT_EQ(endless.GetCurrentPlantCost(GATLINGPEA, None), base + 2 * 50);
}

TEST_F(BoardActions, ThePlantInACursorIsTheOneAGloveCarries) {
    Board& board = Make(GameMode::Adventure);
    Plant* carried = board.NewPlant(2, 1, MARIGOLD, None);
    Plant* other = board.NewPlant(4, 2, MARIGOLD, None);
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(board.GetPlantInCursor(), nullptr);

    // A seed in the first slot holds no plant; the glove in the third does.
    board.touches[0].cursor.cursorType = CursorType::PlantFromBank;
    board.touches[0].cursor.gardenPlantId = board.plants.GetId(other);
    board.touches[2].cursor.cursorType = CursorType::PlantFromGlove;
    board.touches[2].cursor.gardenPlantId = board.plants.GetId(carried);
    EXPECT_EQ(board.GetPlantInCursor(), carried);
    EXPECT_EQ(board.GetPlantInCursor(&board.touches[2].cursor), carried);
    EXPECT_EQ(board.GetPlantInCursor(&board.touches[0].cursor), nullptr);

    // A cursor that is none of the board's slots holds nothing, even a glove with a live plant.
    HeldItemCursor loose = board.touches[2].cursor;
    EXPECT_EQ(board.GetPlantInCursor(&loose), nullptr);

    // The plant gone, its id no longer answers.
    carried->Kill();
    board.RemoveDeadObjects();
    EXPECT_EQ(board.GetPlantInCursor(), nullptr);
}

}  // namespace
