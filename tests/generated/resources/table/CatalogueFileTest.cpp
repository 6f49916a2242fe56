// The checked-in catalogue.txt against the group list, the page table and the id tables it was made from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/generated/resources/table/CatalogueFixture.h"

namespace catalogue::testing {
namespace {

// One expected row of the group list, compared with the catalogue by position, so a new group
// needs its row at the same place here. The form also fixes how many leaves a group has: 2 for
// Art, 10 for ArtLanguage (two art sizes by five languages) and 1 for Single.
struct ListedGroup {
    const char* name;
    GroupForm form;
};

// The groups in the order the group loader's dispatch meets them.
const ListedGroup kGroupList[] = {
    {"DelayLoad_AchievementsScreen_1", GroupForm::Art},
    {"DelayLoad_AchievementsScreen_2", GroupForm::Art},
    {"DelayLoad_Background1_NoAtlas", GroupForm::Art},
    {"DelayLoad_Background2_NoAtlas", GroupForm::Art},
    {"DelayLoad_Background3_NoAtlas", GroupForm::Art},
    {"DelayLoad_Background4_NoAtlas", GroupForm::Art},
    {"DelayLoad_Background5_NoAtlas", GroupForm::Art},
    {"DelayLoad_Background6_NoAtlas", GroupForm::Art},
    {"DelayLoad_BackgroundUnsodded_NoAtlas", GroupForm::Art},
    {"DelayLoad_BackgroundUnsodded_SodRows", GroupForm::Art},
    {"DelayLoad_credits_note", GroupForm::ArtLanguage},
    {"DelayLoad_GreenHouseGarden_NoAtlas", GroupForm::Art},
    {"DelayLoad_MushroomGarden_NoAtlas", GroupForm::Art},
    {"DelayLoad_reanim_zombieswon", GroupForm::ArtLanguage},
    {"DelayLoad_Store", GroupForm::Art},
    {"DelayLoad_StoreDay_NoAtlas", GroupForm::Art},
    {"DelayLoad_StoreNight_NoAtlas", GroupForm::Art},
    {"DelayLoad_tombstones", GroupForm::Art},
    {"DelayLoad_ZombieFinalNote_zombie_final_note", GroupForm::ArtLanguage},
    {"DelayLoad_ZombieNote1_zombie_note1", GroupForm::ArtLanguage},
    {"DelayLoad_ZombieNote2_zombie_note2", GroupForm::ArtLanguage},
    {"DelayLoad_ZombieNote3_zombie_note3", GroupForm::ArtLanguage},
    {"DelayLoad_ZombieNote4_zombie_note4", GroupForm::ArtLanguage},
    {"DelayLoad_ZombieNote_NoAtlas", GroupForm::Art},
    {"DelayLoad_ZombieNoteHelp_zombie_note_help", GroupForm::ArtLanguage},
    {"DelayLoad_Divadorazivu_NoAtlas", GroupForm::Art},
    {"Init_NoAtlas", GroupForm::Art},
    {"Leaderboards", GroupForm::Art},
    {"Leaderboards_Leaderboard_4444", GroupForm::Art},
    {"Leaderboards_Leaderboard_8888", GroupForm::Art},
    {"LoadingBar_Loading", GroupForm::Art},
    {"LoadingBar_NoAtlas", GroupForm::Art},
    {"LoadingBarFonts_Fonts", GroupForm::Art},
    {"LoadingBarFonts_qlx_logo", GroupForm::ArtLanguage},
    {"LoadingBarFonts_Sounds", GroupForm::Single},
    {"LoadingFonts_Fonts", GroupForm::Art},
    {"LoadingFonts_Fonts_1", GroupForm::Art},
    {"LoadingImages_Achievements", GroupForm::Art},
    {"LoadingImages_Almanac", GroupForm::Art},
    {"LoadingImages_Boss", GroupForm::Art},
    {"LoadingImages_Doda", GroupForm::Art},
    {"LoadingImages_Dialog", GroupForm::Art},
    {"LoadingImages_Dialog8888", GroupForm::Art},
    {"LoadingImages_HouseofTerror16Font", GroupForm::Art},
    {"LoadingImages_Particles8888", GroupForm::Art},
    {"LoadingImages_Orrindel_1", GroupForm::Art},
    {"LoadingImages_Orrindel_2", GroupForm::Art},
    {"LoadingImages_Translation", GroupForm::ArtLanguage},
    {"LoadingImages_Translation8888", GroupForm::ArtLanguage},
    {"LoadingImages_Translation_Game", GroupForm::ArtLanguage},
    {"LoadingSounds_Sounds", GroupForm::Single},
    {"QuickPlay_Backgrounds_QUICKPLAY", GroupForm::Art},
    {"SeedPackets_SeedAtlas", GroupForm::Art},
    {"Selector_Achievements_Hole_Goodies", GroupForm::Art},
    {"Selector_Achievements_Hole_selectorscreen_achievements_top_background", GroupForm::ArtLanguage},
    {"Selector_Backgrounds_MAINMENUATLAS_1", GroupForm::Art},
    {"Selector_Backgrounds_MAINMENUATLAS_2", GroupForm::Art},
    {"Selector_Backgrounds_MAINMENUATLAS_3", GroupForm::Art},
    {"Selector_Backgrounds_MAINMENUATLAS_4", GroupForm::Art},
    {"ZenGarden_NoAtlas", GroupForm::Art},
    {"ZenGarden_ZenGarden", GroupForm::Art},
};

// The first page id of a group. The length is left out because the group's form gives it: 10 pages
// for ArtLanguage, 2 for Art. DelayLoad_credits_note is ArtLanguage and starts at 16, so the next
// run must start at 26; changing a form or inserting a run moves every later start.
struct PageRun {
    int32_t first;
    const char* group;
};

// The groups with pages in page id order, which is not the order of the group list.
const PageRun kPageRuns[] = {
    {10, "DelayLoad_AchievementsScreen_1"},
    {12, "DelayLoad_AchievementsScreen_2"},
    {14, "DelayLoad_BackgroundUnsodded_SodRows"},
    {16, "DelayLoad_credits_note"},
    {26, "DelayLoad_reanim_zombieswon"},
    {36, "DelayLoad_tombstones"},
    {38, "DelayLoad_ZombieFinalNote_zombie_final_note"},
    {48, "DelayLoad_ZombieNote1_zombie_note1"},
    {58, "DelayLoad_ZombieNote2_zombie_note2"},
    {68, "DelayLoad_ZombieNote3_zombie_note3"},
    {78, "DelayLoad_ZombieNote4_zombie_note4"},
    {88, "DelayLoad_ZombieNoteHelp_zombie_note_help"},
    {98, "Leaderboards_Leaderboard_4444"},
    {100, "Leaderboards_Leaderboard_8888"},
    {102, "LoadingBar_Loading"},
    {104, "LoadingBarFonts_Fonts"},
    {106, "LoadingBarFonts_qlx_logo"},
    {116, "LoadingFonts_Fonts_1"},
    {118, "LoadingFonts_Fonts"},
    {120, "LoadingImages_Achievements"},
    {122, "LoadingImages_Almanac"},
    {124, "LoadingImages_Boss"},
    {126, "LoadingImages_Doda"},
    {128, "LoadingImages_Dialog"},
    {130, "LoadingImages_Dialog8888"},
    {132, "LoadingImages_HouseofTerror16Font"},
    {134, "LoadingImages_Particles8888"},
    {136, "LoadingImages_Orrindel_1"},
    {138, "LoadingImages_Orrindel_2"},
    {140, "LoadingImages_Translation"},
    {150, "LoadingImages_Translation_Game"},
    {160, "LoadingImages_Translation8888"},
    {170, "QuickPlay_Backgrounds_QUICKPLAY"},
    {172, "SeedPackets_SeedAtlas"},
    {174, "Selector_Achievements_Hole_Goodies"},
    {176, "Selector_Achievements_Hole_selectorscreen_achievements_top_background"},
    {186, "Selector_Backgrounds_MAINMENUATLAS_1"},
    {188, "Selector_Backgrounds_MAINMENUATLAS_2"},
    {190, "Selector_Backgrounds_MAINMENUATLAS_3"},
    {192, "Selector_Backgrounds_MAINMENUATLAS_4"},
    {194, "ZenGarden_ZenGarden"},
};

// The position is the language's place within one art size's pages, so this order must match the
// page ids; the page test indexes it with k % 5.
const char* const kLanguageOrder[] = {"DEDE", "ENUS", "ESES", "FRFR", "ITIT"};

// Finds the form by a linear search of kGroupList, so the answer comes from the expected list and
// not from the catalogue under test. An unlisted name records a non-fatal failure and yields
// Single, which lets the caller's loop go on to report further rows.
GroupForm ListedForm(const std::string& group) {
    for (const ListedGroup& listed : kGroupList) {
        if (group == listed.name) return listed.form;
    }
    ADD_FAILURE() << group << " is not in the group list";
    return GroupForm::Single;
}

// Page names are in capitals while group names are in mixed case. The cast to unsigned char is
// needed because toupper has undefined behaviour for a negative char value.
std::string Capitals(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Compares groups and ids by position, then tallies them by form and by kind, so that a row moved,
// dropped or given the wrong type shows up in at least one check.
TEST(CatalogueFile, HoldsTheGroupListInOrderAndEveryIdOnce) {
    const Catalogue& table = TheCatalogue();
    // Fatal, because the loop below uses the catalogue's size to index kGroupList and would run
    // past its end if the catalogue had more rows.
    ASSERT_EQ(table.groups.size(), std::size(kGroupList));
    std::map<GroupForm, int> forms;
    for (size_t i = 0; i < table.groups.size(); ++i) {
        EXPECT_EQ(table.groups[i].name, kGroupList[i].name) << "group row " << i;
        EXPECT_EQ(table.groups[i].form, kGroupList[i].form) << kGroupList[i].name;
        ++forms[table.groups[i].form];
    }
    // The three counts add up to the 61 groups. A form that never occurs reads as 0, since the
    // map's operator[] creates missing entries.
    EXPECT_EQ(forms[GroupForm::Art], 46);
    EXPECT_EQ(forms[GroupForm::ArtLanguage], 13);
    EXPECT_EQ(forms[GroupForm::Single], 2);

    ASSERT_EQ(table.ids.size(), 2782u);
    std::map<IdKind, int> kinds;
    for (size_t i = 0; i < table.ids.size(); ++i) {
        // An id must equal its row's position, which rules out gaps and duplicates together. The
        // other tests rely on this when they index table.ids directly by id.
        EXPECT_EQ(table.ids[i].id, static_cast<int32_t>(i));
        ++kinds[table.ids[i].kind];
    }
    // 10 + 186 + 2423 + 163 = 2782, so the four kinds account for every row.
    EXPECT_EQ(kinds[IdKind::Font], 10);
    EXPECT_EQ(kinds[IdKind::Page], 186);
    EXPECT_EQ(kinds[IdKind::Image], 2423);
    EXPECT_EQ(kinds[IdKind::Sound], 163);
}

// Pins single names at scattered ids, several of them at the edge of a range: 16 and 25 are the
// first and last pages of DelayLoad_credits_note, and 2619 and 2781 are the first and last sounds.
// An insertion that shifts the ids between two spots breaks the later one.
TEST(CatalogueFile, SpotIdsKeepTheirNames) {
    const struct {
        int32_t id;
        const char* name;
    } kSpots[] = {
        {0, "FONT_ONDRELVOSK16"},
        {16, "ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_1024_DEDE_00"},
        {25, "ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_2048_ITIT_00"},
        {116, "ATLASIMAGE_ATLAS_LOADINGFONTS_FONTS_1_1024_00"},
        {137, "ATLASIMAGE_ATLAS_LOADINGIMAGES_ORRINDEL_1_2048_00"},
        {169, "ATLASIMAGE_ATLAS_LOADINGIMAGES_TRANSLATION8888_2048_ITIT_00"},
        {284, "IMAGE_BLANK"},
        {289, "IMAGE_CACHED_MOWER_0"},
        {292, "IMAGE_CACHED_PLANT_00"},
        {341, "IMAGE_CACHED_SPROUT"},
        {342, "IMAGE_CACHED_ZOMBIE_00"},
        {1601, "IMAGE_ZOMBIEPOLEVAULTERHEAD"},
        {1602, "IMAGE_GRELMISH_TWIST_OVERLAY"},
        {1612, "IMAGE_VARDO_SUNBANK"},
        {1990, "IMAGE_ICETRAP_PARTICLES"},
        {2030, "IMAGE_SUNBANK"},
        {2158, "IMAGE_ALMANAC_ZOMBIE_CARD_MERROWICK"},
        {2309, "IMAGE_SELECTORSCREEN_LEVELNUMBERS"},
        {2619, "SOUND_BUTTONCLICK"},
        {2781, "SOUND_RIVUVOVPLASH"},
    };
    const Catalogue& table = TheCatalogue();
    // Stops the test before the unchecked indexing below if the table is short.
    ASSERT_EQ(table.ids.size(), 2782u);
    for (const auto& spot : kSpots) EXPECT_EQ(table.ids[static_cast<size_t>(spot.id)].name, spot.name);
}

// Rebuilds each page's art size, language and name from its group and its offset in the run, then
// compares them with the row. Take offset 7 in the run at 16: id 23 is in the second half, so art
// is 2048, and 7 % 5 = 2 gives ESES. The expected name is
// ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_2048_ESES_00.
TEST(CatalogueFile, EveryPageIsNamedByItsLeafInPageTableOrder) {
    const Catalogue& table = TheCatalogue();
    ASSERT_EQ(table.ids.size(), 2782u);
    // Pages begin right after the ten fonts, ids 0 to 9.
    int32_t next = 10;
    for (const PageRun& run : kPageRuns) {
        // The runs must join without a gap or overlap. This is fatal because one wrong start would
        // make every later comparison misleading.
        ASSERT_EQ(run.first, next) << run.group;
        const bool byLanguage = ListedForm(run.group) == GroupForm::ArtLanguage;
        const int leaves = byLanguage ? 10 : 2;
        for (int k = 0; k < leaves; ++k) {
            const IdRow& page = table.ids[static_cast<size_t>(run.first + k)];
            // Art size is the outer order: the first half of a run is 1024 and the second 2048,
            // which means 5 and 5 for a language group, 1 and 1 otherwise.
            const int32_t art = k < leaves / 2 ? 1024 : 2048;
            const std::string language = byLanguage ? kLanguageOrder[k % 5] : "";
            // The parentheses make "_" plus the number a std::string first; run.group is a plain
            // pointer and could not be added to a literal.
            const std::string leaf = run.group + ("_" + std::to_string(art)) + (byLanguage ? "_" + language : "");
            EXPECT_EQ(page.kind, IdKind::Page) << leaf;
            EXPECT_EQ(page.group, run.group) << leaf;
            EXPECT_EQ(page.art, art) << leaf;
            EXPECT_EQ(page.language, language) << leaf;
            EXPECT_EQ(page.name, "ATLASIMAGE_ATLAS_" + Capitals(leaf) + "_00") << leaf;
        }
        next += leaves;
    }
    // 13 language groups with 10 pages and 28 others with 2 make 130 + 56 = 186.
    EXPECT_EQ(next - 10, 186);
    EXPECT_EQ(next, 196);
}

// Counts image ids, not fetches: an image of a language group has one id, however many languages
// its leaves cover. The three translation groups hold 56, 50 and 2 of the 118, and the other ten
// language groups share the remaining 10.
TEST(CatalogueFile, LetteredImagesAreThoseOfTheLanguageGroups) {
    int lettered = 0;
    for (const IdRow& row : TheCatalogue().ids) {
        // The kind is tested first, so pages of language groups are not counted and ListedForm is
        // asked about images only.
        if (row.kind == IdKind::Image && ListedForm(row.group) == GroupForm::ArtLanguage) ++lettered;
    }
    EXPECT_EQ(lettered, 118);
}

// Checks the names in both directions: the listed ids carry these names, and a row whose name has
// one of the stems must be among the fifty.
TEST(CatalogueFile, OurOwnFiftyNamesSitExactlyAtTheUnnamedRuns) {
    // Makes names numbered from 1, padded with zeros to the given width: width 2 gives
    // IMAGE_EASTEREGG_01 to IMAGE_EASTEREGG_23, width 1 gives IMAGE_DODA_EXTRA_1 to
    // IMAGE_DODA_EXTRA_5.
    auto numbered = [](const char* stem, int count, int digits) {
        std::vector<std::string> names;
        for (int n = 1; n <= count; ++n) {
            // snprintf cuts off what does not fit; the longest name here, a 27-character stem with
            // two digits, leaves ample room.
            char name[64];
            std::snprintf(name, sizeof name, "%s%0*d", stem, digits, n);
            names.emplace_back(name);
        }
        return names;
    };
    const struct {
        int32_t first;
        std::vector<std::string> names;
    } kRuns[] = {
        {2036, numbered("IMAGE_DODA_EXTRA_", 5, 1)},      {2268, {"IMAGE_TRANSLATION_GAME_EXTRA"}},
        {2546, numbered("IMAGE_EASTEREGG_", 23, 2)},      {2573, numbered("IMAGE_LEADERBOARD_ASTEROID_", 13, 2)},
        {2600, numbered("IMAGE_LEADERBOARD_GEM_", 7, 1)}, {2613, {"IMAGE_LEADERBOARD_MOON"}},
    };
    const Catalogue& table = TheCatalogue();
    ASSERT_EQ(table.ids.size(), 2782u);
    std::map<std::string, int32_t> ours;
    for (const auto& run : kRuns) {
        // Consecutive names take consecutive ids, so IMAGE_LEADERBOARD_ASTEROID_13 is expected at
        // 2573 + 12 = 2585.
        for (size_t k = 0; k < run.names.size(); ++k) ours[run.names[k]] = run.first + static_cast<int32_t>(k);
    }
    // 5 + 1 + 23 + 13 + 7 + 1 = 50. Since the map is keyed by name, a name repeated across runs
    // would leave it smaller.
    ASSERT_EQ(ours.size(), 50u);
    for (const auto& [name, id] : ours) EXPECT_EQ(table.ids[static_cast<size_t>(id)].name, name);
    // Their ids are images of the groups that bind the runs, and no other id takes one of these stems.
    for (const IdRow& row : table.ids) {
        // Numbered families match by prefix, so an extra number such as a 24th easter egg is
        // caught as well; the two single names must match in full.
        const bool ourStem = row.name.starts_with("IMAGE_DODA_EXTRA_") || row.name.starts_with("IMAGE_EASTEREGG_") ||
                             row.name.starts_with("IMAGE_LEADERBOARD_ASTEROID_") ||
                             row.name.starts_with("IMAGE_LEADERBOARD_GEM_") || row.name == "IMAGE_LEADERBOARD_MOON" ||
                             row.name == "IMAGE_TRANSLATION_GAME_EXTRA";
        EXPECT_EQ(ourStem, ours.count(row.name) == 1) << row.id << " " << row.name;
    }
    // Each of these group checks reads the first id of its run.
    EXPECT_EQ(table.ids[2036].group, "LoadingImages_Doda");
    EXPECT_EQ(table.ids[2268].group, "LoadingImages_Translation_Game");
    EXPECT_EQ(table.ids[2546].group, "Selector_Achievements_Hole_Goodies");
    EXPECT_EQ(table.ids[2573].group, "Leaderboards_Leaderboard_4444");
    EXPECT_EQ(table.ids[2613].group, "Leaderboards_Leaderboard_8888");
}

// Catching is recorded in two places: a flag for the group's dispatcher and a list of the art
// sizes whose leaves catch. The first Orrindel group has only its 2048 leaf in the list; the
// second has both leaves and the dispatcher.
TEST(CatalogueFile, OnlyTheGameObjectAtlasBindersCatch) {
    for (const GroupRow& group : TheCatalogue().groups) {
        if (group.name == "LoadingImages_Orrindel_1") {
            EXPECT_FALSE(group.catchInDispatcher);
            EXPECT_EQ(group.catchingArts, std::vector<int32_t>{2048});
        } else if (group.name == "LoadingImages_Orrindel_2") {
            EXPECT_TRUE(group.catchInDispatcher);
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(group.catchingArts, (std::vector<int32_t>{1024, 2048}));
        } else {
            EXPECT_FALSE(group.catchInDispatcher) << group.name;
            EXPECT_TRUE(group.catchingArts.empty()) << group.name;
        }
    }
}

}  // namespace
}  // namespace catalogue::testing
