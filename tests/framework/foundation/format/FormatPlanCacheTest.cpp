// The engine keeps the plans of recent formats. Formatting with the cache must give exactly what parsing afresh
// gives, on the first use of a format and on every later one, and a format whose text changed at the same address
// must be read anew.

#include <cstring>
#include <string>
#include <vector>

#include "framework/foundation/FormatExtensions.h"
#include "framework/foundation/FormatPlan.h"
#include "tests/framework/foundation/format/FormatCases.h"

namespace {

using xprintf::Arg;

class FormatPlanCache : public testing::Test {
protected:
    void TearDown() override { xprintf::UsePlanCache(true); }
};

Formatted Afresh(const char* format, const std::vector<Arg>& args) {
    xprintf::UsePlanCache(false);
    const Formatted out = FormatNarrow(format, args);
    xprintf::UsePlanCache(true);
    return out;
}

TEST_F(FormatPlanCache, CachedPlansFormatAsParsingAfresh) {
    int32_t count = 0;
    const std::vector<FormatCase> cases = {
        {"unit %d named %s at %.2f flags %x, again %{1:s}", {1234, "Gargantuar", 318.4567, 0xBEEFu}, ""},
        {"%{1:s} %{0:d}", {7, "x"}, ""},
        {"%{0:d:*}%{0:d}%{1:d}", {5, 42, 7}, ""},
        {"%{- comment -}ok %5.1f|%-6s|%+05d", {2.25, "ab", 3}, ""},
        {"ab%ncd", {&count}, ""},
        {"100%%|%", {}, ""},
        {"%d %d", {1}, ""},           // too few values
        {"%d", {"text"}, ""},         // a value of the wrong kind
        {"%{2:d}", {1, 2, 3}, ""},    // indices 0 and 1 unused
        {"%{unknownname}", {1}, ""},  // no such named conversion
        {"%I64d|%S|%c", {int64_t{1} << 40, L"wide", 'q'}, ""},
    };
    for (const FormatCase& c : cases) {
        const Formatted reference = Afresh(c.format, c.args);
        for (int use = 0; use < 3; ++use) {
            const Formatted cached = FormatNarrow(c.format, c.args);
            EXPECT_EQ(cached.text, reference.text) << c << ", use " << use;
            EXPECT_EQ(cached.result, reference.result) << c << ", use " << use;
        }
    }
    // A cached plan still checks each call's values: the same format with values of the wrong kind is invalid.
    const char* format = "%d and %s";
    EXPECT_EQ(FormatNarrow(format, {1, "a"}).text, "1 and a");
    EXPECT_EQ(FormatNarrow(format, {"a", 1}).result, 0);
    EXPECT_EQ(FormatNarrow(format, {2, "b"}).text, "2 and b");
}

TEST_F(FormatPlanCache, ANewTextAtTheSameAddressIsParsedAnew) {
    char format[32];
    std::strcpy(format, "first %d");
    EXPECT_EQ(FormatNarrow(format, {1}).text, "first 1");
    EXPECT_EQ(FormatNarrow(format, {2}).text, "first 2");
    std::strcpy(format, "then %s");
    EXPECT_EQ(FormatNarrow(format, {"x"}).text, "then x");
    std::strcpy(format, "then %sy");  // a longer text with the same start
    EXPECT_EQ(FormatNarrow(format, {"x"}).text, "then xy");
    std::strcpy(format, "th");
    EXPECT_EQ(FormatNarrow(format, {}).text, "th");
}

TEST_F(FormatPlanCache, ANameRegisteredAfterAFailedUseIsFoundTheNextTime) {
    const char* format = "<%{plancachename}>";
    EXPECT_EQ(FormatNarrow(format, {5}).result, 0);
    ASSERT_TRUE(xprintf::RegisterFormatExtension<char>(
        "plancachename",
        [](xprintf::TBufferWriter<char>* writer, const char*, xprintf::ArgCursor& cursor, const char*) {
            const std::string text = std::to_string(cursor.ReadInt32() * 2);
            writer->PutString(text.c_str(), static_cast<int>(text.size()));
        },
        xprintf::ArgKinds{xprintf::ArgKind::Int32}));
    EXPECT_EQ(FormatNarrow(format, {5}).text, "<10>");
    EXPECT_EQ(FormatNarrow(format, {6}).text, "<12>");
}

TEST_F(FormatPlanCache, FormatsSharingACacheEntryTakeItInTurn) {
    // More formats than the cache holds, used round and round, so that entries are replaced while in use.
    std::vector<std::string> formats;
    for (int i = 0; i < 40; ++i) formats.push_back("f" + std::to_string(i) + " %d %s");
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < formats.size(); ++i) {
            EXPECT_EQ(FormatNarrow(formats[i].c_str(), {round, "s"}).text,
                      "f" + std::to_string(i) + " " + std::to_string(round) + " s");
        }
    }
}

}  // namespace
