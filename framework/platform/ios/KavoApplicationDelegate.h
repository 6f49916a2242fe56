#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/platform/ios/GameView.h"
#include "framework/platform/ios/GameViewController.h"
#include "framework/platform/ios/NativeTextField.h"
#include "host/core/LifeCycle.h"
#include "host/core/RunLoop.h"
#include "host/core/TextField.h"

namespace Kavo {

class iPhoneOSAppDriver;
class KavoAppBase;
class SystemLeaderboardView;
struct Touch;

/// The configuration flag that asks the view for its OpenGL ES 2.0 renderer; without it the view runs ES 1.1.
inline constexpr const char* kUseGles20Key = "drivers.ios.use_gles20";

/// A service that wants the platform's callbacks beside the application delegate (the notification manager). Each
/// operation's default means "does not answer it".
class SecondaryAppDelegate {
public:
    virtual ~SecondaryAppDelegate() = default;
    virtual void applicationDidBecomeActive() {}
    /// Whether it opened the address; none when it does not take addresses at all.
    virtual std::optional<bool> handleOpenURL(const std::string& url) {
        (void)url;
        return std::nullopt;
    }
    virtual void didFailToRegisterForRemoteNotifications(std::string_view error) { (void)error; }
    /// The push service's device token, as raw bytes.
    virtual void didRegisterForRemoteNotifications(const std::string& token) { (void)token; }
    /// A remote notification's user info, as JSON text.
    virtual void didReceiveRemoteNotification(const std::string& userInfoJson) { (void)userInfoJson; }
};

/// The object the host talks to: every launch, activation, background, termination, memory, address and
/// notification event of the run arrives here and becomes calls on the application driver, on the application and
/// on the secondary delegates. It owns the view controller with the game view and the frame clock (a display link
/// every second refresh, or a repeating 1/33 s timer), and it is the game view's event delegate: touches become
/// `Kavo::Touch` records in view pixels for the driver, keys and typed text go to the driver as they come.
///
/// It also owns the native text field and the read-only text view (made at launch), is the field's listener, and
/// tells the application of the keyboard as the field comes and goes.
///
/// There is one delegate per run; `sharedAppDelegate` reaches it. Everything happens on the run loop's thread.
class KavoApplicationDelegate final : public host::AppListener,
                                      public GameViewEventDelegate,
                                      public host::TextFieldListener {
public:
    KavoApplicationDelegate();
    ~KavoApplicationDelegate() override;
    KavoApplicationDelegate(const KavoApplicationDelegate&) = delete;
    KavoApplicationDelegate& operator=(const KavoApplicationDelegate&) = delete;

    /// The delegate of the run; null when none exists.
    static KavoApplicationDelegate* sharedAppDelegate();

    // ---- Host callbacks (KavoApplicationDelegate.cpp) -----------------------------------------------------------

    void DidFinishLaunching() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void WillTerminate() override;
    bool OpenUrl(const std::string& url) override;
    void DidReceiveMemoryWarning() override;
    void DidRotate(host::Orientation from, host::Orientation to) override;
    void DidFailToRegisterForRemoteNotifications(std::string_view error) override;
    void DidRegisterForRemoteNotifications(const std::string& token) override;
    void DidReceiveRemoteNotification(const std::string& userInfoJson) override;

    /// Secondary delegates are told in the order they were added; adding one twice keeps one entry. Not owned.
    void addDelegate(SecondaryAppDelegate* delegate);
    void removeDelegate(SecondaryAppDelegate* delegate);

    /// Remember and restore the view's orientation around a modal system view; only with `applyOrientationFix`.
    void SetOrientationFix();
    void ApplyOrientationFix();
    bool applyOrientationFix() const { return mApplyOrientationFix; }

    iPhoneOSAppDriver* appDriver() const { return mAppDriver; }
    KavoAppBase* appBase() const { return mAppBase; }
    GameViewController* viewController() const { return mViewController.get(); }
    GameView* view() const { return mView; }

    // ---- Frame clock and touches (KavoApplicationDelegateFrames.cpp) --------------------------------------------

    /// The double nearest to 1/33 s.
    static constexpr double kTimerIntervalSeconds = 1.0 / 33.0;
    /// Every second refresh of the display: 30 frames a second at 60 Hz.
    static constexpr int kDisplayLinkFrameInterval = 2;

    /// Starts the display link or the timer as the configuration asks; the last step of activation.
    void startFrames();
    void startTimer();
    void stopTimer();
    bool isTimerActive() const { return mTimer != host::TimerId::None; }
    void timerCallback();
    /// One display-link frame; `timestamp` in seconds.
    void mainLoop(double timestamp);
    /// Drops the display link; the next activation makes a new one.
    void stopAnimating();
    bool isVsyncEnabled() const { return mDisplayLink != host::DisplayLinkId::None; }
    bool isVsyncPaused() const;
    void pauseVsync();
    void resumeVsync();
    void setMultiTouch(bool enabled);

    /// A touch record for the driver: positions in view pixels (points times the content scale, truncated).
    void setTouch(Touch& touch, const host::Touch* platformTouch) const;
    void touchesBegan(std::span<const host::Touch> touches) override;
    void touchesMoved(std::span<const host::Touch> touches) override;
    void touchesEnded(std::span<const host::Touch> touches) override;
    void touchesCancelled() override;
    /// Whether a web view over the game takes the touch (one that began over it, or its own finger's later moves).
    bool TakeWebTouch(const host::Touch& touch, host::TouchPhase phase);
    void keyDown(host::Key key) override;
    void keyUp(host::Key key) override;
    void textTyped(char32_t character) override;
    /// Wheel steps under a view point; the point reaches the driver in view pixels, as touches do.
    void wheelTurned(host::ViewPoint at, int steps) override;

    // ---- The service's leaderboard view (KavoApplicationDelegateLeaderboard.cpp) ----------------------------------

    /// Stops the game's frames and shows the service's view of the category (empty for every category) over it,
    /// drawn on a frame callback of the delegate's own, until a tap or Escape. Nothing without a network.
    void showGameCenterLeaderboard(const std::wstring& category);
    /// Takes the view down and lets the game run again, as a return to the foreground does.
    void leaderboardViewControllerDidFinish();
    /// The view while it is shown, else null.
    const SystemLeaderboardView* leaderboardViewController() const { return mLeaderboardViewController.get(); }

    // ---- Native text field and text view (KavoApplicationDelegateText.cpp) ----------------------------------------

    /// Null before launch.
    NativeTextField* sharedUITextField() const { return mTextField.get(); }
    NativeTextView* sharedUITextView() const { return mTextView.get(); }
    /// The field starts taking typing, and the keyboard's will-show and did-show notices go out.
    void showTextField();
    void activateTextField();
    /// The field stops taking typing (its listener hears that editing ended), and the hide notices go out.
    void hideTextField();
    void deactivateTextField();
    bool isTextFieldActive() const;
    void showTextView();
    void hideTextView();

    bool ShouldChangeCharacters(int32_t location, int32_t length, std::u16string_view replacement) override;
    void ShouldReturn() override;
    void DidEndEditing() override;

    /// The keyboard's notices, with its frame in view points.
    void keyboardWillShow(const KeyboardFrame& frame);
    void keyboardDidShow(const KeyboardFrame& frame);
    void keyboardWillHide(const KeyboardFrame& frame);
    void keyboardDidHide(const KeyboardFrame& frame);

private:
    void finishedLaunching();
    /// Makes the field and the view over the host view's text field and installs the text-field bridge.
    void createTextInput(host::View& hostView);
    void releaseTextInput();
    /// The host shows no keyboard of its own: its frame is the view's foot, without height.
    KeyboardFrame keyboardFrame() const;
    void ReportInstallAttribution();
    void drawLeaderboardView();
    void PauseFrames();
    /// A copy to walk: a secondary delegate may add or remove delegates while it is told.
    std::vector<SecondaryAppDelegate*> SecondaryDelegates() const;
    /// The 32-bit id the game knows a finger by, from the host's finger; `lifting` forgets it afterwards.
    uint32_t FingerId(const void* finger, bool lifting);
    template <typename Deliver>
    void DeliverTouches(std::span<const host::Touch> touches, bool lifting, Deliver deliver);

    iPhoneOSAppDriver* mAppDriver = nullptr;  // not owned
    KavoAppBase* mAppBase = nullptr;          // not owned
    std::unique_ptr<GameViewController> mViewController;
    GameView* mView = nullptr;  // the controller's
    std::unique_ptr<NativeTextField> mTextField;
    std::unique_ptr<NativeTextView> mTextView;
    host::TimerId mTimer = host::TimerId::None;
    host::DisplayLinkId mDisplayLink = host::DisplayLinkId::None;
    std::unique_ptr<SystemLeaderboardView> mLeaderboardViewController;
    host::TimerId mLeaderboardTimer = host::TimerId::None;  // draws the view while the game's frames are stopped
    int mSavedOrientation = 0;  // status-bar orientation kept while a modal system view is shown
    bool mApplyOrientationFix = false;
    std::vector<SecondaryAppDelegate*> mSlaveDelegates;
    std::vector<std::pair<const void*, uint32_t>> mFingers;  // fingers that are down, in the order they came
    uint32_t mLastFingerId = 0;
    // A web view over the game takes the touches that begin over it, until they end.
    const void* mWebFinger = nullptr;
    bool mWebTouching = false;
};

}  // namespace Kavo
