#pragma once

#include <string>

#include "framework/online/NotificationManager.h"

namespace Fenk {

/// Registers the device's push token with the push service under the telemetry's device id, once the platform
/// hands the token over.
class PushNotificationListener final : public Kavo::NotificationListener {
public:
    void OnDeviceToken(const std::string& token) override;
};

/// The online part of the game's start-up, after the application's own steps: telemetry, then the push service's
/// credentials, locale and time zone, the push listener and the registration for remote notifications. Every
/// address is a setting and empty by default, so a plain run sends nothing.
void StartOnlineServices();

}  // namespace Fenk
