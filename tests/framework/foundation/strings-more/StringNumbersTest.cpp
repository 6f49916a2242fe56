/*
 * Pins how text turns into numbers and numbers into grouped digits. Each parsing table runs
 * through the narrow function and its wide twin, so the two must agree on both the result flag and
 * the value. The grouping test is the one with shared state: SetNumberGrouping changes what later
 * formatting calls produce, so that test depends on groups of three with a comma at its start and
 * puts them back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "framework/foundation/StringUtils.h"

namespace {

// One text with the flag and the value expected from it. A rejected text still has a value,
// because the output is written on failure too.
struct IntCase {
    const char* text;
    bool ok;
    int32_t value;
};

TEST(StringNumbers, StringToIntReadsDecimalAndPrefixedHexAndWraps) {
    // The marker x is accepted as the second character, after 0 or a minus: "-x10" is -16, while
    // "-0x10" has it third and fails. Large values keep their low 32 bits: 99999999999 less 23
    // times 4294967296 is 1215752191.
    const IntCase cases[] = {
        {"", false, 0},
        {"-", true, 0},
        {"0x", true, 0},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"1x", false, 0},
        {"0x1x", false, 0},
        {"-0x10", false, 0},
        {"-x10", true, -16},
        {"12a", false, 0},
        {"4294967295", true, -1},
        {"-2147483648", true, INT32_MIN},
        {"99999999999", true, 1215752191},
        {"+5", false, 0},
        {" 5", false, 0},
        {"x10", false, 0},
        {"0xFFFFFFFF", true, -1},
    };
    for (const IntCase& c : cases) {
        // No case expects 12345, so a call that returns false without writing 0 is caught.
        int32_t value = 12345;
        EXPECT_EQ(Kavo::StringToInt(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        int32_t wideValue = 12345;
        const std::wstring wide = Kavo::StringToWString(std::string(c.text));
        EXPECT_EQ(Kavo::WStringToInt(wide, &wideValue), c.ok) << c.text;
        EXPECT_EQ(wideValue, c.value) << c.text;
    }
}

struct DoubleCase {
    const char* text;
    bool ok;
    double value;
};

TEST(StringNumbers, StringToDoubleReadsDigitsAndAFractionOnly) {
    const DoubleCase cases[] = {
        {"3.25", true, 3.25}, {"-0.5", true, -0.5}, {".5", true, 0.5},     {"5.", true, 5.0},
        {".", true, 0.0},     {"1e3", false, 0.0},  {"1.2.3", false, 0.0}, {"+1", false, 0.0},
        {" 1", false, 0.0},   {"", false, 0.0},     {"12", true, 12.0},
    };
    for (const DoubleCase& c : cases) {
        double value = 99.0;
        EXPECT_EQ(Kavo::StringToDouble(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        double wideValue = 99.0;
        EXPECT_EQ(Kavo::WStringToDouble(Kavo::StringToWString(std::string(c.text)), &wideValue), c.ok) << c.text;
        EXPECT_EQ(wideValue, c.value) << c.text;
    }
    // Negative zero compares equal to 0.0, so an equality check would miss the sign; signbit shows
    // that a lone minus is kept.
    double negativeZero = 1.0;
    EXPECT_TRUE(Kavo::StringToDouble("-", &negativeZero));
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(StringNumbers, StringToDoubleAddsFractionDigitsOneWeightAtATime) {
    // 0.1 + 0.02 + 0.003 in doubles is not the double nearest 0.123, which a library conversion would give.
    double value = 0.0;
    ASSERT_TRUE(Kavo::StringToDouble("0.123", &value));
    // The comparison below is exact, so the weights come from repeated division by ten and are
    // added in reading order. Literals such as 0.01 or another order could round differently.
    double expected = 0.0;
    expected = expected + 1 * 0.1;
    expected = expected + 2 * (0.1 / 10.0);
    expected = expected + 3 * (0.1 / 10.0 / 10.0);
    EXPECT_EQ(value, expected);
}

TEST(StringNumbers, StrToIntTakesLeadingDigitsAndClampsTo32Bits) {
    // This parser clamps where StringToInt wraps: 99999999999 becomes INT32_MAX here. The sign
    // must touch the digits, and a no-break space is not skipped.
    const std::pair<const wchar_t*, int32_t> cases[] = {
        {L"  42abc", 42},
        {L"\t\n-17", -17},
        {L"+8", 8},
        {L"abc", 0},
        {L"", 0},
        {L"99999999999", INT32_MAX},
        {L"-99999999999999999999", INT32_MIN},
        {L"-2147483648", INT32_MIN},
        {L"2147483648", INT32_MAX},
        {L"- 5", 0},
        {L"\u00a05", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(Kavo::StrToInt(text), value) << Kavo::WStringToString(text);
}

TEST(StringNumbers, DigitGroupsFollowTheGroupingTexts) {
    EXPECT_EQ(Kavo::FormatIntWithSeparators(0), L"0");
    EXPECT_EQ(Kavo::FormatIntWithSeparators(999), L"999");
    EXPECT_EQ(Kavo::FormatIntWithSeparators(1000), L"1,000");
    EXPECT_EQ(Kavo::FormatIntWithSeparators(1234567), L"1,234,567");
    EXPECT_EQ(Kavo::FormatIntWithSeparators(-1000), L"-1,000");
    EXPECT_EQ(Kavo::FormatIntWithSeparators(INT32_MIN), L"-2,147,483,648");

    // Sizes count from the right and the last one repeats: sizes 3 and 2 cut 12345678 into 678,
    // 45, 23 and 1. An empty list, or a first size of 0, 0x7F or 0x80, leaves the digits whole. Of
    // a longer separator just the first character is used.
    const struct {
        std::wstring grouping;
        std::wstring separator;
        const wchar_t* expected;
    } cases[] = {
        {std::wstring{L'\3', L'\2'}, L",", L"1,23,45,678"},
        {L"", L",", L"12345678"},
        {std::wstring{L'\0'}, L",", L"12345678"},
        {std::wstring{L'\x7F'}, L",", L"12345678"},
        {std::wstring{L'\x80'}, L",", L"12345678"},
        {std::wstring{L'\2', L'\0', L'\1'}, L".", L"12.34.56.78"},  // a size of 0 repeats the one before
        {std::wstring{L'\4'}, L"\u00a0x", L"1234\u00a05678"},
        {std::wstring{L'\3'}, L"", L"12345678"},
    };
    for (const auto& c : cases) {
        Kavo::SetNumberGrouping(c.grouping, c.separator);
        EXPECT_EQ(Kavo::FormatIntWithSeparators(12345678), c.expected);
    }
    Kavo::SetNumberGrouping(std::wstring{L'\3'}, L",");
    EXPECT_EQ(Kavo::FormatUIntWithSeparators(18446744073709551615ull), L"18,446,744,073,709,551,615");

    // The appending forms write after what the text holds; one size a digit takes the most separators there are.
    std::wstring text = L"x";
    Kavo::AppendIntWithSeparators(INT32_MIN, text);
    EXPECT_EQ(text, L"x-2,147,483,648");
    Kavo::SetNumberGrouping(std::wstring{L'\1'}, L".");
    text = L"$";
    Kavo::AppendUIntWithSeparators(18446744073709551615ull, text);
    EXPECT_EQ(text, L"$1.8.4.4.6.7.4.4.0.7.3.7.0.9.5.5.1.6.1.5");
    // Without this, tests that run later in the same process would get single-digit groups with
    // dots.
    Kavo::SetNumberGrouping(std::wstring{L'\3'}, L",");
}

}  // namespace
