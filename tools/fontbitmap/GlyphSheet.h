#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/graphics/fonts/BuiltInFontData.h"

namespace FontBitmap {

using Sheet = std::array<uint32_t, Kavo::BuiltInFont::kWordCount>;

/// The built-in font's glyph sheet, rasterised from the outline font at `fontPath` one bit a pixel: each glyph left
/// aligned at the cell's first ink column, standing on the baseline row, and squeezed (never cut) to fit its advance
/// and the cell. Empty, with a message in `error`, when the font cannot be read.
std::optional<Sheet> RasteriseSheet(const std::string& fontPath, std::string* error);

/// The sheet as the C++ source file that the framework commits.
std::string FormatSheetSource(const Sheet& sheet);

}  // namespace FontBitmap
