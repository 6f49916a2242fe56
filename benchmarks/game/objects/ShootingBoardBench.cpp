// A board at war: 50 shooting plants (repeaters, gatling peas, melon-pults and cattails) against 100 tough zombies,
// with about a hundred peas, melons and spikes in flight (their count is reported). The board's tick runs every step
// and its frame pass (three steps of the bodies) every third, as a board in play runs them. No peer library plays these
// rules, so the figure is stated against its limit: 50 times real time (5,000 ticks a second; a tick is 10 ms of play),
// so that a tablet core ten times slower spends at most a fifth of its time on such a board. The same board's warm
// ticks are counted for heap allocations, of which there should be none.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "benchmarks/support/AllocationCount.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectSystem.h"
#include "game/objects/Plant.h"

namespace {

constexpr double kTickGoal = 50.0;
constexpr int32_t kCrowd = 100;
constexpr int32_t kShooters = 50;
constexpr int32_t kZombieHealth = 1000000;
constexpr int32_t kWarmTicks = 900;
constexpr int32_t kLabelFrames = 10;
/// The zombies stand in this band, far enough from the shooters that the shots are long in flight.
constexpr float kFarX = 920.0f;
constexpr int32_t kFarSpread = 100;
constexpr float kNearX = 860.0f;

constexpr std::array<SeedType, 4> kShooterKinds = {SeedType::REPEATER, SeedType::GATLINGPEA, SeedType::MELONPULT,
                                                   SeedType::CATTAIL};
constexpr std::array<const char*, 8> kLabels = {"anim_idle", "anim_head_idle", "anim_shooting", "anim_blink",
                                                "anim_walk", "anim_eat",       "anim_death",    "anim_stem"};

ReanimDefinition Body() {
    ReanimDefinition body;
    body.fps = 12.0f;
    body.frameCount = static_cast<int32_t>(kLabels.size()) * kLabelFrames;
    int32_t first = 0;
    for (const char* label : kLabels) {
        ReanimTrackDefinition track;
        track.name = label;
        for (int32_t i = 0; i < body.frameCount; ++i) {
            ReanimTransform t;
            t.x = t.y = t.kx = t.ky = 0.0f;
            t.sx = t.sy = t.alpha = 1.0f;
            t.frame = i < first || i >= first + kLabelFrames ? -1 : 0;
            track.frames.push_back(t);
        }
        body.tracks.push_back(std::move(track));
        first += kLabelFrames;
    }
    return body;
}

struct War {
    War() {
        std::string error;
        InstallReanimDefinition(ReanimationType::ZOMBIE, Body(), error);
        for (const SeedType kind : kShooterKinds) {
            InstallReanimDefinition(static_cast<ReanimationType>(GetPlantDefinition(kind).reanimationType), Body(),
                                    error);
        }
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
            return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        };
        state.mGameMode = GameMode::Adventure;
        state.mGameScene = GameScene::Playing;
        board = std::make_unique<Board>(state, carry);
        for (size_t row = 0; row < 5; ++row) board->state.rowKind[row] = static_cast<int32_t>(RowKind::Grass);
        board->state.numWaves = 10;
        Kavo::gRandom.Seed(31);
        // Five columns of shooters in every row, two to a cell, the kinds mixed so that each row has all four.
        for (int32_t i = 0; i < kShooters; ++i) {
            board->NewPlant(i / 5 % 5, i % 5, kShooterKinds[static_cast<size_t>(i + i / 5) % kShooterKinds.size()],
                            SeedType::None);
        }
        Refill();
    }
    /// Keeps the crowd at a hundred, far enough off that the shots fly a while; the plants grow back what is eaten.
    void Refill() {
        while (board->zombies.LiveCount() < kCrowd) {
            Zombie* zombie = board->AddZombieInRow(ZombieType::ZOMBIE, Kavo::RandomInt(5), 0);
            if (zombie == nullptr) break;
            zombie->posX = kFarX + static_cast<float>(Kavo::RandomInt(kFarSpread));
            zombie->x = static_cast<int32_t>(zombie->posX);
        }
        for (Zombie& zombie : board->zombies.Live()) {
            zombie.bodyHealth = kZombieHealth;
            if (zombie.posX < kNearX) {  // walked in too far: back to the right
                zombie.posX += static_cast<float>(kFarSpread);
                zombie.x = static_cast<int32_t>(zombie.posX);
            }
        }
        for (Plant& plant : board->plants.Live()) plant.health = plant.maxHealth;
    }
    void Tick() {
        board->UpdateGameObjects();
        if (++tick % 3 == 0) board->UpdateElapsed(0.03, 3);
        board->RemoveDeadObjects();
        Refill();
    }
    EffectSystem effects;
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
    int64_t tick = 0;
};

void ShootingBoardTick(benchmark::State& run) {
    War war;
    for (int32_t i = 0; i < kWarmTicks; ++i) war.Tick();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run) war.Tick();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.counters["ratio"] = static_cast<double>(run.iterations()) / seconds / 100.0;
    run.counters["goal"] = kTickGoal;
    run.counters["projectiles"] = static_cast<double>(war.board->projectiles.LiveCount());
}
BENCHMARK(ShootingBoardTick);

/// The heap allocations of 1,000 warm ticks of the same board, its pools at their high-water mark.
void ShootingBoardWarmAllocations(benchmark::State& run) {
    War war;
    for (int32_t i = 0; i < kWarmTicks; ++i) war.Tick();
    int64_t counted = 0;
    for (auto _ : run) {
        const int64_t before = AllocationsSoFar();
        for (int32_t i = 0; i < 1000; ++i) war.Tick();
        counted = AllocationsSoFar() - before;
    }
    run.counters["allocations"] = static_cast<double>(counted);
    run.counters["goal"] = 0.0;
    run.counters["projectiles"] = static_cast<double>(war.board->projectiles.LiveCount());
}
BENCHMARK(ShootingBoardWarmAllocations)->Iterations(1);

}  // namespace
