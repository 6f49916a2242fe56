#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/Reachability.h"

namespace host {

/// Whether a routing table in the kernel's text form ("/proc/net/route") has a default route that is up.
bool HasDefaultRoute(std::string_view routeTable);
/// The kernel's routing table; none when it cannot be read.
std::optional<std::string> ReadRouteTable();
/// What the routing table says of the network: `Direct` with a default route that is up, `None` without one, and
/// no answer when the table cannot be read. Never `Cellular`.
std::optional<NetworkReach> ReachFromRoutes();

}  // namespace host
