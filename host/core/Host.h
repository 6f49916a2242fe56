#pragma once

#include "host/core/AudioSession.h"
#include "host/core/Clock.h"
#include "host/core/Environment.h"
#include "host/core/Folders.h"
#include "host/core/GameService.h"
#include "host/core/LifeCycle.h"
#include "host/core/LocalNotifications.h"
#include "host/core/Options.h"
#include "host/core/Preferences.h"
#include "host/core/Reachability.h"
#include "host/core/RunLoop.h"
#include "host/core/Screen.h"
#include "host/core/UrlOpener.h"
#include "host/core/View.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class AudioDevice;

/// Everything the tablet would give the program, for one run: the clock and the main run loop, the screen and the
/// one view, the life-cycle events, the preferences and folders, the user's languages, the audio session, the
/// web-address opener and the small answers of the device. A back end (a window, or headless) supplies the clock,
/// the events, the view and the opener; the rest is the same for both.
///
/// Every callback reaches the program on the thread that runs the loop. `Run` launches the application as soon as
/// the loop runs and returns once it has been told to terminate (or, headless, once nothing is left to happen,
/// which counts as a close).
class Host : protected EventSource {
public:
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Clock& GetClock() { return *clock_; }
    RunLoop& GetRunLoop() { return loop_; }
    const Options& GetOptions() const { return options_; }
    const Folders& GetFolders() const { return folders_; }
    Preferences& GetPreferences() { return preferences_; }
    /// The game service of this machine, its store "gameservice.dat" in the documents folder, read at the first call.
    GameService& GetGameService();
    /// What the back end knows of the network.
    Reachability& GetReachability() { return reachability_; }
    const Screen& GetScreen() const { return screen_; }
    AudioSession& GetAudioSession() { return audio_; }
    /// The sound output (host/audio), or none where the back end has no sound.
    virtual AudioDevice* GetAudioDevice() { return nullptr; }
    virtual UrlOpener& GetUrlOpener() = 0;

    /// The user's languages, most preferred first; never empty.
    const std::vector<std::string>& PreferredLanguages() const { return languages_; }
    const std::string& PreferredLanguage() const { return languages_.front(); }
    /// The first preferred language the resource folder has a localisation for, else "en".
    const std::string& PreferredLocalization() const { return localization_; }
    /// The localised file of a resource path for the preferred language; empty when there is none.
    std::string LocalizedResourcePath(std::string_view path) const;

    /// The status bar starts in portrait, as the tablet's does before the game turns it.
    Orientation StatusBarOrientation() const { return statusBarOrientation_; }
    void SetStatusBarOrientation(Orientation orientation) { statusBarOrientation_ = orientation; }
    bool StatusBarHidden() const { return statusBarHidden_; }
    void SetStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    std::string_view SystemVersion() const { return "7.0"; }

    /// No device here vibrates; the calls are counted.
    void Vibrate() { ++vibrations_; }
    int VibrationCount() const { return vibrations_; }
    /// Whether the screen may blank while the game runs (off by default, as on the tablet).
    void SetIdleTimerDisabled(bool disabled);
    bool IdleTimerDisabled() const { return idleTimerDisabled_; }
    /// There is no push service: the failure arrives at once, through the run loop.
    void RegisterForRemoteNotifications();
    static constexpr std::string_view kNoPushService = "no push service on this system";
    /// Schedules a local notification; it is logged and recorded once its date has come (checked every second
    /// while any is pending, on the system's wall clock).
    void ScheduleLocalNotification(LocalNotification notification);
    const LocalNotifications& GetLocalNotifications() const { return notifications_; }

    /// The view, made at the first call; later calls answer the same view whatever they ask. A back end that can
    /// make none (no window, no GL context) throws std::runtime_error naming why.
    View& CreateView(const ViewOptions& options);
    View* GetView() { return view_.get(); }

    /// Queues the launch; the application learns of it once the loop runs.
    void Begin(AppListener& listener);
    /// Begins, then runs the loop until the application has been told to terminate.
    void Run(AppListener& listener);
    /// Handles what is ready, then runs the loop until the clock reaches `limitNs`, the application terminates or
    /// nothing is left to happen; false once the application has terminated. Call `Begin` first.
    bool RunUntil(uint64_t limitNs);
    bool IsTerminated() const { return life_.IsTerminated(); }
    LifeCycle& GetLifeCycle() { return life_; }

protected:
    Host(const Options& options, const Environment& environment, std::unique_ptr<Clock> clock);

    void SetScreen(const Screen& screen) { screen_ = screen; }
    /// Back ends whose view needs their own resources destroy it in their destructor, while those still exist.
    void DestroyView() { view_.reset(); }
    virtual std::unique_ptr<View> MakeView(const ViewOptions& options) = 0;
    virtual void ApplyIdleTimer(bool disabled) = 0;

private:
    Options options_;
    std::unique_ptr<Clock> clock_;
    RunLoop loop_;
    Folders folders_;
    Preferences preferences_;
    std::unique_ptr<LocalGameService> gameService_;
    Reachability reachability_;
    LocalNotifications notifications_;
    TimerId notificationTimer_ = TimerId::None;
    Screen screen_;
    AudioSession audio_;
    std::vector<std::string> languages_;
    std::string localization_;
    LifeCycle life_;
    std::unique_ptr<View> view_;
    Orientation statusBarOrientation_ = Orientation::Portrait;
    bool statusBarHidden_ = false;
    int vibrations_ = 0;
    bool idleTimerDisabled_ = false;
    bool begun_ = false;
};

}  // namespace host
