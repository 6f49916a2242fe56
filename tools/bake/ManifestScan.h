#pragma once

#include <set>
#include <string>

// The baker's own pass over the content's resources.xml, beside the game's manifest reader: it writes the
// description's tree for the resource folder without the baker's attributes, and finds what the game's reader
// passes over in silence.

namespace bake {

struct ManifestScan {
    std::string manifest;                      // the tree to write as properties/resources.xml
    std::set<std::string> uncompressedGroups;  // groups a section of which says compress="false"
};

/// Reads the file; false with the reason in `error` when it cannot be read or an "Image" lacks its id or path.
bool ScanManifest(const std::string& path, ManifestScan* scan, std::string* error);

}  // namespace bake
