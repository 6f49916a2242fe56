// A crowded day board: 100 plain zombies walking and eating against 50 plants, every object updated each tick and
// the animations every third, as a board in play runs them. No peer library plays these rules, so the figure is
// stated against its limit: at least 20,000 ticks a second on one core, 200 times real time (100 ticks a second).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectSystem.h"
#include "tests/game/engine/support/InMemoryEffects.h"

namespace {

using effects_test::Label;
using effects_test::Moving;

/// Bodies of the plain zombie and the wall-nut with the labels their code plays.
void InstallRigs() {
    ReanimDefinition zombie;
    zombie.frameCount = 30;
    zombie.tracks = {Label("anim_walk", 30, 0, 10), Label("anim_eat", 30, 10, 10), Label("anim_death", 30, 20, 10),
                     Moving("_ground", 30, 3.0f), Moving("anim_head1", 30, 0.0f)};
    ReanimDefinition nut;
    nut.frameCount = 10;
    nut.tracks = {Label("anim_idle", 10, 0, 10), Moving("anim_face", 10, 0.0f)};
    std::string error;
    InstallReanimDefinition(ReanimationType::ZOMBIE, std::move(zombie), error);
    InstallReanimDefinition(ReanimationType::WALLNUT, std::move(nut), error);
}

struct CrowdedLawn {
    CrowdedLawn() {
        InstallRigs();
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
            return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        };
        state.mGameScene = GameScene::Playing;
        board = std::make_unique<Board>(state, carry);
        for (size_t row = 0; row < 5; ++row) board->state.rowKind[row] = static_cast<int32_t>(RowKind::Grass);
        board->state.numWaves = 10;
        Kavo::gRandom.Seed(99);
        for (int32_t i = 0; i < 50; ++i)
            board->NewPlant(i % 9 < 5 ? i % 9 : 4 - i % 5, i % 5, SeedType::WALLNUT, SeedType::None);
        Refill();
    }
    /// Keeps the crowd: a fallen zombie is replaced at the street's edge and an eaten nut grows back.
    void Refill() {
        while (board->zombies.LiveCount() < 100) {
            board->AddZombieInRow(ZombieType::ZOMBIE, Kavo::RandomInt(5), 0);
        }
        for (Plant& plant : board->plants.Live()) plant.health = plant.maxHealth;
    }
    EffectSystem effects;
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
};

void CrowdedDayBoardTick(benchmark::State& run) {
    CrowdedLawn lawn;
    int64_t tick = 0;
    for (auto _ : run) {
        for (Zombie& zombie : lawn.board->zombies.Live()) zombie.Update();
        for (Plant& plant : lawn.board->plants.Live()) plant.Update();
        if (++tick % 3 == 0) {
            for (Zombie& zombie : lawn.board->zombies.Live()) zombie.UpdateReanim(3);
            for (Plant& plant : lawn.board->plants.Live()) plant.UpdateReanim(3);
        }
        lawn.board->RemoveDeadObjects();
        lawn.Refill();
    }
    run.counters["ticks/s"] = benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
    // One tick stands for 10 ms of play; the goal is 200 times real time.
    run.counters["x real time"] =
        benchmark::Counter(static_cast<double>(run.iterations()) / 100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(CrowdedDayBoardTick);

}  // namespace
