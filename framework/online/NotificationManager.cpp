/*
 * Ties the platform's push callbacks, the push service and the program's listeners together
 * through one manager made on first use. A device token arrives at the delegate as raw bytes, is
 * turned into hex, kept, and then told to the listeners. RegisterToken writes the offered
 * registration as JSON and compares it with the text in the preferences; a different one is sent,
 * and the answer, matched by its request id, stores that text so that the same offer is not sent
 * again. Credentials, locale and time zone are read at the moment of sending, so they have to be
 * set before RegisterToken.
 */
#include "framework/online/NotificationManager.h"

#include <algorithm>
#include <ctime>

#include "framework/foundation/WallClock.h"
#include "framework/online/OnlineSettings.h"
#include "framework/online/TarvixSharing.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonWriter.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/net/HttpClient.h"

namespace Kavo {

namespace {

// Owned here: Instance makes it and DestroyInstance deletes it; null at other times.
NotificationManagerImpl* gManager = nullptr;

constexpr const char* kProduction = "production";
constexpr int kMinutesPerHour = 60;

/// The standard preferences (the bundle identifier's domain); none without a host.
host::Preferences* Defaults() {
    host::Host* host = GetHost();
    return host != nullptr ? &host->GetPreferences() : nullptr;
}

bool ParseJson(const std::string& text, JsonDocument& document) {
    document.ClearInPlace().SetData(text.data(), text.size());
    return JsonReader().ParseBuffer(document, document, nullptr);
}

}  // namespace

// The sign is taken off first because C++ division and remainder keep it: -210 becomes 210, then
// 210 / 60 = 3 and 210 % 60 = 30, which gives "UTC-03:30". Zero counts as east: "UTC+00:00".
std::string TimeZoneText(int minutesEast) {
    const int magnitude = minutesEast < 0 ? -minutesEast : minutesEast;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", magnitude / kMinutesPerHour, magnitude % kMinutesPerHour);
    return std::string("UTC") + (minutesEast < 0 ? "-" : "+") + text;
}

std::string DeviceTokenText(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type keeps bytes above 0x7F positive, so both indices stay within 0 to 15: 0xAF
    // gives digits 10 and 15, "af". Zero bytes inside the token are converted like the others.
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 0xF];
    }
    return text;
}

NotificationManager* NotificationManager::Instance() {
    // The pointer is set after the constructor has returned, so Existing still answers null during
    // construction, and calling Instance from the constructor would start a second one. No lock is
    // taken; first calls from several threads must not overlap.
    if (gManager == nullptr) gManager = new NotificationManagerImpl();
    return gManager;
}

NotificationManager* NotificationManager::Existing() {
    return gManager;
}

void NotificationManager::DestroyInstance() {
    // Pointers handed out earlier dangle from here on. A later Instance makes a fresh manager
    // without the listeners, credentials or token of this one.
    delete gManager;
    gManager = nullptr;
}

// ---- Platform callbacks -------------------------------------------------------------------------------------------

void NotificationDelegate::didRegisterForRemoteNotifications(const std::string& token) {
    const std::string text = DeviceTokenText(token);
    // Stored before the listeners hear of it: one that calls RegisterToken from OnDeviceToken
    // needs mDeviceToken to be filled, or SendRegistration would return without sending.
    mNotificationManager->SetDeviceToken(text);
    mNotificationManager->NotifyDeviceToken(text);
}

void NotificationDelegate::didFailToRegisterForRemoteNotifications(std::string_view error) {
    // A failure is logged and nothing more: listeners are not told, and a token received earlier
    // stays in place.
    host::Log("ApplicationDidFailToRegisterForRemoteNotificationsWithError:\n" + std::string(error));
}

void NotificationDelegate::didReceiveRemoteNotification(const std::string& userInfoJson) {
    JsonDocument document;
    // Text that does not parse still reaches the listeners, with a cleared document in place of a
    // half-read one. The document lives in this call, so a listener must copy what it wants to
    // keep.
    if (!ParseJson(userInfoJson, document)) document.Clear();
    mNotificationManager->NotifyRemoteNotification(&document);
}

// ---- The manager --------------------------------------------------------------------------------------------------

NotificationManagerImpl::NotificationManagerImpl()
    : mDelegate(std::make_unique<NotificationDelegate>(this)), mServiceUrl(GetOnlineSetting(OnlineSetting::PushUrl)) {
    // Without an application delegate the manager still sends requests, but its own delegate is
    // not registered for platform callbacks.
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) {
        delegate->addDelegate(mDelegate.get());
    }
    UpdateDeploymentId();
    // Runs after mServiceUrl has its configured value, because a shared address is judged against
    // that value.
    AdoptSharedServiceUrl();
}

NotificationManagerImpl::~NotificationManagerImpl() {
    // The application delegate was given a bare pointer, so it is taken back before mDelegate is
    // destroyed with the other members.
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) {
        delegate->removeDelegate(mDelegate.get());
    }
    // Requests name this object as their listener, so it is withdrawn before it goes away.
    NetworkServiceManager::Instance()->CancelListener(this);
}

// A bundle "com.example.game" gives the application "game"; without a dot the whole identifier is
// used. The deployment id is the bare application identifier in production and has the environment
// in front otherwise, as in "development.ID". Any text other than exactly "production", even an
// empty one, counts as not production.
void NotificationManagerImpl::UpdateDeploymentId() {
    const std::string bundle = GetBundleIdentifier();
    const size_t dot = bundle.rfind('.');
    mApplication = dot == std::string::npos ? bundle : bundle.substr(dot + 1);
    const std::string environment = GetApsEnvironment();
    mProduction = environment == kProduction;
    mDeploymentId = mProduction ? GetApplicationIdentifier() : environment + "." + GetApplicationIdentifier();
}

void NotificationManagerImpl::AdoptSharedServiceUrl() {
    // Any program of the group may write the shared entry, and this address is sent credentials and the token:
    // only https on the configured host is taken.
    TarvixSharing* store = TarvixSharing::Instance();
    std::string shared;
    // The address is kept in the entry's generic block; the null pointer says that the data block
    // is not wanted.
    if (store->GetItemText(kSharedService, kSharedAccount, &shared, nullptr)) {
        const std::optional<host::HttpAddress> offered = host::ParseHttpAddress(shared);
        const std::optional<host::HttpAddress> configured = host::ParseHttpAddress(mServiceUrl);
        if (offered && configured && offered->scheme == "https" && offered->host == configured->host) {
            mServiceUrl = shared;
        } else if (shared != mServiceUrl) {
            // Reached when the two texts differ; an equal entry, such as one this program wrote
            // itself, changes nothing and needs no notice.
            LogOnce("push-shared-url", "The shared push address is not on the configured host; it is not used.");
        }
        // An entry that was found is left as it is, even when it was refused; the line below
        // publishes our address only where no entry could be read.
        return;
    }
    if (!mServiceUrl.empty()) store->SetItemText(kSharedService, kSharedAccount, mServiceUrl, {});
}

// Send reads the address each time, so a change counts from the next request. An empty address
// stops sending, while the shared entry keeps its last value.
void NotificationManagerImpl::SetServiceUrl(const std::string& url) {
    mServiceUrl = url;
    if (!url.empty()) TarvixSharing::Instance()->SetItemText(kSharedService, kSharedAccount, url, {});
}

// Both start empty and the constructor does not read them from the settings, so they must be given
// before the first request.
void NotificationManagerImpl::SetCredentials(const std::string& clientId, const std::string& clientSecret) {
    mClientId = clientId;
    mClientSecret = clientSecret;
}

void NotificationManagerImpl::UpdateLocale() {
    // The host names languages as "en_GB": the language, then the country.
    std::string language;
    if (host::Host* host = GetHost()) language = host->PreferredLanguage();
    // The first separator divides the text: "en_GB" splits at 2 into "en" and "GB", giving
    // "en-GB". Without a separator, substr takes the whole text and the country is empty, so "de"
    // becomes "de-".
    const size_t split = language.find_first_of("_-");
    const std::string country = split == std::string::npos ? std::string() : language.substr(split + 1);
    mLocale = language.substr(0, split) + "-" + country;
}

void NotificationManagerImpl::UpdateTimeZone() {
    const std::time_t now = std::time_t(GetSecondsSince1970());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of GMT, and dividing by 60 makes minutes of it: 3600 gives 60,
    // "UTC+01:00". It includes daylight saving for the present moment, so the text must be updated
    // again after a change.
    mTimeZone = TimeZoneText(int(local.tm_gmtoff / kMinutesPerHour));
}

void NotificationManagerImpl::ScheduleLocalNotification(const JsonDocument& document) {
    host::Host* host = GetHost();
    const JsonNode* root = document.GetRoot();
    // A document whose root is not an object schedules nothing, and the caller is not told.
    if (host == nullptr || root == nullptr || !root->IsObject()) return;
    host::LocalNotification notification;
    notification.fireDate = root->GetMemberInt64("fireDate", 0);
    notification.repeatInterval = root->GetMemberInt64("repeatInterval", 0);
    notification.alertBody = root->GetMemberString("alertBody", "");
    notification.alertAction = root->GetMemberString("alertAction", "");
    // Only a real boolean replaces the field's own default; a missing member or one of another
    // type leaves it alone.
    if (const JsonNode* hasAction = root->FindMember("hasAction"); hasAction != nullptr && hasAction->IsBoolean()) {
        notification.hasAction = hasAction->AsBool();
    }
    notification.alertLaunchImage = root->GetMemberString("alertLaunchImage", "");
    notification.badgeNumber = root->GetMemberInt64("applicationIconBadgeNumber", 0);
    notification.soundName = root->GetMemberString("soundName", "");
    if (const JsonNode* userInfo = root->GetMemberObject("userInfo")) {
        JsonWriter().WriteText(notification.userInfoJson, *userInfo);
    }
    host->ScheduleLocalNotification(std::move(notification));
}

// The body function runs before this method returns, which is why callers may capture their
// arguments by reference.
void NotificationManagerImpl::Send(const char* path, RequestId id, const std::function<void(JsonDocument&)>& body) {
    if (mServiceUrl.empty()) {
        LogOnce("push-no-url", "No push address is set; nothing is sent to the push service.");
        return;
    }
    JsonDocument request;
    request.BeginObject();
    request.AddBool("slackCerts", mSlackCerts);
    request.BeginObject("basicAuth");
    request.AddString("username", mClientId);
    request.AddString("password", mClientSecret);
    request.EndObject();
    request.AddString("url", mServiceUrl);
    request.AddString("path", path);
    request.BeginObject("postData");
    // Called while "postData" is open, so what it adds lands there. It must close every object or
    // array it opens, or the EndObject calls below would close the wrong ones.
    body(request);
    request.EndObject();
    request.EndObject();
    // The id comes back in the OnService calls and tells there which kind of request was answered.
    NetworkServiceManager::Instance()->Request(request, this, id);
}

void NotificationManagerImpl::SendNotification(const std::string& recipient, int32_t expiry,
                                               const JsonDocument& payload) {
    Send("send", SendNotificationRequest, [&](JsonDocument& body) {
        body.AddString("application", mApplication);
        body.AddString("recipient", recipient);
        body.AddInt64("expiry", expiry);
        // The member is written in both cases: a payload without a root is sent as an explicit
        // null.
        if (const JsonNode* root = payload.GetRoot()) {
            body.CopyNode("payload", *root);
        } else {
            body.AddNull("payload");
        }
    });
}

void NotificationManagerImpl::RegisterForRemoteNotifications() {
    if (host::Host* host = GetHost()) host->RegisterForRemoteNotifications();
}

void NotificationManagerImpl::UnregisterForRemoteNotifications() {
    // There is no registration to withdraw: no push service reaches this host.
}

// Token, alias and types, in their given order, make up the compared text. Once alias "player7"
// with "alert", "badge" is answered, the same call returns true; with "badge", "alert" the text
// differs and is sent again. Locale and time zone are not part of it, so a change in them alone
// sends nothing.
bool NotificationManagerImpl::RegisterToken(const std::string& userAlias, const std::vector<std::string>& types) {
    JsonDocument pending;
    pending.BeginObject();
    pending.AddString("token", mDeviceToken);
    pending.AddString("userAlias", userAlias);
    pending.BeginArray("notificationTypes");
    for (const std::string& type : types) pending.AddString(type);
    pending.EndArray();
    pending.EndObject();
    mPendingRegistration.clear();
    // Filled before sending, because StoreAnsweredRegistration takes the text from this member
    // when the answer comes.
    JsonWriter().WriteText(mPendingRegistration, *pending.GetRoot());
    host::Preferences* defaults = Defaults();
    if (defaults != nullptr) {
        const std::optional<std::string> stored = defaults->ReadNarrow(GetBundleIdentifier(), kRegisteredTokenKey);
        if (stored && *stored == mPendingRegistration) return true;
    }
    SendRegistration(userAlias, types);
    return false;
}

void NotificationManagerImpl::SendRegistration(const std::string& userAlias, const std::vector<std::string>& types) {
    // Before a token has arrived there is nothing to register. RegisterToken still answers false,
    // so it has to be called again once the token is there.
    if (mDeviceToken.empty()) return;
    Send("registration", RegisterTokenRequest, [&](JsonDocument& body) {
        body.AddString("deploymentId", mDeploymentId);
        body.AddString("userAlias", userAlias);
        body.AddString("messageType", "apns");
        // This and the time zone stay empty until UpdateLocale and UpdateTimeZone have been
        // called; the constructor calls neither.
        body.AddString("locale", mLocale);
        body.AddString("timeZone", mTimeZone);
        body.AddString("deviceToken", mDeviceToken);
        // An empty list is left out of the request, although the text kept for comparison holds it
        // as an empty array.
        if (!types.empty()) {
            body.BeginArray("notificationTypes");
            for (const std::string& type : types) body.AddString(type);
            body.EndArray();
        }
    });
}

// Uses the same domain and key that RegisterToken reads. Without preferences nothing is kept, and
// the next RegisterToken sends again.
void NotificationManagerImpl::StoreAnsweredRegistration() {
    if (host::Preferences* defaults = Defaults()) {
        defaults->WriteNarrow(GetBundleIdentifier(), kRegisteredTokenKey, mPendingRegistration);
    }
}

void NotificationManagerImpl::OnServiceResult(JsonDocument*, int32_t id) {
    // Valid results are passed on to this method as well. An answer to SendNotification changes
    // nothing here.
    if (id == RegisterTokenRequest) StoreAnsweredRegistration();
}

void NotificationManagerImpl::OnServiceImage(::ImageLib::Image**, int32_t) {}

void NotificationManagerImpl::OnServiceData(Buffer*, int32_t id) {
    // A 2xx answer without a document still answers the registration.
    if (id == RegisterTokenRequest) StoreAnsweredRegistration();
}

void NotificationManagerImpl::OnServiceError(JsonDocument*, int32_t) {
    // Nothing is stored, so the next RegisterToken sends the registration again.
}

// A listener added twice is kept once and so hears each event once. Listeners are not owned: one
// must be removed before it is destroyed.
void NotificationManagerImpl::AddListener(NotificationListener* listener) {
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

void NotificationManagerImpl::RemoveListener(NotificationListener* listener) {
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void NotificationManagerImpl::NotifyDeviceToken(const std::string& token) {
    // The loop runs over a copy, so a listener may add or remove listeners while it is called. One
    // added then hears the next event; one removed then is still called in this round and must
    // live until it ends.
    const std::vector<NotificationListener*> listeners = mListeners;
    for (NotificationListener* listener : listeners) listener->OnDeviceToken(token);
}

void NotificationManagerImpl::NotifyRemoteNotification(JsonDocument* userInfo) {
    const std::vector<NotificationListener*> listeners = mListeners;
    // All listeners get the same document, so a change made by one is seen by those after it.
    for (NotificationListener* listener : listeners) listener->OnRemoteNotification(userInfo);
}

void NotificationManagerImpl::NotifyLocalNotification(JsonDocument* userInfo) {
    const std::vector<NotificationListener*> listeners = mListeners;
    for (NotificationListener* listener : listeners) listener->OnLocalNotification(userInfo);
}

}  // namespace Kavo
