/*
 * Tests the table that leads from a character code to its glyph record through 1024 hash heads,
 * with colliding codes linked in buckets appended after them. Find with false looks a code up, and
 * with true it also creates a missing record. Codes above 16 bits and new codes in a full table
 * get a zeroed scratch record that is not stored. Most collision tests obtain their codes from
 * CodeSharingHeadWith, so they do not depend on particular collisions.
 */
#include <gtest/gtest.h>

#include "framework/graphics/fonts/GlyphTable.h"

namespace Kavo {
namespace {

TEST(GlyphTable, HashGivesTheHeadsOfKnownCodes) {
    // Fixed expectations for the hash; a change to it would move codes to other heads, and the
    // literal bucket index 601 used further down would no longer hold.
    const struct {
        uint32_t code;
        uint32_t head;
    } cases[] = {{0x20, 725}, {0x30, 198}, {0x41, 601}, {0x61, 367}, {0x20AC, 382}};
    for (const auto& c : cases) EXPECT_EQ(GlyphTable::Hash(c.code), c.head) << std::hex << c.code;
}

/// Two codes below 0x10000 that share a head, found by walking the codes from `after`.
uint32_t CodeSharingHeadWith(uint32_t code, uint32_t after = 1) {
    // Starting from after lets a caller pass the previous match plus one and so find a third code
    // on the same head.
    for (uint32_t other = after; other <= GlyphTable::kMaxCode; ++other) {
        if (other != code && GlyphTable::Hash(other) == GlyphTable::Hash(code)) return other;
    }
    // Zero can mean that no code was found because the callers start the walk at 1 or later.
    return 0;
}

TEST(GlyphTable, NewTableFindsNothingAndCreatesRecordsInOrderAlongChains) {
    GlyphTable table;
    EXPECT_EQ(table.Buckets().size(), 1024u);
    EXPECT_TRUE(table.Records().empty());
    for (uint32_t code : {0x20u, 0x41u, 0xFFFFu}) EXPECT_EQ(table.Find(code, false), nullptr);

    CharData* a = table.Find(0x41, true);
    ASSERT_NE(a, nullptr);
    // The first code on a free head sits in the head itself, so its bucket index equals its hash,
    // 601.
    EXPECT_EQ(a->mBucketIndex, 601);
    EXPECT_EQ(table.CodeOf(*a), 0x41);
    a->mWidth = 7;
    // Asking to create a code that is already stored gives back its record and adds none.
    EXPECT_EQ(table.Find(0x41, true), &table.Records()[0]);
    EXPECT_EQ(table.Records().size(), 1u);

    const uint32_t second = CodeSharingHeadWith(0x41);
    const uint32_t third = CodeSharingHeadWith(0x41, second + 1);
    ASSERT_NE(second, 0u);
    ASSERT_NE(third, 0u);
    EXPECT_EQ(table.Find(second, false), nullptr);
    // Head 601 is taken, so the second code gets the first bucket after the 1024 heads and the
    // third gets the next. The chain then runs 601, 1024, 1025.
    EXPECT_EQ(table.Find(second, true)->mBucketIndex, 1024);
    EXPECT_EQ(table.Find(third, true)->mBucketIndex, 1025);
    EXPECT_EQ(table.Buckets()[601].mNext, 1024);
    // Records are numbered in order of creation: 0x41 has record 0, so the second code has 1.
    EXPECT_EQ(table.Buckets()[1024].mRecord, 1);
    EXPECT_EQ(table.Buckets()[1024].mNext, 1025);
    EXPECT_EQ(table.Buckets()[1025].mRecord, 2);
    EXPECT_EQ(table.Find(third, false), &table.Records()[2]);
    EXPECT_EQ(table.Find(0x41, false)->mWidth, 7);
}

TEST(GlyphTable, CopyIsIndependentOfItsSource) {
    GlyphTable source;
    source.Find(0x41, true)->mWidth = 5;
    // A second code on the same head makes the copy depend on a chain link, not just on a head.
    source.Find(CodeSharingHeadWith(0x41), true)->mWidth = 6;
    GlyphTable copy = source;
    EXPECT_EQ(copy.Records(), source.Records());
    EXPECT_EQ(copy.Buckets(), source.Buckets());
    EXPECT_EQ(copy.Find(CodeSharingHeadWith(0x41), false)->mWidth, 6);
    copy.Find(0x42, true)->mWidth = 9;
    copy.Find(0x41, false)->mWidth = 1;
    EXPECT_EQ(source.Find(0x42, false), nullptr);
    EXPECT_EQ(source.Find(0x41, false)->mWidth, 5);
    EXPECT_EQ(source.Records().size(), 2u);
}

TEST(GlyphTable, CodeZeroHoldsItsHeadOnlyUntilAnotherCodeLandsThere) {
    GlyphTable table;
    table.Find(0, true)->mWidth = 3;
    EXPECT_EQ(table.Find(0, false)->mWidth, 3);
    const uint32_t other = CodeSharingHeadWith(0);
    ASSERT_NE(other, 0u);
    // This code takes over the head that code 0 occupied, so a later lookup of 0 finds nothing.
    table.Find(other, true)->mWidth = 4;
    EXPECT_EQ(table.Find(other, false)->mWidth, 4);
    EXPECT_EQ(table.Find(0, false), nullptr);
    EXPECT_EQ(table.Find(0, true)->mWidth, 0);  // a new record
    // The first record of code 0 stays in the list although no lookup reaches it, next to the
    // record of the other code and the new one for 0.
    EXPECT_EQ(table.Records().size(), 3u);
}

TEST(GlyphTable, CodesAboveSixteenBitsAreNeverStored) {
    GlyphTable table;
    EXPECT_EQ(table.Find(0x1F600, false), nullptr);
    // Enough repetitions to pass any 16-bit count if a record were stored for the code each time.
    for (int i = 0; i < 100000; ++i) {
        CharData* scratch = table.Find(0x1F600, true);
        ASSERT_EQ(scratch->mWidth, 0);  // zeroed on every call
        scratch->mWidth = 12;
    }
    EXPECT_TRUE(table.Records().empty());
    EXPECT_EQ(table.Buckets().size(), 1024u);
    // 0x10041 keeps the low 16 bits of A: it must not find A's record.
    table.Find(0x41, true)->mWidth = 8;
    EXPECT_EQ(table.Find(0x10041, false), nullptr);
    EXPECT_EQ(table.Find(0x10041, true)->mWidth, 0);
}

TEST(GlyphTable, FullTableAnswersNewCodesWithTheScratchRecord) {
    GlyphTable table;
    // Starts at 1 so that code 0 is left over as a new code for the full table.
    for (uint32_t code = 1; code <= GlyphTable::kMaxRecords; ++code) table.Find(code, true)->mWidth = 1;
    ASSERT_EQ(table.Records().size(), GlyphTable::kMaxRecords);
    const size_t buckets = table.Buckets().size();
    EXPECT_EQ(table.Find(0, false), nullptr);
    CharData* extra = table.Find(0, true);
    EXPECT_EQ(extra->mWidth, 0);
    extra->mWidth = 9;
    EXPECT_EQ(table.Find(0, true)->mWidth, 0);
    EXPECT_EQ(table.Records().size(), GlyphTable::kMaxRecords);
    EXPECT_EQ(table.Buckets().size(), buckets);
    // The limit concerns creation; a code stored earlier still leads to its own record.
    EXPECT_EQ(table.Find(0xFFFF, false)->mWidth, 1);  // stored codes are still found
    for (const CharData& record : table.Records()) ASSERT_NE(table.CodeOf(record), 0);
}

}  // namespace
}  // namespace Kavo
