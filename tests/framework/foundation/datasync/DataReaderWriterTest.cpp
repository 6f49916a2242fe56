/*
 * Checks the byte reader and writer that work on blocks of memory. The reader is given a pointer
 * and a length, hands out values low byte first, and throws DataReaderException once more is asked
 * for than the block holds. The writer grows its own buffer and shows it through a pointer and a
 * length. Both need OpenMemory first: without it the reader throws, while the writer silently
 * drops what it is given.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/DataSync.h"

namespace {

using Kavo::DataReader;
using Kavo::DataReaderException;
using Kavo::DataWriter;
using Bytes = std::vector<uint8_t>;

TEST(DataReader, ThrowsOnceTheBlockRunsOutAndOnEveryReadAfterThat) {
    const Bytes three = {10, 20, 30};
    DataReader reader;
    reader.OpenMemory(three.data(), three.size(), false);
    EXPECT_EQ(reader.ReadByte(), 10);
    EXPECT_EQ(reader.ReadByte(), 20);
    EXPECT_EQ(reader.ReadByte(), 30);
    EXPECT_THROW(reader.ReadByte(), DataReaderException);
    // The failed read was counted, so even an empty read now throws.
    uint8_t untouched = 77;
    EXPECT_THROW(reader.ReadBytes(&untouched, 0), DataReaderException);
    EXPECT_EQ(untouched, 77);

    // Opening again resets the count, so the same block can be read from its start.
    reader.OpenMemory(three.data(), three.size(), false);
    // Four bytes are wanted and three are there. The failed read still counts in full, which is
    // why the single byte read below fails too.
    EXPECT_THROW(reader.ReadLong(), DataReaderException);
    try {
        reader.ReadByte();  // the count is past the end for good
        ADD_FAILURE() << "no throw";
    } catch (const DataReaderException& failure) {
        EXPECT_EQ(failure.GetMessage(), L"");
    }
}

TEST(DataReader, ShortsAreUnsignedAndLongsLowByteFirst) {
    const Bytes bytes = {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x02};
    DataReader reader;
    reader.OpenMemory(bytes.data(), bytes.size(), false);
    // Two 0xFF bytes must give 65535, not -1.
    EXPECT_EQ(reader.ReadShort(), 65535);
    EXPECT_EQ(reader.ReadLong(), 0x12345678u);
    EXPECT_TRUE(reader.ReadBool());
}

TEST(DataReader, WithoutABlockEveryReadThrows) {
    DataReader reader;
    EXPECT_THROW(reader.ReadBytes(nullptr, 0), DataReaderException);
    // A null block counts as no block, whatever length comes with it.
    reader.OpenMemory(nullptr, 100, false);
    EXPECT_THROW(reader.ReadByte(), DataReaderException);
    const Bytes one = {1};
    reader.OpenMemory(one.data(), one.size(), false);
    reader.Close();
    EXPECT_THROW(reader.ReadByte(), DataReaderException);
}

TEST(DataReader, AFailedStringReadLeavesTheStringAsItWas) {
    // The prefix 5, 0 promises five characters, but only two follow.
    const Bytes bytes = {5, 0, 'a', 'b'};
    DataReader reader;
    reader.OpenMemory(bytes.data(), bytes.size(), false);
    std::string text = "kept";
    EXPECT_THROW(reader.ReadString(text), DataReaderException);
    EXPECT_EQ(text, "kept");
}

TEST(DataReader, AnOwnedBlockIsFreedOnCloseAndOnReopen) {
    // LeakSanitizer reports a block that is not freed; the sanitize preset runs this.
    auto* owned = new uint8_t[3]{1, 2, 3};
    DataReader reader;
    // The last argument hands the array to the reader, so the test deletes neither block; the
    // second is left to the reader's destructor.
    reader.OpenMemory(owned, 3, true);
    EXPECT_EQ(reader.ReadByte(), 1);
    auto* second = new uint8_t[2]{4, 5};
    reader.OpenMemory(second, 2, true);  // frees the first
    EXPECT_EQ(reader.ReadByte(), 4);
}

TEST(DataWriter, CapacityStartsAtLeast32AndDoubles) {
    struct Case {
        size_t opened;
        size_t written;
        size_t capacity;
    };
    // Opened with 10, the writer starts at 32; byte 33 takes it to 64 and byte 65 to 128. Opened
    // with 100 it starts there, and byte 101 makes it 200.
    const Case cases[] = {{10, 0, 32}, {10, 32, 32}, {10, 33, 64}, {10, 65, 128}, {0, 1, 32}, {100, 101, 200}};
    for (const Case& c : cases) {
        DataWriter writer;
        writer.OpenMemory(c.opened);
        for (size_t i = 0; i < c.written; ++i) writer.WriteByte(static_cast<uint8_t>(i));
        EXPECT_EQ(writer.GetCapacity(), c.capacity) << c.opened << " " << c.written;
        ASSERT_EQ(writer.GetDataLen(), c.written);
        // Comparing the contents as well shows that growing carries the earlier bytes over.
        for (size_t i = 0; i < c.written; ++i) ASSERT_EQ(writer.GetDataPtr()[i], static_cast<uint8_t>(i));
    }
}

TEST(DataWriter, WritesLittleEndianAndCutsLongStringsToTheirLengthModulo65536) {
    DataWriter writer;
    writer.OpenMemory();
    writer.WriteShort(0x0201);
    writer.WriteLong(0x06050403);
    writer.WriteBool(true);
    writer.WriteBool(false);
    writer.WriteString("");
    // The length prefix has 16 bits: 65539 modulo 65536 is 3, so the prefix is 3, 0 and just three
    // characters follow. Writing all of them would put a reader out of step with the data behind
    // the string.
    writer.WriteString(std::string(65536 + 3, 'z'));
    const Bytes expected = {1, 2, 3, 4, 5, 6, 1, 0, 0, 0, 3, 0, 'z', 'z', 'z'};
    EXPECT_EQ(Bytes(writer.GetDataPtr(), writer.GetDataPtr() + writer.GetDataLen()), expected);
}

TEST(DataWriter, AWriterNotOpenedWritesNothing) {
    DataWriter writer;
    writer.WriteLong(1);
    writer.WriteString("abc");
    EXPECT_EQ(writer.GetDataPtr(), nullptr);
    EXPECT_EQ(writer.GetDataLen(), 0u);
    writer.OpenMemory();
    writer.WriteByte(1);
    writer.Close();
    writer.WriteByte(2);
    EXPECT_EQ(writer.GetDataLen(), 0u);
}

}  // namespace
