/*
 * Runs the whole application on a scripted headless host and checks what its online start-up
 * sends. A test queues events on the host, and Run then drives the application until the scripted
 * close and returns its exit code. The transfer count is stored by the application's destructor,
 * so it can be read only after Run has returned.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "framework/app/KavoApp.h"
#include "framework/online/CoreFoundationHttpDriver.h"
#include "framework/online/MetricsManager.h"
#include "framework/online/NotificationManager.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/online/OnlineStartup.h"
#include "host/headless/HeadlessHost.h"
#include "tests/host/net/support/LoopbackServer.h"

namespace Fenk {
namespace {

namespace fs = std::filesystem;

/// The framework's application with the game's online start-up at the end of its own.
class OnlineApp : public Kavo::KavoApp {
public:
    explicit OnlineApp(uint64_t* transfers) : mTransfers(transfers) {}
    ~OnlineApp() override {
        // This body runs before the base class is torn down, while the driver can still be asked.
        // With a different driver the cast gives null and the count stays as it was.
        if (auto* driver = dynamic_cast<Kavo::CoreFoundationHttpDriver*>(mHttpDriver)) {
            *mTransfers = driver->TransfersStarted();
        }
    }
    void Init() override {
        // The base goes first, since the online services build on what the framework has set up.
        Kavo::KavoApp::Init();
        StartOnlineServices();
    }

private:
    uint64_t* mTransfers;
};

class OnlineStartup : public ::testing::Test {
protected:
    void SetUp() override {
        // A proxy set in the environment would divert requests meant for the loopback server.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        userDir = fs::temp_directory_path() / ("fenk-online-start-" + std::to_string(::getpid()));
        fs::remove_all(userDir);
        options.userDir = userDir.string();
    }
    void TearDown() override { fs::remove_all(userDir); }
    int Run(host::HeadlessHost& host) {
        return Kavo::RunApplication(host, [this] { return std::make_unique<OnlineApp>(&transfers); });
    }

    fs::path userDir;
    host::Options options;
    uint64_t transfers = 0;
};

TEST_F(OnlineStartup, WithEveryAddressEmptyAReachableStartSendsNothing) {
    host::HeadlessHost host(options);
    host.At(0, host::script::Reachability{host::NetworkReach::Direct});
    host.At(50, host::script::DeviceToken{"\x01\x02"});
    host.At(3000, host::script::Close{});
    ASSERT_EQ(Run(host), 0);
    EXPECT_EQ(transfers, 0u);
    EXPECT_EQ(Kavo::MetricsManager::Existing(), nullptr);  // the delegate destroyed both managers
    EXPECT_EQ(Kavo::NotificationManager::Existing(), nullptr);
}

TEST_F(OnlineStartup, AScriptedTokenIsRegisteredUnderTheTelemetryDeviceId) {
    // Declared before the host, so the server outlives the run that talks to it.
    testnet::LoopbackServer push(
        [](const testnet::SeenRequest&) { return testnet::Reply::Text(200, "OK", "application/json", "{}"); });
    options.settings = {{"online.push_url", push.Url("/push/1.0")},
                        {"online.ca_file", testnet::TestCertificates::Get().caFile}};
    host::HeadlessHost host(options);
    host.At(0, host::script::Reachability{host::NetworkReach::Direct});
    host.At(100, host::script::DeviceToken{"\xCA\xFE"});
    host.At(3000, host::script::Close{});
    ASSERT_EQ(Run(host), 0);
    ASSERT_EQ(push.RequestCount(), 1u);
    const testnet::SeenRequest sent = push.Requests().front();
    EXPECT_EQ(sent.target, "/push/1.0/registration");
    // The two token bytes CA FE travel as lower-case hexadecimal text.
    EXPECT_NE(sent.body.find("\"deviceToken\":\"cafe\""), std::string::npos);
    // Only the presence of the alias is checked, not its value.
    EXPECT_NE(sent.body.find("\"userAlias\":\""), std::string::npos);
    EXPECT_NE(sent.Field("Authorization").find("Basic "), std::string::npos);
}

}  // namespace
}  // namespace Fenk
