/*
 * Tests how GameResourceGroups turns a group name into member groups and binds them, using a
 * recording function in place of real resource loading. RecordBind notes each name in the BindLog
 * that gLog points to, and can refuse one name or block on one. The tests then compare the
 * recorded list, whose order and length show what was bound and how often, even when two threads
 * ask for one group.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/resources/ResourceManager.h"
#include "game/app/GameResourceGroups.h"

namespace {

/// Records every group bound, and can hold one bind until the test lets it go.
struct BindLog {
    // Guards the fields of this log, which the loading threads and the test thread both touch.
    std::mutex lock;
    std::vector<std::string> bound;
    std::string failOn;
    std::string holdOn;
    bool holding = false;
    bool released = false;
    std::condition_variable changed;
};
// The bind function receives no pointer to the test, so it finds the log through this global. The
// fixture sets it before a test body runs and clears it afterwards.
BindLog* gLog = nullptr;

bool RecordBind(Kavo::ResourceManager*, const char* group) {
    std::unique_lock lock(gLog->lock);
    // The name is recorded before the result is known, so a refused group still appears in the
    // list.
    gLog->bound.emplace_back(group);
    if (group == gLog->holdOn) {
        gLog->holding = true;
        gLog->changed.notify_all();
        // Waiting gives up the lock, which lets the test thread take it and set released. The
        // condition is tested again on each wake-up, so an early one does not end the hold.
        gLog->changed.wait(lock, [] { return gLog->released; });
    }
    return group != gLog->failOn;
}

class GroupLoader : public ::testing::Test {
protected:
    GroupLoader() : manager(nullptr), groups(&manager, &RecordBind) { gLog = &log; }
    ~GroupLoader() override { gLog = nullptr; }
    BindLog log;
    // Must be declared before groups, which is built with its address.
    Kavo::ResourceManager manager;
    GameResourceGroups groups;
};

TEST_F(GroupLoader, LoadingImagesBindsItsElevenMembersInOrderOnceAndInGameNone) {
    ASSERT_TRUE(groups.LoadGameResourceGroup("LoadingImages"));
    EXPECT_EQ(log.bound, (std::vector<std::string>{
                             "LoadingImages_Orrindel_1", "LoadingImages_Orrindel_2", "LoadingImages_Doda",
                             "LoadingImages_Dialog", "LoadingImages_Particles8888", "LoadingImages_HouseofTerror16Font",
                             "LoadingImages_Translation", "LoadingImages_Translation_Game", "LoadingImages_Dialog8888",
                             "LoadingImages_Translation8888", "LoadingImages_Achievements"}));
    EXPECT_TRUE(groups.IsGameResourceGroupLoaded("LoadingImages"));
    // With the list emptied, a repeated load that bound anything would show up in the check below.
    log.bound.clear();
    ASSERT_TRUE(groups.LoadGameResourceGroup("LoadingImages"));
    EXPECT_TRUE(groups.LoadGameResourceGroup("InGame"));
    EXPECT_TRUE(log.bound.empty());
    EXPECT_EQ(GameResourceGroups::Expand("Boss"), std::vector<std::string>{"LoadingImages_Boss"});
    EXPECT_EQ(GameResourceGroups::Expand("tombstones"), std::vector<std::string>{"DelayLoad_tombstones"});
    // Unloaded, it binds again.
    groups.UnloadGameResourceGroup("LoadingImages");
    EXPECT_FALSE(groups.IsGameResourceGroupLoaded("LoadingImages"));
    ASSERT_TRUE(groups.LoadGameResourceGroup("Almanac"));
    EXPECT_EQ(log.bound, std::vector<std::string>{"LoadingImages_Almanac"});
}

TEST_F(GroupLoader, AFailedMemberStopsTheGroupAndIsNamed) {
    log.failOn = "LoadingBar_NoAtlas";
    EXPECT_FALSE(groups.LoadGameResourceGroup("LoadingBar"));
    EXPECT_EQ(log.bound, std::vector<std::string>{"LoadingBar_NoAtlas"});
    EXPECT_FALSE(groups.IsGameResourceGroupLoaded("LoadingBar"));
    EXPECT_NE(groups.GetErrorText().find("LoadingBar_NoAtlas"), std::string::npos);
}

TEST_F(GroupLoader, AGroupBeingLoadedElsewhereIsWaitedForAndBoundOnce) {
    // Holding at the second member stops the load halfway: the first is bound and the group is not
    // yet complete.
    log.holdOn = "LoadingFonts_Fonts_1";
    std::thread loading([&] { EXPECT_TRUE(groups.LoadGameResourceGroup("LoadingFonts")); });
    {
        std::unique_lock lock(log.lock);
        log.changed.wait(lock, [&] { return log.holding; });
    }
    // The query never waits, and says not yet.
    EXPECT_FALSE(groups.IsGameResourceGroupLoaded("LoadingFonts"));
    std::atomic<bool> asked{false};
    std::atomic<bool> answered{false};
    std::thread main([&] {
        asked = true;
        answered = groups.LoadGameResourceGroup("LoadingFonts");
    });
    while (!asked) std::this_thread::yield();
    // The first load cannot finish before released is set, so the second request must not have its
    // answer yet.
    EXPECT_FALSE(answered);
    {
        const std::lock_guard lock(log.lock);
        // Set under the lock, so the change cannot slip in between RecordBind's test of the flag
        // and its going to sleep, where the wake-up would be lost.
        log.released = true;
    }
    log.changed.notify_all();
    loading.join();
    main.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(log.bound, (std::vector<std::string>{"LoadingFonts_Fonts", "LoadingFonts_Fonts_1"}));
}

}  // namespace
