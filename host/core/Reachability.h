#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace host {

/// How the Internet can be reached, in the platform's numbering. This host never tells a cellular link apart.
enum class NetworkReach : int {
    None = 0,
    Cellular = 1,
    Direct = 2,
};

/// What the back end knows of the network: nothing until its first report, then the last one. The window host
/// reads the kernel's routing table when it starts and every 2 s after; the headless host reports only what its
/// script sets. Observers hear each change, in the order they were added, on the run loop's thread.
class Reachability {
public:
    enum class ObserverId : uint32_t { None = 0 };
    using Observer = std::function<void(NetworkReach)>;

    std::optional<NetworkReach> Current() const { return current_; }
    ObserverId AddObserver(Observer observer);
    void RemoveObserver(ObserverId id);
    /// A report from the back end; an unchanged one tells no one.
    void Report(NetworkReach reach);

private:
    std::optional<NetworkReach> current_;
    uint32_t lastId_ = 0;
    std::map<ObserverId, Observer> observers_;
};

}  // namespace host
