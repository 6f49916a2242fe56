/*
 * Holds the mini-game packs and the unlock levels, and answers look-ups by shop item, game mode or
 * shop place with linear scans. Pack look-ups return pointers into the constant table, or null
 * when nothing matches, so callers neither own nor free them.
 */
#include "game/garden/GamePacks.h"

#include <algorithm>

#include "generated/resources/ResourceIds.h"

namespace {

using enum StoreItemType;

constexpr int32_t kUnreadPack = 2210;
constexpr int32_t kUnreadPacks = 2211;

constexpr int32_t Id(ResourceId id) {
    return static_cast<int32_t>(id);
}

/// One row of the unlock levels: the modes first to last, both included.
struct UnlockRange {
    int32_t first;
    int32_t last;
    int32_t level;
};

// The ranges do not overlap, so their order has no effect on the answer. Mode 55 lies in 51 to 59
// and gives 48, while mode 60 lies in no range and gives -1.
constexpr std::array kUnlockLevels = {
    //           modes    level
    UnlockRange{19, 19, 48}, UnlockRange{26, 26, 48}, UnlockRange{30, 30, 43}, UnlockRange{21, 21, 42},
    UnlockRange{34, 34, 41}, UnlockRange{20, 20, 38}, UnlockRange{23, 23, 38}, UnlockRange{22, 22, 36},
    UnlockRange{25, 25, 33}, UnlockRange{28, 28, 28}, UnlockRange{32, 32, 28}, UnlockRange{27, 27, 26},
    UnlockRange{33, 33, 18}, UnlockRange{51, 59, 48}, UnlockRange{61, 69, 48}, UnlockRange{122, 127, 48},
};

}  // namespace

// Places left out of the short lists are filled with 0 for modes and null for keys. Prices come
// from StoreItemBasePrice, so a change there carries over: PackSlotMachine is item 31, which costs
// 1000.
const std::array<GamePackDefinition, kGamePackCount> GamePackTable = {{
    {{18},
     PackSlotMachine,
     Id(ResourceId::IMAGE_MINI_SLOT),
     0,
     StoreItemBasePrice(PackSlotMachine),
     kUnreadPack,
     kGamePackPage,
     {L"[SLOT_MACHINE_DESC]"},
     {L"[SLOT_MACHINE]"},
     L"[SLOT_MACHINE]",
     true,
     1},
    {{44, 25, 23},
     PackMiniGames1,
     Id(ResourceId::IMAGE_MINI_PACK_1),
     1,
     StoreItemBasePrice(PackMiniGames1),
     kUnreadPacks,
     kGamePackPage,
     {L"[DIVADORAZIVU_DESC]", L"[PORTAL_COMBAT_DESC]", L"[GRELMISH_TWIST_DESC]"},
     {L"[DIVADORAZIVU]", L"[PORTAL_COMBAT]", L"[GRELMISH_TWIST]"},
     L"[MINI_GAME_PACK_1]",
     false,
     1},
    {{61, 62, 63, 64, 65, 66, 67, 68, 69},
     PackIZombie,
     Id(ResourceId::IMAGE_MINI_IZOMBIE),
     2,
     StoreItemBasePrice(PackIZombie),
     kUnreadPacks,
     kGamePackPage,
     {L"[I_ZOMBIE_PACK_DESC]"},
     {L"[I_ZOMBIE_PACK]"},
     L"[I_ZOMBIE_PACK]",
     true,
     2},
    {{51, 52, 53, 54, 55, 56, 57, 58, 59},
     PackVaseBreaker,
     Id(ResourceId::IMAGE_MINI_VASEBREAKER),
     3,
     StoreItemBasePrice(PackVaseBreaker),
     kUnreadPack,
     kGamePackPage,
     {L"[VASEBREAKER_PACK_DESC]"},
     {L"[VASEBREAKER_PACK]"},
     L"[VASEBREAKER_PACK]",
     true,
     3},
    {{123, 124, 125, 126, 127},
     PackLastStand,
     Id(ResourceId::IMAGE_MINI_LASTSTAND),
     4,
     StoreItemBasePrice(PackLastStand),
     kUnreadPacks,
     kGamePackPage,
     {L"[LASTSTAND_PACK_DESC]"},
     {L"[LASTSTAND_PACK]"},
     L"[LASTSTAND_PACK]",
     true,
     5},
}};

bool IsGamePackItem(StoreItemType item) {
    // GetGamePackByStoreItem asks here before searching, so a new pack must be added to this list
    // as well as to the table. The packs are items 31 to 34 and 38, with presents in between, so a
    // plain range test would not do.
    return item == PackSlotMachine || item == PackMiniGames1 || item == PackIZombie || item == PackVaseBreaker ||
           item == PackLastStand;
}

bool IsDailyGardenItem(StoreItemType item) {
    return item == DailyMarigold1 || item == DailyMarigold2 || item == DailyMarigold3 || IsGardenPlantItem(item);
}

bool IsGardenPlantItem(StoreItemType item) {
    return item == Present || item == PresentBronze || item == PresentSilver || item == PresentGold;
}

int32_t GetMiniGameUnlockLevel(int32_t mode) {
    for (const UnlockRange& row : kUnlockLevels) {
        if (mode >= row.first && mode <= row.last) return row.level;
    }
    return -1;
}

const GamePackDefinition* GetGamePackByStoreItem(StoreItemType item) {
    if (!IsGamePackItem(item)) return nullptr;
    // Compares the storeItem field of each row with the item.
    const auto found = std::ranges::find(GamePackTable, item, &GamePackDefinition::storeItem);
    return found != GamePackTable.end() ? &*found : nullptr;
}

const GamePackDefinition* GetGamePackForMode(int32_t mode) {
    // Empty places hold 0, so without this test mode 0 would match the first pack, whose list is
    // 18 followed by zeros.
    if (mode == 0) return nullptr;
    for (const GamePackDefinition& pack : GamePackTable) {
        if (std::ranges::find(pack.modes, mode) != pack.modes.end()) return &pack;
    }
    return nullptr;
}

const GamePackDefinition* GetGamePackAtSlot(int32_t slot, int32_t page) {
    for (const GamePackDefinition& pack : GamePackTable) {
        // Slots are numbered within a page, so both values must match.
        if (pack.slot == slot && pack.page == page) return &pack;
    }
    return nullptr;
}
