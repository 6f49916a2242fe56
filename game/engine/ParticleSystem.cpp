/*
 * Runs particle effects from launch to drawing. The holder builds a system with one emitter for
 * each emitter of its definition; a system's Update then ages its emitters, which move their
 * particles, free the finished ones and launch new ones, and Draw turns the survivors into
 * textured quads. Ages and durations count updates, while speeds and rates are per second at a
 * hundredth of a second an update. Systems, emitters and particles refer to each other by pool id,
 * so each use looks the id up and skips a stale one. Ending is in two stages: a dead flag is set
 * first and the storage is given back later.
 */
#include "game/engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/engine/ContentLog.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectRandom.h"
#include "game/engine/EffectResources.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleTracks.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

constexpr float kStepSeconds = 0.01f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegreesToRadians = kPi / 180.0f;

// Every animated value comes through here. Time is a position from 0 to 1 along the track, and the
// fraction is the random pick that its owner keeps, so that one emitter or particle stays
// consistent from update to update.
float Track(const EmitterDefinition& def, ParticleTrackKind kind, float time, float fraction) {
    return EvaluateParticleTrack(def.Track(kind), time, fraction, ParticleTrackDefault(kind));
}

float SystemTrack(const EmitterDefinition& def, const ParticleEmitter& emitter, ParticleTrackKind kind, float time) {
    return Track(def, kind, time, emitter.fractions[static_cast<size_t>(kind)]);
}

// A particle stores fractions for the particle tracks alone, hence the shifted index. A kind
// before the first particle track would wrap below zero and read outside the array.
float ParticleTrackValue(const EmitterDefinition& def, const Particle& particle, ParticleTrackKind kind, float time) {
    return Track(def, kind, time, particle.fractions[static_cast<size_t>(kind) - kFirstParticleTrack]);
}

// An age of 25 in a duration of 100 gives 0.25. Without a positive duration the clock stands at
// the end, which also avoids dividing by zero.
float SystemClock(const ParticleEmitter& emitter) {
    return emitter.duration > 0.0f ? std::clamp(emitter.age / emitter.duration, 0.0f, 1.0f) : 1.0f;
}

float ParticleClock(const Particle& particle) {
    return particle.duration > 0.0f ? std::clamp(particle.age / particle.duration, 0.0f, 1.0f) : 1.0f;
}

// A null name stands for all emitters; otherwise letter case does not matter.
bool NameMatches(const char* wanted, const std::string& name) {
    return wanted == nullptr || strcasecmp(wanted, name.c_str()) == 0;
}

// Adding a half rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. Values above 1, which
// brightness can produce, stop at 255.
int32_t ToChannel(float value) {
    return std::clamp(static_cast<int32_t>(value * 255.0f + 0.5f), 0, 255);
}

// Alpha takes the top byte, then red, green and blue: 255, 16, 32, 48 packs to 0xFF102030. The
// channels must already lie in 0 to 255, or one would spill into the next.
uint32_t PackArgb(const Kavo::Color& c) {
    return static_cast<uint32_t>(c.mAlpha) << 24 | static_cast<uint32_t>(c.mRed) << 16 |
           static_cast<uint32_t>(c.mGreen) << 8 | static_cast<uint32_t>(c.mBlue);
}

float Random01() {
    return EffectRandom().NextFloat(1.0f);
}

}  // namespace

// ---- the system ---------------------------------------------------------------------------------------------------

const ParticleDefinition* ParticleSystem::GetDefinition() const {
    return ParticleDefinitionFor(mEffectType);
}

// Shared by the overrides. It also reaches emitters flagged dead but not yet freed. A name that
// matches nothing is logged, and that includes an emitter of the definition that has already
// finished and been freed; a null name never logs.
template <typename Each>
void ParticleSystem::ForEmitters(const char* emitterName, const char* what, Each each) {
    const ParticleDefinition* definition = GetDefinition();
    if (definition == nullptr) return;
    ParticleHolder& holder = EffectSystem::Current()->mParticleHolder;
    bool matched = false;
    for (PoolId id : mEmitterIds) {
        ParticleEmitter* emitter = holder.mEmitters.TryGet(id);
        if (emitter == nullptr) continue;
        if (!NameMatches(emitterName, definition->emitters[static_cast<size_t>(emitter->emitterIndex)].name)) continue;
        matched = true;
        each(*emitter);
    }
    if (!matched && emitterName != nullptr) {
        const std::string type = std::to_string(static_cast<int32_t>(mEffectType));
        LogContentErrorOnce(std::string("particle emitter ") + what, type + "/" + emitterName,
                            "particle effect " + type + ": no emitter \"" + emitterName + "\" to " + what);
    }
}

// Answers the first match in list order. Since AddEmitter appends, after a cross-fade to an
// emitter that was already running the older, fading one is found until it is freed.
ParticleEmitter* ParticleSystem::FindEmitter(const char* emitterName) const {
    const ParticleDefinition* definition = GetDefinition();
    if (definition == nullptr) return nullptr;
    ParticleHolder& holder = EffectSystem::Current()->mParticleHolder;
    for (PoolId id : mEmitterIds) {
        ParticleEmitter* emitter = holder.mEmitters.TryGet(id);
        if (emitter != nullptr &&
            NameMatches(emitterName, definition->emitters[static_cast<size_t>(emitter->emitterIndex)].name)) {
            return emitter;
        }
    }
    return nullptr;
}

void ParticleSystem::Update() {
    if (mDead || mPaused) return;
    ParticleHolder& holder = EffectSystem::Current()->mParticleHolder;
    bool anyAlive = false;
    // Emitters may be added at the end by a cross-fade while this runs: only those there before are updated now,
    // by index, since the list may move as it grows.
    const size_t count = mEmitterIds.size();
    for (size_t i = 0; i < count; ++i) {
        ParticleEmitter* emitter = holder.mEmitters.TryGet(mEmitterIds[i]);
        if (emitter == nullptr || emitter->mDead) continue;
        holder.UpdateEmitter(*emitter, *this);
        if (!emitter->mDead) anyAlive = true;
    }
    // Dead emitters are freed only after the update loop, so that no index shifts under it. The
    // particles go with the emitter, and ids that no longer resolve are dropped as well.
    std::erase_if(mEmitterIds, [&](PoolId id) {
        ParticleEmitter* emitter = holder.mEmitters.TryGet(id);
        if (emitter == nullptr) return true;
        if (!emitter->mDead) return false;
        holder.FreeEmitter(emitter);
        return true;
    });
    // The system only gets its flag here and keeps its slot until FreeParticleSystem is called. A
    // system with no emitters ends at its first unpaused update.
    if (!anyAlive) mDead = true;
}

// Nothing is freed here. Update returns at once for a dead system, so its emitters and particles
// keep their slots until FreeParticleSystem releases them.
void ParticleSystem::Die() {
    mDead = true;
    ParticleHolder& holder = EffectSystem::Current()->mParticleHolder;
    for (PoolId id : mEmitterIds) {
        if (ParticleEmitter* emitter = holder.mEmitters.TryGet(id)) emitter->mDead = true;
    }
}

void ParticleSystem::OverrideColor(const char* emitterName, const Kavo::Color& color) {
    ForEmitters(emitterName, "colour", [&](ParticleEmitter& emitter) { emitter.colorOverride = color; });
}

void ParticleSystem::OverrideExtraAdditiveDraw(const char* emitterName, bool enable) {
    ForEmitters(emitterName, "brighten", [&](ParticleEmitter& emitter) { emitter.extraAdditiveDraw = enable; });
}

void ParticleSystem::OverrideImage(const char* emitterName, Kavo::Image* image) {
    ForEmitters(emitterName, "give an image", [&](ParticleEmitter& emitter) {
        emitter.imageOverride = image;
        // The id is kept in step with the pointer, with -1 for no image. A null image cancels the
        // override, since DrawEmitter then goes back to the definition's image.
        emitter.imageOverrideId = image != nullptr ? GetIdByImage(image) : -1;
    });
}

void ParticleSystem::OverrideScale(const char* emitterName, float scale) {
    ForEmitters(emitterName, "scale", [&](ParticleEmitter& emitter) { emitter.scaleOverride = scale; });
}

// Particles that follow hold positions relative to the emitter and so move along with it. Those
// with ParticlesDontFollow hold positions of their own and stay; only later launches start from
// the new place.
void ParticleSystem::MoveEmitters(float dx, float dy) {
    ParticleHolder& holder = EffectSystem::Current()->mParticleHolder;
    for (PoolId id : mEmitterIds) {
        if (ParticleEmitter* emitter = holder.mEmitters.TryGet(id)) {
            emitter->x += dx;
            emitter->y += dy;
        }
    }
}

// All emitters land on the same point, so any difference between their places is lost;
// MoveEmitters keeps such differences.
void ParticleSystem::SetPosition(float x, float y) {
    ParticleHolder& holder = EffectSystem::Current()->mParticleHolder;
    for (PoolId id : mEmitterIds) {
        if (ParticleEmitter* emitter = holder.mEmitters.TryGet(id)) {
            emitter->x = x;
            emitter->y = y;
        }
    }
}

// Fades out all the live emitters and starts the named one beside them. The name is looked up in
// the definition rather than among the running emitters, so the target need not be running; if it
// is, that older copy fades like the rest.
void ParticleSystem::CrossFade(const char* emitterName) {
    const ParticleDefinition* definition = GetDefinition();
    if (definition == nullptr) return;
    int32_t target = -1;
    for (size_t i = 0; i < definition->emitters.size(); ++i) {
        if (emitterName != nullptr && strcasecmp(definition->emitters[i].name.c_str(), emitterName) == 0) {
            target = static_cast<int32_t>(i);
            break;
        }
    }
    // A null or unknown name leaves nothing to fade to, so the whole system is ended rather than
    // left running in its old state.
    if (target < 0) {
        const std::string type = std::to_string(static_cast<int32_t>(mEffectType));
        const std::string name = emitterName != nullptr ? emitterName : "";
        LogContentErrorOnce("particle cross-fade", type + "/" + name,
                            "particle effect " + type + ": no emitter \"" + name + "\" to cross-fade to");
        Die();
        return;
    }
    ParticleHolder& holder = EffectSystem::Current()->mParticleHolder;
    float x = 0.0f;
    float y = 0.0f;
    bool placed = false;
    for (PoolId id : mEmitterIds) {
        ParticleEmitter* emitter = holder.mEmitters.TryGet(id);
        if (emitter == nullptr || emitter->mDead) continue;
        // The new emitter takes the place of the first live one. When none is live it starts at 0,
        // 0.
        if (!placed) {
            x = emitter->x;
            y = emitter->y;
            placed = true;
        }
        const EmitterDefinition& def = definition->emitters[static_cast<size_t>(emitter->emitterIndex)];
        // A duration above zero is what marks an emitter as fading, so the minimum of 1 both
        // starts the fade and keeps the division in DrawEmitter valid. A second cross-fade
        // restarts the count, which brings a half-faded emitter back to full alpha.
        emitter->crossFadeDuration =
            std::max(1.0f, SystemTrack(def, *emitter, ParticleTrackKind::CrossFadeDuration, SystemClock(*emitter)));
        emitter->crossFadeAge = 0.0f;
    }
    // This has to wait until the loop is over: adding appends to the list being walked, which
    // could move it, and the newcomer would be faded too.
    holder.AddEmitter(this, target, x, y);
}

// A paused system is still drawn, in its last state. Emitters are drawn in list order, so later
// ones lie over earlier ones.
void ParticleSystem::Draw(Kavo::Graphics* g, bool batched) {
    const ParticleDefinition* definition = GetDefinition();
    if (definition == nullptr || mDead) return;
    ParticleHolder& holder = EffectSystem::Current()->mParticleHolder;
    for (PoolId id : mEmitterIds) {
        const ParticleEmitter* emitter = holder.mEmitters.TryGet(id);
        if (emitter != nullptr) holder.DrawEmitter(g, *emitter, batched);
    }
}

// ---- the holder ---------------------------------------------------------------------------------------------------

ParticleHolder::ParticleHolder() {
    // All three pools grow, and their items never move. UpdateEmitter depends on that, since it
    // holds references to an emitter while launches allocate particles.
    mParticleSystems.Init(EffectSystem::kPoolCapacity, "particlesystems", true);
    mEmitters.Init(EffectSystem::kPoolCapacity, "emitters", true);
    mParticles.Init(EffectSystem::kPoolCapacity, "particles", true);
}

// Answers null when the type has no definition, so callers must test the result. Emitters are
// added in definition order, all at the same point.
ParticleSystem* ParticleHolder::AllocParticleSystem(float x, float y, int32_t renderOrder, ParticleType type) {
    const ParticleDefinition* definition = ParticleDefinitionFor(type);
    if (definition == nullptr) return nullptr;
    ParticleSystem* system = mParticleSystems.Alloc();
    system->mEffectType = type;
    system->mRenderOrder = renderOrder;
    for (size_t i = 0; i < definition->emitters.size(); ++i) AddEmitter(system, static_cast<int32_t>(i), x, y);
    return system;
}

// Works downwards through the ids: each emitter releases its particles, and the system goes last
// because its list is needed to find them. The pointer is invalid afterwards.
void ParticleHolder::FreeParticleSystem(ParticleSystem* system) {
    for (PoolId id : system->mEmitterIds) {
        if (ParticleEmitter* emitter = mEmitters.TryGet(id)) FreeEmitter(emitter);
    }
    mParticleSystems.Free(system);
}

void ParticleHolder::FreeEmitter(ParticleEmitter* emitter) {
    for (PoolId id : emitter->particleIds) {
        if (Particle* particle = mParticles.TryGet(id)) mParticles.Free(particle);
    }
    mEmitters.Free(emitter);
}

ParticleEmitter* ParticleHolder::AddEmitter(ParticleSystem* system, int32_t emitterIndex, float x, float y) {
    const EmitterDefinition& def = system->GetDefinition()->emitters[static_cast<size_t>(emitterIndex)];
    ParticleEmitter* emitter = mEmitters.Alloc();
    emitter->systemId = mParticleSystems.GetId(system);
    emitter->emitterIndex = emitterIndex;
    emitter->x = x;
    emitter->y = y;
    // Drawn once and kept for the emitter's life. This must come before the duration is worked
    // out, because the SystemDuration track reads its own fraction; otherwise it would see the
    // zero that the pool left there.
    for (float& fraction : emitter->fractions) fraction = Random01();
    for (auto& pair : emitter->fieldFractions) pair = {Random01(), Random01()};
    // At least one update, so that SystemClock has a real duration to divide by.
    emitter->duration = std::max(1.0f, SystemTrack(def, *emitter, ParticleTrackKind::SystemDuration, 0.0f));
    system->mEmitterIds.push_back(mEmitters.GetId(emitter));
    return emitter;
}

// The order within an update is fixed: age, fade, existing particles, launches, then the end test.
// Particles launched now are therefore first moved on the next update.
void ParticleHolder::UpdateEmitter(ParticleEmitter& emitter, const ParticleSystem& system) {
    const EmitterDefinition& def = system.GetDefinition()->emitters[static_cast<size_t>(emitter.emitterIndex)];
    emitter.age += 1.0f;
    const bool fading = emitter.crossFadeDuration > 0.0f;
    if (fading) {
        emitter.crossFadeAge += 1.0f;
        // A finished fade ends the emitter whatever particles remain; the system's Update frees
        // them with it in the same pass.
        if (emitter.crossFadeAge >= emitter.crossFadeDuration) {
            emitter.mDead = true;
            return;
        }
    }
    const PoolId emitterId = mEmitters.GetId(&emitter);
    // The predicate does the updating as well as the choosing. The library applies it exactly once
    // to each element, so each particle ages by one step, and the survivors keep their order,
    // which is also their drawing order.
    std::erase_if(emitter.particleIds, [&](PoolId id) {
        Particle* particle = mParticles.TryGet(id);
        if (particle == nullptr) return true;
        UpdateParticle(*particle, emitter, def);
        if (!particle->mDead) return false;
        mParticles.Free(particle);
        return true;
    });
    const float t = SystemClock(emitter);
    // A fading emitter launches nothing more. The last update of the duration still launches: with
    // a duration of 100, ages 1 to 100 spawn and 101 does not.
    if (!fading && emitter.age <= emitter.duration) Spawn(emitter, emitterId, def, t);

    if (emitter.age >= emitter.duration) {
        // Restarting the launch count makes SpawnMaxLaunched a limit for each pass of a looping
        // emitter. An emitter that does not loop waits for its last particle; if its particles
        // loop, they do not run out by age and it goes on until a fade or Die.
        if (HasFlag(def.flags, ParticleFlag::SystemLoops)) {
            emitter.age = 0.0f;
            emitter.particlesLaunched = 0;
        } else if (emitter.particleIds.empty()) {
            emitter.mDead = true;
        }
    }
}

void ParticleHolder::Spawn(ParticleEmitter& emitter, PoolId emitterId, const EmitterDefinition& def, float t) {
    // The rate is in launches per second, and the fraction left over is carried on. A rate of 30
    // adds 0.3 an update: three updates reach 0.9 and launch none, the fourth reaches 1.2,
    // launches one and keeps 0.2.
    emitter.spawnAccumulator += SystemTrack(def, emitter, ParticleTrackKind::SpawnRate, t) * kStepSeconds;
    auto count = static_cast<int32_t>(emitter.spawnAccumulator);
    emitter.spawnAccumulator -= static_cast<float>(count);
    const auto live = static_cast<int32_t>(emitter.particleIds.size());
    const auto minActive = static_cast<int32_t>(SystemTrack(def, emitter, ParticleTrackKind::SpawnMinActive, t));
    const auto maxActive = static_cast<int32_t>(SystemTrack(def, emitter, ParticleTrackKind::SpawnMaxActive, t));
    const auto maxLaunched = static_cast<int32_t>(SystemTrack(def, emitter, ParticleTrackKind::SpawnMaxLaunched, t));
    // A negative limit is switched off. The minimum comes first so that the maxima win over it:
    // with 2 live, a minimum of 5 raises 0 to 3, and a launch limit of 10 with 9 launched cuts
    // that to 1. A negative count launches nothing. Launches cut here are not saved for later,
    // since the accumulator has already given them up.
    if (minActive >= 0) count = std::max(count, minActive - live);
    if (maxActive >= 0) count = std::min(count, maxActive - live);
    if (maxLaunched >= 0) count = std::min(count, maxLaunched - emitter.particlesLaunched);
    for (int32_t i = 0; i < count; ++i) {
        // A pool at its last slot launches nothing more: a runaway emitter thins out rather than ends the game.
        if (mParticles.IsFull()) break;
        // The count covers the particles of all systems in this holder, not just this emitter's,
        // and is tested again before each launch.
        if (HasFlag(def.flags, ParticleFlag::DieIfOverloaded) &&
            static_cast<int32_t>(mParticles.LiveCount()) > kParticleOverloadCount) {
            break;
        }
        Launch(emitter, emitterId, def, t);
    }
}

// The caller makes sure that the particle pool has room, since Alloc ends the program otherwise.
// Tracks are read here at the emitter's clock, even the particle's own, so what is launched can
// change over the emitter's life.
void ParticleHolder::Launch(ParticleEmitter& emitter, PoolId emitterId, const EmitterDefinition& def, float t) {
    Particle* particle = mParticles.Alloc();
    particle->emitterId = emitterId;
    for (float& fraction : particle->fractions) fraction = Random01();
    for (auto& pair : particle->fieldFractions) pair = {Random01(), Random01()};
    particle->duration = std::max(1.0f, ParticleTrackValue(def, *particle, ParticleTrackKind::ParticleDuration, t));

    // Where on the emitter's shape it starts.
    const float radius = SystemTrack(def, emitter, ParticleTrackKind::EmitterRadius, t);
    const float boxX = SystemTrack(def, emitter, ParticleTrackKind::EmitterBoxX, t);
    const float boxY = SystemTrack(def, emitter, ParticleTrackKind::EmitterBoxY, t);
    float px = 0.0f;
    float py = 0.0f;
    switch (def.shape) {
        case EmitterShape::Disc:
        case EmitterShape::CircleEdge: {
            const float angle = Random01() * 2.0f * kPi;
            // The distance is drawn evenly along the radius, so points lie denser towards the
            // centre of the disc; the edge shape uses the full radius.
            const float r = def.shape == EmitterShape::Disc ? radius * Random01() : radius;
            px = r * std::cos(angle);
            py = r * std::sin(angle);
            break;
        }
        case EmitterShape::Box:
            px = (Random01() - 0.5f) * boxX;
            py = (Random01() - 0.5f) * boxY;
            break;
        case EmitterShape::BoxEdge: {
            // A point on the perimeter, each side in proportion to its length.
            const float perimeter = 2.0f * (boxX + boxY);
            // The walk goes round the four sides, taking off each side it has passed. With a box
            // of 40 by 20 the perimeter is 120; a draw of 50 passes the first side, leaves 10 on
            // the second and gives the point 20, 0.
            float along = Random01() * perimeter;
            if (along < boxX) {
                px = along - boxX / 2.0f;
                py = -boxY / 2.0f;
            } else if ((along -= boxX) < boxY) {
                px = boxX / 2.0f;
                py = along - boxY / 2.0f;
            } else if ((along -= boxY) < boxX) {
                px = boxX / 2.0f - along;
                py = boxY / 2.0f;
            } else {
                along -= boxX;
                px = -boxX / 2.0f;
                py = boxY / 2.0f - along;
            }
            break;
        }
    }
    px += SystemTrack(def, emitter, ParticleTrackKind::EmitterOffsetX, t);
    py += SystemTrack(def, emitter, ParticleTrackKind::EmitterOffsetY, t);
    // Decides the space the particle lives in for good: its own place from here on, or relative to
    // the emitter, whose position DrawEmitter then adds. UpdateParticle and DrawEmitter test the
    // same flag and must agree with this.
    if (HasFlag(def.flags, ParticleFlag::ParticlesDontFollow)) {
        px += emitter.x;
        py += emitter.y;
    }
    particle->x = px;
    particle->y = py;

    // LaunchSpeed and LaunchAngle draw their fraction per launch.
    const float speed = Track(def, ParticleTrackKind::LaunchSpeed, t, Random01());
    const float angle = Track(def, ParticleTrackKind::LaunchAngle, t, Random01());
    // Angles are in degrees, with 0 along positive x. A speed of 200 moves the particle 2 units an
    // update.
    particle->velocityX = speed * std::cos(angle * kDegreesToRadians);
    particle->velocityY = speed * std::sin(angle * kDegreesToRadians);

    particle->spinAngle = ParticleTrackValue(def, *particle, ParticleTrackKind::SpinAngle, t);
    // Later choices replace earlier ones: the launch direction wins over a random spin, and that
    // over the track.
    if (HasFlag(def.flags, ParticleFlag::RandomLaunchSpin)) particle->spinAngle = Random01() * 360.0f;
    if (HasFlag(def.flags, ParticleFlag::AlignLaunchSpin)) particle->spinAngle = angle;
    // A factor on the SpinSpeed track, 1 until the particle meets the ground, where CollisionSpin
    // replaces it.
    particle->spinSpeed = 1.0f;
    const int32_t cels = def.cols * def.rows;
    // A negative cel in the definition asks for a random one out of the whole sheet.
    particle->cel = def.cel < 0 ? static_cast<int32_t>(EffectRandom().NextBelow(static_cast<uint32_t>(cels))) : def.cel;
    if (HasFlag(def.flags, ParticleFlag::RandomStartTime)) {
        // Ages count whole updates, so the start is rounded down: 0.37 of a duration of 50 starts
        // at 18. The age alone is advanced; no movement is made up for it.
        particle->age = std::floor(Random01() * particle->duration);
    }
    emitter.particleIds.push_back(mParticles.GetId(particle));
    ++emitter.particlesLaunched;
}

void ParticleHolder::UpdateParticle(Particle& particle, const ParticleEmitter& emitter, const EmitterDefinition& def) {
    particle.age += 1.0f;
    if (particle.age >= particle.duration) {
        // For a looping particle only the age starts again. Position, velocity, spin and animation
        // time carry on from where they were.
        if (!HasFlag(def.flags, ParticleFlag::ParticleLoops)) {
            particle.mDead = true;
            return;
        }
        particle.age = 0.0f;
    }
    const float p = ParticleClock(particle);
    const float systemTime = SystemClock(emitter);
    const bool follows = !HasFlag(def.flags, ParticleFlag::ParticlesDontFollow);
    // The emitter's point in the particle's own space.
    const float originX = follows ? 0.0f : emitter.x;
    const float originY = follows ? 0.0f : emitter.y;
    float extraX = 0.0f;
    float extraY = 0.0f;
    // Offsets are built afresh in each update, so Position and Shake fields displace the drawn
    // particle without adding up, whereas x, y and the velocity accumulate.
    particle.offsetX = 0.0f;
    particle.offsetY = 0.0f;
    const ParticleField* ground = nullptr;
    float groundY = 0.0f;
    // Fields act in the order of the definition, and that order matters: a MaxVelocity placed
    // before an Acceleration lets the speed pass the limit by one step. The index also picks the
    // fraction pair, so there may be no more fields than a particle has pairs.
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const ParticleField& field = def.fields[i];
        const float time = field.type == ParticleFieldType::SystemPosition ? systemTime : p;
        const float fx = EvaluateParticleTrack(field.x, time, particle.fieldFractions[i][0], 0.0f);
        const float fy = EvaluateParticleTrack(field.y, time, particle.fieldFractions[i][1], 0.0f);
        switch (field.type) {
            case ParticleFieldType::Friction:
                // A strength of 5 keeps 0.95 of the velocity in each update.
                particle.velocityX *= 1.0f - fx * kStepSeconds;
                particle.velocityY *= 1.0f - fy * kStepSeconds;
                break;
            case ParticleFieldType::Acceleration:
                particle.velocityX += fx * kStepSeconds;
                particle.velocityY += fy * kStepSeconds;
                break;
            case ParticleFieldType::Attractor:
                // The pull grows with the distance, like a spring: 100 units away adds 1 to the
                // velocity in each update.
                particle.velocityX += (originX + fx - particle.x) * kStepSeconds;
                particle.velocityY += (originY + fy - particle.y) * kStepSeconds;
                break;
            case ParticleFieldType::MaxVelocity:
                // The absolute value keeps the lower bound from passing the upper one, as
                // std::clamp requires. Zero stops movement along that axis.
                particle.velocityX = std::clamp(particle.velocityX, -std::abs(fx), std::abs(fx));
                particle.velocityY = std::clamp(particle.velocityY, -std::abs(fy), std::abs(fy));
                break;
            case ParticleFieldType::Velocity:
                // Counts for this update's move alone and never enters the stored velocity, so
                // friction and the velocity limit leave it untouched.
                extraX += fx;
                extraY += fy;
                break;
            case ParticleFieldType::Position:
            case ParticleFieldType::SystemPosition:
                particle.offsetX += fx;
                particle.offsetY += fy;
                break;
            case ParticleFieldType::GroundConstraint:
                // Only noted here, since the test needs the position after the move. With several
                // ground fields the last one counts.
                ground = &field;
                groundY = originY + fy;
                break;
            case ParticleFieldType::Shake:
                particle.offsetX += EffectRandomRange(-fx, fx);
                particle.offsetY += EffectRandomRange(-fy, fy);
                break;
        }
    }
    particle.x += (particle.velocityX + extraX) * kStepSeconds;
    particle.y += (particle.velocityY + extraY) * kStepSeconds;
    // Larger y is further down, so this catches a particle that has sunk through the ground. It is
    // put back on the line and its vertical velocity turned round: 80 with a reflection of 0.5
    // becomes -40.
    if (ground != nullptr && particle.y > groundY) {
        particle.y = groundY;
        particle.velocityY =
            -particle.velocityY * ParticleTrackValue(def, particle, ParticleTrackKind::CollisionReflect, p);
        particle.spinSpeed = ParticleTrackValue(def, particle, ParticleTrackKind::CollisionSpin, p);
    }
    particle.spinAngle +=
        ParticleTrackValue(def, particle, ParticleTrackKind::SpinSpeed, p) * particle.spinSpeed * kStepSeconds;
    particle.animationTime += kStepSeconds;
}

// First gathers a quad for each visible particle, then draws the list once or twice. An emitter
// whose system is gone, or one without an image, draws nothing.
void ParticleHolder::DrawEmitter(Kavo::Graphics* g, const ParticleEmitter& emitter, bool batched) {
    const ParticleSystem* system = mParticleSystems.TryGet(emitter.systemId);
    if (system == nullptr) return;
    const EmitterDefinition& def = system->GetDefinition()->emitters[static_cast<size_t>(emitter.emitterIndex)];
    Kavo::Image* image = emitter.imageOverride != nullptr ? emitter.imageOverride : GetResourceById(def.imageId);
    if (image == nullptr || emitter.particleIds.empty()) return;
    const Kavo::DrawMode mode =
        HasFlag(def.flags, ParticleFlag::Additive) ? Kavo::DrawMode::Additive : Kavo::DrawMode::Normal;
    // Whole pixels only: an image 130 wide with 4 columns has cels of 32, and the last 2 pixels
    // are not used.
    const int32_t celWidth = image->GetWidth() / def.cols;
    const int32_t celHeight = image->GetHeight() / def.rows;
    const int32_t cels = def.cols * def.rows;
    const float t = SystemClock(emitter);
    // Falls from 1 to 0 over the fade: 10 updates into 50 leaves 0.8. It scales alpha alone, while
    // brightness scales the three colours alone.
    const float fade =
        emitter.crossFadeDuration > 0.0f ? 1.0f - emitter.crossFadeAge / emitter.crossFadeDuration : 1.0f;
    const bool follows = !HasFlag(def.flags, ParticleFlag::ParticlesDontFollow);
    const Kavo::TRect<int32_t> clip = g->mClipRect;

    struct Quad {
        KavoMatrix3 matrix;
        Kavo::TRect<int32_t> source;
        Kavo::Color color;
    };
    std::vector<Quad> quads;
    quads.reserve(emitter.particleIds.size());
    for (PoolId id : emitter.particleIds) {
        const Particle* particle = mParticles.TryGet(id);
        if (particle == nullptr || particle->mDead) continue;
        const float p = ParticleClock(*particle);
        const float brightness = SystemTrack(def, emitter, ParticleTrackKind::SystemBrightness, t) *
                                 ParticleTrackValue(def, *particle, ParticleTrackKind::ParticleBrightness, p);
        const auto channel = [&](ParticleTrackKind systemKind, ParticleTrackKind particleKind, int32_t override,
                                 float extra) {
            const float value =
                SystemTrack(def, emitter, systemKind, t) * ParticleTrackValue(def, *particle, particleKind, p) * extra;
            // The override works as a tint, with 255 leaving the track value as it is: a value of
            // 0.5 with an override of 128 gives about 0.25, which is channel 64.
            return ToChannel(value * static_cast<float>(override) / 255.0f);
        };
        Kavo::Color color(channel(ParticleTrackKind::SystemRed, ParticleTrackKind::ParticleRed,
                                  emitter.colorOverride.mRed, brightness),
                          channel(ParticleTrackKind::SystemGreen, ParticleTrackKind::ParticleGreen,
                                  emitter.colorOverride.mGreen, brightness),
                          channel(ParticleTrackKind::SystemBlue, ParticleTrackKind::ParticleBlue,
                                  emitter.colorOverride.mBlue, brightness),
                          channel(ParticleTrackKind::SystemAlpha, ParticleTrackKind::ParticleAlpha,
                                  emitter.colorOverride.mAlpha, fade));
        if (color.mAlpha <= 0) continue;

        int32_t cel = particle->cel;
        if (def.animated) {
            const float rate = ParticleTrackValue(def, *particle, ParticleTrackKind::AnimationRate, p);
            // With a positive rate the cels run in seconds from the particle's own cel and wrap:
            // cel 2 after 0.5 s at rate 12 on 8 cels is 8 % 8 = 0. Otherwise the sheet is spread
            // over the life, ignoring the starting cel: 0.6 gives 4, and the cap keeps the end of
            // life at 7.
            cel = rate > 0.0f ? (cel + static_cast<int32_t>(particle->animationTime * rate)) % cels
                              : std::min(static_cast<int32_t>(p * static_cast<float>(cels)), cels - 1);
        }
        const int32_t column = cel % def.cols;
        const int32_t row = cel / def.cols;
        // The clip tracks trim the cel by fractions of its size; the trimmed part stays where it was on the cel.
        const float clipTop = ParticleTrackValue(def, *particle, ParticleTrackKind::ClipTop, p);
        const float clipBottom = ParticleTrackValue(def, *particle, ParticleTrackKind::ClipBottom, p);
        const float clipLeft = ParticleTrackValue(def, *particle, ParticleTrackKind::ClipLeft, p);
        const float clipRight = ParticleTrackValue(def, *particle, ParticleTrackKind::ClipRight, p);
        const auto left = static_cast<int32_t>(clipLeft * static_cast<float>(celWidth));
        const auto right = static_cast<int32_t>(clipRight * static_cast<float>(celWidth));
        const auto top = static_cast<int32_t>(clipTop * static_cast<float>(celHeight));
        const auto bottom = static_cast<int32_t>(clipBottom * static_cast<float>(celHeight));
        Kavo::TRect<int32_t> source(column * celWidth + left, row * celHeight + top, celWidth - left - right,
                                    celHeight - top - bottom);
        // Clips that meet or cross leave nothing to show.
        if (source.width <= 0 || source.height <= 0) continue;
        // The quad is drawn about its centre, which trimming moves. With a cel 40 wide and 10
        // taken from the left, the rest is 30 wide and its centre lies 5 to the right.
        const float shiftX = static_cast<float>(left - right) / 2.0f;
        const float shiftY = static_cast<float>(top - bottom) / 2.0f;

        KavoMatrix3 matrix;
        if (HasFlag(def.flags, ParticleFlag::FullScreen) && g->mDestImage != nullptr) {
            // Stretched over the whole destination, whatever the particle's place and size.
            matrix.LoadIdentity();
            matrix.m00 = static_cast<float>(g->mDestImage->GetWidth()) / static_cast<float>(source.width);
            matrix.m11 = static_cast<float>(g->mDestImage->GetHeight()) / static_cast<float>(source.height);
            // The graphics translation is added again when drawing, so it is taken off here to
            // keep the quad centred on the destination.
            matrix.m02 = static_cast<float>(g->mDestImage->GetWidth()) / 2.0f - g->mTransX;
            matrix.m12 = static_cast<float>(g->mDestImage->GetHeight()) / 2.0f - g->mTransY;
        } else {
            const float scale = ParticleTrackValue(def, *particle, ParticleTrackKind::Scale, p) * emitter.scaleOverride;
            const float scaleY = scale * ParticleTrackValue(def, *particle, ParticleTrackKind::Stretch, p);
            const float angle = particle->spinAngle * kDegreesToRadians;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const float x = particle->x + particle->offsetX + (follows ? emitter.x : 0.0f);
            const float y = particle->y + particle->offsetY + (follows ? emitter.y : 0.0f);
            // T(p) · R(spin) · S(scale, scale × stretch) · T(shift)
            matrix.m00 = c * scale;
            matrix.m01 = -s * scaleY;
            matrix.m10 = s * scale;
            matrix.m11 = c * scaleY;
            // The shift is turned and scaled with the cel; added directly to x and y it would stay
            // behind as the particle spins.
            matrix.m02 = x + matrix.m00 * shiftX + matrix.m01 * shiftY;
            matrix.m12 = y + matrix.m10 * shiftX + matrix.m11 * shiftY;
            matrix.m20 = 0.0f;
            matrix.m21 = 0.0f;
            matrix.m22 = 1.0f;
        }
        quads.push_back(Quad{matrix, source, color});
    }
    if (quads.empty()) return;

    // The extra pass draws the same quads additively on top. It takes the plain override colour,
    // without the colour tracks or brightness, and keeps each particle's own alpha so that it
    // fades with the first pass.
    const auto drawPass = [&](bool extraPass) {
        const Kavo::DrawMode passMode = extraPass ? Kavo::DrawMode::Additive : mode;
        const auto passColor = [&](const Quad& quad) {
            if (!extraPass) return quad.color;
            Kavo::Color color = emitter.colorOverride;
            color.mAlpha = quad.color.mAlpha;
            return color;
        };
        if (!batched) {
            for (const Quad& quad : quads)
                DrawImageMatrix(g, image, quad.matrix, clip, passColor(quad), passMode, quad.source);
            return;
        }
        // Batching puts two triangles for each quad into a single draw call, where the other path
        // makes one call per quad.
        std::vector<Kavo::TriVertexTriangle> triangles(quads.size() * 2);
        const float width = static_cast<float>(image->GetWidth());
        const float height = static_cast<float>(image->GetHeight());
        for (size_t i = 0; i < quads.size(); ++i) {
            const Quad& quad = quads[i];
            const float hw = static_cast<float>(quad.source.width) / 2.0f;
            const float hh = static_cast<float>(quad.source.height) / 2.0f;
            const uint32_t packed = PackArgb(passColor(quad));
            // Corners are given about the quad's centre, as the matrix expects. Texture
            // coordinates are divided by the size of the whole image, not of the cel.
            const auto corner = [&](float cx, float cy, float u, float v) {
                Kavo::TriVertex vertex;
                vertex.x = quad.matrix.m00 * cx + quad.matrix.m01 * cy + quad.matrix.m02;
                vertex.y = quad.matrix.m10 * cx + quad.matrix.m11 * cy + quad.matrix.m12;
                vertex.color = packed;
                vertex.u = u / width;
                vertex.v = v / height;
                return vertex;
            };
            const auto u0 = static_cast<float>(quad.source.x);
            const auto v0 = static_cast<float>(quad.source.y);
            const auto u1 = static_cast<float>(quad.source.x + quad.source.width);
            const auto v1 = static_cast<float>(quad.source.y + quad.source.height);
            const Kavo::TriVertex a = corner(-hw, -hh, u0, v0);
            const Kavo::TriVertex b = corner(hw, -hh, u1, v0);
            const Kavo::TriVertex c = corner(hw, hh, u1, v1);
            const Kavo::TriVertex d = corner(-hw, hh, u0, v1);
            // The two triangles share the diagonal from a to c, so together they cover the quad
            // without a gap.
            triangles[i * 2][0] = a;
            triangles[i * 2][1] = b;
            triangles[i * 2][2] = c;
            triangles[i * 2 + 1][0] = a;
            triangles[i * 2 + 1][1] = c;
            triangles[i * 2 + 1][2] = d;
        }
        g->DrawTrianglesTex(image, triangles.data(), static_cast<int32_t>(triangles.size()), Kavo::Color::White,
                            passMode, g->mTransX, g->mTransY, g->mLinearBlend, &clip);
    };
    drawPass(false);
    if (emitter.extraAdditiveDraw) drawPass(true);
}

// Empties the pools directly without following any ids, so all systems end together. Pointers into
// the pools are invalid afterwards, and ids held elsewhere no longer resolve.
void ParticleHolder::FreeAll() {
    mParticles.FreeAll();
    mEmitters.FreeAll();
    mParticleSystems.FreeAll();
}
