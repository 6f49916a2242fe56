// ExtractResourcesByName over every name of the group list, watched through a manager that records its lookups.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "generated/resources/ResourceCatalogue.h"
#include "tests/generated/resources/support/CatalogueExpectations.h"

namespace catalogue::testing {
namespace {

/// The pages of the leaves that a manager at this art size and language binds through the base names.
std::set<int32_t> PagesBoundAt(int32_t art, const std::string& language) {
    // Being a set, this would hide a page shared by two leaves. The fetch counts in the tests are
    // what catch a page bound twice.
    std::set<int32_t> pages;
    for (const Leaf& leaf : TheLeaves()) {
        // A leaf without a page has a negative page number and adds nothing. An empty language
        // marks a leaf shared by all languages, so for 1024 and ENUS both the neutral 1024 leaves
        // and the ENUS ones count, while a 1024 ITIT leaf does not.
        if (leaf.page >= 0 && leaf.art == art && (leaf.language.empty() || leaf.language == language)) {
            pages.insert(leaf.page);
        }
    }
    return pages;
}

TEST(GroupNames, EveryListedNameBindsAndReportsTrue) {
    std::vector<std::string> names = BaseNames();
    for (const Leaf& leaf : TheLeaves()) {
        // A leaf that carries its group's own name is left out, since the base names already stand
        // for it and the total of 283 would otherwise count it twice.
        if (leaf.name != leaf.group) names.push_back(leaf.name);
    }
    ASSERT_EQ(names.size(), 283u);
    RecordingManager manager(1024, kEnUs);
    for (const std::string& name : names) {
        // One manager serves the whole loop and its record keeps growing, so each name is judged
        // by the growth during its own call.
        const size_t before = manager.mLookups.size();
        EXPECT_TRUE(ExtractResourcesByName(&manager, name.c_str())) << name;
        // At 1024 every name binds something: a leaf its ids, a dispatcher its 1024 (ENUS) leaf.
        EXPECT_GT(manager.mLookups.size(), before) << name;
    }
}

TEST(GroupNames, OtherNamesAreRefusedWithoutALookupOrARegistration) {
    RecordingManager manager(1024, kEnUs);
    // The flag is global and an earlier test may have set it. It starts false here so that a
    // refused name that still registered the handles would show.
    ResourceGlobalsRegistered = false;
    for (const char* name : {"loadingimages_boss", "LoadingImages_Boss ", "", "LoadingBarFonts_Sounds_1024",
                             "LoadingImages_Dialog888", "LoadingImages_Orrindel_1_1536"}) {
        EXPECT_FALSE(ExtractResourcesByName(&manager, name)) << '"' << name << '"';
    }
    EXPECT_FALSE(ExtractResourcesByName(&manager, nullptr));
    EXPECT_TRUE(manager.mLookups.empty());
    EXPECT_FALSE(ResourceGlobalsRegistered);

    // An accepted name on the same manager sets the flag, which shows that the false above came
    // from the refusals and not from a flag that never changes.
    EXPECT_TRUE(ExtractResourcesByName(&manager, "LoadingImages_Boss"));
    EXPECT_TRUE(ResourceGlobalsRegistered);
}

TEST(GroupNames, TheBaseNamesFetchEveryIdOnceWithThePagesOfTheManagersVariant) {
    const struct {
        int32_t art;
        int32_t locale;
        const char* language;
    } cases[] = {{1024, kEnUs, "ENUS"}, {2048, kItIt, "ITIT"}};
    std::vector<std::set<int32_t>> pagesOfEachCase;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        RecordingManager manager(c.art, c.locale);
        for (const std::string& name : BaseNames()) EXPECT_TRUE(ExtractResourcesByName(&manager, name.c_str()));

        // Of the 2782 ids 186 are pages, which leaves 2596 others. Each of those is fetched once,
        // together with the 41 pages of one variant: 2596 + 41 = 2637.
        ASSERT_EQ(manager.mLookups.size(), 2637u);
        ExpectKindsAndArt(manager.mLookups, c.art);
        std::map<int32_t, int> fetches;
        std::set<int32_t> pages;
        for (const int32_t id : IdsOf(manager.mLookups)) {
            ++fetches[id];
            if (Row(id).kind == IdKind::Page) pages.insert(id);
        }
        for (const IdRow& row : TheCatalogue().ids) {
            if (row.kind == IdKind::Page) continue;
            // Indexing the map creates a missing entry as 0, so an id that was never fetched fails
            // here just as one fetched twice does.
            EXPECT_EQ(fetches[row.id], 1) << row.name;
        }
        EXPECT_EQ(pages.size(), 41u);
        EXPECT_EQ(pages, PagesBoundAt(c.art, c.language));
        for (const int32_t page : pages) EXPECT_EQ(fetches[page], 1) << page;
        pagesOfEachCase.push_back(pages);
    }
    // The two variants differ in both art size and language, so they may share no page. Both
    // entries exist at this point, because a failed ASSERT in the loop would have left the test.
    for (const int32_t page : pagesOfEachCase[0]) EXPECT_EQ(pagesOfEachCase[1].count(page), 0u) << page;
}

TEST(GroupNames, EveryLeafNamedDirectlyFetchesItsOwnPageOnce) {
    RecordingManager manager(1024, kEnUs);
    ASSERT_EQ(TheLeaves().size(), 224u);
    for (const Leaf& leaf : TheLeaves()) EXPECT_TRUE(ExtractResourcesByName(&manager, leaf.name.c_str())) << leaf.name;

    // Far more than the 2782 ids, because the leaves of one group fetch the same fonts, images and
    // sounds again. Only the page fetches stay unique, one for each id from 10 to 195, which makes
    // 186.
    EXPECT_EQ(manager.mLookups.size(), 6159u);
    std::map<int32_t, int> pageFetches;
    for (const int32_t id : IdsOf(manager.mLookups)) {
        if (Row(id).kind == IdKind::Page) ++pageFetches[id];
    }
    EXPECT_EQ(pageFetches.size(), 186u);
    for (const auto& [page, count] : pageFetches) EXPECT_EQ(count, 1) << page;
    ExpectBound(manager, Ids({{10, 195}}));
}

}  // namespace
}  // namespace catalogue::testing
