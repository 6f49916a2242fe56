// The leaves derived from catalogue.txt, leaf by leaf and as a whole: names, pages, fetch order and catching.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/generated/resources/table/CatalogueFixture.h"

namespace catalogue::testing {
namespace {

// Both ends are included, so {0, 0} is one id and {2361, 2421} is 61.
struct IdSpan {
    int32_t first;
    int32_t last;
};

// What one leaf should look like. A leaf of a Single group has art 0 and an empty language; page
// is -1 where there is none. A page is also listed in fetches, because its place among the other
// ids is part of what is checked.
struct ExpectedLeaf {
    const char* name;
    int32_t art;
    const char* language;
    int32_t page;
    std::vector<IdSpan> fetches;  // in fetch order
    bool catches;
};

// Expands the spans in the order given, without sorting or removing repeats. {148, 148}, {2204,
// 2258}, {2309, 2309} becomes 1 + 55 + 1 = 57 ids ending in 2309.
std::vector<int32_t> Spread(const std::vector<IdSpan>& spans) {
    std::vector<int32_t> ids;
    for (const IdSpan& span : spans) {
        for (int32_t id = span.first; id <= span.last; ++id) ids.push_back(id);
    }
    return ids;
}

// Derived once and kept for the whole program, which also keeps the pointers returned by FindLeaf
// valid.
const std::vector<Leaf>& TheLeaves() {
    static const std::vector<Leaf> leaves = Leaves(TheCatalogue());
    return leaves;
}

// Returns a pointer into the shared list, or null for an unknown name, so callers must check
// before using it.
const Leaf* FindLeaf(const std::string& name) {
    for (const Leaf& leaf : TheLeaves()) {
        if (leaf.name == name) return &leaf;
    }
    return nullptr;
}

TEST(CatalogueLeaves, FetchTheirGroupsIdsInTheOneOrder) {
    const ExpectedLeaf kLeaves[] = {
        // Font leaves fetch their fonts before their page.
        {"LoadingBarFonts_Fonts_1024", 1024, "", 104, {{0, 0}, {104, 104}}, false},
        {"LoadingFonts_Fonts_1024", 1024, "", 118, {{1, 6}, {118, 118}}, false},
        {"LoadingFonts_Fonts_1_2048", 2048, "", 117, {{7, 9}, {117, 117}}, false},
        {"LoadingBar_NoAtlas_2048", 2048, "", -1, {{197, 197}}, false},
        {"LoadingBar_Loading_2048", 2048, "", 103, {{103, 103}, {198, 207}}, false},
        {"LoadingBarFonts_qlx_logo_2048_ESES", 2048, "ESES", 113, {{113, 113}, {208, 208}}, false},
        {"DelayLoad_credits_note_2048_FRFR", 2048, "FRFR", 24, {{24, 24}, {2618, 2618}}, false},
        {"DelayLoad_reanim_zombieswon_1024_ITIT", 1024, "ITIT", 30, {{30, 30}, {2424, 2424}}, false},
        {"DelayLoad_ZombieNote3_zombie_note3_2048_FRFR", 2048, "FRFR", 76, {{76, 76}, {2478, 2478}}, false},
        {"DelayLoad_Background4_NoAtlas_1024", 1024, "", -1, {{2455, 2458}}, false},
        {"DelayLoad_Store_2048", 2048, "", -1, {{2470, 2471}}, false},
        {"Leaderboards_1024", 1024, "", -1, {{2571, 2572}}, false},
        {"LoadingImages_Boss_1024", 1024, "", 124, {{124, 124}, {2361, 2421}}, false},
        {"LoadingImages_Doda_2048", 2048, "", 127, {{127, 127}, {2031, 2092}}, false},
        // The game-object atlas groups run in two ranges each; their leaves catch, but for the first group at 1024.
        {"LoadingImages_Orrindel_1_1024", 1024, "", 136, {{136, 136}, {284, 1601}, {1990, 2005}}, false},
        {"LoadingImages_Orrindel_1_2048", 2048, "", 137, {{137, 137}, {284, 1601}, {1990, 2005}}, true},
        {"LoadingImages_Orrindel_2_1024", 1024, "", 138, {{138, 138}, {1602, 1989}, {2006, 2030}}, true},
        {"LoadingImages_Orrindel_2_2048", 2048, "", 139, {{139, 139}, {1602, 1989}, {2006, 2030}}, true},
        // 2309 comes last, after the whole range of the second translated group.
        {"LoadingImages_Translation_2048_FRFR", 2048, "FRFR", 148, {{148, 148}, {2204, 2258}, {2309, 2309}}, false},
        {"LoadingImages_Translation_Game_2048_FRFR", 2048, "FRFR", 158, {{158, 158}, {2259, 2308}}, false},
        {"LoadingImages_Translation8888_2048_ESES", 2048, "ESES", 167, {{167, 167}, {2310, 2311}}, false},
        {"Selector_Achievements_Hole_Goodies_2048", 2048, "", 175, {{175, 175}, {2545, 2569}}, false},
        {"Selector_Achievements_Hole_selectorscreen_achievements_top_background_2048_FRFR",
         2048,
         "FRFR",
         184,
         {{184, 184}, {2570, 2570}},
         false},
        {"ZenGarden_NoAtlas_1024", 1024, "", -1, {{2485, 2485}}, false},
        {"LoadingBarFonts_Sounds", 0, "", -1, {{2619, 2621}}, false},
        {"LoadingSounds_Sounds", 0, "", -1, {{2622, 2781}}, false},
    };
    for (const ExpectedLeaf& expected : kLeaves) {
        const Leaf* leaf = FindLeaf(expected.name);
        // Fatal, since the lines below dereference the leaf.
        ASSERT_NE(leaf, nullptr) << expected.name;
        EXPECT_EQ(leaf->art, expected.art) << expected.name;
        EXPECT_EQ(leaf->language, expected.language) << expected.name;
        EXPECT_EQ(leaf->page, expected.page) << expected.name;
        // Comparing whole vectors checks order and count as well as membership, so a page fetched
        // before its fonts would fail.
        EXPECT_EQ(leaf->members, Spread(expected.fetches)) << expected.name;
        EXPECT_EQ(leaf->catches, expected.catches) << expected.name;
    }
}

// Art size varies slowest and language fastest, as in the page ids. The front and back checks then
// tie the whole list to the group order, from the first group's 1024 leaf to the last group's 2048
// leaf.
TEST(CatalogueLeaves, VariantsComeInDispatchOrder) {
    std::vector<std::string> names;
    for (const Leaf& leaf : TheLeaves()) {
        if (leaf.group == "DelayLoad_credits_note") names.push_back(leaf.name);
    }
    const std::vector<std::string> kOrder = {"DelayLoad_credits_note_1024_DEDE", "DelayLoad_credits_note_1024_ENUS",
                                             "DelayLoad_credits_note_1024_ESES", "DelayLoad_credits_note_1024_FRFR",
                                             "DelayLoad_credits_note_1024_ITIT", "DelayLoad_credits_note_2048_DEDE",
                                             "DelayLoad_credits_note_2048_ENUS", "DelayLoad_credits_note_2048_ESES",
                                             "DelayLoad_credits_note_2048_FRFR", "DelayLoad_credits_note_2048_ITIT"};
    EXPECT_EQ(names, kOrder);
    EXPECT_EQ(TheLeaves().front().name, "DelayLoad_AchievementsScreen_1_1024");
    EXPECT_EQ(TheLeaves().back().name, "ZenGarden_ZenGarden_2048");
}

TEST(CatalogueLeaves, CoverTheNamesPagesAndFetchesOfTheWholeCatalogue) {
    const Catalogue& table = TheCatalogue();
    const std::vector<Leaf>& leaves = TheLeaves();
    // 46 Art groups with 2 leaves, 13 ArtLanguage groups with 10 and 2 Single groups with 1: 92 +
    // 130 + 2 = 224.
    ASSERT_EQ(leaves.size(), 224u);

    // The dispatch names: every group name and every leaf name, 283 in all.
    std::set<std::string> names;
    for (const GroupRow& group : table.groups) names.insert(group.name);
    for (const Leaf& leaf : leaves) names.insert(leaf.name);
    // 61 + 224 would be 285, but a Single group's only leaf has the group's own name, so two names
    // fall together in the set.
    EXPECT_EQ(names.size(), 283u);

    size_t fetches = 0;
    size_t paged = 0;
    std::map<int32_t, int> pageLeaves;
    std::map<std::string, std::vector<int32_t>> groupMembers;  // the non-page fetches, equal in every leaf
    for (const Leaf& leaf : leaves) {
        fetches += leaf.members.size();
        if (leaf.page >= 0) {
            ++paged;
            ++pageLeaves[leaf.page];
        }
        std::vector<int32_t> others;
        for (const int32_t id : leaf.members) {
            if (id != leaf.page) others.push_back(id);
        }
        // The first leaf of a group stores its non-page ids; emplace leaves that entry alone for
        // later leaves, which are compared with it. Variants may therefore differ only in their
        // page.
        const auto [place, first] = groupMembers.emplace(leaf.group, others);
        if (!first) {
            EXPECT_EQ(place->second, others) << leaf.name;
        }
    }
    // 186 pages plus 5973 other fetches. Those are 163 sounds once, 118 language images ten times,
    // and the remaining 2315 images and fonts twice: 163 + 1180 + 4630.
    EXPECT_EQ(fetches, 6159u);
    EXPECT_EQ(paged, 186u);
    EXPECT_EQ(leaves.size() - paged, 38u);
    // As many distinct pages as paged leaves means that no two leaves share one; with 10 and 195
    // as the ends, the whole page range is used.
    EXPECT_EQ(pageLeaves.size(), 186u);
    EXPECT_EQ(pageLeaves.begin()->first, 10);
    EXPECT_EQ(pageLeaves.rbegin()->first, 195);

    // The 61 base names at (1024, ENUS): each non-page id once, and one page for each of the 41 paged groups.
    std::map<int32_t, int> fetched;
    for (const Leaf& leaf : leaves) {
        // Picks one leaf from each group: the Single leaf, the 1024 leaf, or the 1024 ENUS leaf.
        const bool chosen = leaf.art == 0 || (leaf.art == 1024 && (leaf.language.empty() || leaf.language == "ENUS"));
        if (!chosen) continue;
        for (const int32_t id : leaf.members) ++fetched[id];
    }
    size_t pages = 0;
    size_t total = 0;
    for (const auto& [id, times] : fetched) {
        // Fetches are counted rather than put in a set so that an id bound by two groups shows up
        // here.
        EXPECT_EQ(times, 1) << id;
        total += static_cast<size_t>(times);
        if (table.ids[static_cast<size_t>(id)].kind == IdKind::Page) ++pages;
    }
    // 2782 ids less 186 pages leave 2596, and the 41 pages of this one variant bring the total to
    // 2637.
    EXPECT_EQ(total, 2637u);
    EXPECT_EQ(total - pages, 2596u);
    EXPECT_EQ(pages, 41u);
}

}  // namespace
}  // namespace catalogue::testing
