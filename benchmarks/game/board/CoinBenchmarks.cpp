// A full coin pool falling, landing and flying with eleven hit tests a tick, and the coin hit test against a plain
// scan of the same rectangles.
#include <benchmark/benchmark.h>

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

void CoinsTick(benchmark::State& run) {
    FullOfCoins field;
    for (auto _ : run) {
        field.board->UpdateGameObjects();
        for (int32_t finger = 0; finger < Board::kTouchSlots; ++finger) {
            HitResult hit;
            benchmark::DoNotOptimize(field.board->MouseHitTest(300 + 60 * finger, 400, hit));
        }
        field.board->RemoveDeadObjects();
        field.Refill();
    }
    run.counters["ticks/s"] = benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
    // One tick stands for 10 ms of play.
    run.counters["x real time"] =
        benchmark::Counter(static_cast<double>(run.iterations()) / 100.0, benchmark::Counter::kIsRate);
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
