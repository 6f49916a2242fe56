#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// The two folders the file driver settles on its first use, and the folder-making step that the driver, the
// documents folder and ReplaceFile share.

namespace Kavo {

/// Where the resources are: the folder given by the host's --resources, else "resources/" beside the program's
/// "bin/" folder. Ends in '/'; settled on the first call.
std::string GetBundleResourceFolder();

/// Where the game writes: the folder given by --user-dir, else $XDG_DATA_HOME/fenk/ when that is absolute, else
/// $HOME/.local/share/fenk/. Made (0700) when missing; ends in '/'; settled on the first call.
std::string GetDocumentsFolder();

/// The permission bits of every folder the driver and ReplaceFile make along a path.
constexpr mode_t kMadeFolderMode = 0775;

/// The path with every '\\' turned into '/'.
std::string ForwardSlashes(std::string_view path);

/// Creates the folder named by the text before each '/' of the path, then the whole path, with `mode`. A folder
/// that exists, or one that cannot be made, is passed over: the caller finds out when it uses the path.
void MakeFolderChain(const std::string& path, mode_t mode);

}  // namespace Kavo
