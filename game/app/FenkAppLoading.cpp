/*
 * Loads the game's data in a fixed order on the loading thread and counts progress for the loading
 * bar. LoadingThreadProc first adds up the cost of all counted steps, then adds the same amounts
 * to mCompletedLoadingThreadTasks as each step ends, so both sums have to be changed together.
 * Failures are kept under a lock, and the first one is shown when loading is over. The group
 * functions near the top pass requests on to mResourceGroups and are also used later, when levels
 * and menus load or drop their pictures.
 */
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/Log.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/resources/ResourceManager.h"
#include "game/app/FenkApp.h"
#include "game/app/GameResourceGroups.h"
#include "game/app/LastStandLevels.h"
#include "game/app/PlayerProfile.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectTables.h"
#include "game/engine/StringTable.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/GameMusic.h"
#include "game/objects/PictureDrawer.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "game/objects/ZombieType.h"
#include "game/online/CacheStore.h"
#include "generated/resources/ResourceCatalogue.h"

// The loading procedure, on the loading thread, and the resource groups the game asks for by name.

namespace {

/// Progress units: each resource record, and each file that the procedure reads whole.
constexpr int32_t kUnitsPerResource = 100;
// The weights decide only how far the bar moves for each step: one data file counts as much as ten
// resources.
constexpr int32_t kUnitsPerDataFile = 1000;

/// The procedure's groups in order. The first three each need the one before; a failure there ends the procedure.
constexpr const char* kLoadingBarGroups[] = {"LoadingBar", "LoadingBarFonts", "Qlx_Logo"};
constexpr const char* kImageGroups[] = {"LoadingImages", "QuickPlay_Backgrounds", "Selector_Backgrounds",
                                        "LoadingFonts"};
constexpr const char* kLastGroup = "LoadingSounds";

/// The groups a level unloads when the menu comes back, besides the level's own.
constexpr const char* kLevelGroups[] = {"SeedPackets",
                                        "tombstones",
                                        "zombieswon",
                                        "ZenGarden",
                                        "Qlx_Logo",
                                        "Boss",
                                        "Almanac",
                                        "DelayLoad_ZombieNote",
                                        "DelayLoad_ZombieNote1",
                                        "DelayLoad_ZombieNote2",
                                        "DelayLoad_ZombieNote3",
                                        "DelayLoad_ZombieNote4",
                                        "DelayLoad_ZombieFinalNote",
                                        "DelayLoad_ZombieNoteHelp",
                                        "DelayLoad_Divadorazivu",
                                        "DelayLoad_credits_note",
                                        "DelayLoad_GreenHouseGarden",
                                        "DelayLoad_MushroomGarden"};
constexpr const char* kMenuGroups[] = {"Selector_Backgrounds", "QuickPlay_Backgrounds", "Selector_Achievements_Hole"};

/// The definition files of each kind: the rows of the effect tables that name one.
int32_t CountReanimationFiles() {
    // Rows without a file are left out, just as the loading loop skips them. If the two differed,
    // the bar would end short of its total or run past it.
    int32_t files = 0;
    for (const ReanimationRow& row : kReanimationTable) files += row.file != nullptr ? 1 : 0;
    return files;
}
int32_t CountParticleAndTrailFiles() {
    int32_t files = 0;
    for (const ParticleRow& row : kParticleTable) files += row.file != nullptr ? 1 : 0;
    for (const TrailRow& row : kTrailTable) files += row.file != nullptr ? 1 : 0;
    return files;
}

// The quick-play mode of the adventure's last level, which needs the boss pictures too.
constexpr GameMode kBossQuickPlay = QuickPlayOfLevel(FenkGameState::kLastLevel);

}  // namespace

// ---- Resource groups ------------------------------------------------------------------------------------------------

bool FenkApp::LoadGameResourceGroup(std::string_view name, bool loadNow) {
    return mResourceGroups->LoadGameResourceGroup(name, loadNow);
}

void FenkApp::UnloadGameResourceGroup(const std::string& name) {
    mResourceGroups->UnloadGameResourceGroup(name);
}

bool FenkApp::IsGameResourceGroupLoaded(std::string_view name) {
    return mResourceGroups->IsGameResourceGroupLoaded(name);
}

// Stops at the first group that is not loaded; an empty list counts as loaded.
bool FenkApp::AreResourceGroupsLoaded(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (!IsGameResourceGroupLoaded(name)) return false;
    }
    return true;
}

// Keeps one group of a changing set in memory. The new one is loaded before the old one is
// dropped, and asking for the current name again skips the unloading, which would otherwise remove
// the very group wanted.
void FenkApp::SwapResourceGroup(const std::string& name) {
    LoadGameResourceGroup(name);
    if (!mSwappedGroup.empty() && mSwappedGroup != name) UnloadGameResourceGroup(mSwappedGroup);
    mSwappedGroup = name;
}

bool FenkApp::LoadGameResources(GameMode mode, bool loadNow) {
    bool loaded = true;
    if (mode == GameMode::ZenGarden) {
        // The call stands before && so that it runs even after an earlier failure. Every needed
        // group is attempted, and the result is true only if all of them loaded.
        loaded = LoadGameResourceGroup("ZenGarden", loadNow) && loaded;
    } else {
        loaded = LoadGameResourceGroup("SeedPackets", loadNow) && loaded;
    }
    loaded = LoadGameResourceGroup("tombstones", loadNow) && loaded;
    loaded = LoadGameResourceGroup("zombieswon", loadNow) && loaded;
    // The loading procedure loads this group as well, but UnloadGameResources drops it, so it may
    // have to be loaded again for the next level.
    if (!IsGameResourceGroupLoaded("Qlx_Logo")) loaded = LoadGameResourceGroup("Qlx_Logo", loadNow) && loaded;
    // The boss can be reached in three ways: its own mode, quick play of the last level, and the
    // adventure when the player stands at that level.
    const bool bossLevel = mode == GameMode::FinalBoss || mode == kBossQuickPlay ||
                           (mode == GameMode::Adventure && mPlayerInfo != nullptr && mPlayerInfo->level == kLastLevel);
    if (bossLevel) loaded = LoadGameResourceGroup("Boss", loadNow) && loaded;
    return loaded;
}

void FenkApp::UnloadGameResources() {
    for (const char* group : kLevelGroups) UnloadGameResourceGroup(group);
    for (int background = 1; background <= 6; ++background) {
        // Gives the names DelayLoad_Background1 to DelayLoad_Background6. Each is unloaded without
        // asking whether this level used it.
        UnloadGameResourceGroup("DelayLoad_Background" + std::to_string(background));
    }
    UnloadGameResourceGroup("DelayLoad_BackgroundUnsodded");
}

void FenkApp::UnloadMenuResources() {
    for (const char* group : kMenuGroups) UnloadGameResourceGroup(group);
}

// ---- The loading procedure ------------------------------------------------------------------------------------------

void FenkApp::KeepLoadingFailure(const std::string& text) {
    // The loading thread writes this text and another thread may read it, so both sides take the
    // lock.
    const std::lock_guard lock(mFailureLock);
    // The first failure is kept and later ones are dropped, as they may only follow from it.
    if (mLoadingFailure.empty()) mLoadingFailure = text;
}

std::string FenkApp::GetLoadingFailure() {
    const std::lock_guard lock(mFailureLock);
    // Returns a copy made under the lock, so the caller holds no reference to the shared text.
    return mLoadingFailure;
}

// A name can expand to several member groups, whose records are added up: 12 records make 1200
// units. The total and the progress both use this function, which keeps them in step.
int32_t FenkApp::CountGroupUnits(const std::string& name) {
    int32_t units = 0;
    for (const std::string& member : GameResourceGroups::Expand(name)) {
        units += mResourceManager->GetNumResources(member, true, true) * kUnitsPerResource;
    }
    return units;
}

bool FenkApp::LoadCountedGroup(const std::string& name) {
    const bool loaded = LoadGameResourceGroup(name);
    if (!loaded) KeepLoadingFailure(mResourceGroups->GetErrorText());
    // The units are added after a failure too, so the bar does not stall on a group that could not
    // be loaded.
    mCompletedLoadingThreadTasks += CountGroupUnits(name);
    return loaded;
}

// A file that is missing or empty is not a failure. Whatever happens, mLastStandLevels is set to
// an object afterwards, so later code finds one even without any levels.
void FenkApp::LoadLastStandLevels() {
    auto levels = std::make_unique<LastStandLevels>();
    Kavo::Buffer buffer;
    std::string text;
    if (ReadBufferFromFile(LastStandLevels::kFileName, &buffer)) {
        // The length is passed explicitly, so the buffer needs no terminating zero.
        text.assign(reinterpret_cast<const char*>(buffer.GetDataPtr()), static_cast<size_t>(buffer.GetDataLen()));
    }
    if (!text.empty() && !levels->Parse(text)) {
        KeepLoadingFailure(levels->GetError());
        Kavo::LogLine(levels->GetError());
    }
    mLastStandLevels = std::move(levels);
    mCompletedLoadingThreadTasks += kUnitsPerDataFile;
}

void FenkApp::LoadingThreadProc() {
    int32_t total = 2 * kUnitsPerDataFile;  // the string file and the level file
    total += (CountReanimationFiles() + CountParticleAndTrailFiles()) * kUnitsPerResource;
    for (const char* group : kLoadingBarGroups) total += CountGroupUnits(group);
    for (const char* group : kImageGroups) total += CountGroupUnits(group);
    total += CountGroupUnits(kLastGroup);
    total += GameMusic::GetLoadingCost();
    // The full total is stored before any work is counted, so the progress is measured against its
    // final value from the start.
    mNumLoadingThreadTasks = total;
    // Made before the first return below, so it exists even when loading ends early.
    mPictureDrawer = std::make_unique<PictureDrawer>();
    mCompletedLoadingThreadTasks = 0;

    // The more-games sets that come with the game replace older offline copies first. The art folder's name ends
    // in "/" already; the doubled separator is kept as it reads as one.
    for (const char* language : {"de", "en", "es", "fr", "it"}) {
        Fenk::MoreGamesStore().PromoteResourceSet(
            Kavo::GetInfoPlistPath() + "moregames/" + mResolutionName + "/" + language, language);
    }

    RegisterResourceGlobals(mResourceManager, false);
    for (const char* group : kLoadingBarGroups) {
        // An early end leaves mTitleReady unset and the garden and the level list uncreated. The
        // reason has been kept by LoadCountedGroup.
        if (!LoadCountedGroup(group)) return;
    }
    // A failure here is kept, but loading goes on.
    if (!StringTable::Load(this)) KeepLoadingFailure(StringTable::GetErrorText());
    mCompletedLoadingThreadTasks += kUnitsPerDataFile;
    for (const ReanimationRow& row : kReanimationTable) {
        if (row.file == nullptr) continue;
        ReanimEnsureDefinitionLoaded(row.type, false);
        mCompletedLoadingThreadTasks += kUnitsPerResource;
    }
    // Set once the logo, its fonts, the strings and the reanimation definitions are in. The
    // heavier groups below load after this point.
    mTitleReady = true;
    // The result is not used: a missing picture group is recorded and the next one is still tried.
    for (const char* group : kImageGroups) LoadCountedGroup(group);
    mMusic->LoadTunes();
    mCompletedLoadingThreadTasks += GameMusic::GetLoadingCost();
    mZenGarden = std::make_unique<ZenGarden>(this);
    // Follows the construction directly, because the garden's hooks are filled in here and nothing
    // should use it before that.
    ConnectZenGarden();
    LoadTrailDefinitions();
    LoadParticleDefinitions();
    // Both kinds are added in one step after both calls, unlike the reanimations above, which are
    // counted file by file.
    mCompletedLoadingThreadTasks += CountParticleAndTrailFiles() * kUnitsPerResource;
    LoadLastStandLevels();
    // Comes after the definitions are loaded, since plants and zombies draw on them. Its work is
    // not part of the total, so the bar stands still meanwhile.
    PreloadPlayerResources();
    LoadCountedGroup(kLastGroup);
}

void FenkApp::PreloadPlayerResources() {
    const PlayerProfile* player = mPlayerInfo;
    // Without a player there is no progress to go by, so nothing is preloaded.
    if (player == nullptr) return;
    for (int32_t seed = 0; seed < kPlantKindCount; ++seed) {
        if (HasSeedType(seed)) Plant::PreloadResources(static_cast<SeedType>(seed));
    }
    const bool finished = HasFinishedAdventure();
    for (int32_t number = 0; number < kZombieTypeCount; ++number) {
        const ZombieType type = ZombieTypeOf(number);
        const int32_t startingLevel = GetZombieDefinition(type).startingLevel;
        // Before the adventure is finished, a zombie counts as met up to the current level: at
        // level 13, one that starts at 13 is preloaded and one that starts at 14 is not.
        // Afterwards all count except those marked as never in the adventure.
        const bool met = finished ? startingLevel != kNeverInAdventure : startingLevel <= player->level;
        if (met) Zombie::PreloadResources(type);
    }
}

void FenkApp::LoadingThreadCompleted() {
    DescribeLeaderboards();
    CheckContentUpdate();
}

void FenkApp::CheckContentUpdate() {
    // Shows the first failure that loading kept; when there is none, it does nothing.
    const std::string failure = GetLoadingFailure();
    if (!failure.empty()) MessageBox(failure, "Error", 0);
}
