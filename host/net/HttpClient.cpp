/*
 * Runs HTTPS transfers on a network thread and hands their events to sinks on the run loop's
 * thread. `Start` and `Cancel` fill two queues under `lock` and wake the network thread, whose
 * loop in `Run` takes them, drives curl and has curl's callbacks post closures to the loop. A
 * transfer's `Gate`, read and closed on the loop's thread, decides whether a closure still reaches
 * the sink, so a cancel takes effect without waiting for the network thread. Body bytes are
 * counted while they wait in the loop, and a slow loop pauses the transfer.
 */
#include "host/net/HttpClient.h"

#include "host/core/RunLoop.h"
#include "host/net/ResponseHead.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace host {

namespace {

// Longest sleep of the network thread in one turn; socket activity or `curl_multi_wakeup` ends it
// sooner.
constexpr int kPollMs = 1000;
/// Body bytes a transfer may have posted ahead of the loop, and the level at which a paused one goes on.
constexpr size_t kMaxBacklog = size_t(64) * 1024;
// Well below `kMaxBacklog`, so that a paused transfer does not flip between pausing and resuming
// with each delivered block.
constexpr size_t kResumeBacklog = size_t(16) * 1024;

void InitCurlOnce() {
    // A function-local static is initialised once even when several threads arrive together.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

}  // namespace

/// Opened while a transfer may still reach its sink; only the loop's thread touches it.
struct Gate {
    bool open = true;
};

// State of one transfer. Its `unique_ptr` moves from `incoming` to `running` while the object
// keeps its heap address; curl holds raw pointers to it, to its body and to `errorText`, so it
// must outlive `easy`.
struct Transfer {
    TransferId id = TransferId::None;
    CURL* easy = nullptr;
    curl_slist* fields = nullptr;
    HttpRequest request;
    HttpSink* sink = nullptr;
    std::shared_ptr<Gate> gate;
    HttpClient::Shared* shared = nullptr;

    ResponseHeadParser parser;
    HttpHead head;
    // Set by `PostHead`; it keeps a second end of head, such as the one after trailers, from being
    // reported.
    bool headPosted = false;
    size_t bodyBytes = 0;
    bool tooLarge = false;
    bool anyData = false;
    // Body bytes posted and not yet delivered: past kMaxBacklog the transfer pauses until the loop catches up.
    std::shared_ptr<std::atomic<size_t>> backlog = std::make_shared<std::atomic<size_t>>(0);
    bool paused = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

struct HttpClient::Shared : std::enable_shared_from_this<HttpClient::Shared> {
    explicit Shared(RunLoop& runLoop) : loop(runLoop) {}

    RunLoop& loop;
    CURLM* multi = nullptr;
    std::thread thread;
    std::atomic<bool> stopping{false};

    // Handed from the loop's thread to the network thread.
    std::mutex lock;
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::vector<TransferId> cancels;

    // The network thread's own.
    std::map<TransferId, std::unique_ptr<Transfer>> running;

    // The loop's thread's own.
    uint64_t lastId = 0;
    // Holds a gate until its transfer is cancelled or its final event runs.
    std::map<TransferId, std::shared_ptr<Gate>> gates;

    void Run();
    void TakeRequests();
    void Begin(std::unique_ptr<Transfer> transfer);
    void Finish(TransferId id, CURLcode result);
    void Drop(std::unique_ptr<Transfer> transfer);

    /// Posts one event of a transfer; it runs only while the transfer's gate is open.
    template <typename Event>
    void PostEvent(const Transfer& transfer, Event event) {
        // The closure shares ownership of the gate, so it can run after the transfer itself is
        // gone.
        loop.Post([gate = transfer.gate, sink = transfer.sink, event = std::move(event)]() mutable {
            if (gate->open) event(sink);
        });
    }
    void PostHead(Transfer& transfer);
    void PostFinal(Transfer& transfer, std::function<void(HttpSink*)> event);
};

namespace {

size_t OnHeaderLine(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const size_t length = size * count;
    using Step = ResponseHeadParser::Step;
    const Step step = transfer.parser.Line(std::string_view(data, length));
    // A 3xx head with a "Location" ends in `Step::Redirect` and is not posted here, as curl may go
    // on to another response. If it does not, the first body bytes or `Finish` post the head.
    if (step == Step::Final && !transfer.headPosted) {
        transfer.head = transfer.parser.Head();
        transfer.shared->PostHead(transfer);
    }
    if (transfer.parser.Bytes() > HttpClient::kMaxHeadBytes) {
        // Returning less than `length` makes curl abort with a write error; this flag is what
        // tells `FailureOf` the real cause.
        transfer.tooLarge = true;
        return 0;
    }
    transfer.anyData = true;
    return length;
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const size_t length = size * count;
    if (length == 0) return 0;
    // Tested before `bodyBytes` grows, because the refused bytes come again and would count twice.
    // The test looks at what already waits: at 65536 bytes another chunk still goes through, at
    // 65537 it does not.
    if (transfer.backlog->load() > kMaxBacklog) {
        transfer.paused = true;  // curl hands the same bytes again once resumed
        return CURL_WRITEFUNC_PAUSE;
    }
    transfer.bodyBytes += length;
    if (transfer.bodyBytes > HttpClient::kMaxBodyBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.anyData = true;
    if (!transfer.headPosted) {
        transfer.head = transfer.parser.Head();
        transfer.shared->PostHead(transfer);
    }
    // Raised before the post: the closure may run at once on the loop's thread, and its
    // `fetch_sub` would wrap the unsigned count if these bytes were not in it yet.
    transfer.backlog->fetch_add(length);
    HttpClient::Shared* shared = transfer.shared;
    // A copy, since curl's buffer is valid only during this callback.
    auto bytes = std::make_shared<std::string>(data, length);
    shared->loop.Post([gate = transfer.gate, sink = transfer.sink, backlog = transfer.backlog,
                       self = shared->weak_from_this(), bytes] {
        if (gate->open) {
            // 5000 bytes reach the sink as blocks of 2048, 2048 and 904.
            for (size_t at = 0; at < bytes->size(); at += HttpClient::kBodyBlock) {
                const size_t part = std::min(HttpClient::kBodyBlock, bytes->size() - at);
                sink->OnBody(reinterpret_cast<const uint8_t*>(bytes->data() + at), part);
                // The sink may cancel its own transfer from within `OnBody`.
                if (!gate->open) break;
            }
        }
        // The bytes leave the count even behind a closed gate. `fetch_sub` returns the old value,
        // hence the second subtraction: 20000 waiting less 8000 leaves 12000, under the mark of
        // 16384, so the network thread is woken to resume.
        if (backlog->fetch_sub(bytes->size()) - bytes->size() <= kResumeBacklog) {
            if (auto alive = self.lock()) curl_multi_wakeup(alive->multi);
        }
    });
    return length;
}

HttpFailure FailureOf(const Transfer& transfer, CURLcode result) {
    if (transfer.tooLarge) return HttpFailure::TooLarge;
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::Resolve;
        case CURLE_COULDNT_CONNECT:
            return HttpFailure::Connect;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
            return HttpFailure::Certificate;
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpFailure::Redirects;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpFailure::Refused;
        case CURLE_OUT_OF_MEMORY:  // how curl refuses a header line past its own limit
            return HttpFailure::TooLarge;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
            return transfer.anyData ? HttpFailure::ConnectionLost : HttpFailure::Other;
        default:
            return HttpFailure::Other;
    }
}

}  // namespace

void HttpClient::Shared::PostHead(Transfer& transfer) {
    transfer.headPosted = true;
    PostEvent(transfer, [head = transfer.head](HttpSink* sink) { sink->OnHead(head); });
}

void HttpClient::Shared::PostFinal(Transfer& transfer, std::function<void(HttpSink*)> event) {
    loop.Post([self = weak_from_this(), gate = transfer.gate, sink = transfer.sink, id = transfer.id,
               event = std::move(event)] {
        // Erased before the event runs, so that a `Cancel` from inside `OnEnd` or `OnFailure`
        // finds no gate and does nothing. The weak pointer covers a client destroyed while this
        // closure waited.
        if (auto shared = self.lock()) shared->gates.erase(id);
        if (!gate->open) return;
        gate->open = false;
        event(sink);
    });
}

void HttpClient::Shared::Run() {
    while (!stopping.load()) {
        TakeRequests();
        for (auto& [id, transfer] : running) {
            if (transfer->paused && transfer->backlog->load() <= kResumeBacklog) {
                // Cleared before the call, since `curl_easy_pause` may run `OnBodyBytes` right
                // away and that may pause again; clearing it afterwards would lose the new pause.
                transfer->paused = false;
                curl_easy_pause(transfer->easy, CURLPAUSE_CONT);
            }
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            void* privateData = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
            // `Finish` removes the easy handle, which voids `message`, so the id and the result
            // are read beforehand as its arguments.
            Finish(static_cast<Transfer*>(privateData)->id, message->data.result);
        }
        // A wakeup sent since the last poll makes this one return at once, so a request queued
        // after `TakeRequests` does not wait out the timeout.
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
}

void HttpClient::Shared::TakeRequests() {
    std::deque<std::unique_ptr<Transfer>> taken;
    std::vector<TransferId> cancelled;
    {
        std::lock_guard hold(lock);
        taken.swap(incoming);
        cancelled.swap(cancels);
    }
    // Starts go before cancels: a transfer started and cancelled between two turns must be in
    // `running` for its cancel to find it, or it would run on.
    for (auto& transfer : taken) Begin(std::move(transfer));
    for (TransferId id : cancelled) {
        auto found = running.find(id);
        if (found == running.end()) continue;  // it ended before the cancel came
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        running.erase(found);
        Drop(std::move(transfer));
    }
}

void HttpClient::Shared::Begin(std::unique_ptr<Transfer> transfer) {
    Transfer& t = *transfer;
    const HttpRequest& r = t.request;
    CURL* easy = curl_easy_init();
    t.easy = easy;
    t.shared = this;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A proxy's answer to CONNECT is no response of the server's: the head parser must never see it as one.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A connection is never kept for a later transfer: cancelling one closes it, and the server sees that.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBodyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    if (r.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (r.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else {
            // `CURLOPT_POSTFIELDS` below makes this a POST in form; for another method, such as
            // PUT, this replaces the verb.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
        // The explicit size lets the body contain zero bytes. curl does not copy the body, which
        // stays in the transfer until `Drop` has cleaned up the handle.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    }
    for (const auto& [name, value] : r.fields) {
        t.fields = curl_slist_append(t.fields, (name + ": " + value).c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    t.fields = curl_slist_append(t.fields, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.fields);
    if (r.basicAuth) {
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(easy, CURLOPT_USERNAME, r.basicAuth->first.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, r.basicAuth->second.c_str());
    }
    if (!r.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, r.caFile.c_str());
    if (r.slackCerts) {
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    // Read now, because `transfer` is moved away in the same call that needs the id.
    const TransferId id = t.id;
    curl_multi_add_handle(multi, easy);
    running.emplace(id, std::move(transfer));
}

void HttpClient::Shared::Finish(TransferId id, CURLcode result) {
    auto found = running.find(id);
    if (found == running.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    running.erase(found);
    Transfer& t = *transfer;
    if (result == CURLE_OK && !t.tooLarge) {
        // Reached, for one, by a redirect reply that was not followed and had no body. Status 0
        // means that no status was read.
        if (!t.headPosted && t.parser.Head().status != 0) {
            t.head = t.parser.Head();
            PostHead(t);
        }
        PostFinal(t, [](HttpSink* sink) { sink->OnEnd(); });
    } else {
        const HttpFailure failure = FailureOf(t, result);
        std::string text = failure == HttpFailure::TooLarge ? kTooLargeText
                           : t.errorText[0] != '\0'         ? t.errorText
                                                            : curl_easy_strerror(result);
        PostFinal(t, [failure, text = std::move(text)](HttpSink* sink) { sink->OnFailure(failure, text); });
    }
    // Comes after `PostFinal`, so that the loop's count of pending work falls only once the final
    // event is queued.
    Drop(std::move(transfer));
}

void HttpClient::Shared::Drop(std::unique_ptr<Transfer> transfer) {
    // The handle leaves the multi before its cleanup, and the field list is freed last because
    // curl reads it by pointer. Runs on the network thread, or in the destructor once that thread
    // is joined.
    curl_multi_remove_handle(multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->fields);
    loop.RemovePendingWork();
}

HttpClient::HttpClient(RunLoop& loop) : shared_(std::make_shared<Shared>(loop)) {
    InitCurlOnce();
    // Must exist before the thread starts, for `Run` uses it straight away. The thread holds a raw
    // pointer to `Shared`, which the join in the destructor keeps valid.
    shared_->multi = curl_multi_init();
    shared_->thread = std::thread([shared = shared_.get()] { shared->Run(); });
}

HttpClient::~HttpClient() {
    // The flag is set before the wakeup, so the thread leaves its poll and sees it. After the join
    // no other thread touches `running` or `incoming`, and they are emptied without the lock.
    shared_->stopping.store(true);
    curl_multi_wakeup(shared_->multi);
    shared_->thread.join();
    for (auto& [id, gate] : shared_->gates) gate->open = false;
    for (auto& [id, transfer] : shared_->running) shared_->Drop(std::move(transfer));
    shared_->running.clear();
    // These did not get as far as `Begin` and have no curl handle, but `Start` counted them as
    // pending work.
    for (auto& transfer : shared_->incoming) {
        curl_slist_free_all(transfer->fields);
        shared_->loop.RemovePendingWork();
    }
    shared_->incoming.clear();
    curl_multi_cleanup(shared_->multi);
}

TransferId HttpClient::Start(HttpRequest request, HttpSink* sink) {
    auto transfer = std::make_unique<Transfer>();
    // Ids begin at 1, leaving 0 to `TransferId::None`.
    transfer->id = TransferId(++shared_->lastId);
    transfer->request = std::move(request);
    transfer->sink = sink;
    transfer->gate = std::make_shared<Gate>();
    const TransferId id = transfer->id;
    shared_->gates.emplace(id, transfer->gate);
    // Counted before the handover, or the network thread could finish the transfer and lower the
    // count first.
    shared_->loop.AddPendingWork();
    {
        std::lock_guard hold(shared_->lock);
        shared_->incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(shared_->multi);
    return id;
}

uint64_t HttpClient::Started() const {
    return shared_->lastId;
}

void HttpClient::Cancel(TransferId id) {
    auto found = shared_->gates.find(id);
    if (found == shared_->gates.end()) return;
    // This silences the sink at once; the connection closes later, when the network thread takes
    // the id from `cancels`.
    found->second->open = false;
    shared_->gates.erase(found);
    {
        std::lock_guard hold(shared_->lock);
        shared_->cancels.push_back(id);
    }
    curl_multi_wakeup(shared_->multi);
}

std::optional<HttpAddress> ParseHttpAddress(const std::string& url) {
    InitCurlOnce();
    CURLU* parsed = curl_url();
    std::optional<HttpAddress> address;
    // The flag admits schemes curl cannot transfer, so that the caller gets to see them in
    // `scheme`.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0') {
            std::string lower(scheme);
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            address = HttpAddress{lower, host, "/"};
            char* path = nullptr;
            char* query = nullptr;
            if (curl_url_get(parsed, CURLUPART_PATH, &path, 0) == CURLUE_OK && path[0] != '\0') {
                address->pathAndQuery = path;
            }
            // curl gives the query without its question mark: "/a" and "b=1" join to "/a?b=1".
            // Port, user and fragment are left out.
            if (curl_url_get(parsed, CURLUPART_QUERY, &query, 0) == CURLUE_OK) {
                address->pathAndQuery += "?";
                address->pathAndQuery += query;
            }
            curl_free(path);
            curl_free(query);
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return address;
}

}  // namespace host
