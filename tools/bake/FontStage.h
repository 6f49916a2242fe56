#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/files/ImageLib.h"

// The bake's font stage: every NAME.font of the content becomes, beside it in the resource folder, the font
// description NAME.txt, one glyph sheet NAME_LAYER.png per layer and the description's compiled twin NAME.txt.cfw2,
// which the framework's own bitmap font writes from the description it has just read. A manifest's Font record
// names the description.

namespace bake {

/// Files the bake makes rather than copies, by path relative to the resource folder ('/' separators).
using GeneratedFiles = std::map<std::string, std::vector<uint8_t>>;

inline constexpr char kFontSourceExtension[] = ".font";
inline constexpr char kFontDescriptionExtension[] = ".txt";

/// The glyph sheets of each baked description, both by path relative to the resource folder ('/' separators).
using FontSheets = std::map<std::string, std::vector<std::string>>;

/// Bakes every ".font" file below the content folder into `generated`, and names each description's sheets in
/// `sheets`; false with the reason in `error`. With any font to bake this must run before the process reads its
/// first file, since it settles the file layer's folders on a staging folder of its own.
bool BakeFonts(const std::filesystem::path& content, GeneratedFiles* generated, FontSheets* sheets, std::string* error);

/// One layer's glyph sheet of a ".font", exactly as the stage bakes it, without reading the description back; null
/// with the reason in `error`.
std::unique_ptr<ImageLib::Image> RenderFontSheet(const std::filesystem::path& fontFile, const std::string& layer,
                                                 std::string* error);

}  // namespace bake
