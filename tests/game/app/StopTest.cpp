/*
 * Kills a child process in the middle of replacing a file and checks in the parent what is left on
 * disk. KilledWhile forks, arms the kill in the child alone and waits for its end, so the parent
 * reads only after the child is gone. Most tests raise the call number until the work finishes
 * unharmed, which covers its writes without knowing how many there are. Memory changed in the
 * child is lost with it; the files are the only thing carried over.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <set>
#include <string>

#include "framework/foundation/FileDriver.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/app/SavedGameSync.h"
#include "game/app/SavedLevelFiles.h"
#include "tests/game/app/ProfileFixture.h"

// A player's files survive the program being killed at any step of any write: each test forks a child that dies by
// SIGKILL at one step of one of its writes, and then reads what it left as the next run would.

namespace {

using fenk_test::TestProfileHost;

constexpr Kavo::ReplaceFileStep kSteps[] = {Kavo::ReplaceFileStep::Write, Kavo::ReplaceFileStep::Sync,
                                            Kavo::ReplaceFileStep::Rename, Kavo::ReplaceFileStep::SyncFolder};

/// Runs `work` in a child that is killed at `step` of its `call`-th file replacement; true when it was killed
/// (false when it finished first, having made fewer writes).
bool KilledWhile(Kavo::ReplaceFileStep step, int call, const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        // Set after the fork, so the parent's own file replacements are not counted and not
        // killed.
        Kavo::KillReplaceFileAt(step, call);
        work();
        // Ends the child here without running destructors or exit handlers copied from the parent;
        // returning instead would let a second process carry on with the tests.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        // Another signal, such as a crash in the work itself, also ends up here and must not pass
        // for the planned kill.
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return false;
}

// The profile keeps a pointer to the host, so the host must outlive the returned object. Loading
// may also write files, which is why some tests use it as the work to be killed.
PlayerProfile LoadedPlayer(TestProfileHost& host) {
    PlayerProfile profile(&host);
    profile.id = 1;
    profile.Load();
    return profile;
}

TEST(Stops, ASavedProfileIsTheOldOrTheNewNeverAShortOne) {
    for (const Kavo::ReplaceFileStep step : kSteps) {
        // No upper bound is needed: if the work makes two replacements, calls 1 and 2 are killed,
        // call 3 finishes and the loop breaks.
        for (int call = 1;; ++call) {
            TestProfileHost host("stop-save");
            PlayerProfile before(&host);
            before.id = 1;
            before.coins = 111;
            before.Save();
            const bool killed = KilledWhile(step, call, [&] {
                // This changes the child's copy; in the parent, coins stays 111.
                before.coins = 222;
                before.Save();
            });
            const size_t size = host.ReadBytes("userdata/user1.dat").size();
            // Both versions have the same size, so any other size means that a half-written file
            // took the place of the profile.
            EXPECT_EQ(size, 1797u);
            const int32_t coins = LoadedPlayer(host).coins;
            EXPECT_TRUE(coins == 111 || coins == 222) << coins;
            if (!killed) break;
        }
    }
}

TEST(Stops, ANewPlayerStoppedBetweenMarkerAndProfileKeepsTheStarterCoinsOnce) {
    for (const Kavo::ReplaceFileStep step : kSteps) {
        TestProfileHost host("stop-new");
        // The first write is the marker, the second the profile.
        ASSERT_TRUE(KilledWhile(step, 2, [&] {
            PlayerProfile fresh(&host);
            fresh.id = 1;
            fresh.Save();
        }));
        EXPECT_TRUE(host.Exists("userdata/coins200k1.dat"));
        // The marker is already there, so the load must add no credit; 40000 would mean that the
        // credit came on top of the starter coins.
        EXPECT_EQ(LoadedPlayer(host).coins, 20000);
    }
}

TEST(Stops, ACreditingLoadStoppedAnywhereNeverLosesTheCredit) {
    std::set<int32_t> seen;
    for (const Kavo::ReplaceFileStep step : kSteps) {
        for (int call = 1;; ++call) {
            TestProfileHost host("stop-credit");
            PlayerProfile old(&host);
            old.id = 1;
            old.coins = 500;
            old.Save();
            // Without its marker the profile counts as not yet credited, so the next load adds
            // 20000 to the 500.
            host.files.Delete("userdata/coins200k1.dat");
            const bool killed = KilledWhile(step, call, [&] { LoadedPlayer(host); });
            // This load credits as well if it finds no marker. A child killed after the profile
            // was written but before the marker gives 500 + 20000 + 20000 = 40500.
            const int32_t coins = LoadedPlayer(host).coins;
            seen.insert(coins);
            EXPECT_TRUE(coins == 20500 || coins == 40500) << coins;
            if (!killed) break;
        }
    }
    // Both results must turn up. The double credit shows that the profile is written before the
    // marker; the other order could leave 500 with the marker set, and the credit would be lost.
    EXPECT_EQ(seen, (std::set<int32_t>{20500, 40500}));
}

TEST(Stops, ALoadStoppedWhileItSharesTheBackupLeavesTheOldOrTheNewBackup) {
    for (const Kavo::ReplaceFileStep step : {Kavo::ReplaceFileStep::Rename, Kavo::ReplaceFileStep::SyncFolder}) {
        TestProfileHost host("stop-share");
        PlayerProfile player(&host);
        player.id = 1;
        player.coins = 111;
        player.Save();
        LoadedPlayer(host);  // the backup holds 111
        player.coins = 222;
        player.Save();
        // Call 1 is the backup: it is the first file this load replaces.
        ASSERT_TRUE(KilledWhile(step, 1, [&] { LoadedPlayer(host); }));
        const std::vector<uint8_t> backup = host.ReadBytes("userdata/user1_backup.dat");
        ASSERT_EQ(backup.size(), 1797u);
        // The coins are read straight from the backup's bytes, at offset 8, because a load would
        // take them from the main profile.
        const int32_t coins = fenk_test::IntAt(backup, 8);
        EXPECT_TRUE(coins == 111 || coins == 222) << coins;
        EXPECT_EQ(LoadedPlayer(host).coins, 222);
    }
}

TEST(Stops, TheListAndTheBackupAreTheOldOrTheNew) {
    for (const Kavo::ReplaceFileStep step : kSteps) {
        for (int call = 1;; ++call) {
            TestProfileHost host("stop-list");
            {
                ProfileMgr manager(&host);
                manager.AddProfile("old");
                manager.Save();
                manager.SaveBackup();
            }
            const bool killed = KilledWhile(step, call, [&] {
                ProfileMgr manager(&host);
                manager.Load();
                manager.AddProfile("new");
                manager.Save();
            });
            ProfileMgr after(&host);
            after.Load();
            // The old player must survive any stop; whether "new" got in depends on the step, so
            // it is not checked.
            EXPECT_NE(after.GetProfiles().count("old"), 0u);
            EXPECT_GE(after.GetProfileCount(), 1u);
            if (!killed) break;
        }
    }
}

TEST(Stops, ASavedLevelIsTheOldOrTheNew) {
    const auto level = [](int32_t value) {
        return [value](SavedGameSync& sync, int32_t) {
            // SyncWord takes a reference it can write to, and the captured value is constant
            // inside the lambda, hence the copy.
            int32_t stored = value;
            sync.SyncWord(stored);
        };
    };
    for (const Kavo::ReplaceFileStep step : kSteps) {
        TestProfileHost host("stop-level");
        const std::string name = SavedGameFileName(1, 0);
        ASSERT_TRUE(WriteSavedGameFile(host.files, name, 28, level(111)));
        ASSERT_TRUE(KilledWhile(step, 1, [&] { WriteSavedGameFile(host.files, name, 28, level(222)); }));
        // Neither 111 nor 222, so a read that delivers nothing cannot pass.
        int32_t read = 0;
        EXPECT_TRUE(
            ReadSavedGameFile(host.files, name, [&read](SavedGameSync& sync, int32_t) { sync.SyncWord(read); }));
        EXPECT_TRUE(read == 111 || read == 222) << read;
    }
}

}  // namespace
