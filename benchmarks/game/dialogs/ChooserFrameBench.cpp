// One seed-chooser frame against its stated limit of 4 ms median (a quarter of a 60 Hz frame): the chooser's update
// and a draw of it, its grid of 49 packets and 8 packets in flight, at 1024x768 on the device that draws nothing;
// and the updates after the first allocate nothing. The game runs on the headless host; the benchmark runs on its
// loop once loading has finished.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/intro/IntroSequence.h"
#include "host/headless/HeadlessHost.h"

namespace {

std::atomic<int64_t> gAllocations{0};

}  // namespace

// Every allocation of the program is counted, so an update that allocates shows.
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

namespace fs = std::filesystem;

constexpr double kFrameLimitMs = 4.0;
constexpr int32_t kInFlight = 8;

struct Canvas : Kavo::Image {
    Canvas() {
        mWidth = 1024;
        mHeight = 768;
    }
};

int DrawTree(Kavo::Graphics& g, Kavo::Widget* widget) {
    int drawn = 1;
    widget->Draw(&g);
    for (Kavo::Widget* child : widget->GetChildren()) {
        if (!child->mVisible) continue;
        Kavo::Graphics inner(g);
        inner.Translate(child->mX, child->mY);
        drawn += DrawTree(inner, child);
    }
    widget->DrawOverlay(&g);
    return drawn;
}

/// A finished player's chooser with every seed owned and a bank of nine: eight packets keep flying between grid and
/// bank while the frames are timed.
void ChooserFrame(benchmark::State& state) {
    FenkApp& app = *gFenkApp;
    PlayerProfile& player = *app.mPlayerInfo;
    player.adventureCompletions = 1;
    player.purchases.fill(1);
    player.SetLevel(1);
    app.BeginGameOrResume(GameMode::SurvivalEndlessDay, false);
    SeedChooserScreen* chooser = app.mSeedChooser;
    if (chooser == nullptr) {
        state.SkipWithError("no seed chooser opened");
        return;
    }
    app.mBoard->seedBank->numPackets = SeedBank::kPacketSlots;
    app.mBoard->introSequence->ShowSeedChooser();
    chooser->Move(0, 0);
    const auto launch = [chooser] {
        chooser->LandAllSeeds();
        for (int32_t type = 0; type < kInFlight; ++type) {
            ChosenSeed& seed = chooser->mChosenSeeds[static_cast<size_t>(type)];
            if (seed.state == ChosenSeedState::InGrid) {
                chooser->OnSeedPacketPicked(type);
            } else if (seed.state == ChosenSeedState::InBank) {
                chooser->RemoveFromBank(seed);
            }
        }
    };
    Canvas canvas;
    launch();
    chooser->Update();
    int64_t allocationsAfterFirst = 0;
    int64_t updates = 0;
    int64_t drawn = 0;
    for (auto _ : state) {
        if (chooser->mSeedsInFlight < kInFlight) {
            state.PauseTiming();
            launch();
            state.ResumeTiming();
        }
        const int64_t before = gAllocations.load();
        chooser->Update();
        allocationsAfterFirst += gAllocations.load() - before;
        ++updates;
        Kavo::Graphics g(&canvas);
        drawn += DrawTree(g, chooser);
    }
    benchmark::DoNotOptimize(drawn);
    state.counters["limit_ms"] = kFrameLimitMs;
    state.counters["allocations_per_update"] =
        updates > 0 ? static_cast<double>(allocationsAfterFirst) / static_cast<double>(updates) : 0.0;
}

}  // namespace

BENCHMARK(ChooserFrame)->Name("ChooserFrame")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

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
