// The application driver's construction and start-up: the application's defaults, the start-up sequence, the
// graphics driver once the view exists, and the hand-over to the host's run loop.

#include <array>
#include <utility>

#include "framework/app/KavoAppBase.h"
#include "framework/effects/PIEffect.h"
#include "framework/foundation/FileDriver.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/resources/ResStreamsDriver.h"
#include "framework/widgets/WidgetManager.h"
#include "host/core/Host.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

// The texts of the update check. Nothing shows them on the tablet, but the game's string table may override them.
constexpr std::array<std::pair<const char*, const wchar_t*>, 6> kUpdateCheckTexts = {{
    {"UPDATE_CHECK_TITLE", L"Update Check"},
    {"UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ..."},
    {"UP_TO_DATE_TITLE", L"Up to Date"},
    {"UP_TO_DATE_BODY", L"There are no updates available for this product at this time."},
    {"NEW_VERSION_TITLE", L"New Version"},
    {"NEW_VERSION_BODY",
     L"There is an update available for this product.  Would you like to visit the web site to download it?"},
}};

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kDefaultColorDepth = 16;
// Length of one fixed update step in milliseconds. RunFrame truncates it to an int and divides the
// pending time by it, so 34 ms pending gives three steps and carries 4 ms to the next frame.
constexpr float kStepMs = 10.0f;
constexpr int kRefreshRate = 100;

void ResetFrameBookkeeping(KavoAppBase& app, uint64_t now) {
    app.mFrameTime = kStepMs;
    app.mUpdateCount = 0;
    app.mUpdateAppState = 0;
    app.mUpdateDepth = 0;
    app.mTimerMode = 0;
    app.mDrawCount = 0;
    app.mSleepCount = 0;
    app.mNonDrawCount = 0;
    app.mPendingUpdatesAcc = 0.0;
    app.mUpdateFTimeAcc = 0.0;
    app.mUpdateMultiplier = 1.0;
    // The same limit RunFrame puts on the steps of one frame.
    app.mMaxUpdateBacklog = iPhoneOSAppDriver::kMostStepsPerFrame;
    app.mDrawing = false;
    app.mDrawSkipped = false;
    app.mHasPendingDraw = true;
    app.mRefreshRate = kRefreshRate;
    // With these choices and the fractional update off, the timer loop's vsync branch stays off.
    app.mSyncChoice[0] = true;
    app.mSyncChoice[1] = false;
    app.mSyncChoice[2] = true;
    // UpdateF tests this flag every frame; while it is false the widgets get no UpdateFrameF call.
    app.mVSyncUpdates = false;
    app.mLastDrawTick = now;
    app.mNextDrawTick = now;
}

// StartLoadingThread returns at once while the started flag is set, so clearing it here is what
// lets Start begin a load. Nothing here waits for a running thread, so this must not be called
// during a load.
void ResetLoadingState(KavoAppBase& app) {
    app.mLoadingThreadStarted = false;
    app.mLoadingThreadCompleted = false;
    app.mLoaded = false;
    app.mLoadingThreadActive = false;
    app.mNumLoadingThreadTasks = 0;
    app.mCompletedLoadingThreadTasks = 0;
}

}  // namespace

// The curve is made here because RequestOrientation and AdvanceRotation use it without a null
// check.
iPhoneOSAppDriver::iPhoneOSAppDriver(KavoAppBase* app)
    : mApp(app), mRotationCurve(std::make_unique<KeyInterpolator<float>>()) {}

// The loading thread works through a raw pointer to this driver, so it is joined before any member
// goes away. Destruction can therefore block until the loading has finished.
iPhoneOSAppDriver::~iPhoneOSAppDriver() {
    JoinLoadingThread();
    // Another driver may have been registered since; only this one's own registration is cleared.
    if (GetAppDriver() == this) SetAppDriver(nullptr);
}

// Writes plain defaults, so it has to run before InitApp, whose property overrides and registry
// values would otherwise be overwritten.
void iPhoneOSAppDriver::Init() {
    KavoAppBase& app = *mApp;
    app.mProductVersion = GetBundleVersionString();
    app.mProdName = "Product";
    app.mTitle = L"KavoApp";
    app.mWidth = kDefaultWidth;
    app.mHeight = kDefaultHeight;
    app.mColorDepth = kDefaultColorDepth;
    app.mClosing = false;
    app.mStopping = false;
    ResetFrameBookkeeping(app, GetTickMs());
    ResetLoadingState(app);
    app.mReadFromDataCache = false;
    app.mUseFontCache = true;
    // Entry i holds i capped at 255: 200 stays 200, 300 gives 255.
    for (size_t i = 0; i < app.mSaturationTable.size(); ++i) app.mSaturationTable[i] = uint8_t(i < 256 ? i : 255);
    app.mAspectRatio = Ratio(4, 3);
    app.mMinAspectRatio = Ratio(4, 3);
    app.mMaxAspectRatio = Ratio(16, 10);
    // ApplyOrientation then centres the display on the application's size: width 640 on a display
    // 768 wide gives x = (640 - 768) / 2 = -64.
    app.mCenterDisplay = true;
    GetScreenPixelSize(&app.mScreenPixelWidth, &app.mScreenPixelHeight);
    for (const auto& [key, text] : kUpdateCheckTexts) app.SetString(key, text);
    // Both GL back ends draw pre-transformed arrays, so atlas particle effects go through the shared batch.
    PIBatchDrawEnabled = true;
    // No sign-in of an earlier run counts in this one.
    GameCenterBridge::GameCenterClearAuthError();
}

// Overrides and registry values are read first, because the layout size and both volumes below are
// taken from the application's fields. A closing application gets none of this.
void iPhoneOSAppDriver::InitApp() {
    KavoAppBase& app = *mApp;
    if (app.mClosing) return;
    app.InitPropertiesHook();
    app.ApplyPropertyOverrides();
    app.ReadFromRegistry();
    if (app.mFileDriver != nullptr) app.mFileDriver->InitAfterSettings(&app);
    app.PreDisplayHook(false);
    const TRect<int32_t> layout(0, 0, app.mWidth, app.mHeight);
    app.mWidgetManager->Resize(layout, layout);
    if (app.mAudioDriver != nullptr) app.mSoundManager = app.mAudioDriver->CreateSoundManager();
    app.SetSfxVolume(app.mSfxVolume);
    app.mMusicInterface = app.CreateMusicInterface();
    app.SetMusicVolume(app.mMusicVolume);
    // Also decides mOwnsAudio. Later calls do nothing until DeactivateAudioSession clears the
    // ready flag.
    SetupAudioSession();
    if (app.mResStreamsDriver != nullptr) app.mResStreamsDriver->Init(&app);
}

void iPhoneOSAppDriver::CreatePlatformDrivers() {
    CreateDrivers();
}

void iPhoneOSAppDriver::CreateDrivers() {
    KavoAppBase& app = *mApp;
    app.PreCreateDrivers();
    mGraphicsDriver = new iPhoneOSGraphicsDriver(this, mApp, mView != nullptr ? mView : GetGameView());
    app.SetGraphicsDriver(mGraphicsDriver);
    if (app.mResStreamsDriver != nullptr) app.mResStreamsDriver->SetGraphicsDriver(mGraphicsDriver);
    // Must be set before SetupDisplay and ApplyOrientation, which both work from it; no turn is
    // animated here.
    mOrientation = GetInitialInterfaceOrientation();
    mGraphicsDriver->SetupDisplay(mOrientation);
    // ApplyOrientation builds the view transform, which divides by half of these sizes, so they
    // must be known first.
    GetScreenSizeForView(&mScreenWidth, &mScreenHeight);
    ApplyOrientation();
    app.ScreenModeHook(1, -1);
    app.DriversCreated();
    app.mDriversCreated = true;
}

// Answers true even without a host. The driver is registered before that check and stays so until
// it is destroyed.
bool iPhoneOSAppDriver::RunMainLoop() {
    SetAppDriver(this);
    host::Host* runHost = GetHost();
    if (runHost == nullptr) {
        host::Log("iPhoneOSAppDriver: no host attached; nothing to run");
        return true;
    }
    ScopedAutoreleasePool pool;
    // Declared after the pool, so it is destroyed while the pool still exists.
    KavoApplicationDelegate delegate;
    runHost->Run(delegate);
    return true;
}

void iPhoneOSAppDriver::Start() {
    KavoAppBase& app = *mApp;
    // If no thread can be created, the whole load runs inside this call, and the start times below
    // are then taken after it.
    if (app.mAutoStartLoadingThread) StartLoadingThread();
    // Narrowed to 32 bits, the tick count wraps after about 49.7 days.
    const auto now = uint32_t(GetTickMs());
    app.mStartTime = now;
    app.mRunStartTime = now;
    app.mRunning = true;
}

}  // namespace Kavo
