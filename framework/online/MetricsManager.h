#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/HttpDriver.h"
#include "framework/foundation/Random.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/online/NotificationManager.h"
#include "framework/readers/JsonDocument.h"

class KavoURL;

namespace Kavo {

/// One queued event: a reserved word (always 0) and the event object.
struct MetricsPayload {
    int32_t reserved = 0;
    JsonDocument document;
};

/// What "MetricsCache" holds. The file: u32 0x4D4D5243 ("CRMM"), u32 version (2), f64 sampling, [before version 2:
/// a u32 read and ignored], from version 2 the last recorded version as a u16-length text, the throttle document in
/// binary form, u32 count, then count times a u32 reserved word and an event document in binary form.
struct MetricsCache {
    static constexpr uint32_t kMagic = 0x4D4D5243;
    static constexpr uint32_t kVersion = 2;

    uint32_t version = kVersion;
    double sampling = 0;
    std::string lastVersion;
    JsonDocument throttles;
    std::vector<std::unique_ptr<MetricsPayload>> queue;
};
void WriteMetricsCache(const MetricsCache& cache, Buffer& out);
/// False for a file of another kind or a damaged one, with `why` saying what was wrong; `cache` then holds nothing.
bool ReadMetricsCache(Buffer& in, MetricsCache& cache, std::string* why);

/// Telemetry: once per activation it may record one "AppLaunch" event (device, build, how the game was opened),
/// under a throttle document fetched at most once an hour and a per-device sampling value. Events wait in a queue
/// kept in "MetricsCache" and go to the statistics service in batches whenever the network can be reached. The
/// device is named only by a salted hash of its identifier. While the player has switched usage sharing off
/// ("UsageSharing" false) nothing is recorded, fetched or posted, and the queue is emptied. Main thread only.
class MetricsManager final : public NetworkServiceListener, public INetworkStatusListener, public NotificationListener {
public:
    static constexpr const char* kCacheFile = "MetricsCache";
    static constexpr const char* kThrottleSchemaName = "Qorb";
    static constexpr const char* kUsageSharingKey = "UsageSharing";
    static constexpr uint32_t kMaxQueued = 1000;
    static constexpr int64_t kThrottleRefreshSeconds = 3600;
    enum RequestId : int32_t { ThrottleRequest = 0, UploadRequest = 1 };

    static MetricsManager* Instance();
    static MetricsManager* Existing();
    static void DestroyInstance();

    ~MetricsManager() override;

    const std::string& GetDeviceId() const { return mDeviceId; }
    /// SHA-256 over the salt, one zero byte and the identifier, in standard base64.
    static std::string HashDeviceId(const std::string& identifier, const std::string& salt);

    bool OnOpenUrl(const ::KavoURL& url);
    void OnBecameActive();
    void OnEnteredBackground();

    void OnServiceValidResult(JsonDocument* document, int32_t id) override;
    void OnServiceResult(JsonDocument* document, int32_t id) override;
    void OnServiceImage(::ImageLib::Image** image, int32_t id) override;
    void OnServiceData(Buffer* body, int32_t id) override;
    void OnServiceError(JsonDocument* document, int32_t id) override;
    void OnNetworkStatusChanged(int status) override;
    void OnDeviceToken(const std::string& token) override { (void)token; }
    void OnRemoteNotification(JsonDocument* userInfo) override;
    void OnLocalNotification(JsonDocument* userInfo) override;

    size_t QueuedCount() const { return mQueue.size(); }
    size_t InFlightCount() const { return mInFlight.size(); }
    double GetSampling() const { return mSampling; }
    const std::string& GetStatisticsUrl() const { return mStatisticsUrl; }
    std::string GetThrottlePath() const;

private:
    MetricsManager();

    std::string CachePath() const;
    uint32_t LoadCache();
    void SaveCache();
    bool HasSharedAccessGroup() const;
    int ReadSharedSettings();
    void WriteSharedSettings();
    double GetThrottle(const char* name, double fallback) const;
    void RecordAppLaunch();
    void FinishPayload();
    void Upload();
    void TrimQueue();
    void ClearQueue();
    void ClearInFlight();
    void RequestThrottles();
    void EnsureService();
    void RegisterThrottleSchema();
    /// Whether the player lets usage be shared; when not, the queue goes and the cache is rewritten empty.
    bool UsageSharingAllowed();
    void SetSource(const char* type, const JsonDocument* userInfo);
    void ClearSource();
    int NetworkStatus() const;

    NetworkServiceManager* mService = nullptr;  // the process-wide one, taken at first use
    std::string mChannel;
    MersenneTwister mRandom;
    std::string mDeviceId;
    JsonDocument mThrottles;
    int64_t mThrottlesTime = 0;  // seconds since 1970 when the throttles last came; 0 never
    double mSampling = 0;
    std::string mTelemetryUrl;
    std::string mStatisticsUrl;
    std::string mClientVersion;
    std::string mPlatform = "iOS";
    std::string mProduct;
    bool mFirstActivation = true;
    std::string mLastVersion;
    std::string mSourceType, mSourceSubtype1, mSourceSubtype2, mSourceSubtype3;
    std::vector<std::unique_ptr<MetricsPayload>> mQueue;
    std::vector<std::unique_ptr<MetricsPayload>> mInFlight;
    std::unique_ptr<MetricsPayload> mBuilding;
    bool mListening = false;
};

}  // namespace Kavo
