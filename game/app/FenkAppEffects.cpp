/*
 * Creates reanimations and particle systems in the shared effect system and finds or ends them by
 * id. Callers keep the id rather than the pointer, because an effect can end on its own and a Try
 * lookup then gives null. The functions that create or use Get need mEffectSystem to exist
 * already.
 */
#include "game/app/FenkApp.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"

// The effects the board, its objects and the screens add through the application, and the lookups by id.

Reanimation* FenkApp::AddReanimation(float x, float y, int32_t renderOrder, ReanimationType type, bool scalePosition) {
    // Scaling is for callers that pass art coordinates; without it the position is used as given.
    if (scalePosition) {
        x = ScaleByArtScaleF(x);
        y = ScaleByArtScaleF(y);
    }
    return mEffectSystem->mReanimationHolder.AllocReanimation(x, y, renderOrder, type);
}

ParticleSystem* FenkApp::AddParticleSystem(float x, float y, int32_t renderOrder, ParticleType type) {
    return mEffectSystem->mParticleHolder.AllocParticleSystem(x, y, renderOrder, type);
}

Reanimation* FenkApp::ReanimationGet(uint32_t id) {
    return mEffectSystem->mReanimationHolder.mReanimations.Get(id);
}

Reanimation* FenkApp::ReanimationTryGet(uint32_t id) {
    return ::ReanimationTryGet(id);
}

uint32_t FenkApp::ReanimationGetId(const Reanimation* reanimation) {
    return EffectIdOf(reanimation);
}

void FenkApp::RemoveReanimation(uint32_t id) {
    // An id whose effect has already ended is ignored, so removing twice does no harm.
    if (Reanimation* reanimation = ::ReanimationTryGet(id)) reanimation->Die();
}

ParticleSystem* FenkApp::ParticleTryGet(uint32_t id) {
    return ParticleSystemTryGet(id);
}

void FenkApp::RemoveParticleSystem(uint32_t id) {
    if (ParticleSystem* system = ParticleSystemTryGet(id)) system->Die();
}

uint32_t FenkApp::ParticleGetId(const ParticleSystem* system) {
    return EffectIdOf(system);
}
