#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Kavo {

/// A failure Game Center reports: its code and words.
struct GameCenterError {
    int32_t code = 0;
    std::string description;
};

/// Small facts about the game's use, kept in the user's standard preferences: launch, execution and event counts
/// that start again with each new version, whether the player rated the game or declined to, and how far the Game
/// Center steps got. The counters run on the calling thread; the preferences are safe from any thread.
class KavoTracker {
public:
    static KavoTracker& sharedInstance();

    static void appLaunched();
    static void eventTriggered();
    static void resetLaunchCount();
    static bool isAppReadyToRate();
    /// Marks the game rated and opens the rating address.
    static void appDidRate(const std::string& url);
    static void appDidDeclineToRate();

    /// Each flag answers its stored value; one never stored is stored false and answers false.
    static bool isGameCenterAchievementsLoaded();
    static bool isGameCenterLeaderboardsLoaded();
    static bool isGameCenterAliasLoaded();
    static void appDidLoadGameCenterAchievements();
    static void appDidSyncWithGameCenterAchievements();
    static void appDidLoadGameCenterLeaderboards();
    static void appDidSyncWithGameCenterLeaderboards();
    static void appDidLoadGameCenterAlias();
    /// Stores 1 for a success, else the failure's code.
    static void appGameCenterAuthenticationFinished(const std::optional<GameCenterError>& error);
    /// 0 when no authentication has finished since launch (stored 0 when missing).
    static int getGameCenterAuthenticationStatus();

    void increaseLaunchCount();
    void increaseEventCount();
    int32_t launchCount() const { return mLaunchCount; }
    int32_t eventCount() const { return mEventCount; }
    int32_t executionCount() const { return mExecutionCount; }

private:
    KavoTracker() = default;
    /// Stores the version and the rating flags where missing; true when the tracked version is the bundle's.
    bool SameVersion(const std::string& bundleVersion);

    int32_t mLaunchCount = 0;
    int32_t mEventCount = 0;
    int32_t mExecutionCount = 0;
};

}  // namespace Kavo
