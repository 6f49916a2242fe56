#pragma once

#include <pthread.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppDrivers.h"
#include "framework/foundation/Ease.h"
#include "framework/foundation/Events.h"
#include "framework/foundation/Matrices.h"
#include "framework/foundation/Touch.h"
#include "framework/foundation/Url.h"
#include "framework/widgets/KeyCode.h"

namespace host {
class View;
}

namespace Kavo {

class iPhoneOSGraphicsDriver;

/// The tablet's interface orientations, value for value; the game runs in the two landscape ones.
enum class InterfaceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

/// The interface turns only within a family: landscape (3, 4) or portrait (1, 2).
constexpr bool IsLandscape(int orientation) {
    return orientation == static_cast<int>(InterfaceOrientation::LandscapeRight) ||
           orientation == static_cast<int>(InterfaceOrientation::LandscapeLeft);
}

constexpr bool IsPortrait(int orientation) {
    return orientation == static_cast<int>(InterfaceOrientation::Portrait) ||
           orientation == static_cast<int>(InterfaceOrientation::PortraitUpsideDown);
}

/// The tablet's application driver. It carries the program into the host's run loop and from then on turns every
/// tick of the frame clock (owned by the application delegate) into one frame of the game: draw the widget tree, run
/// one to ten fixed update steps of the application's frame time, give every widget the elapsed-time pass, present.
/// Without a display link it paces itself on a repeating timer instead. It starts the one loading thread, keeps the
/// interface orientation with its animated turn and the projection from game pixels to the view, converts touches
/// from view pixels into game coordinates, and answers the application's requests for settings, files, URLs and
/// messages over the host.
///
/// Everything runs on the main thread except the loading thread's body, which shares only the application's atomic
/// loading flags and counters. The application owns the driver; the delegate reaches it through `GetAppDriver`.
///
/// Other texts call some of these by other names: `SuspendMusic` is `SetOwnAudio`; the application operations it calls
/// keep the base's names (see KavoAppBase.h), and the timer frames' nesting count is the application's `mUpdateDepth`.
class iPhoneOSAppDriver : public IAppDriver {
public:
    explicit iPhoneOSAppDriver(KavoAppBase* app);
    ~iPhoneOSAppDriver() override;
    iPhoneOSAppDriver(const iPhoneOSAppDriver&) = delete;
    iPhoneOSAppDriver& operator=(const iPhoneOSAppDriver&) = delete;

    // ---- Start-up (AppDriverStartup.cpp) ----------------------------------------------------------------------------

    void Init() override;
    void InitApp() override;
    void CreatePlatformDrivers() override;
    /// Stores the driver for `GetAppDriver` and runs the host's loop with the application delegate; true once the
    /// application has been told to terminate.
    bool RunMainLoop() override;
    void Start() override;
    void CreateDrivers();

    // ---- Display-link frames (AppDriverFrames.cpp) ------------------------------------------------------------------

    /// One display-link frame; `timestamp` is the link's stamp in seconds. Nothing happens while paused.
    void RunFrame(double timestamp);
    /// One update step; the first of a frame also handles loading completion and the orientation turn.
    bool UpdateStep(bool firstStep);
    void UpdateF(float steps);
    void Present();
    void ResetFrameTiming() override;
    void StartLoadingThread() override;
    double GetLoadingThreadProgress() override;
    void JoinLoadingThread() override;

    // ---- Timer-paced frames (AppDriverTimer.cpp) --------------------------------------------------------------------

    bool RunTimerFrame(bool* updated) override;
    void ResetUpdateTimers(bool hold) override;
    bool ProcessFrame(bool allowSleep);
    bool DrawFrame(bool force);
    void AccumulateTime();

    // ---- Orientation, view transform and touches (AppDriverOrientation.cpp) -----------------------------------------

    /// Starts the 300 ms turn from one orientation to another; codes outside 0 to 4 are ignored.
    void RequestOrientation(int from, int to);
    void AdvanceRotation();
    void ApplyOrientation();
    void OrientationSwitched();
    void BuildViewTransform(float angle);
    const KavoTransform3D* GetViewTransform() const { return &mViewTransform; }
    float GetRotationAngle() const { return mRotationAngle; }
    bool IsOrientationInFamily(int orientation) override;
    int GetOrientation() override { return mOrientation; }
    bool IsRotating() override { return mRotating; }
    bool AllowsAutorotation() const { return true; }
    /// Both landscape orientations, as the platform's mask bits (1 << orientation).
    int GetSupportedOrientationMask() const { return kLandscapeOrientationMask; }
    /// View pixels of the portrait frame to game pixels, for the orientation in force; (-1, -1) for another.
    void ViewToGame(float x, float y, float* gameX, float* gameY) const;
    /// Game pixels to view pixels; answers -1 (and (-1, -1)) for an orientation outside 1 to 4, else 0.
    int GameToView(float x, float y, float* viewX, float* viewY) const;
    /// Touches in view pixels, from the delegate; they reach the application in game coordinates.
    void TouchBegan(Touch& touch);
    void TouchMoved(Touch& touch);
    void TouchEnded(Touch& touch);
    void TouchesCanceled();
    /// Wheel steps under a point in view pixels; the widget manager gets them at the point in game coordinates.
    void WheelTurned(int32_t viewX, int32_t viewY, int32_t steps);
    const std::vector<Touch>& GetTouches() const { return mTouches; }
    /// The device's own orientation and its accelerometer play no part: the view controller alone turns the game.
    void OrientationChanged(int deviceOrientation) { (void)deviceOrientation; }
    void Accelerate(double timestamp, double x, double y, double z) {
        (void)timestamp;
        (void)x;
        (void)y;
        (void)z;
    }

    // ---- Services (AppDriverServices.cpp, AppDriverSettings.cpp) ----------------------------------------------------

    void Shutdown() override {}
    void RequestExit(int exitCode) override { (void)exitCode; }
    void ShowMessage(const std::string& text) override;
    void ShowMessageW(const std::wstring& text) override;
    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
    std::string GetDiagnosticInfo() override { return std::string(); }
    void HandleCmdLineParam(const std::string& param, int value) override;
    void SwitchScreenMode(bool wantWindowed, bool is3D, bool force) override;
    bool Is3DAccelerated() override { return true; }
    void SetCursor(int cursorKind) override { (void)cursorKind; }
    void EnableCustomCursors(bool enabled) override { (void)enabled; }
    /// Prints the text; nothing is shown to the player.
    void Popup(const std::string& text);

    /// Show and hide the platform's keyboard: the application delegate's native text field.
    void ShowKeyboard();
    void HideKeyboard();
    bool KeyPress(int key) override;
    /// "?" and "," flip the two development toggles and are used up; every other character is not.
    bool KeyChar(char32_t character) override;
    /// Keys and typed text from the view, through the delegate.
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void TextTyped(char32_t character);
    bool GetKeyToggle1() const { return mKeyToggle1; }
    bool GetKeyToggle2() const { return mKeyToggle2; }

    bool OpenURL(const std::string& url, bool newWindow) override;

    bool ReadString(const std::string& key, std::string* value) override;
    bool ReadWideString(const std::string& key, std::wstring* value) override;
    bool ReadInteger(const std::string& key, int* value) override;
    bool ReadBoolean(const std::string& key, bool* value) override;
    bool ReadData(const std::string& key, std::vector<uint8_t>* value) override;
    bool WriteString(const std::string& key, const std::string& value) override;
    bool WriteWideString(const std::string& key, const std::wstring& value) override;
    bool WriteInteger(const std::string& key, int value) override;
    bool WriteBoolean(const std::string& key, bool value) override;
    bool WriteData(const std::string& key, const void* bytes, size_t length) override;
    /// The settings domain made from the registry key ("Maker\Product" gives "com.maker.product"); empty until a
    /// settings operation has run with a key.
    const std::string& GetPrefsDomain() const { return mPrefsDomain; }

    bool WriteBytesToFile(const std::string& path, const void* bytes, size_t length) override;
    bool WriteBufferToFile(const std::string& path, const Buffer& buffer) override;
    bool ReadBufferFromFile(const std::string& path, Buffer* buffer) override;
    bool CheckSignature(const Buffer& buffer, const std::string& fileName) override;
    Image* CreateImageFromFile(const std::string& path, bool commitBits, bool skipFlag128) override;
    void ReleaseImageData(Image* image) override;

    // Life cycle, from the delegate.
    void AppDidBecomeActive();
    void AppWillResignActive();
    void AppDidEnterBackground();
    void AppWillEnterForeground();
    bool IsPaused() const { return mPaused; }

    // The audio session: whether the game plays its own music or mixes under another program's audio.
    void SetupAudioSession();
    void CheckOtherAudio();
    void SetOwnAudio(bool own);
    void DeactivateAudioSession();
    bool OwnsAudio() const { return mOwnsAudio; }
    void Vibrate();
    bool UseSecondTrackingKey();

    // ---- State shared with the delegate ---------------------------------------------------------------------------

    Event1wRet<8, bool, const KavoURL&> mOpenURLEvent;  // the platform asks the program to open a URL
    Event0 mBecameActiveEvent;
    Event0 mEnteredBackgroundEvent;
    KavoAppBase* mApp = nullptr;                        // not owned
    host::View* mView = nullptr;                        // the game view; set by the delegate, not owned
    iPhoneOSGraphicsDriver* mGraphicsDriver = nullptr;  // made by CreateDrivers, owned by the application

    int mScreenWidth = 0;  // device pixels of the portrait frame
    int mScreenHeight = 0;
    int mStepCount = 0;        // update steps of the current display-link frame
    int mRemainderMs = 0;      // frame time carried to the next display-link frame
    double mFrameDelta = 0.0;  // seconds between the last two display-link frames

    static constexpr int kLandscapeOrientationMask = (1 << 3) | (1 << 4);
    static constexpr int kMostStepsPerFrame = 10;
    static constexpr int kRotationMs = 300;
    static constexpr double kStepSeconds = 0.01;  // the length of one update step, as the elapsed-time pass is told

private:
    static void* LoadingThreadMain(void* driver);
    void ConvertTouch(Touch& touch) const;
    bool EnsurePrefsDomain();
    void SleepMs(uint32_t ms);
    void RunVSyncCheck(uint64_t now);

    pthread_t mLoadingThread{};
    bool mHaveLoadingThread = false;  // mLoadingThread holds a thread to join
    bool mAudioSessionReady = false;
    bool mOwnsAudio = false;
    bool mOtherAudioPlaying = false;
    float mRotationAngle = 0.0f;  // degrees, last used to build the view transform
    bool mRotating = false;
    double mLastTimestamp = 0.0;  // seconds
    bool mHaveLastTimestamp = false;
    KavoTransform3D mViewTransform;
    uint64_t mRotationStart = 0;  // ms of GetTickMs
    std::unique_ptr<KeyInterpolator<float>> mRotationCurve;
    bool mRotationHalfDone = false;
    int mTargetOrientation = 0;
    int mOrientation = 0;
    std::vector<Touch> mTouches;
    bool mKeyToggle1 = false;
    bool mKeyToggle2 = false;
    bool mPrefsReady = false;
    std::string mPrefsDomain;
    bool mPaused = false;  // in the background: no frame work at all
};

/// Test seam: while set, every later loading-thread creation fails as if the system had no thread to give.
void FailLoadingThreadCreation(bool fail);

}  // namespace Kavo
