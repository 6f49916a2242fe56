// The order, kinds and art sizes of the fetches that groups make, and which leaf a dispatcher picks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/generated/resources/support/CatalogueExpectations.h"

namespace catalogue::testing {
namespace {

constexpr int32_t kPtPt = 0x50545054;  // a language the catalogue has no art for

// `fetched` is the full sequence of lookups across all groups of a case, and `untouched` holds ids
// near to it, such as the other art size's page, that must not be written.
TEST(FetchOrder, EachGroupFetchesItsIdsInItsOwnOrder) {
    const struct {
        const char* label;
        int32_t art;
        int32_t locale;
        std::vector<const char*> groups;  // bound in this order
        std::vector<int32_t> fetched;
        std::vector<int32_t> untouched;
    } cases[] = {
        // clang-format off
        {"fonts come before their page", 1024, kEnUs, {"LoadingFonts_Fonts", "LoadingFonts_Fonts_1"},
         Ids({{1, 6}, {118, 118}, {7, 9}, {116, 116}}), {117, 119}},
        {"the first font before its page", 2048, kEnUs, {"LoadingBarFonts_Fonts"},
         Ids({{0, 0}, {105, 105}}), {104}},
        {"a group without a page, then one with", 2048, kEnUs, {"LoadingBar_NoAtlas", "LoadingBar_Loading"},
         Ids({{197, 197}, {103, 103}, {198, 207}}), {102}},
        {"a lettered group binds only its language's page", 1024, kItIt, {"DelayLoad_reanim_zombieswon"},
         Ids({{30, 30}, {2424, 2424}}), Ids({{26, 29}, {31, 35}})},
        {"2309 comes last", 2048, kFrFr, {"LoadingImages_Translation"},
         Ids({{148, 148}, {2204, 2258}, {2309, 2309}}), Ids({{140, 147}, {149, 149}})},
        {"the game half", 2048, kFrFr, {"LoadingImages_Translation_Game"},
         Ids({{158, 158}, {2259, 2308}}), {2309}},
        {"two ranges of game objects", 1024, kEnUs, {"LoadingImages_Orrindel_1"},
         Ids({{136, 136}, {284, 1601}, {1990, 2005}}), Ids({{137, 137}, {1602, 1989}, {2006, 2030}})},
        {"sounds at any art size", 1536, kEnUs, {"LoadingSounds_Sounds"},
         Ids({{2622, 2781}}), {}},
        {"the loading bar's sounds", 0, 0, {"LoadingBarFonts_Sounds"},
         Ids({{2619, 2621}}), {}},
        {"a leaf named directly ignores the manager", 1024, kEnUs, {"DelayLoad_credits_note_2048_FRFR"},
         Ids({{24, 24}, {2618, 2618}}), {17}},
        // clang-format on
    };
    Kavo::Image untouchedImage;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Marked before the groups are bound, so that even a null written to one of these handles
        // would be noticed.
        for (const int32_t id : c.untouched) ImageHandle(id) = &untouchedImage;
        // One manager serves all the groups of a case, so its record also shows the order from one
        // group to the next.
        RecordingManager manager(c.art, c.locale);
        for (const char* group : c.groups) EXPECT_TRUE(ExtractResourcesByName(&manager, group)) << group;

        // Compares the order as well as the set. The first case expects fonts 1 to 6, page 118,
        // fonts 7 to 9 and page 116: eleven lookups in exactly that order.
        EXPECT_EQ(IdsOf(manager.mLookups), c.fetched);
        ExpectBound(manager, c.fetched);
        for (const int32_t id : c.untouched) EXPECT_EQ(ImageHandle(id), &untouchedImage) << id;
    }
}

TEST(FetchOrder, EveryFetchUsesItsKindsLookupAtTheLeafsArtSize) {
    for (const int32_t art : {1024, 2048}) {
        // A language that the catalogue has art for, so that the lettered groups make their
        // fetches too and are checked with the rest.
        RecordingManager manager(art, kDeDe);
        for (const std::string& name : BaseNames()) EXPECT_TRUE(ExtractResourcesByName(&manager, name.c_str()));
        ExpectKindsAndArt(manager.mLookups, art);
    }
    // The manager stands at 2048 but the leaf is named for 1024; the lookups must carry the leaf's
    // size.
    RecordingManager manager(2048, kEnUs);
    EXPECT_TRUE(ExtractResourcesByName(&manager, "DelayLoad_Store_1024"));
    ExpectKindsAndArt(manager.mLookups, 1024);
}

// A dispatcher without a matching leaf still answers true and makes no lookup. Art groups look
// only at the size, while lettered ones need both the size and the language: 2048 with an unknown
// language binds the first kind and not the second.
TEST(FetchOrder, DispatchersBindNothingForAnArtSizeOrLanguageTheyDoNotHave) {
    const struct {
        int32_t art;
        int32_t locale;
        bool artGroupsBind;
        bool letteredGroupsBind;
    } cases[] = {
        // clang-format off
        {1536, kEnUs, false, false},
        {0,    kEnUs, false, false},  // the manager's art size until start-up sets it
        {1024, 0,     true,  false},
        {2048, kPtPt, true,  false},
        {2048, kEsEs, true,  true},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.art << " " << std::hex << c.locale);
        for (const auto& [name, form] : DispatcherNames()) {
            // A new manager for each name, since an empty record has to speak for this group
            // alone.
            RecordingManager manager(c.art, c.locale);
            EXPECT_TRUE(ExtractResourcesByName(&manager, name.c_str())) << name;
            // The form says which of the two expectations applies to the name.
            const bool binds = form == GroupForm::Art ? c.artGroupsBind : c.letteredGroupsBind;
            EXPECT_EQ(!manager.mLookups.empty(), binds) << name;
        }
    }
}

// Each expected list is complete, so lookups from a group with a longer name that begins the same
// way would make the comparison fail.
TEST(FetchOrder, MatchingIsExactSoAPrefixNamesItsOwnGroup) {
    RecordingManager manager(1024, kEnUs);
    EXPECT_TRUE(ExtractResourcesByName(&manager, "LoadingImages_Dialog"));
    // The page 128 first, then 76 pictures: 77 lookups and nothing from another group.
    EXPECT_EQ(IdsOf(manager.mLookups), Ids({{128, 128}, {2093, 2168}}));

    RecordingManager leaderboards(2048, kEnUs);
    EXPECT_TRUE(ExtractResourcesByName(&leaderboards, "Leaderboards"));
    EXPECT_EQ(IdsOf(leaderboards.mLookups), Ids({{2571, 2572}}));
}

}  // namespace
}  // namespace catalogue::testing
