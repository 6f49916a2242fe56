#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The authoring stages in front of the catalogue road. A content folder in the authoring layout (SVG pictures on one
// palette, font descriptions at 1024 art, sound recipes, note lists, string sources) is turned into a stage folder
// laid out as the catalogue road reads its content (images/ART/ID.png, images/ART/LANGUAGE/ID.png,
// fonts/ART/ID.font, sounds/ID.caf, with resources.xml and properties/), which the road then bakes. Texts, tunes and
// level data go straight to the resource folder. Every output is kept in bake/cache/ under a digest of all it
// depends on, so a bake of unchanged content renders and encodes nothing.

namespace bake {

struct StageOptions {
    std::filesystem::path stage;  // the stage folder; bake/cache/ lies beside it
    std::string catalogue;        // catalogue.txt
    unsigned jobs = 1;            // worker threads; no output depends on them
    bool strict = false;          // a missing item fails the bake
    std::set<std::string> only;   // the stages to run; empty: all
};

/// Something the catalogue, the key list or the tune list asks for and the content lacks.
struct MissingItem {
    std::string kind;  // "picture", "text", "tune", "level data", "font", "sound"
    std::string name;
    int32_t art = 0;     // 0: none
    std::string locale;  // "": none
};

struct StageReport {
    std::vector<MissingItem> missing;  // besides the catalogue's own count
    size_t missingTexts = 0;
    size_t wantedTexts = 0;
    size_t missingTunes = 0;
    size_t missingLevelData = 0;
    size_t rendered = 0;   // outputs made anew
    size_t fromCache = 0;  // outputs taken from the cache
};

/// The files a stage writes into the resource folder, by relative path: written only once the whole bake has
/// succeeded, so that a failing bake leaves the earlier resource folder as it was.
using ResourceFiles = std::map<std::string, std::vector<uint8_t>>;

/// True when the folder holds the authoring layout: any of paper/, pictures/, text/, levels/, or font
/// descriptions directly in fonts/, recipes in sounds/ or note lists in music/.
bool IsAuthoringLayout(const std::filesystem::path& content);

/// Runs the stages; false with "file:line: reason" (or the item named) in `error`.
bool RunContentStages(const std::filesystem::path& content, const StageOptions& options, ResourceFiles* resources,
                      StageReport* report, std::string* error);

/// The default stage folder: build/<preset>/bake/stage/ for a resource folder build/<preset>/resources/.
std::filesystem::path DefaultStageFolder(const std::filesystem::path& output);

}  // namespace bake
