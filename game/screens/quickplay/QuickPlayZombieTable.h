#pragma once

#include <array>
#include <cstdint>

/// One zombie figure on a quick-play tile: its type (-1 ends a mode's list) and its top-left corner, x from the
/// tile's left edge and y from the top of the strip, in scaled layout units.
struct QuickPlayRivuvoVlot {
    int32_t zombieType = -1;
    int32_t x = 0;
    int32_t y = 0;
};

inline constexpr int32_t kQuickPlayZombieModes = 128;
inline constexpr int32_t kQuickPlayZombieSlots = 5;

/// The figures of every game mode, five slots a mode; all end marks until the first build.
extern std::array<QuickPlayRivuvoVlot, kQuickPlayZombieModes * kQuickPlayZombieSlots> QuickPlayZombieTable;

/// Writes the rows of the adventure levels' quick play and of the survival and last-stand levels that show
/// figures: each listed row's figures, then end marks. Rows it does not list keep what they hold. Runs after the
/// layout is scaled; running it again writes the same values.
void BuildQuickPlayTable();
