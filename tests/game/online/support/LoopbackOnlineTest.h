#pragma once

// What the online clients' tests share: a loopback TLS server, a headless host with a chosen network reach, and a
// test application that trusts the server's certificate, in a user folder of the test's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "framework/foundation/StringUtils.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/host/net/support/LoopbackServer.h"

namespace Fenk::testonline {

/// A PNG of the size ("30x20") in one colour, drawn by the image converter in a file named after the tag.
inline std::string ConvertedPng(const std::string& tag, const std::string& size, const std::string& colour) {
    namespace fs = std::filesystem;
    const std::string path =
        (fs::temp_directory_path() / ("fenk-" + tag + "-" + std::to_string(::getpid()) + ".png")).string();
    const std::string command = "convert -size " + size + " xc:" + colour + " png:'" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove(path);
    return bytes;
}

class LoopbackOnlineTest : public ::testing::Test {
protected:
    /// Clears the proxy settings (the loopback server is reached directly), empties the user folder named after the
    /// tag and starts the server, which answers through `Answer`.
    void StartServer(const std::string& tag) {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        userDir = std::filesystem::temp_directory_path() / ("fenk-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(userDir);
        server = std::make_unique<testnet::LoopbackServer>(
            [this](const testnet::SeenRequest& request) { return Answer(request); });
    }
    /// A host reaching the network as told and an application that trusts the server; a registry key when given
    /// (the preferences store answers only with one).
    void StartRun(host::NetworkReach reach, const char* regKey = nullptr) {
        host::Options options;
        options.userDir = userDir.string();
        runHost = std::make_unique<host::HeadlessHost>(options);
        Kavo::AttachHost(runHost.get());
        runHost->GetReachability().Report(reach);
        app = std::make_unique<Kavo::Testing::TestApp>();
        if (regKey != nullptr) app->mRegKey = regKey;
        app->SetString("online.ca_file", Kavo::StringToWString(testnet::TestCertificates::Get().caFile));
    }
    /// Ends what `StartRun` began; the client under test goes first.
    void StopRun() {
        Kavo::NetworkServiceManager::Instance()->CancelAll();
        app.reset();
        Kavo::AttachHost(nullptr);
        runHost.reset();
    }
    /// Runs the host's loop until `done` holds.
    bool PumpUntil(const std::function<bool()>& done) {
        return testnet::PumpUntil([this] { runHost->GetRunLoop().RunOnce(runHost->Clock().NowNs() + 20'000'000); },
                                  done);
    }
    virtual testnet::Reply Answer(const testnet::SeenRequest& request) = 0;

    std::filesystem::path userDir;
    std::unique_ptr<testnet::LoopbackServer> server;
    std::unique_ptr<host::HeadlessHost> runHost;
    std::unique_ptr<Kavo::Testing::TestApp> app;
};

}  // namespace Fenk::testonline
