#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "framework/app/HttpDriver.h"
#include "framework/foundation/StringUtils.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/host/net/support/LoopbackServer.h"

namespace Kavo::Testing {

/// A framework application on a headless host whose HTTP driver trusts the test authority. Proxies are cleared so
/// that every transfer goes straight to the loopback servers.
class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        userDir = std::filesystem::temp_directory_path() / ("fenk-online-" + std::to_string(::getpid()));
        std::filesystem::remove_all(userDir);
        options.userDir = userDir.string();
        MakeRun();
    }
    void TearDown() override {
        EndRun();
        std::filesystem::remove_all(userDir);
    }

    void MakeRun() {
        runHost = std::make_unique<host::HeadlessHost>(options);
        AttachHost(runHost.get());
        app = std::make_unique<TestApp>();
        app->SetString("online.ca_file", StringToWString(testnet::TestCertificates::Get().caFile));
    }
    void EndRun() {
        // The process-wide service manager outlives every run; nothing of this one may stay in it.
        NetworkServiceManager::Instance()->CancelAll();
        app.reset();
        AttachHost(nullptr);
        runHost.reset();
    }

    IHttpDriver& Driver() { return *app->mHttpDriver; }

    /// Runs the host's loop until `done` holds, at most `limit` of real time.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return testnet::PumpUntil([this] { runHost->GetRunLoop().RunOnce(runHost->Clock().NowNs() + 20'000'000); },
                                  done, limit);
    }
    /// Runs the loop for that much real time.
    void PumpFor(std::chrono::milliseconds span) {
        PumpUntil([] { return false; }, span);
    }

    std::filesystem::path userDir;
    host::Options options;
    std::unique_ptr<host::HeadlessHost> runHost;
    std::unique_ptr<TestApp> app;
};

}  // namespace Kavo::Testing
