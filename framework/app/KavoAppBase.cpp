#include "framework/app/KavoAppBase.h"

#include <algorithm>
#include <utility>

#include "framework/app/FilesystemDrivers.h"
#include "framework/app/HttpDriver.h"
#include "framework/app/LeaderboardManager.h"
#include "framework/app/MusicInterface.h"
#include "framework/app/PreFlightManager.h"
#include "framework/app/ProfileManager.h"
#include "framework/app/SoundManager.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Profiler.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/iPhoneOSResStreamsDriver.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"

// Construction, destruction, the update step, the loading thread and safe deletion.

namespace Kavo {

KavoAppBase* gAppBase = nullptr;

namespace {

AppDriverFactory& AppDriverFactorySlot() {
    static AppDriverFactory factory = nullptr;
    return factory;
}

template <typename T>
void DeleteAndClear(T*& owned) {
    delete owned;
    owned = nullptr;
}

}  // namespace

void SetAppDriverFactory(AppDriverFactory factory) {
    AppDriverFactorySlot() = factory;
}

KavoAppBase::KavoAppBase() : mMainThread(std::this_thread::get_id()) {
    SetMainThreadId(mMainThread);
    mFileDriver = GetFileDriver();
    CreateDrivers();
    gAppBase = this;
    mWidgetManager = new WidgetManager(this);
    mResourceManager = new ResourceManager(this);
    if (mAppDriver != nullptr) mAppDriver->Init();
    if (!mFileDriver->Init(this)) {
        Shutdown();
        return;
    }
    if (mAudioDriver != nullptr) mAudioDriver->Init();
    mResStreamsManager = new ResStreamsManager(this);
    mPreFlightManager = new PreFlightManager();
}

void KavoAppBase::CreateDrivers() {
    // The profile and save-game drivers come with the storage work; their fields stay null until then.
    const AppDriverFactory factory = AppDriverFactorySlot();
    mAppDriver = factory != nullptr ? factory(this) : CreateAppDriver(this);
    mAudioDriver = CreateAudioDriver(this);
    mGamepadDriver = CreateGamepadDriver();
    mLeaderboardDriver = CreateLeaderboardDriver();
    mAchievementDriver = CreateAchievementDriver();
    mDiagDriver = CreateDiagDriver();
    mHttpDriver = CreateHttpDriver();
    mResStreamsDriver = new iPhoneOSResStreamsDriver();
    mProfileDriver = new FilesystemProfileDriver(this);
    mSaveGameDriver = new FilesystemSaveGameDriver(this);
}

KavoAppBase::~KavoAppBase() {
    // The loading procedure works on everything below; it must have ended before any of it goes.
    if (mAppDriver != nullptr) mAppDriver->JoinLoadingThread();
    // Its glyph image is one of this application's memory images.
    SysFont::ReleaseBuiltInFont();
    DeleteDialogs();
    // Queued widgets may still sit in the tree; they go while the manager can take them out of it.
    DeleteQueuedWidgets();
    DeleteAndClear(mWidgetManager);
    DeleteAndClear(mResourceManager);
    DeleteAndClear(mPreFlightManager);
    {
        ScopedCritSect lock(mCritSect);
        for (auto& [key, shared] : mSharedImageMap) DeleteAndClear(shared.mImage);
        mSharedImageMap.clear();
    }
    if (mAppDriver != nullptr) mAppDriver->Shutdown();
    DeleteDrivers();
    DestroyFileDriver();
    mFileDriver = nullptr;
    if (gAppBase == this) gAppBase = nullptr;
}

void KavoAppBase::DeleteDialogs() {
    for (auto& [id, dialog] : mDialogMap) {
        if (WidgetContainer* parent = dialog->GetParentContainer()) parent->RemoveWidget(dialog);
        delete dialog;
    }
    mDialogMap.clear();
    mDialogList.clear();
}

void KavoAppBase::DeleteQueuedWidgets() {
    while (!mSafeDeleteList.empty()) {
        Widget* widget = mSafeDeleteList.front().mWidget;
        mSafeDeleteList.pop_front();
        delete widget;
    }
}

void KavoAppBase::DeleteDrivers() {
    // The sound manager and the music interface were made by the audio driver and may need it to go.
    DeleteAndClear(mSoundManager);
    DeleteAndClear(mMusicInterface);
    DeleteAndClear(mAudioDriver);
    DeleteAndClear(mGamepadDriver);
    DeleteAndClear(mSaveGameDriver);
    DeleteAndClear(mProfileDriver);
    DeleteAndClear(mProfileManager);
    DeleteAndClear(mHttpDriver);
    DeleteAndClear(mDiagDriver);
    // Queries hold the driver's requests: they go first.
    DeleteAndClear(mLeaderboardManager);
    DeleteAndClear(mLeaderboardDriver);
    DeleteAndClear(mAchievementDriver);
    DeleteAndClear(mAppDriver);
    // The bundle gives its pools and textures back to the streaming driver, which may still ask the graphics driver.
    DeleteAndClear(mResStreamsManager);
    SetGraphicsDriver(nullptr);
    DeleteAndClear(mResStreamsDriver);
}

void KavoAppBase::SetGraphicsDriver(IGraphicsDriver* graphicsDriver) {
    if (graphicsDriver == mGraphicsDriver) return;
    // Nothing may reach the old driver while it is being deleted.
    SetRenderDeviceSource(nullptr);
    delete std::exchange(mGraphicsDriver, graphicsDriver);
    SetRenderDeviceSource(mGraphicsDriver);
}

bool KavoAppBase::IsMainThread() const {
    return std::this_thread::get_id() == mMainThread;
}

// ---- Life cycle ---------------------------------------------------------------------------------------------------

void KavoAppBase::Init() {
    if (mAudioDriver != nullptr) mAudioDriver->Init();
    if (mAppDriver != nullptr) mAppDriver->InitLate();
    if (mProfileDriver != nullptr) mProfileDriver->Init();
    if (mSaveGameDriver != nullptr) mSaveGameDriver->Init();
    if (mGamepadDriver != nullptr) mGamepadDriver->InitGamepads(this);
    if (mLeaderboardDriver != nullptr) mLeaderboardDriver->InitLeaderboards();
    if (mAchievementDriver != nullptr) mAchievementDriver->InitAchievements();
}

void KavoAppBase::Start() {
    if (mAppDriver != nullptr) mAppDriver->Start();
}

void KavoAppBase::Shutdown() {
    if (mAppDriver != nullptr) mAppDriver->Shutdown();
}

void KavoAppBase::ApplicationWillResignActive() {
    mWidgetManager->TouchesCanceled();
}

void KavoAppBase::UpdateApp() {
    ++mUpdateCount;
    if (!mSuspended) mWidgetManager->UpdateFrame();
    if (mResStreamsManager != nullptr) mResStreamsManager->Update();
    if (mGamepadDriver != nullptr) mGamepadDriver->UpdateGamepads();
    if (mSoundManager != nullptr) mSoundManager->Update();
    if (mMusicInterface != nullptr) mMusicInterface->Update();
    if (mSaveGameDriver != nullptr) mSaveGameDriver->Update();
    if (mProfileManager != nullptr) mProfileManager->Update();
    if (mHttpDriver != nullptr) mHttpDriver->Update();
    if (mDiagDriver != nullptr) mDiagDriver->UpdateDiag();
    if (mAchievementDriver != nullptr) mAchievementDriver->UpdateAchievements();
    if (mLeaderboardManager != nullptr) mLeaderboardManager->Update();
    CleanSharedImages();
}

// ---- Frames -------------------------------------------------------------------------------------------------------

bool KavoAppBase::UpdateAppStep(bool* updated) {
    if (updated != nullptr) *updated = false;
    return mAppDriver != nullptr && mAppDriver->RunTimerFrame(updated);
}

bool KavoAppBase::UpdateAppLoop() {
    for (;;) {
        bool updated = false;
        if (!UpdateAppStep(&updated)) return false;
        if (updated) return true;
    }
}

void KavoAppBase::SafeDeleteWidget(Widget* widget) {
    // Queued twice, a widget would be deleted twice: keep one entry, at the shallower depth, which waits longer.
    const auto queued = std::find_if(mSafeDeleteList.begin(), mSafeDeleteList.end(),
                                     [widget](const WidgetSafeDeleteInfo& info) { return info.mWidget == widget; });
    if (widget != nullptr && queued != mSafeDeleteList.end()) {
        queued->mUpdateDepth = std::min(queued->mUpdateDepth, mUpdateDepth);
        return;
    }
    mSafeDeleteList.push_back({mUpdateDepth, widget});
}

void KavoAppBase::ProcessSafeDeleteList() {
    // A deleted widget may queue others; they join the end of the list and are looked at in this same walk.
    for (auto entry = mSafeDeleteList.begin(); entry != mSafeDeleteList.end();) {
        if (entry->mUpdateDepth < mUpdateDepth) {
            ++entry;
            continue;
        }
        Widget* widget = entry->mWidget;
        entry = mSafeDeleteList.erase(entry);
        delete widget;
    }
}

// ---- Loading thread -----------------------------------------------------------------------------------------------

void KavoAppBase::StartLoadingThread() {
    if (mAppDriver != nullptr) mAppDriver->StartLoadingThread();
}

double KavoAppBase::GetLoadingThreadProgress() {
    return mAppDriver != nullptr ? mAppDriver->GetLoadingThreadProgress() : ComputeLoadingThreadProgress();
}

void KavoAppBase::RunLoadingThread() {
    LoadingThreadProc();
    mLoadingThreadCompleted = true;
}

void KavoAppBase::HandleLoadingThreadCompletion() {
    if (!mLoadingThreadCompleted || mLoaded) return;
    mLoaded = true;
    mLoadingThreadActive = false;
    LoadingThreadCompleted();
}

double KavoAppBase::ComputeLoadingThreadProgress() const {
    if (mLoaded) return 1.0;
    const int total = mNumLoadingThreadTasks;
    if (!mLoadingThreadStarted || total == 0) return 0.0;
    return std::min(static_cast<double>(mCompletedLoadingThreadTasks) / total, 1.0);
}

}  // namespace Kavo
