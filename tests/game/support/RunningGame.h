#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/app/FenkApp.h"
#include "game/app/ProfileMgr.h"
#include "host/headless/HeadlessHost.h"

// The real application over the headless host in a fresh user folder, each run a process of its own, so that one
// run's statics and files cannot leak into the next. `App` is the application the run makes: FenkApp, or a test's
// own kind of it that records or holds what the test looks at.

namespace RunningGameTiming {
inline constexpr uint64_t kFirstLookMs = 50;
inline constexpr uint64_t kLookAgainMs = 10;  // the loading thread runs in real time, the host's loop in virtual time
inline constexpr uint64_t kPollMs = 100;      // a step of a scripted run's polling
}  // namespace RunningGameTiming

/// Runs `check` on the host's loop once the application has finished loading, then closes the run.
template <class App>
void WhenLoaded(host::HeadlessHost& headless, App*& app, uint64_t atMs, std::function<void()> check) {
    headless.At(atMs, host::script::Call{[&headless, &app, atMs, check] {
                    if (!app->mLoaded) {
                        WhenLoaded(headless, app, atMs + RunningGameTiming::kLookAgainMs, check);
                        return;
                    }
                    check();
                    headless.At(atMs + RunningGameTiming::kLookAgainMs, host::script::Close{});
                }});
}

/// Starts the loading thread (the title screen's part) and runs `step` with the time once loading has finished; the
/// run stays open.
template <class App>
void OnceLoaded(host::HeadlessHost& headless, App*& app, uint64_t atMs, std::function<void(uint64_t)> step) {
    headless.At(atMs, host::script::Call{[&headless, &app, atMs, step] {
                    if (!app->mLoadingThreadStarted) app->StartLoadingThread();
                    if (!app->mLoaded) {
                        OnceLoaded(headless, app, atMs + RunningGameTiming::kLookAgainMs, step);
                        return;
                    }
                    step(atMs);
                }});
}

/// Runs `step` every `kPollMs` of the host's clock until it answers true, then `next` with the time; a run that gets
/// no true answer in `pollsLeft` polls fails and closes.
inline void PollUntil(host::HeadlessHost& headless, uint64_t atMs, const char* what, std::function<bool()> step,
                      std::function<void(uint64_t)> next, int32_t pollsLeft) {
    headless.At(atMs, host::script::Call{[&headless, atMs, what, step, next, pollsLeft] {
                    if (step()) {
                        next(atMs);
                        return;
                    }
                    if (pollsLeft <= 0) {
                        ADD_FAILURE() << "never: " << what;
                        headless.At(atMs + RunningGameTiming::kPollMs, host::script::Close{});
                        return;
                    }
                    PollUntil(headless, atMs + RunningGameTiming::kPollMs, what, step, next, pollsLeft - 1);
                }});
}

/// Once loading has finished: a player named `name`, made current, then `next` with the time. The loading thread runs
/// in real time and the host's loop in virtual time, so the wait has no end of its own.
template <class App>
void LoadedWithPlayer(host::HeadlessHost& headless, App*& app, const std::string& name,
                      std::function<void(uint64_t)> next) {
    PollUntil(
        headless, RunningGameTiming::kFirstLookMs, "loaded",
        [&app] {
            if (!app->mLoadingThreadStarted) app->StartLoadingThread();
            return app->mLoaded.load();
        },
        [&app, name, next](uint64_t now) {
            app->mPlayerInfo = app->mProfileMgr->AddProfile(name);
            next(now);
        },
        std::numeric_limits<int32_t>::max());
}

template <class App = FenkApp>
class RunningGame : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("fenk-run-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        options.userDir = (root / "user").string();
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    /// Runs the game in a child process with `script` adding its events before the application starts; answers
    /// the child's exit status, which is 0 when the run ended normally and no check in it failed (10 and more: the
    /// application's own failure; 100 and more: the signal that ended it).
    int RunChild(const std::function<void(host::HeadlessHost&, App*&)>& script) {
        const pid_t child = fork();
        if (child == 0) {
            host::HeadlessHost headless(options);
            sHost = &headless;
            App* app = nullptr;
            script(headless, app);
            const int code = Kavo::RunApplication(headless, [&app] {
                auto made = std::make_unique<App>();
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

    /// Runs `check` on the loop of a child process once loading has finished, with a player named Ann made and
    /// saved first unless `withPlayer` is false; `beforeStart` may script the host before the application starts
    /// (other audio playing, say). 0 when the run ended normally and no check failed.
    int RunLoaded(const std::function<void(App&)>& check, bool withPlayer = true,
                  const std::function<void(host::HeadlessHost&)>& beforeStart = {}) {
        return RunChild([&](host::HeadlessHost& headless, App*& app) {
            if (beforeStart) beforeStart(headless);
            WhenLoaded(headless, app, RunningGameTiming::kFirstLookMs, [&app, &check, withPlayer] {
                if (withPlayer && app->mPlayerInfo == nullptr) {
                    app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                    app->mProfileMgr->Save();
                }
                check(*app);
            });
        });
    }

    std::filesystem::path root;
    host::Options options;
    /// The host of the run in this process, for what it recorded (the opened addresses).
    inline static host::HeadlessHost* sHost = nullptr;
};
