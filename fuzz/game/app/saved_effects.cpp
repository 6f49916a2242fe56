// The effect parts of a saved level over damaged images: a sound image of live reanimations, particle systems, a
// trail and an attachment is made once, then each input cuts it and flips bytes of it at the places it names. A
// read either fails, or gives effects that write out again and play on without reaching outside their records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/DataVersion.h"
#include "game/app/SavedEffects.h"
#include "game/app/SavedGameSync.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectSystem.h"
#include "tests/game/engine/support/InMemoryEffects.h"

namespace {

constexpr auto kWalk = static_cast<ReanimationType>(0);
constexpr auto kSpray = static_cast<ParticleType>(0);

using effects_test::Constant;
using effects_test::Moving;

void InstallDefinitions() {
    ReanimDefinition walk;
    walk.frameCount = 12;
    for (const char* name : {"anim_walk", "body", "arm"}) walk.tracks.push_back(Moving(name, 12, 1.0f));
    ParticleDefinition spray;
    for (const char* name : {"Left", "Right"}) {
        EmitterDefinition emitter;
        emitter.name = name;
        emitter.cols = 2;
        emitter.rows = 2;
        emitter.cel = -1;
        emitter.tracks[static_cast<size_t>(ParticleTrackKind::SystemDuration)] = Constant(5000.0f);
        emitter.tracks[static_cast<size_t>(ParticleTrackKind::SpawnRate)] = Constant(40.0f);
        emitter.tracks[static_cast<size_t>(ParticleTrackKind::ParticleDuration)] = Constant(30.0f);
        emitter.tracks[static_cast<size_t>(ParticleTrackKind::LaunchSpeed)] = Constant(100.0f);
        spray.emitters.push_back(emitter);
    }
    TrailDefinition ribbon;
    ribbon.maxPoints = 8;
    std::string error;
    if (!InstallReanimDefinition(kWalk, std::move(walk), error) ||
        !InstallParticleDefinition(kSpray, std::move(spray), error) ||
        !InstallTrailDefinition(TrailType::PROJECTILE, std::move(ribbon), error)) {
        __builtin_trap();
    }
}

std::vector<uint8_t> SoundImage() {
    InstallDefinitions();
    EffectSystem effects;
    Reanimation* walker = effects.mReanimationHolder.AllocReanimation(100.0f, 200.0f, 3, kWalk);
    ParticleSystem* onArm = effects.mParticleHolder.AllocParticleSystem(0.0f, 0.0f, 4, kSpray);
    walker->AttachParticleToTrack(ReanimTrackId("arm"), onArm, 5.0f, -5.0f);
    effects.mParticleHolder.AllocParticleSystem(300.0f, 100.0f, 5, kSpray);
    Trail* trail = effects.mTrailHolder.AllocTrail(6, TrailType::PROJECTILE);
    uint32_t owner = 0;
    AttachReanimation(owner, effects.mReanimationHolder.AllocReanimation(0.0f, 0.0f, 2, kWalk), 10.0f, 0.0f);
    for (int32_t step = 0; step < 12; ++step) {
        trail->AddPoint(50.0f + 4.0f * static_cast<float>(step), 80.0f);
        effects.Update();
        Attachment::UpdateAndMove(owner, 400.0f, 300.0f);
    }
    SavedGameSync sync;
    SyncEffectParts(sync, &effects, CurrentDataVersion());
    return sync.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> sound = SoundImage();
    if (size < 2) return 0;
    // Two bytes of cut (none past the image's end), then three bytes a flip: its offset and the bits it turns.
    std::vector<uint8_t> image = sound;
    const size_t cut = data[0] | size_t{data[1]} << 8;
    for (size_t at = 2; at + 3 <= size; at += 3) {
        const size_t offset = (data[at] | size_t{data[at + 1]} << 8) % image.size();
        image[offset] ^= data[at + 2];
    }
    if (cut < image.size()) image.resize(cut);
    EffectSystem effects;
    SavedGameSync sync(image);
    SyncEffectParts(sync, &effects, CurrentDataVersion());
    if (sync.HasFailed()) return 0;
    SavedGameSync again;
    SyncEffectParts(again, &effects, CurrentDataVersion());
    for (int32_t step = 0; step < 3; ++step) effects.Update();
    return 0;
}
