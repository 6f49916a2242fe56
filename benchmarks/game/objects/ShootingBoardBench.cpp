// A board at war: 50 shooting plants (gatling peas, repeaters, melon-pults and cattails) against 100 tough zombies,
// with about two hundred peas, melons and spikes in flight (their mean count is reported). Two torchwoods set the
// peas of their rows alight, so that every kind of effect the board's objects make is at work: reanimations (bodies,
// flaming peas, splashes of fire), particle systems with their emitters and particles (splats), the attachments
// that carry effects on projectiles, and a trail, which no board object makes, kept here so that its pool is used
// too. The board's tick runs every step, with the effect system's, and its frame pass (three steps of the bodies)
// every third, as a board in play runs them. No peer library plays these rules, so the figure is stated against its
// limit: 50 times real time (5,000 ticks a second; a tick is 10 ms of play), so that a tablet core ten times slower
// spends at most a fifth of its time on such a board. The same board's warm ticks are counted for heap allocations,
// of which there should be none.
#include <benchmark/benchmark.h>

#include <array>

#include "benchmarks/game/objects/BenchBoard.h"
#include "game/engine/Trail.h"
#include "game/objects/Plant.h"

namespace {

using bench_objects::BenchLawn;

constexpr double kTickGoal = 50.0;
constexpr int32_t kCrowd = 100;
constexpr int32_t kShooters = 50;
constexpr int32_t kShooterColumns = 3;
constexpr int32_t kTorchwoodColumn = 3;
constexpr std::array<int32_t, 2> kTorchwoodRows = {1, 3};
constexpr int32_t kZombieHealth = 1000000;
constexpr int32_t kWarmTicks = 900;
/// A trail lives this long and is made again when it has gone.
constexpr uint32_t kTrailTicks = 150;
/// The zombies stand in this band, at the right edge of what a shot can reach, so that the shots are long in flight.
constexpr float kFarX = 960.0f;
constexpr int32_t kFarSpread = 28;
constexpr float kNearX = 940.0f;

/// The shooters by share: the gatlings' four peas a shot carry most of the flight.
constexpr std::array<SeedType, 10> kShooterMix = {
    SeedType::GATLINGPEA, SeedType::GATLINGPEA, SeedType::GATLINGPEA, SeedType::GATLINGPEA, SeedType::GATLINGPEA,
    SeedType::REPEATER,   SeedType::REPEATER,   SeedType::MELONPULT,  SeedType::CATTAIL,    SeedType::CATTAIL};

struct War : BenchLawn {
    War() {
        bench_objects::InstallBodyForEveryReanimation(
            bench_objects::LabelledBody({"anim_idle", "anim_head_idle", "anim_shooting", "anim_blink", "anim_walk",
                                         "anim_eat", "anim_death", "anim_stem"},
                                        {}));
        bench_objects::InstallBurstForEveryParticle();
        bench_objects::InstallRibbonTrail(kTrailTicks);
        Kavo::gRandom.Seed(31);
        // The shooters fill the first three columns, three or four to a cell, the kinds mixed over the rows.
        for (int32_t i = 0; i < kShooters; ++i) {
            board->NewPlant(i / 5 % kShooterColumns, i % 5,
                            kShooterMix[static_cast<size_t>(i + i / 5) % kShooterMix.size()], SeedType::None);
        }
        for (const int32_t row : kTorchwoodRows)
            board->NewPlant(kTorchwoodColumn, row, SeedType::TORCHWOOD, SeedType::None);
        Refill();
    }
    /// Keeps the crowd at a hundred, in the far band; the plants grow back what is eaten.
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
    /// The trail follows a point that circles the lawn, and starts again once it has run its time.
    void KeepTrail() {
        Trail* trail = TrailTryGet(trailId);
        if (trail == nullptr) {
            trail = effects.mTrailHolder.AllocTrail(0, TrailType::PROJECTILE);
            trailId = EffectIdOf(trail);
        }
        if (trail != nullptr) {
            trail->AddPoint(300.0f + static_cast<float>(tick % 400), 200.0f + static_cast<float>(tick % 50));
        }
    }
    void Tick() {
        board->UpdateGameObjects();
        effects.Update();
        KeepTrail();
        if (++tick % 3 == 0) board->UpdateElapsed(0.03, 3);
        board->RemoveDeadObjects();
        Refill();
        inFlight += board->projectiles.LiveCount();
    }
    PoolId trailId = 0;
    int64_t tick = 0;
    int64_t inFlight = 0;
};

/// Warms the board up and reports its mean projectiles in flight and its effect pools over the measured ticks.
void Report(benchmark::State& run, const War& war, int64_t warmTicks) {
    const int64_t measured = war.tick - warmTicks;
    run.counters["projectiles"] =
        measured > 0 ? static_cast<double>(war.inFlight) / static_cast<double>(measured) : 0.0;
    bench_objects::ReportEffectPools(run, war.effects);
}

void ShootingBoardTick(benchmark::State& run) {
    War war;
    for (int32_t i = 0; i < kWarmTicks; ++i) war.Tick();
    war.inFlight = 0;
    bench_objects::ReportTickRatio(
        run, [&war] { war.Tick(); }, kTickGoal);
    Report(run, war, kWarmTicks);
}
BENCHMARK(ShootingBoardTick);

/// The heap allocations of 1,000 warm ticks of the same board, its pools at their high-water mark.
void ShootingBoardWarmAllocations(benchmark::State& run) {
    War war;
    for (int32_t i = 0; i < kWarmTicks; ++i) war.Tick();
    war.inFlight = 0;
    bench_objects::ReportWarmAllocations(run, [&war] { war.Tick(); });
    Report(run, war, kWarmTicks);
}
BENCHMARK(ShootingBoardWarmAllocations)->Iterations(1);

}  // namespace
