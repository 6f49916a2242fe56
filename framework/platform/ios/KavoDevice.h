#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kavo {

inline constexpr const char* kNetworkProbeUrlKey = "drivers.ios.network_probe_url";

/// Device models as the game's code knows them: the tablet family's, the simulator, and everything else.
enum class DeviceModel : int {
    IPodTouch1 = 0,
    IPhone = 1,
    IPhone3G = 2,
    IPodTouch2 = 3,
    IPodTouch3 = 4,
    IPhone3GS = 5,
    IPad = 6,
    IPhone4 = 7,
    IPodTouch4 = 8,
    IPhone4S = 9,
    IPad2 = 10,
    Simulator = 11,
    Other = 12,
};

/// System versions the game's code tells apart; any other text is `Other`.
enum class SystemVersion : int {
    V3_1_3 = 0,
    V3_2 = 1,
    V3_2_1 = 2,
    V3_2_2 = 3,
    V4_0 = 4,
    V4_0_1 = 5,
    V4_0_2 = 6,
    V4_1 = 7,
    V4_2 = 8,
    V4_3 = 9,
    V5_0 = 10,
    Other = 11,
};

/// Three answers about the device: whether the network can be reached, the model, the system version. Class
/// operations only; the shared instance holds nothing. Any thread.
///
/// The network answer rests on the kernel's routing table: a default route stands for "reachable without a
/// connection to make first". Each ask also sends a probe request to the https address of the setting
/// "drivers.ios.network_probe_url" (empty by default: none), whose reply nothing reads.
class KavoDevice {
public:
    static KavoDevice& sharedInstance();
    static bool connectedToNetwork();
    /// Probe requests sent and not yet ended, for tests; main thread.
    static int32_t ProbesInFlight();
    /// The model of the machine name the kernel reports, found once per process.
    static int getDeviceModel();
    /// The code of the system's version text, found at every call.
    static int getSystemVersion();
    /// There is no device-wide identifier to give: always none.
    static const char* getDeviceUDID() { return nullptr; }

    /// The tables, by exact text.
    static DeviceModel ModelForMachine(std::string_view machine);
    static SystemVersion VersionForText(std::string_view version);
    /// Whether a routing table in the kernel's text form ("/proc/net/route") has a default route that is up.
    static bool HasDefaultRoute(std::string_view routeTable);
    /// The kernel's routing table; none when it cannot be read.
    static std::optional<std::string> ReadRouteTable();

private:
    KavoDevice() = default;
};

}  // namespace Kavo
