// The render effects of each GL device: one effect per definition, made on first use and kept by the device until
// it goes, so that every caller drawing with a definition shares its selected technique and parameters.

#include <map>
#include <memory>

#include "framework/render/gles/iPhoneOSGL11RenderEffect.h"
#include "framework/render/gles/iPhoneOSGL20RenderEffect.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"

namespace Kavo {

namespace {

using EffectMap = std::map<const RenderEffectDefinition*, std::unique_ptr<RenderEffect>>;

/// The map's effect for the definition, made by `make` when there is none.
template <typename Make>
RenderEffect* FindOrMakeEffect(EffectMap& effects, const RenderEffectDefinition* definition, Make make) {
    std::unique_ptr<RenderEffect>& effect = effects[definition];
    if (effect == nullptr) effect = make();
    return effect.get();
}

}  // namespace

RenderEffect* iPhoneOSRenderDeviceES20::GetRenderEffect(RenderEffectDefinition* definition) {
    return FindOrMakeEffect(mEffects, definition,
                            [&] { return std::make_unique<iPhoneOSGL20RenderEffect>(this, definition); });
}

RenderEffect* iPhoneOSRenderDeviceES11::GetRenderEffect(RenderEffectDefinition* definition) {
    return FindOrMakeEffect(mEffects, definition,
                            [&] { return std::make_unique<iPhoneOSGL11RenderEffect>(this, definition); });
}

}  // namespace Kavo
