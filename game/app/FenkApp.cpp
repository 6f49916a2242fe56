#include "game/app/FenkApp.h"

#include <ctime>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Random.h"
#include "framework/platform/ios/MoviePlayer.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/files/PlatformFolders.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "game/app/DataVersion.h"
#include "game/app/GameResourceGroups.h"
#include "game/app/LastStandLevels.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/FoleyManager.h"
#include "game/engine/Trace.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/GameMusic.h"
#include "game/online/MoreGamesManager.h"
#include "game/online/MoreInfoManager.h"
#include "game/online/OnlineStartup.h"

FenkApp* gFenkApp = nullptr;

namespace {

constexpr char kBundleName[] = "main.rsb";
constexpr char kCurUserKey[] = "CurUser";
constexpr char kRestoreGameModeKey[] = "RestoreGameMode";
constexpr char kRestoreLocationKey[] = "RestoreLocation";
/// The longest sequel link the feed may set.
constexpr size_t kMaxSequelLinkLength = 2048;
/// The product the cross-promotion catalogue is asked for.
constexpr const char* kMoreGamesProduct = "morvane3";

}  // namespace

FenkApp::FenkApp() {
    SetBoolean("drivers.ios.use_displaylink", true);
    SetBoolean("drivers.ios.use_gles20", true);
    mAutoStartLoadingThread = false;
    mLaunchTime = static_cast<int64_t>(std::time(nullptr));
    mDataVersion = CurrentDataVersion();
    mPreviousDataVersion = mDataVersion;

    // The screen is the tablet's portrait frame: the game's width is the bounds' height, in pixels.
    int pixelWidth = 0;
    int pixelHeight = 0;
    Kavo::GetScreenPixelSize(&pixelWidth, &pixelHeight);
    InitLayoutConstants();
    const ArtChoice art = ChooseAndApplyArtResolution(pixelHeight, pixelWidth);
    mArtResolution = art.index;
    mWidth = art.width;
    mHeight = art.height;
    mResolutionName = kArtResolutionNames[static_cast<size_t>(art.index)];

    mEffectSystem = std::make_unique<EffectSystem>();
    EffectSystem::SetArtScale(kArtScale);

    mPlayerFiles = std::make_unique<FolderPlayerFiles>(Kavo::GetDocumentsFolder());
    mProfileMgr = std::make_unique<ProfileMgr>(this);
    mResourceGroups = std::make_unique<GameResourceGroups>(mResourceManager);
}

FenkApp::~FenkApp() {
    // The loading procedure reads the profile and the groups; it must be over before they go. A bundle group it
    // waits for needs the main thread's frames, which have stopped: closing makes the loads refuse, so it ends.
    mClosing = true;
    if (mAppDriver != nullptr) mAppDriver->JoinLoadingThread();
    SaveLevelInProgress();
    // The screens and dialogs reach the groups and effects below when they go, so they go first, queued ones
    // included (the almanac releases its groups and rigs as it is deleted).
    while (!mDialogMap.empty()) Kavo::KavoAppBase::KillDialog(mDialogMap.begin()->first);
    CloseScreens();
    DestroyBoard();
    DeleteQueuedWidgets();
    // The news widget sits in the widget manager; the online clients go while it still stands.
    mMoreInfoManager.reset();
    mMoreGamesManager.reset();
    // Its sound instances belong to the sound manager, which the base deletes after this.
    mFoleyManager.reset();
    mEffectSystem.reset();
    mPlayerInfo = nullptr;
    if (gFenkApp == this) gFenkApp = nullptr;
}

void FenkApp::DriversCreated() {
    Kavo::SetIdleTimerDisabled(true);
}

void FenkApp::Init() {
    KavoApp::Init();
    mMusic->musicInterface = mMusicInterface;
    TraceLog::Configure(this);
    mDeveloperMode = Kavo::AreDevelopmentKeysOn();
    mResourceManager->mCurArtRes = mArtResolution == ArtResolution::High ? kHighArtWidth : 1024;
    mResourceManager->mCurLocSet = Kavo::ResourceManager::ChooseLocale(Kavo::GetPreferredLanguage());
    if (mResStreamsManager != nullptr) mResStreamsManager->Open(kBundleName);
    LoadResourceManifest();

    if (!RegistryReadInteger(kRestoreGameModeKey, &mRestoreGameMode)) mRestoreGameMode = 0;
    if (!RegistryReadInteger(kRestoreLocationKey, &mRestoreLocation)) mRestoreLocation = 0;

    if (LoadGameResourceGroup("Init")) {
        mProfileMgr->Load();
        std::string currentUser;
        if (RegistryReadString(kCurUserKey, &currentUser)) mPlayerInfo = mProfileMgr->GetProfile(currentUser);
        if (mPlayerInfo == nullptr) mPlayerInfo = mProfileMgr->GetAnyProfile();
    } else {
        mInitFailed = true;
        KeepLoadingFailure(mResourceGroups->GetErrorText());
    }
    // The online services start even when the game's own resources failed: they need none of them.
    Fenk::StartOnlineServices();
    // The cross-promotion catalogue, then the news, come after telemetry and push; both ask in the bundle's
    // preferred localisation.
    mLanguageCode = Kavo::GetPreferredLocalization();
    mMoreGamesManager = std::make_unique<Fenk::MoreGamesManager>(this, kMoreGamesProduct, mLanguageCode);
    mMoreGamesManager->RequestCatalogue();
    // The feed's sequel link is kept only as an https address of at most 2048 bytes, the main menu's rule for
    // opening it.
    mMoreInfoManager = std::make_unique<Fenk::MoreInfoManager>();
    mMoreInfoManager->SetSequelLinkHandler([this](const std::string& link) {
        if (link.size() <= kMaxSequelLinkLength && link.rfind("https://", 0) == 0) mSequelLink = link;
    });
    mMoreInfoManager->BeginDownload(this, mLanguageCode);
    Startup();
}

void FenkApp::UpdateApp() {
    if (mSlowMode && ++mUpdateCounter % kSlowModeDivisor != 0) return;
    const int32_t steps = mFastMode ? kFastModeSteps : 1;
    for (int32_t step = 0; step < steps; ++step) {
        if (auto* driver = dynamic_cast<Kavo::iPhoneOSAppDriver*>(mAppDriver)) driver->CheckOtherAudio();
        KavoApp::UpdateApp();
        // The board's dead plants, zombies, coins and the rest leave their pools once the update is over.
        if (mBoard != nullptr) mBoard->RemoveDeadObjects();
        CheckForGameEnd();
        if (mFoleyManager == nullptr && mSoundManager != nullptr) mFoleyManager = std::make_unique<FoleyManager>(this);
        if (mFoleyManager != nullptr) mFoleyManager->Update();
    }
}

void FenkApp::ApplicationDidBecomeActive() {
    Kavo::ResetStartTime();
    KavoApp::ApplicationDidBecomeActive();
    GardenGotFocus();
}

void FenkApp::ApplicationWillResignActive() {
    KavoApp::ApplicationWillResignActive();
    SaveLevelInProgress();
    if (StoreGardenLeftTime()) SaveProfileAndReport();
}

void FenkApp::AppEnteredBackground() {
    Kavo::CancelMovie(true);
    KavoApp::AppEnteredBackground();
    SaveLevelInProgress();
    StoreGardenLeftTime();
    SaveProfileAndReport();
}

bool FenkApp::StoreGardenLeftTime() {
    if (mGameMode != GameMode::ZenGarden || mPlayerInfo == nullptr || !mPlayerInfo->gardenOpened) return false;
    mPlayerInfo->gardenLeftTime = static_cast<int32_t>(Kavo::GetWallClockSeconds());
    mPlayerInfo->gardenLeftClock = GetMonotonicSeconds();
    return true;
}

bool FenkApp::CanPause() const {
    // The chooser holds the input while the intro has handed it over.
    const bool choosing = mSeedChooser != nullptr && mSeedChooser->TakesTouches();
    return mBoard != nullptr && !choosing && mBoard->state.levelFadeCountdown < 0 &&
           mNarratorState == NarratorState::None && mGameMode != GameMode::ZenGarden && mDialogMap.empty();
}

void FenkApp::WriteToRegistry() {
    KavoApp::WriteToRegistry();
    if (mPlayerInfo != nullptr) RegistryWriteString(kCurUserKey, mPlayerInfo->name);
    RegistryWriteInteger(kRestoreGameModeKey, ModeNumber(mGameMode));
    // Only a board that can be saved restores to the level.
    RegistryWriteInteger(kRestoreLocationKey, mBoard != nullptr && mBoard->CanSaveGame() ? kRestoreOnBoard : 0);
    SaveProfileAndReport();
}

int32_t FenkApp::RandomInt(int32_t range) {
    return Kavo::RandomInt(range);
}

int32_t FenkApp::GetMonotonicSeconds() {
    return static_cast<int32_t>(Kavo::GetTickMs() / 1000);
}
