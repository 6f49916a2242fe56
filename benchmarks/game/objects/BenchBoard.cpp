/*
 * Builds small definitions in memory and installs them in the shared definition store, then sets
 * up a board whose effects are allocated from the lawn's own pools. The fights build on BenchLawn:
 * its constructor runs first, then theirs install the definitions, and only then do they add
 * plants and zombies. After the run the pool counts are read back into the benchmark's counters.
 */
#include "benchmarks/game/objects/BenchBoard.h"

#include <string>

#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectTypes.h"
#include "tests/game/engine/support/InMemoryEffects.h"

namespace bench_objects {

using effects_test::Constant;
using effects_test::Label;
using effects_test::Shown;

// Each label takes the next block of frames: with eight labels the body has 80 frames and the
// third label starts at frame 20. With no labels the frame count is 0 and the named tracks stay
// empty.
ReanimDefinition LabelledBody(std::initializer_list<const char*> labels, std::initializer_list<const char*> tracks) {
    ReanimDefinition body;
    body.fps = 12.0f;
    body.frameCount = static_cast<int32_t>(labels.size()) * kLabelFrames;
    int32_t first = 0;
    for (const char* label : labels) {
        body.tracks.push_back(Label(label, body.frameCount, first, kLabelFrames));
        first += kLabelFrames;
    }
    for (const char* name : tracks) {
        ReanimTrackDefinition track;
        track.name = name;
        // The offset runs 0, 3, up to 27 and returns to 0 at frame 10. The period equals
        // kLabelFrames, so every label starts at offset 0.
        for (int32_t i = 0; i < body.frameCount; ++i) track.frames.push_back(Shown(3.0f * static_cast<float>(i % 10)));
        body.tracks.push_back(std::move(track));
    }
    return body;
}

void InstallBodyForEveryReanimation(const ReanimDefinition& body) {
    std::string error;
    for (int32_t type = 0; type < kReanimationTypeCount; ++type) {
        InstallReanimDefinition(static_cast<ReanimationType>(type), body, error);
    }
}

void InstallBurstForEveryParticle() {
    EmitterDefinition emitter;
    emitter.name = "Burst";
    emitter.tracks[static_cast<size_t>(ParticleTrackKind::SystemDuration)] = Constant(30.0f);
    emitter.tracks[static_cast<size_t>(ParticleTrackKind::SpawnMinActive)] = Constant(4.0f);
    // The cap equals the minimum of active particles, so those that die at tick 20 are not
    // replaced before the emitter ends at 30.
    emitter.tracks[static_cast<size_t>(ParticleTrackKind::SpawnMaxLaunched)] = Constant(4.0f);
    emitter.tracks[static_cast<size_t>(ParticleTrackKind::ParticleDuration)] = Constant(20.0f);
    emitter.tracks[static_cast<size_t>(ParticleTrackKind::LaunchSpeed)] = Constant(100.0f);
    ParticleDefinition burst;
    burst.emitters.push_back(emitter);
    std::string error;
    for (int32_t type = 0; type < kParticleTypeCount; ++type) {
        InstallParticleDefinition(static_cast<ParticleType>(type), burst, error);
    }
}

void InstallRibbonTrail(uint32_t duration) {
    TrailDefinition ribbon;
    ribbon.maxPoints = 8;
    ribbon.minPointDistance = 2.0f;
    ribbon.duration = duration;
    std::string error;
    InstallTrailDefinition(TrailType::PROJECTILE, ribbon, error);
}

BenchLawn::BenchLawn() {
    // Both hooks hold this lawn's address, so it must stay where it was built. As effects is
    // declared before board, it also outlives the board on destruction.
    carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
        return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
    };
    carry.addParticleSystem = [this](float x, float y, int32_t order, ParticleType type) {
        return effects.mParticleHolder.AllocParticleSystem(x, y, order, type);
    };
    state.mGameMode = GameMode::Adventure;
    state.mGameScene = GameScene::Playing;
    board = std::make_unique<Board>(state, carry);
    for (size_t row = 0; row < 5; ++row) board->state.rowKind[row] = static_cast<int32_t>(RowKind::Grass);
    board->state.numWaves = 10;
}

// The marks include the warm-up ticks, since callers reset no pool before measuring.
void ReportEffectPools(benchmark::State& run, const EffectSystem& effects) {
    run.counters["reanimations"] = static_cast<double>(effects.mReanimationHolder.mReanimations.UsedCount());
    run.counters["particleSystems"] = static_cast<double>(effects.mParticleHolder.mParticleSystems.UsedCount());
    run.counters["emitters"] = static_cast<double>(effects.mParticleHolder.mEmitters.UsedCount());
    run.counters["particles"] = static_cast<double>(effects.mParticleHolder.mParticles.UsedCount());
    run.counters["trails"] = static_cast<double>(effects.mTrailHolder.mTrails.UsedCount());
    run.counters["attachments"] = static_cast<double>(effects.mAttachments.UsedCount());
}

}  // namespace bench_objects
