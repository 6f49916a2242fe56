/*
 * Records app launches as telemetry events, queues them and sends them in batches. Becoming active
 * may request fresh throttles and then builds an event, which FinishPayload queues before calling
 * Upload. Upload moves the whole queue to mInFlight, and the service callbacks either clear that
 * batch or put it back for another try, so one batch is out at a time. The sampling value, last
 * version, throttles and queue persist in a cache file, read at construction and written on
 * entering the background and at destruction. The sampling value and statistics address are also
 * shared through TarvixSharing under the hashed device id.
 */
#include "framework/online/MetricsManager.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

#include "framework/app/AppDrivers.h"
#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Digest.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Paths.h"
#include "framework/foundation/Url.h"
#include "framework/foundation/WallClock.h"
#include "framework/online/OnlineSettings.h"
#include "framework/online/TarvixSharing.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/readers/Base64.h"
#include "host/core/Log.h"
#include "host/net/HttpClient.h"

namespace Kavo {

namespace {

// Owned by this file: Instance makes it and DestroyInstance deletes it. Existing hands it out
// without making one, so its callers must expect null.
MetricsManager* gMetrics = nullptr;

constexpr const char* kSharedService = "Quillmarch";
constexpr const char* kAppLaunch = "AppLaunch";
constexpr double kSamplingScale = 2147483647.0;
constexpr size_t kSamplingBytes = 8;

// Throttles maps event names to entries, and each entry needs a numeric value, the member that
// GetThrottle reads.
constexpr const char* kThrottleSchema =
    R"({"type":"object","properties":{"Throttles":{"type":"object","additionalProperties":{"type":"object",)"
    R"("properties":{"value":{"type":"number","required":true},"admin":{"type":"boolean","required":false}}}}}})";

std::string Lower(std::string text) {
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<uint8_t> SamplingBytes(double sampling) {
    const auto bits = std::bit_cast<uint64_t>(sampling);
    std::vector<uint8_t> bytes(kSamplingBytes);
    // Lowest byte first, whatever the machine's own order, and ReadSharedSettings puts them
    // together the same way. A sampling of 1.0 gives six zero bytes, then F0 and 3F in hex.
    for (size_t i = 0; i < kSamplingBytes; ++i) bytes[i] = uint8_t(bits >> (8 * i));
    return bytes;
}

/// The cache is small; anything past this is no cache of ours.
constexpr std::streamsize kMaxCacheBytes = std::streamsize(64) * 1024 * 1024;

bool ReadWholeFile(const std::string& path, Buffer& bytes) {
    // Opened at the end so that tellg gives the length, which is checked before memory is taken
    // for it.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamsize length = file.tellg();
    if (length < 0 || length > kMaxCacheBytes) return false;
    std::vector<char> data(static_cast<size_t>(length));
    file.seekg(0);
    file.read(data.data(), length);
    if (file.gcount() != length) return false;
    bytes.SetData(data.data(), size_t(length));
    return true;
}

/// An upload reply that is worth sending again later: the server's own trouble, a time-out, or too many requests.
bool IsRetryable(int status) {
    // Zero is no HTTP status, so it is treated as a request that got no reply. Other statuses,
    // such as 400 or 404, would likely meet the same answer again and are not retried.
    return status == 0 || status == 408 || status == 429 || (status >= 500 && status <= 599);
}

}  // namespace

MetricsManager* MetricsManager::Instance() {
    if (gMetrics == nullptr) gMetrics = new MetricsManager();
    return gMetrics;
}

MetricsManager* MetricsManager::Existing() {
    return gMetrics;
}

void MetricsManager::DestroyInstance() {
    // The destructor runs while gMetrics is still set, so Existing returns the object until the
    // next line.
    delete gMetrics;
    gMetrics = nullptr;
}

std::string MetricsManager::HashDeviceId(const std::string& identifier, const std::string& salt) {
    Sha256Digest digest;
    digest.Update(salt.data(), salt.size());
    const uint8_t zero = 0;
    // The zero byte marks where the salt ends. Without it salt "ab" with identifier "c" would hash
    // the same as salt "a" with "bc". Any change to this order or to the salt gives the device a
    // new id and a new key for its shared settings.
    digest.Update(&zero, 1);
    digest.Update(identifier.data(), identifier.size());
    uint8_t hash[Sha256Digest::kDigestSize];
    digest.Final(hash);
    std::string text(Base64::EncodedLength(sizeof hash) + 1, '\0');
    // The buffer has one byte to spare, and the text is cut to the length Encode reports. A
    // 32-byte hash makes 44 Base64 characters.
    text.resize(Base64().Encode(text.data(), text.size(), hash, sizeof hash));
    return text;
}

MetricsManager::MetricsManager()
    : mTelemetryUrl(GetOnlineSetting(OnlineSetting::TelemetryUrl)),
      mStatisticsUrl(GetOnlineSetting(OnlineSetting::StatisticsUrl)) {
    // An empty object gives SaveCache a document to write and makes GetThrottle use its fallback
    // until real throttles arrive.
    mThrottles.BeginObject();
    mThrottles.EndObject();
    if (iPhoneOSAppDriver* driver = GetAppDriver()) {
        driver->mOpenURLEvent.Add(this, &MetricsManager::OnOpenUrl);
        driver->mBecameActiveEvent.Add(this, &MetricsManager::OnBecameActive);
        driver->mEnteredBackgroundEvent.Add(this, &MetricsManager::OnEnteredBackground);
    }
    mRandom.Seed(uint32_t(GetSecondsSince1970()));
    // A draw of 1073741823 gives about 0.5. It stands only if neither the cache nor the shared
    // settings, both read below, hold a value, so a device keeps its place in the sample between
    // runs.
    mSampling = double(mRandom.Next()) / kSamplingScale;
    if (gAppBase != nullptr && gAppBase->mDiagDriver != nullptr) {
        const char* identifier = gAppBase->mDiagDriver->GetInfo(int(IDiagDriver::InfoKind::DeviceIdentifier));
        // Must be set before the shared settings are read or written, since it is the key of their
        // entry. It stays as it was when no identifier is known.
        if (identifier != nullptr) mDeviceId = HashDeviceId(identifier, GetOnlineSetting(OnlineSetting::DeviceIdSalt));
    }
    if (gAppBase != nullptr) {
        mProduct = gAppBase->mProdName;
        mClientVersion = gAppBase->mProductVersion;
    }
    // Zero means the file is missing or unusable. Saving at once keeps the new sampling draw even
    // if the run ends early.
    if (LoadCache() == 0) SaveCache();
    // Read after the cache, so a shared sampling value wins over the cached one. Fewer than two
    // settings taken means the entry is missing or partly unusable, and both are written anew.
    if (HasSharedAccessGroup() && ReadSharedSettings() < 2) WriteSharedSettings();
    if (gAppBase != nullptr && gAppBase->mHttpDriver != nullptr) {
        mListening = true;
        gAppBase->mHttpDriver->AddNetworkStatusListener(this);
    }
}

MetricsManager::~MetricsManager() {
    // Saved before ClearQueue, or the file would lose the waiting events.
    SaveCache();
    ClearQueue();
    if (mListening && gAppBase != nullptr && gAppBase->mHttpDriver != nullptr) {
        gAppBase->mHttpDriver->RemoveNetworkStatusListener(this);
    }
    if (NotificationManager* notifications = NotificationManager::Existing()) notifications->RemoveListener(this);
    if (iPhoneOSAppDriver* driver = GetAppDriver()) {
        driver->mOpenURLEvent.Remove(this, &MetricsManager::OnOpenUrl);
        driver->mBecameActiveEvent.Remove(this, &MetricsManager::OnBecameActive);
        driver->mEnteredBackgroundEvent.Remove(this, &MetricsManager::OnEnteredBackground);
    }
    // A reply may still be due, and it must not reach a listener that is gone.
    if (mService != nullptr) mService->CancelListener(this);
}

// ---- Cache file ---------------------------------------------------------------------------------------------------

std::string MetricsManager::CachePath() const {
    return GetUserDataFolder() + kCacheFile;
}

uint32_t MetricsManager::LoadCache() {
    // A failed load therefore leaves an empty queue, but keeps the sampling value, last version
    // and throttles the object already had.
    ClearQueue();
    Buffer bytes;
    if (!ReadWholeFile(CachePath(), bytes)) return 0;
    MetricsCache cache;
    std::string why;
    if (!ReadMetricsCache(bytes, cache, &why)) {
        host::Log(std::string("The telemetry cache is damaged (") + why + "); it starts again.");
        return 0;
    }
    mSampling = cache.sampling;
    mLastVersion = cache.lastVersion;
    mThrottles = cache.throttles;
    mQueue = std::move(cache.queue);
    // The file may hold more events than the queue allows, as its reader checks the count only
    // against the bytes left.
    TrimQueue();
    return cache.version;
}

void MetricsManager::SaveCache() {
    MetricsCache cache;
    cache.sampling = mSampling;
    cache.lastVersion = mLastVersion;
    cache.throttles = mThrottles;
    Buffer bytes;
    // The file holds the queue alone; the events in flight come back to it when their upload fails.
    for (const auto& payload : mQueue) {
        // The cache owns its events through unique pointers, so it gets copies and mQueue stays
        // whole for the next upload.
        auto copy = std::make_unique<MetricsPayload>();
        copy->document = payload->document;
        cache.queue.push_back(std::move(copy));
    }
    WriteMetricsCache(cache, bytes);
    if (!ReplaceFile(CachePath(), bytes.GetDataPtr(), size_t(bytes.GetDataLen()))) {
        LogOnce("metrics-cache-write", "The telemetry cache could not be written.");
    }
}

// ---- Shared settings ----------------------------------------------------------------------------------------------

bool MetricsManager::HasSharedAccessGroup() const {
    return !GetAppIdentifierPrefix().empty();
}

int MetricsManager::ReadSharedSettings() {
    TarvixSharing::Bytes generic;
    TarvixSharing::Bytes data;
    // The generic part carries the address and the data part the sampling bytes. The result is how
    // many of the two were usable, from 0 to 2.
    if (!TarvixSharing::Instance()->GetItem(kSharedService, mDeviceId, &generic, &data)) return 0;
    int taken = 0;
    // Any program of the group may write this entry; the address is sent the device id, so only https on the
    // configured host is adopted.
    const std::string shared(generic.begin(), generic.end());
    const std::optional<host::HttpAddress> offered = host::ParseHttpAddress(shared);
    const std::optional<host::HttpAddress> configured = host::ParseHttpAddress(mStatisticsUrl);
    // The host must match exactly, while path and port may differ from the configured address.
    if (offered && configured && offered->scheme == "https" && offered->host == configured->host) {
        mStatisticsUrl = shared;
        ++taken;
    } else if (shared == mStatisticsUrl) {
        // The same address counts as taken even if it is not https, or if both are empty, so the
        // entry is not rewritten for it.
        ++taken;
    } else if (!shared.empty()) {
        LogOnce("metrics-shared-url", "The shared statistics address is not on the configured host; it is not used.");
    }
    if (data.size() == kSamplingBytes) {
        uint64_t bits = 0;
        for (size_t i = 0; i < kSamplingBytes; ++i) bits |= uint64_t(data[i]) << (8 * i);
        const auto sampling = std::bit_cast<double>(bits);
        // The same range the cache reader accepts. A value outside it would be saved and then make
        // the whole cache file fail to load.
        if (std::isfinite(sampling) && sampling >= 0 && sampling <= 1) {
            mSampling = sampling;
            ++taken;
        }
    }
    return taken;
}

void MetricsManager::WriteSharedSettings() {
    const std::string& url = mStatisticsUrl;  // an empty address is written as none
    // Both parts are written together, so a sampling value just taken from the entry goes back
    // unchanged beside this program's address.
    TarvixSharing::Instance()->SetItem(kSharedService, mDeviceId, TarvixSharing::Bytes(url.begin(), url.end()),
                                       SamplingBytes(mSampling));
}

// ---- Launch source ------------------------------------------------------------------------------------------------

bool MetricsManager::OnOpenUrl(const ::KavoURL& url) {
    const std::string scheme = Lower(url.GetScheme());
    // Both sides are lowered, so a link matches however the bundle identifier's letters are cased.
    if (scheme == Lower(GetBundleIdentifier())) {
        mSourceType = url.GetQueryParameter("st");
        mSourceSubtype1 = url.GetQueryParameter("sst1");
        mSourceSubtype2 = url.GetQueryParameter("sst2");
        mSourceSubtype3 = url.GetQueryParameter("sst3");
        return true;
    }
    return scheme.rfind("fb", 0) == 0 && url.GetHost() == "authorize";
}

void MetricsManager::SetSource(const char* type, const JsonDocument* userInfo) {
    mSourceType = type;
    // Without user info only the type changes and the subtypes keep their values.
    if (userInfo == nullptr) return;
    mSourceSubtype1 = userInfo->GetString("$.sst[0]", "");
    mSourceSubtype2 = userInfo->GetString("$.sst[1]", "");
    mSourceSubtype3 = userInfo->GetString("$.sst[2]", "");
}

void MetricsManager::ClearSource() {
    mSourceType.clear();
    mSourceSubtype1.clear();
    mSourceSubtype2.clear();
    mSourceSubtype3.clear();
}

void MetricsManager::OnRemoteNotification(JsonDocument* userInfo) {
    // Cleared here because SetSource leaves the subtypes alone when there is no user info, and an
    // earlier launch's values would go out with this one.
    mSourceSubtype1.clear();
    mSourceSubtype2.clear();
    mSourceSubtype3.clear();
    SetSource("RN", userInfo);
}

void MetricsManager::OnLocalNotification(JsonDocument* userInfo) {
    SetSource("LN", userInfo);
}

// ---- Activation ---------------------------------------------------------------------------------------------------

int MetricsManager::NetworkStatus() const {
    if (gAppBase == nullptr || gAppBase->mHttpDriver == nullptr) return int(NetworkStatus::NetworkNotReachable);
    return gAppBase->mHttpDriver->GetNetworkStatus();
}

bool MetricsManager::UsageSharingAllowed() {
    bool allowed = true;
    // A setting that cannot be read counts as allowed.
    if (gAppBase != nullptr && !gAppBase->RegistryReadBoolean(kUsageSharingKey, &allowed)) allowed = true;
    if (allowed) return true;
    // Turning sharing off also discards what was gathered, and the save removes it from the file.
    // The test avoids a write at each call once nothing is left. A batch already in flight is not
    // touched.
    if (!mQueue.empty() || mBuilding) {
        ClearQueue();
        mBuilding.reset();
        SaveCache();
    }
    return false;
}

void MetricsManager::OnBecameActive() {
    if (!UsageSharingAllowed()) {
        SaveCache();
        return;
    }
    const int64_t now = GetSecondsSince1970();
    // If the clock was set back, the old time would lie in the future and hold off the next
    // refresh until the clock caught up.
    if (now < mThrottlesTime) mThrottlesTime = now;
    if (NetworkStatus() != 0 && now - mThrottlesTime > kThrottleRefreshSeconds) RequestThrottles();
    RecordAppLaunch();
}

void MetricsManager::OnEnteredBackground() {
    // RecordAppLaunch clears the source after using it, but returns early for a launch outside the
    // sample. Clearing here keeps that source from being credited to a later activation.
    ClearSource();
    SaveCache();
}

void MetricsManager::OnNetworkStatusChanged(int status) {
    // Events queued while offline go out as soon as a connection is reported.
    if (status != 0) Upload();
}

double MetricsManager::GetThrottle(const char* name, double fallback) const {
    const JsonNode* throttles = mThrottles.GetObject("$.Throttles");
    const JsonNode* entry = throttles != nullptr ? throttles->FindMember(name) : nullptr;
    if (entry == nullptr) return fallback;
    // An unlisted name gets the fallback, but an entry that is no object or lacks a value gives 0.
    // As sampling is not below 0, that switches the event off.
    return entry->IsObject() ? entry->GetMemberDouble("value", 0.0) : 0.0;
}

void MetricsManager::RecordAppLaunch() {
    const double throttle = GetThrottle(kAppLaunch, 1.0);
    // With a throttle of 0.25 a device at 0.1 records and one at 0.6 does not. The negated test
    // also skips a throttle that is not a number. Returning here leaves mLastVersion alone, so an
    // install or upgrade outside the sample is still reported as such by the next recorded launch.
    if (!(mSampling < throttle)) return;
    IDiagDriver* diag = gAppBase != nullptr ? gAppBase->mDiagDriver : nullptr;
    const std::string hardware = diag != nullptr ? diag->GetInfoText(int(IDiagDriver::InfoKind::Machine)) : "";
    const std::string os = diag != nullptr ? diag->GetInfoText(int(IDiagDriver::InfoKind::SystemVersion)) : "";
    // The first match wins: no last version is an install, "1.0" against a client at "1.1" an
    // upgrade. With equal versions the first recorded activation of this object is Standard and
    // later ones are Foreground. This must come before the two assignments below, which overwrite
    // what it compares.
    const char* launchType = mLastVersion.empty()             ? "Install"
                             : mLastVersion != mClientVersion ? "Upgrade"
                             : mFirstActivation               ? "Standard"
                                                              : "Foreground";
    mFirstActivation = false;
    mLastVersion = mClientVersion;
    mBuilding = std::make_unique<MetricsPayload>();
    JsonDocument& event = mBuilding->document;
    event.BeginObject();
    event.AddString("ProductName", "Common");
    event.AddString("PlatformName", "Mobile");
    event.AddString("MetricsType", kAppLaunch);
    event.AddString("MetricsVersion", "v1.0");
    event.AddString("ClientVersion", mClientVersion);
    // The throttle is sent, not this device's own draw: it is the bound the draw had to stay
    // below.
    event.AddDouble("SamplingProb", throttle);
    event.AddString("DeviceID", mDeviceId);
    event.AddString("OSVersion", os);
    event.AddString("HardwareVersion", hardware);
    event.AddString("Product", mProduct);
    event.AddString("Platform", mPlatform);
    event.AddString("LaunchType", launchType);
    event.AddString("SourceType", mSourceType);
    event.AddString("SourceSubtype1", mSourceSubtype1);
    event.AddString("SourceSubtype2", mSourceSubtype2);
    event.AddString("SourceSubtype3", mSourceSubtype3);
    event.AddNull("SKUCode");
    // The event is still an open object here; FinishPayload adds the time, closes it and queues
    // it.
    FinishPayload();
    ClearSource();
}

void MetricsManager::FinishPayload() {
    if (mBuilding) {
        mBuilding->document.AddInt64("UnixTime", GetSecondsSince1970());
        mBuilding->document.EndObject();
        // The move leaves mBuilding empty, so a second call adds nothing and just tries to upload.
        mQueue.push_back(std::move(mBuilding));
    }
    Upload();
}

// ---- Uploads and throttles ----------------------------------------------------------------------------------------

void MetricsManager::Upload() {
    TrimQueue();
    // A batch still in flight blocks the next one, so each callback for an upload must empty
    // mInFlight. Waiting events stay queued until a later event or network change calls again.
    if (NetworkStatus() == 0 || !mInFlight.empty() || mQueue.empty()) return;
    // If sharing was turned off since the events were queued, this call also drops them.
    if (!UsageSharingAllowed()) return;
    if (mStatisticsUrl.empty()) {
        LogOnce("metrics-no-url", "No statistics address is set; telemetry stays on this machine.");
        return;
    }
    mInFlight = std::move(mQueue);
    // A moved-from vector has no promised content, so it is emptied explicitly before new events
    // join it.
    mQueue.clear();
    JsonDocument request;
    request.BeginObject();
    request.AddString("url", mStatisticsUrl);
    request.AddString("channel", mChannel);
    request.BeginObject("postData");
    request.BeginObject("meta");
    request.AddInt64("posttime", GetSecondsSince1970());
    request.EndObject();
    request.BeginArray("payloads");
    for (const auto& payload : mInFlight) {
        // Events are copied into the request, and the originals stay in mInFlight in case they
        // must be queued again.
        if (const JsonNode* root = payload->document.GetRoot()) request.CopyNode(nullptr, *root);
    }
    request.EndArray();
    request.EndObject();
    request.EndObject();
    EnsureService();
    mService->Request(request, this, UploadRequest);
}

void MetricsManager::TrimQueue() {
    if (mQueue.size() <= kMaxQueued) return;
    // The oldest events are at the front and go first: three over the limit drops the first three.
    mQueue.erase(mQueue.begin(), mQueue.begin() + std::ptrdiff_t(mQueue.size() - kMaxQueued));
}

void MetricsManager::ClearQueue() {
    mQueue.clear();
}

void MetricsManager::ClearInFlight() {
    mInFlight.clear();
}

std::string MetricsManager::GetThrottlePath() const {
    // Product "Demo" on platform "IOS" would ask for /v2/demo-ios.json.
    return "/v2/" + Lower(mProduct) + "-" + Lower(mPlatform) + ".json";
}

void MetricsManager::RequestThrottles() {
    if (mTelemetryUrl.empty()) {
        LogOnce("metrics-no-throttle-url", "No telemetry address is set; the built-in throttles stand.");
        return;
    }
    JsonDocument request;
    request.BeginObject();
    request.AddString("url", mTelemetryUrl);
    request.AddString("path", GetThrottlePath());
    request.AddString("channel", mChannel);
    request.AddString("schema", kThrottleSchemaName);
    request.EndObject();
    // Must come before Request, as it sets mService and registers the schema that the request
    // names.
    EnsureService();
    mService->Request(request, this, ThrottleRequest);
}

void MetricsManager::EnsureService() {
    // The rest runs once per object, on the first request of either kind.
    if (mService != nullptr) return;
    mService = NetworkServiceManager::Instance();
    mChannel.clear();
    RegisterThrottleSchema();
}

void MetricsManager::RegisterThrottleSchema() {
    mService->RegisterSchemaText(kThrottleSchemaName, kThrottleSchema, nullptr);
}

void MetricsManager::OnServiceValidResult(JsonDocument* document, int32_t id) {
    if (id == ThrottleRequest) {
        // Moved on by a valid reply alone, so after a failed request the next activation may ask
        // again. The new throttles reach the file with the next save.
        mThrottlesTime = GetSecondsSince1970();
        mThrottles = *document;
        return;
    }
    // The batch was accepted, so its events are let go and the next upload may start.
    ClearInFlight();
}

void MetricsManager::OnServiceResult(JsonDocument*, int32_t id) {
    // Whatever form the reply to an upload takes, here or in the two callbacks below, it counts as
    // delivered. Leaving mInFlight full would stop all later uploads.
    if (id == UploadRequest) ClearInFlight();
}

void MetricsManager::OnServiceImage(::ImageLib::Image**, int32_t id) {
    if (id == UploadRequest) ClearInFlight();
}

void MetricsManager::OnServiceData(Buffer*, int32_t id) {
    if (id == UploadRequest) ClearInFlight();
}

void MetricsManager::OnServiceError(JsonDocument*, int32_t id) {
    // A failed throttle request changes nothing, and the throttles in hand stay in use.
    if (id != UploadRequest) return;
    const int status = mService != nullptr ? mService->GetDeliveredStatus() : 0;
    if (IsRetryable(status)) {
        // Back in front of the queue, oldest first, for the next upload.
        mQueue.insert(mQueue.begin(), std::make_move_iterator(mInFlight.begin()),
                      std::make_move_iterator(mInFlight.end()));
        // The moved events leave null pointers behind. Without this the batch would still look in
        // flight and Upload would keep returning early. No upload is started here, which avoids a
        // tight loop of retries.
        mInFlight.clear();
        return;
    }
    LogOnce("metrics-upload-refused", "The statistics service refused a batch (status " + std::to_string(status) +
                                          "); those events are dropped.");
    // Dropped so that a batch the service will not take cannot hold up the events behind it.
    ClearInFlight();
}

}  // namespace Kavo
