#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/AppDrivers.h"

namespace Kavo {

/// A property's value; only integers are read.
struct LeaderboardValue {
    static constexpr int32_t kInteger = 1;
    int32_t type = 0;
    int64_t integer = 0;
};

/// One ranked entry of a leaderboard: its properties ("rank", "points_total", ...) in the order they were set.
class LeaderboardEntry {
public:
    /// Replaces the value of the first pair with this key, else appends a pair.
    void SetInt(const std::string& key, int64_t value);
    /// The integer under the key; -1 when the key is absent or holds no integer.
    int64_t GetInt(const std::string& key) const;

    std::vector<std::pair<std::string, LeaderboardValue>> properties;
};

/// A window of entries as the platform answered it: the entries, the rank position of the first and the
/// leaderboard's whole count.
struct LeaderboardResult {
    std::vector<LeaderboardEntry> entries;
    int32_t first = 0;
    int32_t total = 0;
};

/// A window of a leaderboard that follows a position: it asks the driver for the entries around it and keeps the
/// last answer. Kind 1 always asks for 100 entries from the top; kind 4 merges the local player's entry into each
/// answer.
class LeaderboardQuery {
public:
    enum class State : int32_t {
        Failed = -1,
        New = 0,
        FirstPending = 1,
        LaterPending = 2,
        Settled = 3,
    };
    static constexpr int32_t kTopKind = 1;
    static constexpr int32_t kAskedAsDefaultKind = 2;  // asked of the driver as kind 0
    static constexpr int32_t kWithLocalKind = 4;
    static constexpr int32_t kTopWindow = 100;

    LeaderboardQuery(ILeaderboardDriver* driver, std::string name, int64_t value, int32_t kind, int32_t boardId,
                     int32_t windowStart, int32_t windowSize, std::optional<LeaderboardEntry> local);

    void Step();
    /// Keeps the window around position `p`: a position within a fifth of the window of either end moves the
    /// window to centre it, once any pending request has settled.
    void MoveTo(int32_t p);
    /// Asks for the window at `start`; only a settled query asks.
    void Request(int32_t start);

    std::string name;
    int64_t value = 0;
    int32_t kind = 0;
    State state = State::New;
    int32_t boardId = 0;
    int32_t windowStart = 0;
    int32_t windowSize = 0;
    bool movePending = false;
    int32_t pendingPosition = 0;
    std::unique_ptr<ILeaderboardRequest> request;
    LeaderboardResult result;
    std::optional<LeaderboardEntry> localEntry;

private:
    friend class LeaderboardManager;
    /// Hands the request to the driver and takes the state its answer gives.
    void Ask(int32_t start, State pending);
    void MergeLocalEntry();

    ILeaderboardDriver* mDriver;
};

/// The application base's queries of the platform's leaderboards, stepped once per update after the driver.
class LeaderboardManager {
public:
    explicit LeaderboardManager(ILeaderboardDriver* driver) : mDriver(driver) {}

    /// A new query with its first request made (state 1, or -1 when the driver gives none).
    LeaderboardQuery& AddQuery(const std::string& name, int64_t value, int32_t kind, int32_t boardId, int32_t start,
                               int32_t size, std::optional<LeaderboardEntry> local = std::nullopt);
    void Update();
    const std::vector<std::unique_ptr<LeaderboardQuery>>& Queries() const { return mQueries; }

private:
    ILeaderboardDriver* mDriver;
    std::vector<std::unique_ptr<LeaderboardQuery>> mQueries;
};

}  // namespace Kavo
