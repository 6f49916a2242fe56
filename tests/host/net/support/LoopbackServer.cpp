#include "tests/host/net/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testnet {

namespace {

constexpr long kDay = 24 * 60 * 60;
// The longest a poll waits before its loop looks at the stop flag again; a larger value makes
// every server slower to shut down.
constexpr int kPollSliceMs = 20;
constexpr int kTrickleMs = 100;
constexpr size_t kChunk = 1000;

EVP_PKEY* NewKey() {
    return EVP_EC_gen("P-256");
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) throw std::runtime_error("bad certificate extension");
    // X509_add_ext stores a copy, so the extension made here is still ours to free.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// Makes either an authority or a server certificate, chosen by altNames: null gives a CA, a list
// gives a leaf for those names. With a null issuer and issuerKey the certificate signs itself. The
// times are offsets in seconds from now, negative for the past. The caller frees the result and
// keeps ownership of both keys.
X509* MakeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long fromSeconds,
               long toSeconds, const char* altNames, long serial) {
    X509* cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert), toSeconds);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer != nullptr ? issuer : cert;
    if (altNames == nullptr) {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert, signer, NID_basic_constraints, "CA:FALSE");
        AddExtension(cert, signer, NID_subject_alt_name, altNames);
        AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers the names, dates and extensions set above; a
    // later change would invalidate it.
    X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
    return cert;
}

void WritePem(const std::string& path, X509* cert) {
    FILE* file = std::fopen(path.c_str(), "w");
    PEM_write_X509(file, cert);
    std::fclose(file);
}

void WritePem(const std::string& path, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
}

// The port is left at zero in the bind, so the system picks a free one and getsockname reports
// which. Tests running side by side therefore don't compete for a fixed number. The caller owns
// the returned descriptor.
int ListenOnLoopback(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 256) != 0) {
        throw std::runtime_error("could not listen on loopback");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

/// Waits until the socket can be read or the time passes; false when it cannot be read.
bool WaitReadable(int fd, int ms) {
    pollfd entry{fd, POLLIN, 0};
    // poll also reports a hang-up or an error, though only POLLIN was asked for, so a departed
    // peer counts as readable and the next read discovers it.
    return poll(&entry, 1, ms) > 0;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

const TestCertificates& TestCertificates::Get() {
    // A static initialised by a lambda runs once even when several threads arrive together, so all
    // servers use the same files and authority.
    static const TestCertificates certificates = [] {
        TestCertificates made;
        std::string pattern = (std::filesystem::temp_directory_path() / "fenk-certs-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why it gets a writable string rather than a
        // literal.
        made.folder = mkdtemp(pattern.data());
        EVP_PKEY* caKey = NewKey();
        X509* ca = MakeCert(caKey, "Fenk Test Authority", nullptr, nullptr, -kDay, 30 * kDay, nullptr, 1);
        made.caFile = made.folder + "/ca.pem";
        WritePem(made.caFile, ca);
        struct LeafRow {
            std::string* cert;
            std::string* key;
            const char* name;
            long from;
            long to;
            const char* altNames;
        };
        // Each row differs from the good one in a single respect: the expired leaf's window ran
        // from three days ago to one day ago, and the wrong leaf is in date but names another
        // host. A client's refusal can thus be put down to that one cause.
        const LeafRow rows[] = {
            {&made.goodCert, &made.goodKey, "good", -kDay, kDay, "IP:127.0.0.1,DNS:localhost"},
            {&made.expiredCert, &made.expiredKey, "expired", -3 * kDay, -kDay, "IP:127.0.0.1,DNS:localhost"},
            {&made.wrongNameCert, &made.wrongNameKey, "wrong", -kDay, kDay, "DNS:elsewhere.invalid"},
        };
        long serial = 2;
        for (const LeafRow& row : rows) {
            EVP_PKEY* key = NewKey();
            X509* cert = MakeCert(key, row.name, ca, caKey, row.from, row.to, row.altNames, serial++);
            *row.cert = made.folder + "/" + row.name + ".pem";
            *row.key = made.folder + "/" + row.name + ".key";
            WritePem(*row.cert, cert);
            WritePem(*row.key, key);
            X509_free(cert);
            EVP_PKEY_free(key);
        }
        X509_free(ca);
        EVP_PKEY_free(caKey);
        return made;
    }();
    // The folder goes when the program ends.
    static const struct Remover {
        // Statics are destroyed in reverse order of construction, so this runs while the
        // certificates, and the folder string within, still exist.
        ~Remover() {
            // With an error_code, a failed removal is ignored instead of throwing out of a
            // destructor.
            std::error_code error;
            std::filesystem::remove_all(certificates.folder, error);
        }
    } remover;
    return certificates;
}

// Field names match in any case, as HTTP requires, and the first match wins. An absent field and
// one with an empty value both give an empty string.
std::string SeenRequest::Field(const std::string& name) const {
    for (const auto& [field, value] : fields) {
        if (EqualsIgnoringCase(field, name)) return value;
    }
    return {};
}

Reply Reply::Text(int status, const std::string& reason, const std::string& contentType, std::string body) {
    Reply reply;
    reply.status = status;
    reply.reason = reason;
    if (!contentType.empty()) reply.fields.emplace_back("Content-Type", contentType);
    reply.body = std::move(body);
    return reply;
}

Reply Reply::Redirect(int status, const std::string& location) {
    Reply reply;
    reply.status = status;
    reply.reason = "Found";
    reply.fields.emplace_back("Location", location);
    return reply;
}

Reply Reply::Of(Kind kind, std::string body) {
    Reply reply;
    reply.kind = kind;
    reply.body = std::move(body);
    return reply;
}

LoopbackServer::LoopbackServer(Handler handler, Leaf leaf) : handler_(std::move(handler)) {
    // A client that goes away mid-reply must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    const TestCertificates& certs = TestCertificates::Get();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    const std::string& cert = leaf == Leaf::Good      ? certs.goodCert
                              : leaf == Leaf::Expired ? certs.expiredCert
                                                      : certs.wrongNameCert;
    const std::string& key = leaf == Leaf::Good      ? certs.goodKey
                             : leaf == Leaf::Expired ? certs.expiredKey
                                                     : certs.wrongNameKey;
    if (SSL_CTX_use_certificate_file(context, cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("could not load the test certificate");
    }
    // shared_ptr<void> knows nothing of the type it holds, so the deleter casts back before
    // freeing.
    context_ = std::shared_ptr<void>(context, [](void* c) { SSL_CTX_free(static_cast<SSL_CTX*>(c)); });
    listener_ = ListenOnLoopback(&port_);
    // The thread starts last because it uses the listener at once and its workers use the TLS
    // context.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    // The order matters: the flag ends the loops, and joining the acceptor first means no worker
    // can be added while the list is walked. The listener closes only when nobody polls it any
    // more.
    stopping_.store(true);
    acceptor_.join();
    for (std::thread& worker : workers_) worker.join();
    close(listener_);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<SeenRequest> LoopbackServer::Requests() const {
    // Workers append while a test reads, so the list is copied under the lock and the caller gets
    // a snapshot.
    std::lock_guard hold(lock_);
    return requests_;
}

size_t LoopbackServer::RequestCount() const {
    std::lock_guard hold(lock_);
    return requests_.size();
}

void LoopbackServer::AcceptLoop() {
    while (!stopping_.load()) {
        if (!WaitReadable(listener_, kPollSliceMs)) continue;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted before the handshake, so a client that rejects the certificate still shows up as
        // a connection.
        connections_.fetch_add(1);
        // Only this thread touches workers_, so the list needs no lock. Finished threads stay in
        // it until the destructor joins them.
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

namespace {

/// One TLS connection of the server.
struct Connection {
    SSL* ssl = nullptr;
    int fd = -1;
    const std::atomic<bool>* stopping = nullptr;

    /// Reads with a bounded wait; 0 when the peer closed or failed, -1 on a slice with nothing.
    int Read(char* into, int size) {
        // TLS decrypts whole records, so bytes may be waiting inside the SSL object while the
        // socket itself is quiet. Polling without asking SSL_pending first could miss the rest of
        // a record larger than the caller's buffer.
        if (SSL_pending(ssl) == 0 && !WaitReadable(fd, kPollSliceMs)) return -1;
        const int got = SSL_read(ssl, into, size);
        if (got > 0) return got;
        const int error = SSL_get_error(ssl, got);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return -1;
        return 0;
    }
    // Returns false once the connection fails or a send runs into the time limit that Serve sets.
    bool Write(const std::string& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            const int put = SSL_write(ssl, bytes.data() + at, int(bytes.size() - at));
            if (put <= 0) return false;
            at += size_t(put);
        }
        return true;
    }
    /// Holds the connection until the client closes it (true) or the server stops.
    bool HoldUntilClientCloses() {
        char scratch[256];
        while (!stopping->load()) {
            if (Read(scratch, sizeof scratch) == 0) return true;
        }
        return false;
    }
};

// The length field comes from the caller as a finished line with its line ending, so a reply can
// state a wrong length, use chunks or, with an empty string, state none.
std::string HeadText(const Reply& reply, const std::string& lengthField) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.fields) head += name + ": " + value + "\r\n";
    head += lengthField;
    head += "Connection: close\r\n\r\n";
    return head;
}

}  // namespace

void LoopbackServer::Serve(int fd) {
    open_.fetch_add(1);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_.get()));
    SSL_set_fd(ssl, fd);
    Connection c{ssl, fd, &stopping_};
    bool lingerZero = false;
    bool accepted = false;
    // Waits in slices for the client's first bytes, since SSL_accept blocks and a client that
    // connects and says nothing would otherwise hold up the destructor's join.
    while (!stopping_.load()) {
        if (!WaitReadable(fd, kPollSliceMs)) continue;
        accepted = SSL_accept(ssl) == 1;
        break;
    }
    // Limits a blocked send to two seconds. Without it, a client that stays connected but stops
    // reading would keep the worker inside SSL_write, where it can't see the stop flag.
    timeval sendLimit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    // Reads the head and a body of "Content-Length" bytes.
    std::string text;
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    bool complete = false;
    char block[16384];
    while (accepted && !stopping_.load() && !complete) {
        const int got = c.Read(block, sizeof block);
        if (got == 0) break;
        if (got < 0) continue;
        text.append(block, size_t(got));
        if (headEnd == std::string::npos) {
            headEnd = text.find("\r\n\r\n");
            // Until the blank line arrives, headEnd is npos, and npos + 4 wraps round to 3; going
            // on would take any three bytes for a complete request.
            if (headEnd == std::string::npos) continue;
            const std::string head = text.substr(0, headEnd);
            const size_t lengthAt = head.find("\r\nContent-Length: ");
            // The 18 skips the searched text: two line-end characters, the 14 letters of the name,
            // the colon and the space. The leading line end keeps the match at the start of a
            // line.
            if (lengthAt != std::string::npos) wanted = std::strtoul(head.c_str() + lengthAt + 18, nullptr, 10);
        }
        // For "POST /a HTTP/1.1" with only "Content-Length: 5", the head ends at 35, so the
        // request is complete at 35 + 4 + 5 = 44 bytes.
        complete = text.size() >= headEnd + 4 + wanted;
    }
    if (complete) {
        SeenRequest request;
        const std::string head = text.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        // The target lies between the first and the last space: in "GET /a HTTP/1.1" these are at
        // 3 and 6, which leaves the two characters "/a".
        const size_t space1 = requestLine.find(' ');
        const size_t space2 = requestLine.rfind(' ');
        request.method = requestLine.substr(0, space1);
        request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
        // lineEnd stands on the line break before the next field. The head was cut before its
        // blank line, so the last field has no break after it and next becomes npos, which ends
        // the loop.
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line =
                head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                size_t valueAt = colon + 1;
                while (valueAt < line.size() && line[valueAt] == ' ') ++valueAt;
                request.fields.emplace_back(line.substr(0, colon), line.substr(valueAt));
            }
            lineEnd = next;
        }
        request.body = text.substr(headEnd + 4, wanted);
        {
            // Recorded before the handler runs, so a test that has its reply will also find the
            // request in the list. The lock is released first, which lets a handler call Requests
            // itself; handlers of several connections may run at once.
            std::lock_guard hold(lock_);
            requests_.push_back(request);
        }
        const Reply reply = handler_(request);
        // This sleep doesn't watch the stop flag, so the destructor waits out the whole delay.
        if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        using Kind = Reply::Kind;
        const std::string length = "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        bool held = false;
        switch (reply.kind) {
            case Kind::Plain:
                // Raw text wins over the chunked setting and goes out exactly as given, so it must
                // bring its own status line and head.
                if (reply.raw) {
                    c.Write(*reply.raw);
                } else if (reply.chunked) {
                    std::string body;
                    // A body of 2500 bytes becomes chunks of 1000, 1000 and 500, with the sizes in
                    // hexadecimal: 3e8, 3e8 and 1f4. An empty body sends just the closing zero
                    // chunk.
                    for (size_t at = 0; at < reply.body.size(); at += kChunk) {
                        const std::string part = reply.body.substr(at, kChunk);
                        char size[16];
                        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
                        body += size + part + "\r\n";
                    }
                    body += "0\r\n\r\n";
                    c.Write(HeadText(reply, "Transfer-Encoding: chunked\r\n") + body);
                } else {
                    c.Write(HeadText(reply, length) + reply.body);
                }
                break;
            case Kind::NeverAnswer:
                held = c.HoldUntilClientCloses();
                break;
            case Kind::HeadThenSilence:
                // Promises 100 bytes and sends none, so the client has a valid head and waits for
                // a body.
                c.Write(HeadText(reply, "Content-Length: 100\r\n"));
                held = c.HoldUntilClientCloses();
                break;
            case Kind::Trickle: {
                c.Write(HeadText(reply, length));
                for (char byte : reply.body) {
                    if (stopping_.load()) break;
                    // Sleeps before each byte, so a body of 20 bytes takes about two seconds, and
                    // the flag is checked between bytes.
                    std::this_thread::sleep_for(std::chrono::milliseconds(kTrickleMs));
                    if (!c.Write(std::string(1, byte))) break;
                }
                break;
            }
            case Kind::ResetMidBody:
                c.Write(HeadText(reply, length) + reply.body.substr(0, reply.body.size() / 2));
                // Gives the client time to read the first half, because a reset can discard data
                // that has arrived but not been read.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                lingerZero = true;
                break;
            case Kind::LongerLength:
                // A 10-byte body is announced as 40, so the connection ends with 30 bytes still
                // owed.
                c.Write(HeadText(reply, "Content-Length: " + std::to_string(reply.body.size() * 4) + "\r\n") +
                        reply.body);
                break;
            case Kind::ShorterLength:
                c.Write(HeadText(reply, "Content-Length: " + std::to_string(reply.body.size() / 2) + "\r\n") +
                        reply.body);
                break;
            case Kind::BadChunk:
                // "zz" is no hexadecimal number, so the very first chunk size can't be parsed.
                c.Write(HeadText(reply, "Transfer-Encoding: chunked\r\n") + "zz\r\nhello\r\n0\r\n\r\n");
                break;
            case Kind::EndlessBody: {
                // With no length and no chunks, the body lasts until the connection closes, so the
                // client sees no end to it.
                c.Write(HeadText(reply, ""));
                const std::string fill(16384, 'x');
                while (!stopping_.load() && c.Write(fill)) {}
                held = true;
                break;
            }
            case Kind::EndlessHeaderLine: {
                c.Write("HTTP/1.1 200 OK\r\nX-Endless: ");
                const std::string fill(16384, 'a');
                while (!stopping_.load() && c.Write(fill)) {}
                held = true;
                break;
            }
        }
        // The endless kinds set held however their loop ended, so the flag is checked here to
        // avoid counting a connection that the server itself gave up.
        if (held && !stopping_.load()) closedByClient_.fetch_add(1);
    } else if (!stopping_.load()) {
        // The client left before a complete request arrived, which includes a handshake that
        // failed.
        closedByClient_.fetch_add(1);
    }
    if (lingerZero) {
        // Lingering for zero seconds makes close send a reset instead of an orderly end.
        // SSL_shutdown is skipped too, so the client gets no TLS closing notice.
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    } else {
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    // SSL_set_fd leaves the descriptor with the caller, so SSL_free doesn't close it and this
    // must. The open count drops only afterwards, so zero means that counted sockets are closed.
    close(fd);
    open_.fetch_sub(1);
}

// Accepts each connection and closes it at once without reading or writing, so it needs no
// workers; a test can learn from the count whether anybody connected.
PlainListener::PlainListener() {
    listener_ = ListenOnLoopback(&port_);
    acceptor_ = std::thread([this] {
        while (!stopping_.load()) {
            if (!WaitReadable(listener_, kPollSliceMs)) continue;
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            connections_.fetch_add(1);
            close(fd);
        }
    });
}

PlainListener::~PlainListener() {
    stopping_.store(true);
    acceptor_.join();
    close(listener_);
}

// Takes a port the system just handed out and stops listening on it, so a connection there finds
// no listener.
int ClosedPort() {
    int port = 0;
    const int fd = ListenOnLoopback(&port);
    close(fd);
    return port;
}

// done is asked before the clock and before the first pump, so a condition already met returns
// true even with a limit of zero. The deadline is checked only between pumps, so a slow pump can
// overrun it.
bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump();
    }
    return true;
}

}  // namespace testnet
