#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A picture source's outline, read without a full XML parser: the root svg's children, each with its text and
// attributes. A top-level element with an id is a picture; <defs> and <style> children are the file's shared
// definitions. References that leave the document and font families other than the bake's two are refused here, so
// that no renderer ever silently draws nothing for them.

namespace bake {

struct SvgElement {
    std::string name;  // the tag
    std::map<std::string, std::string> attributes;
    std::string text;  // the whole element, as written
    int line = 0;
};

struct SvgFile {
    std::string shared;  // the defs and style elements, as written, in file order
    std::vector<SvgElement> pictures;
};

/// Reads the file's outline; false with "FILE:LINE: reason" in `error` for a file cut inside a tag, comment or
/// element, an `href` or `url()` other than "#fragment", or a `font-family` naming neither League Spartan nor Andika.
bool ScanSvg(std::string_view text, const std::string& file, SvgFile* svg, std::string* error);

/// The families a picture's text may use; the bake's own font configuration lists only these.
inline constexpr const char* kPictureFamilies[] = {"League Spartan", "Andika"};

/// Text escaped for XML character data and attribute values.
std::string EscapeXml(std::string_view text);

}  // namespace bake
