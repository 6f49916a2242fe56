/*
 * Checks the writers that formatted text goes into: TMemBufferWriter, which fills a caller's
 * buffer up to a capacity, and the shared null writer, which drops everything. Several buffers are
 * filled with Z first, so that a place written by mistake, or left without a terminator, can be
 * seen.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/foundation/FormatWriters.h"

namespace {

using xprintf::TMemBufferWriter;

TEST(FormatWriters, AMemoryWriterStopsAtItsCapacityAndThenStaysUnterminated) {
    // The buffer is longer than the capacity of 3, so a terminator written past the end would
    // replace the Z at index 3.
    char buffer[5] = {'Z', 'Z', 'Z', 'Z', 'Z'};
    TMemBufferWriter<char> writer(buffer, 3);
    EXPECT_EQ(writer.PutString("abcd", 0), 2);  // the third character filled the writer
    EXPECT_EQ(writer.GetLength(), 3);
    EXPECT_TRUE(writer.IsFull());
    EXPECT_FALSE(writer.PutChar('e'));
    writer.Terminate();
    EXPECT_EQ(std::string(buffer, 4), "abcZ");
}

TEST(FormatWriters, AMemoryWriterWithRoomTerminatesAfterItsText) {
    char buffer[3] = {'Z', 'Z', 'Z'};
    TMemBufferWriter<char> writer(buffer, 3);
    EXPECT_TRUE(writer.PutChar('a'));
    EXPECT_TRUE(writer.PutChar('b'));
    writer.Terminate();
    EXPECT_EQ(buffer[2], 0);
    EXPECT_STREQ(writer.GetBuffer(), "ab");
}

TEST(FormatWriters, CapacityZeroHasNoLimitAndACountStopsPutString) {
    wchar_t buffer[2001];
    // With capacity 0 the writer does not know where the buffer ends; the caller must make it
    // large enough.
    TMemBufferWriter<wchar_t> writer(buffer, 0);
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(writer.PutChar(L'x'));
    EXPECT_FALSE(writer.IsFull());

    char small[8];
    TMemBufferWriter<char> counted(small, 8);
    EXPECT_EQ(counted.PutString("abcd", 2), 2);
    EXPECT_STREQ(counted.GetBuffer(), "ab");
}

TEST(FormatWriters, ARunCopiedWholeLeavesWhatPutStringLeavesAtEveryCapacity) {
    const std::string text = "abcdefghij";
    // Capacity 0 means no limit, and the most written is then 3 + 10 characters and a terminator,
    // within the 16 bytes. Capacity 5 with 3 characters before leaves room for only two of a
    // longer run, which PutRun must cut where PutString does.
    for (int32_t capacity = 0; capacity <= 12; ++capacity) {
        for (int32_t before = 0; before <= 3; ++before) {
            for (int count = 1; count <= static_cast<int>(text.size()); ++count) {
                std::string plain(16, 'Z');
                std::string whole(16, 'Z');
                TMemBufferWriter<char> a(plain.data(), capacity);
                TMemBufferWriter<char> b(whole.data(), capacity);
                for (int32_t i = 0; i < before; ++i) {
                    a.PutChar('.');
                    b.PutChar('.');
                }
                a.PutString(text.data(), count);
                b.PutRun(text.data(), count);
                a.Terminate();
                b.Terminate();
                // All 16 bytes are compared, so a write beyond the capacity shows as well as a
                // wrong text.
                ASSERT_EQ(whole, plain) << capacity << " " << before << " " << count;
                ASSERT_EQ(b.GetLength(), a.GetLength());
                ASSERT_EQ(b.IsFull(), a.IsFull());
            }
        }
    }
}

TEST(FormatWriters, TheNullWriterKeepsNothingAndIsNeverFull) {
    xprintf::TBufferWriter<char>* writer = xprintf::GetNullWriter<char>();
    EXPECT_EQ(writer, xprintf::GetNullWriter<char>());
    // A refused character does not mean a full writer here: PutChar gives false while IsFull stays
    // false.
    EXPECT_FALSE(writer->PutChar('a'));
    EXPECT_EQ(writer->PutString("abc", 0), 0);
    EXPECT_EQ(writer->GetLength(), 0);
    EXPECT_FALSE(writer->IsFull());
    EXPECT_STREQ(writer->GetBuffer(), "");
    EXPECT_EQ(xprintf::GetNullWriter<wchar_t>()->GetBuffer()[0], L'\0');
}

}  // namespace
