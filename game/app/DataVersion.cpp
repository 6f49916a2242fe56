/*
 * Maps a version text to its data version by exact comparison, so "1.9" does not match "1.9.2".
 */
#include "game/app/DataVersion.h"

#include <array>
#include <utility>

int32_t DataVersionTable(std::string_view version) {
    static constexpr std::array<std::pair<std::string_view, int32_t>, 12> kRows = {{
        {"1.0", 13},
        {"1.0.1", 13},
        {"1.0.2", 13},
        {"1.0.3", 13},
        {"1.0.4", 13},
        {"1.0.5", 13},
        {"1.9.2", 23},
        {"1.9.3", 24},
        {"1.9.4", 25},
        {"1.9.5", 26},
        {"1.9.6", 27},
        {"1.9.7", 28},
    }};
    for (const auto& [text, dataVersion] : kRows) {
        if (text == version) return dataVersion;
    }
    // The fallback is whatever row stands first, so the oldest version must stay there.
    return kRows.front().second;
}
