/*
 * Decides where the resources are read from and where the game's own files go, and makes the
 * folders along a path. Each location lives in one shared, locked record: a Set call may store a
 * choice until the first Get call, which fixes either that choice or a computed default for the
 * rest of the run. Hosts therefore have to call the setters before anything asks for a folder.
 */
#include "framework/platform/ios/files/PlatformFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Paths.h"

namespace Kavo {

namespace {

constexpr mode_t kDocumentsMode = 0700;
constexpr std::string_view kGameFolderName = "fenk/";

// A folder is settled by its first reading and never changes afterwards; until then a host may set it. The lock is
// the one-time guard: the main thread and the loading thread may both be first.
struct Folder {
    std::mutex lock;
    bool settled = false;
    std::string chosen;  // set by the host, or empty
    std::string value;
};

// A function-local static is built on the first call, so the record is ready even when static
// initialisation elsewhere asks for it.
Folder& ResourceFolder() {
    static Folder folder;
    return folder;
}

Folder& DocumentsFolder() {
    static Folder folder;
    return folder;
}

// An empty text would become "/", the root, which is why Choose handles an empty choice before
// calling this.
std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string ProgramPath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::string();
        // readlink adds no terminating 0 and cuts a long path silently, so a result that fills the
        // buffer may be incomplete: 4096 bytes read into 4096 means another try with 8192.
        if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

std::string DefaultResourceFolder() {
    // The program sits in <build>/bin/; the baked resources in <build>/resources/.
    const std::string binFolder = GetFileDir(ProgramPath());
    // Without a program path the resources are looked for relative to the working directory.
    if (binFolder.empty()) return "resources/";
    // For a program at "/srv/build/bin/game", binFolder is "/srv/build/bin" and the result
    // "/srv/build/resources/".
    return GetFileDir(binFolder, true) + "resources/";
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    std::vector<char> scratch(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr &&
        IsAbsolute(found->pw_dir)) {
        // pw_dir points into `scratch`; the returned string copies it before the buffer goes.
        return found->pw_dir;
    }
    return ".";
}

std::string DefaultDocumentsFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (IsAbsolute(dataHome)) return WithTrailingSlash(dataHome) + std::string(kGameFolderName);
    return WithTrailingSlash(HomeFolder()) + ".local/share/" + std::string(kGameFolderName);
}

// Refused once the folder is settled, because callers may already hold the old value. An empty
// text withdraws an earlier choice and brings the default back.
bool Choose(Folder& folder, std::string_view chosen) {
    std::lock_guard<std::mutex> guard(folder.lock);
    if (folder.settled) return false;
    folder.chosen = chosen.empty() ? std::string() : WithTrailingSlash(ForwardSlashes(chosen));
    return true;
}

// `makeDefault` runs under the lock, so a second thread waits and gets the same value. It must not
// ask for the same folder itself, as the mutex is not recursive.
template <typename MakeDefault>
std::string Settle(Folder& folder, MakeDefault makeDefault) {
    std::lock_guard<std::mutex> guard(folder.lock);
    if (!folder.settled) {
        folder.value = folder.chosen.empty() ? makeDefault() : folder.chosen;
        folder.settled = true;
    }
    return folder.value;
}

}  // namespace

std::string ForwardSlashes(std::string_view path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

void MakeFolderChain(const std::string& path, mode_t mode) {
    // The search starts at 1 to pass over a leading '/': "/a/b/" makes "/a", then "/a/b".
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), mode);
    }
    if (!path.empty()) mkdir(path.c_str(), mode);
}

std::string GetBundleResourceFolder() {
    return Settle(ResourceFolder(), DefaultResourceFolder);
}

std::string GetDocumentsFolder() {
    // The default folder is made only when it is used; a chosen one was already made by
    // SetDocumentsFolder.
    return Settle(DocumentsFolder(), [] {
        const std::string folder = DefaultDocumentsFolder();
        MakeFolderChain(folder, kDocumentsMode);
        return folder;
    });
}

bool SetBundleResourceFolder(std::string_view folder) {
    return Choose(ResourceFolder(), folder);
}

bool SetDocumentsFolder(std::string_view folder) {
    // Choosing comes first, so a refused folder is not created on disk.
    if (!Choose(DocumentsFolder(), folder)) return false;
    if (!folder.empty()) MakeFolderChain(WithTrailingSlash(ForwardSlashes(folder)), kDocumentsMode);
    return true;
}

}  // namespace Kavo
