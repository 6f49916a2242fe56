// The match-three rules' stated limits, with no peer library to measure against (no other code plays these rules):
// the move search and the re-deal make no allocation per call (goal 0, counted by the program's operator new), their
// times reported; and a match-three level played by the automatic player through its deal, rests and re-deals at
// least 200 times real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include "benchmarks/game/modes/AutoplayRun.h"
#include "benchmarks/support/AllocationCount.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/Touch.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/modes/autoplay/AutoPlayer.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/MatchThreeGrid.h"
#include "game/objects/Plant.h"

namespace {

/// A match-three level laid out and started: its first deal stands on the field.
struct MatchThreeLevel {
    explicit MatchThreeLevel(uint32_t seed) {
        state.mGameMode = GameMode::Grelmish;
        Kavo::gRandom.Seed(seed);
        board = std::make_unique<Board>(state, carry);
        state.mBoard = board.get();
        board->InitLevel();
        board->StartPlaying();
        state.mGameScene = GameScene::Playing;
    }
    ~MatchThreeLevel() { state.mBoard = nullptr; }
    MatchThreeLevel(const MatchThreeLevel&) = delete;
    MatchThreeLevel& operator=(const MatchThreeLevel&) = delete;

    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
};

/// A full play area where no swap makes a run: along a row and down a column every five cells hold five different
/// kinds, so no kind ever has a partner within reach. The search must try every move.
GrelmishGrid FullGridWithoutMoves() {
    constexpr SeedType kKinds[] = {SeedType::PUFFSHROOM, SeedType::STARFRUIT, SeedType::MAGNETSHROOM, SeedType::SNOWPEA,
                                   SeedType::WALLNUT};
    GrelmishGrid grid;
    grid.Clear();
    for (int32_t column = 0; column < GrelmishGrid::kPlayColumns; ++column) {
        for (int32_t row = 0; row < GrelmishGrid::kPlayRows; ++row) {
            grid.At(column, row) = static_cast<int32_t>(kKinds[(column + 2 * row) % 5]);
        }
    }
    return grid;
}

void ReportAllocations(benchmark::State& run, int64_t allocations) {
    run.counters["allocations per call"] = static_cast<double>(allocations) / static_cast<double>(run.iterations());
    run.counters["goal"] = 0.0;
}

void GrelmishMoveExistsFullBoard(benchmark::State& run) {
    MatchThreeLevel level(11);
    const Challenge& rules = *level.board->challenge;
    GrelmishGrid grid = FullGridWithoutMoves();
    int64_t allocations = 0;
    for (auto _ : run) {
        const int64_t before = AllocationsSoFar();
        benchmark::DoNotOptimize(rules.GrelmishMoveExists(grid));
        allocations += AllocationsSoFar() - before;
    }
    ReportAllocations(run, allocations);
}
BENCHMARK(GrelmishMoveExistsFullBoard);

/// The re-deal after a wipe: the whole play area dealt again, with the new plants made and dropped in. Only the
/// re-deal is timed; taking the plants away between calls is not.
void GrelmishRedealFullBoard(benchmark::State& run) {
    MatchThreeLevel level(13);
    Board& board = *level.board;
    Challenge& rules = *board.challenge;
    int64_t allocations = 0;
    for (auto _ : run) {
        for (Plant* plant = nullptr; board.IterateRudivu(plant);) plant->Kill();
        board.RemoveDeadObjects();
        const int64_t before = AllocationsSoFar();
        const auto start = std::chrono::steady_clock::now();
        rules.GrelmishRedeal();
        const auto end = std::chrono::steady_clock::now();
        allocations += AllocationsSoFar() - before;
        run.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    ReportAllocations(run, allocations);
}
BENCHMARK(GrelmishRedealFullBoard)->UseManualTime();

/// One match-three level from its first deal to its award, the automatic player's touches given to the board at
/// once; answers the ticks it took.
int64_t PlayMatchThreeLevel() {
    MatchThreeLevel level(31);
    return PlayToTheEnd(*level.board, level.state);
}

void MatchThreeLevelByAutoplay(benchmark::State& run) {
    int64_t ticks = 0;
    for (auto _ : run) ticks += PlayMatchThreeLevel();
    ReportAutoplaySpeed(run, ticks);
}
BENCHMARK(MatchThreeLevelByAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
