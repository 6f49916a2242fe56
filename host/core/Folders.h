#pragma once

#include "host/core/Environment.h"
#include "host/core/Options.h"

#include <string>

namespace host {

/// The folders of a run, each an absolute path ending in "/".
///
/// Documents (player files, "userdata/...", "MetricsCache") go to `$XDG_DATA_HOME/fenk/`, caches to
/// `$XDG_CACHE_HOME/fenk/` and preferences, one file per domain, to `$XDG_CONFIG_HOME/fenk/`, with the XDG
/// defaults under the home folder when a variable is unset or not absolute. `--user-dir DIR` puts them all in DIR,
/// as `DIR/data/`, `DIR/cache/` and `DIR/config/`. Entries shared with the maker's other programs live below
/// `$XDG_DATA_HOME/kavo-shared/` (`DIR/shared/`), one folder per access group, made only when written. The resource
/// folder is `--resources DIR`, else the baked folder `resources/` beside the program's `bin/` folder.
struct Folders {
    std::string documents;
    std::string caches;
    std::string config;
    std::string shared;
    std::string resources;
};

/// `programPath` is the running program's file (the build puts it in `<build>/bin/`).
Folders ResolveFolders(const Options& options, const Environment& environment, const std::string& programPath);

/// The running program's own file, from the system.
std::string ProgramPath();

/// Makes the documents, caches and config folders where they are missing; false when one cannot be made.
bool MakeFolders(const Folders& folders);

}  // namespace host
