#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A fuzz run's data folder of its own (`XDG_DATA_HOME`), made once under the temporary folder and removed when the run
// ends, so that whatever a target writes never reaches the player's files.

namespace fuzzsupport {

/// Makes and selects the folder on its first call; `stem` names it in the temporary folder.
inline void UseOwnDataFolder(const char* stem) {
    static const bool done = [stem] {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "_XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        setenv("XDG_DATA_HOME", pattern.c_str(), 1);
        static const std::string made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return true;
    }();
    (void)done;
}

}  // namespace fuzzsupport
