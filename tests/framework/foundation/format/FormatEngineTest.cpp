/*
 * Checks the text and the return value of the formatting engine, conversion by conversion. Most
 * tests hand a table of formats, typed values and expected texts to ExpectTable, which formats
 * each case into a narrow buffer and, where no text value is involved, into a wide one. Cases that
 * need another check, such as counts stored through pointers, buffer limits or output that differs
 * by width, call the engine or its helpers directly. The number grouping is state outside the
 * tests: the one test that changes it must put it back, because the other separator cases expect
 * groups of three with commas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/foundation/Format.h"
#include "framework/foundation/StringUtils.h"
#include "tests/framework/foundation/format/FormatCases.h"

namespace {

using xprintf::Arg;

// In a wide format %s expects wide text, so a case holding a text value would not match there and
// is run narrow only.
bool HasText(const std::vector<Arg>& args) {
    for (const Arg& arg : args) {
        if (arg.Type() == xprintf::ArgType::NarrowText || arg.Type() == xprintf::ArgType::WideText) return true;
    }
    return false;
}

/// Runs a table in the narrow engine and, for cases without texts (whose kind depends on the width), in the wide
/// engine too: the two must agree character for character.
void ExpectTable(const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) {
        const Formatted narrow = FormatNarrow(c.format, c.args);
        EXPECT_EQ(narrow.text, c.expected) << c;
        // The return value counts the characters without the terminator, so it must equal the
        // length of the expected text.
        EXPECT_EQ(narrow.result, static_cast<int>(c.expected.size())) << c;
        if (HasText(c.args)) continue;
        const std::wstring wideFormat = Widen(c.format);
        const Formatted wide = FormatWide(wideFormat.c_str(), c.args);
        EXPECT_EQ(wide.text, c.expected) << "wide " << c;
    }
}

// Turns a number into a pointer that is only printed, never followed.
const void* Address(uintptr_t value) {
    return reinterpret_cast<const void*>(value);
}

// Zero keeps its prefix ("0x0", "00"), and a precision turns '0' padding into spaces, so "%08.3d"
// of 5 gives five spaces and "005". With I64 a 32-bit value is widened by its own signedness: -1
// gives sixteen f's, 0xFFFFFFFFu only eight.
TEST(FormatEngine, IntegersFollowPrintfWithTheEnginesOwnPrefixesAndSigns) {
    // '~' reverses the bytes, and a leading zero is then dropped: 0x0102030405060708 prints as
    // 807060504030201. '^' first takes a group size from the values and groups from the left, so 3
    // and 12345678 give "123 456 78"; size 0 means no groups. Precision stops at 255, hence 254
    // zeros before the 1.
    ExpectTable({
        {"%5d|%-5d|%05d", {42, 42, -42}, "   42|42   |-0042"},
        {"%+d % d", {5, 5}, "+5  5"},
        {"%.0d", {0}, "0"},
        {"%#x", {0}, "0x0"},
        {"%#o", {8}, "010"},
        {"%#o", {0}, "00"},
        {"%#.5o", {8}, "00010"},
        {"%x %X %#X", {255, 255, 255}, "ff FF 0XFF"},
        {"%#08x|%#8.4x", {255, 255}, "0x0000ff|  0x00ff"},
        {"%08.3d", {5}, "     005"},
        {"%b %#B", {5, 5}, "101 0B101"},
        {"%d", {std::numeric_limits<int32_t>::min()}, "-2147483648"},
        {"%u %d", {-1, 4294967295u}, "4294967295 -1"},
        {"%I64d", {int64_t{1} << 40}, "1099511627776"},
        {"%I64x", {-1}, "ffffffffffffffff"},
        {"%I64x", {0xFFFFFFFFu}, "ffffffff"},
        {"%I64d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"%~x %~I64x", {0x12345678, int64_t{0x0102030405060708}}, "78563412 807060504030201"},
        {"%^x", {2, 0x12AB34CD}, "12 ab 34 cd"},
        {"%^8x", {2, 0xABCD}, "    ab cd"},
        {"%^d|%^d", {3, 12345678, 0, 123}, "123 456 78|123"},
        {"%d %u %c", {true, static_cast<unsigned char>(200), 'A'}, "1 200 A"},
        {"%*d|%*d|%.*d", {5, 42, -5, 42, 3, 7}, "   42|42|007"},
        {"%.300d", {1}, std::string(254, '0') + "1"},
    });
}

// The ten-digit address needs a 64-bit uintptr_t; a narrower one would cut it before the engine
// saw it.
TEST(FormatEngine, PointersShowEveryHexDigitAndAtLeastEight) {
    ExpectTable({
        {"%p|%#p", {Address(0x1234), Address(0x1234)}, "00001234|0X00001234"},
        {"%p", {Address(0x123456789A)}, "123456789A"},
        {"%p", {nullptr}, "00000000"},
    });
}

// The sign stays outside the groups. The lowest signed values are included because their magnitude
// does not fit the signed type, so a plain negation would overflow.
TEST(FormatEngine, DigitGroupSeparatorsPrintDecimalWhateverTheLetter) {
    ExpectTable({
        {"%,d|%,d", {1234567, -1234}, "1,234,567|-1,234"},
        {"%,d", {std::numeric_limits<int32_t>::min()}, "-2,147,483,648"},
        {"%,x|%,u", {4096, 4294967295u}, "4,096|4,294,967,295"},
        {"%,I64u", {std::numeric_limits<uint64_t>::max()}, "18,446,744,073,709,551,615"},
        {"%,I64d", {std::numeric_limits<int64_t>::min()}, "-9,223,372,036,854,775,808"},
    });
}

TEST(FormatEngine, DigitGroupSeparatorsFollowTheGroupingInForce) {
    Kavo::SetNumberGrouping(std::wstring{L'\3', L'\2'}, L".");
    ExpectTable({{"%,d|%,u", {-12345678, 1000u}, "-1.23.45.678|1.000"}});
    // Reached even if the table fails, since ExpectTable uses non-fatal checks.
    Kavo::SetNumberGrouping(std::wstring{L'\3'}, L",");
}

// %m writes the lowest byte first, so 0x44434241 comes out as "ABCD". A zero character writes
// nothing, and '+' and space have no effect on characters.
TEST(FormatEngine, CharactersAndMultiCharacterConstants) {
    ExpectTable({
        {"%c|%3c|%-3c|", {'A', 'x', 'x'}, "A|  x|x  |"},
        {"[%c]", {0}, "[]"},
        {"%05c", {'x'}, "0000x"},
        {"%+c% c", {'a', 'b'}, "ab"},
        {"%'c|%#c", {'A', 'A'}, "'A'|A"},
        {"%m|%m|%'m", {0x44434241, 0x41, 0x41}, "ABCD|A|'A'"},
        {"%I64m", {int64_t{0x4847464544434241}}, "ABCDEFGH"},
    });
    // Kept out of the table, which would hold the wide output to the same 'A'.
    EXPECT_EQ(FormatNarrow("%c", {0x141}).text, "A");  // narrow output keeps the low 8 bits
}

// Quotes do not count against the precision but do count in the width: "%'5s" of "a" gets two
// spaces. A wide text with a character above 255 is left out whole, yet its length still counts
// for padding, so "%3S" of two characters leaves 3 - 2 = 1 space.
TEST(FormatEngine, TextsWithPrecisionQuotesAndPadding) {
    const char* nullText = nullptr;
    ExpectTable({
        {"%s|%.2s|%5s|%-4s|", {"abc", "abc", "ab", "ab"}, "abc|ab|   ab|ab  |"},
        {"%05s", {"ab"}, "000ab"},
        {"%'s|%'.1s|%'5s", {"hi", "hello", "a"}, "\"hi\"|\"h\"|  \"a\""},
        {"%s|%s|%.2s", {nullptr, nullText, nullptr}, "(null)|(null)|(n"},
        {"%S", {L"wide"}, "wide"},
        {"[%S]", {L"\u00e9"}, "[\xE9]"},
        {"[%S|%3S]", {L"a\u0100b", L"a\u0100"}, "[| ]"},
        {"[%.1S]", {L"a\u0100"}, "[]"},  // the character past the precision still keeps the whole text out
        {"%s", {std::string("owned")}, "owned"},
    });
}

TEST(FormatEngine, WideOutputTakesWideTextForSAndNarrowForCapitalS) {
    EXPECT_EQ(FormatWide(L"%s=%S", {L"\u0100k", "v\xE9"}).text, "?k=v\xE9");
    EXPECT_EQ(FormatWide(L"%s", {"narrow"}).result, 0);
    EXPECT_EQ(FormatWide(L"%c", {0x263A}).result, 1);
}

// Exact ties go to the even digit, so 0.25 gives "0.2" and 2.5 gives "2"; 0.35 gives "0.3" because
// the nearest double lies just below it. Negative zero loses its sign, a negative precision from
// '*' falls back to six digits, and infinity is padded with spaces even under '0'.
TEST(FormatEngine, FixedAndExponentDigitsWithThreeDigitExponents) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ExpectTable({
        {"%.2e", {12345.678}, "1.23e+004"},
        {"%e|%E", {0.0, -1.5}, "0.000000e+000|-1.500000E+000"},
        {"%e|%e", {0.001, 1e300}, "1.000000e-003|1.000000e+300"},
        {"%#.0e|%.0e", {12345.0, 12345.0}, "1.e+004|1e+004"},
        {"%.2f|%.0f|%#.0f", {0.05, 3.0, 3.0}, "0.05|3|3."},
        {"%8.3f|%.3f", {-1.0, 1234.5}, "  -1.000|1234.500"},
        {"%f|%e", {-0.0, -0.0}, "0.000000|0.000000e+000"},
        {"%08.2f|%+f|% f", {-3.14159, 1.0, 1.0}, "-0003.14|+1.000000| 1.000000"},
        {"%f", {1e20}, "100000000000000000000.000000"},
        {"%.1f|%.1f|%.0f", {0.25, 0.35, 2.5}, "0.2|0.3|2"},
        {"%.*f", {-1, 1.5}, "1.500000"},
        {"%f|%f|%E|%5f|%05f", {inf, -inf, nan, inf, inf}, "inf|-inf|NAN|  inf|  inf"},
        {"%f", {1.5f}, "1.500000"},
    });
    const Formatted whole = FormatNarrow("%.300f", {1e300});
    // 301 digits before the point, the point itself, and 255 decimals because the requested 300 is
    // capped: 557 in all.
    EXPECT_EQ(whole.result, 301 + 1 + 255);
    EXPECT_EQ(whole.text.substr(0, 5), "10000");
}

// Unlike %e, %g keeps exponents of two digits here, while '0' padding still goes between the sign
// and the digits.
TEST(FormatEngine, GeneralFormatIsTheCLibrarysPaddedByTheEngine) {
    ExpectTable({
        {"%g|%G|%g", {1e20, 1e-10, 0.5}, "1e+20|1E-10|0.5"},
        {"%08.3g|%-8g|%+g", {-3.14159, 0.5, 2.0}, "-0003.14|0.5     |+2"},
        {"%#g|%.0g", {1.0, 123.0}, "1.00000|1e+02"},
    });
}

// A number before the colon picks the value, '@' consumes a value without printing it, and a
// second colon introduces flags and width. In "%{0:d:*}" index 0 covers two values, the width 5
// and the 42.
TEST(FormatEngine, BraceFormsPickSkipAndComment) {
    ExpectTable({
        {"%{1:s} %{0:d}", {7, "x"}, "x 7"},
        {"%{0:d}%{0:d}", {3}, "33"},
        {"%{@0:d}%{1:s}", {5, "y"}, "y"},
        {"%{0:s}%{1:d:05}", {"a", 42}, "a00042"},
        {"%{x}", {255}, "ff"},
        {"%{@x}%d", {1, 2}, "2"},
        {"%{1:d}%{0:s}%d", {"x", 7}, "7x7"},  // after a brace form the running index is its index plus one
        {"%{0:d:*}", {5, 42}, "   42"},
        {"%{0:d:*}%{0:d}%{1:d}", {5, 42, 7}, "   42542"},  // index 1 starts after the count recorded last
        {"%{- a comment -}ok|%{--}x", {}, "ok|x"},
        {"a%{-never closed", {}, "a"},
        {"%{-}%d", {}, ""},
    });
}

// The unknown letter uses up an index but no value, so in "%q%d" the 9 is still there for %d. In
// "%ld" the unknown letter is the l, which leaves the d as ordinary text.
TEST(FormatEngine, UnknownLettersTakeAnIndexAndWriteNothing) {
    ExpectTable({
        {"%q%d", {9}, "9"},
        {"%ld", {9}, "d"},
        {"%hd|%Ld", {9}, "d|d"},
        {"100%%|%", {}, "100%|"},
        {"%5", {}, ""},
        {"%I6d", {}, "6d"},
    });
}

// The pointer's type must fit the conversion: %n stores through int32_t or unsigned, %I64n through
// int64_t.
TEST(FormatEngine, NStoresTheCharactersWrittenBeforeIt) {
    int32_t count = -1;
    int64_t wideCount = -1;
    unsigned unsignedCount = 0;
    EXPECT_EQ(FormatNarrow("ab%ncd%I64nef%n", {&count, &wideCount, &unsignedCount}).text, "abcdef");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(wideCount, 4);
    EXPECT_EQ(unsignedCount, 6u);
}

TEST(FormatEngine, TheHighestIndexIs255) {
    std::string format;
    std::vector<Arg> args;
    // These 255 conversions use indices 0 to 254, which leaves the value 2 at index 255.
    for (int i = 0; i < 255; ++i) {
        format += "%d";
        args.emplace_back(1);
    }
    args.emplace_back(2);
    EXPECT_EQ(FormatNarrow((format + "%{255:d}").c_str(), args).text, std::string(255, '1') + "2");
    // The second added %d would need index 256, and the failure empties the whole text, not just
    // the last conversion.
    EXPECT_EQ(FormatNarrow((format + "%d%d").c_str(), args).result, 0);
    EXPECT_EQ(FormatNarrow("%{256:d}", {1}).result, 0);
}

TEST(FormatEngine, TheEngineWritesNoFurtherThanItsBuffer) {
    // Two bytes more than the size of 10 passed below, so that a write past the limit would show.
    char buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), 'Z');
    EXPECT_EQ(xprintf::snprintf(buffer, 10, "%s", "0123456789"), -1);
    // Ten characters fill the buffer and leave no room for a terminator, so the text has to be
    // read with an explicit length.
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(buffer[10], 'Z');

    std::fill(std::begin(buffer), std::end(buffer), 'Z');
    EXPECT_EQ(xprintf::snprintf(buffer, 10, "%s", "012345678"), 9);
    EXPECT_STREQ(buffer, "012345678");

    std::fill(std::begin(buffer), std::end(buffer), 'Z');
    // With size 0 a format that produces output reports -1 and an empty one 0, and neither touches
    // the buffer.
    EXPECT_EQ(xprintf::snprintf(buffer, 0, "%d", 5), -1);
    EXPECT_EQ(xprintf::snprintf(buffer, 0, ""), 0);
    EXPECT_EQ(buffer[0], 'Z');

    EXPECT_EQ(xprintf::snprintf(nullptr, 100, "%d", 5), 0);
    EXPECT_EQ(xprintf::snprintf(buffer, 10, nullptr), 0);
    // A null format still ends the buffer, so the caller gets an empty string.
    EXPECT_EQ(buffer[0], 0);
}

TEST(FormatEngine, HugeWidthsStopAtTheBuffer) {
    char buffer[64];
    EXPECT_EQ(xprintf::snprintf(buffer, sizeof buffer, "%2147483647d", 1), -1);
    // This width exceeds even 64 bits, so reading it must not wrap round to a small number that
    // would fit.
    EXPECT_EQ(xprintf::snprintf(buffer, sizeof buffer, "%99999999999999999999d", 1), -1);
    EXPECT_EQ(xprintf::snprintf(buffer, sizeof buffer, "%{@0:d:2147483647}x", 1), 1);  // a silent one pads nothing
    EXPECT_STREQ(buffer, "x");
}

}  // namespace
