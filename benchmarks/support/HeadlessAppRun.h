#pragma once

// Runs the registered benchmarks inside the real application on the headless host: once the game has loaded and has
// a player, the title hands over to the main menu, every benchmark runs on the game's loop (the application is
// `gFenkApp`), and then the application closes. The user folder is a fresh one in the temporary folder, removed at
// the end. The caller has initialised the benchmark library.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/app/FenkApp.h"
#include "game/app/ProfileMgr.h"
#include "host/headless/HeadlessHost.h"

namespace BenchApp {

inline int RunInGame(const char* program, host::Options options, host::HeadlessGraphics graphics) {
    namespace fs = std::filesystem;
    constexpr uint64_t kFirstLookMs = 50;
    constexpr uint64_t kLookAgainMs = 10;  // the loading thread runs in real time, the host's loop in virtual time
    const fs::path userDir =
        fs::temp_directory_path() / (fs::path(program).filename().string() + "-" + std::to_string(::getpid()));
    options.userDir = userDir.string();
    host::HeadlessHost headless(options, host::ProcessEnvironment, graphics);
    FenkApp* app = nullptr;
    std::function<void(uint64_t)> whenLoaded = [&](uint64_t atMs) {
        headless.At(atMs, host::script::Call{[&, atMs] {
                        if (!app->mLoaded) {
                            whenLoaded(atMs + kLookAgainMs);
                            return;
                        }
                        if (app->mPlayerInfo == nullptr) app->mPlayerInfo = app->mProfileMgr->AddProfile("Bench");
                        app->OnTitleScreenDone();
                        benchmark::RunSpecifiedBenchmarks();
                        headless.At(atMs + kLookAgainMs, host::script::Close{});
                    }});
    };
    whenLoaded(kFirstLookMs);
    const int code = Kavo::RunApplication(headless, [&app] {
        auto made = std::make_unique<FenkApp>();
        app = made.get();
        gFenkApp = made.get();
        return made;
    });
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(userDir, ignored);
    return code;
}

}  // namespace BenchApp
