/*
 * Checks the raw read and write functions, which copy bytes at a cursor and move it past them. The
 * reads come in two forms: one relies on the block holding enough, the other is given the block's
 * end and returns false, changing nothing, if it does not.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/RawCursor.h"

namespace {

using namespace Kavo;
using Bytes = std::vector<uint8_t>;

TEST(RawCursor, AStringIsItsLengthInFourBytesThenItsBytes) {
    // Filled with a value that is not written below, so a skipped byte would stand out.
    Bytes block(16, 0xEE);
    uint8_t* writeCursor = block.data();
    WriteRawString(writeCursor, "ok");
    WriteRawString(writeCursor, "");
    const uint32_t number = 0x01020304;
    WriteRawBytes(writeCursor, &number, sizeof number);
    // "ok" takes 4 + 2 bytes, the empty string only its length of 4, and the number 4.
    EXPECT_EQ(writeCursor - block.data(), 6 + 4 + 4);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 14), (Bytes{2, 0, 0, 0, 'o', 'k', 0, 0, 0, 0, 4, 3, 2, 1}));

    const uint8_t* readCursor = block.data();
    // Text already in the string must be replaced, not added to; the empty string read later must
    // clear it.
    std::string text = "old";
    ReadRawString(readCursor, text);
    EXPECT_EQ(text, "ok");
    EXPECT_EQ(readCursor - block.data(), 6);
    ReadRawString(readCursor, text);
    EXPECT_EQ(text, "");
    uint32_t readNumber = 0;
    ReadRawBytes(readCursor, &readNumber, sizeof readNumber);
    EXPECT_EQ(readNumber, number);

    uint8_t* mutableCursor = block.data();  // a cursor over writable memory reads the same
    ReadRawString(mutableCursor, text);
    EXPECT_EQ(text, "ok");
    EXPECT_EQ(mutableCursor - block.data(), 6);
}

TEST(RawCursor, BoundedReadsRefuseWhatTheBlockDoesNotHoldAndMoveNothing) {
    struct Case {
        const char* name;
        Bytes block;
        bool accepted;
        std::string text;
    };
    // A refused length may be cut off itself, exceed the rest by one byte, or be as large as
    // 0xFFFFFFFF, which must be compared with the bytes left and not used to move the cursor. A
    // length of 0 with nothing after it is a valid empty string.
    const Case cases[] = {
        {"exact", {3, 0, 0, 0, 'a', 'b', 'c'}, true, "abc"},
        {"one byte short", {3, 0, 0, 0, 'a', 'b'}, false, ""},
        {"damaged length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false, ""},
        {"length cut", {0, 0, 0}, false, ""},
        {"empty block", {}, false, ""},
        {"empty string", {0, 0, 0, 0}, true, ""},
    };
    for (const Case& c : cases) {
        const uint8_t* const start = c.block.data();
        const uint8_t* cursor = start;
        std::string text = "untouched";
        const bool accepted = ReadRawString(cursor, start + c.block.size(), text);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        EXPECT_EQ(text, c.accepted ? c.text : "untouched") << c.name;
        // On success the cursor stands at the end of the block; on refusal it has not even passed
        // the length.
        EXPECT_EQ(cursor, c.accepted ? start + c.block.size() : start) << c.name;
    }

    const Bytes block = {1, 2, 3};
    const uint8_t* cursor = block.data();
    uint8_t out[4] = {9, 9, 9, 9};
    // Asking for 4 of 3 bytes copies none, not the three that are there.
    EXPECT_FALSE(ReadRawBytes(cursor, block.data() + block.size(), out, 4));
    EXPECT_EQ(cursor, block.data());
    EXPECT_EQ(out[0], 9);
    EXPECT_TRUE(ReadRawBytes(cursor, block.data() + block.size(), out, 3));
    EXPECT_EQ(cursor, block.data() + 3);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{1, 2, 3, 9}));
    // Reading nothing is allowed even with the cursor at the end.
    EXPECT_TRUE(ReadRawBytes(cursor, block.data() + block.size(), out, 0));
}

}  // namespace
