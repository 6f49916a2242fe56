// A full coin pool falling, landing and flying with eleven hit tests a tick, and the coin hit test against a plain
// scan of the same rectangles.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"

namespace {

struct FullOfCoins {
    FullOfCoins() {
        state.mGameScene = GameScene::Playing;
        board = std::make_unique<Board>(state, carry);
        Kavo::gRandom.Seed(77);
        for (uint32_t i = 0; i < Board::kCoinCapacity; ++i) {
            const auto type = i % 3 == 0 ? CoinType::Sun : i % 3 == 1 ? CoinType::Silver : CoinType::Gold;
            Coin* coin = board->AddCoin(255 + static_cast<int32_t>(i % 700), 60 + static_cast<int32_t>(i % 400), type,
                                        i % 2 == 0 ? CoinMotion::FromSky : CoinMotion::Coin);
            if (i % 4 == 0) coin->Collect();
        }
    }
    /// Keeps the pool full and busy: a coin that paid or faded is replaced.
    void Refill() {
        while (board->coins.LiveCount() < Board::kCoinCapacity) {
            board->AddCoin(255 + Kavo::RandomInt(700), 60, CoinType::Sun, CoinMotion::FromSky);
        }
    }
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
};

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The goal in times real time: 20,000 ticks a second.
constexpr double kTickGoal = 200.0;

void CoinsTick(benchmark::State& run) {
    FullOfCoins field;
    // The thread's processor time, as the paired figures are judged: on a shared machine the wall clock counts the
    // other programs' turns too.
    const double start = ThreadSeconds();
    for (auto _ : run) {
        field.board->UpdateGameObjects();
        for (int32_t finger = 0; finger < Board::kTouchSlots; ++finger) {
            HitResult hit;
            benchmark::DoNotOptimize(field.board->MouseHitTest(300 + 60 * finger, 400, hit));
        }
        field.board->RemoveDeadObjects();
        field.Refill();
    }
    const double seconds = ThreadSeconds() - start;
    const double ticksPerSecond = static_cast<double>(run.iterations()) / seconds;
    run.counters["ticks/s"] = ticksPerSecond;
    // One tick stands for 10 ms of play.
    run.counters["ratio"] = ticksPerSecond / 100.0;
    run.counters["goal"] = kTickGoal;
}
BENCHMARK(CoinsTick);

void CoinHitTest(benchmark::State& run) {
    FullOfCoins field;
    for (auto _ : run) {
        HitResult hit;
        benchmark::DoNotOptimize(field.board->MouseHitTest(500, 400, hit));
    }
}
BENCHMARK(CoinHitTest);

/// The same question over a plain vector: the front-most of the rectangles that hold the point.
void VectorMaxElement(benchmark::State& run) {
    FullOfCoins field;
    struct Box {
        std::array<float, 4> rect;
        int32_t order;
    };
    std::vector<Box> boxes;
    for (const Coin& coin : field.board->coins.Live()) {
        const float m = coin.IsSun() ? 50.0f : 40.0f;
        boxes.push_back({{coin.posX - m, coin.posY - m, coin.posX + static_cast<float>(coin.width) + m,
                          coin.posY + static_cast<float>(coin.height) + m},
                         coin.renderOrder});
    }
    for (auto _ : run) {
        const float x = 500.0f;
        const float y = 400.0f;
        const auto best = std::max_element(boxes.begin(), boxes.end(), [x, y](const Box& a, const Box& b) {
            const auto holds = [x, y](const Box& box) {
                return x >= box.rect[0] && x < box.rect[2] && y >= box.rect[1] && y < box.rect[3];
            };
            const int64_t ka = holds(a) ? a.order : -1;
            const int64_t kb = holds(b) ? b.order : -1;
            return ka <= kb;
        });
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(VectorMaxElement);

}  // namespace
