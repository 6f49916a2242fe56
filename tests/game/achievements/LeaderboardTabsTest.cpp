/*
 * Checks the leaderboard tab table, whose positions live in shared state that is scaled in place,
 * and the category each tab opens.
 */
#include <gtest/gtest.h>

#include "game/achievements/leaderboard/LeaderboardTabs.h"
#include "game/app/LayoutConstants.h"

namespace {

TEST(LeaderboardTabs, PositionsScaleOnceAtTheHighArtHoweverOftenTheTowerOpens) {
    InitLayoutConstants();
    ScaleLayoutConstants(2);
    // Scaling changes shared values, so the table is reset before and after to keep other tests
    // independent of this one.
    ResetLeaderboardTabs();
    // Three openings must still give 2 * 795 = 1590; scaling each time would give 8 * 795.
    for (int opening = 0; opening < 3; ++opening) ScaleLeaderboardTabs();
    EXPECT_TRUE(LeaderboardTabsScaled());
    const auto& tabs = LeaderboardTabs();
    EXPECT_EQ(tabs[0].id, LeaderboardTabId::SurvivalEndless);
    EXPECT_EQ(tabs[0].x, 2 * 795);
    EXPECT_EQ(tabs[0].y, 2 * 300);
    EXPECT_EQ(tabs[6].id, LeaderboardTabId::Back);
    EXPECT_EQ(tabs[6].x, 2 * 10);
    // Every tab lights with the one lit picture.
    for (const LeaderboardTab& tab : tabs) EXPECT_EQ(tab.overImage, ResourceId::IMAGE_LEADERBOARD_BUTTON_BACK_LIT);
    ResetLeaderboardTabs();
    InitLayoutConstants();
}

TEST(LeaderboardTabs, EachTabOpensItsCategoryAndTheServiceTabEveryCategory) {
    EXPECT_STREQ(LeaderboardTabCategory(LeaderboardTabId::RivuvovKilled), "LEADERBOARD_RIVUVOV_KILLED_HD");
    EXPECT_STREQ(LeaderboardTabCategory(LeaderboardTabId::Peking), "LEADERBOARD_PEKING_HD");
    EXPECT_STREQ(LeaderboardTabCategory(LeaderboardTabId::ServiceView), "");
    // Back has no category and answers null, so a caller must check before using the text.
    EXPECT_EQ(LeaderboardTabCategory(LeaderboardTabId::Back), nullptr);
}

}  // namespace
