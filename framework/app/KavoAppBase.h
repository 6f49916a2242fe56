#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/app/AppDrivers.h"
#include "framework/app/VornLoc.h"
#include "framework/foundation/CritSect.h"
#include "framework/foundation/Ratio.h"
#include "framework/foundation/SharedImage.h"
#include "framework/foundation/Touch.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/readers/PropertySink.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetAppLink.h"
#include "framework/widgets/WidgetFlags.h"

// Names used elsewhere for the operations below. The platform drivers' texts and the game's call several of them by
// other names; the code keeps these:
//   Startup -> Init                          Update -> UpdateApp
//   InitHook -> InitPropertiesHook           PostInit -> PreDisplayHook(false)
//   GotFocus -> ApplicationDidBecomeActive   LostFocus -> ApplicationWillResignActive
//   URLOpened -> OpenURLSucceeded            URLOpenFailed -> OpenURLFailed
//   HasCurrentPlayer -> IsUpgradeLaunch
//   ImageWarmUpList::DrawPending -> PreFlightManager::DrawImages
//   HueShiftImage -> RotateImageHue
//   the timer frames' nesting count -> mUpdateDepth

namespace Kavo {

class Buffer;
class Color;
class Dialog;
class Image;
class IFileDriver;
class LeaderboardManager;
class MemoryImage;
class MusicInterface;
class PreFlightManager;
class ProfileManager;
class ResourceManager;
class ResStreamsManager;
class SoundManager;
class VornAnim;
class Widget;
class WidgetManager;

/// A widget waiting for deletion and the update depth at which it was queued.
struct WidgetSafeDeleteInfo {
    int mUpdateDepth = 0;
    Widget* mWidget = nullptr;
};

/// The root of the application object. It owns the platform drivers and the widget manager, holds the sound manager
/// and the music interface, and keeps the framework settings, the property maps, the shared-image cache and the
/// dialog registry. The platform's application driver drives it: it calls `UpdateApp` a whole number of times per
/// frame, draws the widget tree, and calls the activation and background hooks; most fields below are the
/// driver's bookkeeping and are read and written by it directly. `KavoApp` derives from it, the game from that.
///
/// Exactly one application exists; `gAppBase` reaches it. Everything runs on the main thread except
/// `LoadingThreadProc`, which may read files, set text properties and load shared images; the loading flags are
/// atomic and the property maps, localisation tables and image cache have locks for that reason.
class KavoAppBase : public ButtonListener, public DialogListener, public IPropertySink, public WidgetAppLink {
public:
    KavoAppBase();
    KavoAppBase(const KavoAppBase&) = delete;
    KavoAppBase& operator=(const KavoAppBase&) = delete;
    ~KavoAppBase() override;

    // ---- Life cycle ------------------------------------------------------------------------------------------------

    /// Called once on the main thread, in the first frame step after the loading thread finished.
    virtual void LoadingThreadCompleted() {}
    /// One 10 ms update step of the whole program.
    virtual void UpdateApp();
    /// The work of the loading thread; runs on that thread.
    virtual void LoadingThreadProc() {}
    /// The game keeps the device from locking here.
    virtual void DisableScreenSaver() {}
    /// Called by the driver's start-up before the widget manager is sized.
    virtual void PreDisplayHook(bool flag) { (void)flag; }
    /// Called first by the driver's start-up; the framework layer loads its properties here.
    virtual void InitPropertiesHook() {}
    /// Starts the drivers; derived classes call this first, then do their own start-up.
    virtual void Init();
    /// Asks the driver to start running (and the loading thread, when automatic).
    virtual void Start();
    virtual void Shutdown();
    virtual void LowMemoryWarning() {}
    virtual void AppEnteredBackground() {}
    virtual void AppEnteredForeground() {}
    /// Called by the driver once it has resumed sound and music.
    virtual void ApplicationDidBecomeActive() {}
    /// Cancels every touch; the driver has paused sound and music first.
    virtual void ApplicationWillResignActive();

    // Notices from the platform layer while it makes its drivers and runs the view.
    virtual void PreCreateDrivers() {}
    virtual void ScreenModeHook(int mode, int display) {
        (void)mode;
        (void)display;
    }
    virtual void DriversCreated() {}
    virtual void InterfaceOrientationChanged(int orientation) { (void)orientation; }
    /// The interpolated rotation of a running orientation turn, in degrees; every widget hears it.
    virtual void RotationChanged(float angle);
    virtual void MovieStarted(bool loaded) { (void)loaded; }
    virtual void MovieFinished(bool cancelled) { (void)cancelled; }

    /// The install-attribution client's key choice and the install-or-update report of the launch.
    virtual bool UseSecondTrackingKey() { return true; }
    virtual bool IsUpgradeLaunch() { return true; }

    /// Applies the `--set KEY=VALUE` assignments given with `SetPropertyOverrides`. The driver's start-up calls it
    /// right after `InitPropertiesHook`, so a command line wins over every properties file.
    void ApplyPropertyOverrides();
    void SetPropertyOverrides(std::vector<std::pair<std::string, std::string>> overrides);
    /// Sets the text property, and the boolean, integer or double one when the value reads as one.
    void ApplyPropertyOverride(const std::string& key, const std::string& value);

    // ---- Frames and threads ----------------------------------------------------------------------------------------

    /// One step of the driver's timer update loop; false when the loop is stopping.
    virtual bool UpdateAppStep(bool* updated);
    /// Repeats `UpdateAppStep` until a step ran an update (true) or a step fails (false).
    virtual bool UpdateAppLoop();
    /// Queues the widget for deletion at the current update depth; it stays alive until then.
    void SafeDeleteWidget(Widget* widget) override;
    /// Deletes every queued widget whose depth is not below the current update depth.
    void ProcessSafeDeleteList();
    /// Deletes every queued widget whatever its depth: for an application going away, before what they reach goes.
    void DeleteQueuedWidgets();
    void StartLoadingThread();
    virtual double GetLoadingThreadProgress();
    /// What a driver's loading thread runs: the loading procedure, then the completion flag as its last act.
    void RunLoadingThread();
    /// What a driver does on the first step of a frame, before UpdateApp: once the thread has completed, marks it
    /// handled and calls LoadingThreadCompleted, once.
    void HandleLoadingThreadCompletion();
    /// 1 once completion is handled; before that done / total, at most 1, while the thread runs with a total;
    /// otherwise 0. Drivers answer GetLoadingThreadProgress with it.
    double ComputeLoadingThreadProgress() const;
    bool IsMainThread() const;
    bool IsInProgressMarkerSuppressed() const { return mSuppressInProgressMarker; }
    /// Takes the graphics driver the application driver made (or null) and offers its render devices to drawing.
    void SetGraphicsDriver(IGraphicsDriver* graphicsDriver);

    // ---- Platform forwarders ---------------------------------------------------------------------------------------

    virtual bool IsOrientationAllowed(int orientation);
    virtual int GetOrientation();
    virtual int MessageBox(const std::string& text, const std::string& caption, int flags);
    virtual void ShowMessage(const std::string& text);
    virtual void ShowMessageW(const std::wstring& text);
    virtual std::string GetDiagnosticInfo();
    virtual void HandleCmdLineParam(const std::string& param, int value);
    virtual bool DebugKeyDown(int key);
    virtual bool DebugKeyToggle(char32_t key);
    virtual bool CheckSignature(const Buffer& buffer, const std::string& fileName);
    bool Is3DAccelerated();
    void SetCursor(int cursorKind);

    /// Screen modes: the first re-applies the current one with force, the second asks without.
    virtual void SwitchScreenMode();
    virtual void SwitchScreenMode(bool wantWindowed);
    virtual void SwitchScreenMode(bool wantWindowed, bool is3D, bool force);

    // ---- URLs ------------------------------------------------------------------------------------------------------

    virtual bool OpenURL(const std::string& url, bool shutdownAfter);
    virtual void OpenURLFailed(const std::string& url);
    virtual void OpenURLSucceeded(const std::string& url);

    // ---- Input -----------------------------------------------------------------------------------------------------

    virtual bool IsInputEnabled() { return !mInputDisabled; }
    virtual void TouchBegan(Touch& touch);
    virtual void TouchEnded(Touch& touch);
    virtual void TouchMoved(Touch& touch);
    virtual void TouchesCanceled();
    virtual void GamepadButtonDown(int button, int player, bool repeat);
    virtual void GamepadButtonUp(int button, int player, bool repeat);
    virtual void GamepadAxisMove(int axis, int player, float value);
    /// The keyboard's frame in view points as it comes and goes, passed to the widget manager.
    virtual void KeyboardWillShow(const TRect<int32_t>& keyboard);
    virtual void KeyboardDidShow(const TRect<int32_t>& keyboard);
    virtual void KeyboardWillHide(const TRect<int32_t>& keyboard);
    virtual void KeyboardDidHide(const TRect<int32_t>& keyboard);
    /// Four notices with no fixed meaning, passed to every widget.
    virtual void BroadcastNotice1(int value);
    virtual void BroadcastNotice2(int value);
    virtual void BroadcastNotice3(int value);
    virtual void BroadcastNotice4(int value);

    // ---- Settings (KavoAppSettings.cpp) ----------------------------------------------------------------------------

    virtual void WriteToRegistry();
    virtual void ReadFromRegistry();
    bool RegistryWriteString(const std::string& key, const std::string& value);
    bool RegistryWriteInteger(const std::string& key, int value);
    bool RegistryWriteBoolean(const std::string& key, bool value);
    bool RegistryReadString(const std::string& key, std::string* value);
    bool RegistryReadInteger(const std::string& key, int* value);
    bool RegistryReadBoolean(const std::string& key, bool* value);

    // ---- Properties (KavoAppProperties.cpp) ------------------------------------------------------------------------

    std::wstring GetString(const std::string& key);
    std::wstring GetString(const std::string& key, const std::wstring& defaultValue);
    bool GetBoolean(const std::string& key, bool defaultValue);
    int GetInteger(const std::string& key, int defaultValue);
    double GetDouble(const std::string& key, double defaultValue);
    /// The list under the key, or an empty one.
    std::vector<std::string> GetStringList(const std::string& key);
    /// A text property whose key reads as an integer also becomes the localised text of that id, unless the id has
    /// one already.
    void SetString(const std::string& key, const std::wstring& value) override;
    void SetBoolean(const std::string& key, bool value) override;
    void SetInteger(const std::string& key, int value) override;
    void SetDouble(const std::string& key, double value) override;
    void InsertStringList(const std::string& key, const std::vector<std::string>& values) override;
    /// Reads a properties file into the maps. A missing file is success unless `required`; a missing required file,
    /// a failed signature check and a parse error each show one message and answer false.
    bool LoadProperties(const std::string& path, bool required, bool checkSignature, bool tryLocaleFolder);
    /// Reads "properties/resources.xml" into the resource manager; a failure shows its error and asks to exit.
    void LoadResourceManifest();
    /// Shows the resource manager's error text; with `exit` the driver is asked to end the program.
    void ShowResourceError(bool exit);

    // ---- Files (KavoAppFiles.cpp) ----------------------------------------------------------------------------------

    /// True when the whole file is now in the buffer; otherwise the buffer is untouched. `unused` has no effect.
    bool ReadBufferFromFile(const std::string& path, Buffer* buffer, bool unused = false);
    bool WriteBytesToFile(const std::string& path, const void* bytes, size_t length);
    bool WriteBufferToFile(const std::string& path, const Buffer& buffer);
    bool FileExists(const std::string& path);
    bool DeleteFile(const std::string& path);

    // ---- Shared images (KavoAppImages.cpp) -------------------------------------------------------------------------

    /// A new image (the caller owns it) made from the file, or an empty one with `createEmpty`; null when none loads.
    /// A picture that exists only as its alpha image gets `alphaColor` under its alpha.
    virtual Image* GetImage(const std::string& path, bool commitBits, bool skipFlag128, bool createEmpty,
                            uint32_t alphaColor = ImageLib::kDefaultAlphaColor);
    /// The bundle's image over its streamed texture (its group made resident first), or null.
    Image* GetStreamedImage(const std::string& path);
    /// A device image of the file decoded by the image library with its separate alpha image, or null.
    Image* LoadImageFile(const std::string& path, bool commitBits, bool skipFlag128, uint32_t alphaColor);
    /// Puts the image in the cache under (file, variant), deleting the one it replaces.
    virtual SharedImageHandle SetSharedImage(const std::string& file, const std::string& variant, Image* image,
                                             bool* isNew = nullptr);
    /// Lookup only: an empty handle when the pair is not cached.
    virtual SharedImageHandle GetSharedImage(const std::string& file, const std::string& variant);
    /// Lookup or load. A caller that finds the pair being loaded by another thread waits for it.
    virtual SharedImageHandle GetSharedImage(const std::string& file, const std::string& variant, bool* isNew,
                                             bool skipFlag128 = false, bool createEmpty = false,
                                             uint32_t alphaColor = ImageLib::kDefaultAlphaColor);
    /// Deletes the images no handle shares any more; cheap when nothing was released.
    void CleanSharedImages();
    /// Number of cache entries, for tests and diagnostics.
    size_t GetSharedImageCount();

    // ---- Memory images (KavoAppMemoryImages.cpp) --------------------------------------------------------------------
    // Every live memory image is in the set while the application has a graphics driver, so that device events
    // reach them all. Images are made on the loading thread too, hence the lock.

    void AddMemoryImage(MemoryImage* image);
    /// Also has the application driver release the image's render data.
    void RemoveMemoryImage(MemoryImage* image);
    /// After a device event: every image puts itself back into the reduced form its owner asked for.
    void ReInitImages();
    void DeleteExtraImageBuffers();
    /// Every image but the screen image drops its derived data and its device data.
    void DeleteNativeImageData();
    size_t GetMemoryImageCount();
    /// Multiplies every channel, alpha included, by the colour's: (c k) >> 8, or min(255, c k / 255) when a channel
    /// of the colour is above 255. A palette image changes its palette. Images without a memory form stay as they are.
    void ColorizeImage(Image* image, const Color& color);
    /// Reverses every row of the image's pixels.
    void MirrorImage(Image* image);
    /// Turns the hue of every pixel by delta 256ths of the colour wheel; alpha stays.
    void RotateImageHue(MemoryImage* image, int delta);

    // ---- Sound and music (KavoAppSound.cpp) ------------------------------------------------------------------------

    /// A plain music interface when sound is off or there is no audio driver, else the audio driver's.
    virtual MusicInterface* CreateMusicInterface();
    void PlaySample(int soundId) override;
    virtual void PlaySample(int soundId, int pan);
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    /// Stores the value as the sound-effect volume and makes it the sound manager's master volume.
    virtual void SetMasterVolume(double volume);
    /// Stores the volume; the music interface gets 0 while muted.
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    /// Counted mute: it silences the music only. An automatic mute is not saved as the player's choice.
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);

    // ---- Dialogs (KavoAppDialogs.cpp) ------------------------------------------------------------------------------

    virtual Dialog* NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode);
    virtual Dialog* DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                             const std::wstring& footer, int buttonMode);
    virtual Dialog* GetDialog(int id);
    virtual void AddDialog(int id, Dialog* dialog, const FlagsMod& modalFlags);
    virtual void AddDialog(int id, Dialog* dialog);
    virtual void AddDialog(Dialog* dialog);
    virtual bool KillDialog(int id, bool removeWidget, bool deleteWidget);
    virtual bool KillDialog(int id);
    virtual bool KillDialog(Dialog* dialog);
    virtual int GetDialogCount();
    virtual void ModalOpen() {}
    virtual void ModalClose() {}
    /// Dialog buttons 1000 and 1001 arrive as button ids dialog id + 2000 and dialog id + 3000.
    void DialogButtonPress(int dialogId, int buttonId) override;
    void DialogButtonDepress(int dialogId, int buttonId) override;

    // ---- What the widget toolkit asks of the application ----------------------------------------------------------

    int32_t GetGamepadPlayerFilter() const override { return mGamepadPlayerFilter; }
    DialogListener* GetDialogListener() override { return this; }

    // ---- Drivers ---------------------------------------------------------------------------------------------------
    // Owned unless said; a driver that later work brings stays null until then.

    IAppDriver* mAppDriver = nullptr;
    IAudioDriver* mAudioDriver = nullptr;
    IGraphicsDriver* mGraphicsDriver = nullptr;  // made by the application driver, deleted by the application
    IFileDriver* mFileDriver = nullptr;          // the process-wide one
    IGamepadDriver* mGamepadDriver = nullptr;
    IResStreamsDriver* mResStreamsDriver = nullptr;
    IProfileDriver* mProfileDriver = nullptr;    // the file-system one
    ISaveGameDriver* mSaveGameDriver = nullptr;  // the file-system one
    ProfileManager* mProfileManager = nullptr;   // owned when set; this program sets none
    IHttpDriver* mHttpDriver = nullptr;
    IDiagDriver* mDiagDriver = nullptr;
    ILeaderboardDriver* mLeaderboardDriver = nullptr;
    LeaderboardManager* mLeaderboardManager = nullptr;  // owned when set; the game sets none
    IAchievementDriver* mAchievementDriver = nullptr;

    // ---- Identity --------------------------------------------------------------------------------------------------

    std::string mCompanyName;
    std::string mFullCompanyName;
    std::string mProdName;
    std::wstring mTitle;          // the window title
    std::string mRegKey;          // backslash-separated; the settings store's domain comes from it; empty stores none
    std::string mProductVersion;  // the bundle's version

    // ---- Screen ----------------------------------------------------------------------------------------------------

    int mPreferredX = -1;  // preferred window, kept as settings
    int mPreferredY = -1;
    int mPreferredWidth = -1;
    int mPreferredHeight = -1;
    int mWidth = 640;  // the layout size in game pixels: sizes the widget manager, places unsized dialogs
    int mHeight = 480;
    int mColorDepth = 16;
    int mScreenPixelWidth = 0;  // the screen in device pixels
    int mScreenPixelHeight = 0;
    int mViewWidth = 0;  // the visible view in layout pixels, set by the platform driver
    int mViewHeight = 0;
    int mDisplayX = 0;  // where the game's picture sits in the view
    int mDisplayY = 0;
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
    bool mCenterDisplay = false;
    Ratio mAspectRatio;  // current, smallest and largest aspect ratio of the screen
    Ratio mMinAspectRatio;
    Ratio mMaxAspectRatio;
    bool mWindowed = true;  // kept as "ScreenMode"
    bool mForceFullscreen = false;
    bool mIsVSyncCapable = true;
    bool mWaitForVSync = false;     // kept as "WaitForVSync"
    bool mCustomCursors = false;    // kept as "CustomCursors"
    int mGamepadPlayerFilter = -1;  // -1 takes every player's gamepad events
    /// i for i below 256, 255 above: the clamped sum of two 8-bit channels by lookup.
    std::array<uint8_t, 512> mSaturationTable{};

    // ---- Sound -----------------------------------------------------------------------------------------------------

    double mMusicVolume = 0.85;  // 0 to 1
    double mSfxVolume = 0.85;
    int mMuteCount = 0;                         // muted while above 0
    int mAutoMuteCount = 0;                     // the mutes made automatically, not the player's choice
    bool mSoundOff = false;                     // gives the plain music interface
    SoundManager* mSoundManager = nullptr;      // owned; made at start-up
    MusicInterface* mMusicInterface = nullptr;  // owned; made at start-up

    // ---- State flags -----------------------------------------------------------------------------------------------

    bool mClosing = false;       // shutting down: the driver's start-up does nothing, resources refuse work
    bool mStopping = false;      // the timer step does nothing and fails
    bool mNoDriverInit = false;  // skips the driver's display preparation at start-up
    bool mDriversCreated = false;
    bool mRunning = false;
    bool mSuspended = false;  // the widget tree is not updated and gets no fractional update
    bool mPaused = false;     // the update loop runs no update
    bool mInputDisabled = false;
    bool mReadFromRegistry = false;  // set when the settings are read
    bool mSuppressInProgressMarker = false;
    bool mLastShutdownWasGraceful = true;         // from the in-progress marker
    std::atomic<bool> mShutdownRequested{false};  // the driver calls Shutdown at its next step
    bool mWriteToDataCache = true;
    bool mReadFromDataCache = false;
    bool mUseFontCache = true;  // fonts work through their compiled cache files
    bool mButtonSounds = true;  // read by the button widget

    // ---- URLs ------------------------------------------------------------------------------------------------------

    bool mIsOpeningURL = false;
    bool mShutdownOnURLOpen = false;
    std::string mOpeningURL;
    uint32_t mOpeningURLTime = 0;  // ms, low 32 bits

    // ---- Frame bookkeeping of the driver ---------------------------------------------------------------------------
    // Times are milliseconds of the platform's tick clock.

    uint32_t mStartTime = 0;
    uint32_t mRunStartTime = 0;
    uint64_t mLastTimeCheck = 0;
    uint64_t mLastTime = 0;  // last accumulate time of the timer loop
    uint64_t mLastUserInputTick = 0;
    float mFrameTime = 10.0f;  // game time per update step
    bool mFirstStep = false;   // set before each UpdateApp: the frame's first step
    bool mDrawing = false;     // while the widget tree is drawn
    bool mDrawSkipped = false;
    bool mHasPendingDraw = true;  // something was updated since the last draw
    bool mForceRedraw = false;
    double mUpdateFTimeAcc = 0.0;     // vsync update accumulator
    double mPendingUpdatesAcc = 0.0;  // time accumulator of the timer loop
    int mCatchUpHoldMs = 0;           // while above 0 the timer loop drops its pending time
    int mUpdatesSinceDraw = 0;
    int mSleepCount = 0;
    int mDrawCount = 0;
    int mNonDrawCount = 0;
    int mUpdateCount = 0;     // +1 in every UpdateApp
    int mUpdateAppState = 0;  // 0 to 3
    int mUpdateDepth = 0;     // timer steps now running; display-link frames leave it 0
    int mMaxUpdateBacklog = 10;
    double mUpdateMultiplier = 1.0;  // speed factor
    uint64_t mLastDrawTick = 0;
    uint64_t mNextDrawTick = 0;
    int mTimerMode = 0;  // 0, 1, 2
    int mDrawTime = 0;   // summed
    int mLastPresentDuration = 0;
    int mRefreshRate = 100;
    bool mVSyncUpdates = false;  // updates follow the display; enables the fractional update
    bool mSyncChoice[3] = {true, false, true};
    bool mVSyncBroken = false;
    int mVSyncBrokenCount = 0;
    uint64_t mVSyncBrokenTestStartTick = 0;
    uint64_t mVSyncBrokenTestUpdates = 0;

    // ---- Loading thread --------------------------------------------------------------------------------------------
    // Shared with the loading thread, hence atomic.

    std::atomic<bool> mAutoStartLoadingThread{true};
    std::atomic<bool> mLoadingThreadStarted{false};
    std::atomic<bool> mLoadingThreadCompleted{false};  // the thread's last act
    std::atomic<bool> mLoaded{false};                  // completion handled on the main thread
    std::atomic<bool> mLoadingThreadActive{false};     // started and not yet handled
    std::atomic<int> mNumLoadingThreadTasks{0};
    std::atomic<int> mCompletedLoadingThreadTasks{0};

    // ---- Widgets, dialogs, resources -------------------------------------------------------------------------------

    WidgetManager* mWidgetManager = nullptr;
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;  // in order of adding
    std::list<WidgetSafeDeleteInfo> mSafeDeleteList;
    ResourceManager* mResourceManager = nullptr;      // owned; made by the constructor
    ResStreamsManager* mResStreamsManager = nullptr;  // owned; null when the file driver failed
    PreFlightManager* mPreFlightManager = nullptr;    // owned; null when the file driver failed
    VornLoc mLocalization;
    std::set<VornAnim*> mVornAnims;  // every live vector animation; they add and remove themselves under mCritSect

    // ---- Locks -----------------------------------------------------------------------------------------------------

    CritSect mCritSect;             // guards the shared-image cache and mVornAnims
    CritSect mImageLoadCritSect;    // held while an image is made from a file
    CritSect mMemoryImageCritSect;  // guards mMemoryImageSet
    Condition mImageLoadWakeup;     // signalled when a shared image has finished loading

private:
    using SharedImageKey = std::pair<std::string, std::string>;  // (file, variant), upper-cased

    void CreateDrivers();
    void DeleteDrivers();
    void DeleteDialogs();
    void ReadSettings();
    void WriteSettings();
    SharedImage* FindOrInsertSharedImage(const std::string& file, const std::string& variant, bool* inserted);
    /// Deletes a cache image no handle shares, taking it out of the warm-up list first.
    void DeleteSharedImage(Image* image);
    bool ReadBufferFromDisk(const std::string& path, Buffer* buffer);

    std::thread::id mMainThread;
    std::map<SharedImageKey, SharedImage> mSharedImageMap;
    std::set<MemoryImage*> mMemoryImageSet;

    std::mutex mPropertiesLock;
    std::map<std::string, std::wstring> mStringProperties;
    std::map<std::string, bool> mBoolProperties;
    std::map<std::string, int> mIntProperties;
    std::map<std::string, double> mDoubleProperties;
    std::map<std::string, std::vector<std::string>> mStringVectorProperties;
    std::vector<std::pair<std::string, std::string>> mPropertyOverrides;
};

/// The one application; set from the start of construction (after the drivers are made) until destruction.
extern KavoAppBase* gAppBase;

/// Makes the application driver for a new application. The platform's CreateAppDriver unless a test installs its
/// own; null restores the platform's.
using AppDriverFactory = IAppDriver* (*)(KavoAppBase* app);
void SetAppDriverFactory(AppDriverFactory factory);

}  // namespace Kavo
