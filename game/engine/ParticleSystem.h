#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/foundation/ValueTypes.h"
#include "game/engine/EffectDefinitions.h"
#include "game/engine/EffectShelf.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/ObjectPool.h"

namespace Kavo {
class Graphics;
class Image;
}  // namespace Kavo

class ParticleHolder;

/// Live particles past this count refuse new ones from emitters flagged DieIfOverloaded.
constexpr int32_t kParticleOverloadCount = 768;

/// One particle: its clock, motion and the fractions drawn for its tracks when it was launched.
struct Particle {
    PoolId emitterId = 0;
    float age = 0.0f;       // ticks
    float duration = 0.0f;  // ticks
    float x = 0.0f;         // relative to the emitter, or the world with ParticlesDontFollow
    float y = 0.0f;
    float velocityX = 0.0f;  // units per second
    float velocityY = 0.0f;
    float offsetX = 0.0f;  // from Position and Shake fields, not integrated
    float offsetY = 0.0f;
    float spinAngle = 0.0f;  // degrees clockwise
    float spinSpeed = 0.0f;  // degrees per second
    int32_t cel = 0;
    float animationTime = 0.0f;  // seconds
    std::array<float, kParticleTrackCount - kFirstParticleTrack> fractions{};
    std::array<std::array<float, 2>, 8> fieldFractions{};
    bool onGround = false;
    bool mDead = false;
};

/// Ids of particles or emitters, in an array from the effects' shelf, so that effects made as a fight goes on reuse
/// the arrays of those gone before.
using EffectIdList = std::vector<PoolId, ShelfAllocator<PoolId>>;

/// One emitter of a system: where it is, its clock, its spawning and the overrides its system passed on.
struct ParticleEmitter {
    PoolId systemId = 0;
    int32_t emitterIndex = 0;  // in the system's definition
    EffectIdList particleIds;
    float x = 0.0f;  // screen units
    float y = 0.0f;
    float age = 0.0f;       // ticks
    float duration = 0.0f;  // ticks, sampled at start
    float spawnAccumulator = 0.0f;
    int32_t particlesLaunched = 0;
    std::array<float, kFirstParticleTrack> fractions{};  // the system tracks' fractions
    std::array<std::array<float, 2>, 8> fieldFractions{};
    Kavo::Color colorOverride = Kavo::Color::White;
    bool extraAdditiveDraw = false;
    int32_t imageOverrideId = -1;
    Kavo::Image* imageOverride = nullptr;  // not owned
    float scaleOverride = 1.0f;
    float crossFadeDuration = 0.0f;  // ticks; above 0 while fading out
    float crossFadeAge = 0.0f;
    bool mDead = false;
};

/// A particle effect playing: one emitter per emitter of its definition, made together and dying together.
class ParticleSystem {
public:
    void Update();
    /// `batched` draws each emitter's particles as one triangle list; otherwise one matrix draw each. The two
    /// give the same picture.
    void Draw(Kavo::Graphics* g, bool batched = true);
    void Die();
    void OverrideColor(const char* emitterName, const Kavo::Color& color);
    void OverrideExtraAdditiveDraw(const char* emitterName, bool enable);
    void OverrideImage(const char* emitterName, Kavo::Image* image);
    void OverrideScale(const char* emitterName, float scale);
    void MoveEmitters(float dx, float dy);
    void SetPosition(float x, float y);
    /// Every emitter stops spawning and fades out; the definition's emitter of that name starts in their place.
    void CrossFade(const char* emitterName);
    /// The first emitter of that name (any case), or null.
    ParticleEmitter* FindEmitter(const char* emitterName) const;

    const ParticleDefinition* GetDefinition() const;

    ParticleType mEffectType = ParticleType::NONE;
    EffectIdList mEmitterIds;
    bool mDead = false;
    bool mPaused = false;
    bool mOwnerUpdates = false;
    bool mOwnerDraws = false;
    int32_t mRenderOrder = 0;

private:
    template <typename Each>
    void ForEmitters(const char* emitterName, const char* what, Each each);
};

/// The particle systems with their emitters and particles, each in a growing pool.
class ParticleHolder {
public:
    ParticleHolder();

    /// A new system of the type at (x, y) in screen units; null, logged once, when its definition cannot load.
    ParticleSystem* AllocParticleSystem(float x, float y, int32_t renderOrder, ParticleType type);
    /// Destroys the system with its emitters and particles.
    void FreeParticleSystem(ParticleSystem* system);

    ParticleEmitter* AddEmitter(ParticleSystem* system, int32_t emitterIndex, float x, float y);
    void FreeEmitter(ParticleEmitter* emitter);
    void UpdateEmitter(ParticleEmitter& emitter, const ParticleSystem& system);
    void DrawEmitter(Kavo::Graphics* g, const ParticleEmitter& emitter, bool batched);
    void FreeAll();

    ObjectPool<ParticleSystem> mParticleSystems;
    ObjectPool<ParticleEmitter> mEmitters;
    ObjectPool<Particle> mParticles;

private:
    void Spawn(ParticleEmitter& emitter, PoolId emitterId, const EmitterDefinition& def, float t);
    void Launch(ParticleEmitter& emitter, PoolId emitterId, const EmitterDefinition& def, float t);
    void UpdateParticle(Particle& particle, const ParticleEmitter& emitter, const EmitterDefinition& def);
};
