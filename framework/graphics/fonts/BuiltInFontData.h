#pragma once

#include <array>
#include <cstdint>

namespace Kavo {

/// The glyph sheet of the built-in 12 by 16 font behind every system font: 16 by 16 cells, the cell in row r and
/// column c holding character 16r + c. Stored at one bit a pixel, row by row from the top, each pixel row as six
/// 32-bit words with the leftmost pixel in the most significant bit; a set bit is ink.
namespace BuiltInFont {

constexpr int32_t kCellWidth = 12;
constexpr int32_t kCellHeight = 16;
constexpr int32_t kCellsPerRow = 16;
constexpr int32_t kCellRows = 16;
constexpr int32_t kSheetWidth = kCellWidth * kCellsPerRow;  // 192
constexpr int32_t kSheetHeight = kCellHeight * kCellRows;   // 256
constexpr int32_t kBitsPerWord = 32;
constexpr int32_t kWordsPerRow = kSheetWidth / kBitsPerWord;  // 6
constexpr int32_t kWordCount = kWordsPerRow * kSheetHeight;   // 1536
constexpr int32_t kGlyphCount = kCellsPerRow * kCellRows;     // 256

constexpr int32_t kAscent = 5;
constexpr int32_t kLineHeight = 16;
constexpr int32_t kGlyphOffset = -1;  // both ways: a cell's corner sits one pixel left of and above its place

/// The cell row each glyph stands on, and the blank columns at the cell's left edge.
constexpr int32_t kBaselineRow = 12;
constexpr int32_t kInkLeftColumn = 1;

constexpr int32_t kFirstPrintable = 32;  // space
constexpr int32_t kLastPrintable = 126;  // tilde
constexpr int32_t kFirstUpperBlank = 127;
constexpr int32_t kLastUpperBlank = 160;  // no-break space

/// The advance of each character code 0-255 in pixels.
constexpr std::array<uint8_t, kGlyphCount> MakeWidths() {
    constexpr std::array<uint8_t, kLastPrintable - kFirstPrintable + 1> kPrintable = {
        3,  2, 4, 6, 6, 10, 7, 2,  4, 4, 4, 6, 3, 4, 3, 3,  // space to slash
        6,  6, 6, 6, 6, 6,  6, 6,  6, 6, 3, 3, 6, 6, 6, 6,  // 0 to ?
        11, 8, 7, 7, 7, 6,  6, 8,  7, 2, 5, 7, 6, 8, 7, 8,  // @ to O
        6,  8, 7, 7, 6, 7,  8, 10, 7, 8, 7, 3, 3, 3, 5, 6,  // P to _
        4,  6, 6, 6, 6, 6,  4, 6,  6, 2, 2, 5, 2, 8, 6, 6,  // ` to o
        6,  6, 4, 6, 3, 6,  6, 10, 6, 6, 6, 4, 2, 4, 6,     // p to ~
    };
    constexpr uint8_t kOtherWidth = 8;
    constexpr uint8_t kLineBreakWidth = 0;  // line feed and carriage return
    constexpr uint8_t kUUmlautWidth = 11;
    std::array<uint8_t, kGlyphCount> widths{};
    widths.fill(kOtherWidth);
    for (int32_t code = kFirstPrintable; code <= kLastPrintable; ++code) {
        widths[code] = kPrintable[code - kFirstPrintable];
    }
    widths['\n'] = kLineBreakWidth;
    widths['\r'] = kLineBreakWidth;
    widths[0xFC] = kUUmlautWidth;
    return widths;
}

constexpr std::array<uint8_t, kGlyphCount> kWidths = MakeWidths();

/// Whether a cell is left blank: the control codes and space, and delete to no-break space.
constexpr bool IsBlankCell(int32_t code) {
    return code <= kFirstPrintable || (code >= kFirstUpperBlank && code <= kLastUpperBlank);
}

/// The committed sheet (BuiltInFontBitmap.cpp), made by tools/fontbitmap.
extern const std::array<uint32_t, kWordCount> kBitmap;

}  // namespace BuiltInFont

}  // namespace Kavo
