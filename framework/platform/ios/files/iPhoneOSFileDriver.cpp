/*
 * Serves file queries, loads and deletions through POSIX calls, with caller paths passed through
 * NormalizePath before they reach the system. Loads first ask stat for the size, check it against
 * the limits, and only then build a file object that starts reading. Queries turn a failed stat
 * into 0 or false, so callers get no errno. Init must run before the folder getters, which return
 * empty strings until then.
 */
#include "framework/platform/ios/files/iPhoneOSFileDriver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <vector>

#include "framework/platform/ios/files/PlatformFolders.h"

namespace Kavo {

namespace {

// stat follows symbolic links, so sizes, times and kinds describe the target, and a dangling link
// counts as missing. DeleteDirectoryTree calls lstat directly because it must see the link itself.
bool Stat(const std::string& path, struct stat* info) {
    return stat(path.c_str(), info) == 0;
}

// A trailing '/' makes the system resolve a final link, so a folder is looked at without one.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The size check keeps the root "/" from becoming empty: "a//" gives "a", "/" stays "/".
    return path;
}

}  // namespace

IFileDriver* CreateFileDriver() {
    return new iPhoneOSFileDriver();
}

bool iPhoneOSFileDriver::Init(KavoAppBase* app) {
    // A later Init may replace the application, but null keeps the earlier one, and the folders
    // are looked up on the first call only.
    if (app != nullptr) mApp = app;
    if (!mFoldersSettled) {
        mResourceFolder = GetBundleResourceFolder();
        mUserDataFolder = GetDocumentsFolder();
        mFoldersSettled = true;
    }
    return true;
}

std::string iPhoneOSFileDriver::NormalizePath(const std::string& path) {
    return ForwardSlashes(path);
}

std::string iPhoneOSFileDriver::GetCurrentDirectory() {
    std::vector<char> buffer(1024);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the path did not fit, so the buffer doubles (1024, 2048, 4096) and getcwd
        // runs again. Any other error ends the loop with an empty string.
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

iPhoneFile* iPhoneOSFileDriver::CreateFile(const std::string& path, uint8_t* buffer, uint32_t bufferSize,
                                           uint32_t readSize, bool ownsBuffer) {
    return new iPhoneFile(path, buffer, bufferSize, readSize, ownsBuffer);
}

IFile* iPhoneOSFileDriver::LoadFile(const std::string& path) {
    const std::string normalized = NormalizePath(path);
    struct stat info {};
    if (!Stat(normalized, &info)) return nullptr;
    const auto size = static_cast<uint64_t>(info.st_size);
    // A missing file answers null above, while one that is too large or finds no memory answers a
    // failed file object, so callers must check for both. The limit also keeps the 32-bit casts
    // below exact.
    if (size >= kLargestLoadableFile) return iPhoneFile::MakeFailed();

    // The buffer is always larger than the file: 5000 bytes give 5000 - 904 + 2048 = 6144, and
    // exactly 4096 bytes also give 6144.
    const auto bufferSize = static_cast<uint32_t>(WholeFileBufferSize(size));
    auto* buffer = static_cast<uint8_t*>(std::calloc(bufferSize, 1));
    if (buffer == nullptr) return iPhoneFile::MakeFailed();
    return CreateFile(normalized, buffer, bufferSize, static_cast<uint32_t>(size), true);
}

IFile* iPhoneOSFileDriver::LoadFileIntoBuffer(const std::string& path, uint8_t* buffer, uint32_t bufferSize) {
    const std::string normalized = NormalizePath(path);
    struct stat info {};
    if (buffer == nullptr || !Stat(normalized, &info)) return nullptr;
    const auto size = static_cast<uint64_t>(info.st_size);
    // The caller's buffer must hold the rounded size, not just the file: 2048 bytes of data need
    // 4096. Unlike LoadFile, every refusal here is null, and the buffer stays the caller's.
    if (size >= kLargestLoadableFile || WholeFileBufferSize(size) > bufferSize) return nullptr;
    return CreateFile(normalized, buffer, bufferSize, static_cast<uint32_t>(size), false);
}

IFile* iPhoneOSFileDriver::OpenFile(const std::string& path) {
    const std::string normalized = NormalizePath(path);
    struct stat info {};
    if (!Stat(normalized, &info)) return nullptr;
    const uint64_t size = GetFileSize(normalized);
    // Sizes beyond 32 bits are clamped to the largest uint32_t instead of wrapping round to a
    // small number.
    return new iPhoneFile(normalized,
                          static_cast<uint32_t>(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max())));
}

// 0 stands for a missing file as well as an empty one; FileExists tells them apart.
uint64_t iPhoneOSFileDriver::GetFileSize(const std::string& path) {
    struct stat info {};
    return Stat(NormalizePath(path), &info) ? static_cast<uint64_t>(info.st_size) : 0;
}

int64_t iPhoneOSFileDriver::GetFileTime(const std::string& path) {
    struct stat info {};
    return Stat(NormalizePath(path), &info) ? static_cast<int64_t>(info.st_mtime) : 0;
}

bool iPhoneOSFileDriver::FileExists(const std::string& path, bool* isFolder) {
    struct stat info {};
    // On false, `isFolder` is left untouched, so callers must not read it then.
    if (!Stat(NormalizePath(path), &info)) return false;
    if (isFolder != nullptr) *isFolder = S_ISDIR(info.st_mode);
    return true;
}

bool iPhoneOSFileDriver::MakeDirectories(const std::string& path) {
    MakeFolderChain(NormalizePath(path), kMadeFolderMode);
    return true;
}

bool iPhoneOSFileDriver::DeleteDirectoryTree(const std::string& path) {
    const std::string folder = WithoutTrailingSlashes(NormalizePath(path));
    if (folder.empty()) return false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;

    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr) return false;
    bool stopped = false;
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        // Following ".." would take the recursion up into the parent folder.
        if (name == "." || name == "..") continue;
        const std::string child = folder + "/" + name;
        struct stat childInfo {};
        if (lstat(child.c_str(), &childInfo) != 0) continue;  // gone meanwhile
        const bool deleted = S_ISDIR(childInfo.st_mode) ? DeleteDirectoryTree(child) : DeleteFile(child);
        if (!deleted) {
            stopped = true;
            // Leaves the loop instead of returning, so closedir still runs. Entries deleted before
            // the failure stay deleted.
            break;
        }
    }
    closedir(entries);
    // rmdir removes only an empty folder, so the contents have to go first.
    return !stopped && rmdir(folder.c_str()) == 0;
}

bool iPhoneOSFileDriver::DeleteFile(const std::string& path) {
    return unlink(NormalizePath(path).c_str()) == 0;
}

bool iPhoneOSFileDriver::RenameFile(const std::string& oldPath, const std::string& newPath) {
    const std::string from = NormalizePath(oldPath);
    const std::string to = NormalizePath(newPath);
    if (from.empty() || to.empty() || !FileExists(from) || !FileExists(to)) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace Kavo
