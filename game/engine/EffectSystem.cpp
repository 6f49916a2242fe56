/*
 * Owns the pools of playing effects, steps them and frees the dead ones, and turns effects into
 * ids and back. Ids resolve through one current-system pointer, which Update and FreeAll point at
 * their own system while they work and then put back. An effect is marked dead first and freed at
 * the end of an Update, so its pointer should not be kept across steps; its id is the thing to
 * hold.
 */
#include "game/engine/EffectSystem.h"

#include <atomic>

#include "game/engine/EffectRandom.h"

namespace {

EffectSystem* gCurrentEffectSystem = nullptr;
// Shared by all effect systems rather than kept per system, and atomic so that threads can read it
// while another sets it.
std::atomic<float> gArtScale{1.0f};

}  // namespace

// ---- holders ----------------------------------------------------------------------------------------------------

ReanimationHolder::ReanimationHolder() {
    mReanimations.Init(EffectSystem::kPoolCapacity, "reanimations", true);
}

Reanimation* ReanimationHolder::AllocReanimation(float x, float y, int32_t renderOrder, ReanimationType type) {
    Reanimation* reanimation = mReanimations.Alloc();
    reanimation->InitializeType(x, y, type);
    reanimation->mRenderOrder = renderOrder;
    return reanimation;
}

// The attachments on the tracks must go before the slot is given back, because their ids are
// stored in the reanimation itself. Those ids resolve in the current system, so the reanimation's
// own system has to be current here.
void ReanimationHolder::FreeReanimation(Reanimation* reanimation) {
    for (ReanimatorTrackInstance& instance : reanimation->mTrackInstances) Attachment::DieById(instance.attachmentId);
    mReanimations.Free(reanimation);
}

TrailHolder::TrailHolder() {
    mTrails.Init(EffectSystem::kPoolCapacity, "trails", true);
}

Trail* TrailHolder::AllocTrail(int32_t renderOrder, TrailType type) {
    Trail* trail = mTrails.Alloc();
    trail->mTrailType = type;
    trail->mRenderOrder = renderOrder;
    return trail;
}

void TrailHolder::FreeTrail(Trail* trail) {
    mTrails.Free(trail);
}

// ---- the system -------------------------------------------------------------------------------------------------

EffectSystem::EffectSystem() {
    mAttachments.Init(kPoolCapacity, "attachments", true);
    // The newest system takes over as current; the one it replaces is not remembered.
    MakeCurrent();
}

EffectSystem::~EffectSystem() {
    // Attachments go first: freeing a reanimation looks its tracks' attachments up in the current system.
    FreeAll();
    // Another system may have become current since, and destroying this one must leave that choice
    // alone.
    if (gCurrentEffectSystem == this) gCurrentEffectSystem = nullptr;
}

void EffectSystem::MakeCurrent() {
    gCurrentEffectSystem = this;
}

EffectSystem* EffectSystem::Current() {
    return gCurrentEffectSystem;
}

void EffectSystem::SetArtScale(float scale) {
    gArtScale = scale;
}

float EffectSystem::GetArtScale() {
    return gArtScale;
}

Attachment* EffectSystem::AllocAttachment() {
    return mAttachments.Alloc();
}

void EffectSystem::Update() {
    EffectSystem* previous = gCurrentEffectSystem;
    // Updates and the frees below look ids up in the current system, so it has to be this one
    // until the last pool is done.
    gCurrentEffectSystem = this;
    for (ParticleSystem& system : mParticleHolder.mParticleSystems.Live()) {
        // An effect with mOwnerUpdates set is skipped here but still reaped below once it is dead.
        if (!system.mOwnerUpdates) system.Update();
    }
    for (Reanimation& reanimation : mReanimationHolder.mReanimations.Live()) {
        if (!reanimation.mOwnerUpdates) reanimation.Update();
    }
    for (Trail& trail : mTrailHolder.mTrails.Live()) {
        if (!trail.mOwnerUpdates) trail.Update();
    }

    mParticleHolder.mParticleSystems.FreeIf([&](ParticleSystem& system) {
        if (!system.mDead) return false;
        // The pool's own free runs after this answer; the emitters and particles go now.
        for (PoolId id : system.mEmitterIds) {
            if (ParticleEmitter* emitter = mParticleHolder.mEmitters.TryGet(id)) mParticleHolder.FreeEmitter(emitter);
        }
        system.mEmitterIds.clear();
        return true;
    });
    // Does the work of FreeReanimation except for the slot, which FreeIf gives back itself when
    // the answer is true.
    mReanimationHolder.mReanimations.FreeIf([&](Reanimation& reanimation) {
        if (!reanimation.mDead) return false;
        for (ReanimatorTrackInstance& instance : reanimation.mTrackInstances)
            Attachment::DieById(instance.attachmentId);
        return true;
    });
    mTrailHolder.mTrails.FreeIf([](const Trail& trail) { return trail.mDead; });
    // Attachments come after the effect pools so that effects freed above can be dropped, and an
    // attachment left empty can go, in the same step. One that has just been allocated and holds
    // no effects goes here too.
    mAttachments.FreeIf([](Attachment& attachment) {
        if (attachment.mDead) return true;
        attachment.DropDeadEffects();
        return attachment.mNumEffects == 0;
    });
    gCurrentEffectSystem = previous;
}

void EffectSystem::FreeAll() {
    EffectSystem* previous = gCurrentEffectSystem;
    gCurrentEffectSystem = this;
    mAttachments.FreeAll();
    mReanimationHolder.mReanimations.FreeAll();
    mParticleHolder.FreeAll();
    mTrailHolder.mTrails.FreeAll();
    // The generator is shared, so this restarts the random sequence for any other living system as
    // well.
    ReseedEffectRandom();
    // Puts back the system that was current before, but if there was none this one stays current.
    // The destructor relies on this: it clears the pointer afterwards only if it still names the
    // dying system.
    gCurrentEffectSystem = previous == this || previous == nullptr ? this : previous;
}

// ---- ids --------------------------------------------------------------------------------------------------------

PoolId EffectIdOf(const Reanimation* reanimation) {
    EffectSystem* system = EffectSystem::Current();
    // Zero stands for no effect. The id comes from the current system's pool, so the reanimation
    // must belong to that system.
    return reanimation == nullptr || system == nullptr ? 0
                                                       : system->mReanimationHolder.mReanimations.GetId(reanimation);
}

PoolId EffectIdOf(const ParticleSystem* particles) {
    EffectSystem* system = EffectSystem::Current();
    return particles == nullptr || system == nullptr ? 0 : system->mParticleHolder.mParticleSystems.GetId(particles);
}

PoolId EffectIdOf(const Trail* trail) {
    EffectSystem* system = EffectSystem::Current();
    return trail == nullptr || system == nullptr ? 0 : system->mTrailHolder.mTrails.GetId(trail);
}

// Gives null when no system is current, so callers must check the result even for an id that was
// valid earlier.
Reanimation* ReanimationTryGet(PoolId id) {
    EffectSystem* system = EffectSystem::Current();
    return system == nullptr ? nullptr : system->mReanimationHolder.mReanimations.TryGet(id);
}

ParticleSystem* ParticleSystemTryGet(PoolId id) {
    EffectSystem* system = EffectSystem::Current();
    return system == nullptr ? nullptr : system->mParticleHolder.mParticleSystems.TryGet(id);
}

Trail* TrailTryGet(PoolId id) {
    EffectSystem* system = EffectSystem::Current();
    return system == nullptr ? nullptr : system->mTrailHolder.mTrails.TryGet(id);
}
