/*
 * Fixes the byte layout that Buffer writes and checks that its readers undo it. The first tests
 * compare stored bytes with literal expectations, and the later ones read back a mixed record or
 * hand-made bytes. Values carry no type tag, so a reader must ask for the same kinds in the same
 * order as the writer. Positions are counted in bits, which also allows a read to start inside a
 * byte.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"

namespace {

using Kavo::Buffer;
using Bytes = std::vector<uint8_t>;

// An empty buffer has a null data pointer, which becomes an empty vector here.
Bytes Stored(const Buffer& buffer) {
    const uint8_t* data = buffer.GetDataPtr();
    return data == nullptr ? Bytes{} : Bytes(data, data + buffer.GetDataLen());
}

Buffer Holding(const Bytes& bytes) {
    Buffer buffer;
    buffer.SetData(bytes);
    return buffer;
}

TEST(BufferWire, EveryKindIsStoredLowByteFirst) {
    struct Case {
        const char* kind;
        void (*write)(Buffer&);
        Bytes expected;
    };
    // Integers go low byte first: 513 is 0x0201 and is stored as 01 02. Strings carry a two-byte
    // length counted in characters, and wide characters take four bytes each. Blocks carry a
    // four-byte length, while lines and raw bytes have none; a line ends with CR and LF instead.
    const Case cases[] = {
        {"short 513", [](Buffer& b) { b.WriteShort(513); }, {0x01, 0x02}},
        {"short -2", [](Buffer& b) { b.WriteInt16(-2); }, {0xFE, 0xFF}},
        {"long", [](Buffer& b) { b.WriteLong(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
        {"int64",
         [](Buffer& b) { b.WriteInt64(-0x0102030405060708); },
         {0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE}},
        {"double 1.0", [](Buffer& b) { b.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"booleans", [](Buffer& b) { b.WriteBoolean(true), b.WriteBoolean(false); }, {0x01, 0x00}},
        {"int8", [](Buffer& b) { b.WriteInt8(-1); }, {0xFF}},
        {"empty string", [](Buffer& b) { b.WriteString(""); }, {0x00, 0x00}},
        {"string", [](Buffer& b) { b.WriteString("Hi"); }, {0x02, 0x00, 'H', 'i'}},
        {"wide euro", [](Buffer& b) { b.WriteWString(L"\u20AC"); }, {0x01, 0x00, 0xAC, 0x20, 0x00, 0x00}},
        {"line", [](Buffer& b) { b.WriteLine("ok"); }, {'o', 'k', '\r', '\n'}},
        {"block",
         [](Buffer& b) {
             b.WriteBuffer(Bytes{7, 8, 9});
         },
         {3, 0, 0, 0, 7, 8, 9}},
        {"raw bytes", [](Buffer& b) { b.WriteBytes("\x01\x00\x02", 3); }, {0x01, 0x00, 0x02}},
    };
    for (const Case& c : cases) {
        // A fresh buffer for each case makes the write position equal to the size of that one
        // value, 8 bits per byte.
        Buffer buffer;
        c.write(buffer);
        EXPECT_EQ(Stored(buffer), c.expected) << c.kind;
        EXPECT_EQ(buffer.GetWriteBitPos(), static_cast<int32_t>(c.expected.size() * 8)) << c.kind;
    }
}

TEST(BufferWire, AStringsLengthIsStoredModulo65536AndItsEveryByteFollows) {
    Buffer buffer;
    // The length is 0x11234, of which the two-byte prefix keeps 0x1234. The prefix alone therefore
    // cannot tell a reader how many characters follow.
    buffer.WriteString(std::string(65536 + 0x1234, 'x'));
    ASSERT_EQ(buffer.GetDataLen(), 2 + 65536 + 0x1234);
    EXPECT_EQ(buffer.GetDataPtr()[0], 0x34);
    EXPECT_EQ(buffer.GetDataPtr()[1], 0x12);
}

TEST(BufferWire, ARecordOfEveryKindReadsBackAsWritten) {
    Buffer buffer;
    buffer.WriteByte(200);
    buffer.WriteBoolean(true);
    buffer.WriteInt8(-100);
    buffer.WriteShort(-12345);
    buffer.WriteLong(-123456789);
    buffer.WriteInt64(0x7FEDCBA987654321);
    buffer.WriteDouble(-2.5e-300);
    // ReadFloat takes four bytes, so the float is written as a long with the same bit pattern;
    // 1.75 has to return exactly.
    buffer.WriteLong(std::bit_cast<int32_t>(1.75f));
    buffer.WriteString("zombie");
    // The last two characters do not fit in 16 bits and show that all four stored bytes of a wide
    // character are used.
    buffer.WriteWString(std::wstring{L'a', wchar_t(0x1F33B), wchar_t(0xFFFFFFFFu)});
    buffer.WriteBuffer(Bytes{1, 2, 3, 4});
    // Nine floats in row order make up one transform: the second cell is m01, the sixth m12 and
    // the seventh m20.
    for (float cell : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f}) {
        buffer.WriteLong(std::bit_cast<int32_t>(cell));
    }
    // A point is stored as two doubles, x then y, although it is read into floats.
    buffer.WriteDouble(0.1);
    buffer.WriteDouble(-1e300);

    EXPECT_EQ(buffer.ReadByte(), 200);
    EXPECT_TRUE(buffer.ReadBoolean());
    EXPECT_EQ(buffer.ReadInt8(), -100);
    EXPECT_EQ(buffer.ReadShort(), -12345);
    EXPECT_EQ(buffer.ReadLong(), -123456789);
    EXPECT_EQ(buffer.ReadInt64(), 0x7FEDCBA987654321);
    EXPECT_EQ(buffer.ReadDouble(), -2.5e-300);
    EXPECT_EQ(buffer.ReadFloat(), 1.75f);
    EXPECT_EQ(buffer.ReadString(), "zombie");
    EXPECT_EQ(buffer.ReadWString(), (std::wstring{L'a', wchar_t(0x1F33B), wchar_t(0xFFFFFFFFu)}));
    Bytes block;
    buffer.ReadBuffer(block);
    EXPECT_EQ(block, (Bytes{1, 2, 3, 4}));
    const KavoTransform2D transform = buffer.ReadTransform();
    EXPECT_EQ(transform.m00, 1.0f);
    EXPECT_EQ(transform.m01, 2.0f);
    EXPECT_EQ(transform.m02, 3.0f);
    EXPECT_EQ(transform.m12, 6.0f);
    EXPECT_EQ(transform.m20, 7.0f);
    EXPECT_EQ(transform.m22, 9.0f);
    const Kavo::TPoint<float> point = buffer.ReadPoint();
    EXPECT_EQ(point.x, 0.1f);  // the double narrowed, not the double's bits
    // The value -1e300 is far beyond the range of a float, so narrowing gives negative infinity.
    EXPECT_EQ(point.y, -std::numeric_limits<float>::infinity());
    // Shows that the readers consumed exactly what the writers produced; a size mismatch in any
    // kind would leave bytes over or run short.
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(BufferWire, SignedShortsAndLongs) {
    Buffer buffer = Holding({0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(buffer.ReadShort(), 513);
    EXPECT_EQ(buffer.ReadShort(), -1);
    EXPECT_EQ(buffer.ReadLong(), -1);
}

TEST(BufferWire, ANegativeStringLengthGivesAnEmptyTextAndReadsNothingMore) {
    for (bool wide : {false, true}) {
        // The length FF FF is taken as a signed -1, not 65535. Only the two prefix bytes are
        // consumed, so the next read starts at 'a'.
        Buffer buffer = Holding({0xFF, 0xFF, 'a', 'b', 0, 0});
        if (wide) {
            EXPECT_EQ(buffer.ReadWString(), L"");
        } else {
            EXPECT_EQ(buffer.ReadString(), "");
        }
        EXPECT_EQ(buffer.GetReadBitPos(), 16);
        EXPECT_EQ(buffer.ReadByte(), 'a');
    }
}

TEST(BufferWire, UnalignedPositionsTakeTheirBitsFromTwoBytesLowBitsFirst) {
    Buffer buffer = Holding({0xAB, 0xCD});
    buffer.SetReadBitPos(4);
    EXPECT_EQ(buffer.ReadByte(), 0xDA);  // the high nibble of AB below the low nibble of CD
    EXPECT_EQ(buffer.GetReadBitPos(), 12);
    // The next read would need a third byte: it yields 0 and stays.
    EXPECT_EQ(buffer.ReadByte(), 0);
    EXPECT_EQ(buffer.GetReadBitPos(), 12);
    // Negative positions are clamped to the start.
    buffer.SetReadBitPos(-5);
    EXPECT_EQ(buffer.GetReadBitPos(), 0);
}

}  // namespace
