#include "framework/foundation/DirectoryUtils.h"

#include <cstring>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Paths.h"

namespace Kavo {

namespace {

bool IsSelfOrParent(const FileFindRecord& record) {
    return std::strcmp(record.name, ".") == 0 || std::strcmp(record.name, "..") == 0;
}

bool EndsInSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Closes the free-standing search on every way out of a walk.
class FindScope {
public:
    explicit FindScope(intptr_t handle) : mHandle(handle) {}
    ~FindScope() {
        if (IsOpen()) FileFindClose(mHandle);
    }
    FindScope(const FindScope&) = delete;
    FindScope& operator=(const FindScope&) = delete;

    bool IsOpen() const { return mHandle != 0 && mHandle != kNoFindHandle; }
    intptr_t Get() const { return mHandle; }

private:
    intptr_t mHandle;
};

bool RemoveEntry(const std::string& folder, const FileFindRecord& record) {
    const std::string path = folder + record.name;
    // A link to a folder is no folder here: the search does not follow it, so the link goes and its target stays.
    if (HasAttribute(record.attributes, FileAttribute::Directory)) return DeleteDirectoryTree(path);
    ResetFileAttributes(path);
    return RemoveFile(path);
}

}  // namespace

bool DeleteDirectoryContents(const std::string& folder) {
    if (folder.size() < 2) return false;
    const std::string prefix = EndsInSeparator(folder) ? folder : folder + "/";

    FileFindRecord record;
    FindScope search(FileFindFirst((prefix + "*").c_str(), &record));
    if (!search.IsOpen()) return false;

    bool removedAll = true;
    do {
        if (IsSelfOrParent(record)) continue;
        if (!RemoveEntry(prefix, record)) removedAll = false;
    } while (FileFindNext(search.Get(), &record));
    return removedAll;
}

bool CopyDirectoryTree(const std::string& sourceFolder, const std::string& destinationFolder) {
    FileFindRecord record;
    FindScope search(FileFindFirst(ResolveRelativePath("*.*", sourceFolder).c_str(), &record));
    if (!search.IsOpen()) return false;

    MakeDirectories(destinationFolder);
    do {
        if (IsSelfOrParent(record)) continue;
        if (HasAttribute(record.attributes, FileAttribute::Device) ||
            HasAttribute(record.attributes, FileAttribute::Link)) {
            return false;
        }
        const std::string source = ResolveRelativePath(record.name, sourceFolder);
        const std::string destination = ResolveRelativePath(record.name, destinationFolder);
        const bool copied = HasAttribute(record.attributes, FileAttribute::Directory)
                                ? CopyDirectoryTree(source, destination)
                                : CopyFile(source, destination, false);
        if (!copied) return false;
    } while (FileFindNext(search.Get(), &record));
    return true;
}

bool PathExists(const std::string& path) {
    return FileExists(path);
}

}  // namespace Kavo
