/*
 * Joins clock, run loop, folders, preferences, languages and app life into one host and drives the
 * app through them. `Begin` posts the launch, so it happens in a turn of the loop and not inside
 * the call. `Run` then turns the loop until the end, while `RunUntil` advances it to a given time
 * and can be called again. View and game service are made on first request and then reused.
 */
#include "host/core/Host.h"

#include <ctime>

#include "host/core/Language.h"
#include "host/core/Log.h"

#include <chrono>

namespace host {

// Later initialisers use earlier members, and C++ builds members in order of declaration, so the
// class must declare them in a matching order.
Host::Host(const Options& options, const Environment& environment, std::unique_ptr<Clock> clock)
    : options_(options), clock_(std::move(clock)), loop_(*clock_, *this),
      folders_(ResolveFolders(options, environment, ProgramPath())), preferences_(folders_.config),
      languages_(host::PreferredLanguages(environment)),
      localization_(host::PreferredLocalization(languages_, folders_.resources)), life_([this] {
          if (view_) view_->Touches().CancelAll();
      }) {
    if (!MakeFolders(folders_)) Log("could not make the folders below " + folders_.documents);
    life_.SetLaunchUrl(options.url);
}

Host::~Host() = default;

GameService& Host::GetGameService() {
    if (!gameService_) {
        gameService_ = std::make_unique<LocalGameService>(
            folders_.documents + "/gameservice.dat",
            [this](std::function<void()> work) { loop_.Post(std::move(work)); },
            [] { return int64_t(std::time(nullptr)); });
    }
    return *gameService_;
}

std::string Host::LocalizedResourcePath(std::string_view path) const {
    return host::LocalizedResourcePath(folders_.resources, path, PreferredLanguage());
}

void Host::SetIdleTimerDisabled(bool disabled) {
    idleTimerDisabled_ = disabled;
    ApplyIdleTimer(disabled);
}

void Host::RegisterForRemoteNotifications() {
    // Posted, so the answer comes after this call has returned, to whichever listener is set by
    // then.
    loop_.Post([this] {
        if (AppListener* listener = life_.Listener()) listener->DidFailToRegisterForRemoteNotifications(kNoPushService);
    });
}

void Host::ScheduleLocalNotification(LocalNotification notification) {
    notifications_.Schedule(std::move(notification));
    auto fire = [this] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // A true answer keeps the timer for the next second; otherwise it is removed, and the next
        // scheduling adds a new one.
        if (notifications_.FireDue(std::chrono::duration_cast<std::chrono::seconds>(now).count())) return;
        loop_.RemoveTimer(notificationTimer_);
        notificationTimer_ = TimerId::None;
    };
    loop_.Post(fire);
    if (notificationTimer_ == TimerId::None) notificationTimer_ = loop_.AddTimer(1.0, fire);
}

View& Host::CreateView(const ViewOptions& options) {
    // The options count only in the first call.
    if (!view_) view_ = MakeView(options);
    return *view_;
}

void Host::Begin(AppListener& listener) {
    if (begun_) return;
    begun_ = true;
    // The listener is held by reference and must live until the launch has run.
    loop_.Post([this, &listener] { life_.Launch(listener); });
}

void Host::Run(AppListener& listener) {
    Begin(listener);
    while (!IsTerminated() && loop_.RunOnce()) {}
    life_.Close();
}

// The limit is a time on the host's clock, not a duration. The loop is pumped once even when it
// has already passed; false means the app has terminated.
bool Host::RunUntil(uint64_t limitNs) {
    if (!IsTerminated()) loop_.Pump();
    while (!IsTerminated() && clock_->NowNs() < limitNs && loop_.RunOnce(limitNs)) {}
    return !IsTerminated();
}

}  // namespace host
