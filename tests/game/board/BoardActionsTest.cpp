/*
 * Sets up boards through the fixture's Make and checks single actions on them: when the More Ways
 * present is due, coin counts and loot, rising plant prices, the plant a cursor carries and the
 * row fire. The tests write the board's and the profile's state directly and then ask the board,
 * so no level has to be played through. Effects are caught by a hook in carry that records what
 * would have been made. Nothing passes from one test to the next except through the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/EffectTypes.h"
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
    // The first row is the one case that is due; each later row changes a single field of it, so a
    // failing row names the condition that was lost.
    const Case cases[] = {
        {GameMode::Adventure, 24, 0, 0, true},
        {GameMode::Adventure, 24, 0, 1, false},    // the present was found earlier on
        {GameMode::Adventure, 24, 1, 0, false},    // a second run of the adventure
        {GameMode::Adventure, 23, 0, 0, false},    // another level
        {GameMode::SurvivalDay, 24, 0, 0, false},  // not the adventure
    };
    for (const Case& c : cases) {
        Board& board = Make(c.mode, c.level, c.finished);
        // Written after Make, so the answer has to come from the profile as it stands at the call
        // and not from a copy taken when the board was built.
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

    // One call has to yield the present outright, since the count is checked straight after it.
    board.DropLoot(500, 300, 1);
    EXPECT_EQ(board.CountCoinsOfType(CoinType::PresentMoreWays), 1);
    // With that present still lying there the next drop is ordinary loot.
    for (int32_t i = 0; i < 20; ++i) board.DropLoot(500, 300, 1);
    // Twenty more drops, because a single one could miss a second present by luck if the loot is
    // drawn at random.
    EXPECT_EQ(board.CountCoinsOfType(CoinType::PresentMoreWays), 1);
}

TEST_F(BoardActions, OnlyUpgradePlantsInAnEndlessSurvivalGrowDearer) {
    struct Case {
        GameMode mode;
        SeedType seed;
        bool increases;
    };
    // Price growth needs both halves: an endless mode and an upgrade plant. The last two rows have
    // the plant without the mode, the two before them the mode without the plant.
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
    // Taken while none stands on the board, so it is the price without any increase.
    const int32_t base = endless.GetCurrentPlantCost(GATLINGPEA, None);
    ASSERT_NE(endless.NewPlant(1, 1, GATLINGPEA, None), nullptr);
    ASSERT_NE(endless.NewPlant(2, 1, GATLINGPEA, None), nullptr);
    // Each one already planted adds 50: a base of 250 would have become 350 here.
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
    // Both slots hold the id of a live plant, so the cursor type alone decides which of them
    // counts.
    board.touches[0].cursor.gardenPlantId = board.plants.GetId(other);
    board.touches[2].cursor.cursorType = CursorType::PlantFromGlove;
    board.touches[2].cursor.gardenPlantId = board.plants.GetId(carried);
    // Without an argument the slots are searched, and the search must go on past the first slot to
    // reach the third.
    EXPECT_EQ(board.GetPlantInCursor(), carried);
    EXPECT_EQ(board.GetPlantInCursor(&board.touches[2].cursor), carried);
    EXPECT_EQ(board.GetPlantInCursor(&board.touches[0].cursor), nullptr);

    // A cursor that is none of the board's slots holds nothing, even a glove with a live plant.
    HeldItemCursor loose = board.touches[2].cursor;
    // The copy equals the third slot in every field, so membership has to be decided by address
    // and not by content.
    EXPECT_EQ(board.GetPlantInCursor(&loose), nullptr);

    // The plant gone, its id no longer answers.
    carried->Kill();
    // The third slot still stores the old id; it is the lookup of that id that has to come back
    // empty.
    board.RemoveDeadObjects();
    EXPECT_EQ(board.GetPlantInCursor(), nullptr);
}

TEST_F(BoardActions, ARowFireLaysTwelveFlamesAcrossTheRowThatGoOutOverTheLastFiftyTicks) {
    struct Made {
        float x, y;
        int32_t order;
        ReanimationType type;
    };
    std::vector<Made> made;
    // Returning null means no flame object exists, so this part checks only what was asked for.
    // The ids that the going-out part needs are filled in by hand further down.
    carry.addReanimation = [&made](float x, float y, int32_t order, ReanimationType type, bool) -> Reanimation* {
        made.push_back({x, y, order, type});
        return nullptr;
    };
    Board& board = Make(GameMode::Adventure, 4);
    board.StartRowFire(2);
    ASSERT_EQ(made.size(), 12u);
    for (size_t i = 0; i < made.size(); ++i) {
        // Twelve flames have eleven gaps, so the step is 750 / 11 = 68.18: flame 0 stands at 234,
        // flame 1 at about 302.18 and flame 11 at 984.
        EXPECT_NEAR(made[i].x, 234.0f + 750.0f * static_cast<float>(i) / 11.0f, 1e-3f) << i;
        EXPECT_FLOAT_EQ(made[i].y, static_cast<float>(board.GridToPixelY(0, 2) - 10)) << i;
        EXPECT_EQ(made[i].order, 327001) << i;
        EXPECT_EQ(made[i].type, ReanimationType::FIRE) << i;
    }
    EXPECT_EQ(made.back().x, 984.0f);
    EXPECT_EQ(board.state.rowFireCountdown, 100);

    // The flames go out from the left, one by one over the last 50 ticks.
    auto& flames = board.state.rowFireReanims[2];
    // Ids 1 to 12, since 0 marks a flame that is out; flame 0 must not start with id 0.
    for (size_t i = 0; i < flames.size(); ++i) flames[i] = static_cast<int32_t>(i) + 1;
    const auto lit = [&flames] {
        int32_t count = 0;
        for (int32_t id : flames) count += id != 0 ? 1 : 0;
        return count;
    };
    // The countdown starts at 100, so these 50 ticks bring it to the last 50 with every flame
    // still lit.
    for (int32_t t = 0; t < 50; ++t) board.UpdateRowFlames();
    EXPECT_EQ(lit(), 12);
    for (int32_t t = 0; t < 25; ++t) board.UpdateRowFlames();
    // Halfway through the last 50 ticks only the ends are fixed: the leftmost is out and the
    // rightmost still lit. The exact number in between is left open.
    EXPECT_GT(lit(), 0);
    EXPECT_LT(lit(), 12);
    EXPECT_EQ(flames[11], 12);
    EXPECT_EQ(flames[0], 0);
    for (int32_t t = 0; t < 25; ++t) board.UpdateRowFlames();
    EXPECT_EQ(lit(), 0);
}

}  // namespace
