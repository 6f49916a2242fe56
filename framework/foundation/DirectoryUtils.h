#pragma once

#include <string>

// Folder operations of the download caches: emptying a folder, copying a tree, testing a path. They walk folders
// with the free-standing search (FileDriver.h), which never follows a link, and report only through their result.

namespace Kavo {

/// Deletes every file, link and sub-folder inside the folder; the folder itself stays. A path shorter than two
/// characters ("" or "/") is refused. Goes on past an entry it cannot remove; true when every entry went.
bool DeleteDirectoryContents(const std::string& folder);

/// Copies the source tree into the destination, making folders as needed and overwriting files. The first failure
/// stops the copy and keeps what was copied; a source that holds a link or a device is refused when the walk meets
/// it. A source that cannot be searched creates nothing.
bool CopyDirectoryTree(const std::string& sourceFolder, const std::string& destinationFolder);

/// True when the path exists, file or folder.
bool PathExists(const std::string& path);

}  // namespace Kavo
