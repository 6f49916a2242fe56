/*
 * Turns a public group name into catalogue groups through a fixed table, and loads, binds and
 * releases those groups through one shared resource manager. A load has three steps: claim the
 * member under the state lock, do the work under the manager lock, then publish the outcome under
 * the state lock and wake the waiters. The two locks are never held together, so neither thread
 * can block the other by taking them in opposite orders. Where a thread would otherwise block, the
 * main thread with an open bundle polls and pumps instead.
 */
#include "game/app/GameResourceGroups.h"

#include <array>
#include <span>
#include <thread>
#include <utility>

#include "framework/app/KavoAppBase.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"
#include "game/engine/ContentLog.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

// The views point at string literals, which live as long as the program, so rows can be handed out
// without copying their text.
struct Expansion {
    std::string_view name;
    std::vector<std::string_view> members;
};

/// Public names whose members differ from the name itself. Names not listed load the group of the same name.
const std::vector<Expansion>& ExpansionTable() {
    // Built on the first call; the language makes that initialisation happen once even if both
    // threads arrive together. Members are loaded in the order written here. An empty list, as for
    // "InGame", means that loading touches no resource and just records the name.
    static const std::vector<Expansion> table = {
        {"InGame", {}},
        {"Init", {"Init_NoAtlas"}},
        {"LoadingBar", {"LoadingBar_NoAtlas", "LoadingBar_Loading"}},
        {"LoadingBarFonts", {"LoadingBarFonts_Sounds", "LoadingBarFonts_Fonts"}},
        {"Qlx_Logo", {"LoadingBarFonts_qlx_logo"}},
        {"LoadingFonts", {"LoadingFonts_Fonts", "LoadingFonts_Fonts_1"}},
        {"LoadingImages",
         {"LoadingImages_Orrindel_1", "LoadingImages_Orrindel_2", "LoadingImages_Doda", "LoadingImages_Dialog",
          "LoadingImages_Particles8888", "LoadingImages_HouseofTerror16Font", "LoadingImages_Translation",
          "LoadingImages_Translation_Game", "LoadingImages_Dialog8888", "LoadingImages_Translation8888",
          "LoadingImages_Achievements"}},
        {"Almanac", {"LoadingImages_Almanac"}},
        {"Boss", {"LoadingImages_Boss"}},
        {"Leaderboards", {"Leaderboards", "Leaderboards_Leaderboard_4444", "Leaderboards_Leaderboard_8888"}},
        {"LoadingSounds", {"LoadingSounds_Sounds"}},
        {"Selector_Backgrounds",
         {"Selector_Backgrounds_MAINMENUATLAS_1", "Selector_Backgrounds_MAINMENUATLAS_2",
          "Selector_Backgrounds_MAINMENUATLAS_3", "Selector_Backgrounds_MAINMENUATLAS_4"}},
        {"QuickPlay_Backgrounds", {"QuickPlay_Backgrounds_QUICKPLAY"}},
        {"SeedPackets", {"SeedPackets_SeedAtlas"}},
        {"Selector_Achievements_Hole",
         {"Selector_Achievements_Hole_Goodies",
          "Selector_Achievements_Hole_selectorscreen_achievements_top_background"}},
        {"ZenGarden", {"ZenGarden_NoAtlas", "ZenGarden_ZenGarden"}},
        {"DelayLoad_AchievementsScreen", {"DelayLoad_AchievementsScreen_1", "DelayLoad_AchievementsScreen_2"}},
        {"DelayLoad_Background1", {"DelayLoad_Background1_NoAtlas"}},
        {"DelayLoad_Background2", {"DelayLoad_Background2_NoAtlas"}},
        {"DelayLoad_Background3", {"DelayLoad_Background3_NoAtlas"}},
        {"DelayLoad_Background4", {"DelayLoad_Background4_NoAtlas"}},
        {"DelayLoad_Background5", {"DelayLoad_Background5_NoAtlas"}},
        {"DelayLoad_Background6", {"DelayLoad_Background6_NoAtlas"}},
        {"DelayLoad_BackgroundUnsodded",
         {"DelayLoad_BackgroundUnsodded_NoAtlas", "DelayLoad_BackgroundUnsodded_SodRows"}},
        {"DelayLoad_GreenHouseGarden", {"DelayLoad_GreenHouseGarden_NoAtlas"}},
        {"DelayLoad_MushroomGarden", {"DelayLoad_MushroomGarden_NoAtlas"}},
        {"DelayLoad_StoreDay", {"DelayLoad_StoreDay_NoAtlas"}},
        {"DelayLoad_StoreNight", {"DelayLoad_StoreNight_NoAtlas"}},
        {"zombieswon", {"DelayLoad_reanim_zombieswon"}},
        {"tombstones", {"DelayLoad_tombstones"}},
        {"DelayLoad_ZombieNote", {"DelayLoad_ZombieNote_NoAtlas"}},
        {"DelayLoad_ZombieNote1", {"DelayLoad_ZombieNote1_zombie_note1"}},
        {"DelayLoad_ZombieNote2", {"DelayLoad_ZombieNote2_zombie_note2"}},
        {"DelayLoad_ZombieNote3", {"DelayLoad_ZombieNote3_zombie_note3"}},
        {"DelayLoad_ZombieNote4", {"DelayLoad_ZombieNote4_zombie_note4"}},
        {"DelayLoad_ZombieFinalNote", {"DelayLoad_ZombieFinalNote_zombie_final_note"}},
        {"DelayLoad_ZombieNoteHelp", {"DelayLoad_ZombieNoteHelp_zombie_note_help"}},
        {"DelayLoad_Divadorazivu", {"DelayLoad_Divadorazivu_NoAtlas"}},
    };
    return table;
}

/// The members of a public name, as the table holds them: its row's, or the name alone, without a copy.
std::span<const std::string_view> MembersOf(const std::string_view& name) {
    for (const Expansion& expansion : ExpansionTable()) {
        // The span refers to the static table, so it stays valid after the return.
        if (expansion.name == name) return expansion.members;
    }
    // This span covers the caller's own view object, which is why the parameter is a reference.
    // Pass a named view that outlives the span: a temporary made from a `std::string` would be
    // gone before the members are read.
    return {&name, 1};
}

}  // namespace

// A null binder is replaced here, so `LoadMember` can call `mBinder` without testing it.
GameResourceGroups::GameResourceGroups(Kavo::ResourceManager* manager, Binder binder)
    : mManager(manager), mBinder(binder != nullptr ? binder : &ExtractResourcesByName) {}

// Null tells both wait loops that they may block in the ordinary way: there is no application,
// this is another thread, or the bundle is missing or closed. It is asked again at each wait,
// since the bundle's state may change between loads.
Kavo::ResStreamsManager* GameResourceGroups::BundleToPump() const {
    Kavo::KavoAppBase* app = mManager != nullptr ? mManager->mApp : nullptr;
    if (app == nullptr || !app->IsMainThread()) return nullptr;
    Kavo::ResStreamsManager* bundle = app->mResStreamsManager;
    return bundle != nullptr && bundle->IsOpen() ? bundle : nullptr;
}

// The caller must hold `lock` on `mStateLock`, because `settled` reads `mLoading`.
void GameResourceGroups::WaitUntilNotLoading(std::unique_lock<std::mutex>& lock, std::string_view member) {
    const auto settled = [&] { return mLoading.count(member) == 0; };
    Kavo::ResStreamsManager* bundle = BundleToPump();
    if (bundle == nullptr) {
        // The wait gives up the lock while asleep. One condition variable serves every member, so
        // a wake-up may concern another group and `settled` is tested again each time.
        mLoadFinished.wait(lock, settled);
        return;
    }
    // The other thread's load may be waiting on the bundle, whose requests begin and whose images upload on this
    // thread only: asleep here, this thread would never let it finish.
    while (!settled()) {
        // Released while pumping so that the loading thread can take the state lock and erase its
        // entry; held throughout, the entry could never go and this loop would not end. It is
        // taken again before `settled` is next tested.
        lock.unlock();
        bundle->Update();
        std::this_thread::yield();
        lock.lock();
    }
}

// The lock is moved out to the caller, whose scope decides how long the manager stays reserved.
std::unique_lock<std::mutex> GameResourceGroups::LockManager() {
    std::unique_lock lock(mManagerLock, std::defer_lock);
    Kavo::ResStreamsManager* bundle = BundleToPump();
    if (bundle == nullptr) {
        lock.lock();
        return lock;
    }
    // The holder may be the other thread, waiting on the bundle for a group of its own.
    while (!lock.try_lock()) {
        bundle->Update();
        std::this_thread::yield();
    }
    return lock;
}

// Gives owned strings, unlike `MembersOf`: "Almanac" yields one entry, "LoadingImages_Almanac",
// and a name without a row yields itself.
std::vector<std::string> GameResourceGroups::Expand(std::string_view name) {
    const std::span<const std::string_view> members = MembersOf(name);
    return {members.begin(), members.end()};
}

bool GameResourceGroups::LoadMember(std::string_view memberName) {
    {
        std::unique_lock lock(mStateLock);
        // Another thread may be loading this very group: wait for its outcome rather than load it twice.
        WaitUntilNotLoading(lock, memberName);
        // If the other thread's load succeeded, the member is found here. If it failed, the member
        // is absent and this caller makes an attempt of its own.
        if (mLoaded.contains(memberName)) return true;
        // The claim is made in the same locked section as the look-up, so two threads cannot both
        // decide to load the member.
        mLoading.emplace(memberName);
    }
    // The string is built after the early return, which keeps the already-loaded path free of
    // allocation.
    const std::string member(memberName);
    bool bound = false;
    {
        const std::unique_lock managerLock = LockManager();
        // A group the manager already reports as loaded counts as bound; neither the load nor the
        // binder runs for it.
        if (mManager->IsGroupLoaded(member)) {
            bound = true;
        } else {
            mManager->LoadResources(member);
            // The binder's answer alone decides success; an error reported by the manager is
            // logged below but does not change `bound`.
            bound = mBinder(mManager, member.c_str());
            // A resource the group lacks leaves its handle null and stops nothing; the manager keeps the first
            // such failure of the load, which is told once a member, however often the group comes back.
            if (mManager->HadError()) {
                LogContentErrorOnce("resource group", member, member + ": " + mManager->GetErrorText());
            }
        }
    }
    {
        // The claim is dropped and the result recorded under one lock, so a waiter that sees the
        // member settled also sees whether it loaded. A later failure does not replace the text of
        // the first.
        const std::lock_guard lock(mStateLock);
        mLoading.erase(member);
        if (bound) {
            mLoaded.insert(member);
        } else if (mError.empty()) {
            mError = "Failed to bind the resource group " + member;
        }
    }
    // Sent after a failure too, or a thread asleep on this member would not wake.
    mLoadFinished.notify_all();
    return bound;
}

bool GameResourceGroups::LoadGameResourceGroup(std::string_view name, bool loadNow) {
    (void)loadNow;
    for (const std::string_view member : MembersOf(name)) {
        // Members loaded before the failing one stay loaded and recorded, so a retry passes over
        // them quickly.
        if (!LoadMember(member)) return false;
    }
    const std::lock_guard lock(mStateLock);
    // Looked up first because `emplace` may allocate a node even when the name is already present.
    if (!mLoaded.contains(name)) mLoaded.emplace(name);
    return true;
}

// Works on owned copies of the member names and takes the manager lock afresh for each member, so
// another thread's load may come in between.
void GameResourceGroups::UnloadGameResourceGroup(const std::string& name) {
    for (const std::string& member : Expand(name)) {
        {
            std::unique_lock lock(mStateLock);
            // A load in progress is allowed to finish first; otherwise it would record the member
            // as loaded after this erase.
            WaitUntilNotLoading(lock, member);
            mLoaded.erase(member);
        }
        const std::unique_lock managerLock = LockManager();
        mManager->DeleteResources(member);
    }
    const std::lock_guard lock(mStateLock);
    // Does nothing if the name was its own member and went in the loop above.
    mLoaded.erase(name);
}

bool GameResourceGroups::IsGameResourceGroupLoaded(std::string_view name) {
    const std::lock_guard lock(mStateLock);
    return mLoaded.contains(name);
}

// Returns a copy made under the lock, since the other thread may be writing the text. A later
// successful load does not clear it.
std::string GameResourceGroups::GetErrorText() {
    const std::lock_guard lock(mStateLock);
    return mError;
}
