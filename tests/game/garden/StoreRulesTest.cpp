/*
 * Checks the shop's rules without its screen: what an item costs, whether it is hidden, coming
 * soon or sold out, which item stands in each slot, and which pages are open. The answers come
 * from free functions that read a profile, some through a small context that also carries the
 * garden and the day. ApplyStoreItemPurchase is the writing side: it changes the profile's
 * entries, which the other functions then read, so several tests buy something and ask again. What
 * an entry holds depends on the item: a count, a count that starts from 1000, or the day of the
 * last purchase.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StoreItems.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreItems.h"
#include "game/garden/store/StoreScreen.h"
#include "tests/game/app/ProfileFixture.h"

// The shop's catalogue: prices, the pack table, what is hidden, coming soon or sold out, the pages and what a
// purchase changes. A game state alone with one profile stands in for the application.

namespace {

using enum StoreItemType;

// The day that stands for today. It is not zero, so the empty entry of a new profile is not taken
// for a purchase made today.
constexpr int32_t kToday = 9000;

class StoreRules : public ::testing::Test {
protected:
    StoreRules() : host("store-rules"), garden(&state) {
        player.app = &host;
        player.Reset();
        state.mPlayerInfo = &player;
    }
    // Builds a new context for each call. It holds pointers to the state and the garden, so
    // changes made to the profile between two calls are seen.
    StoreContext Context() const { return StoreContext{&state, &garden, false, kToday}; }
    // Gives a reference into the purchases array, found by the item's own index. Items that share
    // one count, such as the mallets, have it under a single item.
    int32_t& Entry(StoreItemType item) { return player.purchases[StoreItemIndex(item)]; }
    // Marks the adventure as finished, without which the daily items are still coming soon.
    void Finish() { player.adventureCompletions = 1; }

    fenk_test::TestProfileHost host;
    PlayerProfile player;
    FenkGameState state;
    ZenGarden garden;
};

TEST_F(StoreRules, PricesFollowThePurchasesAndThePackTable) {
    struct Case {
        StoreItemType item;
        int32_t cost;
    };
    // Items without a price answer kNoPrice and not zero, and so does number 43. The number of the
    // item is printed when a check fails.
    for (const Case& c : {Case{UpgradeGatlingPea, 500}, Case{UpgradeImitater, 3000}, Case{Rake, 20},
                          Case{PackSlotMachine, 1000}, Case{PackMiniGames1, 5000}, Case{PackIZombie, 15000},
                          Case{PackVaseBreaker, 15000}, Case{PackLastStand, 10000}, Case{Chocolate, kNoPrice},
                          Case{static_cast<StoreItemType>(43), kNoPrice}, Case{Mallet1, 100}, Case{Mallets9, 700}}) {
        EXPECT_EQ(GetStoreItemCost(c.item, player), c.cost) << StoreItemNumber(c.item);
    }
    // The price is read before each purchase, so the four values belong to 0, 1, 2 and 3 slots
    // already bought. The last two are equal: the price stops rising at 2000.
    for (const int32_t expected : {75, 500, 2000, 2000}) {
        EXPECT_EQ(GetStoreItemCost(SeedSlotUpgrade, player), expected);
        ApplyStoreItemPurchase(player, garden, SeedSlotUpgrade, nullptr, kToday);
    }
    EXPECT_EQ(GetStoreItemCost(SpareCounter, player), 200);
    ApplyStoreItemPurchase(player, garden, SpareCounter, nullptr, kToday);
    EXPECT_EQ(GetStoreItemCost(SpareCounter, player), 500);
}

TEST_F(StoreRules, PackLookUpsFindTheirRows) {
    // The rows are compared by address, so a look-up must return the table's own row and not a
    // copy.
    EXPECT_EQ(GetGamePackForMode(25), &GamePackTable[1]);
    EXPECT_EQ(GetGamePackForMode(127), &GamePackTable[4]);
    EXPECT_EQ(GetGamePackForMode(0), nullptr);
    EXPECT_EQ(GetGamePackForMode(2), nullptr);
    EXPECT_EQ(GetGamePackByStoreItem(PresentBronze), nullptr);
    EXPECT_EQ(GetGamePackByStoreItem(PackLastStand), &GamePackTable[4]);
    // The slot comes first and the page second, the other way round from GetStoreItemForSlot.
    EXPECT_EQ(GetGamePackAtSlot(2, 4), &GamePackTable[2]);
    EXPECT_EQ(GetGamePackAtSlot(5, 4), nullptr);
    // -1 is the answer for a mode that has no unlock level.
    EXPECT_EQ(GetMiniGameUnlockLevel(18), -1);
    EXPECT_EQ(GetMiniGameUnlockLevel(25), 33);
    EXPECT_EQ(GetMiniGameUnlockLevel(124), 48);
}

// The cases stand in pairs on both sides of a limit where there is one. The roof cleaner is hidden
// at level 41 and shown at 42. A fertiliser pack adds 5, so 1015 may still go to 1020, while 1016
// would pass it and counts as sold out.
TEST_F(StoreRules, HiddenComingSoonAndSoldOutFollowTheProfile) {
    struct Case {
        const char* what;
        StoreItemType item;
        // A plain function pointer, so the set-ups cannot capture anything. They can still use
        // kToday because it is a constant outside the test.
        void (*setUp)(PlayerProfile&);
        // The three answers are independent. The present that was bought today in an unfinished
        // adventure is coming soon and sold out at once.
        bool hidden, soon, soldOut;
    };
    const Case cases[] = {
        {"roof cleaner at 41", RoofCleaner, [](PlayerProfile& p) { p.level = 41; }, true, false, false},
        {"roof cleaner at 42", RoofCleaner, [](PlayerProfile& p) { p.level = 42; }, false, false, false},
        {"winter melon unfinished", UpgradeWinterMelon, [](PlayerProfile& p) { p.level = 49; }, true, false, false},
        {"winter melon finished", UpgradeWinterMelon, [](PlayerProfile& p) { p.adventureCompletions = 1; }, false,
         false, false},
        {"mallets before their step", Mallets3, [](PlayerProfile& p) { p.malletTutorialState = 33; }, true, false,
         false},
        {"mallets at step 35", Mallets6, [](PlayerProfile& p) { p.malletTutorialState = 35; }, false, false, false},
        {"mallets at 100", Mallets9,
         [](PlayerProfile& p) {
             p.malletTutorialState = 34;
             p.purchases[39] = 100;
         },
         false, false, true},
        {"the level's mallet", Mallet1, [](PlayerProfile&) {}, true, false, false},
        {"fertiliser at 1015", FertilizerPack, [](PlayerProfile& p) { p.purchases[21] = 1015; }, false, false, false},
        {"fertiliser at 1016", FertilizerPack, [](PlayerProfile& p) { p.purchases[21] = 1016; }, false, false, true},
        {"marigold unfinished", DailyMarigold2, [](PlayerProfile&) {}, false, true, false},
        {"marigold bought today", DailyMarigold2,
         [](PlayerProfile& p) {
             p.adventureCompletions = 1;
             // The entry of a daily item holds the day it was bought. It is sold out while that
             // day equals today.
             p.purchases[11] = kToday;
         },
         false, false, true},
        {"marigold bought yesterday", DailyMarigold2,
         [](PlayerProfile& p) {
             p.adventureCompletions = 1;
             // 8999 against 9000: one day later the item is on sale again.
             p.purchases[11] = kToday - 1;
         },
         false, false, false},
        {"coming soon and bought today", Present, [](PlayerProfile& p) { p.purchases[30] = kToday; }, false, true,
         true},
        {"vase pack before the introduction", PackVaseBreaker, [](PlayerProfile& p) { p.moreWaysState = 2; }, false,
         true, false},
        {"slot pack before the introduction", PackSlotMachine, [](PlayerProfile& p) { p.moreWaysState = 0; }, false,
         false, false},
        {"vase pack after it", PackVaseBreaker, [](PlayerProfile& p) { p.moreWaysState = 3; }, false, false, false},
        {"bacon again never sells out", BaconAgain, [](PlayerProfile& p) { p.purchases[19] = 1; }, false, false, false},
        {"three seed slots", SeedSlotUpgrade, [](PlayerProfile& p) { p.purchases[13] = 3; }, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a reset profile, so one set-up cannot leak into the next.
        player.Reset();
        c.setUp(player);
        EXPECT_EQ(IsStoreItemHidden(Context(), c.item), c.hidden);
        EXPECT_EQ(IsStoreItemComingSoon(Context(), c.item), c.soon);
        EXPECT_EQ(IsStoreItemSoldOut(Context(), c.item), c.soldOut);
    }
    player.Reset();
    player.level = 10;
    StoreContext reveal = Context();
    // The same item at level 10 would be hidden, since its limit is 42; the flag overrides that.
    reveal.revealAll = true;
    EXPECT_FALSE(IsStoreItemHidden(reveal, RoofCleaner));
}

TEST_F(StoreRules, AFullMainGardenSellsOutTheDailyItemsCountingNoOtherPlace) {
    Finish();
    // i % 8 is the column and i / 8 the row, so i = 30 lands on column 6, row 3, and only column
    // 7, row 3 stays free.
    for (int32_t i = 0; i < 31; ++i) {
        ASSERT_TRUE(garden.AddPottedPlantAt(PottedPlant{}, i % 8, i / 8, GardenKind::Main));
    }
    // This makes 32 records in all but still 31 in the main garden. If the total were counted, the
    // next check would fail.
    garden.AddPottedPlantAt(PottedPlant{}, 0, 0, GardenKind::Aquarium);
    EXPECT_FALSE(IsStoreItemSoldOut(Context(), DailyMarigold1));
    garden.AddPottedPlantAt(PottedPlant{}, 7, 3, GardenKind::Main);
    EXPECT_TRUE(IsStoreItemSoldOut(Context(), DailyMarigold1));
    EXPECT_TRUE(IsStoreItemSoldOut(Context(), PresentGold));
    EXPECT_TRUE(garden.IsGardenFull(false));
}

TEST_F(StoreRules, PageZeroSlotZeroMovesFromTheSeedSlotToBaconForEver) {
    EXPECT_EQ(GetStoreItemForSlot(&player, 0, 0), SeedSlotUpgrade);
    // Three purchases are the limit of the seed slot, after which the slot passes to the next
    // item.
    for (int32_t i = 0; i < 3; ++i) ApplyStoreItemPurchase(player, garden, SeedSlotUpgrade, nullptr, kToday);
    EXPECT_EQ(GetStoreItemForSlot(&player, 0, 0), Bacon);
    ApplyStoreItemPurchase(player, garden, Bacon, nullptr, kToday);
    EXPECT_EQ(GetStoreItemForSlot(&player, 0, 0), BaconAgain);
    EXPECT_EQ(GetStoreItemForSlot(&player, 1, 5), FirstAidWallnut);
    // Slot 6 is the first past the end of page 1, as slot 8 is on page 4. Both answer None.
    EXPECT_EQ(GetStoreItemForSlot(&player, 1, 6), None);
    EXPECT_EQ(GetStoreItemForSlot(&player, 4, 1), PackMiniGames1);
    EXPECT_EQ(GetStoreItemForSlot(&player, 4, 7), Mallets9);
    EXPECT_EQ(GetStoreItemForSlot(&player, 4, 8), None);
}

TEST_F(StoreRules, PurchasesChangeTheirEntries) {
    ApplyStoreItemPurchase(player, garden, FertilizerPack, nullptr, kToday);
    // The first pack takes the empty entry to 1005 and not to 5; the second adds 5 to that.
    EXPECT_EQ(Entry(FertilizerPack), 1005);
    ApplyStoreItemPurchase(player, garden, FertilizerPack, nullptr, kToday);
    EXPECT_EQ(Entry(FertilizerPack), 1010);
    ApplyStoreItemPurchase(player, garden, Rake, nullptr, kToday);
    EXPECT_EQ(Entry(Rake), 3);
    ApplyStoreItemPurchase(player, garden, Mallets6, nullptr, kToday);
    ApplyStoreItemPurchase(player, garden, Mallet1, nullptr, kToday);
    // All mallet sales add to the entry of Mallets3: 6 + 1 = 7. The entries of the other two stay
    // at 0.
    EXPECT_EQ(Entry(Mallets3), 7);
    EXPECT_EQ(Entry(Mallets6), 0);
    EXPECT_EQ(Entry(Mallet1), 0);
    // This step is what later stops the shop from opening on the pack page.
    EXPECT_EQ(player.malletShopStep, 2);
    ApplyStoreItemPurchase(player, garden, PoolCleaner, nullptr, kToday);
    EXPECT_EQ(Entry(PoolCleaner), 1);
    Finish();
    // A present does two things in one purchase: it stores the day in its entry and adds a plant
    // to the garden. The result tells whether it went through, hence the assert.
    ASSERT_TRUE(ApplyStoreItemPurchase(player, garden, PresentSilver, nullptr, kToday));
    EXPECT_EQ(Entry(PresentSilver), kToday);
    EXPECT_EQ(player.pottedPlantCount, 1);
    EXPECT_EQ(player.pottedRudivu[0].savedCoinCountdown, -1);
}

struct PageCase {
    const char* what;
    int32_t level;
    bool finished, gardenOpened;
    int32_t moreWaysState;
    StoreMode mode;
    // One answer for each page, with the page number as the index.
    std::array<bool, 5> available;
};

// Level 30 opens page 0 and level 20 opens none. Page 2 needs the opened garden even when the
// adventure is finished, and page 3 stays shut at level 45 although the garden is open. Page 4
// follows moreWaysState: 3 opens it on a normal visit, and 1 does so in the introduction's mode.
TEST_F(StoreRules, PagesOpenWithTheAdventureTheGardenAndTheIntroduction) {
    const PageCase cases[] = {
        {"level 30", 30, false, false, 0, StoreMode::Normal, {true, false, false, false, false}},
        {"level 30 after the introduction", 30, false, false, 3, StoreMode::Normal, {true, false, false, false, true}},
        {"level 30 in the introduction", 30, false, false, 1, StoreMode::Intro, {true, false, false, false, true}},
        {"level 20", 20, false, false, 0, StoreMode::Normal, {false, false, false, false, false}},
        {"level 45 with the garden", 45, false, true, 0, StoreMode::Normal, {true, true, true, false, false}},
        {"finished", 1, true, true, 3, StoreMode::Normal, {true, true, true, true, true}},
        {"finished without the garden", 1, true, false, 3, StoreMode::Normal, {true, true, false, false, true}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        player.Reset();
        player.level = c.level;
        player.adventureCompletions = c.finished ? 1 : 0;
        player.gardenOpened = c.gardenOpened;
        player.moreWaysState = c.moreWaysState;
        for (int32_t page = 0; page < 5; ++page) {
            EXPECT_EQ(IsStorePageAvailable(Context(), page, c.mode), c.available[static_cast<size_t>(page)]) << page;
        }
    }
    player.Reset();
    player.adventureCompletions = 1;
    player.gardenOpened = true;
    garden.introActive = true;
    EXPECT_FALSE(IsStorePageAvailable(Context(), 4, StoreMode::Normal));
    EXPECT_TRUE(IsStorePageAvailable(Context(), 2, StoreMode::Normal));
}

TEST_F(StoreRules, ThePackPageOpensFirstForTheMalletsUntilTheyAreBought) {
    player.moreWaysState = 3;
    player.malletTutorialState = 34;
    EXPECT_TRUE(ShouldStoreOpenOnPackPage(Context(), StoreMode::Normal));
    // The value that buying mallets leaves behind, as the purchase test shows.
    player.malletShopStep = 2;
    EXPECT_FALSE(ShouldStoreOpenOnPackPage(Context(), StoreMode::Normal));
    // Put back to 0, so that the next refusal comes from moreWaysState and not from the mallets
    // already bought.
    player.malletShopStep = 0;
    player.moreWaysState = 1;
    EXPECT_FALSE(ShouldStoreOpenOnPackPage(Context(), StoreMode::Normal));
    EXPECT_TRUE(ShouldStoreOpenOnPackPage(Context(), StoreMode::Intro));
    // The garden's own introduction goes before the shop's: even the mode that opened on the pack
    // page no longer does.
    garden.introActive = true;
    EXPECT_FALSE(ShouldStoreOpenOnPackPage(Context(), StoreMode::Intro));
}

TEST_F(StoreRules, AffordingCountsTheUncappedCoins) {
    player.coins = 400;
    EXPECT_FALSE(CanAffordStoreItem(&player, UpgradeTwinSunflower));
    // Exactly 500 is enough, where 400 was not.
    player.coins = 500;
    EXPECT_TRUE(CanAffordStoreItem(&player, UpgradeTwinSunflower));
    player.coins = 999999;
    // The reserve brings the sum to 1000009, above the 999999 held in coins alone.
    player.reserveCoins = 10;
    EXPECT_TRUE(CanAffordStoreItem(&player, static_cast<StoreItemType>(31)));
    // Without a profile nothing can be afforded.
    EXPECT_FALSE(CanAffordStoreItem(nullptr, Rake));
}

TEST(StorePulse, TheHighlightRisesAndFallsAndStaysInRangeUnderFastForward) {
    struct Case {
        int32_t pulse;
        int32_t level;
    };
    // The level rises by one for every two steps, rounded down: 125 + 3 / 2 = 126, and 125 + 254 /
    // 2 = 252 at the top. From 255 it falls, and it is back at 125 by 507. Pulses outside that
    // span, such as 1521 and -3, still give 125.
    for (const Case& c : {Case{0, 125}, Case{3, 126}, Case{252, 251}, Case{253, 251}, Case{254, 252}, Case{255, 251},
                          Case{507, 125}, Case{1521, 125}, Case{-3, 125}}) {
        EXPECT_EQ(StorePulseLevel(c.pulse), c.level) << c.pulse;
    }
}

}  // namespace
