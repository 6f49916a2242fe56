/*
 * Judges whether the machine has a network by looking for a default route in the kernel's routing
 * table; reading the file and scanning its text are separate, so the scan works on any string.
 */
#include "host/net/Routes.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace host {

namespace {

constexpr const char* kRouteTablePath = "/proc/net/route";
constexpr unsigned long kRouteUp = 0x1;  // RTF_UP
constexpr int kRouteHexBase = 16;

}  // namespace

bool HasDefaultRoute(std::string_view routeTable) {
    // Columns: Iface Destination Gateway Flags ...; the first line names them. Addresses and flags are hexadecimal.
    std::istringstream lines{std::string(routeTable)};
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string destination;
        std::string gateway;
        std::string flags;
        if (!(fields >> device >> destination >> gateway >> flags)) continue;
        // An all-zero destination marks the default route; other routes do not count.
        if (destination != "00000000") continue;
        unsigned long value = 0;
        const auto [end, error] = std::from_chars(flags.data(), flags.data() + flags.size(), value, kRouteHexBase);
        // The flags must parse as a whole and have the lowest bit set: "0003" passes, "0002" does
        // not.
        if (error == std::errc() && end == flags.data() + flags.size() && (value & kRouteUp) != 0) return true;
    }
    return false;
}

std::optional<std::string> ReadRouteTable() {
    std::ifstream file(kRouteTablePath);
    if (!file) return std::nullopt;
    std::ostringstream text;
    // Read to the end as a stream, since files under /proc do not report a usable size.
    text << file.rdbuf();
    return text.str();
}

std::optional<NetworkReach> ReachFromRoutes() {
    const std::optional<std::string> table = ReadRouteTable();
    if (!table) return std::nullopt;
    return HasDefaultRoute(*table) ? NetworkReach::Direct : NetworkReach::None;
}

}  // namespace host
