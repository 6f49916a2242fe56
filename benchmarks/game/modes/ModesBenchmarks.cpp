// The level flow's stated limits: the three records of a saved level written and read back under 50 µs, and the
// seed bank's and intro's ticks without one allocation after the first.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "game/app/FenkGameState.h"
#include "game/app/SavedGameSync.h"
#include "game/board/Board.h"
#include "game/modes/GameMusic.h"
#include "game/modes/SavedModes.h"

#include "benchmarks/support/AllocationCount.h"

namespace {

constexpr double kRoundTripLimitUs = 50.0;

/// A level in progress: a full bank, a few breaking vases, a tune.
struct LevelInProgress {
    LevelInProgress() {
        state.mGameMode = GameMode::Adventure;
        board = std::make_unique<Board>(state, carry);
        board->InitLevel();
        SeedBank& bank = *board->seedBank;
        bank.numPackets = SeedBank::kPacketSlots;
        for (int32_t i = 0; i < SeedBank::kPacketSlots; ++i) {
            bank.seedPackets[static_cast<size_t>(i)].index = i;
            bank.seedPackets[static_cast<size_t>(i)].SetPacketType(static_cast<SeedType>(i), SeedType::None);
        }
        board->challenge->breakingVases[2] = BreakingVase{3, 4, 0x10001};
        state.mMusic->currentTune = Tune::Day;
    }
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
};

void ModeRecordsRoundTrip(benchmark::State& run) {
    LevelInProgress level;
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (auto _ : run) {
        const auto start = Clock::now();
        SavedGameSync writer;
        SyncModeParts(writer, *level.board, *level.state.mMusic, 28);
        SavedGameSync reader(writer.GetBytes());
        SyncModeParts(reader, *level.board, *level.state.mMusic, 28);
        benchmark::DoNotOptimize(reader.HasFailed());
        spent += Clock::now() - start;
    }
    const double us = std::chrono::duration<double, std::micro>(spent).count() / static_cast<double>(run.iterations());
    run.counters["us"] = us;
    run.counters["ratio"] = kRoundTripLimitUs / us;
    run.counters["goal"] = 1.0;
}
BENCHMARK(ModeRecordsRoundTrip);

/// The intro of the first level and nine recharging packets, tick by tick; after the first tick none allocates.
void BankAndIntroTicks(benchmark::State& run) {
    int64_t allocations = 0;
    for (auto _ : run) {
        run.PauseTiming();
        LevelInProgress level;
        Board& board = *level.board;
        level.state.mGameScene = GameScene::SeedChoice;
        board.introSequence->Start();
        board.state.drawCount = 1;
        board.introSequence->Update(true);
        for (SeedPacket& packet : board.seedBank->seedPackets) packet.Update();
        run.ResumeTiming();
        const int64_t before = AllocationsSoFar();
        for (int32_t tick = 0; tick < 8000 && level.state.mGameScene == GameScene::SeedChoice; ++tick) {
            board.introSequence->Update(true);
        }
        level.state.mGameScene = GameScene::Playing;
        for (int32_t tick = 0; tick < 5000; ++tick) {
            for (SeedPacket& packet : board.seedBank->seedPackets) packet.Update();
        }
        allocations += AllocationsSoFar() - before;
    }
    run.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BankAndIntroTicks)->Unit(benchmark::kMillisecond);

}  // namespace
