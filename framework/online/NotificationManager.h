#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/online/NetworkServiceManager.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/readers/JsonDocument.h"

namespace Kavo {

/// Hears registrations and received notifications. Each call has an empty default.
class NotificationListener {
public:
    virtual void OnDeviceToken(const std::string& token) { (void)token; }
    virtual void OnRemoteNotification(JsonDocument* userInfo) { (void)userInfo; }
    /// `userInfo` is null for a notification without one.
    virtual void OnLocalNotification(JsonDocument* userInfo) { (void)userInfo; }

protected:
    ~NotificationListener() = default;
};

/// Push and local notifications: registration with the platform, the device token, its registration with the
/// maker's push service (basic authentication by client id and secret, JSON bodies), requests to notify another
/// recipient, local notifications described by documents, and the listeners that hear of all of it.
class NotificationManager {
public:
    virtual bool IsProduction() = 0;
    virtual std::string GetDeploymentId() = 0;
    virtual std::string GetDeviceToken() = 0;
    virtual void SetServiceUrl(const std::string& url) = 0;
    virtual std::string GetServiceUrl() = 0;
    virtual void SetCredentials(const std::string& clientId, const std::string& clientSecret) = 0;
    virtual void UpdateLocale() = 0;
    virtual void UpdateTimeZone() = 0;
    virtual void ScheduleLocalNotification(const JsonDocument& document) = 0;
    virtual void SendNotification(const std::string& recipient, int32_t expiry, const JsonDocument& payload) = 0;
    virtual void RegisterForRemoteNotifications() = 0;
    virtual void UnregisterForRemoteNotifications() = 0;
    /// True when this registration was answered before (nothing is sent); else it is sent and false answered.
    virtual bool RegisterToken(const std::string& userAlias, const std::vector<std::string>& types) = 0;
    virtual void AddListener(NotificationListener* listener) = 0;
    virtual void RemoveListener(NotificationListener* listener) = 0;
    virtual std::string GetServiceVersion() = 0;
    virtual ~NotificationManager() = default;

    static NotificationManager* Instance();
    /// The manager when one exists, without making it.
    static NotificationManager* Existing();
    static void DestroyInstance();
};

/// The time-zone text of an offset from GMT in whole minutes: "UTC+01:00", "UTC-03:30".
std::string TimeZoneText(int minutesEast);
/// Token bytes as lower-case hex, two digits a byte.
std::string DeviceTokenText(const std::string& bytes);

class NotificationManagerImpl;

/// The platform's notification callbacks for the manager, among the application delegate's secondary delegates.
class NotificationDelegate final : public SecondaryAppDelegate {
public:
    explicit NotificationDelegate(NotificationManagerImpl* manager) : mNotificationManager(manager) {}
    void didRegisterForRemoteNotifications(const std::string& token) override;
    void didFailToRegisterForRemoteNotifications(std::string_view error) override;
    void didReceiveRemoteNotification(const std::string& userInfoJson) override;

private:
    NotificationManagerImpl* mNotificationManager;  // not owned
};

class NotificationManagerImpl final : public NotificationManager, public NetworkServiceListener {
public:
    static constexpr const char* kServiceVersion = "1.1";
    static constexpr const char* kSharedService = "Notification";
    static constexpr const char* kSharedAccount = "local";
    static constexpr const char* kRegisteredTokenKey = "NotificationManagerRegisteredToken";
    enum RequestId : int32_t { RegisterTokenRequest = 1, SendNotificationRequest = 2 };

    NotificationManagerImpl();
    ~NotificationManagerImpl() override;

    bool IsProduction() override { return mProduction; }
    std::string GetDeploymentId() override { return mDeploymentId; }
    std::string GetDeviceToken() override { return mDeviceToken; }
    void SetServiceUrl(const std::string& url) override;
    std::string GetServiceUrl() override { return mServiceUrl; }
    void SetCredentials(const std::string& clientId, const std::string& clientSecret) override;
    void UpdateLocale() override;
    void UpdateTimeZone() override;
    void ScheduleLocalNotification(const JsonDocument& document) override;
    void SendNotification(const std::string& recipient, int32_t expiry, const JsonDocument& payload) override;
    void RegisterForRemoteNotifications() override;
    void UnregisterForRemoteNotifications() override;
    bool RegisterToken(const std::string& userAlias, const std::vector<std::string>& types) override;
    void AddListener(NotificationListener* listener) override;
    void RemoveListener(NotificationListener* listener) override;
    std::string GetServiceVersion() override { return kServiceVersion; }

    void OnServiceValidResult(JsonDocument* document, int32_t id) override { OnServiceResult(document, id); }
    void OnServiceResult(JsonDocument* document, int32_t id) override;
    void OnServiceImage(::ImageLib::Image** image, int32_t id) override;
    void OnServiceData(Buffer* body, int32_t id) override;
    void OnServiceError(JsonDocument* document, int32_t id) override;

    void SetDeviceToken(const std::string& token) { mDeviceToken = token; }
    void NotifyDeviceToken(const std::string& token);
    void NotifyRemoteNotification(JsonDocument* userInfo);
    void NotifyLocalNotification(JsonDocument* userInfo);
    const std::string& GetLocale() const { return mLocale; }
    const std::string& GetTimeZone() const { return mTimeZone; }
    const std::string& GetApplication() const { return mApplication; }

private:
    void UpdateDeploymentId();
    void AdoptSharedServiceUrl();
    void SendRegistration(const std::string& userAlias, const std::vector<std::string>& types);
    /// The request document for the service: address, path, credentials and the body the caller fills.
    void Send(const char* path, RequestId id, const std::function<void(JsonDocument&)>& body);
    void StoreAnsweredRegistration();

    std::unique_ptr<NotificationDelegate> mDelegate;
    std::string mServiceUrl;
    std::string mClientId;
    std::string mClientSecret;
    std::string mLocale;
    std::string mTimeZone;
    std::string mApplication;
    std::string mDeploymentId;
    std::string mDeviceToken;
    std::string mPendingRegistration;  // the registration last offered, as compact JSON; empty for none
    bool mSlackCerts = false;
    bool mProduction = false;
    std::vector<NotificationListener*> mListeners;  // in the order added
};

}  // namespace Kavo
