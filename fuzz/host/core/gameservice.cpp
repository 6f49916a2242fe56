// The game service's store reader over any bytes: it refuses or accepts without reading past the input, and what
// it accepts is within every limit and writes back to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "host/core/GameService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
    std::vector<host::StoredPlayer> players;
    std::string reason;
    if (!host::DecodeGameServiceStore(bytes, &players, &reason)) {
        if (reason.empty() || !players.empty()) abort();
        return 0;
    }
    if (players.size() > host::kMaxServicePlayers) abort();
    for (const host::StoredPlayer& player : players) {
        if (!host::IsPlayerIdentifier(player.identifier) || player.alias.size() > host::kMaxAliasBytes) abort();
        if (player.achievements.size() > host::kMaxPlayerAchievements) abort();
        if (player.scores.size() > host::kMaxPlayerScores) abort();
    }
    const std::vector<char> again = host::EncodeGameServiceStore(players);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) abort();
    return 0;
}
