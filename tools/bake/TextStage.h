#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "tools/bake/ContentStages.h"

// The text stage: content/text/LOCALE/*.txt become lang/LL/properties/FenkStrings.txt, one per language, in UTF-8
// starting EF BB BF, LF only, in key order, without comments. Each value is checked against keys.txt (the key and
// its placeholders) and tags.txt (the brace tags a text may hold).

namespace bake {

/// A locale's source folder and the language folder of the resource folder it is written to.
struct TextLocale {
    const char* folder;
    const char* language;
};

inline constexpr std::array<TextLocale, 5> kTextLocales = {{
    {"DEDE", "de"},
    {"ENUS", "en"},
    {"ESES", "es"},
    {"FRFR", "fr"},
    {"ITIT", "it"},
}};

/// The locale whose values give every key's placeholders to the others.
inline constexpr char kReferenceLocale[] = "ENUS";

/// True for a character every font of the game carries: printable ASCII, U+00A0 to U+00FF and a few typographic
/// marks, the line break of a joined value among them.
bool InRepertoire(char32_t point);

/// The values of lettering.txt per locale folder, keyed with brackets.
using Lettering = std::map<std::string, std::map<std::string, std::string>>;

/// Reads, checks and writes the strings into `resources`; the lettering values go to `lettering`.
bool BakeTexts(const std::filesystem::path& content, ResourceFiles* resources, Lettering* lettering,
               StageReport* report, std::string* error);

/// The string file's bytes, as the game's string table reads them: the mark, then each key line and its value's
/// lines, a value line starting '[' written after a '\\'; no comments (a '#' line within a value is text there).
std::string WriteStringFile(const std::map<std::string, std::string>& values);

}  // namespace bake
