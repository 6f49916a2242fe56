#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// Everything the coin shop sells. The numbers are the indexes of the player's `purchases` and never change; what an
/// entry holds depends on the item (a bought flag, a count, a stock of 1000 + count, or the day it was bought).
enum class StoreItemType : int32_t {
    None = -1,
    UpgradeGatlingPea = 0,
    UpgradeTwinSunflower = 1,
    UpgradeGloomShroom = 2,
    UpgradeCattail = 3,
    UpgradeWinterMelon = 4,
    UpgradeGoldMagnet = 5,
    UpgradeSpikerock = 6,
    UpgradeCobCannon = 7,
    UpgradeImitater = 8,
    SpareCounter = 9,  // on no page; nothing reads it
    DailyMarigold1 = 10,
    DailyMarigold2 = 11,
    DailyMarigold3 = 12,
    SeedSlotUpgrade = 13,
    PoolCleaner = 14,
    RoofCleaner = 15,
    Rake = 16,
    FirstAidWallnut = 17,
    Bacon = 18,
    BaconAgain = 19,
    GoldenWateringCan = 20,
    FertilizerPack = 21,
    BugSprayPack = 22,
    Phonograph = 23,
    GardeningGlove = 24,
    MushroomGarden = 25,
    Wheelbarrow = 26,
    GardenPet = 27,
    AquariumGarden = 28,
    Chocolate = 29,  // the garden's chocolate stock; never sold
    Present = 30,
    PackSlotMachine = 31,
    PackMiniGames1 = 32,
    PackIZombie = 33,
    PackVaseBreaker = 34,
    PresentBronze = 35,
    PresentSilver = 36,
    PresentGold = 37,
    PackLastStand = 38,
    Mallets3 = 39,  // its entry is also the player's mallet count
    Mallets6 = 40,
    Mallets9 = 41,
    Mallet1 = 42,  // sold one at a time during a level
};

inline constexpr int32_t kStoreItemCount = 43;

constexpr int32_t StoreItemNumber(StoreItemType item) {
    return static_cast<int32_t>(item);
}
constexpr size_t StoreItemIndex(StoreItemType item) {
    return static_cast<size_t>(item);
}

/// The answer of a price look-up for what has no price.
inline constexpr int32_t kNoPrice = -666;

/// The fixed price of an item in coins; the seed slot and the spare counter answer their first price, anything
/// without a price `kNoPrice`. `GetStoreItemCost` adds the rules that follow the purchases.
constexpr int32_t StoreItemBasePrice(StoreItemType item) {
    constexpr std::array<int32_t, kStoreItemCount> kPrices = {
        500, 500,  750,  1000,  1000,  300,  750,  2000, 3000,  200, 250,  250, 250, 75,   100,
        300, 20,   200,  5,     50,    1000, 75,   100,  1500,  100, 3000, 20,  300, 3000, kNoPrice,
        750, 1000, 5000, 15000, 15000, 1500, 3000, 5000, 10000, 300, 500,  700, 100,
    };
    const int32_t n = StoreItemNumber(item);
    return n >= 0 && n < kStoreItemCount ? kPrices[static_cast<size_t>(n)] : kNoPrice;
}

/// A mini-game bundle sold as one item. Places of `modes` hold game mode numbers, 0 for an empty place; the keys
/// are string-table keys, null where a place has none.
struct GamePackDefinition {
    std::array<int32_t, 9> modes;
    StoreItemType storeItem;
    int32_t imageId;  // resource id of the pack's picture
    int32_t slot;     // on its shop page
    int32_t price;    // coins
    int32_t unreadId;
    int32_t page;
    std::array<const wchar_t*, 9> descriptionKeys;
    std::array<const wchar_t*, 9> titleKeys;
    const wchar_t* nameKey;  // what the quick-play grid calls it
    bool singleDescription;  // the purchase dialog shows only place 0
    int32_t quickPlayCategory;
};

inline constexpr int32_t kGamePackCount = 5;
inline constexpr int32_t kGamePackPage = 4;
extern const std::array<GamePackDefinition, kGamePackCount> GamePackTable;

bool IsGamePackItem(StoreItemType item);
/// The marigolds and the presents: bought at most once a calendar day, and only while the garden has room.
bool IsDailyGardenItem(StoreItemType item);
/// The presents, whose plant kind is drawn at random.
bool IsGardenPlantItem(StoreItemType item);
/// The adventure level at which the adventure makes a mode playable; -1 for a mode it never unlocks.
int32_t GetMiniGameUnlockLevel(int32_t mode);

/// Null unless the item is a pack.
const GamePackDefinition* GetGamePackByStoreItem(StoreItemType item);
/// The first pack holding the mode; null for mode 0 or one in no pack.
const GamePackDefinition* GetGamePackForMode(int32_t mode);
const GamePackDefinition* GetGamePackAtSlot(int32_t slot, int32_t page);
