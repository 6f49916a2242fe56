#include "host/core/Reachability.h"

#include <vector>

namespace host {

Reachability::ObserverId Reachability::AddObserver(Observer observer) {
    const auto id = ObserverId(++lastId_);
    observers_.emplace(id, std::move(observer));
    return id;
}

void Reachability::RemoveObserver(ObserverId id) {
    observers_.erase(id);
}

void Reachability::Report(NetworkReach reach) {
    if (current_ == reach) return;
    current_ = reach;
    // An observer may add or remove observers while it is told; the ones present now are told.
    std::vector<ObserverId> ids;
    ids.reserve(observers_.size());
    for (const auto& [id, observer] : observers_) ids.push_back(id);
    for (ObserverId id : ids) {
        auto found = observers_.find(id);
        if (found != observers_.end()) {
            Observer observer = found->second;
            observer(reach);
        }
    }
}

}  // namespace host
