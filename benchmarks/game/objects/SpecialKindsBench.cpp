// A fight of every kind: 100 zombies of all the special kinds with the boss among them, against 50 plants, the
// tick every step and the frame pass (three steps of the bodies) every third, as a board in play runs them; and
// the frame of that board drawn through the do-nothing device, which leaves only the game's own side of drawing
// (tints, clips, track matrices). No peer library plays these rules, so each figure is stated against its limit:
// the tick at 50 times real time (5,000 ticks a second; a tick is 10 ms of play), the frame at a quarter of a
// 60 Hz frame.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "benchmarks/game/objects/BenchBoard.h"
#include "framework/graphics/Graphics.h"
#include "game/engine/EffectDefinitionStore.h"

namespace {

using enum ZombieType;

constexpr double kTickGoal = 50.0;
constexpr double kFrameGoal = 4.0;
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr int32_t kCrowd = 100;

// Every kind that walks onto a lawn, the boss apart; the pool and the roof kinds come too, as their rules allow.
constexpr std::array<ZombieType, 26> kKinds = {ZOMBIE,
                                               FLAG_ZOMBIE,
                                               CONEHEAD_ZOMBIE,
                                               POLE_VAULTING_ZOMBIE,
                                               BUCKETHEAD_ZOMBIE,
                                               NEWSPAPER_ZOMBIE,
                                               SCREEN_DOOR_ZOMBIE,
                                               FOOTBALL_ZOMBIE,
                                               DANCING_ZOMBIE,
                                               DUCKY_TUBE_ZOMBIE,
                                               SNORKEL_ZOMBIE,
                                               ZOMBONI,
                                               ZOMBIE_BOBSLED_TEAM,
                                               DOLPHIN_RIDER_ZOMBIE,
                                               JACK_IN_THE_BOX_ZOMBIE,
                                               BALLOON_ZOMBIE,
                                               DIGGER_ZOMBIE,
                                               POGO_ZOMBIE,
                                               ZOMBIE_YETI,
                                               BUNGEE_ZOMBIE,
                                               LADDER_ZOMBIE,
                                               CATAPULT_ZOMBIE,
                                               GARGANTUAR,
                                               IMP,
                                               PEASHOOTER_HEAD_ZOMBIE,
                                               SQUASH_HEAD_ZOMBIE};

constexpr int32_t kWarmTicks = 300;  // every kind at work, the boss past its arrival

/// Every body gets the labels and tracks the kinds' code plays.
void InstallBodies() {
    const ReanimDefinition body = bench_objects::LabelledBody(
        {"anim_walk",           "anim_walk2",      "anim_eat",           "anim_death",          "anim_idle",
         "anim_jump",           "anim_run",        "anim_jumpinpool",    "anim_ride",           "anim_dolphinjump",
         "anim_walkdolphin",    "anim_swim",       "anim_uptoeat",       "anim_placeladder",    "anim_ladderwalk",
         "anim_shoot",          "anim_throw",      "anim_smash",         "anim_thrown",         "anim_land",
         "anim_drill",          "anim_landing",    "anim_dizzy",         "anim_pogo",           "anim_grab",
         "anim_raise",          "anim_pop",        "anim_point",         "anim_armraise",       "anim_head_look",
         "anim_walk_nopaper",   "anim_head_idle",  "anim_shooting",      "anim_jumpup",         "anim_jumpdown",
         "anim_enter",          "anim_spawn_1",    "anim_stomp_1",       "anim_bungee_1_enter", "anim_bungee_1_leave",
         "anim_rv_1",           "anim_head_enter", "anim_head_attack_1", "anim_head_leave",     "anim_drive",
         "anim_laugh",          "anim_form",       "anim_role",          "anim_moonwalk",       "anim_waterdeath",
         "anim_superlongdeath", "propeller"},
        {"_ground", "anim_head1", "hat", "boss_head", "boss_head2", "boss_jaw", "zombie_bungi_body", "Zombie_hips",
         "anim_cone", "anim_bucket"});
    std::string error;
    for (int32_t type = 0; type <= static_cast<int32_t>(ReanimationType::ZOMBIE_BOSS_DRIVER); ++type) {
        InstallReanimDefinition(static_cast<ReanimationType>(type), body, error);
    }
    bench_objects::InstallBurstForEveryParticle();
}

struct Fight : bench_objects::BenchLawn {
    Fight() {
        InstallBodies();
        Kavo::gRandom.Seed(27);
        for (int32_t i = 0; i < 50; ++i) {
            board->NewPlant(i % 9 < 5 ? i % 9 : 4 - i % 5, i % 5, i % 2 == 0 ? SeedType::WALLNUT : SeedType::PEASHOOTER,
                            SeedType::None);
        }
        board->AddZombie(BOSS, 0);
        Refill();
    }
    /// Keeps the crowd at a hundred, every kind in turn; eaten plants grow back.
    void Refill() {
        while (board->zombies.LiveCount() < kCrowd) {
            const ZombieType kind = kKinds[next++ % kKinds.size()];
            if (board->AddZombieInRow(kind, Kavo::RandomInt(5), 0) == nullptr) break;
        }
        for (Plant& plant : board->plants.Live()) plant.health = plant.maxHealth;
        if (board->GetBossZombie() == nullptr) board->AddZombie(BOSS, 0);
    }
    /// One tick of every object, and the frame pass every third; `refill` keeps the crowd as it was.
    void Tick(bool refill = true) {
        for (Zombie& zombie : board->zombies.Live()) zombie.Update();
        for (Plant& plant : board->plants.Live()) plant.Update();
        for (Projectile& projectile : board->projectiles.Live()) projectile.Update();
        effects.Update();
        if (++tick % 3 == 0) {
            for (Zombie& zombie : board->zombies.Live()) zombie.UpdateReanim(3);
            for (Plant& plant : board->plants.Live()) plant.UpdateReanim(3);
        }
        board->RemoveDeadObjects();
        if (refill) Refill();
    }
    size_t next = 0;
    int64_t tick = 0;
};

void SpecialKindsTick(benchmark::State& run) {
    Fight fight;
    for (int32_t i = 0; i < kWarmTicks; ++i) fight.Tick();
    bench_objects::ReportTickRatio(
        run, [&fight] { fight.Tick(); }, kTickGoal);
}
BENCHMARK(SpecialKindsTick);

void SpecialKindsFrame(benchmark::State& run) {
    Fight fight;
    for (int32_t i = 0; i < kWarmTicks; ++i) fight.Tick();
    Kavo::Graphics g(nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run) {
        fight.board->BuildRenderList(false);
        for (Zombie& zombie : fight.board->zombies.Live()) {
            Kavo::Graphics at(g);
            if (zombie.zombieType == BOSS) {
                for (int32_t part = 0; part <= 4; ++part) zombie.DrawBossPart(&at, part);
            } else {
                at.Translate(zombie.x, zombie.y);
                zombie.Draw(&at);
                if (zombie.HasShadow()) zombie.DrawShadow(&at);
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frameSeconds = seconds / static_cast<double>(run.iterations());
    run.counters["ratio"] = kFrameBudgetSeconds / frameSeconds;
    run.counters["goal"] = kFrameGoal;
}
BENCHMARK(SpecialKindsFrame);

/// The heap allocations of 1,000 warm ticks of the same fight with its crowd left as it is.
void SpecialKindsWarmAllocations(benchmark::State& run) {
    Fight fight;
    for (int32_t i = 0; i < kWarmTicks; ++i) fight.Tick();
    bench_objects::ReportWarmAllocations(run, [&fight] { fight.Tick(false); });
    bench_objects::ReportEffectPools(run, fight.effects);
}
BENCHMARK(SpecialKindsWarmAllocations)->Iterations(1);

}  // namespace
