#pragma once

// The check both particle-effect file forms are fuzzed with: the load answers with an error text and plays nothing,
// or with a definition whose every index names a record, and reads nothing outside the input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/effects/PIEffect.h"

namespace fuzz_effects {

/// Loads the bytes as the file `name` (whose ending picks the form) and aborts on any broken promise.
inline void CheckEffectLoad(const char* name, const uint8_t* data, size_t size) {
    Kavo::PIEffect effect;
    const bool loaded = effect.LoadEffectFromBytes(name, data, size);
    if (loaded != effect.mError.empty()) std::abort();
    if (!loaded) {
        // A failed load plays nothing, whatever half-read records it kept.
        effect.Update();
        if (effect.mCurrentFrame != 0.0f) std::abort();
        return;
    }
    const auto types = static_cast<int32_t>(effect.mDef->mEmitterTypes.size());
    for (const Kavo::PILayerDef& layer : effect.mDef->mLayers) {
        for (const Kavo::PIEmitterDef& emitter : layer.mEmitters) {
            if (emitter.mTypeIndex < 0 || emitter.mTypeIndex >= types) std::abort();
            for (int32_t child : emitter.mChildTypes) {
                if (child < 0 || child >= types) std::abort();
            }
        }
    }
    // A definition that loaded plays: a few steps must not fault either.
    for (int i = 0; i < 3; ++i) effect.Update();
}

}  // namespace fuzz_effects
