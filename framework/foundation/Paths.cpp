#include "framework/foundation/Paths.h"

#include <algorithm>

#include "framework/foundation/FileDriver.h"

namespace Kavo {

namespace {

constexpr std::string_view kSeparators = "/\\";
constexpr size_t npos = std::string_view::npos;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// "C:..." carries a drive letter: such a path is already absolute.
bool HasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':';
}

// One ".." against the working copy of the base, which is empty or ends in a separator. The last folder name ends
// just before that trailing separator and starts after the separator before it (or at the start of the copy); the
// copy is cut back to where it starts. A name that is itself ".." (a base already climbing out) and an empty copy
// climb one level further instead.
void StepUp(std::string& copy, char separator) {
    const auto climb = [&] {
        copy += "..";
        copy += separator;
    };
    if (copy.empty()) return climb();
    const size_t end = copy.size() - 1;
    size_t start = 0;
    if (end > 0) {
        const size_t before = copy.find_last_of(kSeparators, end - 1);
        if (before != npos) start = before + 1;
    }
    if (std::string_view(copy).substr(start, end - start) == "..") return climb();
    copy.resize(start);
}

}  // namespace

std::string GetFileName(std::string_view path, bool withoutExtension) {
    const size_t separator = path.find_last_of(kSeparators);
    const size_t start = separator == npos ? 0 : separator + 1;
    if (withoutExtension) {
        const size_t dot = path.rfind('.');
        if (dot != npos && (separator == npos || dot > separator)) return std::string(path.substr(start, dot - start));
    }
    return std::string(path.substr(start));
}

std::string GetFileDir(std::string_view path, bool keepSeparator) {
    const size_t separator = path.find_last_of(kSeparators);
    if (separator == npos) return std::string();
    return std::string(path.substr(0, keepSeparator ? separator + 1 : separator));
}

std::string RemoveTrailingSlash(std::string_view path) {
    if (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
    return std::string(path);
}

std::string ResolveRelativePath(std::string_view relativePath, std::string_view baseFolder) {
    if (HasDrive(relativePath)) return std::string(relativePath);

    const bool backslashes = relativePath.find('\\') != npos || baseFolder.find('\\') != npos;
    const char separator = backslashes ? '\\' : '/';

    std::string drive;
    std::string copy(baseFolder);
    if (HasDrive(copy)) {
        drive = copy.substr(0, 2);
        copy.erase(0, 2);
    }
    if (!copy.empty() && !IsSeparator(copy.back())) copy += separator;

    // Only leading "." and ".." fold into the base; the first ordinary name (or a leading separator) ends the walk
    // and the rest is taken over as it stands.
    std::string_view rest = relativePath;
    while (!rest.empty()) {
        const size_t cut = rest.find_first_of(kSeparators);
        if (cut == npos) break;
        const std::string_view component = rest.substr(0, cut);
        rest.remove_prefix(cut + 1);
        if (component == "..") {
            StepUp(copy, separator);
            continue;
        }
        if (component == ".") continue;
        if (component.empty()) {
            copy.assign(1, separator);
            break;
        }
        copy.append(component);
        copy += separator;
        break;
    }

    std::string result = drive + copy;
    result.append(rest);
    std::replace_if(result.begin(), result.end(), IsSeparator, separator);
    return result;
}

std::string MakeAbsolutePath(std::string_view path) {
    return ResolveRelativePath(path, GetFileDriver()->GetCurrentDirectory());
}

std::string MakeResourcePath(std::string_view path) {
    return ResolveRelativePath(path, GetFileDriver()->GetResourceFolder());
}

std::string GetUserDataFolder() {
    return GetFileDriver()->GetUserDataFolder();
}

std::string GetCurrentDirectory() {
    return GetFileDriver()->GetCurrentDirectory();
}

bool FileExists(const std::string& path, bool* isFolder) {
    return GetFileDriver()->FileExists(path, isFolder);
}

bool MakeDirectories(const std::string& path) {
    return GetFileDriver()->MakeDirectories(path);
}

bool DeleteDirectoryTree(const std::string& path) {
    return GetFileDriver()->DeleteDirectoryTree(path);
}

}  // namespace Kavo
