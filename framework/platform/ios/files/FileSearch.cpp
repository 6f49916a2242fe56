/*
 * Finds the entries of one folder whose names match a pattern, through two separate interfaces:
 * the driver's search object and a free-standing search known by an integer handle. In both, the
 * first call opens a folder stream and then uses the next-entry call for its first match, so later
 * calls go on from where the stream stands. Folders below are not entered. The driver's search
 * describes what a link points to, the free-standing one the link itself. A search that was handed
 * out holds its stream until the matching close call.
 */
#include "framework/platform/ios/files/FileSearch.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "framework/foundation/Paths.h"
#include "framework/platform/ios/files/PlatformFolders.h"
#include "framework/platform/ios/files/iPhoneOSFileDriver.h"

namespace Kavo {

namespace {

// "*.*" and an empty name both mean every entry, as they do on the platforms these patterns were written for.
std::string NamePattern(std::string_view pattern) {
    std::string name = GetFileName(pattern);
    if (name.empty() || name == "*.*") name = "*";
    return name;
}

// With no flags set, "*" also matches a leading dot, so hidden names and the entries "." and ".."
// reach the callers.
bool Matches(const std::string& pattern, const char* name) {
    return fnmatch(pattern.c_str(), name, 0) == 0;
}

// The free-standing search's handle.
struct FileFindHandle {
    DIR* folderHandle = nullptr;
    std::string pattern;
    std::string folder;

    ~FileFindHandle() {
        if (folderHandle != nullptr) closedir(folderHandle);
    }
};

// Only the two empty values are caught. Any other number is taken as a pointer, so it must come
// from FileFindFirst and not have been closed yet.
FileFindHandle* FromHandle(intptr_t handle) {
    if (handle == 0 || handle == kNoFindHandle) return nullptr;
    return reinterpret_cast<FileFindHandle*>(handle);
}

// The bits combine: a folder called ".cache" is Directory and Hidden, a plain visible file is 0.
// Link can only appear when `info` was filled by lstat, since stat looks through links.
uint32_t AttributesOf(const struct stat& info, const char* name) {
    uint32_t attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= static_cast<uint32_t>(FileAttribute::Directory);
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) attributes |= static_cast<uint32_t>(FileAttribute::Device);
    if (S_ISLNK(info.st_mode)) attributes |= static_cast<uint32_t>(FileAttribute::Link);
    if (name[0] == '.') attributes |= static_cast<uint32_t>(FileAttribute::Hidden);
    return attributes;
}

void FillRecord(FileFindRecord* record, const struct stat& info, const char* name) {
    *record = FileFindRecord{};
    record->attributes = AttributesOf(info, name);
    record->creationTime = TimeToFileTime(info.st_ctime);
    record->lastAccessTime = TimeToFileTime(info.st_atime);
    record->lastWriteTime = TimeToFileTime(info.st_mtime);
    // The size is split into two 32-bit halves: 5368709120 bytes (5 GiB) gives sizeHigh 1 and
    // sizeLow 1073741824.
    const auto size = static_cast<uint64_t>(info.st_size);
    record->sizeHigh = static_cast<uint32_t>(size >> 32);
    record->sizeLow = static_cast<uint32_t>(size);
    // Names on this system are far shorter than the record's field; the last byte stays 0 whatever comes.
    std::strncpy(record->name, name, kFindRecordNameSize - 1);
}

}  // namespace

// ---- The driver's search ------------------------------------------------------------------------------------------

IFileSearch* iPhoneOSFileDriver::FindFirstFile(const std::string& pattern, FileFindData* result) {
    std::string folder = NormalizePath(GetFileDir(pattern, true));
    DIR* folderHandle = opendir(folder.c_str());  // "" fails: a pattern without a folder finds nothing
    if (folderHandle == nullptr) return nullptr;
    // The search owns the stream from here on, so returning null when nothing matches also closes
    // the folder.
    auto search = std::make_unique<iPhoneFileSearch>(folderHandle, std::move(folder), NamePattern(pattern));
    if (!FindNextFile(search.get(), result)) return nullptr;
    return search.release();
}

// Leaves `result` untouched when it answers false. A null `result` is allowed and just steps past
// one match.
bool iPhoneOSFileDriver::FindNextFile(IFileSearch* search, FileFindData* result) {
    auto* walk = dynamic_cast<iPhoneFileSearch*>(search);
    if (walk == nullptr || walk->GetFolderHandle() == nullptr) return false;
    while (const dirent* entry = readdir(walk->GetFolderHandle())) {
        if (!Matches(walk->GetPattern(), entry->d_name)) continue;
        struct stat info {};
        // stat follows links, so a link to a folder counts as a folder, and a link whose target is
        // gone is skipped here as well.
        if (stat((walk->GetFolder() + entry->d_name).c_str(), &info) != 0) continue;  // removed meanwhile
        if (result != nullptr) {
            result->name = entry->d_name;
            result->isFolder = S_ISDIR(info.st_mode);
            result->changeTime = info.st_ctime;
            result->writeTime = info.st_mtime;
            result->accessTime = info.st_atime;
            result->size = info.st_size;
        }
        return true;
    }
    return false;
}

bool iPhoneOSFileDriver::FindClose(IFileSearch* search) {
    auto* walk = dynamic_cast<iPhoneFileSearch*>(search);
    if (walk == nullptr) return false;
    // Read before CloseFolder, which sets the stream to null; afterwards the answer would be false
    // for every search.
    const bool open = walk->GetFolderHandle() != nullptr;
    walk->CloseFolder();
    delete walk;
    return open;
}

// ---- The free-standing search -------------------------------------------------------------------------------------

intptr_t FileFindFirst(const char* pattern, FileFindRecord* record) {
    if (pattern == nullptr) return kNoFindHandle;
    auto handle = std::make_unique<FileFindHandle>();
    handle->folder = ForwardSlashes(GetFileDir(pattern, true));
    handle->pattern = NamePattern(pattern);
    handle->folderHandle = opendir(handle->folder.c_str());
    if (handle->folderHandle == nullptr) return kNoFindHandle;
    const auto value = reinterpret_cast<intptr_t>(handle.get());
    // A null record ends up here too, because FileFindNext refuses it.
    if (!FileFindNext(value, record)) {
        // Freed before errno is set, since the closedir in the destructor may change errno.
        handle.reset();
        errno = ENOENT;
        return kNoFindHandle;
    }
    handle.release();
    return value;
}

bool FileFindNext(intptr_t handle, FileFindRecord* record) {
    FileFindHandle* walk = FromHandle(handle);
    if (walk == nullptr || record == nullptr || walk->folderHandle == nullptr) return false;
    while (const dirent* entry = readdir(walk->folderHandle)) {
        if (!Matches(walk->pattern, entry->d_name)) continue;
        // Described as it is, not as what a link points to: the folder walks must never follow one.
        struct stat info {};
        if (lstat((walk->folder + entry->d_name).c_str(), &info) != 0) continue;
        FillRecord(record, info, entry->d_name);
        return true;
    }
    return false;
}

// Deleting the handle closes its folder stream; the number must not be used again afterwards.
bool FileFindClose(intptr_t handle) {
    FileFindHandle* walk = FromHandle(handle);
    if (walk == nullptr) return false;
    delete walk;
    return true;
}

}  // namespace Kavo
