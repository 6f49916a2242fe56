/*
 * Drives a level without a host loop: every turn updates the board once, clears its dead objects,
 * then delivers whatever touch the player asks for as a complete press before the next update. The
 * resulting tick count is what the speed report turns into counters.
 */
#include "benchmarks/game/modes/AutoplayRun.h"

#include <optional>

#include "framework/foundation/Touch.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/modes/autoplay/AutoPlayer.h"

namespace {

Kavo::Touch Finger(uint32_t id, int32_t x, int32_t y) {
    Kavo::Touch touch;
    touch.mPlatformTouch = id;
    touch.mX = x;
    touch.mY = y;
    return touch;
}

}  // namespace

int64_t PlayToTheEnd(Board& board, FenkGameState& state) {
    AutoPlayer player(false);
    uint32_t finger = 1;
    int64_t ticks = 0;
    // Checked before updating, so a level that has already ended returns 0 ticks.
    while (ticks < AutoPlayer::kTickLimit && player.Check(state) == AutoPlayer::Outcome::Playing &&
           state.mGameScene == GameScene::Playing) {
        board.Update();
        board.RemoveDeadObjects();
        ++ticks;
        const std::optional<AutoTouch> touch = player.Next(state, static_cast<int32_t>(ticks));
        if (!touch) continue;
        // Touches are made relative to the board's origin: with mX at 50, an x1 of 300 becomes
        // 250.
        const int32_t x = touch->x1 - board.mX;
        const int32_t y = touch->y1 - board.mY;
        board.TouchBegan(Finger(finger, x, y));
        if (touch->drag) {
            board.TouchMoved(Finger(finger, touch->x2 - board.mX, touch->y2 - board.mY));
            board.TouchEnded(Finger(finger, touch->x2 - board.mX, touch->y2 - board.mY));
        } else {
            board.TouchEnded(Finger(finger, x, y));
        }
        ++finger;
    }
    return ticks;
}

// Takes the ticks summed over all iterations: 60,000 over three runs report 20,000 each, while the
// rate sets the whole 600 seconds of play against the total measured time.
void ReportAutoplaySpeed(benchmark::State& run, int64_t ticks) {
    run.counters["ticks"] = static_cast<double>(ticks) / static_cast<double>(run.iterations());
    // One tick stands for 10 ms of play; the goal is 200 times real time (20,000 ticks a second).
    run.counters["ratio"] = benchmark::Counter(static_cast<double>(ticks) / 100.0, benchmark::Counter::kIsRate);
    run.counters["goal"] = 200.0;
}
