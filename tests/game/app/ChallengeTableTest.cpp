/*
 * Checks the challenge table twice over: row by row, then through a FenkGameState that reads it
 * together with a player's records. The first test walks the table by index, tallies rows per
 * page, collects their names and then pins single rows and failed lookups. The second writes win
 * counts into the profile and watches the page counts react. In both, index i of the table or of
 * modeRecords belongs to mode i + 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/app/ChallengeDefinitions.h"
#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/PlayerProfile.h"
#include "generated/resources/ResourceIds.h"
#include "tests/game/app/ProfileFixture.h"

// The challenge table's rows, pages and names, and the page counts the menus and the level end read from it.

namespace {

using fenk_test::TestProfileHost;

TEST(ChallengeTable, RowIHoldsModeIPlusOneOnItsPage) {
    const auto& table = ChallengeDefinitionTable();
    // The page's number is used as an unchecked index into this tally, so a page numbered above 5
    // needs a larger array here.
    std::array<int, 6> perPage{};
    std::set<std::wstring> names;
    for (int32_t i = 0; i < kChallengeCount; ++i) {
        const ChallengeDefinition& row = table[static_cast<size_t>(i)];
        EXPECT_EQ(ModeNumber(row.mode), i + 1);
        ++perPage[static_cast<size_t>(row.page)];
        const std::wstring key = row.nameKey;
        // A search limited to position 0 can only match at the start, so this is a prefix test.
        EXPECT_EQ(key.rfind(L"[CHALLENGE_", 0), 0u) << i;
        EXPECT_EQ(key.back(), L']') << i;
        EXPECT_TRUE(names.insert(key).second) << "one name per mode";
        // A tile of a mode list shows its row's picture in its window: every listed mode has one.
        if (row.page != ChallengePage::None) {
            EXPECT_GE(row.pictureId, 0) << "mode " << i + 1;
        }
    }
    EXPECT_EQ(table[0].pictureId, static_cast<int32_t>(ResourceId::IMAGE_QUICKPLAY_BACKGROUND1_THUMB));
    EXPECT_EQ(table[14].pictureId, static_cast<int32_t>(ResourceId::IMAGE_QUICKPLAY_BACKGROUND5_THUMB));
    EXPECT_EQ(table[28].pictureId, static_cast<int32_t>(ResourceId::IMAGE_QUICKPLAY_WACK));
    EXPECT_EQ(perPage[4], 15);  // survival
    EXPECT_EQ(perPage[1], 22);  // the trophy mini-games and the packs' modes
    EXPECT_EQ(perPage[3], 10);  // vase breaker
    EXPECT_EQ(perPage[2], 10);  // I-Zombie
    EXPECT_EQ(perPage[5], 0);   // the last-stand levels have no rows
    EXPECT_STREQ(table[16].nameKey, L"[CHALLENGE_WALLNUT_BOWLING]");
    EXPECT_STREQ(table[70].nameKey, L"[CHALLENGE_INTRO]");
    EXPECT_EQ(table[16].page, ChallengePage::MiniGames);
    EXPECT_EQ(table[17].page, ChallengePage::MiniGames) << "mode 18 comes with a pack";
    EXPECT_EQ(table[42].page, ChallengePage::None) << "the garden";
    EXPECT_EQ(FindChallengeDefinition(GameMode::Adventure), nullptr);
    // Mode 71 has the last row pinned above, at index 70; 72 and -1 must give null instead of
    // indexing outside the table.
    EXPECT_EQ(FindChallengeDefinition(static_cast<GameMode>(72)), nullptr);
    EXPECT_EQ(FindChallengeDefinition(static_cast<GameMode>(-1)), nullptr);
}

TEST(ChallengeTable, PagesCountTheirBeatenLevelsAndTheLastStandLevelsPresent) {
    TestProfileHost host("challenges");
    PlayerProfile profile(&host);
    FenkGameState state;
    state.mPlayerInfo = &profile;
    EXPECT_EQ(state.GetChallengePageLevelCount(1), 22);
    EXPECT_EQ(state.GetChallengePageLevelCount(5), 0);
    // The second term covers puzzle modes: winning mode 50 lowers it to 17 further down, while the
    // fifth survival win leaves the total alone. So 40 becomes 38 after three beaten modes, not
    // 37.
    EXPECT_EQ(state.CountUnbeatenChallenges(), 22 + 18);
    profile.modeRecords[16] = 1;  // mode 17 won
    profile.modeRecords[49] = 1;  // vase breaker 50
    profile.modeRecords[0] = 4;   // survival 1 needs five wins
    EXPECT_EQ(state.CountBeatenChallenges(1), 1);
    EXPECT_EQ(state.CountBeatenChallenges(3), 1);
    EXPECT_EQ(state.CountBeatenChallenges(4), 0);
    profile.modeRecords[0] = 5;
    EXPECT_EQ(state.CountBeatenChallenges(4), 1);
    EXPECT_EQ(state.CountUnbeatenChallenges(), 21 + 17);

    // Page 5 has no table rows, so its count must come from the parsed levels: one level 122 takes
    // it from 0 to 1.
    auto levels = std::make_unique<LastStandLevels>();
    ASSERT_TRUE(levels->Parse("level 122\nendless 0\nbackground 1\nsun 5000\nstages 1\nflags 1\nwavesperflag 1\n"
                              "interval 2500\npoints 1 1\nflagfactor 1\n"))
        << levels->GetError();
    state.mLastStandLevels = std::move(levels);
    EXPECT_EQ(state.GetChallengePageLevelCount(5), 1);
    state.mGameMode = GameMode::WallnutBowling;
    ASSERT_NE(state.GetCurrentChallengeDefinition(), nullptr);
    EXPECT_EQ(state.GetCurrentChallengeDefinition()->mode, GameMode::WallnutBowling);
    state.mGameMode = GameMode::LastStandFirst;
    // A last-stand mode has no row even while its level is loaded, so callers must be ready for
    // null.
    EXPECT_EQ(state.GetCurrentChallengeDefinition(), nullptr);
    state.mPlayerInfo = nullptr;
}

}  // namespace
