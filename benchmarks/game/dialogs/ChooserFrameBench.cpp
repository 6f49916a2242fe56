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

#include "benchmarks/support/AllocationCount.h"
#include "benchmarks/support/WidgetTreeDraw.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/intro/IntroSequence.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/graphics/support/SizedImage.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameLimitMs = 4.0;
constexpr int32_t kInFlight = 8;

using BenchApp::DrawTree;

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
    KavoTest::SizedImage canvas(1024, 768);  // whose pixels nothing reads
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
        const int64_t before = AllocationsSoFar();
        chooser->Update();
        allocationsAfterFirst += AllocationsSoFar() - before;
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
