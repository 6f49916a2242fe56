#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The application's HTTP driver and the two interfaces of one request: what its caller configures, starts and
// queries, and what it reports. framework/online implements them over the host's transfers.

namespace Kavo {

class IHttpTransaction;

/// What a transaction reports, on the main thread, in order: `OnHttpStarted` at most once when the response head
/// is there, `OnHttpData` for each block of 1 to 2048 body bytes (valid during the call only), then exactly one of
/// `OnHttpComplete` or `OnHttpError`. The transaction may be released inside those two, never inside the first two.
class IHttpListener {
public:
    virtual ~IHttpListener() = default;
    virtual void OnHttpStarted(IHttpTransaction* transaction) { (void)transaction; }
    virtual void OnHttpData(IHttpTransaction* transaction, const uint8_t* bytes, int32_t length) {
        (void)transaction;
        (void)bytes;
        (void)length;
    }
    virtual void OnHttpComplete(IHttpTransaction* transaction) { (void)transaction; }
    virtual void OnHttpError(IHttpTransaction* transaction) { (void)transaction; }
};

/// One HTTP request and its response. Configure it, `Start` it once, and `Release` it after its last callback
/// (or instead of starting it). The getters about the response answer their empty values until the head is there.
class IHttpTransaction {
public:
    virtual void SetListener(IHttpListener* listener) = 0;
    virtual void SetUserData(uintptr_t data) = 0;
    /// Replaces an earlier value of the same field.
    virtual void SetHeader(const std::string& name, const std::string& value) = 0;
    virtual void SetBody(const void* bytes, int32_t length) = 0;
    /// Seconds of silence after which the exchange fails; 0 for none.
    virtual void SetTimeout(int seconds) = 0;
    /// Asks for relaxed certificate checks; taken only where the settings allow it.
    virtual void SetSlackCerts(bool slack) = 0;
    virtual void SetBasicAuth(const std::string& user, const std::string& password) = 0;
    virtual void Start() = 0;
    /// Deletes the transaction; a running exchange stops without any callback.
    virtual void Release() = 0;
    virtual std::string GetUrl() = 0;
    virtual uintptr_t GetUserData() = 0;
    /// 0 before the head.
    virtual int GetStatusCode() = 0;
    virtual std::string GetStatusLine() = 0;
    /// -1 without a head, without the field, or when it is not a whole number.
    virtual int GetContentLength() = 0;
    virtual std::string GetResponseHeader(const std::string& name) = 0;
    /// The request as it goes out (request line, fields, body), credentials masked.
    virtual std::string GetSerializedRequest() = 0;
    /// Why the exchange failed; empty without a failure.
    virtual std::string GetErrorText() = 0;
    virtual ~IHttpTransaction() = default;
};

/// The network status values.
enum class NetworkStatus : int32_t {
    NetworkNotReachable = 0,
    NetworkReachableViaWWAN = 1,
    NetworkReachableViaWiFi = 2,
    NetworkStatusUnknown = 3,
};

class INetworkStatusListener {
public:
    virtual ~INetworkStatusListener() = default;
    virtual void OnNetworkStatusChanged(int status) = 0;
};

/// The platform's networking: it makes transactions and knows whether the network can be reached.
class IHttpDriver {
public:
    /// Runs the teardown calls in the order they were given, once the driver's transactions have fallen silent.
    virtual ~IHttpDriver() {
        for (const std::function<void()>& call : mTeardownCalls) call();
    }
    /// `call` runs when the driver goes: whoever holds a transaction it made and waits for its last callback
    /// releases it there, as that callback will never come.
    void CallAtTeardown(std::function<void()> call) { mTeardownCalls.push_back(std::move(call)); }
    virtual void Init() = 0;
    /// A new transaction, owned by the caller until its `Release`.
    virtual IHttpTransaction* CreateTransaction(const std::string& method, const std::string& url) = 0;
    /// A `NetworkStatus` value.
    virtual int GetNetworkStatus() = 0;
    /// Adds the listener once (a second add keeps one entry) and calls it at once with the current status.
    virtual void AddNetworkStatusListener(INetworkStatusListener* listener) = 0;
    virtual void RemoveNetworkStatusListener(INetworkStatusListener* listener) = 0;
    /// Every update step of the application; transfers report through the run loop, so nothing is due here.
    virtual void Update() {}

private:
    std::vector<std::function<void()>> mTeardownCalls;
};

/// The platform's HTTP driver (framework/online); the application owns it.
IHttpDriver* CreateHttpDriver();

}  // namespace Kavo
