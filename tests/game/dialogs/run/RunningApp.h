#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/app/FenkApp.h"
#include "game/app/ProfileMgr.h"
#include "host/headless/HeadlessHost.h"

// The real application over the headless host in a fresh user folder, each run a process of its own: the check
// runs on the host's loop once loading has finished (and, unless asked otherwise, a player named Ann exists).

namespace fs = std::filesystem;

class DialogsRun : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("dialogs-run-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        options.userDir = (root / "user").string();
    }
    void TearDown() override { fs::remove_all(root); }

    /// 0 when the run ended normally and no check failed.
    /// `beforeStart` may script the host before the application starts (other audio playing, say).
    int RunLoaded(const std::function<void(FenkApp&)>& check, bool withPlayer = true,
                  const std::function<void(host::HeadlessHost&)>& beforeStart = {}) {
        const pid_t child = fork();
        if (child == 0) {
            host::HeadlessHost headless(options);
            sHost = &headless;
            if (beforeStart) beforeStart(headless);
            FenkApp* app = nullptr;
            std::function<void(uint64_t)> whenLoaded = [&](uint64_t atMs) {
                headless.At(atMs, host::script::Call{[&, atMs] {
                                if (!app->mLoaded) {
                                    whenLoaded(atMs + 10);
                                    return;
                                }
                                if (withPlayer && app->mPlayerInfo == nullptr) {
                                    app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                                    app->mProfileMgr->Save();
                                }
                                check(*app);
                                headless.At(atMs + 10, host::script::Close{});
                            }});
            };
            whenLoaded(50);
            const int code = Kavo::RunApplication(headless, [&app] {
                auto made = std::make_unique<FenkApp>();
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

    fs::path root;
    host::Options options;
    /// The host of the run in this process, for what it recorded (the opened addresses).
    inline static host::HeadlessHost* sHost = nullptr;
};
