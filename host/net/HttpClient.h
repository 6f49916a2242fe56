#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class RunLoop;

/// One request as the client sends it. Only https is ever spoken, redirects included; certificates and names are
/// checked against the system's authorities, or those of `caFile`, unless `slackCerts` is set.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    /// Fields in order; a field named twice is sent twice.
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
    /// User name and password for basic authentication; they never follow a redirect to another host.
    std::optional<std::pair<std::string, std::string>> basicAuth;
    std::string caFile;
    bool slackCerts = false;
    /// Off: a 3xx reply ends the transfer as it stands (its head and "Location" reach the sink), so that the
    /// caller can weigh each hop itself.
    bool followRedirects = true;
};

/// The head of the final response (followed redirects' heads are forgotten).
struct HttpHead {
    int status = 0;
    std::string statusLine;  // without its line break
    std::vector<std::pair<std::string, std::string>> fields;
};

/// Why a transfer failed.
enum class HttpFailure : int {
    Resolve = 1,         // the host name did not resolve
    Connect = 2,         // nobody took the connection
    ConnectionLost = 3,  // the connection failed after data had come
    Certificate = 4,     // the peer's certificate or name did not check out
    TooLarge = 5,        // the head or the body passed its limit
    Redirects = 6,       // too many redirects
    Refused = 7,         // an address or redirect the client will not follow (not https)
    Other = 8,
};

/// What a transfer reports, on the run loop's thread, in order: at most one head, body blocks of 1 to
/// `kBodyBlock` bytes, then exactly one of end or failure. Nothing comes after `HttpClient::Cancel`.
class HttpSink {
public:
    virtual ~HttpSink() = default;
    virtual void OnHead(const HttpHead& head) = 0;
    virtual void OnBody(const uint8_t* bytes, size_t length) = 0;
    virtual void OnEnd() = 0;
    virtual void OnFailure(HttpFailure failure, const std::string& text) = 0;
};

enum class TransferId : uint64_t { None = 0 };

/// HTTP transfers for one run loop: a network thread drives libcurl's multi interface and posts every event of a
/// transfer to the loop in order, so the sinks hear them on the loop's thread. While a transfer is in flight the
/// loop counts pending work (a virtual clock then waits real time for it).
///
/// Limits: a head of `kMaxHeadBytes`, a body of `kMaxBodyBytes`; past either the transfer fails as `TooLarge`.
class HttpClient {
public:
    static constexpr size_t kBodyBlock = 2048;
    static constexpr size_t kMaxHeadBytes = size_t(64) * 1024;
    static constexpr size_t kMaxBodyBytes = size_t(16) * 1024 * 1024;
    static constexpr long kMaxRedirects = 10;
    static constexpr const char* kTooLargeText = "Reply too large.";

    explicit HttpClient(RunLoop& loop);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a transfer; the sink must outlive it or be cancelled first.
    TransferId Start(HttpRequest request, HttpSink* sink);
    /// Stops a transfer and closes its connection; its sink hears nothing more, including events already posted.
    void Cancel(TransferId id);
    /// Transfers started so far.
    uint64_t Started() const;

    /// The state the network thread and the loop's thread share (the implementation's).
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

/// The parts of an address the client cares about; none when it does not parse.
struct HttpAddress {
    std::string scheme;  // lower case
    std::string host;
    std::string pathAndQuery;  // "/" at least
};
std::optional<HttpAddress> ParseHttpAddress(const std::string& url);

}  // namespace host
