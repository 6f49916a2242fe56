#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/render/gles/EffectFile.h"
#include "framework/render/gles/RenderEffect.h"
#include "framework/render/gles/iPhoneOSGL20StateManager.h"

namespace Kavo {

class iPhoneOSRenderDeviceES20;

/// The render effect of the OpenGL ES 2.0 device. At construction it reads the effect file and compiles every
/// technique into GLSL programs, one program record per pass with a program for each vertex layout; a pass that
/// names no vertex shader gets the built-in ones, whose varyings (`xlat_varying_POSITION`, `xlat_varying_COLOR0`,
/// `xlat_varying_TEXCOORD0`, `xlat_varying_TEXCOORD1`) the file's pixel shaders read. Running a pass hands its record
/// to the state manager, which picks the program for the vertex format and gives it the screen matrix, then sends
/// the parameters, the sampler units of "Tex0" to "Tex2" and the transforms to the program in use.
///
/// Made only by the device's GetRenderEffect, with the device's GL context current; the effect deletes its programs
/// when it goes, so the context must be current then too.
class iPhoneOSGL20RenderEffect final : public RenderEffect {
public:
    /// Without a definition, or with a file that is not whole, the effect has no techniques.
    iPhoneOSGL20RenderEffect(iPhoneOSRenderDeviceES20* device, RenderEffectDefinition* definition);
    ~iPhoneOSGL20RenderEffect() override;

    RenderDevice3D* GetDevice() override;
    RenderEffectDefinition* GetDefinition() override { return mDefinition; }
    /// Stores the floats, padded with zeros to whole vectors of four; inside a pass every parameter is sent at once.
    void SetParameter(const std::string& name, const float* values, int32_t count) override;
    /// False, leaving no technique selected, when no technique has the name or one of its passes did not compile.
    bool SetCurrentTechnique(const std::string& name, bool flag) override;
    std::string GetCurrentTechnique() override;
    /// The selected technique's pass count, or 1 without one.
    int32_t Begin(RenderContextHandle& outContext, const RenderContextHandle& context) override;
    void BeginPass(const RenderContextHandle& context, int32_t pass) override;
    void EndPass(const RenderContextHandle& context) override;
    void End(const RenderContextHandle& context) override;
    bool PassUsesVertexShader(int32_t pass) override;
    bool PassUsesPixelShader(int32_t pass) override;

private:
    using ShaderProgram = iPhoneOSGL20StateManager::ShaderProgram;

    /// The programs of one technique, found by the technique's own position field.
    struct CompiledTechnique {
        std::vector<ShaderProgram> passes;
        bool ok = false;  // every pass compiled and linked
    };

    void ParseEffect();
    void CompileTechnique(const EffectTechnique& technique);
    bool CompilePass(const EffectPass& pass, ShaderProgram* record);
    const EffectTechnique* FindTechnique(const std::string& name) const;
    CompiledTechnique& CompiledOf(const EffectTechnique& technique);
    /// The selected technique's pass and its program record, or null when none is selected or the index lies
    /// outside it.
    const EffectPass* SelectedPass(int32_t pass) const;
    ShaderProgram* SelectedRecord(int32_t pass);
    void UploadParameters();
    void Report(const std::string& what) const;

    iPhoneOSRenderDeviceES20* mDevice;
    RenderEffectDefinition* mDefinition;  // not owned
    EffectFile mFile;                     // points into the definition's data
    const EffectTechnique* mCurrentTechnique = nullptr;
    std::vector<CompiledTechnique> mCompiled;               // one per technique record, in file order
    int32_t mPassDepth = 0;                                 // BeginPass calls not yet matched by EndPass
    std::map<std::string, std::vector<float>> mParameters;  // each a whole number of vectors of four
};

}  // namespace Kavo
