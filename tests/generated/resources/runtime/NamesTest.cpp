// Ids and names both ways, checked against catalogue.txt as the reader library reads it.

#include <gtest/gtest.h>

#include <climits>
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceIds.h"
#include "tests/generated/resources/support/CatalogueExpectations.h"

namespace catalogue::testing {
namespace {

TEST(Names, EveryRowOfTheTableConvertsBothWays) {
    // A table of another size stops the test here, because the numbers below describe exactly 2782
    // rows.
    ASSERT_EQ(TheCatalogue().ids.size(), 2782u);
    EXPECT_EQ(kResourceIdCount, 2782);
    for (const IdRow& row : TheCatalogue().ids) {
        EXPECT_STREQ(GetNameById(row.id), row.name.c_str());
        EXPECT_EQ(GetIdByName(row.name.c_str()), row.id) << row.name;
    }
}

// The bounds are inclusive and leave no gap: 10 fonts, 186 pages, 2423 images and 163 sounds add
// up to the 2782 ids. Adding an id inside a range moves every bound after it.
TEST(Names, TheKindsRunInFourRanges) {
    const struct {
        ResourceKind kind;
        int32_t first;
        int32_t last;
        std::string_view prefix;
    } ranges[] = {
        {ResourceKind::Font, 0, 9, "FONT_"},
        {ResourceKind::Page, 10, 195, "ATLASIMAGE_ATLAS_"},
        {ResourceKind::Image, 196, 2618, "IMAGE_"},
        {ResourceKind::Sound, 2619, 2781, "SOUND_"},
    };
    for (const auto& range : ranges) {
        for (int32_t id = range.first; id <= range.last; ++id) {
            // The handle table has no id column to search: the id is the index, so its order must
            // follow the numbering.
            EXPECT_EQ(ResourceHandleTable[static_cast<size_t>(id)].kind, range.kind) << id;
            EXPECT_TRUE(std::string_view(GetNameById(id)).starts_with(range.prefix)) << id;
        }
    }
}

// The expected numbers are written out rather than taken from the table, so a renumbering that
// keeps the header and the table in step still fails here. The cases with an offset check that
// numbered names stay consecutive: plant 00 is 292, so plant 48 must be 340, right before the
// sprout at 341.
TEST(Names, IdsKeepTheirNumbersAndNames) {
    const struct {
        ResourceId id;
        int32_t number;
        const char* name;
    } cases[] = {
        {ResourceId::FONT_ONDRELVOSK16, 0, "FONT_ONDRELVOSK16"},
        {ResourceId::ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_1024_DEDE_00, 16,
         "ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_1024_DEDE_00"},
        {ResourceId::ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_2048_ITIT_00, 25,
         "ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_2048_ITIT_00"},
        {ResourceId::ATLASIMAGE_ATLAS_LOADINGFONTS_FONTS_1_1024_00, 116,
         "ATLASIMAGE_ATLAS_LOADINGFONTS_FONTS_1_1024_00"},
        {ResourceId::ATLASIMAGE_ATLAS_LOADINGIMAGES_ORRINDEL_1_2048_00, 137,
         "ATLASIMAGE_ATLAS_LOADINGIMAGES_ORRINDEL_1_2048_00"},
        {ResourceId::ATLASIMAGE_ATLAS_LOADINGIMAGES_TRANSLATION8888_2048_ITIT_00, 169,
         "ATLASIMAGE_ATLAS_LOADINGIMAGES_TRANSLATION8888_2048_ITIT_00"},
        {ResourceId::IMAGE_BLANK, 284, "IMAGE_BLANK"},
        {ResourceId::IMAGE_CACHED_MOWER_0 + 2, 291, "IMAGE_CACHED_MOWER_2"},
        {ResourceId::IMAGE_CACHED_PLANT_00, 292, "IMAGE_CACHED_PLANT_00"},
        {ResourceId::IMAGE_CACHED_PLANT_00 + 48, 340, "IMAGE_CACHED_PLANT_48"},
        {ResourceId::IMAGE_CACHED_SPROUT, 341, "IMAGE_CACHED_SPROUT"},
        {ResourceId::IMAGE_CACHED_ZOMBIE_00, 342, "IMAGE_CACHED_ZOMBIE_00"},
        {ResourceId::IMAGE_CACHED_ZOMBIE_00 + 25, 367, "IMAGE_CACHED_ZOMBIE_25"},
        {ResourceId::IMAGE_VARDO_SUNBANK, 1612, "IMAGE_VARDO_SUNBANK"},
        {ResourceId::IMAGE_SUNBANK, 2030, "IMAGE_SUNBANK"},
        {ResourceId::SOUND_RIVUVOVPLASH, 2781, "SOUND_RIVUVOVPLASH"},
    };
    for (const auto& c : cases) {
        // The enum value, the name for the id and the id for the name are checked apart, since
        // each could drift without the others.
        EXPECT_EQ(static_cast<int32_t>(c.id), c.number) << c.name;
        EXPECT_STREQ(GetNameById(c.id), c.name);
        EXPECT_EQ(GetIdByName(c.name), c.number);
    }
    EXPECT_EQ(static_cast<int32_t>(ResourceId::NONE), -1);
}

TEST(Names, NumbersAndNamesOutsideTheTableGiveNothing) {
    // 2782 is the first number past the end, and the two extremes would expose a bounds check that
    // handles only one side. EXPECT_STREQ tells null from an empty string, so the answer must be a
    // real empty string.
    for (const int32_t id : {-1, 2782, INT_MIN, INT_MAX}) EXPECT_STREQ(GetNameById(id), "") << id;
    EXPECT_STREQ(GetNameById(ResourceId::NONE), "");
    // Matching is exact: another case, a trailing space, one letter less and one letter more are
    // all unknown.
    for (const char* name : {"image_blank", "", "IMAGE_ZELK_SUNBANK", "IMAGE_BLANK ", "IMAGE_BLAN", "IMAGE_BLANKS"}) {
        EXPECT_EQ(GetIdByName(name), -1) << '"' << name << '"';
    }
    EXPECT_EQ(GetIdByName(nullptr), -1);
}

// Run on its own (as CTest runs every test), this is the program's first lookup.
TEST(Names, TwoThreadsRacingToTheFirstLookupBothFindTheName) {
    // The results start at 0, which is not the expected id, so a thread that stored nothing would
    // fail the test.
    int32_t found[2] = {};
    std::latch start(2);
    std::vector<std::thread> threads;
    for (int32_t& result : found) {
        // Each lambda refers to its own array element, so the threads share no result and the only
        // thing they can race on is the lookup.
        threads.emplace_back([&result, &start] {
            // Neither thread goes on until both have arrived, which brings the two lookups as
            // close together as possible. Without the latch the first thread could finish before
            // the second one starts.
            start.arrive_and_wait();
            result = GetIdByName("IMAGE_BLANK");
        });
    }
    // Joining comes before the results are read, and it also keeps the array and the latch alive
    // for as long as the threads use them.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(found[0], 284);
    EXPECT_EQ(found[1], 284);
}

}  // namespace
}  // namespace catalogue::testing
