#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/app/HttpDriver.h"
#include "host/core/Reachability.h"
#include "host/core/RunLoop.h"
#include "host/net/HttpClient.h"

namespace host {
class Host;
}

namespace Kavo {

class CoreFoundationHttpTransaction;

/// The application's HTTP driver: it makes transactions over one `host::HttpClient` (started at the first
/// transaction) and follows the host's reachability reports. The status is `NetworkStatusUnknown` until the first
/// report; a report of the same status tells no one. Listeners are told in the order they were added.
class CoreFoundationHttpDriver final : public IHttpDriver {
public:
    /// The host of the run (`GetHost()`), or the one given.
    explicit CoreFoundationHttpDriver(host::Host* host = nullptr);
    ~CoreFoundationHttpDriver() override;
    CoreFoundationHttpDriver(const CoreFoundationHttpDriver&) = delete;
    CoreFoundationHttpDriver& operator=(const CoreFoundationHttpDriver&) = delete;

    void Init() override {}
    IHttpTransaction* CreateTransaction(const std::string& method, const std::string& url) override;
    int GetNetworkStatus() override { return mStatus; }
    void AddNetworkStatusListener(INetworkStatusListener* listener) override;
    void RemoveNetworkStatusListener(INetworkStatusListener* listener) override;

    /// The transfers, made at the first call; none without a host.
    host::HttpClient* Client();
    /// Transfers started over the network so far (refused addresses never start one).
    uint64_t TransfersStarted() const { return mClient ? mClient->Started() : 0; }
    /// The host's loop; none without a host.
    host::RunLoop* Loop();
    /// Transactions tell the driver they exist, so that a driver going first can stop them.
    void Attach(CoreFoundationHttpTransaction* transaction) { mLive.insert(transaction); }
    void Detach(CoreFoundationHttpTransaction* transaction) { mLive.erase(transaction); }

private:
    void UpdateStatus(host::NetworkReach reach);

    host::Host* mHost;
    int mStatus = int(NetworkStatus::NetworkStatusUnknown);
    std::vector<INetworkStatusListener*> mListeners;
    host::Reachability::ObserverId mObserver = host::Reachability::ObserverId::None;
    std::unique_ptr<host::HttpClient> mClient;
    std::unordered_set<CoreFoundationHttpTransaction*> mLive;
};

}  // namespace Kavo
