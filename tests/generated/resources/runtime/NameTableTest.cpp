// The perfect table of id names against the plain hash map it stands in for: every name, and strings near them
// that are none of the catalogue's (a name cut, lengthened or with one byte changed, and strings that land in an
// occupied slot or bucket), must get the same answer from both.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "generated/resources/CatalogueTables.h"
#include "generated/resources/NameHash.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

using namespace CatalogueNames;

uint64_t HashOf(const std::string& text) {
    return HashName(text.data(), text.size());
}

uint32_t SlotFor(const std::string& text) {
    const uint64_t hash = HashOf(text);
    return SlotOf(hash, CatalogueTables::kNameDisplacements[BucketOf(hash)]);
}

void ExpectSameAnswer(const std::string& text) {
    EXPECT_EQ(GetIdByName(text.c_str()), CatalogueTables::GetIdByNameFromMap(text.c_str())) << '"' << text << '"';
}

TEST(NameTable, AnswersEveryNameAndItsNeighboursAsTheMapDoes) {
    std::mt19937 random(2782);
    for (int32_t id = 0; id < kResourceIdCount; ++id) {
        const std::string name = GetNameById(id);
        ASSERT_EQ(GetIdByName(name.c_str()), id) << name;
        ExpectSameAnswer(name.substr(0, name.size() - 1));
        ExpectSameAnswer(name.substr(1));
        ExpectSameAnswer(name + "_");
        ExpectSameAnswer(name + std::string(9, 'X'));  // past the next word of the hash
        std::string changed = name;
        changed[random() % changed.size()] ^= static_cast<char>(1 + random() % 127);
        ExpectSameAnswer(changed);
    }
    for (const char* text : {"", "I", "IMAGE_", "image_blank", "IMAGE_BLANK\xFF", "\x80\x81\x82\x83\x84\x85\x86\x87"}) {
        ExpectSameAnswer(text);
    }
    EXPECT_EQ(GetIdByName(nullptr), -1);
}

TEST(NameTable, NamesSharingABucketEachHaveTheirOwnSlot) {
    std::map<uint32_t, std::vector<int32_t>> buckets;
    for (int32_t id = 0; id < kResourceIdCount; ++id) buckets[BucketOf(HashOf(GetNameById(id)))].push_back(id);
    size_t shared = 0;
    for (const auto& [bucket, ids] : buckets) {
        if (ids.size() < 2) continue;
        ++shared;
        for (const int32_t id : ids) EXPECT_EQ(GetIdByName(GetNameById(id)), id) << GetNameById(id);
        EXPECT_NE(SlotFor(GetNameById(ids[0])), SlotFor(GetNameById(ids[1])));
    }
    EXPECT_GT(shared, 100u);  // at 2782 names in 1024 buckets most buckets are shared
}

TEST(NameTable, AStringInAnOccupiedSlotThatIsNotItsNameIsUnknown) {
    // Strings made until some land where a name sits (and some share a name's bucket): only the stored name there
    // may answer, so each of them is unknown.
    size_t onNames = 0;
    for (int i = 0; i < 200000 && onNames < 50; ++i) {
        const std::string text = "UNKNOWN_" + std::to_string(i);
        if (CatalogueTables::kNameSlotIds[SlotFor(text)] == kEmptySlot) continue;
        ++onNames;
        EXPECT_EQ(GetIdByName(text.c_str()), -1) << text;
        ExpectSameAnswer(text);
    }
    EXPECT_EQ(onNames, 50u);
}

}  // namespace
