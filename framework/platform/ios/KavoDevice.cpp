/*
 * Turns the machine name and the system's version text into codes by table look-up, and judges the
 * network by the routing table. connectedToNetwork answers at once and leaves the probe to the
 * main run loop, so the answer never waits for a request. A probe stays listed until it completes,
 * fails or loses its driver. That list has no lock, because it is used on the main thread only.
 */
#include "framework/platform/ios/KavoDevice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <utility>
#include <vector>

#include "framework/app/HttpDriver.h"
#include "framework/app/KavoAppBase.h"
#include "framework/foundation/StringUtils.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/net/HttpClient.h"
#include "host/net/Routes.h"

namespace Kavo {

namespace {

constexpr int kProbeTimeoutSeconds = 20;

// The count must match the rows. With a larger count the spare entries would hold an empty text
// and the value 0, and an empty machine name would then come out as IPodTouch1.
constexpr std::array<std::pair<std::string_view, DeviceModel>, 12> kModels = {{
    {"iPod1,1", DeviceModel::IPodTouch1},
    {"iPhone1,1", DeviceModel::IPhone},
    {"iPhone1,2", DeviceModel::IPhone3G},
    {"iPod2,1", DeviceModel::IPodTouch2},
    {"iPod3,1", DeviceModel::IPodTouch3},
    {"iPhone2,1", DeviceModel::IPhone3GS},
    {"iPad1,1", DeviceModel::IPad},
    {"iPhone3,1", DeviceModel::IPhone4},
    {"iPod4,1", DeviceModel::IPodTouch4},
    {"iPhone4,1", DeviceModel::IPhone4S},
    {"iPad2,1", DeviceModel::IPad2},
    {"i386", DeviceModel::Simulator},
}};

constexpr std::array<std::pair<std::string_view, SystemVersion>, 11> kVersions = {{
    {"3.1.3", SystemVersion::V3_1_3},
    {"3.2", SystemVersion::V3_2},
    {"3.2.1", SystemVersion::V3_2_1},
    {"3.2.2", SystemVersion::V3_2_2},
    {"4.0", SystemVersion::V4_0},
    {"4.0.1", SystemVersion::V4_0_1},
    {"4.0.2", SystemVersion::V4_0_2},
    {"4.1", SystemVersion::V4_1},
    {"4.2", SystemVersion::V4_2},
    {"4.3", SystemVersion::V4_3},
    {"5.0", SystemVersion::V5_0},
}};

// Compares whole texts and returns the first match: "4.2" finds V4_2, while "4.2.1" matches no row
// and gives the fallback.
template <typename Table, typename Value>
Value Lookup(const Table& table, std::string_view key, Value other) {
    for (const auto& [text, value] : table) {
        if (text == key) return value;
    }
    return other;
}

}  // namespace

KavoDevice& KavoDevice::sharedInstance() {
    static KavoDevice instance;
    return instance;
}

DeviceModel KavoDevice::ModelForMachine(std::string_view machine) {
    return Lookup(kModels, machine, DeviceModel::Other);
}

SystemVersion KavoDevice::VersionForText(std::string_view version) {
    return Lookup(kVersions, version, SystemVersion::Other);
}

int KavoDevice::getDeviceModel() {
    // The lambda runs once, even when several threads ask together. A failed uname is remembered
    // too, as Other.
    static const int model = [] {
        utsname name{};
        return int(uname(&name) == 0 ? ModelForMachine(name.machine) : DeviceModel::Other);
    }();
    return model;
}

int KavoDevice::getSystemVersion() {
    return int(VersionForText(GetSystemVersionText()));
}

bool KavoDevice::HasDefaultRoute(std::string_view routeTable) {
    return host::HasDefaultRoute(routeTable);
}

std::optional<std::string> KavoDevice::ReadRouteTable() {
    return host::ReadRouteTable();
}

namespace {

/// The probes sent and not yet ended, each with the driver that made it. A probe ends with its last callback; when
/// its driver goes first that callback never comes, so the driver's teardown releases it.
class Probes final : public IHttpListener {
public:
    // Each listed probe holds one reference to its transaction, released in exactly one place: at
    // its end, at its driver's teardown, or here for those still listed.
    ~Probes() override {
        for (const Probe& probe : mLive) probe.transaction->Release();
    }

    void Send(IHttpDriver* driver, const std::string& url) {
        // While a driver has a live probe its teardown call is already registered, so no second
        // one is added. A teardown call that finds no probes of its driver does nothing.
        if (std::ranges::none_of(mLive, [&](const Probe& probe) { return probe.driver == driver; })) {
            driver->CallAtTeardown([this, driver] { ReleaseAll(driver); });
        }
        IHttpTransaction* transaction = driver->CreateTransaction("GET", url);
        // Listed before Start, so that a callback coming from within Start would already find its
        // entry.
        mLive.push_back({transaction, driver});
        transaction->SetListener(this);
        transaction->SetTimeout(kProbeTimeoutSeconds);
        transaction->Start();
    }

    int32_t Count() const { return int32_t(mLive.size()); }

    void OnHttpComplete(IHttpTransaction* transaction) override { End(transaction); }
    void OnHttpError(IHttpTransaction* transaction) override { End(transaction); }

private:
    struct Probe {
        IHttpTransaction* transaction;
        IHttpDriver* driver;
    };

    void End(IHttpTransaction* transaction) {
        // The entry goes before the reference does, so the list never holds a transaction that has
        // been let go.
        std::erase_if(mLive, [&](const Probe& probe) { return probe.transaction == transaction; });
        transaction->Release();
    }

    void ReleaseAll(const IHttpDriver* driver) {
        std::erase_if(mLive, [&](const Probe& probe) {
            if (probe.driver != driver) return false;
            probe.transaction->Release();
            return true;
        });
    }

    std::vector<Probe> mLive;
};

/// Main thread only, like the transactions.
Probes& LiveProbes() {
    static Probes probes;
    return probes;
}

// Runs later than the question that posted it, so the application and its driver are checked here,
// at the time of sending. An empty address is the normal way to have no probe and is not logged.
void SendProbe() {
    if (gAppBase == nullptr || gAppBase->mHttpDriver == nullptr) return;
    const std::string url = WStringToString(gAppBase->GetString(kNetworkProbeUrlKey, L""));
    if (url.empty()) return;
    const std::optional<host::HttpAddress> address = host::ParseHttpAddress(url);
    // An address that cannot be parsed is turned down in the same way as one with another scheme,
    // such as "http".
    if (!address || address->scheme != "https") {
        host::Log("The network probe address is not https; no probe is sent.");
        return;
    }
    LiveProbes().Send(gAppBase->mHttpDriver, url);
}

}  // namespace

int32_t KavoDevice::ProbesInFlight() {
    return LiveProbes().Count();
}

// The answer comes from the routing table alone; the probe's outcome has no part in it. If the
// table cannot be read the answer is false and no probe is posted. Without a host the probe is
// skipped, but the table still decides.
bool KavoDevice::connectedToNetwork() {
    const std::optional<std::string> table = ReadRouteTable();
    if (!table) {
        host::Log("Error. Could not recover network reachability flags");
        return false;
    }
    // Transactions belong to the main thread, and this may be asked from any thread.
    if (host::Host* host = GetHost()) host->GetRunLoop().Post(SendProbe);
    return HasDefaultRoute(*table);
}

}  // namespace Kavo
