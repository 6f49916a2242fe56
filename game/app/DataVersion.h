#pragma once

#include <cstdint>
#include <string_view>

// The data version that the player profile and the saved level carry, from the program's version text.

inline constexpr std::string_view kFenkVersion = "1.9.7";

/// The data version of a version text; any text the table does not know gives the oldest, 13.
int32_t DataVersionTable(std::string_view version);

/// The version this build writes.
inline int32_t CurrentDataVersion() {
    return DataVersionTable(kFenkVersion);
}

/// Versions that change a stored layout.
inline constexpr int32_t kDataVersionOldest = 13;
inline constexpr int32_t kDataVersionGarden = 23;  // garden flags and counters, the bigger pool images
inline constexpr int32_t kDataVersionTrophyUnlock = 24;
inline constexpr int32_t kDataVersionCoinGift = 25;
inline constexpr int32_t kDataVersionTutorials = 26;  // the mallet and intro states
