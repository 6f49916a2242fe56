/*
 * Checks the player list through the bytes of its file and the counters it hands out. Tests either
 * write a list image into the host's folder and load it, or add players and inspect the saved
 * result. Ids and use stamps both count up from one, and each lookup moves a player to the newest
 * stamp, so the order of GetProfile calls decides who is retired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/ProfileMgr.h"
#include "tests/game/app/ProfileFixture.h"

namespace {

using fenk_test::Bytes;
using fenk_test::TestProfileHost;

// A ten-byte header, then for each entry a length-prefixed name, its stamp and its id. A non-zero
// extraPromised raises only the count, so the file claims more entries than it holds.
Bytes ListFile(int32_t version, const std::vector<std::tuple<std::string, uint32_t, uint32_t>>& entries,
               int extraPromised = 0) {
    Bytes file;
    file.Int(version).Int(1700000000).Short(static_cast<uint16_t>(entries.size() + extraPromised));
    for (const auto& [name, stamp, id] : entries) {
        file.Short(static_cast<uint16_t>(name.size())).Text(name).Int(static_cast<int32_t>(stamp));
        file.Int(static_cast<int32_t>(id));
    }
    return file;
}

class Players : public ::testing::Test {
protected:
    // The manager is given the host's address, so the host is declared first: it is constructed
    // before the manager and destroyed after it.
    Players() : host("players"), manager(&host) {}
    TestProfileHost host;
    ProfileMgr manager;
};

TEST_F(Players, AListLoadsItsCountersFromTheLargestIdAndStamp) {
    host.WriteBytes("userdata/users.dat", ListFile(14, {{"ann", 10, 3}, {"Bob", 4, 7}}).data);
    manager.Load();
    EXPECT_EQ(manager.GetProfileCount(), 2u);
    // The two maxima come from different entries: Bob's id 7 gives 8, while ann's stamp 10 gives
    // 11.
    EXPECT_EQ(manager.nextId, 8u);
    EXPECT_EQ(manager.nextUseOrder, 11u);
    EXPECT_EQ(manager.createdTime, 1700000000);
    EXPECT_EQ(host.ReadBytes("userdata/users_backup.dat"), host.ReadBytes("userdata/users.dat"));
    // Every hand-out reloads and re-stamps.
    PlayerProfile* first = manager.GetAnyProfile();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "ann");
    EXPECT_EQ(first->useOrder, 11u);
    EXPECT_EQ(manager.GetProfile("ANN")->useOrder, 12u);
}

TEST_F(Players, NamesAreOneIgnoringCaseAndARenameToOtherCaseSavesTheNewSpelling) {
    ASSERT_NE(manager.AddProfile("Bob"), nullptr);
    EXPECT_EQ(manager.AddProfile("bob"), nullptr);
    ASSERT_NE(manager.AddProfile("alice"), nullptr);
    EXPECT_FALSE(manager.RenameProfile("alice", "BOB"));
    EXPECT_TRUE(manager.RenameProfile("Bob", "BOB"));
    manager.Save();
    // 10 + 10 n + L bytes, case-blind order: "alice" before "BOB".
    const std::vector<uint8_t> expected = ListFile(14, {{"alice", 2, 2}, {"BOB", 1, 1}}).data;
    std::vector<uint8_t> written = host.ReadBytes("userdata/users.dat");
    // Ten header bytes, ten fixed bytes for each of two entries, and 5 + 3 letters make 38.
    ASSERT_EQ(written.size(), 10u + 10 * 2 + 8);
    std::copy(expected.begin() + 4, expected.begin() + 8, written.begin() + 4);  // creation time is now
    EXPECT_EQ(written, expected);
}

TEST_F(Players, The201stPlayerRetiresTheLeastRecentlyUsedKeepingItsBackup) {
    for (int i = 0; i < 200; ++i) ASSERT_NE(manager.AddProfile("p" + std::to_string(i)), nullptr);
    PlayerProfile* oldest = manager.GetProfile("p0");
    ASSERT_NE(oldest, nullptr);
    oldest->Save();
    oldest->SaveBackup();
    manager.GetProfile("p0");  // now the most recent; p1 is the oldest
    PlayerProfile* p1 = manager.GetProfile("p1");
    // The lookup has just made p1 the newest, so its stamp is forced below all others. As the
    // second player added it has id 2, hence the user2 names checked below.
    p1->useOrder = 0;
    p1->Save();
    p1->SaveBackup();
    ASSERT_NE(manager.AddProfile("newcomer"), nullptr);
    EXPECT_EQ(manager.GetProfileCount(), 200u);
    EXPECT_EQ(manager.GetProfile("p1"), nullptr);
    EXPECT_NE(manager.GetProfile("p0"), nullptr);
    EXPECT_FALSE(host.Exists("userdata/user2.dat"));
    EXPECT_FALSE(host.Exists("userdata/coins200k2.dat"));
    EXPECT_TRUE(host.Exists("userdata/user2_backup.dat"));
}

TEST_F(Players, ADamagedOrForeignListTakesTheBackupWhichIsNotRewritten) {
    const Bytes backup = ListFile(14, {{"kept", 1, 1}});
    // The first image promises two entries but holds one; the second is whole but carries version
    // 15 instead of 14.
    for (const Bytes& damaged : {ListFile(14, {{"x", 1, 1}}, 1), ListFile(15, {{"x", 1, 1}})}) {
        host.WriteBytes("userdata/users.dat", damaged.data);
        host.WriteBytes("userdata/users_backup.dat", backup.data);
        ProfileMgr loaded(&host);
        loaded.Load();
        ASSERT_EQ(loaded.GetProfileCount(), 1u);
        EXPECT_EQ(loaded.GetProfiles().begin()->first, "kept");
        EXPECT_EQ(host.ReadBytes("userdata/users_backup.dat"), backup.data);
    }
    // Both bad: an empty list.
    host.WriteBytes("userdata/users_backup.dat", ListFile(13, {}).data);
    ProfileMgr empty(&host);
    // Puts something in the list, so that the load has to clear it and bring nextId back to 1.
    empty.AddProfile("temp");
    empty.Load();
    EXPECT_EQ(empty.GetProfileCount(), 0u);
    EXPECT_EQ(empty.nextId, 1u);
}

TEST_F(Players, WithoutFilesTheListIsEmptyAndTheFirstPlayerGetsIdAndStampOne) {
    manager.Load();
    EXPECT_EQ(manager.GetAnyProfile(), nullptr);
    PlayerProfile* first = manager.AddProfile("Zed");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1u);
    EXPECT_EQ(first->useOrder, 1u);
    // Adding a player does not write the list; that takes a Save, as in the renaming test.
    EXPECT_FALSE(host.Exists("userdata/users.dat"));
    EXPECT_TRUE(manager.DeleteProfile("zed"));
    EXPECT_FALSE(manager.DeleteProfile("zed"));
}

}  // namespace
