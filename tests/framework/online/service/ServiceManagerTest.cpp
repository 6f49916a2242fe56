#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/graphics/files/ImageLib.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonWriter.h"
#include "tests/framework/online/support/OnlineTest.h"
#include "tests/framework/online/support/TinyJpeg.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using testnet::LoopbackServer;
using testnet::Reply;
using testnet::SeenRequest;

/// One delivery: its kind, id, HTTP status, and the document as compact JSON (or the bytes).
struct Delivery {
    std::string kind;
    int32_t id = 0;
    int status = 0;
    std::string text;
    int width = 0;
};

struct Deliveries : NetworkServiceListener {
    NetworkServiceManager* manager = nullptr;
    std::vector<Delivery> got;
    std::function<void(const Delivery&)> onEach;

    void Add(const char* kind, int32_t id, std::string text, int width = 0) {
        got.push_back({kind, id, manager->GetDeliveredStatus(), std::move(text), width});
        if (onEach) onEach(got.back());
    }
    static std::string Json(const JsonDocument* document) {
        std::string text;
        if (document->GetRoot() != nullptr) JsonWriter().WriteText(text, *document->GetRoot());
        return text;
    }
    void OnServiceValidResult(JsonDocument* d, int32_t id) override { Add("valid", id, Json(d)); }
    void OnServiceResult(JsonDocument* d, int32_t id) override { Add("result", id, Json(d)); }
    void OnServiceImage(::ImageLib::Image** image, int32_t id) override { Add("image", id, "", (*image)->GetWidth()); }
    void OnServiceData(Buffer* body, int32_t id) override {
        Add("data", id, std::string(reinterpret_cast<const char*>(body->GetDataPtr()), size_t(body->GetDataLen())));
    }
    void OnServiceError(JsonDocument* d, int32_t id) override { Add("error", id, Json(d)); }
};

JsonDocument Parse(const std::string& text) {
    JsonDocument document;
    document.ClearInPlace().SetData(text.data(), text.size());
    JsonReader().ParseBuffer(document, document, nullptr);
    return document;
}

class ServiceManager : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        manager = std::make_unique<NetworkServiceManager>();
        listener.manager = manager.get();
    }
    void TearDown() override {
        manager.reset();
        OnlineTest::TearDown();
    }
    /// A request document for the server: "url" and whatever members the JSON text adds.
    void Send(const LoopbackServer& server, const std::string& members, int32_t id, const std::string& path = "/") {
        std::string text = "{\"url\":\"" + server.Url(path) + "\"";
        if (!members.empty()) text += "," + members;
        text += "}";
        manager->Request(Parse(text), &listener, id);
    }
    bool AwaitDeliveries(size_t count) {
        return PumpUntil([&] { return listener.got.size() >= count; });
    }

    std::unique_ptr<NetworkServiceManager> manager;
    Deliveries listener;
};

TEST_F(ServiceManager, TheDefaultChannelStartsTheNextRequestOnlyAfterDeliveringTheFirst) {
    LoopbackServer server([](const SeenRequest&) {
        Reply reply = Reply::Text(200, "OK", "application/json", "{\"n\":1}");
        reply.delayMs = 200;
        return reply;
    });
    std::vector<size_t> seenAtDelivery;
    listener.onEach = [&](const Delivery&) { seenAtDelivery.push_back(server.RequestCount()); };
    Send(server, "", 1);
    Send(server, "", 2);
    ASSERT_TRUE(AwaitDeliveries(2));
    EXPECT_EQ(seenAtDelivery, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(listener.got[0].id, 1);
    EXPECT_EQ(listener.got[1].id, 2);
    EXPECT_EQ(listener.got[0].text, "{\"n\":1}");
}

TEST_F(ServiceManager, AChannelWithAHundredSlotsRunsAHundredAtOnceAndTheNextWaits) {
    // Every reply is held until the test lets them go (at most 10 s), so the count cannot move meanwhile.
    std::atomic<bool> release{false};
    LoopbackServer server([&](const SeenRequest&) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!release.load() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Reply::Text(200, "OK", "application/json", "[]");
    });
    manager->SetChannelSlots("1", 100);
    for (int32_t id = 0; id < 101; ++id) Send(server, "\"channel\":\"1\"", id);
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 100; }));
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(server.RequestCount(), 100u);
    EXPECT_TRUE(listener.got.empty());
    release.store(true);
    ASSERT_TRUE(AwaitDeliveries(101));
    EXPECT_EQ(server.RequestCount(), 101u);
}

TEST_F(ServiceManager, PathsParametersAndBodiesArriveAsWritten) {
    LoopbackServer server([](const SeenRequest&) { return Reply::Text(200, "OK", "application/json", "{}"); });
    Send(server, "\"path\":\"/c\"", 1, "/a/");
    Send(server, "\"path\":\"c\"", 2, "/a");
    Send(server, "\"params\":{\"x\":\"a b\",\"y\":[1,2]}", 3, "/q");
    Send(server, "\"params\":{\"v\":\"a+b&c\"}", 4, "/q?k=1");
    Send(server, "\"postData\":{\"b\":[1,true],\"s\":\"t\"}", 5);
    Send(server, "\"formData\":{\"a\":\"1\",\"b\":\"\"}", 6);
    Send(server, "\"method\":\"PUT\",\"postData\":{}", 7);
    ASSERT_TRUE(AwaitDeliveries(7));
    const std::vector<SeenRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].target, "/a/c");
    EXPECT_EQ(seen[1].target, "/a/c");
    EXPECT_EQ(seen[2].target, "/q?x=a%20b&y=1,2");
    EXPECT_EQ(seen[3].target, "/q?k=1?v=a%2Bb%26c");  // the query builder always starts with "?"
    EXPECT_EQ(seen[2].method, "GET");
    EXPECT_EQ(seen[4].method, "POST");
    EXPECT_EQ(seen[4].Field("Content-Type"), "application/json");
    EXPECT_EQ(seen[4].body, "{\"b\":[1,true],\"s\":\"t\"}");
    EXPECT_EQ(seen[5].method, "POST");
    EXPECT_EQ(seen[5].Field("Content-Type"), "multipart/form-data; boundary=_{{}}_");
    EXPECT_EQ(seen[5].body, "--_{{}}_\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--_{{}}_--\r\n");
    EXPECT_EQ(seen[6].method, "PUT");
}

TEST_F(ServiceManager, AFormThatCouldForgeAPartIsRefused) {
    LoopbackServer server([](const SeenRequest&) { return Reply::Text(200, "OK", "text/plain", "x"); });
    Send(server, "\"formData\":{\"a\":\"1\\r\\n--_{{}}_\\r\\nContent-Disposition: form-data; name=\\\"admin\\\"\"}", 1);
    Send(server, "\"formData\":{\"a\\nb\":\"1\"}", 2);
    PumpFor(std::chrono::milliseconds(200));
    ASSERT_EQ(listener.got.size(), 2u);
    EXPECT_EQ(listener.got[0].kind, "error");
    EXPECT_EQ(listener.got[0].text, "{\"error\":\"Bad form data.\"}");
    EXPECT_EQ(listener.got[1].kind, "error");
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ServiceManager, RepliesAreRoutedByStatusTypeAndContent) {
    struct Case {
        const char* name;
        int status;
        const char* reason;
        const char* type;
        std::string body;
        const char* kind;
        std::string text;
    };
    const Case cases[] = {
        {"array without a type", 200, "OK", "", "[1,2]", "result", "[1,2]"},
        {"declared json", 201, "Created", "application/json; charset=utf-8", "{\"a\":\"\\u00e9\"}", "result",
         "{\"a\":\"\xC3\xA9\"}"},
        {"declared json that does not parse", 200, "OK", "application/json", "[1, oops", "data", "[1, oops"},
        {"text", 200, "OK", "text/plain", std::string("hello\0there", 11), "result",
         "{\"statusCode\":200,\"statusLine\":\"HTTP/1.1 200 OK\",\"response\":\"hello\"}"},
        {"other bytes", 200, "OK", "application/octet-stream", "{\x01\x02", "data", "{\x01\x02"},
        {"image that does not decode", 200, "OK", "image/png", "not a picture", "result",
         "{\"error\":\"Could not decode image.\",\"contentType\":\"image/png\"}"},
        {"page not found", 404, "Not Found", "text/html", "<p>gone</p>", "error",
         "{\"error\":\"HTTP/1.1 404 Not Found\",\"statusCode\":404,\"statusLine\":\"HTTP/1.1 404 Not Found\","
         "\"response\":\"<p>gone</p>\"}"},
        {"server failure with a document", 500, "Internal Server Error", "application/json", "{\"x\":1}", "error",
         "{\"error\":\"HTTP/1.1 500 Internal Server Error\",\"statusCode\":500,"
         "\"statusLine\":\"HTTP/1.1 500 Internal Server Error\"}"},
    };
    for (const Case& c : cases) {
        LoopbackServer server([&](const SeenRequest&) { return Reply::Text(c.status, c.reason, c.type, c.body); });
        listener.got.clear();
        Send(server, "", 9);
        ASSERT_TRUE(AwaitDeliveries(1)) << c.name;
        EXPECT_EQ(listener.got[0].kind, c.kind) << c.name;
        EXPECT_EQ(listener.got[0].text, c.text) << c.name;
        EXPECT_EQ(listener.got[0].status, c.status) << c.name;
        EXPECT_EQ(manager->GetDeliveredStatus(), 0) << "only during the call";
    }
}

TEST(ServiceReplyValues, TheCountIsTheParsedNodeCountAndNoMoreThanHalfTheBytes) {
    // Well-formed texts: the count is what the reader makes, whatever the strings hold.
    const char* texts[] = {
        "[]",
        "{}",
        "7",
        "\"a, b: [c]\"",
        " [ 1 , [ ] , { } , [ [ 2 ] ] ] ",
        "{\"a\":[1,2,{\"b\":null,\"c\":[true,false]}],\"d\":\"x\\\"y,z:[\"}",
        "[\"\\\\\",\"]\",\"{\",\":\",\",\"]",
    };
    for (const char* text : texts) {
        std::string source = text;
        JsonDocument document;
        Buffer& storage = document.ClearInPlace();
        storage.SetData(source.data(), source.size());
        JsonReader reader;
        ASSERT_TRUE(reader.ParseBuffer(document, document, nullptr)) << text;
        EXPECT_EQ(CountJsonValues(text, text + std::strlen(text)), document.GetNodeCount()) << text;
    }
    // Hostile ones cannot ask for more room than their bytes could fill.
    const std::string commas = "[" + std::string(999, ',');
    EXPECT_EQ(CountJsonValues(commas.data(), commas.data() + commas.size()), 501u);
    const std::string deep = std::string(100, '[') + "1" + std::string(100, ']');
    EXPECT_LE(CountJsonValues(deep.data(), deep.data() + deep.size()), deep.size() / 2 + 1);
    EXPECT_EQ(CountJsonValues(nullptr, nullptr), 0u);
}

TEST_F(ServiceManager, AnImageReplyDecodesWhateverItsDeclaredFormat) {
    LoopbackServer server([](const SeenRequest&) { return Reply::Text(200, "OK", "image/png", TinyJpeg()); });
    Send(server, "", 3);
    ASSERT_TRUE(AwaitDeliveries(1));
    EXPECT_EQ(listener.got[0].kind, "image");
    EXPECT_EQ(listener.got[0].width, 4);
}

TEST_F(ServiceManager, ASchemaChecksOnlyStatus200Documents) {
    ASSERT_TRUE(manager->RegisterSchemaText(
        "Thing", "{\"type\":\"object\",\"properties\":{\"n\":{\"type\":\"integer\",\"required\":true}}}", nullptr));
    EXPECT_FALSE(manager->RegisterSchemaText("Bad", "{\"type\":5}", nullptr));
    EXPECT_FALSE(manager->RegisterSchemaText("", "{}", nullptr));
    struct Case {
        int status;
        const char* body;
        const char* kind;
    };
    for (const Case& c :
         {Case{200, "{\"n\":3}", "valid"}, Case{200, "{\"m\":3}", "result"}, Case{203, "{\"m\":3}", "result"}}) {
        LoopbackServer server(
            [&](const SeenRequest&) { return Reply::Text(c.status, "X", "application/json", c.body); });
        listener.got.clear();
        Send(server, "\"schema\":\"Thing\"", 1);
        ASSERT_TRUE(AwaitDeliveries(1));
        EXPECT_EQ(listener.got[0].kind, c.kind) << c.body;
        if (c.status == 200 && std::string(c.kind) == "result") {
            EXPECT_NE(listener.got[0].text.find("validationErrors"), std::string::npos);
        }
    }
}

TEST_F(ServiceManager, TransportFailuresComeAsErrorsWithStatusZero) {
    const std::string url = "https://127.0.0.1:" + std::to_string(testnet::ClosedPort()) + "/";
    manager->Request(Parse("{\"url\":\"" + url + "\"}"), &listener, 4);
    manager->Request(Parse("{\"url\":\"http://127.0.0.1/\"}"), &listener, 5);
    manager->Request(Parse("{\"path\":\"/no-url\"}"), &listener, 6);
    ASSERT_TRUE(AwaitDeliveries(2));
    PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(listener.got.size(), 2u);
    EXPECT_EQ(listener.got[0].kind, "error");
    EXPECT_EQ(listener.got[0].status, 0);
    EXPECT_EQ(listener.got[1].text, "{\"error\":\"Only https addresses are allowed.\"}");
}

TEST_F(ServiceManager, CancellingInsideAResultOrMidFlightEndsEverythingQuietly) {
    LoopbackServer quick([](const SeenRequest&) { return Reply::Text(200, "OK", "application/json", "{}"); });
    listener.onEach = [&](const Delivery&) { manager->CancelAll(); };
    Send(quick, "", 1);
    Send(quick, "", 2);
    Send(quick, "\"channel\":\"other\"", 3);
    PumpFor(std::chrono::milliseconds(500));
    ASSERT_EQ(listener.got.size(), 1u);
    listener.onEach = nullptr;

    LoopbackServer silent([](const SeenRequest&) { return Reply::Of(Reply::Kind::NeverAnswer); });
    listener.got.clear();
    Send(silent, "", 7);
    Send(silent, "", 8);
    ASSERT_TRUE(PumpUntil([&] { return silent.RequestCount() == 1; }));
    manager->CancelAll();
    EXPECT_TRUE(PumpUntil([&] { return silent.ClosedByClient() == 1; }, std::chrono::seconds(5)));
    PumpFor(std::chrono::seconds(2));
    EXPECT_TRUE(listener.got.empty());
    EXPECT_EQ(silent.RequestCount(), 1u);
}

}  // namespace
}  // namespace Kavo::Testing
