#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"

// The garden pet's waking hours.

namespace {

constexpr int64_t kPetAwakeSeconds = 180;
constexpr int64_t kChocolateAwakeSeconds = 3600;

}  // namespace

bool ZenGarden::IsPetOwned() const {
    const PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    return player != nullptr && player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))] != 0;
}

bool ZenGarden::IsPetAwake() const {
    if (!IsPetOwned()) return false;
    const PlayerProfile* player = app->mPlayerInfo;
    const int64_t now = Now();
    const int64_t stamp = player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))];
    const int64_t chocolate = player->progressWords[kPetChocolateTimeWord];
    return now - stamp <= kPetAwakeSeconds || now - chocolate < kChocolateAwakeSeconds;
}
