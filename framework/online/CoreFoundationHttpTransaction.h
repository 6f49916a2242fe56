#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/HttpDriver.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/RunLoop.h"
#include "host/net/HttpClient.h"

namespace Kavo {

class CoreFoundationHttpDriver;

/// Where a transaction's failure comes from: the network layer (with the platform's codes, which the error text
/// reads), or the framework itself (time-out, limits, refused addresses).
enum class HttpErrorDomain : int {
    Network = 0,
    Framework = 1,
};

/// The framework's own failures.
enum class HttpFrameworkError : int {
    TimedOut = 100,
    TooLarge = 101,
    NotHttps = 102,
    BadAddress = 103,
};

/// The network layer's codes that the error text reads.
enum class HttpNetworkError : int {
    HostLookupFailed = 2,
    Other = -1,
    NetworkConnectionLost = -1005,
};

/// The getaddrinfo code a failed host lookup reports: "hostname nor servname provided, or not known".
inline constexpr int32_t kLookupNoName = 8;

struct HttpError {
    HttpErrorDomain domain = HttpErrorDomain::Framework;
    int code = 0;
    std::optional<int32_t> lookupCode;  // for a failed host lookup
    std::string description;
};

/// The text of a failure, as the platform words it; empty for none.
std::string HttpErrorText(const std::optional<HttpError>& error);

/// Puts an address in one normal form: every valid "%XX" stays as it is (so escaped delimiters stay data), and
/// the bytes that may not stand in an address are escaped in UTF-8: controls, space, bytes above 127, the quote,
/// angle brackets, backslash, caret, backquote, braces, bar, and a "%" without two hex digits after it.
std::string NormaliseUrl(const std::string& url);

/// A platform string (UTF-16) as UTF-8; "<CFStringRef conversion failure>" for none, an empty one, or one that does
/// not convert.
std::string CFStringToString(const PlatformString* text);
inline constexpr const char* kConversionFailure = "<CFStringRef conversion failure>";

/// One request over the host's transfers. Only https goes out: any other address, or one that does not parse,
/// fails with one `OnHttpError` on the next turn of the run loop. The inactivity time-out is a run-loop timer,
/// restarted by the head and by every body block; it counts on the host's clock.
class CoreFoundationHttpTransaction final : public IHttpTransaction, private host::HttpSink {
public:
    static constexpr double kDefaultTimeoutSeconds = 30.0;

    CoreFoundationHttpTransaction(CoreFoundationHttpDriver* driver, const std::string& method, const std::string& url);
    ~CoreFoundationHttpTransaction() override;
    CoreFoundationHttpTransaction(const CoreFoundationHttpTransaction&) = delete;
    CoreFoundationHttpTransaction& operator=(const CoreFoundationHttpTransaction&) = delete;

    void SetListener(IHttpListener* listener) override { mListener = listener; }
    void SetUserData(uintptr_t data) override { mUserData = data; }
    void SetHeader(const std::string& name, const std::string& value) override;
    void SetBody(const void* bytes, int32_t length) override;
    void SetTimeout(int seconds) override { mTimeout = double(seconds); }
    void SetSlackCerts(bool slack) override { mSlackCerts = slack; }
    void SetBasicAuth(const std::string& user, const std::string& password) override;
    void Start() override;
    void Release() override { delete this; }
    std::string GetUrl() override;
    uintptr_t GetUserData() override { return mUserData; }
    int GetStatusCode() override { return mResponse ? mResponse->status : 0; }
    std::string GetStatusLine() override { return mResponse ? mResponse->statusLine : std::string(); }
    int GetContentLength() override;
    std::string GetResponseHeader(const std::string& name) override;
    std::string GetSerializedRequest() override;
    std::string GetErrorText() override { return HttpErrorText(mError); }

    const std::optional<HttpError>& GetError() const { return mError; }
    /// The driver is going: the exchange stops without a callback, and nothing will start again.
    void Orphan();

private:
    struct Request {
        std::string method;
        std::string url;
        std::optional<host::HttpAddress> address;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string body;
        std::optional<std::pair<std::string, std::string>> basicAuth;
    };

    void OnHead(const host::HttpHead& head) override;
    void OnBody(const uint8_t* bytes, size_t length) override;
    void OnEnd() override;
    void OnFailure(host::HttpFailure failure, const std::string& text) override;

    /// Ends with one `OnHttpError` on the next turn of the loop.
    void FailSoon(HttpFrameworkError code, const char* text);
    void Fail(HttpError error);
    void RestartTimeout();
    void TimedOut();
    /// Stops the transfer and the timer; no callback follows.
    void Close();
    bool SlackAllowed() const;

    CoreFoundationHttpDriver* mDriver;  // not owned
    IHttpListener* mListener = nullptr;
    uintptr_t mUserData = 0;
    bool mSlackCerts = false;
    std::optional<Request> mRequest;  // none when the address gave no request
    std::optional<host::HttpHead> mResponse;
    std::optional<HttpError> mError;
    double mTimeout = kDefaultTimeoutSeconds;
    host::TimerId mTimer = host::TimerId::None;
    host::TransferId mTransfer = host::TransferId::None;
    bool mStarted = false;
    // Posted work checks it before touching the transaction, which may have been released meanwhile.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace Kavo
