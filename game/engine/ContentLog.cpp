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

/// Orders a reported pair against a pair of views, so that a name already reported is found without a copy.
struct PairOfViews {
    std::string_view topic;
    std::string_view name;
};
bool operator<(const std::pair<std::string, std::string>& a, const PairOfViews& b) {
    return std::pair<std::string_view, std::string_view>(a.first, a.second) < std::pair(b.topic, b.name);
}
bool operator<(const PairOfViews& a, const std::pair<std::string, std::string>& b) {
    return std::pair(a.topic, a.name) < std::pair<std::string_view, std::string_view>(b.first, b.second);
}

ReportedNames& Reported() {
    static ReportedNames reported;
    return reported;
}

}  // namespace

bool LogContentErrorOnce(std::string_view topic, std::string_view name, std::string_view message) {
    ReportedNames& reported = Reported();
    {
        std::lock_guard lock(reported.lock);
        // A gap met every frame is looked up without building its key again.
        if (reported.names.find(PairOfViews{topic, name}) != reported.names.end()) return false;
        reported.names.emplace(std::string(topic), std::string(name));
    }
    Kavo::LogLine(message);
    return true;
}

bool IsContentErrorLogged(std::string_view topic, std::string_view name) {
    ReportedNames& reported = Reported();
    std::lock_guard lock(reported.lock);
    return reported.names.find(PairOfViews{topic, name}) != reported.names.end();
}

void ResetContentErrorLog() {
    ReportedNames& reported = Reported();
    std::lock_guard lock(reported.lock);
    reported.names.clear();
}
