/*
 * Drives the process-wide MetricsManager against a loopback HTTP server and checks which launch
 * events it sends, keeps or drops, and what it makes of the cache file it finds on disk. The
 * fixture holds the wall clock still, collects log lines, and answers GETs with a throttle
 * document and POSTs with scripted statuses. A typical test sets the server's answers, calls
 * `Serve`, reports network reach, activates the manager and pumps the host's loop until the posts
 * have arrived. The user folder and the server outlive a simulated restart while manager,
 * application and host are rebuilt, so the cache file carries state from one run to the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/foundation/Paths.h"
#include "framework/foundation/Url.h"
#include "framework/foundation/WallClock.h"
#include "framework/online/MetricsManager.h"
#include "framework/readers/JsonReader.h"
#include "host/core/Log.h"
#include "tests/framework/online/support/OnlineTest.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using testnet::LoopbackServer;
using testnet::Reply;
using testnet::SeenRequest;

// Nothing here moves this clock, so the posted times can be compared with the literal 1700000000
// and intervals such as the hour between throttle requests never run out.
std::atomic<int64_t> gNow{1'700'000'000};
int64_t TestNow() {
    return gNow.load();
}

// A file that is missing or can't be opened reads as an empty string, so callers check the size or
// content and not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

/// The launch types of every event the statistics server was sent, batch by batch.
std::vector<std::vector<std::string>> LaunchTypes(const std::vector<SeenRequest>& requests) {
    // One inner vector per POST, in the order the server saw them; the GETs for throttles are
    // skipped.
    std::vector<std::vector<std::string>> batches;
    for (const SeenRequest& request : requests) {
        if (request.method != "POST") continue;
        JsonDocument body;
        body.ClearInPlace().SetData(request.body.data(), request.body.size());
        // The document is both source and result: the raw body is loaded into its buffer, then
        // parsed in place.
        JsonReader().ParseBuffer(body, body, nullptr);
        std::vector<std::string> types;
        const JsonNode* payloads = body.GetArray("$.payloads");
        for (const JsonNode* p = payloads->FirstChild(); p != payloads->End(); p = p->Next()) {
            types.emplace_back(p->GetMemberString("LaunchType", "?"));
        }
        // A batch without events is still added, as an empty vector, so the number of batches
        // equals the number of POSTs.
        batches.push_back(types);
    }
    return batches;
}

class Telemetry : public OnlineTest {
protected:
    // Clock and log sink go in before the base set-up, so the application is already built under
    // them. The server starts here, but the application learns its address only from `Serve`.
    void SetUp() override {
        previousClock = SetWallClockSource(&TestNow);
        previousSink = host::SetLogSink([this](std::string_view line) { logged.emplace_back(line); });
        OnlineTest::SetUp();
        Configure();
        stats = std::make_unique<LoopbackServer>([this](const SeenRequest& request) {
            // `throttles` is read when the request comes in, so a test may set it at any time
            // before the first activation.
            if (request.method == "GET") return Reply::Text(200, "OK", "application/json", throttles);
            // Each POST uses up one scripted status, and an empty list means 200. With {503, 200,
            // 400} the first three posts get those answers and a fourth would get 200.
            const int status = statuses.empty() ? 200 : statuses.front();
            if (!statuses.empty()) statuses.erase(statuses.begin());
            return Reply::Text(status, status == 200 ? "OK" : "No", "application/json", "{}");
        });
    }
    // The manager goes first, while the server and the application it works with still exist. The
    // sink is put back because the installed one captures this fixture and must not outlive it.
    void TearDown() override {
        MetricsManager::DestroyInstance();
        stats.reset();
        OnlineTest::TearDown();
        host::SetLogSink(previousSink);
        SetWallClockSource(previousClock);
    }
    // Must be repeated after each `MakeRun`, since these values live in the application object and
    // a new one starts without them.
    void Configure() {
        app->mProdName = "Orrindel";
        app->mRegKey = "Kavo\\Fenk";
        app->mProductVersion = version;
    }
    // The two addresses differ in path so that targets can be told apart: events arrive at
    // "/stats/", throttle requests at "/v2/...".
    void Serve() {
        app->SetString("online.statistics_url", StringToWString(stats->Url("/stats/")));
        app->SetString("online.telemetry_url", StringToWString(stats->Url("")));
    }
    /// A new process on the same folders.
    void Restart() {
        // Dropping the manager makes the next `Instance()` construct a new one, which has only the
        // cache file to go by. `EndRun` leaves the user folder in place; only the final teardown
        // removes it.
        MetricsManager::DestroyInstance();
        EndRun();
        MakeRun();
        Configure();
        Serve();
    }
    void Reach(host::NetworkReach reach) { runHost->GetReachability().Report(reach); }
    // Counts since the server started, across restarts, so tests wait for running totals and not
    // for posts per run.
    size_t Posts() const {
        size_t count = 0;
        for (const SeenRequest& r : stats->Requests()) count += r.method == "POST" ? 1 : 0;
        return count;
    }
    // The server sees a request before the client has handled its answer. Waiting for the
    // in-flight count to reach zero as well makes `QueuedCount` settled afterwards. Gives false
    // once the pump's default limit of ten seconds is over.
    bool AwaitPosts(size_t count) {
        return PumpUntil([&] { return Posts() >= count && MetricsManager::Instance()->InFlightCount() == 0; });
    }
    std::string CachePath() const { return GetUserDataFolder() + "MetricsCache"; }

    WallClockReader previousClock = nullptr;
    std::function<void(std::string_view)> previousSink;
    std::vector<std::string> logged;
    std::string version = "1.0";
    std::string throttles = "{\"Throttles\":{}}";
    std::vector<int> statuses;
    std::unique_ptr<LoopbackServer> stats;
};

TEST_F(Telemetry, TheDeviceIdIsTheSaltedSha256OfTheIdentifierInBase64) {
    // printf 'saltsaltsaltsalt1\0ID' | sha256sum, the hex turned to bytes and base64.
    EXPECT_EQ(MetricsManager::HashDeviceId("ID", "saltsaltsaltsalt1"), "JVeYuGhbCBytx1F+uP3ejdjWN7Rr3J7cuGRgm/ZwVwQ=");
    // A SHA-256 digest is 32 bytes, and base64 turns 32 bytes into 4 * 11 = 44 characters with the
    // padding.
    EXPECT_EQ(MetricsManager::Instance()->GetDeviceId().size(), 44u);
}

TEST_F(Telemetry, AFreshFolderGetsItsCacheAtConstruction) {
    ASSERT_FALSE(std::filesystem::exists(CachePath()));
    MetricsManager::Instance();
    const std::string bytes = ReadFile(CachePath());
    ASSERT_GE(bytes.size(), 8u);
    // The explicit length is needed because the literal holds zero bytes; without it the string
    // would end after five.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x43\x52\x4D\x4D\x02\x00\x00\x00", 8));
}

// With no cache the first launch is an Install, a second activation in the same process a
// Foreground, a new process a Standard, and a new process with another product version an Upgrade.
TEST_F(Telemetry, LaunchTypesFollowTheFirstActivationTheProcessAndTheVersion) {
    Serve();
    Reach(host::NetworkReach::Direct);
    MetricsManager::Instance()->OnBecameActive();
    ASSERT_TRUE(AwaitPosts(1));
    MetricsManager::Instance()->OnBecameActive();
    ASSERT_TRUE(AwaitPosts(2));
    Restart();
    // The restart made a new host, so the reach has to be reported again before uploads can be
    // expected.
    Reach(host::NetworkReach::Direct);
    MetricsManager::Instance()->OnBecameActive();
    ASSERT_TRUE(AwaitPosts(3));
    version = "1.1";
    Restart();
    Reach(host::NetworkReach::Direct);
    MetricsManager::Instance()->OnBecameActive();
    ASSERT_TRUE(AwaitPosts(4));
    EXPECT_EQ(LaunchTypes(stats->Requests()),
              (std::vector<std::vector<std::string>>{{"Install"}, {"Foreground"}, {"Standard"}, {"Upgrade"}}));
    SeenRequest first;
    // The throttle GET may come before the first event, so the first POST is searched for and not
    // taken by index.
    for (const SeenRequest& r : stats->Requests()) {
        if (r.method == "POST") {
            first = r;
            break;
        }
    }
    EXPECT_EQ(first.target, "/stats/");
    EXPECT_EQ(first.Field("Content-Type"), "application/json");
    // Some of these strings span two neighbouring members, so they fix the order of the members as
    // well as their values.
    for (const char* member : {"\"ProductName\":\"Common\"", "\"Product\":\"Orrindel\"", "\"Platform\":\"iOS\"",
                               "\"SKUCode\":null,\"UnixTime\":1700000000", "\"meta\":{\"posttime\":1700000000}"}) {
        EXPECT_NE(first.body.find(member), std::string::npos) << member;
    }
}

// The old layout written here has no product version in it, so there is nothing to match against
// the running "1.0" and the launch counts as an Upgrade, not as an Install or a Standard.
TEST_F(Telemetry, AVersionOneCacheCountsTheNextLaunchAsAnUpgrade) {
    Buffer old;
    old.WriteInt32(int32_t(MetricsCache::kMagic));
    old.WriteInt32(1);
    old.WriteDouble(0.25);
    old.WriteInt32(77);  // the word version 1 had
    JsonDocument throttlesDoc;
    throttlesDoc.BeginObject();
    throttlesDoc.EndObject();
    throttlesDoc.SaveToBuffer(old);
    old.WriteInt32(0);
    // No manager has run yet to create the folder, and a file stream doesn't make missing
    // directories.
    std::filesystem::create_directories(GetUserDataFolder());
    std::ofstream(CachePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(old.GetDataPtr()), old.GetDataLen());
    Serve();
    Reach(host::NetworkReach::Direct);
    MetricsManager::Instance()->OnBecameActive();
    ASSERT_TRUE(AwaitPosts(1));
    // Getting 0.25 back shows that the old file was really read and not replaced by defaults.
    EXPECT_EQ(MetricsManager::Instance()->GetSampling(), 0.25);
    EXPECT_EQ(LaunchTypes(stats->Requests()), (std::vector<std::vector<std::string>>{{"Upgrade"}}));
}

TEST_F(Telemetry, AThrottleOfZeroRecordsNothingOnceItHasCome) {
    throttles = "{\"Throttles\":{\"AppLaunch\":{\"value\":0}}}";
    Serve();
    Reach(host::NetworkReach::Direct);
    MetricsManager* metrics = MetricsManager::Instance();
    metrics->OnBecameActive();  // asks for the throttles; this launch still has the built-in 1.0
    ASSERT_TRUE(AwaitPosts(1));
    // The event and the throttle request are independent, so a POST having arrived says nothing
    // about the GET.
    ASSERT_TRUE(PumpUntil([&] {
        for (const SeenRequest& r : stats->Requests()) {
            if (r.method == "GET") return true;
        }
        return false;
    }));
    // The server having seen the GET doesn't mean that the client has taken in the answer; this
    // gives it time to do so before the next activation.
    PumpFor(std::chrono::milliseconds(200));
    metrics->OnBecameActive();
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(Posts(), 1u);
    EXPECT_EQ(metrics->QueuedCount(), 0u);
    std::vector<std::string> gets;
    for (const SeenRequest& r : stats->Requests()) {
        if (r.method == "GET") gets.push_back(r.target);
    }
    EXPECT_EQ(gets, std::vector<std::string>{"/v2/orrindel-ios.json"});  // an hour has not passed
}

// After the 503 the Install stays queued and goes out again together with the next Foreground. The
// 400 empties the queue just as a success does.
TEST_F(Telemetry, AServerFailureKeepsTheBatchAndARefusalDropsIt) {
    statuses = {503, 200, 400};
    Serve();
    Reach(host::NetworkReach::Direct);
    MetricsManager* metrics = MetricsManager::Instance();
    metrics->OnBecameActive();
    ASSERT_TRUE(AwaitPosts(1));
    EXPECT_EQ(metrics->QueuedCount(), 1u);
    metrics->OnBecameActive();
    ASSERT_TRUE(AwaitPosts(2));
    EXPECT_EQ(metrics->QueuedCount(), 0u);
    metrics->OnBecameActive();
    ASSERT_TRUE(AwaitPosts(3));
    // Leaves room for an unwanted retry to show up before the posts are counted.
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Posts(), 3u);
    EXPECT_EQ(metrics->QueuedCount(), 0u);
    EXPECT_EQ(LaunchTypes(stats->Requests()),
              (std::vector<std::vector<std::string>>{{"Install"}, {"Install", "Foreground"}, {"Foreground"}}));
}

TEST_F(Telemetry, WithUsageSharingOffNothingIsSentOrKept) {
    Serve();
    Reach(host::NetworkReach::Direct);
    // Written before the manager is first asked for, so that the setting already holds at its
    // first activation.
    app->RegistryWriteBoolean("UsageSharing", false);
    MetricsManager* metrics = MetricsManager::Instance();
    metrics->OnBecameActive();
    metrics->OnBecameActive();
    PumpFor(std::chrono::milliseconds(300));
    // Counts requests of both kinds, so not even the throttles are asked for.
    EXPECT_EQ(stats->RequestCount(), 0u);
    EXPECT_EQ(metrics->QueuedCount(), 0u);
    metrics->OnEnteredBackground();
    Buffer bytes;
    bytes.SetData(ReadFile(CachePath()).data(), ReadFile(CachePath()).size());
    MetricsCache cache;
    ASSERT_TRUE(ReadMetricsCache(bytes, cache, nullptr));
    EXPECT_TRUE(cache.queue.empty());
}

TEST_F(Telemetry, NoUploadStartsWhileUnreachableAndTheFirstChangeStartsIt) {
    Serve();
    Reach(host::NetworkReach::None);
    MetricsManager* metrics = MetricsManager::Instance();
    metrics->OnBecameActive();
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(stats->RequestCount(), 0u);
    EXPECT_EQ(metrics->QueuedCount(), 1u);
    // No further activation follows: the change of reach alone has to set off the upload of the
    // waiting event.
    Reach(host::NetworkReach::Direct);
    ASSERT_TRUE(AwaitPosts(1));
    EXPECT_EQ(metrics->QueuedCount(), 0u);
}

TEST_F(Telemetry, ABadCacheLoadsAsNoneAndIsRewritten) {
    Buffer good;
    MetricsCache cache;
    cache.sampling = 0.5;
    cache.lastVersion = "1.0";
    cache.throttles.BeginObject();
    cache.throttles.EndObject();
    WriteMetricsCache(cache, good);
    const std::string goodBytes(reinterpret_cast<const char*>(good.GetDataPtr()), size_t(good.GetDataLen()));
    std::string endless = goodBytes;
    // With an empty queue the file ends in its four-byte event count, so overwriting the tail
    // claims a huge number of events with no data behind them.
    endless.replace(endless.size() - 4, 4, "\xFF\xFF\xFF\xFF");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"a count of 0xFFFFFFFF", endless, "count past the end"},
        {"cut short", goodBytes.substr(0, goodBytes.size() / 2), "bad throttle document"},
        {"another kind of file", "PNG\x0D\x0A\x1A\x0A and so on", "not a cache file"},
    };
    for (const Case& c : cases) {
        // The file is read when a manager is constructed, so the one from the previous case has to
        // go before the next damaged file is put in place.
        MetricsManager::DestroyInstance();
        logged.clear();
        std::filesystem::create_directories(GetUserDataFolder());
        std::ofstream(CachePath(), std::ios::binary | std::ios::trunc) << c.bytes;
        MetricsManager* metrics = MetricsManager::Instance();
        EXPECT_EQ(metrics->QueuedCount(), 0u) << c.name;
        EXPECT_EQ(ReadFile(CachePath()).substr(0, 4), "CRMM") << c.name;
        std::vector<std::string> notices;
        for (const std::string& line : logged) {
            if (line.find("telemetry cache is damaged") != std::string::npos) notices.push_back(line);
        }
        // Exactly one notice is required, and the assertion also keeps `front()` below from
        // running on an empty list.
        ASSERT_EQ(notices.size(), 1u) << c.name;
        EXPECT_NE(notices.front().find(c.reason), std::string::npos) << notices.front();
    }
}

TEST_F(Telemetry, AddressesOfTheGamesOwnSchemeSetTheNextLaunchsSource) {
    Serve();
    MetricsManager* metrics = MetricsManager::Instance();
    const std::string scheme = GetBundleIdentifier();
    EXPECT_TRUE(metrics->OnOpenUrl(KavoURL(scheme + "://open?st=a&sst1=b")));
    EXPECT_TRUE(metrics->OnOpenUrl(KavoURL("fb123://authorize?x=1")));
    EXPECT_FALSE(metrics->OnOpenUrl(KavoURL("https://example.invalid/?st=z")));
    // Source parameters come from the game's own scheme: `st` becomes SourceType and `sst1`
    // SourceSubtype1, while the absent second subtype is sent as an empty string. The web address
    // is refused, and its `st=z` must not show up.
    EXPECT_TRUE(metrics->OnOpenUrl(KavoURL(scheme + "://open?st=a&sst1=b")));
    Reach(host::NetworkReach::Direct);
    metrics->OnBecameActive();
    ASSERT_TRUE(AwaitPosts(1));
    std::string body;
    for (const SeenRequest& r : stats->Requests()) {
        if (r.method == "POST") body = r.body;
    }
    EXPECT_NE(body.find("\"SourceType\":\"a\",\"SourceSubtype1\":\"b\",\"SourceSubtype2\":\"\""), std::string::npos);
}

}  // namespace
}  // namespace Kavo::Testing
