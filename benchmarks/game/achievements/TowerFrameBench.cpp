// One tick and one draw of the tallest zombie tower (200 segments, the topper, 5558 sky decorations and 30 signs)
// on the do-nothing device, once at its foot and once high in space where most decorations are on the screen. The
// tower shares the 10 ms step with the rest of the frame: the goal is a tenth of it. The game runs on the headless
// host without GL; the benchmark runs on its loop once loading has finished.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/achievements/leaderboard/Leaderboard.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "tests/framework/graphics/support/SizedImage.h"

namespace {

constexpr double kFrameLimitMs = 1.0;
constexpr int32_t kFullTowerKills = 30000;

void TowerFrame(benchmark::State& state) {
    FenkApp& app = *gFenkApp;
    app.KillGameSelector();
    app.mPlayerInfo->rivuvovKilled = kFullTowerKills;
    app.ShowLeaderboard();
    Leaderboard& tower = *app.mLeaderboard;
    // 0 at the foot; 1 at the depth where the sky is thickest with rocks and stars.
    if (state.range(0) == 1) app.mLeaderboardScroller->ScrollTo(Kavo::TPoint<int32_t>(0, tower.mHeight / 4), false);
    KavoTest::SizedImage screen(app.mWidth, app.mHeight);  // whose pixels nothing reads
    for (auto _ : state) {
        tower.Update();
        Kavo::Graphics g(&screen);
        g.Translate(tower.mX, tower.mY);
        tower.Draw(&g);
        tower.DrawOverlay(&g);
    }
    state.counters["decorations"] = static_cast<double>(tower.Decorations().size());
    state.counters["limit_ms"] = kFrameLimitMs;
    app.CloseLeaderboard();
}

}  // namespace

BENCHMARK(TowerFrame)
    ->Name("TowerFrame")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
