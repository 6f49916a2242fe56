#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

/// The command line the host and its programs share:
///
///     [--art 1024|2048] [--fullscreen] [--gles1] [--user-dir DIR] [--resources DIR] [--set KEY=VALUE]...
///     [--dev-keys] [URL]
struct Options {
    /// Art resolution asked for: 1024 or 2048; 0 chooses from the display.
    int art = 0;
    bool fullscreen = false;
    /// Run OpenGL ES 1.1 even where 2.0 could be had.
    bool gles1 = false;
    /// One folder for documents, caches and preferences instead of the XDG folders.
    std::string userDir;
    /// The resource folder instead of the baked one beside the program.
    std::string resources;
    /// The --set pairs, in the order given; a key is not empty, a value may be.
    std::vector<std::pair<std::string, std::string>> settings;
    bool devKeys = false;
    /// An address to open once the game is active.
    std::string url;
};

}  // namespace host
