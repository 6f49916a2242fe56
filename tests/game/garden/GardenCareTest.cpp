/*
 * Drives the garden's rules by moving the fixture's clocks and comparing the records, coins and
 * plants that come out. Needs and dates can be read from a PottedPlant record alone; care, coins
 * and selling act on a Plant, so those tests call Open after adding their records. Care times are
 * seconds on the wall clock, while launchCounter counts hundredths of a second, so 1800 to 3000
 * are 18 to 30 s. The tests at the 2048 art add an effect system of their own to check that layout
 * units become art pixels exactly once.
 */
#include "tests/game/garden/GardenBoardFixture.h"

#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "tests/game/engine/effects/EffectFixtures.h"

// The garden on a board of its own: care, days, coins, the clock guard, places, leaving and selling, on a clock
// the test moves.

namespace {

using namespace garden_test;

// The rest is drawn at random, so thirty runs check that 7 s is still too early and 16 s is late
// enough.
TEST_F(GardenBoard, AWateredPlantRestsEightToSixteenSecondsAndSevenDuringTheIntroduction) {
    const int32_t index = Add(kPeashooter, 0, 0);
    Open();
    for (int32_t run = 0; run < 30; ++run) {
        now = kNoon;
        // Without this the waterings would add up to the three needed, and the plant would want
        // fertiliser instead of water.
        Record(index).waterCount = 0;
        garden.WaterPlant(PlantOf(index));
        now = kNoon + 7;
        EXPECT_EQ(garden.GetPlantNeed(Record(index)), GardenNeed::None);
        now = kNoon + 16;
        EXPECT_EQ(garden.GetPlantNeed(Record(index)), GardenNeed::Water);
    }
    // Watering at step 23 moves the introduction on to 24 and gives a rest of seven seconds:
    // nothing is needed at 6 s, water again at 7 s.
    garden.tutorialStep = 23;
    now = kNoon;
    Record(index).waterCount = 0;
    garden.WaterPlant(PlantOf(index));
    EXPECT_EQ(garden.tutorialStep, 24);
    now = kNoon + 6;
    EXPECT_EQ(garden.GetPlantNeed(Record(index)), GardenNeed::None);
    now = kNoon + 7;
    EXPECT_EQ(garden.GetPlantNeed(Record(index)), GardenNeed::Water);
}

// A seed and the number of diamonds that its third growth drops.
struct GrowthCase {
    int32_t seed;
    int32_t diamonds;
};

class GardenGrowth : public GardenBoard, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(GardenGrowth, ThreeWateringsThenFertiliserThreeTimesGrowsThePlantWithItsCoins) {
    const int32_t index = Add(GetParam().seed, 2, 1);
    Open();
    for (int32_t growth = 1; growth <= 3; ++growth) {
        for (int32_t watering = 0; watering < 3; ++watering) {
            // 20 s is more than the longest rest of 16 s, so the plant is thirsty again.
            now += 20;
            ASSERT_EQ(garden.GetPlantNeed(Record(index)), GardenNeed::Water) << growth << " " << watering;
            garden.WaterPlant(PlantOf(index));
        }
        now += 20;
        ASSERT_EQ(garden.GetPlantNeed(Record(index)), GardenNeed::Fertilizer);
        // Coins of the growth before are freed, so that the counts below belong to this
        // fertilising alone.
        ClearCoins();
        garden.FertilizePlant(PlantOf(index));
        EXPECT_EQ(Record(index).stage, growth);
        EXPECT_EQ(garden.GetPlantNeed(Record(index)), GardenNeed::None) << "fertilised an hour of rest";
        // The first growth gives one gold coin and the second two; the third gives diamonds, which
        // are counted after the loop.
        if (growth < 3) {
            EXPECT_EQ(CountCoins(CoinType::Gold), growth);
        }
        // Passes the hour of rest after fertilising, so that the next round can begin with water.
        now += 3600;
    }
    EXPECT_EQ(CountCoins(CoinType::Diamond), GetParam().diamonds);
    ASSERT_NE(PlantOf(index), nullptr);
    EXPECT_EQ(PlantOf(index)->seedType, static_cast<SeedType>(GetParam().seed)) << "the sprout was re-placed";
}

INSTANTIATE_TEST_SUITE_P(Kinds, GardenGrowth, ::testing::Values(GrowthCase{kPeashooter, 2}, GrowthCase{kMarigold, 1}));

// Needs are read from the records, so no board is opened. Cell (0, 0) can be taken twice because
// the gardens differ.
TEST_F(GardenBoard, AGrownNightPlantNeedsNothingInTheMainGardenAndWaterAmongTheMushrooms) {
    const int32_t main = Add(kPuffShroom, 0, 0, GardenKind::Main, 3);
    const int32_t mushroom = Add(kPuffShroom, 0, 0, GardenKind::Mushroom, 3);
    now = kNoon + 2 * 86400;
    EXPECT_EQ(garden.GetPlantNeed(Record(main)), GardenNeed::None);
    EXPECT_EQ(garden.GetPlantNeed(Record(mushroom)), GardenNeed::Water);
}

TEST_F(GardenBoard, HappinessAndTheNextWantFollowTheLocalDate) {
    // One hour ahead of UTC, so that the last checks fall after local midnight while the UTC date
    // has not changed yet.
    offsetMinutes = 60;
    const int32_t index = Add(kPeashooter, 0, 0, GardenKind::Main, 3);
    PottedPlant& plant = Record(index);
    const int64_t lateEvening = kNoon + 10 * 3600 + 50 * 60;  // 22:50 UTC, 23:50 local
    plant.lastHappyTime = static_cast<int32_t>(lateEvening);
    plant.lastWateredTime = static_cast<int32_t>(lateEvening - 60);
    plant.lastFertilizedTime = static_cast<int32_t>(kNoon - 86400);
    EXPECT_TRUE(garden.IsPlantHappyAt(plant, lateEvening + 86400 - 1));
    EXPECT_FALSE(garden.IsPlantHappyAt(plant, lateEvening + 86400));
    // This is already the next local day, yet the want is not renewed until the plant's 24 hours
    // of happiness are over.
    now = lateEvening + 86400 - 1;
    EXPECT_FALSE(garden.IsWantRenewalDue(plant));
    now = lateEvening + 86400;
    EXPECT_TRUE(garden.IsWantRenewalDue(plant));
    // Watered late on the next local day: the want waits for a later date and an hour after the watering.
    plant.lastWateredTime = static_cast<int32_t>(lateEvening + 86400 - 20 * 60);
    // It is 00:10 local on a later date, but only 40 minutes after the watering at 23:30. At 00:30
    // the hour is full. In UTC both moments still fall on the day of the watering, 23:30 after
    // 22:30, so a check by the UTC date would fail here.
    now = lateEvening + 86400 + 20 * 60;
    EXPECT_FALSE(garden.IsWantRenewalDue(plant));
    now = lateEvening + 86400 + 40 * 60;
    EXPECT_TRUE(garden.IsWantRenewalDue(plant));
}

TEST_F(GardenBoard, CoinIntervalsLengthenAndGoldThinsOverHalfAnHour) {
    // The argument is in minutes since the plant was made happy: the longest interval is 30 s at 0
    // and 5 minutes, and 150 s at 30 and 90.
    EXPECT_EQ(ZenGarden::CoinIntervalTop(0), 3000);
    EXPECT_EQ(ZenGarden::CoinIntervalTop(5), 3000);
    EXPECT_EQ(ZenGarden::CoinIntervalTop(30), 15000);
    EXPECT_EQ(ZenGarden::CoinIntervalTop(90), 15000);
    const int32_t index = Add(kPeashooter, 0, 0, GardenKind::Main, 3);
    Record(index).timesFulfilled = 1;
    Record(index).lastHappyTime = static_cast<int32_t>(kNoon);
    Open();
    Plant* plant = PlantOf(index);
    ASSERT_NE(plant, nullptr);
    int32_t goldCount = 0;
    // Each row holds the minutes since the care, the lowest and highest countdown in ticks, and
    // the share of gold among the coins.
    for (const auto& [minutes, low, high, goldShare] :
         {std::tuple{0, 1800, 3000, 0.10}, std::tuple{40, 1800, 15000, 0.02}}) {
        now = kNoon + minutes * 60;
        int32_t longest = 0;
        for (int32_t i = 0; i < 2000; ++i) {
            garden.ResetCoinTimer(plant, now);
            EXPECT_GE(plant->launchCounter, low);
            EXPECT_LE(plant->launchCounter, high);
            longest = std::max(longest, plant->launchCounter);
        }
        // The longest of 2000 draws has to come close to the top, which shows that the range is
        // used up to its end.
        EXPECT_GT(longest, high - 200);
        ClearCoins();
        for (int32_t drop = 0; drop < 10000; ++drop) {
            // One tick is left, so the update that follows drops a coin.
            plant->launchCounter = 1;
            garden.UpdateCoinProduction(plant);
            // Coins are counted and freed in batches, so that ten thousand of them do not pile up
            // on the board. The count has to come before the freeing.
            if (board->coins.LiveCount() > 100u) {
                goldCount += CountCoins(CoinType::Gold);
                ClearCoins();
            }
        }
        goldCount += CountCoins(CoinType::Gold);
        ClearCoins();
        // With 10000 drops, a share of 0.10 passes for about 850 to 1150 gold coins and 0.02 for
        // about 50 to 350.
        EXPECT_NEAR(goldCount / 10000.0, goldShare, 0.015) << minutes;
        goldCount = 0;
    }
    // On chocolate: 200 ticks first, two a tick after, and the minutes count as none.
    Record(index).lastChocolateTime = static_cast<int32_t>(now);
    garden.FeedPlantChocolate(plant);
    EXPECT_EQ(plant->launchCounter, 200);
    garden.UpdateCoinProduction(plant);
    EXPECT_EQ(plant->launchCounter, 198);
    garden.ResetCoinTimer(plant, now);
    EXPECT_LE(plant->launchCounter, 3000);
}

// How far each clock moves after leaving, and whether the garden should take it for a changed wall
// clock.
struct AwayCase {
    int32_t monoAway;
    int32_t wallAway;
    bool fires;
};

class GardenClockGuard : public GardenBoard, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(GardenClockGuard, AJumpedWallClockRestartsEveryRecordAndTheDailyItems) {
    const int32_t index = Add(kPeashooter, 0, 0, GardenKind::Main, 3);
    Record(index).lastHappyTime = static_cast<int32_t>(kNoon - 100);
    // The pet's entry holds the time it was woken and entry 10 a day number. A jump sets the first
    // to 2 and the second to today's 9648.
    profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))] = static_cast<int32_t>(kNoon);
    profile.purchases[10] = 9000;
    profile.purchases[30] = 0;
    // Notes both clocks. The guard compares later readings with these, so this must come before
    // the clocks move.
    garden.SaveGardenTimes();
    mono += GetParam().monoAway;
    now += GetParam().wallAway;
    EXPECT_EQ(garden.CheckClockJump(), GetParam().fires);
    if (GetParam().fires) {
        EXPECT_EQ(Record(index).timesRestarted, 1);
        EXPECT_EQ(Record(index).lastHappyTime, now);
        EXPECT_EQ(profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))], 2);
        EXPECT_EQ(profile.purchases[10], 9648);
        EXPECT_EQ(profile.purchases[30], 0) << "an entry never bought stays unset";
    } else {
        EXPECT_EQ(Record(index).timesRestarted, 0);
        EXPECT_EQ(profile.purchases[10], 9000);
    }
}

// The difference between the clocks does not decide alone: 30 against 5030 and 3000 against 8000
// both differ by 5000 s, but only the first fires. A gap of 1470 s is let pass, and a wall clock
// set back by 5000 s fires.
INSTANTIATE_TEST_SUITE_P(Aways, GardenClockGuard,
                         ::testing::Values(AwayCase{30, 5030, true}, AwayCase{3000, 8000, false},
                                           AwayCase{30, 1500, false}, AwayCase{30, -5000, true}));

TEST_F(GardenBoard, ACareTimeInTheFutureRestartsThatRecord) {
    const int32_t index = Add(kPeashooter, 0, 0, GardenKind::Main, 3);
    Record(index).lastWateredTime = 2145916800;  // 2038, past the clock of this test
    Open();
    // The plant's own update finds the late time, without CheckClockJump: the time goes back to 0
    // and the restart is counted.
    garden.UpdatePlant(PlantOf(index));
    EXPECT_EQ(Record(index).lastWateredTime, 0);
    EXPECT_EQ(Record(index).timesRestarted, 1);
}

TEST_F(GardenBoard, SwitchingGoesToTheNextOwnedPlace) {
    struct Case {
        GardenKind from;
        bool mushrooms;
        bool aquarium;
        GardenKind to;
    };
    // The order is main, mushroom, aquarium and back to main. A garden not bought is skipped; with
    // neither bought, main follows itself.
    for (const Case& c : {Case{GardenKind::Main, false, false, GardenKind::Main},
                          Case{GardenKind::Main, true, true, GardenKind::Mushroom},
                          Case{GardenKind::Main, false, true, GardenKind::Aquarium},
                          Case{GardenKind::Mushroom, true, true, GardenKind::Aquarium},
                          Case{GardenKind::Mushroom, true, false, GardenKind::Main},
                          Case{GardenKind::Aquarium, true, true, GardenKind::Main}}) {
        garden.gardenKind = c.from;
        profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::MushroomGarden))] = c.mushrooms;
        profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::AquariumGarden))] = c.aquarium;
        EXPECT_EQ(garden.NextGardenKind(), c.to);
    }
}

TEST_F(GardenBoard, LeavingTheAquariumBySwitchingKeepsTheLeavingTime) {
    profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::AquariumGarden))] = 1;
    Open();
    garden.SaveGardenTimes();
    const int32_t left = profile.gardenLeftTime;
    now += 500;
    garden.SwitchGarden();
    EXPECT_EQ(garden.gardenKind, GardenKind::Aquarium);
    EXPECT_EQ(profile.gardenLeftTime, now) << "the main garden's leaving is saved";
    // Leaving the main garden saved the time, but leaving the aquarium must not, so the saved time
    // ends up 500 s old.
    now += 500;
    garden.SwitchGarden();
    EXPECT_EQ(garden.gardenKind, GardenKind::Main);
    EXPECT_NE(profile.gardenLeftTime, left);
    EXPECT_EQ(profile.gardenLeftTime, now - 500);
}

TEST_F(GardenBoard, ACoinLyingAtLeavingGoesToThePetOnlyWhileItIsAwake) {
    for (const bool awake : {true, false}) {
        // A pet woken now is awake; one woken 1000 s ago is long past the 180 s it stays up. A
        // gold coin adds 5 to its coins.
        profile.snailCoins = 0;
        profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))] =
            static_cast<int32_t>(awake ? now : now - 1000);
        Open();
        board->AddCoin(300, 300, CoinType::Gold, CoinMotion::Coin);
        garden.LeaveGarden(false);
        EXPECT_EQ(profile.snailCoins, awake ? 5 : 0);
        for (const Coin& coin : board->coins.Live()) EXPECT_TRUE(coin.mDead);
    }
    EXPECT_GT(saves, 0);
    garden.introActive = true;
    const int32_t before = saves;
    garden.LeaveGarden(false);
    EXPECT_EQ(saves, before) << "no save during the introduction";
}

TEST_F(GardenBoard, BadRecordsStayInTheProfileAndOffTheBoard) {
    // Adding accepts these records; the check comes when the board opens. Record 0 lies off the
    // board at (9, 9), and record 2 wants the cell that record 1 holds, so two of the four are
    // placed.
    Add(kPeashooter, 9, 9);
    const int32_t good = Add(kPeashooter, 1, 1);
    Add(kMarigold, 1, 1);
    const int32_t future = Add(kPeashooter, 2, 2, GardenKind::Main, 3);
    Record(future).lastWateredTime = 2145916800;  // 2038, the latest year the record's word holds
    std::vector<std::string> log;
    Kavo::SetLogSink([&log](std::string_view line) { log.emplace_back(line); });
    Open();
    int32_t placed = 0;
    for (const Plant& plant : board->plants.Live()) placed += plant.gardenIndex != -1 ? 1 : 0;
    EXPECT_EQ(placed, 2);
    EXPECT_NE(PlantOf(good), nullptr);
    ASSERT_NE(PlantOf(future), nullptr);
    garden.UpdatePlant(PlantOf(future));
    EXPECT_EQ(Record(future).lastWateredTime, 0);
    EXPECT_EQ(Record(future).timesRestarted, 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("garden: record 0 ", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("garden: record 2 ", 0), 0u) << log[1];
    garden.LeaveGarden(false);
    // Opening again meets the same two bad records, but must add no line to the log.
    Open();
    EXPECT_EQ(log.size(), 2u) << "each bad record is logged once";
    Kavo::SetLogSink({});

    ASSERT_TRUE(profile.Save());
    // A second profile with the same host and id reads back what was saved: the bad records are
    // still there, unchanged and in their old order.
    PlayerProfile saved(&host);
    saved.id = profile.id;
    saved.Load();
    ASSERT_EQ(saved.pottedPlantCount, 4);
    EXPECT_EQ(saved.pottedRudivu[0].column, 9);
    EXPECT_EQ(saved.pottedRudivu[2].seedType, kMarigold);
    EXPECT_EQ(saved.pottedRudivu[2].column, 1);
}

TEST_F(GardenBoard, SellingPaysTheStagePriceAndRenumbersTheLaterPlants) {
    const int32_t first = Add(kMarigold, 0, 0);
    const int32_t sold = Add(kPeashooter, 1, 0, GardenKind::Main, 3);
    const int32_t last = Add(kPuffShroom, 2, 0, GardenKind::Main, 3);
    Open();
    // Prices are held in tens: the 800 here is offered as 8,000 below.
    EXPECT_EQ(garden.GetRudivUellPrice(*PlantOf(first)), 150);
    EXPECT_EQ(garden.GetRudivUellPrice(*PlantOf(sold)), 800);
    EXPECT_EQ(garden.GetRudivUellPrice(*PlantOf(last)), 1000);
    std::wstring said;
    garden.hooks.narratorText = [](int32_t) { return std::wstring(L"{PLANT_TYPE} for {SELL_PRICE}?"); };
    garden.hooks.narratorSay = [&said](const std::wstring& text) { said = text; };

    garden.OfferPlantForSale(PlantOf(sold));
    EXPECT_NE(said.find(L"8,000"), std::wstring::npos) << std::string(said.begin(), said.end());
    // Refusing sells nothing, so the same plant can be offered again below.
    garden.SellPlant(false);
    EXPECT_EQ(profile.pottedPlantCount, 3);

    const int32_t coins = profile.coins;
    garden.OfferPlantForSale(PlantOf(sold));
    // Held from before the sale, because the same Plant must learn that its record moved from
    // index 2 to 1.
    Plant* lastPlant = PlantOf(last);
    garden.SellPlant(true);
    EXPECT_EQ(profile.coins, coins + 800);
    EXPECT_EQ(profile.pottedPlantCount, 2);
    EXPECT_EQ(Record(1).seedType, kPuffShroom);
    EXPECT_EQ(lastPlant->gardenIndex, 1);

    // An answer that comes after the garden was switched finds no plant.
    garden.OfferPlantForSale(PlantOf(first));
    garden.SwitchGarden();
    garden.SellPlant(true);
    EXPECT_EQ(profile.pottedPlantCount, 2);
    EXPECT_EQ(profile.coins, coins + 800);
}

struct FetchCase {
    int32_t wokenBeforeLeaving;
    int32_t chocolateBeforeLeaving;  // -1 none
    int32_t awaySeconds;
    // The bounds on the coins' worth. With 80 s left and steps of 30 s, coins come at 10, 40 and
    // 70 s: three silver ones make 3. With steps of 18 s they come at 10, 28, 46 and 64 s: four
    // gold ones make 20.
    int32_t fewest;
    int32_t most;
};

class GardenPetAway : public GardenBoard, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(GardenPetAway, ThePetFetchesOnlyWhileItWouldHaveBeenAwake) {
    const FetchCase& c = GetParam();
    const int32_t index = Add(kPeashooter, 0, 0, GardenKind::Main, 3);
    const int64_t left = kNoon;
    Record(index).lastHappyTime = static_cast<int32_t>(left - 60);
    Record(index).timesFulfilled = 1;
    // 1000 ticks put the first coin 10 s after leaving.
    Record(index).savedCoinCountdown = 1000;
    profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))] =
        static_cast<int32_t>(left - c.wokenBeforeLeaving);
    if (c.chocolateBeforeLeaving >= 0) profile.progressWords[5] = static_cast<int32_t>(left - c.chocolateBeforeLeaving);
    // The leaving is written by hand on both clocks instead of calling LeaveGarden, so that each
    // case controls it exactly.
    profile.gardenLeftTime = static_cast<int32_t>(left);
    profile.gardenLeftClock = mono;
    profile.snailCoins = 7;
    now = left + c.awaySeconds;
    // Both clocks move by the same amount, so the absence does not look like a changed wall clock.
    mono += c.awaySeconds;
    const int32_t coins = profile.coins;
    Open();  // entering reckons the time away
    // The 7 coins left lying are paid on entering as well; taking them off leaves what the pet
    // fetched.
    const int32_t fetched = profile.coins - coins - 7;
    EXPECT_GE(fetched, c.fewest);
    EXPECT_LE(fetched, c.most);
    EXPECT_EQ(profile.snailCoins, 0) << "the coins left lying at leaving are paid too";
    EXPECT_NE(board->messageWidget->GetText().find(L"DORIZO_COINS_COLLECTED"), std::wstring::npos);
}

// Woken 100 s before leaving: 80 s left, a coin at 10 s and then every 18-30 s (silver 1, gold 5). Fed chocolate
// 20 minutes before: 2400 s at twice the pace. Asleep at leaving, or the clock set back: nothing.
INSTANTIATE_TEST_SUITE_P(Aways, GardenPetAway,
                         ::testing::Values(FetchCase{100, -1, 3600, 3, 20}, FetchCase{1200, 1200, 3600, 30, 1000},
                                           FetchCase{400, -1, 3600, 0, 0}, FetchCase{100, -1, -3600, 0, 0}));

TEST_F(GardenBoard, AToolActsOnlyOnTheNeedItAnswers) {
    const int32_t index = Add(kPeashooter, 3, 1, GardenKind::Main, 3);
    // The plant is grown, was watered a minute ago and has been without its wish for two days, so
    // the want is the need that shows.
    Record(index).want = 4;  // music
    Record(index).waterCount = 3;
    Record(index).lastHappyTime = static_cast<int32_t>(kNoon - 2 * 86400);
    Record(index).lastWateredTime = static_cast<int32_t>(kNoon - 60);
    Record(index).lastFertilizedTime = static_cast<int32_t>(kNoon - 2 * 86400);
    Open();
    ASSERT_EQ(garden.GetPlantNeed(Record(index)), GardenNeed::Music);
    Plant* plant = PlantOf(index);
    // A copy of the record, so that the comparison shows the wrong tool changed nothing in it.
    const PottedPlant before = Record(index);
    garden.ApplyToolEffect(plant->x + 40, plant->y + 40, GardenToolState::BugSpray);
    EXPECT_EQ(Record(index), before);
    garden.ApplyToolEffect(plant->x + 40, plant->y + 40, GardenToolState::Phonograph);
    EXPECT_EQ(Record(index).lastHappyTime, now);
    EXPECT_EQ(Record(index).timesFulfilled, 1);
    EXPECT_EQ(garden.GetPlantNeed(Record(index)), GardenNeed::None);
}

/// The garden at the 2048 art, where a layout unit is two of the art's pixels, with an effect system of its own:
/// the board's effects are made there and stand at the art's pixels.
class GardenAtHighArt : public GardenBoard {
protected:
    // The hook makes the board's effects in this fixture's own system, and it is in place before a
    // test calls Open.
    void SetUp() override {
        ChooseAndApplyArtResolution(2048, 1536);
        ASSERT_FLOAT_EQ(ScaleByArtScaleF(1.0f), 2.0f);
        EffectDefinition();
        effects.MakeCurrent();
        carry.addParticleSystem = [this](float x, float y, int32_t order, ParticleType type) {
            return effects.mParticleHolder.AllocParticleSystem(x, y, order, type);
        };
    }
    // The effect system is a member of this class and is destroyed before the base destructor
    // runs, so the board cannot be left for that one to reset.
    void TearDown() override {
        // The board goes while its effects still stand.
        board.reset();
        state.mBoard = nullptr;
        InitLayoutConstants();
    }
    static void EffectDefinition() {
        EmitterDefinition emitter;
        emitter.name = "Sparkle";
        // The long, constant duration keeps the system standing until the test has read its place.
        emitter.tracks[static_cast<size_t>(ParticleTrackKind::SystemDuration)] = effects_test::Constant(5000.0f);
        ParticleDefinition definition;
        definition.emitters.push_back(emitter);
        std::string error;
        ASSERT_TRUE(InstallParticleDefinition(ParticleType::PRESENTPICKUP, definition, error)) << error;
    }
    /// Where the system's (single) emitter stands.
    std::pair<float, float> EmitterAt(PoolId systemId) {
        ParticleSystem* system = ParticleSystemTryGet(systemId);
        // (-1, -1) stands for a system or emitter that is gone; it matches no place the tests
        // expect.
        if (system == nullptr || system->mEmitterIds.empty()) return {-1.0f, -1.0f};
        const ParticleEmitter* emitter = effects.mParticleHolder.mEmitters.TryGet(system->mEmitterIds.front());
        return emitter != nullptr ? std::pair{emitter->x, emitter->y} : std::pair{-1.0f, -1.0f};
    }
    EffectSystem effects;
};

TEST_F(GardenAtHighArt, ChocolateSparklesOverThePlantAtTheArtsPixels) {
    const int32_t index = Add(kPeashooter, 3, 1, GardenKind::Main, 3);
    Open();
    Plant* plant = PlantOf(index);
    ASSERT_NE(plant, nullptr);
    garden.FeedPlantChocolate(plant);
    const ParticleSystem* sparkle = nullptr;
    for (ParticleSystem& system : effects.mParticleHolder.mParticleSystems.Live()) {
        if (system.mEffectType == ParticleType::PRESENTPICKUP) sparkle = &system;
    }
    ASSERT_NE(sparkle, nullptr);
    const auto [x, y] = EmitterAt(EffectIdOf(sparkle));
    // The offset of 40 is scaled along with the position: a plant at x = 100 has its sparkle at 2
    // * 140 = 280.
    EXPECT_FLOAT_EQ(x, 2.0f * static_cast<float>(plant->x + 40));
    EXPECT_FLOAT_EQ(y, 2.0f * static_cast<float>(plant->y + 40));
}

TEST_F(GardenAtHighArt, AMovedPlantTakesItsEffectAlongInTheArtsPixels) {
    const int32_t index = Add(kPeashooter, 3, 1, GardenKind::Main, 3);
    Open();
    Plant* plant = PlantOf(index);
    ASSERT_NE(plant, nullptr);
    // The system starts exactly at the plant's scaled place, so after the move it must stand at
    // the new one. A shift left in layout units would carry it only half the way.
    ParticleSystem* own = effects.mParticleHolder.AllocParticleSystem(ScaleByArtScaleF(static_cast<float>(plant->x)),
                                                                      ScaleByArtScaleF(static_cast<float>(plant->y)), 0,
                                                                      ParticleType::PRESENTPICKUP);
    ASSERT_NE(own, nullptr);
    plant->particleId = EffectIdOf(own);
    garden.MovePlant(plant, 1, 0);
    ASSERT_EQ(plant->column, 1);
    const auto [x, y] = EmitterAt(plant->particleId);
    EXPECT_FLOAT_EQ(x, 2.0f * static_cast<float>(plant->x));
    EXPECT_FLOAT_EQ(y, 2.0f * static_cast<float>(plant->y));
}

TEST_F(GardenAtHighArt, TheGoldenCanStandsUpAndLeftOfTheTouchInTheArtsPixels) {
    profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GoldenWateringCan))] = 1;
    Open();
    struct Made {
        float x;
        float y;
        bool scaled;
    };
    std::vector<Made> cans;
    // Set after Open, so that only cans made by using the tool are noted. Null is returned because
    // checking the place needs no animation.
    carry.addReanimation = [&cans](float x, float y, int32_t, ReanimationType type, bool scaled) -> Reanimation* {
        if (type == ReanimationType::ZENGARDEN_WATERINGCAN) cans.push_back({x, y, scaled});
        return nullptr;
    };
    // The touch is in the art's pixels; the can stands 14 layout units up and left of it.
    garden.UseToolAt(900, 700, CursorType::WateringCan);
    ASSERT_EQ(cans.size(), 1u);
    // 14 layout units are 28 pixels here, which puts the can at (872, 672). The touch itself must
    // not be scaled again.
    EXPECT_FLOAT_EQ(cans[0].x, 900.0f - 28.0f);
    EXPECT_FLOAT_EQ(cans[0].y, 700.0f - 28.0f);
    EXPECT_FALSE(cans[0].scaled);
}

TEST_F(GardenBoard, LeavingWhileTheFertiliserAnimatesStillGrowsThePlant) {
    const int32_t index = Add(kPeashooter, 3, 1);
    Record(index).waterCount = 3;
    Open();
    Plant* plant = PlantOf(index);
    // A tool in use is a grid item that carries its kind in gridItemState. Leaving must apply its
    // effect at once and then remove it, or the fertiliser would be lost.
    GridItem* item = board->NewGridItem(GridItemType::ZenTool, 3, 1);
    item->gridItemState = static_cast<int32_t>(GardenToolState::Fertilizer);
    item->posX = static_cast<float>(plant->x + 40);
    item->posY = static_cast<float>(plant->y + 40);
    garden.LeaveGarden(false);
    EXPECT_EQ(Record(index).stage, 1);
    EXPECT_TRUE(item->mDead);
}

TEST_F(GardenBoard, TheGoldenCanWatersEveryThirstyPlantNearThePoint) {
    profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GoldenWateringCan))] = 1;
    const int32_t near = Add(kPeashooter, 3, 1);
    const int32_t neighbour = Add(kPeashooter, 4, 1);
    const int32_t far = Add(kPeashooter, 0, 3);
    Open();
    // The point lies midway between the two neighbours, so both have to be within reach, while the
    // plant at column 0, row 3 is not.
    const int32_t x = (PlantOf(near)->x + PlantOf(neighbour)->x) / 2 + 40;
    const int32_t y = PlantOf(near)->y + 40;
    garden.ApplyToolEffect(x, y, GardenToolState::GoldenCan);
    EXPECT_EQ(Record(near).waterCount, 1);
    EXPECT_EQ(Record(neighbour).waterCount, 1);
    EXPECT_EQ(Record(far).waterCount, 0);
}

TEST_F(GardenBoard, TheIntroductionEmptiesTheGardenAndGivesTwoMarigoldsOnlyToAnEmptyOne) {
    Add(kPeashooter, 0, 0);
    profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::FertilizerPack))] = 1003;
    Open();
    // The message field plays the narrator: a talk starts at the given id, each step adds one, and
    // the end is reported after 2054.
    garden.hooks.narratorTalkIndex = [this](int32_t id) { state.message = id; };
    garden.hooks.narratorMessage = [this] { return state.message; };
    garden.hooks.narratorTalkNext = [this] {
        ++state.message;
        return state.message <= 2054;
    };
    garden.OpenFromMenu(false);
    EXPECT_TRUE(garden.introActive);
    EXPECT_EQ(profile.pottedPlantCount, 0);
    EXPECT_EQ(profile.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::FertilizerPack))], 0);
    EXPECT_EQ(state.message, 2050);
    // This reaches 2051, which gives nothing yet.
    garden.AdvanceIntroduction();
    EXPECT_EQ(profile.pottedPlantCount, 0);
    garden.AdvanceIntroduction();  // 2052: the gift
    ASSERT_EQ(profile.pottedPlantCount, 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Record(i).seedType, kMarigold);
        EXPECT_GE(Record(i).drawVariation, 2);
        EXPECT_LE(Record(i).drawVariation, 12);
        EXPECT_EQ(Record(i).waterNeeded, 3);
        EXPECT_NE(PlantOf(i), nullptr) << "placed on the board at once";
    }
    garden.AdvanceIntroduction();  // 2053
    EXPECT_EQ(garden.tutorialStep, 0);
    garden.AdvanceIntroduction();  // past 2053: the pick-up hint
    EXPECT_EQ(garden.tutorialStep, 22);
    // Steps back, so that the next advance reaches 2052 a second time.
    state.message = 2051;
    garden.AdvanceIntroduction();  // the gift line again: the garden is not empty
    EXPECT_EQ(profile.pottedPlantCount, 2);
    EXPECT_EQ(saves, 0);
}

}  // namespace
