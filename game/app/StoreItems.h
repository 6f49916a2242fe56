#pragma once

#include <cstdint>

#include "game/garden/GamePacks.h"

class PlayerProfile;

/// The progress word that counts the declined offers of a seed slot.
inline constexpr int32_t kDeclinedSeedSlotOffers = 4;

/// What an item costs the player now, in coins: a pack's price, the spare counter 200 then 500, the seed slot 75,
/// 500, then 2000 with each one bought, else the fixed price; `kNoPrice` for the chocolate and anything unsold.
int32_t GetStoreItemCost(StoreItemType item, const PlayerProfile& player);
