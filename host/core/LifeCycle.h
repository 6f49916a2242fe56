#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace host {

/// The platform's interface orientations, value for value.
enum class Orientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

/// What the host reports of the application's life, on the run loop's thread, each event once per change of state:
/// launch once the loop runs; active when the view is shown or the window gets its focus back; resign when the focus
/// goes; resign and background when the window is minimised or hidden, foreground and active when it comes back;
/// terminate on close, SIGINT or SIGTERM. A web address given on the command line comes as `OpenUrl` after the
/// first activation.
class AppListener {
public:
    virtual ~AppListener() = default;

    virtual void DidFinishLaunching() = 0;
    virtual void DidBecomeActive() = 0;
    virtual void WillResignActive() = 0;
    virtual void DidEnterBackground() = 0;
    virtual void WillEnterForeground() = 0;
    virtual void WillTerminate() = 0;
    /// True when the application handled the address.
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual void DidReceiveMemoryWarning() = 0;
    /// The interface turned from one orientation to another (only a headless script turns it).
    virtual void DidRotate(Orientation from, Orientation to) = 0;
    virtual void DidFailToRegisterForRemoteNotifications(std::string_view error) = 0;
    /// The push service registered the device: its token's bytes. No push service reaches this host; only a
    /// headless script delivers one.
    virtual void DidRegisterForRemoteNotifications(const std::string& token) { (void)token; }
    /// A remote notification arrived; its user info as JSON text.
    virtual void DidReceiveRemoteNotification(const std::string& userInfoJson) { (void)userInfoJson; }
};

/// The state machine behind `AppListener`'s life-cycle events. Back ends feed it what their window does; it
/// turns that into the events in the platform's order and never repeats one. Before resigning it calls the
/// touch-cancel hook, so that fingers that are down when the focus goes are cancelled first.
class LifeCycle {
public:
    enum class State : uint8_t { NotLaunched = 0, Inactive = 1, Active = 2, Background = 3, Terminated = 4 };

    explicit LifeCycle(std::function<void()> cancelTouches);

    void Launch(AppListener& listener);
    /// Where an address given at start goes once the application is first active.
    void SetLaunchUrl(std::string url) { launchUrl_ = std::move(url); }

    void WindowShown();
    void WindowHidden();
    void FocusGained();
    void FocusLost();
    void Close();

    State GetState() const { return state_; }
    bool IsTerminated() const { return state_ == State::Terminated; }
    AppListener* Listener() const { return listener_; }

private:
    void Activate();
    void Resign();

    std::function<void()> cancelTouches_;
    AppListener* listener_ = nullptr;
    State state_ = State::NotLaunched;
    bool shownBeforeLaunch_ = false;
    bool activatedOnce_ = false;
    std::string launchUrl_;
};

}  // namespace host
