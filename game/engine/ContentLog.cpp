#include "game/engine/ContentLog.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "framework/foundation/Log.h"

namespace {

struct ReportedNames {
    std::mutex lock;
    std::set<std::pair<std::string, std::string>, std::less<>> names;
};

ReportedNames& Reported() {
    static ReportedNames reported;
    return reported;
}

}  // namespace

bool LogContentErrorOnce(std::string_view topic, std::string_view name, std::string_view message) {
    ReportedNames& reported = Reported();
    {
        std::lock_guard lock(reported.lock);
        if (!reported.names.emplace(std::string(topic), std::string(name)).second) return false;
    }
    Kavo::LogLine(message);
    return true;
}

void ResetContentErrorLog() {
    ReportedNames& reported = Reported();
    std::lock_guard lock(reported.lock);
    reported.names.clear();
}
