/*
 * Works out the folder paths of a run from options, environment and program path, and creates the
 * ones the host needs at the start. A user folder given as an option wins over the XDG variables,
 * and these win over defaults below the home folder. The resource folder is settled apart from
 * them. Resolving only computes text; the disk changes when `MakeFolders` gets the result.
 */
#include "host/core/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {

namespace {

// Normalises the text alone, so links stay unresolved and the folder need not exist: `/a/b/../c`
// becomes `/a/c/`.
std::string AsFolder(const fs::path& path) {
    std::string text = path.lexically_normal().string();
    if (text.empty() || text.back() != '/') text.push_back('/');
    return text;
}

// Falls back from an absolute HOME to the user's password entry, then to the current folder.
std::string Home(const Environment& environment) {
    auto home = environment("HOME");
    if (home && !home->empty() && home->front() == '/') return *home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return fs::current_path().string();
}

/// An XDG base folder: the variable when it holds an absolute path, else the default below the home folder.
fs::path XdgFolder(const Environment& environment, const std::string& variable, const char* fallback) {
    auto value = environment(variable);
    if (value && !value->empty() && value->front() == '/') return *value;
    return fs::path(Home(environment)) / fallback;
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // An unset variable gives none, a variable set to nothing an empty string; the callers here
    // treat both alike.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

Folders ResolveFolders(const Options& options, const Environment& environment, const std::string& programPath) {
    Folders folders;
    if (!options.userDir.empty()) {
        // A relative DIR is fixed against the current folder now, so a later change of that folder
        // does not move the files.
        fs::path base = fs::absolute(options.userDir);
        folders.documents = AsFolder(base / "data");
        folders.caches = AsFolder(base / "cache");
        folders.config = AsFolder(base / "config");
        folders.shared = AsFolder(base / "shared");
    } else {
        folders.documents = AsFolder(XdgFolder(environment, "XDG_DATA_HOME", ".local/share") / "fenk");
        folders.caches = AsFolder(XdgFolder(environment, "XDG_CACHE_HOME", ".cache") / "fenk");
        folders.config = AsFolder(XdgFolder(environment, "XDG_CONFIG_HOME", ".config") / "fenk");
        folders.shared = AsFolder(XdgFolder(environment, "XDG_DATA_HOME", ".local/share") / "kavo-shared");
    }
    if (!options.resources.empty()) {
        folders.resources = AsFolder(fs::absolute(options.resources));
    } else {
        // Two steps up from the program's file: `/b/bin/prog` gives `/b`, hence `/b/resources/`.
        folders.resources = AsFolder(fs::absolute(programPath).parent_path().parent_path() / "resources");
    }
    return folders;
}

std::string ProgramPath() {
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

bool MakeFolders(const Folders& folders) {
    bool made = true;
    for (const std::string* folder : {&folders.documents, &folders.caches, &folders.config}) {
        std::error_code error;
        fs::create_directories(*folder, error);
        // A failure is remembered but the other folders are still tried; a folder that already
        // exists is no error.
        made = made && !error;
    }
    return made;
}

}  // namespace host
