#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/online/NotificationManager.h"
#include "framework/online/TarvixSharing.h"
#include "framework/readers/Base64.h"
#include "host/core/Log.h"
#include "tests/framework/online/support/OnlineTest.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using testnet::LoopbackServer;
using testnet::Reply;
using testnet::SeenRequest;

constexpr const char* kSecret = "Zq81mVe0Lk3TsW9";

std::string Base64Of(const std::string& text) {
    std::string out(Base64::EncodedLength(text.size()) + 1, '\0');
    out.resize(Base64().Encode(out.data(), out.size(), reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return out;
}

class Push : public OnlineTest {
protected:
    void SetUp() override {
        previousSink = host::SetLogSink([this](std::string_view line) { logged.emplace_back(line); });
        OnlineTest::SetUp();
        server = std::make_unique<LoopbackServer>([this](const SeenRequest&) {
            const int status = statuses.empty() ? 200 : statuses.front();
            if (!statuses.empty()) statuses.erase(statuses.begin());
            if (status == 0) return Reply::Of(Reply::Kind::ResetMidBody, std::string(400, 'x'));
            return Reply::Text(status, status == 200 ? "OK" : "No", "application/json", "{}");
        });
        Configure();
    }
    void TearDown() override {
        NotificationManager::DestroyInstance();
        server.reset();
        OnlineTest::TearDown();
        host::SetLogSink(previousSink);
    }
    void Configure() { app->SetString("online.push_url", StringToWString(server->Url("/push/1.0"))); }
    /// The manager of a run, with its credentials and the platform's token.
    NotificationManagerImpl& Manager() {
        auto* manager = static_cast<NotificationManagerImpl*>(NotificationManager::Instance());
        manager->SetCredentials("qlx1-client", kSecret);
        manager->UpdateLocale();
        manager->UpdateTimeZone();
        NotificationDelegate(manager).didRegisterForRemoteNotifications(std::string("\x01\xAB\xFF", 3));
        return *manager;
    }
    void Restart() {
        NotificationManager::DestroyInstance();
        EndRun();
        MakeRun();
        Configure();
    }
    size_t Registrations() const { return server->RequestCount(); }
    bool AwaitRegistrations(size_t count) {
        PumpUntil([&] { return Registrations() >= count; });
        PumpFor(std::chrono::milliseconds(150));  // the answer is delivered
        return Registrations() == count;
    }

    std::unique_ptr<LoopbackServer> server;
    std::vector<int> statuses;
    std::vector<std::string> logged;
    std::function<void(std::string_view)> previousSink;
};

TEST_F(Push, ARegistrationIsSentWithCredentialsAndItsMembersInOrder) {
    NotificationManagerImpl& manager = Manager();
    EXPECT_EQ(manager.GetDeviceToken(), "01abff");
    EXPECT_FALSE(manager.RegisterToken("alias-1", {}));
    ASSERT_TRUE(AwaitRegistrations(1));
    const SeenRequest sent = server->Requests().front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/push/1.0/registration");
    EXPECT_EQ(sent.Field("Authorization"), "Basic " + Base64Of(std::string("qlx1-client:") + kSecret));
    const std::string expected = "{\"deploymentId\":\"" + manager.GetDeploymentId() +
                                 "\",\"userAlias\":\"alias-1\",\"messageType\":\"apns\",\"locale\":\"" +
                                 manager.GetLocale() + "\",\"timeZone\":\"" + manager.GetTimeZone() +
                                 "\",\"deviceToken\":\"01abff\"}";
    EXPECT_EQ(sent.body, expected);
    EXPECT_EQ(manager.GetServiceVersion(), "1.1");
    EXPECT_FALSE(manager.RegisterToken("alias-1", {"badge"}));  // other types: sent again
    ASSERT_TRUE(AwaitRegistrations(2));
    EXPECT_NE(server->Requests()[1].body.find(",\"notificationTypes\":[\"badge\"]}"), std::string::npos);
}

TEST_F(Push, AnAnsweredRegistrationIsNotSentAgainEvenInALaterProcess) {
    EXPECT_FALSE(Manager().RegisterToken("alias-1", {}));
    ASSERT_TRUE(AwaitRegistrations(1));
    EXPECT_TRUE(Manager().RegisterToken("alias-1", {}));
    Restart();
    EXPECT_TRUE(Manager().RegisterToken("alias-1", {}));
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Registrations(), 1u);
}

TEST_F(Push, AFailedAnswerLeavesTheRegistrationToBeSentAgain) {
    statuses = {500, 401, 0, 200};
    for (size_t sent = 1; sent <= 4; ++sent) {
        EXPECT_FALSE(Manager().RegisterToken("alias-2", {})) << sent;
        ASSERT_TRUE(AwaitRegistrations(sent));
    }
    EXPECT_TRUE(Manager().RegisterToken("alias-2", {}));
}

TEST_F(Push, NoTokenOrNoAddressSendsNothing) {
    auto* manager = static_cast<NotificationManagerImpl*>(NotificationManager::Instance());
    EXPECT_FALSE(manager->RegisterToken("alias", {}));
    Restart();
    app->SetString("online.push_url", L"");
    NotificationManager::DestroyInstance();
    EXPECT_FALSE(Manager().RegisterToken("alias", {}));
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Registrations(), 0u);
}

TEST_F(Push, TimeZonesAndTokensAreWrittenAsTheServiceReadsThem) {
    struct Case {
        int minutes;
        const char* text;
    };
    for (const Case& c : {Case{-210, "UTC-03:30"}, Case{0, "UTC+00:00"}, Case{60, "UTC+01:00"}, Case{345, "UTC+05:45"},
                          Case{-600, "UTC-10:00"}}) {
        EXPECT_EQ(TimeZoneText(c.minutes), c.text);
    }
    EXPECT_EQ(DeviceTokenText(std::string("\x00\x0F\xF0", 3)), "000ff0");
}

TEST_F(Push, SecretsNeverReachTheLogOrTheErrorStream) {
    statuses = {401, 0};
    testing::internal::CaptureStderr();
    NotificationManagerImpl& manager = Manager();
    manager.RegisterToken("alias-3", {});
    ASSERT_TRUE(AwaitRegistrations(1));
    manager.RegisterToken("alias-3", {});
    ASSERT_TRUE(AwaitRegistrations(2));
    // A traced request with credentials: its reply is not traced.
    JsonDocument request;
    request.BeginObject();
    request.AddString("url", server->Url("/traced"));
    request.AddString("trace", "push");
    request.BeginObject("basicAuth");
    request.AddString("username", "qlx1-client");
    request.AddString("password", kSecret);
    request.EndObject();
    request.EndObject();
    struct Quiet : NetworkServiceListener {
        int calls = 0;
        void OnServiceResult(JsonDocument*, int32_t) override { ++calls; }
        void OnServiceImage(::ImageLib::Image**, int32_t) override { ++calls; }
        void OnServiceData(Buffer*, int32_t) override { ++calls; }
        void OnServiceError(JsonDocument*, int32_t) override { ++calls; }
    } quiet;
    NetworkServiceManager::Instance()->Request(request, &quiet, 5);
    ASSERT_TRUE(PumpUntil([&] { return quiet.calls == 1; }));
    const std::string errors = testing::internal::GetCapturedStderr();
    std::string all = errors;
    for (const std::string& line : logged) all += line + "\n";
    for (const char* secret : {kSecret, "4Q7mWx2093LBd8K", "tulipgardenz417#8"}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
}

TEST_F(Push, OnlyAnHttpsAddressOnTheConfiguredHostIsAdoptedFromTheSharedEntry) {
    app->SetString("AppIdentifierPrefix", L"QLX9");
    const std::string configured = server->Url("/push/1.0");
    struct Case {
        std::string shared;
        std::string adopted;
    };
    const Case cases[] = {
        {"https://elsewhere.invalid/push/1.0", configured},
        {"http://127.0.0.1:" + std::to_string(server->Port()) + "/push/1.0", configured},
        {server->Url("/v2/push/1.0"), server->Url("/v2/push/1.0")},
    };
    for (const Case& c : cases) {
        NotificationManager::DestroyInstance();
        ASSERT_TRUE(TarvixSharing::Instance()->SetItemText("Notification", "local", c.shared, {}));
        EXPECT_EQ(NotificationManager::Instance()->GetServiceUrl(), c.adopted) << c.shared;
    }
    // With no entry yet, the configured address is shared; an empty one never is.
    auto* store = static_cast<TarvixSharingImpl*>(TarvixSharing::Instance());
    std::filesystem::remove(store->EntryPath("Notification", "local"));
    NotificationManager::DestroyInstance();
    NotificationManager::Instance();
    std::string shared;
    EXPECT_TRUE(store->GetItemText("Notification", "local", &shared, nullptr));
    EXPECT_EQ(shared, configured);
    std::filesystem::remove(store->EntryPath("Notification", "local"));
    app->SetString("online.push_url", L"");
    NotificationManager::DestroyInstance();
    NotificationManager::Instance();
    EXPECT_FALSE(store->GetItemText("Notification", "local", &shared, nullptr));
}

}  // namespace
}  // namespace Kavo::Testing
