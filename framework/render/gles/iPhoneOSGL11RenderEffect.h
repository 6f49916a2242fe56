#pragma once

#include <string>

#include "framework/render/gles/RenderEffect.h"

namespace Kavo {

/// The render effect of the OpenGL ES 1.1 device. The fixed-function pipeline runs no program, so the effect draws
/// everything in one pass that changes nothing; it only remembers the technique asked for and never reads the
/// definition's data.
class iPhoneOSGL11RenderEffect final : public RenderEffect {
public:
    iPhoneOSGL11RenderEffect(RenderDevice3D* device, RenderEffectDefinition* definition)
        : mDevice(device), mDefinition(definition) {}

    RenderDevice3D* GetDevice() override { return mDevice; }
    RenderEffectDefinition* GetDefinition() override { return mDefinition; }
    void SetParameter(const std::string&, const float*, int32_t) override {}
    /// Stores the name and answers true: every technique draws alike here.
    bool SetCurrentTechnique(const std::string& name, bool flag) override;
    std::string GetCurrentTechnique() override { return mTechniqueName; }
    /// One pass; `outContext` is left as it is.
    int32_t Begin(RenderContextHandle& outContext, const RenderContextHandle& context) override;
    void BeginPass(const RenderContextHandle&, int32_t) override {}
    void EndPass(const RenderContextHandle&) override {}
    void End(const RenderContextHandle&) override {}
    bool PassUsesVertexShader(int32_t) override { return false; }
    bool PassUsesPixelShader(int32_t) override { return false; }

private:
    RenderDevice3D* mDevice;
    RenderEffectDefinition* mDefinition;  // not owned
    std::string mTechniqueName;
};

}  // namespace Kavo
