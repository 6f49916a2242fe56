#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/dialogs/LegalDialog.h"
#include "game/dialogs/NewUserDialog.h"
#include "tests/game/dialogs/support/LegalSplitReference.h"

// The name rules of the name dialogs and the splitting of a long usage text, neither of which needs the running
// game: the split is checked against the measure-every-character walk over a measure of known behaviour.

namespace {

TEST(PlayerNames, CleaningDropsLeadingSpacesKeepsOneOfARunAndDropsOneTrailing) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* name;
    };
    for (const Case& c : {Case{L"  Ann   Lee ", L"Ann Lee"}, Case{L"     ", L""}, Case{L"", L""}, Case{L"Bob", L"Bob"},
                          Case{L"a  b  c  ", L"a b c"}, Case{L" 7", L"7"}}) {
        EXPECT_EQ(NewUserDialog::CleanName(c.typed), c.name) << '"' << std::wstring(c.typed).size() << '"';
    }
}

TEST(PlayerNames, OnlyTheCLocalesLettersAndDigitsAndTheSpaceMayBeTyped) {
    for (const wchar_t c : std::wstring(L"AZaz09 mQ5")) EXPECT_TRUE(NewUserDialog::IsNameChar(c)) << int(c);
    for (const wchar_t c : std::wstring(L"-_.!\t\u00eb\u00c9\u0416\u4e2d/"))
        EXPECT_FALSE(NewUserDialog::IsNameChar(c)) << int(c);
}

constexpr int32_t kLineChars = 20;
constexpr int32_t kLineHeight = 10;

/// Height of a text wrapped greedily at spaces into lines of 20 characters (a longer word takes its own lines),
/// line feeds breaking too: never shrinks as the text grows.
int32_t WrappedHeight(const std::wstring& text) {
    if (text.empty()) return 0;
    int32_t lines = 1;
    int32_t column = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == L'\n') {
            ++lines;
            column = 0;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != L' ' && text[end] != L'\n') ++end;
        int32_t word = static_cast<int32_t>(end - i);
        if (column > 0 && column + word > kLineChars) {
            ++lines;
            column = 0;
        }
        while (word > kLineChars) {
            ++lines;
            word -= kLineChars;
        }
        column += word;
        i = end;
        if (i < text.size() && text[i] == L' ') {
            ++column;
            ++i;
        }
    }
    return lines * kLineHeight;
}

using LegalSplitReference::IsBreak;
using LegalSplitReference::SplitByEveryCharacter;

std::wstring Words(uint32_t seed, int32_t count) {
    std::mt19937 random(seed);
    std::wstring text;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = 1 + static_cast<int32_t>(random() % 9);
        text.append(static_cast<size_t>(length), static_cast<wchar_t>(L'a' + random() % 26));
        text += random() % 7 == 0 ? L'\n' : L' ';
    }
    text.pop_back();
    return text;
}

TEST(LegalText, PartsEqualTheEveryCharacterWalkAndEndAtBreaksUnderTheLimit) {
    const LegalTextMeasure measure = WrappedHeight;
    constexpr int32_t kLimit = 45;  // four lines fit, the fifth reaches it
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const std::wstring text = Words(seed, 300);
        const std::vector<std::wstring> parts = SplitLegalText(text, measure, kLimit);
        EXPECT_EQ(parts, SplitByEveryCharacter(text, measure, kLimit)) << seed;
        ASSERT_GT(parts.size(), 10u);
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            EXPECT_TRUE(IsBreak(parts[i].back())) << seed << " part " << i;
            EXPECT_LT(measure(parts[i]), kLimit) << seed << " part " << i;
        }
    }
    EXPECT_EQ(SplitLegalText(L"short text", measure, kLimit), std::vector<std::wstring>{L"short text"});
}

TEST(LegalText, ARunLongerThanAPartEndsAtItsLastFittingCharacterAndTheSplitEnds) {
    const LegalTextMeasure measure = WrappedHeight;
    constexpr int32_t kLimit = 45;
    const std::wstring word(3000, L'x');
    const std::vector<std::wstring> parts = SplitLegalText(word, measure, kLimit);
    EXPECT_EQ(parts, SplitByEveryCharacter(word, measure, kLimit));
    ASSERT_EQ(parts.size(), 38u) << "80 characters a part: the 81st reaches a fifth line";
    size_t total = 0;
    for (const std::wstring& part : parts) {
        EXPECT_FALSE(part.empty());
        total += part.size();
    }
    EXPECT_EQ(total, word.size());

    // Even a measure that no single character fits under moves on one character a part.
    const auto tooTall = [](const std::wstring&) { return 100; };
    EXPECT_EQ(SplitLegalText(L"ab c", tooTall, kLimit), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

}  // namespace
