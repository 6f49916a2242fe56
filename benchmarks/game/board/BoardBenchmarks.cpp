// The board's tick on a busy fog field, and its grid item walk against a plain vector of the same items.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"

namespace {

/// A fog level in play with 120 grid items, six driving mowers, ice in every row, every row's flames and the
/// huge-wave banner.
struct BusyField {
    BusyField() {
        state.mGameMode = static_cast<GameMode>(4);  // survival on the fog field
        board = std::make_unique<Board>(state, carry);
        board->InitLevel();
        state.mGameScene = GameScene::Playing;
        for (int32_t i = 0; board->gridItems.LiveCount() < 120; ++i) {
            board->AddCrater(i % 9, i % 6)->gridItemCounter = 1 << 30;
        }
        for (int32_t row = 0; row < 6; ++row) {
            FenkMower* mower = board->NewFenkMower(row);
            mower->Start();
            board->state.iceCountdown[static_cast<size_t>(row)] = 1 << 30;
            board->state.rowFireReanims[static_cast<size_t>(row)].fill(1);
        }
        board->state.rowFireCountdown = 1 << 30;
        board->state.fogBlownCountdown = 1 << 30;
        board->DisplayAdvice(L"HUGE WAVE", MessageStyle::HugeWave, -1);
    }
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
};

void BoardTick(benchmark::State& run) {
    BusyField field;
    for (auto _ : run) {
        field.board->Update();
        field.board->UpdateElapsed(0.01, 1);
        // The mowers leave the field after a few hundred ticks; bring them back so every tick stays as busy.
        for (FenkMower& mower : field.board->mowers.Live()) {
            if (mower.posX > 900.0f) mower.posX = 64.0f;
        }
        if (field.board->messageWidget->remaining < 200) field.board->messageWidget->remaining = 700;
    }
    run.counters["ticks/s"] = benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BoardTick);

/// A 128-slot grid item pool with every other slot free.
struct HalfFreePool {
    HalfFreePool() {
        board = std::make_unique<Board>(state, carry);
        std::vector<GridItem*> all;
        for (int32_t i = 0; i < 128; ++i) all.push_back(board->NewGridItem(GridItemType::Crater, i % 9, i % 6));
        for (size_t i = 0; i < all.size(); i += 2) board->gridItems.Free(all[i]);
        for (GridItem& item : board->gridItems.Live()) items.push_back(item);
    }
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
    std::vector<GridItem> items;
};

void IterateGridItems_ours(benchmark::State& run) {
    HalfFreePool pool;
    for (auto _ : run) {
        int32_t sum = 0;
        GridItem* item = nullptr;
        while (pool.board->IterateGridItems(item)) sum += item->gridX;
        benchmark::DoNotOptimize(sum);
    }
    // At most twice the vector's time.
    run.counters["goal"] = 0.5;
}
BENCHMARK(IterateGridItems_ours)->Name("IterateGridItems/ours");

void IterateGridItems_peer(benchmark::State& run) {
    HalfFreePool pool;
    for (auto _ : run) {
        int32_t sum = 0;
        for (const GridItem& item : pool.items) {
            if (!item.mDead) sum += item.gridX;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(IterateGridItems_peer)->Name("IterateGridItems/peer");

}  // namespace
