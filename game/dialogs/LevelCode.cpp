/*
 * Turns typed text into a game mode or a level number by trying a fixed series of patterns, the
 * mode patterns first. ParseLevelCode hands each pattern to Scan, which walks text and pattern
 * together and gets its numbers from ReadNumber. A pattern is accepted by how many numbers Scan
 * reports, so one that matches only in part falls through to the next.
 */
#include "game/dialogs/LevelCode.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

constexpr int64_t kSaturation = int64_t{1} << 40;  // far beyond any value a code can use
constexpr int32_t kModeMax = 127;
constexpr int64_t kAreaLevels = 10;

/// Reads a signed decimal number at `pos`, advancing past it; saturates instead of overflowing.
std::optional<int64_t> ReadNumber(const std::wstring& text, size_t& pos) {
    // Works on a copy, so a failed read leaves pos where it was.
    size_t at = pos;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) {
        negative = text[at] == L'-';
        ++at;
    }
    if (at >= text.size() || text[at] < L'0' || text[at] > L'9') return std::nullopt;
    int64_t value = 0;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') {
        // Capping at 2^40 after each digit leaves room in 64 bits for the times ten here and in
        // the area sum.
        value = std::min(value * 10 + (text[at] - L'0'), kSaturation);
        ++at;
    }
    pos = at;
    return negative ? -value : value;
}

/// Matches a pattern of literal characters and '#' (a number) from the start of the text; answers the numbers
/// read before the first mismatch.
int32_t Scan(const std::wstring& text, const wchar_t* pattern, std::array<int64_t, 2>& values) {
    size_t pos = 0;
    int32_t count = 0;
    for (const wchar_t* p = pattern; *p != L'\0'; ++p) {
        if (*p == L'#') {
            const std::optional<int64_t> number = ReadNumber(text, pos);
            if (!number.has_value()) return count;
            values[static_cast<size_t>(count++)] = *number;
        } else {
            if (pos >= text.size() || text[pos] != *p) return count;
            ++pos;
        }
    }
    return count;
}

struct LevelFormat {
    const wchar_t* pattern;
    int32_t values;
    int32_t finished;
};

// The two-number patterns stand before their short forms: "f#" also accepts "f3-4" and would stop
// at level 3.
constexpr std::array<LevelFormat, 6> kLevelFormats = {{
    {L"f#-#", 2, 1},
    {L"F#-#", 2, 1},
    {L"f#", 1, 1},
    {L"F#", 1, 1},
    {L"#-#", 2, 0},
    {L"#", 1, 0},
}};

}  // namespace

LevelCode ParseLevelCode(const std::wstring& text) {
    std::array<int64_t, 2> values{};
    for (const wchar_t* pattern : {L"c#", L"C#"}) {
        if (Scan(text, pattern, values) == 1) {
            return {LevelCode::Kind::Mode, static_cast<int32_t>(std::clamp<int64_t>(values[0], 0, kModeMax)), 0};
        }
    }
    for (const LevelFormat& format : kLevelFormats) {
        if (Scan(text, format.pattern, values) != format.values) continue;
        // "3-4" gives (3 - 1) * 10 + 4 = 24, and a plain "24" is taken as it stands.
        const int64_t level = format.values == 2 ? (values[0] - 1) * kAreaLevels + values[1] : values[0];
        if (level < 1 || level > std::numeric_limits<int32_t>::max()) return {};
        return {LevelCode::Kind::Level, static_cast<int32_t>(level), format.finished};
    }
    return {};
}
