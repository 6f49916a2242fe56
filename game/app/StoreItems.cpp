#include "game/app/StoreItems.h"

#include <array>

#include "game/app/PlayerProfile.h"

namespace {

constexpr std::array<int32_t, 3> kSeedSlotPrices = {75, 500, 2000};

}  // namespace

int32_t GetStoreItemCost(StoreItem item, const PlayerProfile& player) {
    switch (item) {
        case StoreItem::PacketUpgrade: {
            const int32_t bought = player.purchases[static_cast<size_t>(item)];
            if (bought <= 0) return kSeedSlotPrices[0];
            return bought == 1 ? kSeedSlotPrices[1] : kSeedSlotPrices[2];
        }
    }
    return 0;
}
