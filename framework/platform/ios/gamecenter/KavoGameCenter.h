#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {
class GameService;
}

namespace Kavo {

/// Which game service the platform offers, from the setting "drivers.ios.game_service".
enum class GameServiceBackEnd : int {
    Local = 0,  // the host's store of this machine's players
    None = 1,   // no service: unavailable, reports dropped, queries empty
};

/// The game-centre wrapper: signs the local player in, keeps the loaded achievements, the described categories,
/// the top scores of a category and the aliases behind them, passes reports on and answers the leaderboard screen's
/// row queries. It reaches the service only through `host::GameService`. Every completion arrives on the main run
/// loop, on a later turn than the call that started it, so only the main thread touches the collections.
class KavoGameCenter {
public:
    /// One score list as the service ranked it.
    struct Score {
        std::string category;
        std::string player;
        int64_t value = 0;
        int32_t rank = 0;
    };
    /// The request behind a score list: its category and range (first rank, count).
    struct Request {
        std::string category;
        int32_t first = 1;
        int32_t length = 30;
    };

    static KavoGameCenter& sharedInstance();

    /// The back end, read from the settings at the first question unless a test chose one.
    GameServiceBackEnd BackEnd();
    void SetBackEnd(GameServiceBackEnd backEnd);
    /// The service behind "local"; none for "none" or without a host.
    host::GameService* Service();

    bool isGameCenterAvailable();
    bool isAuthenticated() const { return mAuthenticated; }
    void authenticateLocalPlayer(const std::string& category);
    void reportAchievementWithIdentifier(const std::string& identifier);
    void reportScore(int64_t value, const std::string& category);
    void loadAchievements();
    void loadCategoryTitles(const std::string& category);
    void reloadHighScoresForCategory(const std::string& category);
    void resetAchievements();
    void launchGameCenter();

    bool isGameCenterAchievementAvailable(const std::string& identifier) const;
    bool isGameCenterAchievementAvailable() const { return !mAchievements.empty(); }
    int getNumLeaderboards() const { return int(mLeaderboardTitles.size()); }
    int getNumLoadedScores() const { return int(mLeaderboardsScores.size()); }
    /// The row's text: 0 its formatted value, 1 its category, 3 its player, 4 its player's alias; else "".
    std::string getGKScoreString(const std::string& category, int row, int kind) const;
    /// The row's value: 5 the score, 2 its rank; else -1.
    int64_t getGKScoreVal(const std::string& category, int row, int kind) const;
    std::string getGKScorePlayerAlias(const std::string& player) const;
    int getLocalPlayerIndex(const std::string& category) const;
    const std::vector<Score>* getScoresForLeaderboard(size_t index) const;
    const std::map<std::string, std::string>& Titles() const { return mLeaderboardTitles; }

    /// Back to a fresh instance's state (signed out, nothing loaded, back end read again), for tests.
    void Reset();
    /// Counts the resets: a completion posted before one is dropped.
    static uint64_t Generation() { return sGeneration; }

private:
    KavoGameCenter() = default;
    void reloadScoresComplete(const Request& request, std::vector<Score> scores);
    void mapPlayerIDstoPlayersAlias(const std::vector<std::string>& players);
    const std::vector<Score>* ListOf(const std::string& category) const;

    static inline uint64_t sGeneration = 0;
    int mOsVersionSupported = -1;
    bool mBackEndChosen = false;
    GameServiceBackEnd mBackEnd = GameServiceBackEnd::Local;
    bool mAuthenticated = false;
    std::map<std::string, bool> mAchievements;
    std::map<std::string, std::string> mLeaderboardTitles;
    std::vector<Request> mLeaderboardsContent;
    std::vector<std::vector<Score>> mLeaderboardsScores;
    std::map<std::string, std::string> mPlayersAlias;
};

}  // namespace Kavo
