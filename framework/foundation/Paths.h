#pragma once

#include <string>
#include <string_view>

// Taking paths apart and putting them together. Paths are narrow; '\\' and '/' both count as separators wherever a
// separator is looked for. The last few functions only forward to the process-wide file driver.

namespace Kavo {

/// The part after the last separator; with `withoutExtension` also without the text from the last '.' on, when that
/// '.' lies after the separator. So ".cfg" after a separator gives an empty name.
std::string GetFileName(std::string_view path, bool withoutExtension = false);

/// The part before the last separator, or through it with `keepSeparator`; empty when the path has no separator.
std::string GetFileDir(std::string_view path, bool keepSeparator = false);

/// The path without one trailing separator, when it ends in one.
std::string RemoveTrailingSlash(std::string_view path);

/// Joins a relative path to a base folder. A path with a drive letter ("C:...") is returned unchanged. Leading "."
/// and ".." components fold into the base ("../x" against "/a/b/" is "/a/x"; a ".." beyond an empty base stays as
/// "../"); once an ordinary name is appended, the rest is taken over as it stands. A path that starts with a
/// separator keeps only the base's drive. The result uses one separator throughout: '\\' when either input holds
/// one, else '/'.
std::string ResolveRelativePath(std::string_view relativePath, std::string_view baseFolder);

/// ResolveRelativePath against the current working directory.
std::string MakeAbsolutePath(std::string_view path);

/// ResolveRelativePath against the resource folder.
std::string MakeResourcePath(std::string_view path);

/// The writable per-user data folder, ending in '/'; callers append relative names to it directly.
std::string GetUserDataFolder();

std::string GetCurrentDirectory();

/// True when the path exists; `isFolder`, when given, then tells whether it is a folder.
bool FileExists(const std::string& path, bool* isFolder = nullptr);

/// Creates every missing folder along the path.
bool MakeDirectories(const std::string& path);

/// Deletes a folder with everything in it; true when the folder is gone. A link is never followed.
bool DeleteDirectoryTree(const std::string& path);

}  // namespace Kavo
