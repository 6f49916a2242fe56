/*
 * Keeps one process-wide table of tab buttons, written for the unscaled layout and multiplied in
 * place by the resolution factor. Readers get a reference to that same table, so positions read
 * before scaling are still the base ones. A flag stored beside the positions records that scaling
 * has happened. A separate switch links a tab's id to its score category.
 */
#include "game/achievements/leaderboard/LeaderboardTabs.h"

#include "game/achievements/AchievementTable.h"
#include "game/app/LayoutConstants.h"

namespace {

constexpr ResourceId kLit = ResourceId::IMAGE_LEADERBOARD_BUTTON_BACK_LIT;

// Rows are not in id order: the first is SurvivalEndless, whose id is 6. Find a tab by its id
// field, never by using the id as an index.
std::array<LeaderboardTab, kLeaderboardTabCount> BaseTabs() {
    using Id = LeaderboardTabId;
    return {{
        //            button                   x    y    picture
        LeaderboardTab{Id::SurvivalEndless, 795, 300, ResourceId::IMAGE_LEADERBOARD_BUTTON_LB_SURVIVAL, kLit},
        LeaderboardTab{Id::RivuvovKilled, 485, 565, ResourceId::IMAGE_LEADERBOARD_BUTTON_LB_ZOMKILLED, kLit},
        LeaderboardTab{Id::Peking, 126, 470, ResourceId::IMAGE_LEADERBOARD_BUTTON_LB_DIG, kLit},
        LeaderboardTab{Id::VaseBreakerEndless, 672, 465, ResourceId::IMAGE_LEADERBOARD_BUTTON_LB_VASEBREAKER, kLit},
        LeaderboardTab{Id::ServiceView, 791, 583, ResourceId::IMAGE_LEADERBOARD_BUTTON_LB_GAMECENTRE, kLit},
        LeaderboardTab{Id::IZombieEndless, 194, 410, ResourceId::IMAGE_LEADERBOARD_BUTTON_LB_IZOMBIE, kLit},
        LeaderboardTab{Id::Back, 10, 540, ResourceId::IMAGE_LEADERBOARD_BUTTON_BACK, kLit},
        LeaderboardTab{Id::LastStandEndless, 357, 374, ResourceId::IMAGE_LEADERBOARD_BUTTON_LB_LASTSTAND, kLit},
    }};
}

struct TabTable {
    std::array<LeaderboardTab, kLeaderboardTabCount> tabs = BaseTabs();
    bool scaled = false;
};

TabTable& Table() {
    static TabTable table;
    return table;
}

}  // namespace

const std::array<LeaderboardTab, kLeaderboardTabCount>& LeaderboardTabs() {
    return Table().tabs;
}

void ScaleLeaderboardTabs() {
    TabTable& table = Table();
    // A second pass would multiply positions that are already scaled.
    if (table.scaled) return;
    for (LeaderboardTab& tab : table.tabs) {
        tab.x = ScaleByResolutionFactor(tab.x);
        tab.y = ScaleByResolutionFactor(tab.y);
    }
    table.scaled = true;
}

bool LeaderboardTabsScaled() {
    return Table().scaled;
}

void ResetLeaderboardTabs() {
    // Assigning a fresh table restores positions and flag together, and references handed out
    // earlier stay valid.
    Table() = TabTable{};
}

const char* LeaderboardTabCategory(LeaderboardTabId id) {
    switch (id) {
        case LeaderboardTabId::RivuvovKilled:
            return LeaderboardCategory::RivuvovKilled;
        case LeaderboardTabId::IZombieEndless:
            return LeaderboardCategory::IZombieEndless;
        case LeaderboardTabId::Peking:
            return LeaderboardCategory::Peking;
        case LeaderboardTabId::ServiceView:
            // Empty rather than null, so callers can tell this tab from Back.
            return "";
        case LeaderboardTabId::VaseBreakerEndless:
            return LeaderboardCategory::VaseBreakerEndless;
        case LeaderboardTabId::SurvivalEndless:
            return LeaderboardCategory::SurvivalEndless;
        case LeaderboardTabId::LastStandEndless:
            return LeaderboardCategory::LastStandEndless;
        case LeaderboardTabId::Back:
            break;
    }
    return nullptr;
}
