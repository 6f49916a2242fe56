/*
 * Pins what players and the online service see of the achievements: service ids, icons, text keys,
 * the rows of the list page and the wording of the record time. Part of it compares chosen rows
 * with literal values, and part walks the whole table for properties that must hold in each row. A
 * renamed or renumbered entry therefore shows up here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/achievements/AchievementTable.h"
#include "game/achievements/AchievementsWidget.h"
#include "generated/resources/ResourceCatalogue.h"
#include "host/core/GameService.h"

namespace {

TEST(AchievementTable, ServiceIdsAndIconsKeepTheirOwnNamesWhereTheyDifferFromTheStems) {
    struct Row {
        AchievementId id;
        const char* serviceId;
        int32_t icon;
    };
    const Row rows[] = {
        {AchievementId::HomeSecurity, "ACHIEVEMENT_HOME_SECURITY_HD", 2326},
        {AchievementId::Spudow, "ACHIEVEMENT_SPUDOW_HD", 2259},
        {AchievementId::Peking, "ACHIEVEMENT_DOWN_HOLE_HD", 2340},
        {AchievementId::BornSurvivor, "ACHIEVEMENT_LAST_MOWN_STANDING_HD", 2314},
        {AchievementId::IceAge, "ACHIEVEMENT_20_BELOW_ZERO_HD", 2330},
        {AchievementId::WinterComes, "ACHIEVEMENT_MELONY_LANE_HD", 2359},
        {AchievementId::Sultan, "ACHIEVEMENT_DIAMOND_GRELMISHER_HD", 2351},
        {AchievementId::WallNutAttack, "ACHIEVEMENT_WALL_NOT_ATTACK_HD", 2358},
        {AchievementId::LastStandCompleted, "ACHIEVEMENT_LASTSTAND_ALL_LEVELS_HD", 2350},
        {AchievementId::LastStandEndlessFlags, "ACHIEVEMENT_LASTSTAND_ENDLESS_FLAGS_HD", 2335},
        {AchievementId::Mallet, "ACHIEVEMENT_MALLET_HD", 2325},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.serviceId);
        EXPECT_STREQ(AchievementServiceId(row.id), row.serviceId);
        EXPECT_EQ(AchievementIconId(row.id), row.icon);
    }
    // The text keys follow the enum name even where the service id does not, as with this entry.
    // Its description key also carries an award ending that the Disco key lacks.
    EXPECT_STREQ(AchievementDescriptionKey(AchievementId::Peking), L"[ACHIEVEMENT_PEKING_DESCRIPTION_AWARD]");
    EXPECT_STREQ(AchievementTitleKey(AchievementId::Peking), L"[ACHIEVEMENT_PEKING_TITLE]");
    EXPECT_STREQ(AchievementDescriptionKey(AchievementId::Disco), L"[ACHIEVEMENT_DISCO_DESCRIPTION]");
}

TEST(AchievementTable, EveryRowHasAnIconOfTheCatalogueAndAnIdTheServiceTakes) {
    std::set<int32_t> icons;
    std::set<std::string> ids;
    for (int32_t index = 0; index < kAchievementIdCount; ++index) {
        // The cast relies on the enum running from 0 to kAchievementIdCount - 1 without gaps.
        const auto id = static_cast<AchievementId>(index);
        SCOPED_TRACE(index);
        const std::string name = GetNameById(AchievementIconId(id));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(name.rfind("IMAGE_ACHIEVEMENT_ICON_", 0), 0u) << name;
        EXPECT_TRUE(host::IsServiceName(AchievementServiceId(id)));
        icons.insert(AchievementIconId(id));
        ids.insert(AchievementServiceId(id));
    }
    // A set drops duplicates, so a full count means that no two achievements share an icon; the
    // next check does the same for the ids.
    EXPECT_EQ(icons.size(), size_t(kAchievementIdCount));
    EXPECT_EQ(ids.size(), size_t(kAchievementIdCount));
    for (const char* category : LeaderboardCategory::kAll) EXPECT_TRUE(host::IsServiceName(category)) << category;
}

TEST(AchievementsPage, ThePageAchievementIsLeftOutOfTheListUntilEarned) {
    const auto hidden = Kavo::AchievementsWidget::ListRows(false);
    // Indices 0 to 47 make 24 pairs. With 14 left out 47 remain, which still takes 24 rows, and
    // the last has no right partner, written as -1.
    ASSERT_EQ(hidden.size(), 24u);
    EXPECT_EQ(hidden[6].left, 12);
    EXPECT_EQ(hidden[6].right, 13);
    EXPECT_EQ(hidden[7].left, 15);  // 14 uses no row
    EXPECT_EQ(hidden[7].right, 16);
    EXPECT_EQ(hidden[23].left, 47);
    EXPECT_EQ(hidden[23].right, -1);
    const auto shown = Kavo::AchievementsWidget::ListRows(true);
    ASSERT_EQ(shown.size(), 24u);
    // Once 14 is listed, the entries after it shift by one place: row 7 starts with 14 instead of
    // 15, and the last row is full.
    EXPECT_EQ(shown[7].left, 14);
    EXPECT_EQ(shown[23].left, 46);
    EXPECT_EQ(shown[23].right, 47);
}

TEST(AchievementsPage, TheRecordReadsAsWholeSecondsAndFlooredHundredths) {
    const std::wstring text = L"{TIME_LEFT_DECIMAL}.{TIME_RIGHT_DECIMAL}s";
    // Of 65478 milliseconds, 65 are whole seconds, and the remaining 478 divided by 10 gives 47,
    // with the last digit dropped. Hundredths keep two digits, so 70000 reads 70.00.
    EXPECT_EQ(Kavo::AchievementsWidget::RecordDescription(text, 65478), L"65.47s");
    EXPECT_EQ(Kavo::AchievementsWidget::RecordDescription(text, 70000), L"70.00s");
    EXPECT_EQ(Kavo::AchievementsWidget::RecordDescription(text, 9), L"0.00s");
}

TEST(AchievementsPage, ThePageIsAsTallAsItsTilesAndEnds) {
    EXPECT_EQ(Kavo::AchievementsWidget::PageHeight(), 18465);
    EXPECT_EQ(Kavo::AchievementsWidget::BottomDepth(), 17696);
}

}  // namespace
