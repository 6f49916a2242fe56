#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

/// A notification the program schedules for itself.
struct LocalNotification {
    int64_t fireDate = 0;        // seconds since 1970; 0 fires at once
    int64_t repeatInterval = 0;  // the platform's repeat value; 0 none
    std::string alertBody;
    std::string alertAction;
    std::optional<bool> hasAction;
    std::string alertLaunchImage;
    int64_t badgeNumber = 0;
    std::string soundName;
    std::string userInfoJson;  // empty without user info
};

/// The scheduled notifications of a run. No notification centre shows them here: each is logged and recorded as it
/// falls due, and none is handed back to the program.
class LocalNotifications {
public:
    void Schedule(LocalNotification notification) { pending_.push_back(std::move(notification)); }
    /// Moves those due at `nowSeconds` to the fired list, logging each; true while any is still pending.
    bool FireDue(int64_t nowSeconds);
    const std::vector<LocalNotification>& Pending() const { return pending_; }
    const std::vector<LocalNotification>& Fired() const { return fired_; }

private:
    std::vector<LocalNotification> pending_;
    std::vector<LocalNotification> fired_;
};

}  // namespace host
