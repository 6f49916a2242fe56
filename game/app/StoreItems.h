#pragma once

#include <cstdint>

class PlayerProfile;

/// The coin shop's items as the rest of the game names them.
enum class StoreItem : int32_t {
    PacketUpgrade = 13,  // one more seed slot
};

/// The progress word that counts the declined offers of a seed slot.
inline constexpr int32_t kDeclinedSeedSlotOffers = 4;

/// What an item costs the player now, in coins. The seed slot costs more with each one bought: 75, then 500,
/// then 2000. The shop's other items join with the shop.
int32_t GetStoreItemCost(StoreItem item, const PlayerProfile& player);
