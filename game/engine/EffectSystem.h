#pragma once

#include <cstdint>

#include "game/engine/Attachment.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/ObjectPool.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"
#include "game/engine/Trail.h"

/// The reanimations of the effect system, in a growing pool.
class ReanimationHolder {
public:
    ReanimationHolder();

    /// A new reanimation of the type at (x, y) in screen units, playing its definition's frames from the start.
    Reanimation* AllocReanimation(float x, float y, int32_t renderOrder, ReanimationType type);
    /// Destroys it and gives back its slot.
    void FreeReanimation(Reanimation* reanimation);

    ObjectPool<Reanimation> mReanimations;
};

class TrailHolder {
public:
    TrailHolder();

    Trail* AllocTrail(int32_t renderOrder, TrailType type);
    void FreeTrail(Trail* trail);

    ObjectPool<Trail> mTrails;
};

/// Every effect that plays: reanimations, particle systems (with their emitters and particles), trails and the
/// attachments that tie them to owners. It advances what no owner advances and reaps the dead; it draws nothing,
/// since each caller draws the pools in its own order. One effect system is current at a time (the application's);
/// the operations that take ids (attachments, effects on tracks) resolve them in it.
class EffectSystem {
public:
    static constexpr uint32_t kPoolCapacity = 1024;

    EffectSystem();
    ~EffectSystem();
    EffectSystem(const EffectSystem&) = delete;
    EffectSystem& operator=(const EffectSystem&) = delete;

    /// Advances every effect without owner-updates one step, then frees the dead effects and the dead or empty
    /// attachments.
    void Update();
    /// Frees every effect and attachment and reseeds the effect generator.
    void FreeAll();

    /// Makes this the effect system that ids resolve in (a new one makes itself current).
    void MakeCurrent();
    static EffectSystem* Current();

    /// The factor from 1024-art pixels to screen units: 1, or 2 on the 2048 art.
    static void SetArtScale(float scale);
    static float GetArtScale();

    Attachment* AllocAttachment();

    ReanimationHolder mReanimationHolder;
    ParticleHolder mParticleHolder;
    TrailHolder mTrailHolder;
    ObjectPool<Attachment> mAttachments;
};

/// The art scale of the effect system (see EffectSystem::SetArtScale).
inline float GetArtScale() {
    return EffectSystem::GetArtScale();
}

// Ids of effects in the current effect system; 0 for null.
PoolId EffectIdOf(const Reanimation* reanimation);
PoolId EffectIdOf(const ParticleSystem* system);
PoolId EffectIdOf(const Trail* trail);
Reanimation* ReanimationTryGet(PoolId id);
ParticleSystem* ParticleSystemTryGet(PoolId id);
Trail* TrailTryGet(PoolId id);
