#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kavo {
class DataSync;
}
class PlayerFiles;

/// One zen-garden plant, stored as seventeen int32 in this order. The garden gives the fields their meaning.
struct PottedPlant {
    int32_t seedType = 0;
    int32_t location = 0;  // GardenKind: 0 the main garden, 1 the mushroom garden, 2 the wheelbarrow, 3 the aquarium
    int32_t column = 0;    // cell in its place; 0 in the wheelbarrow
    int32_t row = 0;
    int32_t facing = 0;           // 1 draws the plant mirrored
    int32_t lastWateredTime = 0;  // seconds since 1970; 0 never
    int32_t drawVariation = 0;    // a marigold's colour 2-12, else 0
    int32_t stage = 0;            // 0 sprout, 1 small, 2 medium, 3 full grown
    int32_t waterCount = 0;       // since the last growth
    int32_t waterNeeded = 0;      // before the plant wants fertiliser
    int32_t want = 0;             // a grown plant's wish: 0 none, 3 bug spray, 4 music
    int32_t lastHappyTime = 0;
    int32_t lastFertilizedTime = 0;
    int32_t lastChocolateTime = 0;
    int32_t timesFulfilled = 0;
    int32_t savedCoinCountdown = 0;  // ticks, kept while the garden is away; -1 none
    int32_t timesRestarted = 0;      // 1 after a clock change restarted the times

    bool operator==(const PottedPlant&) const = default;
};

/// The ranges a stored garden record must keep: a plant kind 0..52, a place 0..3, a stage 0..3, a facing 0..1 and a
/// want of none, bug spray or music. The profile and the saved level's coins refuse a record outside them.
bool IsValidPottedPlant(const PottedPlant& plant);

/// What a profile asks of the application it belongs to. `FenkApp` answers; tests give their own.
class ProfileHost {
public:
    virtual ~ProfileHost() = default;
    virtual PlayerFiles& GetPlayerFiles() = 0;
    /// The data version this build writes.
    virtual int32_t GetCurrentDataVersion() = 0;
    /// Told the stored version when a load upgrades an older file.
    virtual void SetPreviousDataVersion(int32_t version) = 0;
    /// True while a board of the zen garden is shown: coins earned there are counted apart.
    virtual bool IsZenGardenBoardShown() = 0;
    /// A uniform random integer in 0..range-1.
    virtual int32_t RandomInt(int32_t range) = 0;
    /// Whole seconds of the monotonic clock, and of the calendar clock.
    virtual int32_t GetMonotonicSeconds() = 0;
};

/// One player's progress: coins, the adventure level, per-mode records, shop purchases, garden plants,
/// achievements, trophies and the menus' flags. Callers change the fields directly and then ask the application
/// to save. The record lives by value in the profile manager's map; `Load` and `Save` keep it in
/// "userdata/user<id>.dat" with a backup twin and the one-time starter-coin marker.
class PlayerProfile {
public:
    static constexpr int32_t kModeRecordCount = 200;
    static constexpr int32_t kPurchaseCount = 80;
    static constexpr int32_t kProgressWordCount = 20;
    static constexpr int32_t kMaxPottedRudivu = 200;
    static constexpr int32_t kAchievementSlots = 100;
    static constexpr int32_t kChallengeTrophySlots = 18;
    static constexpr int32_t kSurvivalTrophySlots = 6;
    static constexpr int32_t kReservedBlockWords = 64;
    static constexpr int32_t kMaxCoins = 999999;
    static constexpr int32_t kStarterCoins = 20000;
    /// The saved-level files of these modes go with the player (`DeleteFiles`).
    static constexpr int32_t kLastSavedLevelMode = 128;

    explicit PlayerProfile(ProfileHost* host = nullptr);

    /// Every stored field back to its default; name, id, use order, host and `lastAwardCoinType` stay.
    void Reset();
    /// Reads the record when the sync has a reader, else writes it; `upgrade` lets a read bring an older file up
    /// to the current data version.
    void Sync(Kavo::DataSync& sync, bool upgrade);

    /// Reads the main file; a missing one leaves the record as it is, a damaged one takes the backup, then the
    /// defaults. A complete read rewrites the backup.
    void Load();
    bool LoadBackup();
    /// Writes the main file, the starter-coin marker first when there is none; false when the main file's write failed.
    bool Save();
    void SaveBackup();
    /// The main file, every saved level and the marker; the backup stays.
    void DeleteFiles();
    /// Writes the starter-coin marker unless it exists; with `credit` the record gains the coins first.
    void GrantStarterCoins(bool credit);

    void AddCoins(int32_t amount, bool toReserve = false);
    int32_t GetCoins(bool capped) const;
    int32_t GetLevel() const { return level; }
    void SetLevel(int32_t newLevel) { level = newLevel; }
    void ClearZenGarden();
    void ResetZenPlant(PottedPlant& plant, int32_t seedType);
    void UnlockMiniGamesAndPuzzles();
    void MarkEarnedAchievementsShown();

    std::string MainFileName() const;
    std::string BackupFileName() const;
    std::string MarkerFileName() const;

    // ---- Identity and coins ----
    std::string name;
    uint32_t id = 0;
    uint32_t useOrder = 0;
    ProfileHost* app = nullptr;
    int32_t dataVersion = 0;
    int32_t coins = kStarterCoins;
    int32_t reserveCoins = 0;
    int32_t level = 1;
    int32_t adventureCompletions = 0;

    // ---- Per-mode and shop tables ----
    std::array<int32_t, kModeRecordCount> modeRecords{};  // index mode - 1
    std::array<int32_t, kPurchaseCount> purchases{};
    std::array<int32_t, kProgressWordCount> progressWords{};
    int32_t reservedWord = 0;

    // ---- Zen garden ----
    int32_t pottedPlantCount = 0;
    std::array<PottedPlant, kMaxPottedRudivu> pottedRudivu{};
    bool gardenRudivuNotice = false;
    bool gardenUpdateNotice = false;
    bool gardenOpened = false;
    int32_t gardenCoinsEarned = 0;
    int32_t gardenLeftTime = 0;   // seconds since 1970
    int32_t gardenLeftClock = 0;  // monotonic seconds, taken with gardenLeftTime
    int32_t snailCoins = 0;

    // ---- Achievements, trophies, options and menu state ----
    std::array<bool, kAchievementSlots> achievementsEarned{};
    std::array<bool, kAchievementSlots> achievementsShown{};
    std::array<bool, kChallengeTrophySlots> challengeTrophies{};
    int32_t challengeLocksLeft = 14;
    std::array<bool, kSurvivalTrophySlots> survivalTrophies{};
    int32_t survivalLocksLeft = 5;
    bool vibrationOn = true;
    bool seedHintPending = true;
    int32_t moreGamesSeenTime = 0;
    int32_t moreWaysState = 0;
    int32_t levelShopNotice = 0;
    int32_t lastAwardCoinType = 0;  // not stored
    int32_t bestTimeMs = -1;
    int32_t rivuvovKilled = 0;
    int32_t bossesDefeated = 0;       // not stored: the file has no place for it
    int32_t gargantuarsMalleted = 0;  // in endless last stands; not stored: the file has no place for it
    std::array<int32_t, 4> menuMarkers{};
    std::array<int32_t, kReservedBlockWords> reservedBlock{};
    int32_t malletTutorialState = 31;
    int32_t malletShopStep = 0;
    int32_t malletRulesCounter = 0;
    int32_t introMessageState = 36;
    int32_t webLinkOpened = 0;

private:
    struct DefaultsOnly {};
    /// Members at their initialisers only: what `Reset` copies from.
    explicit PlayerProfile(DefaultsOnly) {}
    /// Reads one file into the record; false when it is missing or damaged (then the record is partly read). `read`
    /// receives the file's bytes.
    bool ReadFile(const std::string& fileName, std::vector<uint8_t>* read = nullptr);
    /// Writes the record whole; with `keepSame`, a file that holds exactly those bytes already is left alone. When
    /// `sameAs` holds the very bytes of the file `sameAsName` of the store, the file is made to share them instead.
    bool WriteFile(const std::string& fileName, bool keepSame = false, std::vector<uint8_t>* sameAs = nullptr,
                   const std::string& sameAsName = {});
    void SyncPottedRudivu(Kavo::DataSync& sync, bool checkRecords);
};

/// Indexes of `progressWords` that several rooms use.
enum class ProgressWord : int32_t {
    PetWoken = 3,
    DeclinedSlotOffers = 4,
    MiniGamesPresent = 8,
    PuzzlesPresent = 9,
    VaseBreakerFirstWin = 11,
    IZombieFirstWin = 12,
    SurvivalFirstWin = 13,  // also the mode list's survival reveal, spent by the menu
    MiniGameReveal = 14,    // the mode list's mini-game reveal, spent by the menu
    AdventureFinishedNotice = 15,
    Level34Notice = 16,
    PetPlaced = 18,
    ShopFromMenu = 19,
};
