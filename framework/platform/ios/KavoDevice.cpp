#include "framework/platform/ios/KavoDevice.h"

#include <array>
#include <atomic>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <utility>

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

std::atomic<int32_t> gProbesInFlight{0};

/// Ends the probe request: nothing reads its reply, and the transaction goes with its last callback.
class ProbeListener final : public IHttpListener {
public:
    ProbeListener() { ++gProbesInFlight; }
    ~ProbeListener() override { --gProbesInFlight; }
    void OnHttpComplete(IHttpTransaction* transaction) override { End(transaction); }
    void OnHttpError(IHttpTransaction* transaction) override { End(transaction); }

private:
    void End(IHttpTransaction* transaction) {
        transaction->Release();
        delete this;
    }
};

void SendProbe() {
    if (gAppBase == nullptr || gAppBase->mHttpDriver == nullptr) return;
    const std::string url = WStringToString(gAppBase->GetString(kNetworkProbeUrlKey, L""));
    if (url.empty()) return;
    const std::optional<host::HttpAddress> address = host::ParseHttpAddress(url);
    if (!address || address->scheme != "https") {
        host::Log("The network probe address is not https; no probe is sent.");
        return;
    }
    IHttpTransaction* probe = gAppBase->mHttpDriver->CreateTransaction("GET", url);
    probe->SetListener(new ProbeListener());
    probe->SetTimeout(kProbeTimeoutSeconds);
    probe->Start();
}

}  // namespace

int32_t KavoDevice::ProbesInFlight() {
    return gProbesInFlight.load();
}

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
