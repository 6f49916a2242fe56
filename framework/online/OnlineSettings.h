#pragma once

#include <string>

namespace Kavo {

/// The settings of the online services: application properties, which `--set KEY=VALUE` overrides. Every address
/// is empty by default, and a client with an empty address sends nothing.
enum class OnlineSetting : int {
    PushUrl = 0,                // the push service, ending in "/push/1.0"
    PushClientId = 1,           // the push service's basic-authentication user
    PushClientSecret = 2,       // its password; never logged or shown
    TelemetryUrl = 3,           // where the throttle document comes from
    StatisticsUrl = 4,          // where telemetry batches go
    DeviceIdSalt = 5,           // salts the hashed device id; the same for every program of the maker; never logged
    CaFile = 6,                 // a PEM file of authorities to trust instead of the system's
    AllowSlackCerts = 7,        // whether a request may ask for relaxed certificate checks
    NewsBaseUrl = 8,            // the news feed's base, ending in "/"
    MoreGamesCatalogueUrl = 9,  // the cross-promotion catalogue's base, ending in "/"
    MoreGamesPageUrl = 10,      // the cross-promotion pages' host; "/games/..." is appended
    StoreLinkPrefix1 = 11,      // store links the web view hands to the opener; empty: none
    StoreLinkPrefix2 = 12,
};

/// The setting's key, such as "online.push_url".
const char* OnlineSettingKey(OnlineSetting setting);
/// The setting's text: the application's property, else its default.
std::string GetOnlineSetting(OnlineSetting setting);
/// A setting read as a flag.
bool GetOnlineFlag(OnlineSetting setting);
/// Logs the text once per process for each key; the online services use it for the notices they must not repeat.
void LogOnce(const std::string& key, const std::string& text);

}  // namespace Kavo
