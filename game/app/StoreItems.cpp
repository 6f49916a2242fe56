/*
 * Prices a store item by its kind and, for two items, by how many the player has bought.
 */
#include "game/app/StoreItems.h"

#include <array>

#include "game/app/PlayerProfile.h"

namespace {

constexpr std::array<int32_t, 3> kSeedSlotPrices = {75, 500, 2000};
constexpr int32_t kSpareCounterLaterPrice = 500;

}  // namespace

int32_t GetStoreItemCost(StoreItemType item, const PlayerProfile& player) {
    // Packs are answered first, so the range check and the purchases index below see only other
    // items.
    if (const GamePackDefinition* pack = GetGamePackByStoreItem(item)) return pack->price;
    const int32_t n = StoreItemNumber(item);
    if (n < 0 || n >= kStoreItemCount) return kNoPrice;
    const int32_t bought = player.purchases[StoreItemIndex(item)];
    switch (item) {
        case StoreItemType::SeedSlotUpgrade:
            if (bought <= 0) return kSeedSlotPrices[0];
            // Two or more bought stay at 2000.
            return bought == 1 ? kSeedSlotPrices[1] : kSeedSlotPrices[2];
        case StoreItemType::SpareCounter:
            return bought == 0 ? StoreItemBasePrice(item) : kSpareCounterLaterPrice;
        default:
            return StoreItemBasePrice(item);
    }
}
