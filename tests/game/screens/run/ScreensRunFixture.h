#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/app/FenkApp.h"
#include "game/app/ProfileMgr.h"
#include "host/headless/HeadlessHost.h"

// The real application over the headless host, one process per run, for the screens' tests.

/// The application with its loading progress held where the test puts it, and its sounds and opened addresses
/// recorded.
class HeldApp : public FenkApp {
public:
    double GetLoadingThreadProgress() override { return heldProgress >= 0.0 ? heldProgress : 1.0; }
    void PlaySample(int soundId) override {
        samples.push_back(soundId);
        FenkApp::PlaySample(soundId);
    }
    void PlayFoley(Foley kind) override {
        foley.push_back(kind);
        FenkApp::PlayFoley(kind);
    }
    bool OpenURL(const std::string& url, bool /*shutdownAfter*/) override {
        opened.push_back(url);
        return true;
    }
    double heldProgress = 0.0;
    std::vector<int> samples;
    std::vector<std::string> opened;
    std::vector<Foley> foley;
};

class ScreensRun : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("screens-run-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        options.userDir = (root / "user").string();
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    /// Runs the game in a child process and `check` on its loop once loading has finished, with one player made
    /// first; 0 when the run ended normally and no check failed.
    int RunLoaded(const std::function<void(HeldApp&)>& check) {
        const pid_t child = fork();
        if (child == 0) {
            host::HeadlessHost headless(options);
            HeldApp* app = nullptr;
            std::function<void(uint64_t)> whenLoaded = [&](uint64_t atMs) {
                headless.At(atMs, host::script::Call{[&, atMs] {
                                if (!app->mLoaded) {
                                    whenLoaded(atMs + 10);
                                    return;
                                }
                                if (app->mPlayerInfo == nullptr) {
                                    app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                                    app->mProfileMgr->Save();
                                }
                                check(*app);
                                headless.At(atMs + 10, host::script::Close{});
                            }});
            };
            whenLoaded(50);
            const int code = Kavo::RunApplication(headless, [&app] {
                auto made = std::make_unique<HeldApp>();
                app = made.get();
                gFenkApp = made.get();
                return made;
            });
            const bool failed = ::testing::Test::HasFailure();
            _exit(code != 0 ? 10 + code : failed ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }

    std::filesystem::path root;
    host::Options options;
};
