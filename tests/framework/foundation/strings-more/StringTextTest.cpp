/*
 * Pins the text helpers for trimming, comparing, joining, URL escaping and XML entity decoding
 * against exact expected strings. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/foundation/StringUtils.h"

namespace {

TEST(StringText, TrimmingRemovesExactlyTheSixAsciiSpaces) {
    EXPECT_EQ(Kavo::TrimWString(L" \t x y \n"), L"x y");
    EXPECT_EQ(Kavo::TrimWString(L"   "), L"");
    EXPECT_EQ(Kavo::TrimWString(L""), L"");
    EXPECT_EQ(Kavo::TrimWString(L"\v\f\rz\r"), L"z");
    EXPECT_EQ(Kavo::TrimWString(L"\u00a0z\u3000"), L"\u00a0z\u3000");  // no-break and ideographic spaces stay
    EXPECT_EQ(Kavo::TrimString(" \tkey = value\r\n"), "key = value");
    EXPECT_EQ(Kavo::TrimString("\xA0x"), "\xA0x");
}

TEST(StringText, WideCompareNoCaseLowersOnlyAsciiLetters) {
    EXPECT_EQ(Kavo::WideCompareNoCase(L"Abc", L"aBC"), 0);
    EXPECT_LT(Kavo::WideCompareNoCase(L"a", L"b"), 0);
    // The result is the difference of the first unequal lowered characters, 'b' - 'a' = 1. The end
    // of a text counts as 0, so the next line gives 'b' itself.
    EXPECT_EQ(Kavo::WideCompareNoCase(L"B", L"a"), 1);
    EXPECT_EQ(Kavo::WideCompareNoCase(L"ab", L"a"), 'b');
    EXPECT_NE(Kavo::WideCompareNoCase(L"\u00c9", L"\u00e9"), 0);
    EXPECT_EQ(Kavo::WideCompareNoCase(L"\u00e9", L"\u00e9"), 0);
    // The true difference is 4294967294, which would wrap to -2 in 32 bits and reverse the order.
    const wchar_t high[] = {static_cast<wchar_t>(0x7FFFFFFF), 0};
    const wchar_t low[] = {static_cast<wchar_t>(-0x7FFFFFFF), 0};
    EXPECT_GT(Kavo::WideCompareNoCase(high, low), 0);  // saturated, not wrapped
}

TEST(StringText, NarrowHelpersCompareAndJoin) {
    EXPECT_TRUE(Kavo::StringEqualsCStr("abc", "abc"));
    EXPECT_FALSE(Kavo::StringEqualsCStr("abc", "abcd"));
    // The explicit length 4 keeps the embedded zero; a comparison that stopped there would wrongly
    // report a match.
    EXPECT_FALSE(Kavo::StringEqualsCStr(std::string("ab\0c", 4), "ab"));
    EXPECT_FALSE(Kavo::StringEqualsCStr("", nullptr));
    EXPECT_EQ(Kavo::StringConcat("images/", "a.png"), "images/a.png");
}

TEST(StringText, UrlEncodeEscapesWhatWouldBreakAQueryValue) {
    const std::pair<std::string, std::string> cases[] = {
        {"a b&c=d?e", "a%20b%26c=d%3Fe"},
        {"\t\n\r+%", "%09%0A%0D%2B%25"},
        {"a#b", "a%23b"},
        {"\xE9", "%E9"},
        {std::string("\0\x1F\x7F", 3), "%00%1F%7F"},
        {"path/x:y=z~!", "path/x:y=z~!"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(Kavo::UrlEncode(text), encoded) << text;
}

TEST(StringText, XmlEntitiesDecodeByExactName) {
    // An unknown name shrinks to a single '&', and a number that cannot be read becomes character
    // 0. Decoded text is not scanned again, so "&amp;lt;" stops at "&lt;". An '&' with no
    // semicolon after it stays.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"&lt;b&gt;", L"<b>"},   {L"&amp;&quot;&apos;", L"&\"'"},     {L"&#65;&#x42;", L"AB"},
        {L"&#x263A;", L"\u263A"}, {L"&nbsp;|&cr;", L" |\n"},           {L"&foo;x", L"&x"},
        {L"a & b", L"a & b"},     {L"&#zz;", std::wstring(1, L'\0')},  {L"&#;", L"&"},
        {L"&LT;", L"&"},          {L"&#X41;", std::wstring(1, L'\0')}, {L"&amp;lt;", L"&lt;"},
    };
    for (const auto& [text, decoded] : cases) EXPECT_EQ(Kavo::DecodeXmlEntities(text), decoded);
}

}  // namespace
