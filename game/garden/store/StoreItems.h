#pragma once

#include <cstdint>

#include "game/garden/GamePacks.h"

class FenkGameState;
class PlayerProfile;
struct PottedPlant;
class ZenGarden;

/// How the shop is being shown: its first visit, that visit once its first pack is bought, or plain browsing.
enum class StoreMode : int32_t {
    Intro = 0,
    IntroBought = 1,
    Normal = 2,
};

inline constexpr int32_t kStorePageCount = 5;
inline constexpr int32_t kStoreSlotsPerPage = 8;
/// The shop introduction ends with `moreWaysState` at this value.
inline constexpr int32_t kShopIntroDone = 3;

/// What the availability rules read: the game, its garden, and the shop's development switch.
struct StoreContext {
    const FenkGameState* app = nullptr;
    const ZenGarden* garden = nullptr;
    bool revealAll = false;
    int32_t today = 0;  // the day number of `GetDaysSince2000`
};

/// The item of a slot on a page, or `StoreItemType::None`; page 0's slot 0 moves on to bacon after three seed slots.
StoreItemType GetStoreItemForSlot(const PlayerProfile* player, int32_t page, int32_t slot);

/// A hidden item leaves its slot empty and cannot be tapped.
bool IsStoreItemHidden(const StoreContext& context, StoreItemType item);
/// Shown with "[COMING_SOON]" and not sold.
bool IsStoreItemComingSoon(const StoreContext& context, StoreItemType item);
/// Shown with "[SOLD_OUT]" and not sold.
bool IsStoreItemSoldOut(const StoreContext& context, StoreItemType item);

/// Whether the shop offers a page; a page holds nothing the player may see yet while it is unavailable.
bool IsStorePageAvailable(const StoreContext& context, int32_t page, StoreMode mode);
/// The shop opens on the pack page when mallets or the first visit's pack wait there.
bool ShouldStoreOpenOnPackPage(const StoreContext& context, StoreMode mode);

/// The narrator line that describes an item in the purchase dialog; the seed slot's follows the slots bought.
/// Packs describe themselves; -1 for them and for the chocolate.
int32_t StoreItemDescriptionLine(const PlayerProfile* player, StoreItemType item);

/// A current profile that holds at least the item's price.
bool CanAffordStoreItem(const PlayerProfile* player, StoreItemType item);

/// What buying an item changes in the profile and the garden, the price already taken. `marigold` is the record
/// a potted marigold is given (the shop's); false when a garden plant found no room (nothing else changed).
bool ApplyStoreItemPurchase(PlayerProfile& player, ZenGarden& garden, StoreItemType item, const PottedPlant* marigold,
                            int32_t today);
