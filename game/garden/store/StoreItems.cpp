/*
 * Decides what the shop sells and what a sale changes, with no drawing or input of its own. The
 * queries work from the profile's `purchases` array, the adventure progress and the garden, while
 * `ApplyStoreItemPurchase` writes the results of a sale. An entry of `purchases` means different
 * things for different items: a count, an owned flag, uses, a stock on top of 1000, or the day of
 * the sale. The writer and `IsStoreItemSoldOut` must therefore agree on each item's encoding, and
 * a change to one needs a matching change to the other.
 */
#include "game/garden/store/StoreItems.h"

#include <array>

#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StoreItems.h"
#include "game/garden/ZenGarden.h"
#include "game/objects/Plant.h"

namespace {

using enum StoreItemType;

// Indexed by page, then slot, with `None` for an empty slot. There are four rows for five pages,
// so the pack page has to be the last one; `GetStoreItemForSlot` answers it before reading this
// table.
constexpr std::array<std::array<StoreItemType, kStoreSlotsPerPage>, 4> kPageItems = {{
    {SeedSlotUpgrade, PoolCleaner, Rake, RoofCleaner, UpgradeGatlingPea, UpgradeTwinSunflower, UpgradeGloomShroom,
     UpgradeCattail},
    {UpgradeSpikerock, UpgradeGoldMagnet, UpgradeWinterMelon, UpgradeCobCannon, UpgradeImitater, FirstAidWallnut, None,
     None},
    {DailyMarigold1, DailyMarigold2, DailyMarigold3, GoldenWateringCan, FertilizerPack, BugSprayPack, Phonograph,
     GardeningGlove},
    {MushroomGarden, AquariumGarden, Wheelbarrow, GardenPet, Present, PresentBronze, PresentSilver, PresentGold},
}};
// Fills slots 5, 6 and 7 of the pack page; the index is the slot minus `kFirstMalletSlot`, so
// three entries exactly reach the last of the eight slots.
constexpr std::array kPackPageMallets = {Mallets3, Mallets6, Mallets9};
constexpr int32_t kFirstMalletSlot = 5;

constexpr int32_t kSeedSlotsSoldOut = 3;
constexpr int32_t kStockBase = 1000;  // a stock entry holds 1000 + count once bought
// Checked before a sale, so a stock of 15 still sells and can reach 20.
constexpr int32_t kStockSoldOut = 16;
constexpr int32_t kStockPerPack = 5;
constexpr int32_t kSpareCountersSoldOut = 2;
constexpr int32_t kMalletsSoldOut = 100;
constexpr int32_t kRakeUses = 3;
constexpr int32_t kMalletTutorialShopStep = 34;
constexpr int32_t kMalletTutorialShopStepLast = 35;
constexpr int32_t kMalletShopBought = 2;

// Adventure levels below which items stay hidden while the adventure is unfinished.
constexpr int32_t kRoofCleanerLevel = 42;
constexpr int32_t kNightUpgradesLevel = 35;
constexpr int32_t kMagnetUpgradesLevel = 41;
constexpr int32_t kPageOneLevel = 42;
constexpr int32_t kPageZeroLevel = 25;

// Adds no range check of its own, so code that may hold `None` or an unknown item must test
// `StoreItemNumber` first.
int32_t& Entry(PlayerProfile& player, StoreItemType item) {
    return player.purchases[StoreItemIndex(item)];
}
int32_t EntryOf(const PlayerProfile& player, StoreItemType item) {
    return player.purchases[StoreItemIndex(item)];
}
bool AtMalletShopStep(const PlayerProfile& player) {
    return player.malletTutorialState == kMalletTutorialShopStep ||
           player.malletTutorialState == kMalletTutorialShopStepLast;
}
// `context.app` is read without a null test here, so it must be set, while the garden and the
// profile may be null.
bool Finished(const StoreContext& context) {
    return context.app->HasFinishedAdventure();
}
// Without a profile the level counts as 0, which is below every threshold above.
int32_t Level(const StoreContext& context) {
    return context.app->mPlayerInfo != nullptr ? context.app->mPlayerInfo->level : 0;
}

// The plain `Present` takes the default, 0.
int32_t PresentPercent(StoreItemType item) {
    switch (item) {
        case PresentBronze:
            return 25;
        case PresentSilver:
            return 50;
        case PresentGold:
            return 100;
        default:
            return 0;
    }
}

}  // namespace

StoreItemType GetStoreItemForSlot(const PlayerProfile* player, int32_t page, int32_t slot) {
    // Both tables below are indexed unchecked, so this test must come first. It also lets a caller
    // ask for slots beyond 7 and simply get `None`.
    if (slot < 0 || slot >= kStoreSlotsPerPage || page < 0 || page >= kStorePageCount) return None;
    if (page == kGamePackPage) {
        if (slot >= kFirstMalletSlot) return kPackPageMallets[static_cast<size_t>(slot - kFirstMalletSlot)];
        const GamePackDefinition* pack = GetGamePackAtSlot(slot, page);
        return pack != nullptr ? pack->storeItem : None;
    }
    StoreItemType item = kPageItems[static_cast<size_t>(page)][static_cast<size_t>(slot)];
    // After the third seed slot the place is taken by `Bacon`, and once that entry is no longer 0
    // by `BaconAgain`, which does not sell out. Without a profile the slot upgrade stays.
    if (item == SeedSlotUpgrade && player != nullptr && EntryOf(*player, SeedSlotUpgrade) >= kSeedSlotsSoldOut) {
        item = EntryOf(*player, Bacon) == 0 ? Bacon : BaconAgain;
    }
    return item;
}

// The level limits count only until the adventure is finished. At level 41 the roof cleaner is
// still hidden and at 42 it shows; the last four upgrades ignore the level and wait for the
// finish.
bool IsStoreItemHidden(const StoreContext& context, StoreItemType item) {
    if (context.revealAll) return false;
    const bool finished = Finished(context);
    const int32_t level = Level(context);
    switch (item) {
        case RoofCleaner:
            return !finished && level < kRoofCleanerLevel;
        case UpgradeGloomShroom:
        case UpgradeCattail:
            return !finished && level < kNightUpgradesLevel;
        case UpgradeGoldMagnet:
        case UpgradeSpikerock:
            return !finished && level < kMagnetUpgradesLevel;
        case UpgradeWinterMelon:
        case UpgradeCobCannon:
        case UpgradeImitater:
        case FirstAidWallnut:
            return !finished;
        case Mallets3:
        case Mallets6:
        case Mallets9:
            // With a profile, the mallet packs show only while `malletTutorialState` is 34 or 35.
            return context.app->mPlayerInfo != nullptr && !AtMalletShopStep(*context.app->mPlayerInfo);
        case Mallet1:
            return true;
        default:
            return false;
    }
}

// `revealAll` has no influence here, so an item it uncovers can still be held back.
// `PackSlotMachine` is exempt because it must be on sale before `moreWaysState` reaches 3.
bool IsStoreItemComingSoon(const StoreContext& context, StoreItemType item) {
    if (IsDailyGardenItem(item) && !Finished(context)) return true;
    const PlayerProfile* player = context.app->mPlayerInfo;
    return IsGamePackItem(item) && item != PackSlotMachine && player != nullptr &&
           player->moreWaysState != kShopIntroDone;
}

bool IsStoreItemSoldOut(const StoreContext& context, StoreItemType item) {
    const PlayerProfile* player = context.app->mPlayerInfo;
    if (item == None || player == nullptr) return false;
    const int32_t n = StoreItemNumber(item);
    if (n < 0 || n >= PlayerProfile::kPurchaseCount) return false;
    const int32_t entry = EntryOf(*player, item);
    switch (item) {
        case SeedSlotUpgrade:
            return entry >= kSeedSlotsSoldOut;
        case FertilizerPack:
        case BugSprayPack:
            // A stock never bought is 0 and gives -1000, so it sells. An entry of 1015 gives 15
            // and sells; 1020 gives 20 and does not.
            return entry - kStockBase >= kStockSoldOut;
        case SpareCounter:
            return entry >= kSpareCountersSoldOut;
        case BaconAgain:
            return false;
        case Mallets3:
        case Mallets6:
        case Mallets9:
            // The three packs share one count, kept in the entry of `Mallets3`. With 99 held a
            // pack of 9 still sells and brings it to 108.
            return EntryOf(*player, Mallets3) >= kMalletsSoldOut;
        default:
            break;
    }
    // The entry is the day of the last sale, so each of these items sells once a day and is back
    // as soon as `today` differs. A full garden blocks them too.
    if (IsDailyGardenItem(item)) {
        return (context.garden != nullptr && context.garden->IsGardenFull(true)) || entry == context.today;
    }
    // Any other item is sold out while its entry is not 0. For the rake, which is set to 3, that
    // means no new sale before the entry is back at 0.
    return entry != 0;
}

// The garden and pack conditions come before the `finished` shortcut, because finishing the
// adventure must not open those pages by itself. Levels matter only for pages 0 and 1: level 25
// opens the first, level 42 the second.
bool IsStorePageAvailable(const StoreContext& context, int32_t page, StoreMode mode) {
    const PlayerProfile* player = context.app->mPlayerInfo;
    const bool gardenOpened = player != nullptr && player->gardenOpened;
    const bool introActive = context.garden != nullptr && context.garden->introActive;
    const bool finished = Finished(context);
    if (page == 2 && !gardenOpened && !introActive) return false;
    if (page == 3 && (!gardenOpened || !finished)) return false;
    if (page == kGamePackPage) {
        if (introActive) return false;
        if (player != nullptr && player->moreWaysState == kShopIntroDone) return true;
        if (mode == StoreMode::Normal) return false;
    }
    if (finished) return true;
    const int32_t level = Level(context);
    if (page == 1 && level < kPageOneLevel) return false;
    if (page == 0 && level < kPageZeroLevel) return false;
    return true;
}

bool ShouldStoreOpenOnPackPage(const StoreContext& context, StoreMode mode) {
    if (context.garden != nullptr && context.garden->introActive) return false;
    const PlayerProfile* player = context.app->mPlayerInfo;
    if (player == nullptr) return true;
    if (mode == StoreMode::Normal && player->moreWaysState != kShopIntroDone) return false;
    // `malletShopStep` becomes 2 through a mallet pack purchase or when the shop closes after
    // showing the page, and either one ends this preference.
    return AtMalletShopStep(*player) && player->malletShopStep != kMalletShopBought;
}

// The table is indexed by item number. A new item needs its line at that position, since a missing
// entry at the end would silently be 0 instead of -1.
int32_t StoreItemDescriptionLine(const PlayerProfile* player, StoreItemType item) {
    constexpr std::array<int32_t, kStoreItemCount> kLines = {
        2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2010, 2010, 2011, 2026,
        2027, 2028, 2033, 2040, 2041, 2019, 2020, 2022, 2021, 2023, 2032, 2024, 2025, 2029, -1,
        2035, -1,   -1,   -1,   -1,   2036, 2037, 2038, -1,   2065, 2065, 2065, 2066,
    };
    constexpr int32_t kLastSlotLine = 2014;
    const int32_t n = StoreItemNumber(item);
    if (n < 0 || n >= kStoreItemCount) return -1;
    if (item == SeedSlotUpgrade) {
        const int32_t bought = player != nullptr ? EntryOf(*player, item) : 0;
        // With 0, 1 or 2 slots bought the line is the table's entry plus that count; any other
        // count gives 2014.
        return bought >= 0 && bought < kSeedSlotsSoldOut ? kLines[static_cast<size_t>(n)] + bought : kLastSlotLine;
    }
    return kLines[static_cast<size_t>(n)];
}

bool CanAffordStoreItem(const PlayerProfile* player, StoreItemType item) {
    return player != nullptr && GetStoreItemCost(item, *player) <= player->GetCoins(false);
}

// In the cases that add a plant, the entry is written only after `AddPottedPlant` succeeds, so a
// refused plant does not use up the day's sale.
bool ApplyStoreItemPurchase(PlayerProfile& player, ZenGarden& garden, StoreItemType item, const PottedPlant* marigold,
                            int32_t today) {
    switch (item) {
        case SeedSlotUpgrade:
        case SpareCounter:
            ++Entry(player, item);
            return true;
        case Rake:
            Entry(player, item) = kRakeUses;
            return true;
        case Present:
        case PresentBronze:
        case PresentSilver:
        case PresentGold: {
            PottedPlant plant;
            player.ResetZenPlant(plant, garden.PickNewPlantType(PresentPercent(item)));
            if (!garden.AddPottedPlant(plant)) return false;
            Entry(player, item) = today;
            return true;
        }
        case DailyMarigold1:
        case DailyMarigold2:
        case DailyMarigold3: {
            PottedPlant plant;
            // The given record is copied so the plant that arrives has the look chosen for this
            // visit; without one a fresh marigold record is made.
            if (marigold != nullptr) {
                plant = *marigold;
            } else {
                player.ResetZenPlant(plant, SeedNumber(SeedType::MARIGOLD));
            }
            if (!garden.AddPottedPlant(plant)) return false;
            Entry(player, item) = today;
            return true;
        }
        case FertilizerPack:
        case BugSprayPack:
            // The first pack takes the entry from 0 to 1000 and then to 1005, the second to 1010.
            // The base keeps an empty stock, 1000, apart from one never bought, 0.
            if (Entry(player, item) < kStockBase) Entry(player, item) = kStockBase;
            Entry(player, item) += kStockPerPack;
            return true;
        case Mallets3:
        case Mallets6:
        case Mallets9:
            // Yields 3, 6 and 9 as long as the three mallet items are numbered directly after
            // `PackLastStand`; renumbering the enum would change the amounts.
            Entry(player, Mallets3) += 3 * (StoreItemNumber(item) - StoreItemNumber(PackLastStand));
            player.malletShopStep = kMalletShopBought;
            return true;
        case Mallet1:
            // Joins the count the packs use, but leaves `malletShopStep` alone.
            ++Entry(player, Mallets3);
            return true;
        default:
            // Remaining items are a plain owned flag. An item number out of range writes nothing,
            // yet the result is still true.
            if (StoreItemNumber(item) >= 0 && StoreItemNumber(item) < kStoreItemCount) Entry(player, item) = 1;
            return true;
    }
}
