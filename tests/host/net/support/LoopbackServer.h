#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testnet {

/// An authority and three leaves made with OpenSSL when a test starts, written as PEM files into a fresh folder:
/// the authority (EC P-256), a good leaf for IP 127.0.0.1 and "localhost" valid one day either side, an expired
/// leaf, and a leaf for another name. The client trusts `caFile`.
struct TestCertificates {
    std::string folder;
    std::string caFile;
    std::string goodCert, goodKey;
    std::string expiredCert, expiredKey;
    std::string wrongNameCert, wrongNameKey;

    /// Made once per test program.
    static const TestCertificates& Get();
};

enum class Leaf { Good, Expired, WrongName };

/// One request as the server read it.
struct SeenRequest {
    std::string method;
    std::string target;  // path and query, as sent
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
    std::string Field(const std::string& name) const;  // first match, any case; "" without
};

/// How the server answers one connection.
struct Reply {
    enum class Kind {
        Plain,              // status, fields, body (Content-Length unless chunked)
        NeverAnswer,        // reads the request and says nothing
        HeadThenSilence,    // the head (Content-Length 100), then nothing
        Trickle,            // the head, then one byte of the body every 100 ms
        ResetMidBody,       // half the body, then a reset (SO_LINGER 0)
        LongerLength,       // a "Content-Length" past the body, then a clean close
        ShorterLength,      // a "Content-Length" short of what follows
        BadChunk,           // chunked with a size that is no number
        EndlessBody,        // body bytes at full speed until the client goes
        EndlessHeaderLine,  // one header line that never ends
    };
    Kind kind = Kind::Plain;
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
    bool chunked = false;
    int delayMs = 0;  // before the head
    /// A whole response written as it stands (head and body), shared so that no reply copies it.
    std::shared_ptr<const std::string> raw;

    static Reply Text(int status, const std::string& reason, const std::string& contentType, std::string body);
    static Reply Redirect(int status, const std::string& location);
    static Reply Of(Kind kind, std::string body = {});
};

/// A TLS server on 127.0.0.1 (port chosen by the system) on its own threads, one request a connection, for the
/// tests of the online code. The handler answers each request; every request is recorded. Every wait is bounded.
class LoopbackServer {
public:
    using Handler = std::function<Reply(const SeenRequest&)>;

    explicit LoopbackServer(Handler handler, Leaf leaf = Leaf::Good);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    /// "https://127.0.0.1:PORT" followed by the path.
    std::string Url(const std::string& path = "/") const;
    std::vector<SeenRequest> Requests() const;
    size_t RequestCount() const;
    int Connections() const { return connections_.load(); }
    /// Connections the client closed while the server still waited on them.
    int ClosedByClient() const { return closedByClient_.load(); }
    /// Connections whose reply is still being written or held.
    int OpenNow() const { return open_.load(); }

private:
    void AcceptLoop();
    void Serve(int socket);

    Handler handler_;
    std::shared_ptr<void> context_;  // the SSL_CTX
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> closedByClient_{0};
    std::atomic<int> open_{0};
    mutable std::mutex lock_;
    std::vector<SeenRequest> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

/// A plain TCP listener that only counts the connections made to it.
class PlainListener {
public:
    PlainListener();
    ~PlainListener();
    int Port() const { return port_; }
    int Connections() const { return connections_.load(); }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
};

/// A loopback port with nobody listening (bound, then closed).
int ClosedPort();

/// Calls `pump` until `done` holds or `limit` passes; whether it held.
bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testnet
