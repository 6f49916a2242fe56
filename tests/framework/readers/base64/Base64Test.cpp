/*
 * Checks the Base64 coder in both directions and both alphabets. Two helpers turn its calls on raw
 * pointers and sizes into calls on strings, sizing the output first and cutting it to the length
 * the coder returns. Tests that depend on the exact room given call the coder directly instead,
 * with buffers filled with a marker byte so that a write too far shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/readers/Base64.h"

namespace Kavo {
namespace {

std::string Encoded(const std::string& bytes, Base64Kind kind) {
    // EncodedLength counts the padding, so unpadded text comes out shorter and is cut below: "a"
    // gets room for 4 characters, and the url-safe form "YQ" uses 2.
    std::string text(Base64::EncodedLength(bytes.size()), '?');
    const size_t written =
        Base64(kind).Encode(text.data(), text.size(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    text.resize(written);
    return text;
}

std::string Decoded(const std::string& text, Base64Kind kind = Base64Kind::Standard) {
    std::string bytes(text.size() + 1, '\0');
    const size_t length =
        Base64(kind).Decode(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), text.data(), text.size());
    bytes.resize(length);
    return bytes;
}

TEST(Base64, EncodesWithEitherAlphabet) {
    struct Case {
        const char* bytes;
        const char* standard;
        const char* urlSafe;
    };
    const Case cases[] = {
        {"", "", ""},
        {"a", "YQ==", "YQ"},
        {"ab", "YWI=", "YWI"},
        {"abc", "YWJj", "YWJj"},
        {"\xFB\xFF\xBF", "+/+/", "-_-_"},
        {"hello world", "aGVsbG8gd29ybGQ=", "aGVsbG8gd29ybGQ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encoded(c.bytes, Base64Kind::Standard), c.standard) << c.bytes;
        EXPECT_EQ(Encoded(c.bytes, Base64Kind::UrlSafe), c.urlSafe) << c.bytes;
        EXPECT_EQ(Decoded(c.standard), c.bytes) << c.standard;
        EXPECT_EQ(Decoded(c.urlSafe, Base64Kind::UrlSafe), c.bytes) << c.urlSafe;
    }
    EXPECT_EQ(Base64::EncodedLength(1), 4u);
    EXPECT_EQ(Base64::EncodedLength(3), 4u);
    EXPECT_EQ(Base64::EncodedLength(4), 8u);
}

TEST(Base64, DecodingSkipsEverythingOutsideTheAlphabet) {
    EXPECT_EQ(Decoded("YW Jj"), "abc");
    EXPECT_EQ(Decoded("YWJj\n"), "abc");
    // Blanks may split a group or its padding. Y and Q carry 12 bits between them, of which the
    // first 8 make 'a'.
    EXPECT_EQ(Decoded("Y\r\nQ=\t="), "a");
    // The other alphabet's two characters are skipped too.
    EXPECT_EQ(Decoded("-_YWJj"), "abc");
    EXPECT_EQ(Decoded("+/YWJj", Base64Kind::UrlSafe), "abc");
}

TEST(Base64, NeitherDirectionWritesPastItsOutput) {
    std::vector<uint8_t> bytes(8, 0xEE);
    // "YWJj" is three bytes; a room of two gets two and the byte after them stays.
    EXPECT_EQ(Base64().Decode(bytes.data(), 2, "YWJj", 4), 2u);
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[1], 'b');
    EXPECT_EQ(bytes[2], 0xEE);
    // An unfinished group would store its spare bits one byte further, but not past the room given.
    std::fill(bytes.begin(), bytes.end(), 0xEE);
    EXPECT_EQ(Base64().Decode(bytes.data(), 1, "YQ", 2), 1u);
    EXPECT_EQ(bytes[1], 0xEE);
    // With room for three, the four spare bits of Q land in the second byte as zero, yet the
    // returned length still counts only the finished byte.
    EXPECT_EQ(Base64().Decode(bytes.data(), 3, "YQ", 2), 1u);
    EXPECT_EQ(bytes[1], 0x00);

    char text[8];
    std::memset(text, '#', sizeof text);
    const uint8_t abcd[] = {'a', 'b', 'c', 'd'};
    // Room for five takes the whole group "YWJj" and just the first character of "ZA==", so
    // encoding may stop inside a group.
    EXPECT_EQ(Base64().Encode(text, 5, abcd, 4), 5u);
    EXPECT_EQ(std::string(text, 6), "YWJjZ#");
    EXPECT_EQ(Base64().Encode(text, 0, abcd, 4), 0u);
}

TEST(Base64, DecodeToBufferKeepsTheLargerZeroFilledSize) {
    Buffer buffer;
    const char text[] = "aGVsbG8=";
    EXPECT_EQ(Base64().DecodeToBuffer(buffer, text, sizeof text), 5u);  // the terminator goes in and is skipped
    // Nine characters go in with the terminator, so the buffer is sized to 12: five bytes of text,
    // then seven zeros.
    EXPECT_EQ(buffer.GetDataLen(), static_cast<int32_t>(Base64::EncodedLength(sizeof text)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), 5), "hello");
    for (int32_t i = 5; i < buffer.GetDataLen(); ++i) EXPECT_EQ(buffer.GetDataPtr()[i], 0) << i;
}

TEST(Base64, EveryByteSequenceRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 600; ++i) {
        // 37 is odd, so 256 steps visit all 256 byte values, and the growing length passes through
        // every remainder of division by three.
        bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
        for (Base64Kind kind : {Base64Kind::Standard, Base64Kind::UrlSafe}) {
            ASSERT_EQ(Decoded(Encoded(bytes, kind), kind), bytes) << i;
        }
    }
}

}  // namespace
}  // namespace Kavo
