/*
 * Holds one player's progress and moves it between memory and disk. `Sync` is the one description
 * of the stored layout: the same calls in the same order read or write it, and a read first resets
 * the record, then applies the steps an older version needs. `ReadFile` and `WriteFile` run it
 * over a memory buffer and the host's file store. Loading and saving combine them over a main
 * file, a backup and a marker telling that the starter coins were given. Without a host nothing
 * reaches the disk.
 */
#include "game/app/PlayerProfile.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "framework/foundation/DataSync.h"
#include "game/app/DataVersion.h"
#include "game/app/GameMode.h"
#include "game/app/PlayerFiles.h"
#include "game/app/SavedLevelFiles.h"

namespace {

constexpr char kStarterCoinsMarkerText[] = "20000";
constexpr int32_t kFirstNewAchievement = 45;  // 45..47 came in version 26 and start unearned there
constexpr int32_t kAchievementsOfVersion26 = 48;
constexpr int32_t kVersion25CoinGift = 5000;
constexpr int32_t kGardenPurchaseFirst = 20;
constexpr int32_t kGardenPurchaseLast = 29;
/// The vase-breaker mini-game took over the record of its quick-play twin in version 23.
constexpr GameMode kMovedRecordMode = GameMode::VaseBreakerMiniGame;
constexpr GameMode kMovedRecordSource = static_cast<GameMode>(106);

// Mode numbers start at 1, so number 1 uses entry 0 and number 106 uses entry 105. A number of 0
// would index before the table.
int32_t RecordIndex(GameMode mode) {
    return ModeNumber(mode) - 1;
}

// The element count is not stored: the array's length is itself part of the file layout, and
// changing it would shift everything read after it.
template <size_t N>
void SyncInts(Kavo::DataSync& sync, std::array<int32_t, N>& values) {
    for (int32_t& value : values) sync.SyncLong(&value);
}
template <size_t N>
void SyncFlags(Kavo::DataSync& sync, std::array<bool, N>& values) {
    for (bool& value : values) sync.SyncBool(&value);
}

}  // namespace

// The host is set before `Reset` runs, which keeps it and asks it for the version and the clock.
PlayerProfile::PlayerProfile(ProfileHost* host) : app(host) {
    Reset();
}

// The values to keep are set aside before the whole object is assigned. The defaults come from the
// private constructor, because the public one calls `Reset` and would recurse without end. Each
// read resets first, so a value the file lacks, such as `name` or `bossesDefeated`, survives a
// load only by being kept here.
void PlayerProfile::Reset() {
    std::string keptName = std::move(name);
    const uint32_t keptId = id;
    const uint32_t keptUseOrder = useOrder;
    ProfileHost* const keptApp = app;
    const int32_t keptAwardCoinType = lastAwardCoinType;
    const int32_t keptBossesDefeated = bossesDefeated;
    *this = PlayerProfile(DefaultsOnly{});
    name = std::move(keptName);
    id = keptId;
    useOrder = keptUseOrder;
    app = keptApp;
    lastAwardCoinType = keptAwardCoinType;
    bossesDefeated = keptBossesDefeated;
    dataVersion = app != nullptr ? app->GetCurrentDataVersion() : CurrentDataVersion();
    gardenLeftClock = app != nullptr ? app->GetMonotonicSeconds() : 0;
}

// The id alone tells players' files apart, so it must be set before any load or save. Id 3 gives
// "userdata/user3.dat", "userdata/user3_backup.dat" and "userdata/coins200k3.dat".
std::string PlayerProfile::MainFileName() const {
    return "userdata/user" + std::to_string(id) + ".dat";
}
std::string PlayerProfile::BackupFileName() const {
    return "userdata/user" + std::to_string(id) + "_backup.dat";
}
std::string PlayerProfile::MarkerFileName() const {
    return "userdata/coins200k" + std::to_string(id) + ".dat";
}

// Wants 1 and 2 are refused although they lie between accepted values. Column, row, times and
// counters are not looked at, so a true result says nothing about their range.
bool IsValidPottedPlant(const PottedPlant& plant) {
    constexpr int32_t kLastPlantKind = 52;
    constexpr int32_t kLastPlace = 3;
    constexpr int32_t kLastStage = 3;
    constexpr int32_t kWantBugSpray = 3;
    constexpr int32_t kWantMusic = 4;
    return plant.seedType >= 0 && plant.seedType <= kLastPlantKind && plant.location >= 0 &&
           plant.location <= kLastPlace && plant.stage >= 0 && plant.stage <= kLastStage &&
           (plant.facing == 0 || plant.facing == 1) &&
           (plant.want == 0 || plant.want == kWantBugSpray || plant.want == kWantMusic);
}

void PlayerProfile::SyncPottedRudivu(Kavo::DataSync& sync, bool checkRecords) {
    // Clamping before a write keeps the loop inside the array and never stores a count that a
    // later read would refuse.
    if (sync.GetWriter() != nullptr) pottedPlantCount = std::clamp(pottedPlantCount, 0, kMaxPottedRudivu);
    sync.SyncLong(&pottedPlantCount);
    // The array holds 200; a file that claims more is damaged, and damaged files take the backup.
    if (pottedPlantCount < 0 || pottedPlantCount > kMaxPottedRudivu) throw Kavo::DataReaderException(L"garden plants");
    // Plants past the count are not stored; after a read they hold the defaults from `Reset`.
    for (int32_t i = 0; i < pottedPlantCount; ++i) {
        PottedPlant& plant = pottedRudivu[static_cast<size_t>(i)];
        for (int32_t* field :
             {&plant.seedType, &plant.location, &plant.column, &plant.row, &plant.facing, &plant.lastWateredTime,
              &plant.drawVariation, &plant.stage, &plant.waterCount, &plant.waterNeeded, &plant.want,
              &plant.lastHappyTime, &plant.lastFertilizedTime, &plant.lastChocolateTime, &plant.timesFulfilled,
              &plant.savedCoinCountdown, &plant.timesRestarted}) {
            sync.SyncLong(field);
        }
        if (checkRecords && !IsValidPottedPlant(plant)) throw Kavo::DataReaderException(L"garden plant out of range");
    }
}

void PlayerProfile::Sync(Kavo::DataSync& sync, bool upgrade) {
    const bool reading = sync.GetReader() != nullptr;
    if (reading) Reset();

    sync.SyncLong(&dataVersion);
    const int32_t old = dataVersion;
    const int32_t cur = app != nullptr ? app->GetCurrentDataVersion() : CurrentDataVersion();
    // A file of the current version or a newer one is read in the present layout and keeps its own
    // version number.
    const bool upgrading = reading && upgrade && old < cur;
    if (upgrading) {
        dataVersion = cur;
        if (app != nullptr) app->SetPreviousDataVersion(old);
    }
    // Both are false on a write, so every block is stored. On a read they mark blocks the older
    // file does not have, whose fields must be skipped to keep the position right.
    const bool beforeGarden = upgrading && old < kDataVersionGarden;
    const bool beforeTutorials = upgrading && old < kDataVersionTutorials;

    sync.SyncLong(&level);
    sync.SyncLong(&coins);
    sync.SyncLong(&adventureCompletions);
    SyncInts(sync, modeRecords);
    // The menu marker set here lasts, because the block that would read `menuMarkers` is skipped
    // for such a file.
    if (beforeGarden) {
        modeRecords[RecordIndex(kMovedRecordMode)] = modeRecords[RecordIndex(kMovedRecordSource)];
        menuMarkers[2] = 1;
    }

    SyncInts(sync, purchases);
    SyncInts(sync, progressWords);
    sync.SyncLong(&moreGamesSeenTime);
    sync.SyncLong(&reservedWord);
    // A file from before the garden gets an empty garden below, whatever its records hold.
    SyncPottedRudivu(sync, reading && !beforeGarden);

    SyncFlags(sync, achievementsEarned);
    SyncFlags(sync, achievementsShown);
    // This must come after the flags are read, or the file's values would overwrite it, and before
    // the earned achievements are marked as shown at the end. It runs only when the current
    // version is exactly the one compared here.
    if (upgrading && old < kDataVersionTutorials && cur == kDataVersionTutorials) {
        for (int32_t achievement = kFirstNewAchievement; achievement < kAchievementsOfVersion26; ++achievement) {
            achievementsEarned[static_cast<size_t>(achievement)] = false;
            achievementsShown[static_cast<size_t>(achievement)] = false;
        }
    }

    sync.SyncBool(&vibrationOn);
    sync.SyncBool(&seedHintPending);
    // The old file goes straight on to the lock counts, so reading these fields would consume
    // bytes that belong to those. The plants were still read above, to move past them, and are
    // dropped here.
    if (beforeGarden) {
        gardenRudivuNotice = true;
        gardenUpdateNotice = true;
        ClearZenGarden();
    } else {
        sync.SyncBool(&gardenRudivuNotice);
        sync.SyncBool(&gardenUpdateNotice);
        sync.SyncBool(&gardenOpened);
        for (int32_t* field : {&gardenCoinsEarned, &gardenLeftTime, &snailCoins, &moreWaysState, &levelShopNotice,
                               &gardenLeftClock, &bestTimeMs}) {
            sync.SyncLong(field);
        }
        SyncInts(sync, reservedBlock);
        // The count is stored twice; a read keeps the second.
        sync.SyncLong(&rivuvovKilled);
        sync.SyncLong(&reserveCoins);
        SyncInts(sync, menuMarkers);
        sync.SyncLong(&rivuvovKilled);
    }

    sync.SyncLong(&challengeLocksLeft);
    sync.SyncLong(&survivalLocksLeft);
    SyncFlags(sync, challengeTrophies);
    SyncFlags(sync, survivalTrophies);
    // The moved record and its source each gain one. A stored 4 in the source was copied above, so
    // both end at 5.
    if (beforeGarden) {
        // A record already at its largest (a damaged file) stays there rather than wraps.
        for (const GameMode mode : {kMovedRecordMode, kMovedRecordSource}) {
            int32_t& record = modeRecords[RecordIndex(mode)];
            if (record < std::numeric_limits<int32_t>::max()) ++record;
        }
    }
    // The locks and trophies have been read by now; unlocking any earlier would be undone by those
    // reads.
    if (upgrading && old == kDataVersionTrophyUnlock && cur >= kDataVersionCoinGift) UnlockMiniGamesAndPuzzles();
    if (upgrading && cur == kDataVersionCoinGift) coins += kVersion25CoinGift;

    // An older file ends before these five values, and the defaults stand, such as 31 for
    // `malletTutorialState` and 36 for `introMessageState`.
    if (!beforeTutorials) {
        for (int32_t* field :
             {&malletTutorialState, &malletShopStep, &malletRulesCounter, &introMessageState, &webLinkOpened}) {
            sync.SyncLong(field);
        }
    }
    // This step changes other files on the disk, so it waits until every field has been read: a
    // damaged file that throws never gets here.
    if (upgrading && old <= kDataVersionOldest && cur >= kDataVersionTutorials && app != nullptr) {
        ShiftSavedLevelFiles(app->GetPlayerFiles(), id);
    }
    if (upgrading && old <= kDataVersionTutorials && cur >= kDataVersionTutorials) MarkEarnedAchievementsShown();
}

bool PlayerProfile::ReadFile(const std::string& fileName, std::vector<uint8_t>* read) {
    std::vector<uint8_t> bytes;
    // A missing file returns before `Sync`, with the record untouched. Once `Sync` has begun the
    // old values are gone, and a caller that gets false must load something else or reset.
    if (app == nullptr || !app->GetPlayerFiles().Read(fileName, &bytes)) return false;
    if (read != nullptr) *read = bytes;
    Kavo::DataReader reader;
    reader.OpenMemory(bytes.data(), bytes.size(), false);
    Kavo::DataSync sync(reader);
    try {
        Sync(sync, true);
    } catch (const Kavo::DataReaderException&) {
        return false;
    }
    return true;
}

// The record is serialised to memory first, so its bytes can be compared before the disk is
// touched. The cheapest outcome is tried first: leave the file, then share another, then write.
bool PlayerProfile::WriteFile(const std::string& fileName, bool keepSame, std::vector<uint8_t>* sameAs,
                              const std::string& sameAsName) {
    if (app == nullptr) return false;
    Kavo::DataWriter writer;
    writer.OpenMemory();
    Kavo::DataSync sync(writer);
    Sync(sync, false);
    const auto* data = static_cast<const uint8_t*>(writer.GetDataPtr());
    const size_t length = writer.GetDataLen();
    PlayerFiles& files = app->GetPlayerFiles();
    if (keepSame) {
        std::vector<uint8_t> current;
        // The comparison covers the lengths as well, so a file that is only the beginning of the
        // new bytes does not match.
        if (files.Read(fileName, &current) && std::equal(current.begin(), current.end(), data, data + length)) {
            return true;
        }
    }
    // A file that holds these very bytes, written and synced before, lends them: only a name is made.
    if (sameAs != nullptr && std::equal(sameAs->begin(), sameAs->end(), data, data + length) &&
        files.Share(sameAsName, fileName)) {
        return true;
    }
    // Also reached when sharing was possible but the store refused it.
    return files.Write(fileName, data, length);
}

void PlayerProfile::Load() {
    if (app == nullptr) return;
    if (!app->GetPlayerFiles().Exists(MainFileName())) return;
    std::vector<uint8_t> main;
    // Falling back returns before the backup is rewritten below, so a damaged main file cannot
    // replace a good backup. If the backup fails too, `Reset` clears what it partly read.
    if (!ReadFile(MainFileName(), &main)) {
        if (!LoadBackup()) Reset();
        return;
    }
    bool mainHolds = true;  // the main file's bytes are the record's: the backup may share them
    if (!app->GetPlayerFiles().Exists(MarkerFileName())) {
        // The coins reach the main file before the marker exists, so a stop between the two writes credits them
        // again rather than losing them.
        AddCoins(kStarterCoins);
        mainHolds = WriteFile(MainFileName());
        GrantStarterCoins(false);
        main.clear();
        // The bytes read earlier lack the credited coins, so the record is serialised again to
        // match what the main file now holds. When that write failed, nothing is shared and the
        // backup is written by itself.
        if (mainHolds) {
            Kavo::DataWriter writer;
            writer.OpenMemory();
            Kavo::DataSync sync(writer);
            Sync(sync, false);
            const auto* data = static_cast<const uint8_t*>(writer.GetDataPtr());
            main.assign(data, data + writer.GetDataLen());
        }
    }
    // SaveBackup, sharing the main file's bytes when they are the record's (an upgraded file's are not): the backup
    // is then a second name of a file already on the disk, and costs one folder sync rather than a file's write.
    WriteFile(BackupFileName(), true, mainHolds ? &main : nullptr, MainFileName());
}

bool PlayerProfile::LoadBackup() {
    return ReadFile(BackupFileName());
}

// A new record already starts with the starter coins, so nothing is credited here. If only the
// marker gets written, the next load finds no main file and keeps those default coins.
bool PlayerProfile::Save() {
    // Marker first: a new player stopped between the two writes must not be credited the starter coins twice.
    GrantStarterCoins(false);
    return WriteFile(MainFileName());
}

void PlayerProfile::SaveBackup() {
    // A backup that holds these bytes already stays: loading a player replaces no file it leaves unchanged.
    WriteFile(BackupFileName(), true);
}

void PlayerProfile::DeleteFiles() {
    if (app == nullptr) return;
    PlayerFiles& files = app->GetPlayerFiles();
    files.Delete(MainFileName());
    // Modes 0 to 128 are tried, both ends included. Most need not exist, since deleting a missing
    // file counts as success.
    for (int32_t mode = 0; mode <= kLastSavedLevelMode; ++mode) files.Delete(SavedGameFileName(id, mode));
    files.Delete(MarkerFileName());
}

void PlayerProfile::GrantStarterCoins(bool credit) {
    if (app == nullptr) return;
    PlayerFiles& files = app->GetPlayerFiles();
    if (files.Exists(MarkerFileName())) return;
    if (credit) AddCoins(kStarterCoins);
    // The terminating zero is left out, so five bytes are written. Only the marker's existence is
    // tested here, not its text.
    files.Write(MarkerFileName(), kStarterCoinsMarkerText, sizeof(kStarterCoinsMarkerText) - 1);
}

void PlayerProfile::AddCoins(int32_t amount, bool toReserve) {
    if (amount > 0) {
        // A loaded file may hold any count: the sums stop at the largest int rather than wrap.
        const auto add = [amount](int32_t& total) {
            total = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(total) + amount, INT32_MAX));
        };
        add(toReserve ? reserveCoins : coins);
        // This is a separate tally on top of the balance, and it grows even when the coins go to
        // the reserve.
        if (app != nullptr && app->IsZenGardenBoardShown()) add(gardenCoinsEarned);
    } else {
        // Widening before negating matters: the smallest 32-bit value has no positive counterpart
        // in 32 bits.
        const int64_t spend = -static_cast<int64_t>(amount);
        // Taken before `coins` changes. With 300 coins and 500 in reserve, spending 400 leaves a
        // shortfall of 100, so the coins end at 0 and the reserve at 400. Spending more than both
        // hold stops at zero and is not reported, so callers check the balance first.
        const int64_t shortfall = spend - coins;
        coins = static_cast<int32_t>(std::max<int64_t>(coins - spend, 0));
        if (shortfall > 0) reserveCoins = static_cast<int32_t>(std::max<int64_t>(reserveCoins - shortfall, 0));
    }
    // What goes over the cap is lost, not moved to the reserve: 999990 plus 20 becomes 999999. The
    // reserve itself has no such cap.
    coins = std::clamp(coins, 0, kMaxCoins);
}

// With 999999 coins and 500 in reserve, the capped answer is 999999 and the other 1000499.
int32_t PlayerProfile::GetCoins(bool capped) const {
    const int64_t total = static_cast<int64_t>(coins) + reserveCoins;
    if (capped) return static_cast<int32_t>(std::min<int64_t>(total, kMaxCoins));
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

void PlayerProfile::ClearZenGarden() {
    // The last index is inclusive, hence the added one: entries 20 to 29 are cleared and the other
    // purchases stay.
    std::fill(purchases.begin() + kGardenPurchaseFirst, purchases.begin() + kGardenPurchaseLast + 1, 0);
    pottedRudivu.fill(PottedPlant{});
    pottedPlantCount = 0;
}

// Works on any plant and leaves the count alone. With a host the water needed is 3 to 5; without
// one it stays 0. The place and cell return to 0, so a caller sets them afterwards.
void PlayerProfile::ResetZenPlant(PottedPlant& plant, int32_t seedType) {
    plant = PottedPlant{};
    plant.seedType = seedType;
    if (app != nullptr) {
        plant.facing = app->RandomInt(2);
        plant.waterNeeded = 3 + app->RandomInt(3);
    }
    plant.savedCoinCountdown = -1;
}

void PlayerProfile::UnlockMiniGamesAndPuzzles() {
    reservedBlock.fill(0);
    menuMarkers.fill(0);
    challengeLocksLeft = 0;
    survivalLocksLeft = 0;
    challengeTrophies.fill(true);
    survivalTrophies.fill(true);
}

// Flags are only ever set here; an achievement already shown but not earned keeps its flag.
void PlayerProfile::MarkEarnedAchievementsShown() {
    for (size_t i = 0; i < achievementsEarned.size(); ++i) {
        if (achievementsEarned[i]) achievementsShown[i] = true;
    }
}
