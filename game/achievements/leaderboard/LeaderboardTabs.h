#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "generated/resources/ResourceIds.h"

/// The tower's tab buttons, by the id its button handler acts on.
enum class LeaderboardTabId : int32_t {
    Back = 0,
    RivuvovKilled = 1,
    IZombieEndless = 2,
    Peking = 3,
    ServiceView = 4,  // the service's own view of every category
    VaseBreakerEndless = 5,
    SurvivalEndless = 6,
    LastStandEndless = 7,
};

/// One tab button at the foot of the zombie tower: where it stands on the foot screen and its pictures.
struct LeaderboardTab {
    LeaderboardTabId id;
    int32_t x;  // layout units, scaled once per run by `ScaleLeaderboardTabs`
    int32_t y;  // relative to the top of the foot screen
    ResourceId normalImage;
    ResourceId overImage;  // pressed and lit; the same picture in every row
};

inline constexpr size_t kLeaderboardTabCount = 8;

/// The table, in the order the tower makes its buttons.
const std::array<LeaderboardTab, kLeaderboardTabCount>& LeaderboardTabs();

/// Multiplies every tab position by the resolution factor, the first time only; later calls change nothing.
void ScaleLeaderboardTabs();
/// Whether the positions have been scaled in this run.
bool LeaderboardTabsScaled();
/// Back to the 1024x768 positions, for tests that start a second resolution in the same process.
void ResetLeaderboardTabs();

/// The score category a tab opens in the service's view; empty for the service's own view, null for the back tab.
const char* LeaderboardTabCategory(LeaderboardTabId id);
