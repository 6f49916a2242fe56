/*
 * Pins the conversions between byte strings and wide strings, the ASCII case changes, and the
 * UTF-8 decoder and encoder. The byte conversions and narrow case changes run over all 256 values.
 * The decoder is checked by a table of boundary cases and then against iconv on random input,
 * while the encoder is checked by its bytes and by decoding them again. A decoder failure can
 * therefore also show up in the encoder test.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/foundation/StringUtils.h"

namespace {

using namespace Kavo;

TEST(StringConversion, WideningMapsEveryByteToTheCharacterOfThatCodeAndNarrowingRestoresIt) {
    std::string allBytes;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    const std::wstring wide = StringToWString(allBytes);
    ASSERT_EQ(wide.size(), 256u);
    // Compared as unsigned 32-bit values, so a sign-extended byte would show: 0xE9 must not become
    // 0xFFFFFFE9.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(static_cast<uint32_t>(wide[b]), static_cast<uint32_t>(b));
    bool allNarrow = false;
    EXPECT_EQ(WStringToString(wide, &allNarrow), allBytes);
    EXPECT_TRUE(allNarrow);
}

TEST(StringConversion, NarrowingKeepsTheLowByteAndClearsTheFlagForGoodOnceAnyCharacterIsWide) {
    struct Case {
        std::wstring wide;
        std::string narrow;
        bool allNarrow;
    };
    // Narrowing keeps the low eight bits: 0x141 becomes 0x41, which is 'A', and 0x100 becomes a
    // zero byte that still counts toward the length.
    const Case cases[] = {
        {L"", "", true},
        {L"abc", "abc", true},
        {std::wstring(1, wchar_t(0xE9)), "\xE9", true},
        {std::wstring(1, wchar_t(0x100)), std::string(1, '\0'), false},
        {std::wstring{wchar_t(0x141), L'a', L'b'}, "Aab", false},  // a later narrow character does not restore it
        {std::wstring{L'x', static_cast<wchar_t>(0xFFFFFFFFu)}, "x\xFF", false},  // above 255 as unsigned 32-bit
    };
    for (const Case& c : cases) {
        // Starts at the opposite of the expected flag, so the call has to write it in both
        // directions.
        bool allNarrow = !c.allNarrow;
        EXPECT_EQ(WStringToString(c.wide, &allNarrow), c.narrow);
        EXPECT_EQ(allNarrow, c.allNarrow) << c.narrow;
        EXPECT_EQ(WStringToString(c.wide), c.narrow);  // the flag is optional
    }
}

TEST(StringConversion, EachNameGivesItsOwnWidthFromEitherWidth) {
    const std::string narrow = "Sun\xE9";
    const std::wstring wide = {L'S', L'u', L'n', wchar_t(0xE9)};
    EXPECT_EQ(StringToWString(narrow), wide);
    EXPECT_EQ(StringToWString(wide), wide);
    EXPECT_EQ(WStringToWString(wide), wide);
    EXPECT_EQ(WStringToWString(narrow), wide);
    EXPECT_EQ(StringToString(narrow), narrow);
    EXPECT_EQ(StringToString(wide), narrow);
    EXPECT_EQ(WStringToString(narrow), narrow);
    bool allNarrow = true;
    // The low byte of 0x263A is 0x3A, the colon.
    EXPECT_EQ(StringToString(std::wstring(1, wchar_t(0x263A)), &allNarrow), ":");
    EXPECT_FALSE(allNarrow);
    // Narrow text always fits: the flag of either narrowing name comes back true.
    EXPECT_EQ(WStringToString(narrow, &allNarrow), narrow);
    EXPECT_TRUE(allNarrow);
    allNarrow = false;
    EXPECT_EQ(StringToString(narrow, &allNarrow), narrow);
    EXPECT_TRUE(allNarrow);
}

TEST(StringCase, OnlyAsciiLettersChangeAndTheLengthStays) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    const std::string upper = StringToUpper(allBytes);
    const std::string lower = StringToLower(allBytes);
    ASSERT_EQ(upper.size(), 256u);
    ASSERT_EQ(lower.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        // The ranges are spelled out instead of asking the C library, whose answer depends on the
        // locale.
        const bool isLower = b >= 'a' && b <= 'z';
        const bool isUpper = b >= 'A' && b <= 'Z';
        // Where char is signed, a byte such as 200 would read as -56 without this cast and never
        // equal b.
        EXPECT_EQ(static_cast<uint8_t>(upper[b]), isLower ? b - 32 : b) << b;
        EXPECT_EQ(static_cast<uint8_t>(lower[b]), isUpper ? b + 32 : b) << b;
    }
}

TEST(StringCase, WideUpperCaseLeavesEverythingAbove127) {
    // 0xE9 and 0x3B1 have upper-case forms in Unicode, yet they must come back unchanged.
    const std::wstring text = {L'z', L'a', L'Q', L'1', wchar_t(0xE9), wchar_t(0x101), wchar_t(0x3B1)};
    const std::wstring expected = {L'Z', L'A', L'Q', L'1', wchar_t(0xE9), wchar_t(0x101), wchar_t(0x3B1)};
    EXPECT_EQ(WStringToUpper(text), expected);
}

TEST(StringCase, CopiesReplaceTheWholeDestination) {
    // Longer than the results that follow, so a leftover tail would show.
    std::string destination = "a much longer text than the source";
    CopyStringToUpper("images/Day.png", destination);
    EXPECT_EQ(destination, "IMAGES/DAY.PNG");
    CopyStringToLower("IMAGES/DAY.PNG", destination);
    EXPECT_EQ(destination, "images/day.png");
    CopyStringToUpper("", destination);
    EXPECT_EQ(destination, "");
}

// ---- DecodeUtf8Char -----------------------------------------------------------------------------------------------

struct Utf8Case {
    std::vector<uint8_t> bytes;
    int used;  // 0: rejected
    uint32_t codePoint;
};

TEST(DecodeUtf8Char, AcceptsShortestFormsAndRejectsWithoutMovingOrWriting) {
    // Rejected overlong forms sit just below the first value that needs their length: E0 9F BF
    // would be 0x7FF, which fits two bytes, and F0 8F BF BF would be 0xFFFF, which fits three. F8
    // 88 80 80 80 is 0x200000, the first value to need five bytes, and is accepted.
    const Utf8Case cases[] = {
        {{0x41}, 1, 0x41},
        {{0x7F, 0x80}, 1, 0x7F},
        {{0xC3, 0xA9}, 2, 0xE9},
        {{0xE2, 0x82, 0xAC}, 3, 0x20AC},
        {{0xF0, 0x9F, 0x8C, 0xBB}, 4, 0x1F33B},
        {{0xF4, 0x90, 0x80, 0x80}, 4, 0x110000},  // past Unicode but accepted as it decodes
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, 5, 0x200000},
        {{0xFB, 0xBF, 0xBF, 0xBF, 0xBF}, 5, 0x3FFFFFF},
        {{0xEF, 0xBF, 0xBD}, 3, 0xFFFD},
        {{}, 0, 0},
        {{0x80}, 0, 0},
        {{0xBF}, 0, 0},
        {{0xC0, 0x80}, 0, 0},
        {{0xC1, 0xBF}, 0, 0},
        {{0xE0, 0x80, 0x80}, 0, 0},
        {{0xE0, 0x9F, 0xBF}, 0, 0},
        {{0xF0, 0x8F, 0xBF, 0xBF}, 0, 0},
        {{0xF8, 0x87, 0xBF, 0xBF, 0xBF}, 0, 0},
        {{0xED, 0xA0, 0x80}, 0, 0},  // U+D800
        {{0xED, 0xBF, 0xBF}, 0, 0},  // U+DFFF
        {{0xEF, 0xBF, 0xBE}, 0, 0},
        {{0xEF, 0xBF, 0xBF}, 0, 0},
        {{0xE2, 0x82}, 0, 0},  // truncated by the count
        {{0xC3, 0x41}, 0, 0},
        {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 0, 0},
        {{0xFF}, 0, 0},
    };
    for (const Utf8Case& c : cases) {
        // The vector is exactly the count long, so a read past it shows under AddressSanitizer.
        const uint8_t* start = c.bytes.data();
        // For the empty case data() may be null, so the decoder has to look at the count before it
        // reads.
        const uint8_t* position = start;
        // No case decodes to this value, so it survives only if a rejected sequence leaves the
        // output alone.
        uint32_t codePoint = 0xDEADBEEF;
        const int used = DecodeUtf8Char(&position, c.bytes.size(), &codePoint);
        EXPECT_EQ(used, c.used) << testing::PrintToString(c.bytes);
        EXPECT_EQ(position, start + used);
        EXPECT_EQ(codePoint, c.used != 0 ? c.codePoint : 0xDEADBEEF);
    }
}

TEST(DecodeUtf8Char, TheCharacterFormMovesTheSamePointer) {
    const char text[] = "\xE2\x82\xAC!";
    const char* position = text;
    uint32_t codePoint = 0;
    // The count of 4 includes the '!', so the decoder must stop by itself after the three bytes of
    // the character.
    EXPECT_EQ(DecodeUtf8Char(&position, 4, &codePoint), 3);
    EXPECT_EQ(codePoint, 0x20ACu);
    EXPECT_EQ(position, text + 3);
}

/// The C library's converter is the outside reference for every sequence of up to four bytes; the two differ only
/// where this decoder is documented to: it refuses U+FFFE and U+FFFF and takes 4-byte values above U+10FFFF.
bool ReferenceDecode(iconv_t converter, const std::vector<uint8_t>& bytes, size_t& used, uint32_t& codePoint) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    for (size_t length = 1; length <= bytes.size(); ++length) {
        std::vector<char> in(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        char* inPtr = in.data();
        size_t inLeft = length;
        uint32_t out = 0;
        // The converter writes its four bytes straight into the integer. Its output is
        // little-endian, so out holds the code point only on a little-endian machine.
        char* outPtr = reinterpret_cast<char*>(&out);
        size_t outLeft = sizeof out;
        // Null buffers put the converter back in its initial state, so an incomplete shorter
        // prefix cannot affect this attempt.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
        // No output space left means that exactly one four-byte character was written.
        if (result != static_cast<size_t>(-1) && outLeft == 0) {
            used = length;
            codePoint = out;
            return true;
        }
        // An invalid sequence stays invalid however many bytes follow. An incomplete one reports a
        // different error, and the loop goes on with one more byte.
        if (result == static_cast<size_t>(-1) && errno == EILSEQ) return false;
    }
    return false;
}

TEST(DecodeUtf8Char, AgreesWithTheCLibraryOnRandomSequences) {
    iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    // The fixed seed makes a failing sequence come up again on the next run.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> continuation(0x80, 0xBF);
    for (int round = 0; round < 200000; ++round) {
        // Mostly well-formed continuations, so that the interesting ranges are hit, with some bytes drawn at random.
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(byte(random))};
        // With four bytes in all, a five-byte form is never complete, so those leads are refused
        // by both decoders.
        for (int i = 1; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(round % 7 == 0 ? byte(random) : continuation(random)));
        const uint8_t* position = bytes.data();
        uint32_t codePoint = 0;
        const int used = DecodeUtf8Char(&position, bytes.size(), &codePoint);
        size_t referenceUsed = 0;
        uint32_t referenceCode = 0;
        const bool referenceAccepts = ReferenceDecode(converter, bytes, referenceUsed, referenceCode);
        // F4 90 80 80, for example, decodes here to 0x110000 while the reference refuses it. Such
        // rounds are skipped, since the comparison below would fail.
        const bool lead4AboveUnicode = bytes[0] >= 0xF4 && bytes[0] <= 0xF7 && used == 4 && codePoint > 0x10FFFF;
        if (lead4AboveUnicode) continue;
        if (referenceAccepts && (referenceCode == 0xFFFE || referenceCode == 0xFFFF)) {
            EXPECT_EQ(used, 0);
            continue;
        }
        // An assertion ends the test at the first disagreement; the lines below may then rely on
        // both sides having accepted or both having refused.
        ASSERT_EQ(used != 0, referenceAccepts) << testing::PrintToString(bytes);
        if (used != 0) {
            EXPECT_EQ(static_cast<size_t>(used), referenceUsed);
            EXPECT_EQ(codePoint, referenceCode);
        }
    }
    iconv_close(converter);
}

// ---- EncodeUtf8Char -----------------------------------------------------------------------------------------------

TEST(EncodeUtf8Char, WritesTheShortestFormThatDecodesBackAndAppendsTheSame) {
    struct Case {
        uint32_t codePoint;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        char bytes[4] = {};
        // The returned pointer is one past the last byte written. The encoder's output carries no
        // terminator, so lengths below come from end - bytes.
        const char* end = EncodeUtf8Char(bytes, c.codePoint);
        EXPECT_EQ(std::string(bytes, static_cast<size_t>(end - bytes)), c.bytes) << std::hex << c.codePoint;
        const char* position = bytes;
        uint32_t decoded = 0;
        EXPECT_EQ(DecodeUtf8Char(&position, static_cast<size_t>(end - bytes), &decoded), end - bytes);
        EXPECT_EQ(decoded, c.codePoint);
        // The starting letter shows that the appending form keeps what the string already holds.
        std::string appended = "a";
        AppendUtf8Char(appended, c.codePoint);
        EXPECT_EQ(appended, "a" + c.bytes);
    }
    // Past U+10FFFF only the bits up to 20 are written, in four bytes.
    std::string large;
    // The low 21 bits are all ones: three go into the lead byte, F0 + 7 = F7, and six into each of
    // the three bytes after it.
    AppendUtf8Char(large, 0x7FFFFFFFu);
    EXPECT_EQ(large, "\xF7\xBF\xBF\xBF");
}

}  // namespace
