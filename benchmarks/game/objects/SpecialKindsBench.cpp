// A fight of every kind: 100 zombies of all the special kinds with the boss among them, against 50 plants, the
// tick every step and the frame pass (three steps of the bodies) every third, as a board in play runs them; and
// the frame of that board drawn through the do-nothing device, which leaves only the game's own side of drawing
// (tints, clips, track matrices). No peer library plays these rules, so each figure is stated against its limit:
// the tick at 50 times real time (5,000 ticks a second; a tick is 10 ms of play), the frame at a quarter of a
// 60 Hz frame.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "benchmarks/support/AllocationCount.h"
#include "framework/graphics/Graphics.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectSystem.h"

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

// The labels and tracks the kinds' code plays; every body gets them all, ten frames a label.
constexpr std::array<const char*, 52> kLabels = {
    "anim_walk",           "anim_walk2",      "anim_eat",           "anim_death",          "anim_idle",
    "anim_jump",           "anim_run",        "anim_jumpinpool",    "anim_ride",           "anim_dolphinjump",
    "anim_walkdolphin",    "anim_swim",       "anim_uptoeat",       "anim_placeladder",    "anim_ladderwalk",
    "anim_shoot",          "anim_throw",      "anim_smash",         "anim_thrown",         "anim_land",
    "anim_drill",          "anim_landing",    "anim_dizzy",         "anim_pogo",           "anim_grab",
    "anim_raise",          "anim_pop",        "anim_point",         "anim_armraise",       "anim_head_look",
    "anim_walk_nopaper",   "anim_head_idle",  "anim_shooting",      "anim_jumpup",         "anim_jumpdown",
    "anim_enter",          "anim_spawn_1",    "anim_stomp_1",       "anim_bungee_1_enter", "anim_bungee_1_leave",
    "anim_rv_1",           "anim_head_enter", "anim_head_attack_1", "anim_head_leave",     "anim_drive",
    "anim_laugh",          "anim_form",       "anim_role",          "anim_moonwalk",       "anim_waterdeath",
    "anim_superlongdeath", "propeller"};
constexpr std::array<const char*, 10> kTracks = {
    "_ground",  "anim_head1",        "hat",         "boss_head", "boss_head2",
    "boss_jaw", "zombie_bungi_body", "Zombie_hips", "anim_cone", "anim_bucket"};
constexpr int32_t kLabelFrames = 10;

ReanimDefinition Body() {
    ReanimDefinition body;
    body.fps = 12.0f;
    body.frameCount = static_cast<int32_t>(kLabels.size()) * kLabelFrames;
    auto shown = [](float x) {
        ReanimTransform t;
        t.x = x;
        t.y = 0.0f;
        t.kx = t.ky = 0.0f;
        t.sx = t.sy = t.alpha = 1.0f;
        t.frame = 0;
        return t;
    };
    int32_t first = 0;
    for (const char* label : kLabels) {
        ReanimTrackDefinition track;
        track.name = label;
        for (int32_t i = 0; i < body.frameCount; ++i) {
            ReanimTransform t = shown(0.0f);
            if (i < first || i >= first + kLabelFrames) t.frame = -1;
            track.frames.push_back(t);
        }
        body.tracks.push_back(std::move(track));
        first += kLabelFrames;
    }
    for (const char* name : kTracks) {
        ReanimTrackDefinition track;
        track.name = name;
        for (int32_t i = 0; i < body.frameCount; ++i) track.frames.push_back(shown(3.0f * static_cast<float>(i % 10)));
        body.tracks.push_back(std::move(track));
    }
    return body;
}

void InstallBodies() {
    std::string error;
    for (int32_t type = 0; type <= static_cast<int32_t>(ReanimationType::ZOMBIE_BOSS_DRIVER); ++type) {
        InstallReanimDefinition(static_cast<ReanimationType>(type), Body(), error);
    }
}

struct Fight {
    Fight() {
        InstallBodies();
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
            return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        };
        state.mGameMode = GameMode::Adventure;
        state.mGameScene = GameScene::Playing;
        board = std::make_unique<Board>(state, carry);
        for (size_t row = 0; row < 5; ++row) board->state.rowKind[row] = static_cast<int32_t>(RowKind::Grass);
        board->state.numWaves = 10;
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
    void Tick() {
        for (Zombie& zombie : board->zombies.Live()) zombie.Update();
        for (Plant& plant : board->plants.Live()) plant.Update();
        for (Projectile& projectile : board->projectiles.Live()) projectile.Update();
        if (++tick % 3 == 0) {
            for (Zombie& zombie : board->zombies.Live()) zombie.UpdateReanim(3);
            for (Plant& plant : board->plants.Live()) plant.UpdateReanim(3);
        }
        board->RemoveDeadObjects();
        Refill();
    }
    EffectSystem effects;
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
    size_t next = 0;
    int64_t tick = 0;
};

void SpecialKindsTick(benchmark::State& run) {
    Fight fight;
    for (int32_t i = 0; i < 300; ++i) fight.Tick();  // warm: every kind at work, the boss past its arrival
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run) fight.Tick();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ticksPerSecond = static_cast<double>(run.iterations()) / seconds;
    run.counters["ratio"] = ticksPerSecond / 100.0;
    run.counters["goal"] = kTickGoal;
}
BENCHMARK(SpecialKindsTick);

void SpecialKindsFrame(benchmark::State& run) {
    Fight fight;
    for (int32_t i = 0; i < 300; ++i) fight.Tick();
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
    for (int32_t i = 0; i < 300; ++i) fight.Tick();
    int64_t counted = 0;
    for (auto _ : run) {
        const int64_t before = AllocationsSoFar();
        for (int32_t i = 0; i < 1000; ++i) {
            for (Zombie& zombie : fight.board->zombies.Live()) zombie.Update();
            for (Plant& plant : fight.board->plants.Live()) plant.Update();
            for (Projectile& projectile : fight.board->projectiles.Live()) projectile.Update();
            if (i % 3 == 0) {
                for (Zombie& zombie : fight.board->zombies.Live()) zombie.UpdateReanim(3);
                for (Plant& plant : fight.board->plants.Live()) plant.UpdateReanim(3);
            }
            fight.board->RemoveDeadObjects();
        }
        counted = AllocationsSoFar() - before;
    }
    run.counters["allocations"] = static_cast<double>(counted);
    run.counters["goal"] = 0.0;
}
BENCHMARK(SpecialKindsWarmAllocations)->Iterations(1);

}  // namespace
