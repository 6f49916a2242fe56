// A 1 MiB JSON reply over loopback TLS, delivered as a parsed document through the transaction, the service manager
// and the in-place parse, against the plain way: libcurl's easy interface into a std::string, then RapidJSON's
// Parse of it. Both fetch the same reply from the same server in the same run, one after the other. Ours may take
// at most 1.3 times as long (the "ratio" counter is the peer's time over ours; goal at least 1 / 1.3), and it holds
// the body in one buffer: its peak of memory taken beyond what it started with stays under 1.5 times the body,
// reported beside the peer's. Memory is counted through the program's operator new, which both ways use (RapidJSON
// is given an allocator over it); libcurl's own buffers are outside the count on both sides.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "benchmarks/support/CountedMemory.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/StringUtils.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/host/net/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using namespace Kavo;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kSlowestRatio = 1.3;  // our time over the peer's, at most
constexpr size_t kBodyBytes = 1024 * 1024;

/// RapidJSON's base allocator over operator new, so that its document is counted as ours is.
struct CountedAllocator {
    static const bool kNeedFree = true;
    void* Malloc(size_t size) { return size == 0 ? nullptr : ::operator new(size); }
    void* Realloc(void* old, size_t oldSize, size_t newSize) {
        if (newSize == 0) {
            Free(old);
            return nullptr;
        }
        void* block = ::operator new(newSize);
        if (old != nullptr) {
            std::memcpy(block, old, std::min(oldSize, newSize));
            ::operator delete(old);
        }
        return block;
    }
    static void Free(void* block) { ::operator delete(block); }
};
using PeerDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<CountedAllocator>, CountedAllocator>;

/// About 1 MiB of catalogue-like JSON: objects with an id, a title, a long description and a few tags.
std::string MakeBody() {
    std::string body = "[";
    for (int i = 0; body.size() < kBodyBytes - 2000; ++i) {
        if (i > 0) body += ",";
        body += "{\"id\":" + std::to_string(i) + ",\"title\":\"Item " + std::to_string(i) + "\",\"description\":\"";
        for (int k = 0; k < 30; ++k) body += "a garden of words \\u00e9 ";
        body += "\",\"tags\":[\"one\",\"two\"],\"price\":" + std::to_string(i * 0.25) + "}";
    }
    body += "]";
    return body;
}

struct Delivered : NetworkServiceListener {
    int results = 0;
    uint32_t elements = 0;
    void OnServiceResult(JsonDocument* document, int32_t) override {
        ++results;
        elements = document->GetRoot() != nullptr ? document->GetRoot()->GetChildCount() : 0;
    }
    void OnServiceImage(::ImageLib::Image**, int32_t) override {}
    void OnServiceData(Buffer*, int32_t) override {}
    void OnServiceError(JsonDocument*, int32_t) override { results = -1000; }
};

size_t WriteToString(char* data, size_t size, size_t count, void* context) {
    static_cast<std::string*>(context)->append(data, size * count);
    return size * count;
}

/// A headless host with the framework's application, and the server of the reply.
class Setting {
public:
    Setting() {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        std::string pattern = (fs::temp_directory_path() / "kavo-online-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        mRoot = pattern;
        fs::create_directories(mRoot / "resources");
        SetBundleResourceFolder((mRoot / "resources").string());
        SetDocumentsFolder((mRoot / "documents").string());
        SetAppDriverFactory(&Testing::MakeRecordingAppDriver);
        host::Options options;
        options.userDir = (mRoot / "user").string();
        mHost = std::make_unique<host::HeadlessHost>(options);
        AttachHost(mHost.get());
        mApp = std::make_unique<Testing::TestApp>();
        mApp->SetString("online.ca_file", StringToWString(testnet::TestCertificates::Get().caFile));
        mBody = MakeBody();
        auto raw =
            std::make_shared<const std::string>("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                                "Content-Length: " +
                                                std::to_string(mBody.size()) + "\r\nConnection: close\r\n\r\n" + mBody);
        mServer = std::make_unique<testnet::LoopbackServer>([raw](const testnet::SeenRequest&) {
            testnet::Reply reply;
            reply.raw = raw;
            return reply;
        });
        mRequest.BeginObject();
        mRequest.AddString("url", mServer->Url("/catalogue.json"));
        mRequest.EndObject();
    }
    ~Setting() {
        mServer.reset();
        mManager.CancelAll();
        mApp.reset();
        AttachHost(nullptr);
        mHost.reset();
        SetAppDriverFactory(nullptr);
        std::error_code error;
        fs::remove_all(mRoot, error);
    }

    /// Ours: one request through the manager, until its document is delivered; the number of elements.
    uint32_t FetchOurs() {
        Delivered delivered;
        mManager.Request(mRequest, &delivered, 1);
        while (delivered.results == 0) mHost->GetRunLoop().RunOnce(mHost->Clock().NowNs() + 10'000'000);
        return delivered.results == 1 ? delivered.elements : 0;
    }
    /// The peer: the easy interface into a string, then RapidJSON.
    uint32_t FetchPeer() {
        std::string body;
        CURL* easy = curl_easy_init();
        const std::string url = mServer->Url("/catalogue.json");
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_CAINFO, testnet::TestCertificates::Get().caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteToString);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        const CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (result != CURLE_OK) return 0;
        PeerDocument document;
        document.Parse(body.c_str(), body.size());
        return document.HasParseError() || !document.IsArray() ? 0 : document.Size();
    }
    bool Ready() const { return mServer != nullptr; }
    size_t BodyBytes() const { return mBody.size(); }

private:
    fs::path mRoot;
    std::unique_ptr<host::HeadlessHost> mHost;
    std::unique_ptr<Testing::TestApp> mApp;
    std::unique_ptr<testnet::LoopbackServer> mServer;
    std::string mBody;
    JsonDocument mRequest;
    NetworkServiceManager mManager;
};

template <typename Fetch>
double Timed(Fetch fetch, uint32_t* elements, size_t* peakExtra) {
    const size_t start = BenchMemory::StartPeak();
    const auto begin = std::chrono::steady_clock::now();
    *elements = fetch();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    *peakExtra = std::max(*peakExtra, BenchMemory::PeakSince(start));
    return seconds;
}

void ServiceReply(benchmark::State& state) {
    Setting setting;
    if (!setting.Ready()) {
        state.SkipWithError("no server");
        return;
    }
    double ours = 0;
    double peer = 0;
    size_t oursPeak = 0;
    size_t peerPeak = 0;
    for (auto _ : state) {
        uint32_t oursElements = 0;
        uint32_t peerElements = 0;
        ours += Timed([&] { return setting.FetchOurs(); }, &oursElements, &oursPeak);
        peer += Timed([&] { return setting.FetchPeer(); }, &peerElements, &peerPeak);
        if (oursElements == 0 || oursElements != peerElements) {
            state.SkipWithError("the two ways did not read the same reply");
            return;
        }
    }
    const double body = double(setting.BodyBytes());
    state.counters["ratio"] = ours > 0 ? peer / ours : 0;
    state.counters["goal"] = 1.0 / kSlowestRatio;
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["peer_ms"] = peer * 1000 / double(state.iterations());
    state.counters["body_MiB"] = body / kMiB;
    state.counters["ours_peak_MiB"] = double(oursPeak) / kMiB;
    state.counters["peer_peak_MiB"] = double(peerPeak) / kMiB;
    state.counters["ours_peak_over_body"] = double(oursPeak) / body;
}
BENCHMARK(ServiceReply)->Name("ServiceReply/ours_vs_peer")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
