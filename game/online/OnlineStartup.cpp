/*
 * Brings telemetry and push notifications up in a fixed order and answers the platform's token
 * callback through one shared listener.
 */
#include "game/online/OnlineStartup.h"

#include <vector>

#include "framework/online/MetricsManager.h"
#include "framework/online/OnlineSettings.h"

namespace Fenk {

namespace {

// A function-local static outlives StartOnlineServices, so the pointer handed to AddListener stays
// valid until the program ends.
PushNotificationListener& GamePushListener() {
    static PushNotificationListener listener;
    return listener;
}

}  // namespace

void PushNotificationListener::OnDeviceToken(const std::string& token) {
    (void)token;  // the manager keeps it
    Kavo::NotificationManager::Instance()->RegisterToken(Kavo::MetricsManager::Instance()->GetDeviceId(), {});
}

void StartOnlineServices() {
    Kavo::MetricsManager::Instance();
    Kavo::NotificationManager* notifications = Kavo::NotificationManager::Instance();
    notifications->SetCredentials(Kavo::GetOnlineSetting(Kavo::OnlineSetting::PushClientId),
                                  Kavo::GetOnlineSetting(Kavo::OnlineSetting::PushClientSecret));
    notifications->UpdateLocale();
    notifications->UpdateTimeZone();
    // Added before the registration, so a token delivered right away still finds the listener.
    notifications->AddListener(&GamePushListener());
    notifications->RegisterForRemoteNotifications();
}

}  // namespace Fenk
