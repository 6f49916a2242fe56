/*
 * Checks what can be told of a plant from its kind: cost, refresh time, definition, night, water
 * and upgrade predicates, and which standing plants take an upgrade. Cost and refresh lookups take
 * two kinds, and the second matters when the first is the imitater. Cost also depends on the game
 * mode, which the test changes on the fixture's shared state between calls. Only the last two
 * tests build a lawn, because an upgrade depends on what stands in the cell and beside it.
 */
#include <gtest/gtest.h>

#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using enum SeedType;

class PlantTables : public ::testing::Test, public ObjectsFixture {};

TEST_F(PlantTables, CostsFollowTheModeTheImitaterAndThePackets) {
    state.mGameMode = GameMode::Adventure;
    // With nothing to copy the imitater is free. Given a kind, it costs what that kind does, here
    // the snow pea's 175.
    EXPECT_EQ(Plant::GetCost(state, IMITATER, None), 0);
    EXPECT_EQ(Plant::GetCost(state, IMITATER, SNOWPEA), 175);
    EXPECT_EQ(Plant::GetCost(state, REPEATER, None), 200);
    EXPECT_EQ(Plant::GetCost(state, PEASHOOTER, None), 100);
    EXPECT_EQ(Plant::GetCost(state, static_cast<SeedType>(73), None), 350);
    EXPECT_EQ(Plant::GetCost(state, static_cast<SeedType>(74), None), 300);
    EXPECT_EQ(Plant::GetCost(state, ZOMBIQUARIUM_TROPHY, None), 1000);
    EXPECT_EQ(Plant::GetCost(state, ZOMBIQUARIUM_SNORKEL, None), 100);
    EXPECT_EQ(Plant::GetCost(state, SLOT_MACHINE_SUN, None), 0);
    // Values without a number of their own cost nothing rather than reading past the table.
    EXPECT_EQ(Plant::GetCost(state, GRELMISH_SHUFFLE, None), 0);
    EXPECT_EQ(Plant::GetCost(state, static_cast<SeedType>(53), None), 0);
    state.mGameMode = GameMode::Grelmish;
    // The same calls as above now give other answers: the repeater goes from 200 to 1000, while
    // the peashooter stays at 100 because this mode sets no price of its own for it.
    EXPECT_EQ(Plant::GetCost(state, REPEATER, None), 1000);
    EXPECT_EQ(Plant::GetCost(state, PEASHOOTER, None), 100);
    EXPECT_EQ(Plant::GetCost(state, GRELMISH_SHUFFLE, None), 100);
    EXPECT_EQ(Plant::GetCost(state, GRELMISH_CRATER, None), 200);
    state.mGameMode = GameMode::GrelmishTwist;
    EXPECT_EQ(Plant::GetCost(state, TALLNUT, None), 250);
    EXPECT_EQ(Plant::GetCost(state, FUMESHROOM, None), 500);
}

TEST_F(PlantTables, RefreshTimesAnswerZeroOutsideThePlantRows) {
    for (int32_t packet = 53; packet <= 75; ++packet) {
        EXPECT_EQ(Plant::GetRefreshTime(static_cast<SeedType>(packet), None), 0) << packet;
    }
    EXPECT_EQ(Plant::GetRefreshTime(PEASHOOTER, None), 750);
    // The imitater recharges like the kind it copies. Alone it still answers 750, unlike its cost,
    // which is then zero.
    EXPECT_EQ(Plant::GetRefreshTime(IMITATER, CHERRYBOMB), 5000);
    EXPECT_EQ(Plant::GetRefreshTime(IMITATER, None), 750);
}

TEST_F(PlantTables, TheMirroredRepeaterSharesTheRepeatersRow) {
    const PlantDefinition& mirrored = GetPlantDefinition(REVERSE_REPEATER);
    const PlantDefinition& repeater = GetPlantDefinition(REPEATER);
    EXPECT_STREQ(mirrored.name, repeater.name);
    EXPECT_EQ(mirrored.reanimationType, repeater.reanimationType);
    EXPECT_EQ(mirrored.sunCost, 200);
    EXPECT_EQ(GetPlantDefinition(EXPLODE_O_NUT).reanimationType, GetPlantDefinition(WALLNUT).reanimationType);
    // The table is looked up by number, so a row inserted or moved out of order would give a kind
    // its neighbour's data. This finds such a slip in any row.
    for (int32_t kind = 0; kind < kPlantKindCount; ++kind) {
        EXPECT_EQ(SeedNumber(GetPlantDefinition(static_cast<SeedType>(kind)).seedType), kind);
    }
}

TEST_F(PlantTables, PredicatesMatchTheirKinds) {
    int32_t nocturnal = 0;
    int32_t aquatic = 0;
    int32_t upgrades = 0;
    for (int32_t kind = 0; kind < kPlantKindCount; ++kind) {
        const auto type = static_cast<SeedType>(kind);
        nocturnal += Plant::IsNocturnal(type) ? 1 : 0;
        aquatic += Plant::IsAquatic(type) ? 1 : 0;
        upgrades += Plant::IsUpgrade(type) ? 1 : 0;
    }
    // Totals over the whole table catch a kind wrongly added to a predicate as well as one left
    // out, which the few named checks below would not.
    EXPECT_EQ(nocturnal, 10);
    EXPECT_EQ(aquatic, 4);
    EXPECT_EQ(upgrades, 8);
    EXPECT_TRUE(Plant::IsNocturnal(SEASHROOM));
    EXPECT_FALSE(Plant::IsNocturnal(SUNFLOWER));
    EXPECT_TRUE(Plant::IsCoffeeBean(INSTANT_COFFEE));
}

TEST_F(PlantTables, UpgradesNeedTheirBaseAndTheCobCannonItsSpot) {
    Board& board = Lawn();
    // Column 8 is the last one. The cannon needs two cells side by side, counted from the left
    // one.
    Plant& right = PlantAt(board, KERNELPULT, 8, 1);
    EXPECT_FALSE(right.IsUpgradableTo(COBCANNON));  // the cell to its right is off the grid
    EXPECT_FALSE(right.AcceptsUpgradePacket(COBCANNON));
    Plant& left = PlantAt(board, KERNELPULT, 7, 1);
    EXPECT_TRUE(left.IsUpgradableTo(COBCANNON));
    // With the pair in columns 7 and 8 only the left plant can be the base, but a packet dropped
    // on the right one is accepted too.
    EXPECT_FALSE(right.IsUpgradableTo(COBCANNON));
    EXPECT_TRUE(right.AcceptsUpgradePacket(COBCANNON));  // as the cannon's right half
    EXPECT_TRUE(PlantAt(board, REPEATER, 2, 2).IsUpgradableTo(GATLINGPEA));
    EXPECT_FALSE(PlantAt(board, PEASHOOTER, 3, 2).IsUpgradableTo(GATLINGPEA));
    EXPECT_FALSE(left.IsUpgradableTo(WINTERMELON));
}

TEST_F(PlantTables, ACattailCannotGoOnALilyPadThatHoldsOne) {
    Board& board = Lawn();
    board.state.rowKind[2] = static_cast<int32_t>(RowKind::Water);
    Plant& pad = PlantAt(board, LILYPAD, 3, 2);
    // The pad alone in its cell qualifies. The cattail then planted there leaves the pad in place
    // but uses up its one chance.
    EXPECT_TRUE(pad.IsUpgradableTo(CATTAIL));
    PlantAt(board, CATTAIL, 3, 2);
    EXPECT_FALSE(pad.IsUpgradableTo(CATTAIL));
}

}  // namespace
