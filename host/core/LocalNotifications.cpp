/*
 * Sorts out the due notifications in the order they were scheduled, not by date; one whose date
 * equals the current second is due.
 */
#include "host/core/LocalNotifications.h"

#include "host/core/Log.h"

namespace host {

bool LocalNotifications::FireDue(int64_t nowSeconds) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->fireDate > nowSeconds) {
            ++it;
            continue;
        }
        Log("local notification: " + it->alertBody);
        fired_.push_back(std::move(*it));
        it = pending_.erase(it);
    }
    return !pending_.empty();
}

}  // namespace host
