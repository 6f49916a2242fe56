#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "framework/app/HttpDriver.h"

namespace Kavo {

/// How a load uses the response cache.
enum class UrlCachePolicy : int32_t {
    UseProtocolPolicy = 0,    // load, and keep the reply
    ReloadIgnoringCache = 1,  // load, and keep the reply
    ReturnCacheElseLoad = 2,  // the kept reply when there is one, else load
    ReturnCacheDontLoad = 3,  // the kept reply only; none fails
};

/// The web content's replies kept in memory: 200 replies to GET by their exact address, the oldest going first
/// once they pass the capacity. Main thread only.
class WebResponseCache {
public:
    static constexpr size_t kCapacityBytes = size_t(8) * 1024 * 1024;

    static WebResponseCache& Shared();
    const std::string* Find(const std::string& url) const;
    void Store(const std::string& url, std::string body);
    void Clear();
    size_t Bytes() const { return mBytes; }

private:
    struct Entry {
        std::string url;
        std::string body;
    };
    std::deque<Entry> mEntries;
    size_t mBytes = 0;
};

/// Loads one address so that the response cache keeps its reply; it keeps no body itself. A caller gives it an
/// id, a cache policy and a time-out, starts and cancels it and polls its progress and error. Start, finish,
/// failure and cancellation reach the web host, with the address and the from-web-view flag false.
class UrlLoader final : public IHttpListener {
public:
    static constexpr const char* kCancelledText = "URL Load was cancelled";

    /// Without an HTTP driver (or for an address it will not take) there is no connection, and the loader does
    /// nothing.
    UrlLoader(IHttpDriver* driver, const std::string& url, uint32_t id, UrlCachePolicy policy, int timeoutSeconds);
    ~UrlLoader() override;
    UrlLoader(const UrlLoader&) = delete;
    UrlLoader& operator=(const UrlLoader&) = delete;

    void startLoad();
    void cancelLoad();
    bool isInProgress() const { return mProgress > 0.0f && mProgress < 1.0f; }
    bool isComplete() const { return mProgress >= 1.0f; }
    bool isSuccessfull() const { return isComplete() && !mError; }
    uint32_t GetId() const { return mId; }
    float GetProgress() const { return mProgress; }
    const std::optional<std::string>& GetError() const { return mError; }

    void OnHttpData(IHttpTransaction* transaction, const uint8_t* bytes, int32_t length) override;
    void OnHttpComplete(IHttpTransaction* transaction) override;
    void OnHttpError(IHttpTransaction* transaction) override;

private:
    bool HasConnection() const { return mDriver != nullptr && !mUrlString.empty(); }
    void Fail(const std::string& description);
    void Finish();
    void DropTransaction();

    uint32_t mId;
    IHttpDriver* mDriver;
    IHttpTransaction* mConnection = nullptr;
    float mProgress = 0.0f;
    std::optional<std::string> mError;
    std::string mUrlString;
    UrlCachePolicy mPolicy;
    int mTimeoutSeconds;
    std::string mBody;
};

}  // namespace Kavo
