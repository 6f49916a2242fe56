#pragma once

#include <cstdint>
#include <string>

#include "framework/graphics/RenderDevice.h"

namespace Kavo {

class RenderDevice3D;
class RenderEffectDefinition;

/// A named, multi-pass way of drawing for callers of the 3D interface: a set of techniques, each a run of passes,
/// each pass a GPU program with named float parameters. A device makes one effect per definition
/// (`RenderDevice3D::GetRenderEffect`) and owns it until the device goes, so the selected technique and the
/// parameters persist between everyone who draws with it.
///
/// Drawing with an effect: select a technique, n = Begin(...), then for each pass i below n BeginPass(i), the
/// drawing, EndPass; then End. BeginPass saves the device's render state and EndPass restores it.
class RenderEffect {
public:
    /// Floats in a matrix parameter: four rows of four.
    static constexpr int32_t kMatrixFloats = 16;

    virtual ~RenderEffect() = default;
    RenderEffect(const RenderEffect&) = delete;
    RenderEffect& operator=(const RenderEffect&) = delete;

    /// The device that made the effect.
    virtual RenderDevice3D* GetDevice() = 0;
    virtual RenderEffectDefinition* GetDefinition() = 0;
    /// Stores `count` floats for the named parameter of the effect's programs.
    virtual void SetParameter(const std::string& name, const float* values, int32_t count) = 0;
    /// A parameter of 16 floats, row by row.
    virtual void SetMatrix(const std::string& name, const float* matrix) { SetParameter(name, matrix, kMatrixFloats); }
    /// A named value of `size` bytes. No effect of this system takes one, so every kind ignores it.
    virtual void SetValue(const std::string& /*name*/, const void* /*data*/, uint32_t /*size*/) {}
    /// Selects the technique of that name, compared without regard to case; true when it can be drawn with. No
    /// effect reads `flag`.
    virtual bool SetCurrentTechnique(const std::string& name, bool flag) = 0;
    /// The selected technique's name, or an empty string.
    virtual std::string GetCurrentTechnique() = 0;
    /// Starts drawing in the given context, or the device's current one when the handle is null, and writes the
    /// context drawn in to `outContext`. Answers the number of passes to run.
    virtual int32_t Begin(RenderContextHandle& outContext, const RenderContextHandle& context) = 0;
    /// `pass` must be below the number Begin answered.
    virtual void BeginPass(const RenderContextHandle& context, int32_t pass) = 0;
    virtual void EndPass(const RenderContextHandle& context) = 0;
    virtual void End(const RenderContextHandle& context) = 0;
    virtual bool PassUsesVertexShader(int32_t pass) = 0;
    virtual bool PassUsesPixelShader(int32_t pass) = 0;

protected:
    RenderEffect() = default;
};

}  // namespace Kavo
