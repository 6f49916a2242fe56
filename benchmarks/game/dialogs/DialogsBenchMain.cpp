// The dialogs' benchmarks run inside the real application on the headless host: once it has loaded and has a
// player, the title hands over to the main menu (the seed chooser's level starts from there) and every benchmark
// runs; then the application closes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/app/FenkApp.h"
#include "game/app/ProfileMgr.h"
#include "host/headless/HeadlessHost.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    host::Options options;
    const fs::path userDir = fs::temp_directory_path() / ("dialogs-bench-" + std::to_string(::getpid()));
    options.userDir = userDir.string();
    host::HeadlessHost headless(options);
    FenkApp* app = nullptr;
    std::function<void(uint64_t)> whenLoaded = [&](uint64_t atMs) {
        headless.At(atMs, host::script::Call{[&, atMs] {
                        if (!app->mLoaded) {
                            whenLoaded(atMs + 10);
                            return;
                        }
                        if (app->mPlayerInfo == nullptr) app->mPlayerInfo = app->mProfileMgr->AddProfile("Bench");
                        app->OnTitleScreenDone();
                        benchmark::RunSpecifiedBenchmarks();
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
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(userDir, ignored);
    return code;
}
