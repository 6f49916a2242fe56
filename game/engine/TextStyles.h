#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {
class Font;
}

/// One style of formatted text, switched on by its name in braces ("{KEYWORD}"). A style without a font (or whose
/// font handle is still null) keeps the caller's font, one without a colour the caller's colour.
struct TextStyle {
    std::wstring name;
    Kavo::Font* const* font = nullptr;  // the address of a font handle, filled when its group loads
    std::optional<Kavo::Color> color;
    int32_t spacingAdjustment = 0;  // added to the line spacing of a line drawn in this style
    uint32_t flags = 0;             // TextStyleFlags
};

namespace TextStyleFlags {
/// The style of text about the magnet: hidden (alpha 0, lines collapsed) until the player owns one.
inline constexpr uint32_t kMagnet = 1 << 1;
}  // namespace TextStyleFlags

/// The styles formatted text may switch between. The application holds one table and hands it out; screens change
/// a style's colour and spacing in place (the almanac hides the magnet styles), so the table is mutable. Main
/// thread only.
class TextStyleTable {
public:
    /// The game's styles: NORMAL, KEYWORD, STAT, TITLE, CREDITS1, CREDITS2, METAL and KEYMETAL.
    TextStyleTable();

    /// The style of that name, or null.
    TextStyle* Find(std::wstring_view name);
    const TextStyle* Find(std::wstring_view name) const;

    std::vector<TextStyle>& Rows() { return mRows; }
    const std::vector<TextStyle>& Rows() const { return mRows; }

private:
    std::vector<TextStyle> mRows;
};

/// The program's one table, which the formatted-text drawer reads.
TextStyleTable& GetTextStyleTable();
