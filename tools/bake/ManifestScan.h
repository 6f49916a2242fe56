#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

// The baker's own pass over the content's resources.xml, beside the game's manifest reader: it writes the
// description's tree for the resource folder without the baker's attributes, and finds what the game's reader
// passes over in silence.

namespace bake {

struct ManifestScan {
    std::string manifest;                      // the tree to write as properties/resources.xml
    std::set<std::string> uncompressedGroups;  // groups a section of which says compress="false"
};

/// One part of the written manifest: a file, or a text the baker made itself.
struct ManifestSource {
    std::string path;  // the file, or the text's name in messages
    std::optional<std::wstring> text;
};

/// Reads the sources in order into one tree, which the first source's root element holds; false with the reason in
/// `error` when one cannot be read or an "Image" lacks its id or path.
bool ScanManifest(const std::vector<ManifestSource>& sources, ManifestScan* scan, std::string* error);

}  // namespace bake
