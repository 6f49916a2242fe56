/*
 * Pins down how Buffer behaves at the edges of its storage: reads that run out, block lengths that
 * do not fit, resizing, and malformed UTF-8. Three things are tracked separately, namely the read
 * position, the write position and the data size, the first two in bits. Most tests fill a buffer
 * through Holding, run one operation, then check both the values and where the positions ended up.
 * Missing bytes read as zero, and the read position does not pass the storage.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"

namespace {

using Kavo::Buffer;
using Bytes = std::vector<uint8_t>;

// The returned buffer reads from bit 0, and its write position is at the end of the bytes, so a
// write appends.
Buffer Holding(const Bytes& bytes) {
    Buffer buffer;
    buffer.SetData(bytes);
    return buffer;
}

TEST(BufferBounds, AnOverReadYieldsZerosAndLeavesThePositionWhereTheDataRanOut) {
    Buffer buffer = Holding({0x34, 0x12});
    // Four bytes are wanted and two exist: 0x34 is the low byte, 0x12 the next, and the absent
    // upper two count as zero.
    EXPECT_EQ(buffer.ReadLong(), 0x1234);
    // The position stops at the 16 bits that existed, not at the 32 requested.
    EXPECT_EQ(buffer.GetReadBitPos(), 16);
    EXPECT_TRUE(buffer.AtEnd());
    EXPECT_EQ(buffer.GetBitsLeft(), 0);

    Buffer empty;
    EXPECT_EQ(empty.ReadByte(), 0);
    EXPECT_EQ(empty.ReadInt64(), 0);
    EXPECT_EQ(empty.ReadDouble(), 0.0);
    EXPECT_EQ(empty.ReadString(), "");
    EXPECT_EQ(empty.ReadWString(), L"");
    EXPECT_EQ(empty.GetReadBitPos(), 0);
    EXPECT_EQ(empty.GetDataPtr(), nullptr);
}

TEST(BufferBounds, AStringCutShortIsPaddedWithZeros) {
    Buffer buffer = Holding({0x05, 0x00, 'a', 'b'});
    // The length 5 is passed explicitly, since a plain literal would end at its first zero. The
    // prefix promises five characters, two are stored, and three zeros make up the rest.
    EXPECT_EQ(buffer.ReadString(), std::string("ab\0\0\0", 5));
    EXPECT_EQ(buffer.GetReadBitPos(), 32);
}

TEST(BufferBounds, ReadBytesCopiesWhatIsThereAndZeroFillsTheRest) {
    Buffer buffer = Holding({1, 2, 3});
    buffer.SetReadBitPos(8);
    // The nines show that the tail is really overwritten with zeros and not just left alone.
    uint8_t out[5] = {9, 9, 9, 9, 9};
    // The result is the requested count, 5, although only two bytes were left to copy; it cannot
    // be used to detect a short read.
    EXPECT_EQ(buffer.ReadBytes(out, sizeof out), 5u);
    EXPECT_EQ(Bytes(out, out + 5), (Bytes{2, 3, 0, 0, 0}));
    EXPECT_EQ(buffer.GetReadBitPos(), 24);
}

// The length is checked against the whole storage, not the bytes left after the prefix. With six
// bytes stored, a length of 7 is refused, while 6 is accepted and yields the two remaining bytes
// plus four zeros.
TEST(BufferBounds, ABlockLengthBeyondTheStorageGivesAnEmptyBlock) {
    struct Case {
        const char* name;
        Bytes stored;
        Bytes block;
        // 32 means that only the four-byte length was consumed; 48 means that reading went on to
        // the end of the six stored bytes.
        int32_t readBitsAfter;
    };
    const Case cases[] = {
        {"0x7FFFFFFF over 10 bytes", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6}, {}, 32},
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, {}, 32},
        {"zero", {0, 0, 0, 0, 1, 2}, {}, 32},
        {"one past the storage", {7, 0, 0, 0, 1, 2}, {}, 32},
        {"within the storage, past the bytes left", {6, 0, 0, 0, 1, 2}, {1, 2, 0, 0, 0, 0}, 48},
        {"exact", {2, 0, 0, 0, 1, 2}, {1, 2}, 48},
    };
    for (const Case& c : cases) {
        Buffer buffer = Holding(c.stored);
        // Starts non-empty, so an empty result proves that the old contents were replaced even
        // when the length is refused.
        Bytes block = {42};
        buffer.ReadBuffer(block);
        EXPECT_EQ(block, c.block) << c.name;
        EXPECT_EQ(buffer.GetReadBitPos(), c.readBitsAfter) << c.name;

        Buffer again = Holding(c.stored);
        Buffer target = Holding({9, 9, 9});
        // Reading into another Buffer replaces its data and moves its write position to the new
        // end, but keeps its read position, even where that now lies beyond empty data.
        target.SetReadBitPos(8);
        again.ReadBuffer(target);
        EXPECT_EQ(target.GetDataLen(), static_cast<int32_t>(c.block.size())) << c.name;
        EXPECT_EQ(target.GetWriteBitPos(), static_cast<int32_t>(c.block.size() * 8)) << c.name;
        EXPECT_EQ(target.GetReadBitPos(), 8) << c.name;
    }
}

TEST(BufferBounds, ABufferCanWriteAndReadItsOwnStorage) {
    Buffer buffer = Holding({1, 2});
    // The source lies inside the storage being grown, so the bytes must survive a reallocation
    // during the write.
    buffer.WriteBytes(buffer.GetDataPtr(), 2);
    // Appends the length 4 and then the four bytes held before the call; the new prefix is not
    // part of the copied block.
    buffer.WriteBuffer(buffer);
    const Bytes expected = {1, 2, 1, 2, 4, 0, 0, 0, 1, 2, 1, 2};
    ASSERT_EQ(buffer.GetDataLen(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(Bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + expected.size()), expected);

    Buffer nested = Holding({3, 0, 0, 0, 7, 8, 9});
    // Source and target are one object: the block 7, 8, 9 replaces the storage it was read from,
    // prefix included.
    nested.ReadBuffer(nested);
    EXPECT_EQ(Bytes(nested.GetDataPtr(), nested.GetDataPtr() + nested.GetDataLen()), (Bytes{7, 8, 9}));
}

TEST(BufferBounds, SetDataReplacesTheContentsButNotTheReadPosition) {
    Buffer buffer = Holding({1, 2, 3, 4});
    buffer.SetReadBitPos(8);
    const uint8_t three[] = {5, 6, 7};
    buffer.SetData(three, 3);
    EXPECT_EQ(buffer.GetReadBitPos(), 8);
    EXPECT_EQ(buffer.GetWriteBitPos(), 24);
    // The kept position, bit 8, now selects the second byte of the new data.
    EXPECT_EQ(buffer.ReadByte(), 6);
    buffer.SeekFront();
    EXPECT_EQ(buffer.GetBitsLeft(), 24);
    EXPECT_EQ(buffer.GetBytesLeft(), 3);
    buffer.Clear();
    EXPECT_EQ(buffer.GetDataPtr(), nullptr);
    EXPECT_EQ(buffer.GetDataLen(), 0);
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(BufferBounds, AllocateMakesZeroedDataAndALaterWriteAppendsAfterIt) {
    Buffer buffer = Holding({1, 2, 3, 4, 5, 6});
    buffer.SetReadBitPos(16);
    // Unlike SetData, Allocate rewinds both positions to 0, though the data size is already 4.
    buffer.Allocate(4);
    EXPECT_EQ(buffer.GetDataLen(), 4);
    EXPECT_FALSE(buffer.AtEnd());
    EXPECT_EQ(buffer.GetReadBitPos(), 0);
    EXPECT_EQ(buffer.GetWriteBitPos(), 0);
    buffer.GetDataPtr()[0] = 0x11;
    // The write lands after the storage, while the data size, already past the write position, stays; the read
    // bound is the storage, so the byte still reads back.
    buffer.WriteByte(0x22);
    EXPECT_EQ(buffer.GetWriteBitPos(), 8);
    EXPECT_EQ(buffer.GetDataLen(), 4);
    uint8_t out[5] = {};
    buffer.ReadBytes(out, sizeof out);
    EXPECT_EQ(Bytes(out, out + 5), (Bytes{0x11, 0, 0, 0, 0x22}));
}

TEST(BufferBounds, ResizePullsPositionsBackAndZeroFillsGrowth) {
    Buffer buffer = Holding({1, 2, 3, 4});
    buffer.SetReadBitPos(32);
    // Both positions stood at bit 32 and are cut to 16, the new end; the later growth does not
    // move the read position back.
    buffer.Resize(2);
    EXPECT_EQ(buffer.GetDataLen(), 2);
    EXPECT_EQ(buffer.GetReadBitPos(), 16);
    EXPECT_EQ(buffer.GetWriteBitPos(), 16);
    buffer.Resize(3);
    EXPECT_EQ(Bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + 3), (Bytes{1, 2, 0}));
    EXPECT_EQ(buffer.GetReadBitPos(), 16);
}

TEST(BufferBounds, TheDataBitLengthStaysWithinTheStorage) {
    Buffer buffer;
    buffer.Resize(3);
    // A length of 20 bits occupies 3 bytes, as partial bytes round up. Lengths outside the storage
    // are clamped: 1000 becomes 24 and -1 becomes 0.
    buffer.SetDataBitLen(20);
    EXPECT_EQ(buffer.GetDataBitLen(), 20);
    EXPECT_EQ(buffer.GetDataLen(), 3);
    buffer.SetDataBitLen(1000);
    EXPECT_EQ(buffer.GetDataBitLen(), 24);
    buffer.SetDataBitLen(-1);
    EXPECT_EQ(buffer.GetDataBitLen(), 0);
    EXPECT_TRUE(buffer.AtEnd());
    // The read bound is the storage, not the data size.
    buffer.GetDataPtr()[0] = 0x5A;
    EXPECT_EQ(buffer.ReadByte(), 0x5A);
}

TEST(BufferUtf8, DecodesTheWholeStorageAndDropsOnlyALeadingByteOrderMark) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::wstring text;
    };
    // Decoding stops at the first bad or incomplete sequence and keeps the text before it, so the
    // 0x42 after 0xC0 is lost. The emoji is expected as a single wchar_t, which needs a wchar_t
    // wider than 16 bits.
    const Case cases[] = {
        {"mark then A", {0xEF, 0xBB, 0xBF, 0x41}, L"A"},
        {"stops at a rejected sequence", {0x41, 0xC0, 0x42}, L"A"},
        {"a later mark stays", {0x41, 0xEF, 0xBB, 0xBF}, std::wstring{L'A', wchar_t(0xFEFF)}},
        {"two marks keep the second", {0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}, std::wstring(1, wchar_t(0xFEFF))},
        {"euro and emoji", {0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x8C, 0xBB}, std::wstring{wchar_t(0x20AC), wchar_t(0x1F33B)}},
        {"truncated tail", {0x61, 0xE2, 0x82}, L"a"},
        {"empty", {}, L""},
    };
    for (const Case& c : cases) {
        Buffer buffer = Holding(c.bytes);
        buffer.SetReadBitPos(16);  // ignored
        EXPECT_EQ(buffer.UTF8ToWString(), c.text) << c.name;
    }
}

}  // namespace
