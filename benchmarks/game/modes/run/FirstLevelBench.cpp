// The first adventure level played by the automatic player in the real game, from the intro's first tick to the
// award being taken: the intro hands over, the lesson waits for its two peashooters, the zombies come and the last
// one drops the award. No peer plays a level, so the goal is the stated one: at least 200 times real time. The game
// runs on the headless host without drawing; the benchmark runs on its loop once loading has finished.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "benchmarks/game/modes/AutoplayRun.h"
#include "framework/foundation/Touch.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/modes/autoplay/AutoPlayer.h"
#include "tests/framework/graphics/support/SizedImage.h"

namespace {

/// Where a run of the level stood when the player saw it end.
struct LevelRun {
    int64_t ticks = 0;
    bool awarded = false;
    bool introPlayed = false;
};

constexpr int32_t kFrameWidth = 1024;
constexpr int32_t kFrameHeight = 768;

using KavoTest::SizedImage;

Kavo::Touch Finger(uint32_t id, int32_t x, int32_t y) {
    Kavo::Touch touch;
    touch.mPlatformTouch = id;
    touch.mX = x;
    touch.mY = y;
    touch.mPrevX = x;
    touch.mPrevY = y;
    return touch;
}

/// The player's touch handed to the game's widgets at once, as the host would hand a finger's events.
void Give(Kavo::WidgetManager& widgets, const AutoTouch& touch, uint32_t finger) {
    Kavo::Touch down = Finger(finger, touch.x1, touch.y1);
    widgets.TouchBegan(down);
    if (touch.drag) {
        Kavo::Touch moved = Finger(finger, touch.x2, touch.y2);
        moved.mPrevX = touch.x1;
        moved.mPrevY = touch.y1;
        moved.mPhase = Kavo::TouchPhase::Moved;
        widgets.TouchMoved(moved);
        Kavo::Touch up = Finger(finger, touch.x2, touch.y2);
        up.mPhase = Kavo::TouchPhase::Ended;
        widgets.TouchEnded(up);
        return;
    }
    Kavo::Touch up = Finger(finger, touch.x1, touch.y1);
    up.mPhase = Kavo::TouchPhase::Ended;
    widgets.TouchEnded(up);
}

/// Starts level 1 of a first adventure afresh and plays it, one game update a tick, until the player sees it end.
LevelRun PlayFirstLevel(benchmark::State& run, FenkApp& app) {
    run.PauseTiming();
    app.mPlayerInfo->SetLevel(1);
    app.BeginGameOrResume(GameMode::Adventure, false);
    // The intro waits for the board's first frame; this game draws nowhere, so that frame is drawn here, once.
    SizedImage canvas(kFrameWidth, kFrameHeight);  // whose pixels nothing reads
    Kavo::Graphics g(&canvas);
    if (app.mBoard != nullptr) app.mBoard->Draw(&g);
    run.ResumeTiming();
    LevelRun played;
    AutoPlayer player(false);
    uint32_t finger = 1;
    while (played.ticks < AutoPlayer::kTickLimit && app.mBoard != nullptr &&
           player.Check(app) == AutoPlayer::Outcome::Playing) {
        if (app.mGameScene == GameScene::SeedChoice) played.introPlayed = true;
        app.UpdateApp();
        ++played.ticks;
        if (const std::optional<AutoTouch> touch = player.Next(app, static_cast<int32_t>(played.ticks))) {
            Give(*app.mWidgetManager, *touch, finger++);
        }
    }
    // Won on level 1, in play, with the lesson through: both peashooters stood before the zombies came.
    played.awarded = player.Check(app) == AutoPlayer::Outcome::Won && app.mBoard != nullptr &&
                     app.mGameScene == GameScene::Playing && app.mBoard->state.level == 1 &&
                     app.mBoard->state.tutorialState == static_cast<int32_t>(TutorialState::Level1Completed);
    return played;
}

void FirstLevelByAutoplay(benchmark::State& run) {
    FenkApp& app = *gFenkApp;
    int64_t ticks = 0;
    for (auto _ : run) {
        const LevelRun played = PlayFirstLevel(run, app);
        if (!played.introPlayed || !played.awarded) {
            run.SkipWithError("the first level did not go from its intro to its award");
            return;
        }
        ticks += played.ticks;
    }
    ReportAutoplaySpeed(run, ticks);
}
BENCHMARK(FirstLevelByAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
