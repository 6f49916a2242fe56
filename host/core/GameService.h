#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

/// One score of a category, as the service ranks it.
struct ServiceScore {
    std::string player;  // identifier
    std::string alias;
    int64_t value = 0;
    int64_t reportedAt = 0;  // Unix seconds of the last report
    int32_t rank = 0;        // 1 for the best
};

/// The game service of this machine: the players, their achievements and their scores. The game reaches it only
/// through the platform layer's game-centre bridge; everything here belongs to the main thread.
class GameService {
public:
    virtual ~GameService() = default;

    /// Chooses the player that reports and queries speak for, adding it when new and renaming it when known; an
    /// empty identifier leaves no player chosen.
    virtual void SetLocalPlayer(const std::string& identifier, const std::string& alias) = 0;
    virtual const std::string& LocalPlayer() const = 0;
    /// A deleted player leaves the store with everything it reported.
    virtual void RemovePlayer(const std::string& identifier) = 0;

    /// Both are dropped while no player is chosen or the id or category breaks the store's rules.
    virtual void ReportAchievement(const std::string& identifier) = 0;
    virtual void ReportScore(const std::string& category, int64_t value) = 0;

    /// Names a category and its order; categories never described rank highest first.
    virtual void DescribeCategory(const std::string& category, const std::string& title, bool lowestFirst) = 0;
    /// The described categories with their titles, in order of description.
    virtual std::vector<std::pair<std::string, std::string>> Categories() const = 0;

    /// The local player's achievement ids, in order of first report.
    virtual std::vector<std::string> LoadAchievements() const = 0;
    /// Up to `count` ranked scores of a category from rank `start` (1 for the best), over every player. With
    /// `sinceSeconds` only the scores reported at or after it count.
    virtual std::vector<ServiceScore> LoadScores(const std::string& category, int32_t start, int32_t count,
                                                 std::optional<int64_t> sinceSeconds = std::nullopt) const = 0;
    /// The alias of a known player, else empty.
    virtual std::string Alias(const std::string& identifier) const = 0;
    /// Forgets the local player's achievements.
    virtual void ClearAchievements() = 0;
    /// The wall clock that stamps the reports, in Unix seconds.
    virtual int64_t WallSeconds() const = 0;

    /// Writes what changed now rather than at the end of the run-loop turn.
    virtual void Flush() = 0;
};

/// What the store file keeps, in the order it keeps it.
struct StoredScore {
    std::string category;
    int64_t value = 0;
    int64_t reportedAt = 0;
};
struct StoredPlayer {
    std::string identifier;
    std::string alias;  // UTF-8
    std::vector<std::string> achievements;
    std::vector<StoredScore> scores;
};

/// Limits of the store file, checked when reading and when taking a report.
inline constexpr uint32_t kMaxServicePlayers = 256;
inline constexpr size_t kMaxPlayerIdentifier = 16;
inline constexpr size_t kMaxAliasBytes = 255;
inline constexpr size_t kMaxPlayerAchievements = 128;
inline constexpr size_t kMaxPlayerScores = 32;
inline constexpr size_t kMaxServiceName = 64;

/// An achievement id or a category: 1-64 bytes of A-Z, 0-9 and '_'.
bool IsServiceName(const std::string& name);
/// A player identifier: 1-16 printable ASCII bytes.
bool IsPlayerIdentifier(const std::string& identifier);

std::vector<char> EncodeGameServiceStore(const std::vector<StoredPlayer>& players);
/// False with the reason for anything but a well-formed store whose checksum holds; `players` is then untouched.
bool DecodeGameServiceStore(std::span<const char> bytes, std::vector<StoredPlayer>* players, std::string* reason);

/// The service kept in one file of the documents folder. Changes are written whole, once per run-loop turn through
/// `post`, and at `Flush`; a failed write is logged once and tried again at the next change. A damaged file is
/// logged with its reason, moved aside as NAME.bad, and the store starts empty.
class LocalGameService final : public GameService {
public:
    using Poster = std::function<void(std::function<void()>)>;
    using WallClock = std::function<int64_t()>;

    LocalGameService(std::string path, Poster post, WallClock now);
    ~LocalGameService() override { Flush(); }

    void SetLocalPlayer(const std::string& identifier, const std::string& alias) override;
    const std::string& LocalPlayer() const override { return local_; }
    void RemovePlayer(const std::string& identifier) override;
    void ReportAchievement(const std::string& identifier) override;
    void ReportScore(const std::string& category, int64_t value) override;
    void DescribeCategory(const std::string& category, const std::string& title, bool lowestFirst) override;
    std::vector<std::pair<std::string, std::string>> Categories() const override;
    std::vector<std::string> LoadAchievements() const override;
    std::vector<ServiceScore> LoadScores(const std::string& category, int32_t start, int32_t count,
                                         std::optional<int64_t> sinceSeconds = std::nullopt) const override;
    std::string Alias(const std::string& identifier) const override;
    void ClearAchievements() override;
    int64_t WallSeconds() const override { return now_(); }
    void Flush() override;

    const std::vector<StoredPlayer>& Players() const { return players_; }
    const std::string& Path() const { return path_; }

private:
    struct Category {
        std::string name;
        std::string title;
        bool lowestFirst = false;
    };

    void Read();
    void Changed();
    StoredPlayer* Find(const std::string& identifier);
    const StoredPlayer* Find(const std::string& identifier) const;

    std::string path_;
    Poster post_;
    WallClock now_;
    std::vector<StoredPlayer> players_;
    std::vector<Category> categories_;
    std::string local_;
    bool dirty_ = false;
    bool writePosted_ = false;
    bool writeFailureLogged_ = false;
};

}  // namespace host
