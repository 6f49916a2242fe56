/*
 * Runs FormatString, FormatWString and their VFormat forms through length limits, named
 * conversions and use on several threads. A format that cannot be used with its values, and a text
 * over the limit, both come back as an empty string, so an expected "" here usually means a
 * refusal. Conversions registered by a format stay known to later formats in the same process, and
 * the tests share them. That is why the check on the state before any registration runs in a
 * process of its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "framework/foundation/Format.h"
#include "framework/foundation/FormatExtensions.h"
#include "tests/framework/foundation/format/FormatCases.h"

namespace {

using Kavo::FormatString;
using Kavo::FormatWString;

TEST(FormatString, GrowsUntilTheTextFitsUpToItsLimit) {
    EXPECT_EQ(FormatString("%d-%s", 7, "x"), "7-x");
    // The lengths step across 160 and end at 1310719, the longest text given back; one character
    // more gives an empty string, not a shortened one.
    for (size_t length : {159u, 160u, 161u, 5000u, 1310719u}) {
        const std::string text(length, 'a');
        EXPECT_EQ(FormatString("%s", text), text) << length;
    }
    EXPECT_EQ(FormatString("%s", std::string(1310720, 'a')), "");
    // Padding counts towards the limit: one digit and 1310718 spaces just fit.
    EXPECT_EQ(FormatString("%1310719d", 7).size(), 1310719u);
    EXPECT_EQ(FormatString("%d", "not a number"), "");
}

TEST(FormatString, WideFormatsGrowTheSameWay) {
    EXPECT_EQ(FormatWString(L"%s=%d", L"x", 5), L"x=5");
    EXPECT_EQ(FormatWString(L"%S", "ab"), L"ab");
    // The limit counts characters, not bytes, so the wide text may be as long as the narrow one.
    const std::wstring text(1310719, L'\u263A');
    EXPECT_EQ(FormatWString(L"%s", text), text);
    EXPECT_EQ(FormatWString(L"%s", std::wstring(1310720, L'a')), L"");
    EXPECT_EQ(FormatWString(std::wstring(L"[%s_DESCRIPTION]"), L"PEA"), L"[PEA_DESCRIPTION]");
}

TEST(FormatString, IfAndSwitchPickAnAlternativeByTheirInteger) {
    // For if, any value but 0 picks the first alternative and 0 the last, so a lone alternative is
    // printed for 0 too. For switch the value is an index, and one outside the list, such as 7 or
    // -1, picks the last. With {9, 0}, %{1:if:on|off} reads the 0 and prints off, then %{0:d}
    // prints 9. The @0 form prints nothing, and the %d after it takes the second value.
    const std::vector<FormatCase> cases = {
        {"%{if:yes|no}", {0}, "no"},
        {"%{if:yes|no}", {5}, "yes"},
        {"%{if:yes|no}", {-1}, "yes"},
        {"%{if:only}", {0}, "only"},
        {"%{switch:zero|one|two}", {0}, "zero"},
        {"%{switch:zero|one|two}", {2}, "two"},
        {"%{switch:zero|one|two}", {7}, "two"},
        {"%{switch:zero|one|two}", {-1}, "two"},
        {"%{SWITCH:a|b}", {1}, "b"},
        {"%{switch:a||c}", {1}, ""},
        {"%d %{if:s|} left", {3, 1}, "3 s left"},
        {"%{1:if:on|off}%{0:d}", {9, 0}, "off9"},
        {"%{@0:if:a|b}%d", {1, 2}, "2"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Kavo::VFormatString(c.format, c.args), c.expected) << c;
        // Both widths get the same argument list, so only the format text differs between the two
        // checks.
        const std::wstring wide = Widen(c.format);
        EXPECT_EQ(Kavo::VFormatWString(wide.c_str(), c.args), Widen(c.expected)) << "wide " << c;
    }
    EXPECT_EQ(FormatString("%{2:if:a|b}", 1), "");
    EXPECT_EQ(FormatString("%{if:a|b}", "text"), "");
}

TEST(FormatString, Pvec3PrintsThreeFloatsInNarrowAndWideFormats) {
    const float vector[3] = {1, 2, 3};
    const float mixed[3] = {1, 2.5f, -3};
    EXPECT_EQ(FormatString("%{pvec3:.2}", vector), "(1.00, 2.00, 3.00)");
    EXPECT_EQ(FormatString("%{pvec3}", vector), "(1.000000, 2.000000, 3.000000)");
    EXPECT_EQ(FormatString("%{pvec3:.1}", mixed), "(1.0, 2.5, -3.0)");
    // The spec applies to each of the three floats, not to the whole: width 6 with a sign turns 1
    // into two spaces and +1.0.
    EXPECT_EQ(FormatString("%{pvec3:+6.1}", mixed), "(  +1.0,   +2.5,   -3.0)");
    EXPECT_EQ(FormatWString(L"%{pvec3:.0}", vector), L"(1, 2, 3)");
    EXPECT_EQ(FormatString("%{pvec3}", nullptr), "(null)");
    // A pointer to int is another kind of argument than a pointer to float, so the format is
    // refused instead of printing the integers' bits as floats.
    const int notFloats[3] = {1, 2, 3};
    EXPECT_EQ(FormatString("%{pvec3}", notFloats), "");
}

TEST(FormatString, Pvec3RefusesSpecsThatAreNotFlagsWidthAndPrecision) {
    const float vector[3] = {1, 2, 3};
    // A conversion letter, a star or a further % in the spec spoils the whole format, even though
    // the vector itself is a fitting value.
    for (const char* format : {"%{pvec3:s}", "%{pvec3:n}", "%{pvec3:*}", "%{pvec3:.2f%s}", "%{pvec3:%}"}) {
        EXPECT_EQ(FormatString(format, vector), "") << format;
    }
}

// Writes the first character of the spec, or a star if the spec is empty, as often as the integer
// argument says. The length 1 passed to PutString keeps a longer spec from being written whole; a
// count of 0 or less writes nothing.
void Stars(xprintf::TBufferWriter<char>* writer, const char*, xprintf::ArgCursor& cursor, const char* spec) {
    const auto count = static_cast<int32_t>(cursor.ReadInt32());
    for (int32_t i = 0; i < count; ++i) writer->PutString(spec[0] != 0 ? spec : "*", 1);
}

// The length 0 makes PutString run to the terminator. The name arrives as the format spells it, so
// %{Tag} prints Tag although tag was registered.
void WideTag(xprintf::TBufferWriter<wchar_t>* writer, const wchar_t* name, xprintf::ArgCursor& cursor, const wchar_t*) {
    writer->PutString(name, 0);
    writer->PutString(cursor.ReadWideText(), 0);
}

TEST(FormatString, AFormatCanRegisterAConversionForLaterFormats) {
    const xprintf::FormatHandler stars = Stars;
    const xprintf::ArgKinds oneInteger{xprintf::ArgKind::Int32};
    EXPECT_EQ(FormatString("%{register:stars}", stars, oneInteger), "");
    // Names match in any case, and the text after the colon reaches the handler as its spec.
    EXPECT_EQ(FormatString("[%{stars}|%{STARS:#}]", 3, 2), "[***|##]");
    EXPECT_EQ(FormatString("%{stars}", "three"), "");   // checked against the kinds it was registered with
    EXPECT_EQ(FormatWString(L"%{stars:+}", 2), L"++");  // a narrow handler serves a wide format too

    const xprintf::WFormatHandler tag = WideTag;
    const xprintf::ArgKinds oneWideText{xprintf::ArgKind::WideText};
    EXPECT_EQ(FormatWString(L"%{register:tag}", tag, oneWideText), L"");
    EXPECT_EQ(FormatWString(L"%{Tag}", L"\u263A"), L"Tag\u263A");
    EXPECT_EQ(FormatString("%{tag}", "x"), "");                          // wide handlers stay with wide formats
    EXPECT_EQ(FormatWString(L"%{register:x}", stars, oneInteger), L"");  // a narrow handler for a wide register
}

TEST(FormatString, FormattingAndRegisteringOnSeveralThreads) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                // Each thread prints its own number t, so a value or buffer mixed up between
                // threads would show in the text.
                if (FormatString("%{if:a|b}%d", i % 2, t) != (i % 2 ? "a" : "b") + std::to_string(t)) ++wrong;
            }
        });
    }
    threads.emplace_back([] {
        const xprintf::FormatHandler stars = Stars;
        const xprintf::ArgKinds oneInteger{xprintf::ArgKind::Int32};
        // The fifth thread registers one name over and over while the other four look up theirs.
        for (int i = 0; i < 200; ++i) FormatString("%{register:more}", stars, oneInteger);
    });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

/// The built-ins arrive with the first FormatString; the engine's own entry points never register them. A fresh
/// process is needed to see the registry before that.
TEST(FormatStringDeathTest, TheEngineKnowsNoBuiltInsBeforeTheFirstFormatString) {
    // In this style the child starts the program anew; a plain fork would inherit whatever earlier
    // tests had registered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if snprintf gives 0 before the FormatWString call and 1, the
    // length of "a", after it. An empty wide format is enough to make the narrow conversion known.
    EXPECT_EXIT(
        {
            char buffer[16];
            const bool unknownBefore = xprintf::snprintf(buffer, sizeof buffer, "%{if:a|b}", 1) == 0;
            Kavo::FormatWString(L"");
            const bool knownAfter = xprintf::snprintf(buffer, sizeof buffer, "%{if:a|b}", 1) == 1;
            std::exit(unknownBefore && knownAfter ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
