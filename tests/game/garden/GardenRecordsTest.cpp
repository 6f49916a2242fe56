/*
 * Checks how the garden chooses, places and counts potted plants, and two shop rules that rest on
 * those records. The fixture joins a profile, a game state and a garden with no board behind them.
 * Tests write into the profile, call the garden, then read back the answer or the changed records.
 * Profile and garden work on one array, with pottedPlantCount telling how much of it is in use.
 * The garden is given the state alone, so the state must point at the profile before the garden is
 * asked anything.
 */
#include <gtest/gtest.h>

#include <set>

#include "framework/foundation/Random.h"
#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreItems.h"
#include "tests/game/app/ProfileFixture.h"

// The garden's records: the random kinds, the free cells, the limits of the main garden and of the profile.

namespace {

constexpr int32_t kPot = 33;
constexpr int32_t kMarigold = 38;

class TalkingState : public FenkGameState {
public:
    bool IsNarratorTalking() const override { return talking; }
    bool talking = false;
};

class GardenRecords : public ::testing::Test {
protected:
    GardenRecords() : host("garden-records"), garden(&state) {
        player.app = &host;
        player.Reset();
        state.mPlayerInfo = &player;
        // A fixed seed makes the picks repeat from run to run, so the tests that count kinds over
        // many draws give a steady result.
        Kavo::gRandom.Seed(35);
    }
    // Writes the record directly, without the garden's own add and its limits. The count goes up
    // first, so the location is then set on the stored copy at count - 1. The caller keeps the
    // count within the array.
    void Hold(int32_t seedType) {
        PottedPlant plant;
        plant.seedType = seedType;
        player.pottedRudivu[static_cast<size_t>(player.pottedPlantCount++)] = plant;
        player.pottedRudivu[static_cast<size_t>(player.pottedPlantCount - 1)].location = 1;  // not in the main garden
    }

    // The order of these members matters: the garden is built with the state's address, so it
    // comes after the state and is destroyed before it.
    fenk_test::TestProfileHost host;
    PlayerProfile player;
    TalkingState state;
    ZenGarden garden;
};

TEST_F(GardenRecords, TheRandomListLeavesOutThePotAndTheMarigold) {
    ASSERT_EQ(garden.gardenSeedCount, 38);
    std::set<int32_t> seen;
    // An even draw would give each of the 38 kinds about 105 of the 4000 picks, so a kind that is
    // on the list has ample chance to appear.
    for (int32_t i = 0; i < 4000; ++i) seen.insert(garden.PickNewPlantType(0));
    EXPECT_EQ(seen.size(), 38u);
    EXPECT_FALSE(seen.contains(kPot));
    EXPECT_FALSE(seen.contains(kMarigold));
}

TEST_F(GardenRecords, ACertainNewKindIsOneNotHeldAndMayBeTheMarigold) {
    for (int32_t type = 0; type < 40; ++type) {
        // Of the kinds 0 to 39 only 5, 17 and 38 stay unheld. The pot, 33, is held as well, so it
        // cannot be the missing kind.
        if (type != 5 && type != kMarigold && type != 17) Hold(type);
    }
    std::set<int32_t> seen;
    for (int32_t i = 0; i < 400; ++i) seen.insert(garden.PickNewPlantType(100));
    EXPECT_EQ(seen, (std::set<int32_t>{5, 17, kMarigold}));
    Hold(5);
    Hold(17);
    Hold(kMarigold);
    // Nothing missing: any kind of the list, and never the marigold.
    for (int32_t i = 0; i < 400; ++i) EXPECT_NE(garden.PickNewPlantType(100), kMarigold);
}

TEST_F(GardenRecords, MissingGrownKindsCountOnlyPlantsPastTheSprout) {
    EXPECT_EQ(garden.CountMissingGrownTypes(), 39);
    Hold(3);
    EXPECT_EQ(garden.CountMissingGrownTypes(), 39);
    // The same record now counts: one grown kind takes the missing ones from 39 to 38.
    player.pottedRudivu[0].stage = 2;
    EXPECT_EQ(garden.CountMissingGrownTypes(), 38);
}

TEST_F(GardenRecords, WhileTheNarratorTalksACellClearOfHimIsTakenThenAnyFreeOne) {
    state.talking = true;
    // Columns 2 to 7 in rows 1 and 2 make 6 x 2 = 12 cells clear of the narrator, so the
    // thirteenth plant is the first that must go elsewhere.
    for (int32_t i = 0; i < 12; ++i) {
        ASSERT_TRUE(garden.AddPottedPlant(PottedPlant{}));
        const PottedPlant& added = player.pottedRudivu[static_cast<size_t>(i)];
        EXPECT_GE(added.column, 2);
        EXPECT_TRUE(added.row == 1 || added.row == 2);
    }
    ASSERT_TRUE(garden.AddPottedPlant(PottedPlant{}));
    const PottedPlant& spill = player.pottedRudivu[12];
    EXPECT_TRUE(spill.column < 2 || spill.row == 0 || spill.row == 3);
    for (int32_t i = 13; i < 32; ++i) ASSERT_TRUE(garden.AddPottedPlant(PottedPlant{}));
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i < 32; ++i) {
        cells.insert(
            {player.pottedRudivu[static_cast<size_t>(i)].column, player.pottedRudivu[static_cast<size_t>(i)].row});
    }
    // 32 different pairs mean that no cell was given out twice.
    EXPECT_EQ(cells.size(), 32u);
    EXPECT_FALSE(garden.AddPottedPlant(PottedPlant{}));
    EXPECT_EQ(player.pottedPlantCount, 32);
    // The marigold of the shop is then sold out.
    player.adventureCompletions = 1;
    EXPECT_TRUE(IsStoreItemSoldOut(StoreContext{&state, &garden, false, 1}, StoreItemType::DailyMarigold1));
}

TEST_F(GardenRecords, TwoHundredRecordsRefuseTheAddAndThePurchaseGivesNothing) {
    for (int32_t i = 0; i < 200; ++i) Hold(i % 40 == kPot ? 0 : i % 40);
    // Moving the records out of the main garden leaves its cells free, so the adds below are
    // refused for the number of records and not for want of a cell.
    for (PottedPlant& plant : player.pottedRudivu) plant.location = 3;  // the aquarium's cells, repeated
    EXPECT_FALSE(garden.AddPottedPlantAt(PottedPlant{}, 1, 1, GardenKind::Main));
    EXPECT_FALSE(garden.AddPottedPlant(PottedPlant{}));
    EXPECT_EQ(player.pottedPlantCount, 200);
    player.adventureCompletions = 1;
    const int32_t before = player.purchases[StoreItemIndex(StoreItemType::Present)];
    EXPECT_FALSE(ApplyStoreItemPurchase(player, garden, StoreItemType::Present, nullptr, 77));
    // A successful purchase would have stored the day, 77, in this entry.
    EXPECT_EQ(player.purchases[StoreItemIndex(StoreItemType::Present)], before);
}

TEST_F(GardenRecords, AnAddedRecordIsACopyInTheMainGardenNeverWatered) {
    PottedPlant plant;
    player.ResetZenPlant(plant, 12);
    // The time and the location are given values that the add must replace, so a plain copy of the
    // plant would fail the checks below.
    plant.lastWateredTime = 5;
    plant.location = 2;
    ASSERT_TRUE(garden.AddPottedPlantAt(plant, 4, 3, GardenKind::Main));
    const PottedPlant& added = player.pottedRudivu[0];
    EXPECT_EQ(added.seedType, 12);
    EXPECT_EQ(added.location, 0);
    EXPECT_EQ(added.column, 4);
    EXPECT_EQ(added.row, 3);
    EXPECT_EQ(added.lastWateredTime, 0);
    EXPECT_EQ(added.savedCoinCountdown, -1);
}

TEST_F(GardenRecords, AwardsAndChocolateWaitForTheirConditions) {
    EXPECT_FALSE(garden.CanAwardGardenPlant());
    player.adventureCompletions = 1;
    EXPECT_FALSE(garden.CanAwardGardenPlant());  // the garden has not been opened
    player.gardenOpened = true;
    EXPECT_TRUE(garden.CanAwardGardenPlant());
    EXPECT_FALSE(garden.CanDropChocolate());
    player.purchases[StoreItemIndex(StoreItemType::GardenPet)] = 1;
    EXPECT_TRUE(garden.CanDropChocolate());
    player.purchases[StoreItemIndex(StoreItemType::Chocolate)] = 1010;
    EXPECT_FALSE(garden.CanDropChocolate());
    // Going back from 1010 to 1009 allows the drop again, so the answer follows the present entry
    // and the limit lies exactly between the two.
    player.purchases[StoreItemIndex(StoreItemType::Chocolate)] = 1009;
    EXPECT_TRUE(garden.CanDropChocolate());
}

TEST_F(GardenRecords, BodyOffsetsReadTheTableAndAnswerZeroOutsideIt) {
    PottedPlant plant;
    plant.seedType = 52;
    plant.stage = 3;
    plant.facing = 1;
    EXPECT_EQ(garden.PlantBodyOffsetX(plant), 37.0f);
    plant.facing = 0;
    plant.seedType = 13;
    EXPECT_EQ(garden.PlantBodyOffsetX(plant), 8.0f);
    plant.stage = 0;  // drawn as the sprout
    plant.facing = 1;
    EXPECT_EQ(garden.PlantBodyOffsetX(plant), -38.0f);
    EXPECT_EQ(garden.PlantBodyOffsetY(11), 70.0f);
    // The second argument scales the offset: 70 x 0.5 = 35.
    EXPECT_EQ(garden.PlantYOffset(11, 0.5f), 35.0f);
    plant.seedType = 99;
    plant.stage = 1;
    EXPECT_EQ(garden.PlantBodyOffsetX(plant), 0.0f);
    EXPECT_EQ(garden.PlantBodyOffsetY(-1), 0.0f);
    // 52 answered from the table above, so 53 is the first number past its end, as -1 is the last
    // before its start.
    EXPECT_EQ(garden.PlantBodyOffsetY(53), 0.0f);
}

}  // namespace
