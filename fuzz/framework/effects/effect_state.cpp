// Restores untrusted bytes as the startup state of a fixed effect (two emitters, one of them a super emitter with
// a child type). The restore answers false for a state that names more than it holds, and then leaves no records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectFile.h"

namespace {

/// The effect the states are read against, written in the compact form and read back.
std::vector<uint8_t> MakeEffect() {
    Kavo::PIEffect source;
    Kavo::PIEffectDef& def = *source.mDef;
    for (int i = 0; i < 3; ++i) {
        auto type = std::make_unique<Kavo::PIEmitterType>();
        Kavo::PIParticleType& particle = type->mParticleTypes.emplace_back();
        particle.mRandomColor = i == 0;
        particle.mFollowsEmitter = i == 1;
        particle.mRandomStartCel = i == 2;
        particle.mColorPoints = {{0xFFFF0000u, 0.0f}, {0xFF0000FFu, 1.0f}};
        def.mEmitterTypes.push_back(std::move(type));
    }
    auto texture = std::make_unique<Kavo::PIMultiTexture>();
    texture->mFileName = "none.png";
    def.mTextures.push_back(std::move(texture));
    Kavo::PILayerDef& layer = def.mLayers.emplace_back();
    layer.mEmitters.emplace_back().mTypeIndex = 0;
    Kavo::PIEmitterDef& super = layer.mEmitters.emplace_back();
    super.mTypeIndex = 2;
    super.mSuperEmitter = true;
    super.mChildTypes = {1};
    layer.mDeflectors.emplace_back();
    source.mVersion = 1;
    return Kavo::WritePIEffectFile(source, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> file = MakeEffect();
    Kavo::PIEffect effect;
    effect.LoadEffectFromBytes("state.ppf", file.data(), file.size());
    // The texture has no picture here; the state reader does not need one.
    effect.mError.clear();
    Kavo::Buffer state;
    state.SetData(data, size);
    const bool restored = effect.LoadState(state);
    if (!restored) {
        for (const Kavo::PILayer& layer : effect.mLayers) {
            for (const Kavo::PIEmitter& emitter : layer.mEmitters) {
                if (emitter.mGroup.mCount != 0 || emitter.mChildGroup.mCount != 0) std::abort();
            }
        }
    }
    return 0;
}
