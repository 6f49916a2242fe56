/*
 * Fetches an address over HTTP and leaves successful replies in a shared, size-bounded memory
 * cache. A start finds a kept reply and finishes at once, fails at once, or opens a transaction
 * whose callbacks collect the body and then finish or report an error. The loader holds at most
 * one transaction and releases it on restart, cancellation and destruction.
 */
#include "framework/platform/ios/UrlLoader.h"

#include "framework/platform/ios/WebHost.h"

namespace Kavo {

namespace {

constexpr int kStatusOk = 200;
/// A load that finds no kept reply where it may only read one.
constexpr const char* kNotCachedText = "The page is not in the cache.";

}  // namespace

WebResponseCache& WebResponseCache::Shared() {
    static WebResponseCache cache;
    return cache;
}

// The pointer leads into the cache's own entry, so use it before the next Store or Clear, which
// may remove that entry. A lookup does not make an entry younger.
const std::string* WebResponseCache::Find(const std::string& url) const {
    for (const Entry& entry : mEntries) {
        if (entry.url == url) return &entry.body;
    }
    return nullptr;
}

// The old reply for the address goes first, so its bytes are not counted twice and an address has
// one entry at most. With 6 MiB and then 1 MiB kept, a new 3 MiB reply makes 10 MiB, over the 8
// MiB capacity, so the 6 MiB entry is dropped and 4 MiB stay.
void WebResponseCache::Store(const std::string& url, std::string body) {
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->url != url) continue;
        mBytes -= it->body.size();
        mEntries.erase(it);
        break;
    }
    // A reply larger than the whole cache is never kept.
    if (body.size() > kCapacityBytes) return;
    mBytes += body.size();
    mEntries.push_back({url, std::move(body)});
    while (mBytes > kCapacityBytes && !mEntries.empty()) {
        mBytes -= mEntries.front().body.size();
        mEntries.pop_front();
    }
}

void WebResponseCache::Clear() {
    mEntries.clear();
    mBytes = 0;
}

UrlLoader::UrlLoader(IHttpDriver* driver, const std::string& url, uint32_t id, UrlCachePolicy policy,
                     int timeoutSeconds)
    : mId(id), mDriver(driver), mUrlString(url), mPolicy(policy), mTimeoutSeconds(timeoutSeconds) {}

UrlLoader::~UrlLoader() {
    if (isInProgress()) cancelLoad();
    DropTransaction();
}

// The member is cleared before Release, so that a call back into the loader during the release
// finds no transaction to release twice.
void UrlLoader::DropTransaction() {
    if (mConnection == nullptr) return;
    IHttpTransaction* connection = mConnection;
    mConnection = nullptr;
    connection->Release();
}

void UrlLoader::startLoad() {
    if (!HasConnection()) return;
    DropTransaction();
    mError.reset();
    mProgress = 0.0f;
    mBody.clear();
    WebHostLoadStarted(mUrlString, false);
    const bool readCache =
        mPolicy == UrlCachePolicy::ReturnCacheElseLoad || mPolicy == UrlCachePolicy::ReturnCacheDontLoad;
    if (readCache && WebResponseCache::Shared().Find(mUrlString) != nullptr) {
        Finish();
        return;
    }
    if (mPolicy == UrlCachePolicy::ReturnCacheDontLoad) {
        Fail(kNotCachedText);
        return;
    }
    mConnection = mDriver->CreateTransaction("GET", mUrlString);
    if (mConnection == nullptr) {
        Fail("The address cannot be loaded.");
        return;
    }
    mConnection->SetListener(this);
    mConnection->SetTimeout(mTimeoutSeconds);
    mConnection->Start();
}

void UrlLoader::cancelLoad() {
    if (!HasConnection()) return;
    DropTransaction();
    WebHostLoadFailed(mUrlString, kCancelledText);
    mProgress = 0.0f;
    mError.reset();
}

void UrlLoader::OnHttpData(IHttpTransaction* /*transaction*/, const uint8_t* bytes, int32_t length) {
    if (length <= 0) return;
    // The transfer's own limits bound the body.
    mBody.append(reinterpret_cast<const char*>(bytes), size_t(length));
}

void UrlLoader::OnHttpComplete(IHttpTransaction* transaction) {
    if (transaction->GetStatusCode() == kStatusOk) WebResponseCache::Shared().Store(mUrlString, std::move(mBody));
    // After the move the string's content is unspecified, and for another status the body is still
    // there; clearing covers both.
    mBody.clear();
    Finish();
}

void UrlLoader::OnHttpError(IHttpTransaction* transaction) {
    std::string text = transaction->GetErrorText();
    if (text.empty()) text = "The page did not load.";
    Fail(text);
}

void UrlLoader::Finish() {
    mProgress = 1.0f;
    WebHostLoadFinished(mUrlString, false);
}

void UrlLoader::Fail(const std::string& description) {
    mError = description;
    WebHostLoadFailed(mUrlString, description);
}

}  // namespace Kavo
