/*
 * Builds the game's text styles once and finds them by exact name in a linear scan. Rows keep the
 * address of a font handle and not the font itself, so the table can be built before the fonts are
 * loaded.
 */
#include "game/engine/TextStyles.h"

#include "generated/resources/ResourceHandles.h"

namespace {

// The game's own look for its styled text: warm keywords, green figures, a metal grey for the magnet's lines.
constexpr Kavo::Color kKeywordColor(226, 88, 47);
constexpr Kavo::Color kStatColor(47, 125, 85);
constexpr Kavo::Color kCreditsRoleColor(242, 158, 46);
constexpr Kavo::Color kCreditsNameColor(251, 243, 223);
constexpr Kavo::Color kMetalColor(86, 96, 127);
constexpr Kavo::Color kKeyMetalColor(194, 51, 93);

}  // namespace

TextStyleTable::TextStyleTable() {
    mRows = {
        TextStyle{L"NORMAL", nullptr, std::nullopt, 0, 0},
        TextStyle{L"KEYWORD", nullptr, kKeywordColor, 0, 0},
        TextStyle{L"STAT", nullptr, kStatColor, 0, 0},
        TextStyle{L"TITLE", &FONT_HOUSEOFTERROR16, std::nullopt, 0, 0},
        TextStyle{L"CREDITS1", &FONT_HOUSEOFTERROR16, kCreditsRoleColor, 0, 0},
        TextStyle{L"CREDITS2", nullptr, kCreditsNameColor, 0, 0},
        TextStyle{L"METAL", nullptr, kMetalColor, 0, TextStyleFlags::kMagnet},
        TextStyle{L"KEYMETAL", nullptr, kKeyMetalColor, 0, TextStyleFlags::kMagnet},
    };
}

// The result points into mRows, so adding or removing rows through Rows() can leave it dangling.
TextStyle* TextStyleTable::Find(std::wstring_view name) {
    for (TextStyle& style : mRows) {
        if (style.name == name) return &style;
    }
    return nullptr;
}

const TextStyle* TextStyleTable::Find(std::wstring_view name) const {
    // Dropping const is harmless because the other overload only reads.
    return const_cast<TextStyleTable*>(this)->Find(name);
}

TextStyleTable& GetTextStyleTable() {
    // Built on the first call, then shared.
    static TextStyleTable table;
    return table;
}
