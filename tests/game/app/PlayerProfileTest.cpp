/*
 * Checks how a player's record is saved, loaded, upgraded, repaired and reset, mostly by looking
 * at the bytes on disk. Three files belong together: user1.dat holds the record, user1_backup.dat
 * what the last complete load left, and coins200k1.dat marks that the starter coins were credited.
 * Several tests save through the fixture's profile and load through a second one, so the values
 * must have come from the files. The last test covers the renaming of saved level files, which a
 * version upgrade also relies on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/app/PlayerProfile.h"
#include "game/app/SavedLevelFiles.h"
#include "tests/game/app/ProfileFixture.h"

namespace {

using fenk_test::Bytes;
using fenk_test::IntAt;
using fenk_test::TestProfileHost;

// Two names with the same inode are one file on disk, which lets the tests tell a shared or
// untouched file from a copy with equal bytes. A path that cannot be examined gives 0.
uint64_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? uint64_t(info.st_ino) : 0;
}

/// A version-13 file: no garden flags, counters or tutorial states (1462 + 68 n bytes).
Bytes Version13File(int32_t plants) {
    Bytes file;
    // The order of these writes is the file layout. Without plants it comes to 309 ints of four
    // bytes and 226 flags of one byte, 1236 + 226 = 1462. The plant count lands at byte 1224 and
    // the first plant at 1228.
    file.Int(13).Int(7).Int(1234).Int(0);
    std::vector<int32_t> records(200, 0);
    records[44] = 9;   // mode 45, which the upgrade replaces
    records[105] = 4;  // mode 106
    for (int32_t record : records) file.Int(record);
    file.Ints(80, 0);
    file.Ints(20, 0);
    file.Int(0).Int(0).Int(plants);
    // Each plant is 17 ints, or 68 bytes, all set to its number counted from 1, so no plant looks
    // like an empty one.
    for (int32_t plant = 0; plant < plants; ++plant) file.Ints(17, plant + 1);
    file.Flags(3, true).Flags(97, false);  // achievements 0-2 earned
    file.Flags(100, false);
    file.Flags(1, true).Flags(1, true);
    file.Int(14).Int(5).Flags(18).Flags(6);
    return file;
}

class Profile : public ::testing::Test {
protected:
    Profile() : host("profile") {
        // Connected before Reset, as a profile constructed with the host would be.
        profile.app = &host;
        profile.Reset();
        profile.id = 1;
    }
    TestProfileHost host;
    PlayerProfile profile;
};

TEST_F(Profile, ANewPlayerSavedOnceHasTheCurrentLayoutAndTheMarkerAndALoadAddsNothing) {
    profile.Save();
    const std::vector<uint8_t> file = host.ReadBytes("userdata/user1.dat");
    ASSERT_EQ(file.size(), 1797u);
    // The second argument is a byte offset: the version sits at 0, the level at 4 and the coins at
    // 8.
    EXPECT_EQ(IntAt(file, 0), 28);
    EXPECT_EQ(IntAt(file, 4), 1);      // level
    EXPECT_EQ(IntAt(file, 8), 20000);  // coins
    const std::vector<uint8_t> marker = host.ReadBytes("userdata/coins200k1.dat");
    // The marker holds the amount as text, not as a binary int.
    EXPECT_EQ(std::string(marker.begin(), marker.end()), "20000");

    PlayerProfile loaded(&host);
    loaded.id = 1;
    loaded.Load();
    // The marker exists, so nothing is credited; a second credit would make this 40000.
    EXPECT_EQ(loaded.coins, 20000);
    EXPECT_EQ(loaded.level, 1);
    EXPECT_EQ(loaded.challengeLocksLeft, 14);
    EXPECT_EQ(loaded.survivalLocksLeft, 5);
    EXPECT_EQ(loaded.bestTimeMs, -1);
    EXPECT_TRUE(loaded.vibrationOn);
    EXPECT_TRUE(loaded.seedHintPending);
    EXPECT_EQ(host.ReadBytes("userdata/user1_backup.dat"), file);
}

TEST_F(Profile, ALoadReplacesTheBackupOnlyWhenItsBytesChange) {
    profile.Save();
    const std::string backup = host.folder + "userdata/user1_backup.dat";
    const auto inode = [&] { return std::filesystem::exists(backup) ? Inode(backup) : 0; };
    PlayerProfile loaded(&host);
    loaded.id = 1;
    loaded.Load();
    const uint64_t first = inode();
    // Inode gives 0 for a missing file, so without this check two missing backups would count as
    // the same file below.
    ASSERT_NE(first, 0u);
    loaded.Load();
    EXPECT_EQ(inode(), first);  // the same file, not a new copy of the same bytes
    loaded.coins = 4321;
    loaded.Save();
    loaded.Load();
    EXPECT_NE(inode(), first);
    EXPECT_EQ(host.ReadBytes("userdata/user1_backup.dat"), host.ReadBytes("userdata/user1.dat"));
}

TEST_F(Profile, TheBackupSharesTheLoadedFileAndKeepsItWhenTheMainFileIsSavedAgain) {
    profile.coins = 100;
    profile.Save();
    const std::string main = host.folder + "userdata/user1.dat";
    const std::string backup = host.folder + "userdata/user1_backup.dat";
    PlayerProfile loaded(&host);
    loaded.id = 1;
    loaded.Load();
    EXPECT_EQ(Inode(backup), Inode(main));  // a second name of the file just read, not a copy
    loaded.coins = 200;
    // Save has to put a new file under the main name. Writing into the old one would change the
    // backup too, since both names share it; instead the backup keeps 100 while the main file says
    // 200.
    loaded.Save();
    EXPECT_NE(Inode(backup), Inode(main));
    EXPECT_EQ(IntAt(host.ReadBytes("userdata/user1_backup.dat"), 8), 100);
    EXPECT_EQ(IntAt(host.ReadBytes("userdata/user1.dat"), 8), 200);
    // Damaged main file: the shared backup is what the last complete load left.
    host.WriteBytes("userdata/user1.dat", {28, 0, 0});
    // Three bytes cannot hold even the four-byte version, so the load turns to the backup and
    // finds 100 coins, not 200.
    loaded.Load();
    EXPECT_EQ(loaded.coins, 100);
    // None of the saves and loads above may leave a temporary file behind.
    for (const auto& entry : std::filesystem::directory_iterator(host.folder + "userdata")) {
        EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
    }
}

TEST_F(Profile, WithoutTheMarkerALoadCreditsTheStarterCoinsOnceAndWritesMarkerMainFileAndBackup) {
    profile.coins = 500;
    profile.Save();
    host.files.Delete("userdata/coins200k1.dat");
    PlayerProfile loaded(&host);
    loaded.id = 1;
    loaded.Load();
    // 500 saved plus 20000 credited. The marker is written along with it, so the second load below
    // stays at 20500 instead of reaching 40500.
    EXPECT_EQ(loaded.coins, 20500);
    EXPECT_TRUE(host.Exists("userdata/coins200k1.dat"));
    EXPECT_EQ(IntAt(host.ReadBytes("userdata/user1.dat"), 8), 20500);
    EXPECT_EQ(IntAt(host.ReadBytes("userdata/user1_backup.dat"), 8), 20500);
    loaded.Load();
    EXPECT_EQ(loaded.coins, 20500);
}

TEST_F(Profile, AVersion13FileIsUpgraded) {
    host.WriteBytes("userdata/user1.dat", Version13File(2).data);
    ASSERT_EQ(Version13File(2).data.size(), 1462u + 2 * 68);
    // With the marker in place no starter coins are added, so the 1234 coins of the old file can
    // be checked as they are.
    host.WriteBytes("userdata/coins200k1.dat", {'2', '0', '0', '0', '0'});
    // Each saved level holds its own mode number as its content, which shows afterwards where it
    // was moved.
    host.WriteBytes(SavedGameFileName(1, 71), {71});
    host.WriteBytes(SavedGameFileName(1, 72), {72});
    profile.Load();

    EXPECT_EQ(profile.dataVersion, 28);
    EXPECT_EQ(host.previousVersion, 13);
    EXPECT_EQ(profile.coins, 1234);
    // The old file held two plants, and the upgrade drops them.
    EXPECT_EQ(profile.pottedPlantCount, 0);
    EXPECT_EQ(profile.pottedRudivu[0], PottedPlant{});
    EXPECT_TRUE(profile.gardenRudivuNotice);
    EXPECT_TRUE(profile.gardenUpdateNotice);
    EXPECT_EQ(profile.modeRecords[44], 4 + 1);  // mode 45 takes mode 106's record, then both gain a win
    EXPECT_EQ(profile.modeRecords[105], 4 + 1);
    EXPECT_EQ(profile.menuMarkers[2], 1);
    EXPECT_EQ(profile.bestTimeMs, -1);
    EXPECT_EQ(profile.malletTutorialState, 31);
    // Achievements 0 to 2 were earned in the old file and come out as already shown; 3 was not
    // earned and stays unshown.
    EXPECT_TRUE(profile.achievementsShown[0] && profile.achievementsShown[2]);
    EXPECT_FALSE(profile.achievementsShown[3]);
    // The saved levels moved up one mode, the higher first.
    EXPECT_FALSE(host.Exists(SavedGameFileName(1, 71)));
    // Had 71 moved first, it would have overwritten the file of 72, and the content 72 would be
    // gone.
    EXPECT_EQ(host.ReadBytes(SavedGameFileName(1, 72)), std::vector<uint8_t>{71});
    EXPECT_EQ(host.ReadBytes(SavedGameFileName(1, 73)), std::vector<uint8_t>{72});
    // The backup is the upgraded record.
    EXPECT_EQ(IntAt(host.ReadBytes("userdata/user1_backup.dat"), 0), 28);
}

TEST_F(Profile, AVersion24FileUnlocksEveryTrophyWithoutTheVersion25Gift) {
    PlayerProfile old(&host);
    old.id = 1;
    old.dataVersion = 24;
    old.coins = 300;
    old.challengeTrophies[3] = true;
    // Version 24 has no tutorial row: write the current layout and cut the last 20 bytes.
    old.Save();
    std::vector<uint8_t> file = host.ReadBytes("userdata/user1.dat");
    // Ints are stored low byte first, so changing one byte turns version 28 into 24.
    file[0] = 24;
    file.resize(file.size() - 20);
    host.WriteBytes("userdata/user1.dat", file);
    profile.Load();
    EXPECT_EQ(profile.coins, 300);
    // Only trophy 3 was won in the file, so the open locks and the other trophies come from the
    // upgrade.
    EXPECT_EQ(profile.challengeLocksLeft, 0);
    EXPECT_EQ(profile.survivalLocksLeft, 0);
    for (bool won : profile.challengeTrophies) EXPECT_TRUE(won);
    for (bool won : profile.survivalTrophies) EXPECT_TRUE(won);

    // The same bytes loaded with 25 as the current version do get the gift: 300 + 5000 = 5300. The
    // file is written again so that both loads start from the same input.
    host.currentVersion = 25;
    host.WriteBytes("userdata/user1.dat", file);
    profile.Load();
    EXPECT_EQ(profile.coins, 5300);
}

TEST_F(Profile, ADamagedFileTakesTheBackupOrTheDefaultsAndNeitherIsRewritten) {
    profile.coins = 4321;
    profile.Save();
    profile.SaveBackup();
    const std::vector<uint8_t> good = host.ReadBytes("userdata/user1.dat");
    std::vector<uint8_t> oneShort(good.begin(), good.end() - 1);
    std::vector<uint8_t> tooManyPlants = good;
    // The low byte of the four-byte count; the other three are 0, so the count reads 201.
    tooManyPlants[1224] = 201;  // the garden plant count
    for (const std::vector<uint8_t>& damaged : {oneShort, tooManyPlants}) {
        for (const bool backupGood : {true, false}) {
            SCOPED_TRACE(backupGood);
            host.WriteBytes("userdata/user1.dat", damaged);
            host.WriteBytes("userdata/user1_backup.dat", backupGood ? good : oneShort);
            PlayerProfile loaded(&host);
            loaded.id = 1;
            // Neither the backup's 4321 nor the default 20000, so a load that left the profile
            // untouched would be caught.
            loaded.coins = 1;
            loaded.Load();
            EXPECT_EQ(loaded.coins, backupGood ? 4321 : 20000);
            // A fallback must leave both files as they were found, so that loading never replaces
            // the bytes of a damaged file.
            EXPECT_EQ(host.ReadBytes("userdata/user1.dat"), damaged);
            EXPECT_EQ(host.ReadBytes("userdata/user1_backup.dat"), backupGood ? good : oneShort);
        }
    }
}

TEST_F(Profile, AGardenRecordOutOfRangeMakesTheFileDamagedSoTheBackupLoads) {
    profile.coins = 4321;
    profile.pottedPlantCount = 1;
    // Starts from a valid plant, so the single int changed in each case is the only reason for the
    // file to be refused.
    profile.ResetZenPlant(profile.pottedRudivu[0], 7);
    profile.pottedRudivu[0].want = 4;
    profile.Save();
    profile.SaveBackup();
    const std::vector<uint8_t> good = host.ReadBytes("userdata/user1.dat");
    // Directly after the four-byte plant count at 1224.
    constexpr size_t kFirstRecord = 1228;
    struct Case {
        size_t field;  // int index within the record
        int32_t value;
    };
    for (const Case& bad : {Case{0, 99}, Case{0, -1}, Case{1, 7}, Case{7, 5}, Case{4, 2}, Case{10, 1}}) {
        // Only a label for failures: field 7 with value 5 reads 705, while a value of -1 wraps
        // round to a huge number.
        SCOPED_TRACE(bad.field * 100 + static_cast<size_t>(bad.value));
        std::vector<uint8_t> damaged = good;
        for (size_t b = 0; b < 4; ++b) {
            // Writes the value low byte first over one int of the record; field 7 starts at 1228 +
            // 28 = 1256. Going through an unsigned type turns -1 into four bytes of 255.
            damaged[kFirstRecord + 4 * bad.field + b] =
                static_cast<uint8_t>(static_cast<uint32_t>(bad.value) >> (8 * b));
        }
        host.WriteBytes("userdata/user1.dat", damaged);
        PlayerProfile loaded(&host);
        loaded.id = 1;
        loaded.Load();
        EXPECT_EQ(loaded.coins, 4321);
        EXPECT_EQ(loaded.pottedRudivu[0].seedType, 7);
        EXPECT_EQ(host.ReadBytes("userdata/user1.dat"), damaged);
    }
}

TEST_F(Profile, CoinsStayWithinTheirBoundsAndSpendTheMainBalanceFirst) {
    struct Case {
        int32_t coins, reserve, amount, wantCoins, wantReserve;
    };
    // Adding stops at 999999. Spending 300 takes the 100 in the main balance and then 200 of the
    // reserve's 500, leaving 300. Spending 1000 with only 150 in all empties both instead of going
    // below zero.
    for (const Case& c : {Case{0, 0, 1000000, 999999, 0}, Case{100, 500, -300, 0, 300}, Case{100, 50, -1000, 0, 0},
                          Case{10, 0, 0, 10, 0}}) {
        profile.coins = c.coins;
        profile.reserveCoins = c.reserve;
        profile.AddCoins(c.amount);
        EXPECT_EQ(profile.coins, c.wantCoins);
        EXPECT_EQ(profile.reserveCoins, c.wantReserve);
    }
    profile.coins = 999999;
    profile.reserveCoins = 10;
    EXPECT_EQ(profile.GetCoins(true), 999999);
    // With false the reserve is added, 999999 + 10, so this sum is not held to the limit that
    // AddCoins keeps for the main balance.
    EXPECT_EQ(profile.GetCoins(false), 1000009);
    host.inZenGarden = true;
    profile.AddCoins(5);
    profile.AddCoins(-3);
    // The 5 counts as earned although the main balance was already full, and spending 3 takes
    // nothing off it.
    EXPECT_EQ(profile.gardenCoinsEarned, 5);
}

TEST_F(Profile, ResetKeepsTheIdentityAndTheLastAwardAndDeleteKeepsTheBackup) {
    profile.name = "Ann";
    profile.useOrder = 9;
    profile.lastAwardCoinType = 25;
    profile.coins = 5;
    profile.Reset();
    EXPECT_EQ(profile.name, "Ann");
    EXPECT_EQ(profile.id, 1u);
    EXPECT_EQ(profile.useOrder, 9u);
    EXPECT_EQ(profile.lastAwardCoinType, 25);
    EXPECT_EQ(profile.coins, 20000);
    EXPECT_EQ(profile.gardenLeftClock, 77);

    profile.Save();
    profile.SaveBackup();
    // Mode 128 lies past the last-stand modes, which end at 127, so the deletion has to reach
    // beyond them.
    host.WriteBytes(SavedGameFileName(1, 128), {1});
    profile.DeleteFiles();
    EXPECT_FALSE(host.Exists("userdata/user1.dat"));
    EXPECT_FALSE(host.Exists("userdata/coins200k1.dat"));
    EXPECT_FALSE(host.Exists(SavedGameFileName(1, 128)));
    EXPECT_TRUE(host.Exists("userdata/user1_backup.dat"));
}

/// The folder store, but the move of one name fails.
class FailingRenameFiles : public FolderPlayerFiles {
public:
    FailingRenameFiles(std::string folder, std::string failing)
        : FolderPlayerFiles(std::move(folder)), mFailing(std::move(failing)) {}
    bool Rename(const std::string& from, const std::string& to) override {
        // For the failing name the base class is not called at all, so the file stays under its
        // old name, as after a real failed rename.
        return from != mFailing && FolderPlayerFiles::Rename(from, to);
    }

private:
    std::string mFailing;
};

TEST_F(Profile, AShiftOfSavedLevelsStopsAtAMoveThatFailsAndLosesNoFile) {
    for (int32_t mode : {79, 80, 81}) host.WriteBytes(SavedGameFileName(1, mode), {static_cast<uint8_t>(mode)});
    FailingRenameFiles files(host.folder, SavedGameFileName(1, 80));

    // The files move from the highest mode down. Carrying on after 80 failed would put 79 over it
    // and lose a level, so the shift stops and returns false.
    EXPECT_FALSE(ShiftSavedLevelFiles(files, 1));
    // 81 moved; 80 stayed where it was and 79 was not moved over it.
    EXPECT_EQ(host.ReadBytes(SavedGameFileName(1, 82)), std::vector<uint8_t>{81});
    EXPECT_EQ(host.ReadBytes(SavedGameFileName(1, 80)), std::vector<uint8_t>{80});
    EXPECT_EQ(host.ReadBytes(SavedGameFileName(1, 79)), std::vector<uint8_t>{79});

    FolderPlayerFiles plain(host.folder);
    // Player 2 has no saved levels, and a missing file does not count as a failed move.
    EXPECT_TRUE(ShiftSavedLevelFiles(plain, 2));  // nothing to move
}

}  // namespace
