/*
 * Draws with the techniques of an effect file on OpenGL ES 2.0. Construction reads the file and
 * compiles its passes into mCompiled, and a technique can be selected only if its passes all
 * built. Drawing then goes through Begin, BeginPass, EndPass and End: BeginPass pushes the
 * device's state, hands the pass's program record to the state manager and has it applied, and
 * EndPass pops the state again. Parameters are kept by name in the effect rather than in a
 * program, so they can be set before a pass runs and are sent to whichever program is then in use.
 */
#include "framework/render/gles/iPhoneOSGL20RenderEffect.h"

#include <array>
#include <cstdio>
#include <span>

#include "framework/foundation/StringUtils.h"
#include "framework/render/gles/BuiltInPrograms.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/RenderEffectDefinition.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"

namespace Kavo {

namespace {

using ShaderProgram = iPhoneOSGL20StateManager::ShaderProgram;

// Names are compared without regard to case, so a technique called "DEFAULT" is found too.
constexpr const char* kDefaultTechnique = "Default";
constexpr int32_t kNoTechniquePasses = 1;  // what Begin answers without a technique: one pass that changes nothing
constexpr GLint kNoUniform = -1;
constexpr size_t kVectorFloats = 4;    // parameters are kept and sent as vectors of four
constexpr GLsizei kMatrixVectors = 4;  // a parameter of 13 to 16 floats goes as one 4x4 matrix

// The vertex shaders of a pass that names none, one for each vertex layout. Their varyings are the names the
// file's pixel shaders were written against.
constexpr const char* kCompactLayoutVertexShader =
    "precision mediump float;\n"
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "attribute vec2 texcoord0;\n"
    "varying vec4 xlat_varying_POSITION;\n"
    "varying vec4 xlat_varying_COLOR0;\n"
    "varying vec4 xlat_varying_TEXCOORD0;\n"
    "varying vec4 xlat_varying_TEXCOORD1;\n"
    "uniform mat4 screenMatrix;\n"
    "void main()\n"
    "{\n"
    "    xlat_varying_POSITION = screenMatrix * vec4(position.x / 16.0, position.y / 16.0, position.z / 16.0, 1.0);\n"
    "    gl_Position = xlat_varying_POSITION;\n"
    "    xlat_varying_COLOR0 = color;\n"
    "    xlat_varying_TEXCOORD0 = vec4(texcoord0.x / 8192.0, texcoord0.y / 8192.0, 0.0, 0.0);\n"
    "    xlat_varying_TEXCOORD1 = xlat_varying_TEXCOORD0;\n"
    "}\n";

// Takes positions and texture coordinates as they are, where the compact layout's shader scales
// them down: there a stored position of 24 means 1.5 and a stored coordinate of 4096 means 0.5.
// This layout also has a second coordinate pair of its own, while the compact one repeats its
// first pair in TEXCOORD1.
constexpr const char* kFloatLayoutVertexShader =
    "precision mediump float;\n"
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "attribute vec2 texcoord0;\n"
    "attribute vec2 texcoord1;\n"
    "varying vec4 xlat_varying_POSITION;\n"
    "varying vec4 xlat_varying_COLOR0;\n"
    "varying vec4 xlat_varying_TEXCOORD0;\n"
    "varying vec4 xlat_varying_TEXCOORD1;\n"
    "uniform mat4 screenMatrix;\n"
    "void main()\n"
    "{\n"
    "    xlat_varying_POSITION = screenMatrix * vec4(position.x, position.y, position.z, 1.0);\n"
    "    gl_Position = xlat_varying_POSITION;\n"
    "    xlat_varying_COLOR0 = color;\n"
    "    xlat_varying_TEXCOORD0 = vec4(texcoord0.x, texcoord0.y, 0.0, 0.0);\n"
    "    xlat_varying_TEXCOORD1 = vec4(texcoord1.x, texcoord1.y, 0.0, 0.0);\n"
    "}\n";

/// The samplers a pixel shader may declare, each reading the texture stage of its number.
struct SamplerUnit {
    const char* name;
    GLint unit;
};
// A sampler uniform holds the number of a texture unit and is 0 in a freshly linked program, so
// without these numbers "Tex1" and "Tex2" would read unit 0 as well.
constexpr std::array kSamplerUnits = {SamplerUnit{"Tex0", 0}, SamplerUnit{"Tex1", 1}, SamplerUnit{"Tex2", 2}};

/// The device's transforms a program may declare as uniforms.
struct TransformUniform {
    const char* name;
    TransformType type;
};
constexpr std::array kTransformUniforms = {TransformUniform{"world", TransformType::WORLD},
                                           TransformUniform{"view", TransformType::VIEW},
                                           TransformUniform{"projection", TransformType::PROJECTION}};
constexpr const char* kWorldViewProjectionUniform = "worldViewProj";

/// The shaders one pass compiled. They are released when the pass is done: the programs they were attached to
/// keep them alive for as long as they need them.
class PassShaders {
public:
    PassShaders() = default;
    // A copy would delete the same shaders a second time.
    PassShaders(const PassShaders&) = delete;
    PassShaders& operator=(const PassShaders&) = delete;
    ~PassShaders() {
        for (size_t i = 0; i < mCount; ++i) Gles2().DeleteShader(mShaders[i]);
    }

    /// Compiles a shader that the pass owns; 0 when it does not compile.
    GLuint Compile(GLenum type, const char* source) {
        const GLuint shader = BuiltInPrograms::CompileShader(type, source);
        // A shader that failed takes no slot, so the destructor goes over just the ones that
        // exist.
        if (shader != 0) mShaders[mCount++] = shader;
        return shader;
    }

private:
    std::array<GLuint, 3> mShaders{};  // a pass compiles at most two vertex shaders and a pixel shader
    size_t mCount = 0;
};

/// Makes the entry's program of the two shaders (either may be 0) with the layout's attribute locations.
bool LinkProgram(ShaderProgram::Entry* entry, GLuint vertexShader, GLuint pixelShader,
                 std::span<const BuiltInPrograms::AttributeBinding> attributes) {
    const Gles2Functions& gl = Gles2();
    // The entry gets the program before anything can fail, so the effect's destructor also deletes
    // one that did not link.
    entry->program = gl.CreateProgram();
    if (vertexShader != 0) gl.AttachShader(entry->program, vertexShader);
    if (pixelShader != 0) gl.AttachShader(entry->program, pixelShader);
    // Attribute locations take effect at the next link, so they must be bound before LinkProgram.
    // The two programs of a pass can share a vertex shader and still differ here.
    for (const BuiltInPrograms::AttributeBinding& attribute : attributes) {
        gl.BindAttribLocation(entry->program, static_cast<GLuint>(attribute.location), attribute.name);
    }
    gl.LinkProgram(entry->program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(entry->program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) return false;
    // Uniform locations exist only after a successful link. A program that does not declare the
    // screen matrix gives -1, and GL ignores uploads to that location.
    entry->screenMatrixLocation = gl.GetUniformLocation(entry->program, BuiltInPrograms::kScreenMatrixUniform);
    // The state manager raises its own version with every change of the screen matrix. Once it has
    // done so, this 0 is behind, and the matrix is sent when the program is selected.
    entry->matrixVersion = 0;
    return true;
}

// Sends a matrix if the program declares the name, and does nothing otherwise. A uniform upload
// goes to the program in use, so `program` must be that one. The matrix goes out in the order it
// has in memory, because ES 2.0 accepts only GL_FALSE for the transpose argument.
void UploadMatrix(GLuint program, const char* name, const KavoTransform3D& matrix) {
    const GLint location = Gles2().GetUniformLocation(program, name);
    if (location != kNoUniform) Gles2().UniformMatrix4fv(location, 1, GL_FALSE, &matrix.m[0][0]);
}

}  // namespace

iPhoneOSGL20RenderEffect::iPhoneOSGL20RenderEffect(iPhoneOSRenderDeviceES20* device, RenderEffectDefinition* definition)
    : mDevice(device), mDefinition(definition) {
    ParseEffect();
    // This needs the compiled techniques, so it comes after ParseEffect. The answer is ignored: an
    // effect without a usable default starts with no technique selected, and Begin copes with
    // that.
    SetCurrentTechnique(kDefaultTechnique, true);
}

iPhoneOSGL20RenderEffect::~iPhoneOSGL20RenderEffect() {
    // Failed techniques are walked too, since some of their passes may have been linked before the
    // failure. An entry of 0 never got a program, as in a pass without shaders or one whose shader
    // did not compile.
    for (const CompiledTechnique& technique : mCompiled) {
        for (const ShaderProgram& record : technique.passes) {
            for (const ShaderProgram::Entry& entry : record.entries) {
                if (entry.program != 0) Gles2().DeleteProgram(entry.program);
            }
        }
    }
}

RenderDevice3D* iPhoneOSGL20RenderEffect::GetDevice() {
    return mDevice;
}

void iPhoneOSGL20RenderEffect::ParseEffect() {
    // A lookup that found no resource hands over no definition: that effect draws as a damaged file's does.
    if (mDefinition == nullptr) {
        Report("there is no definition");
        return;
    }
    // This is a reference to the definition's own bytes because mFile goes on pointing into them.
    // The definition must therefore outlive the effect and leave mData unchanged.
    const std::vector<uint8_t>& data = mDefinition->mData;
    if (mFile.Read(data.data(), data.size()) != EffectFile::Status::Read) {
        Report(mFile.Fault());
        return;
    }
    mCompiled.reserve(mFile.Techniques().size());
    for (const EffectTechnique& technique : mFile.Techniques()) CompileTechnique(technique);
}

void iPhoneOSGL20RenderEffect::CompileTechnique(const EffectTechnique& technique) {
    // The entry is added before compiling, so a technique that fails still takes its place.
    // Otherwise the later ones would move up and CompiledOf would return the programs of another
    // technique.
    CompiledTechnique& compiled = mCompiled.emplace_back();
    // Reserved whole, so the records stay where the state manager is told they are.
    compiled.passes.reserve(technique.passes.size());
    for (const EffectPass& pass : technique.passes) {
        // The first pass that fails ends the technique with `ok` still false, which keeps
        // SetCurrentTechnique from selecting it. Programs linked up to then stay in their records
        // until the destructor.
        if (!CompilePass(pass, &compiled.passes.emplace_back())) return;
    }
    compiled.ok = true;
}

// Builds the record's two programs, one for each vertex layout. A vertex shader from the file
// serves both, while a pass that names none gets a different built-in shader for each. False makes
// the whole technique unusable. That includes a file shader of a kind the device's capabilities
// lack.
bool iPhoneOSGL20RenderEffect::CompilePass(const EffectPass& pass, ShaderProgram* record) {
    const uint32_t capabilities = mDevice->GetCapabilities();
    const bool vertexShaders = (capabilities & DeviceCapability::kVertexShaders) != 0;
    const bool pixelShaders = (capabilities & DeviceCapability::kPixelShaders) != 0;
    PassShaders shaders;
    GLuint floatLayout = 0;
    GLuint compactLayout = 0;
    if (pass.vertexSource == nullptr) {
        // The built-in shaders are not checked here: one that fails leaves its program unable to link.
        if (vertexShaders) {
            floatLayout = shaders.Compile(GL_VERTEX_SHADER, kFloatLayoutVertexShader);
            compactLayout = shaders.Compile(GL_VERTEX_SHADER, kCompactLayoutVertexShader);
        }
    } else {
        if (!vertexShaders) return false;
        // Both layouts share this one shader. It is compiled once, so PassShaders records and
        // deletes it once.
        floatLayout = compactLayout = shaders.Compile(GL_VERTEX_SHADER, pass.vertexSource);
        if (floatLayout == 0) return false;
    }
    GLuint pixel = 0;
    if (pass.pixelSource != nullptr) {
        if (!pixelShaders) return false;
        pixel = shaders.Compile(GL_FRAGMENT_SHADER, pass.pixelSource);
        if (pixel == 0) return false;
    }
    // A pass without shaders keeps whatever program draws.
    if (floatLayout == 0 && pixel == 0) return true;
    // From here on a program has to be linked, and that takes a device with both kinds of shader.
    if (!vertexShaders || !pixelShaders) return false;
    // The float program is linked only if the fixed-point one succeeded, so a float entry that
    // linked means that both did.
    return LinkProgram(&record->entries[ShaderProgram::FIXED_POINT], compactLayout, pixel,
                       BuiltInPrograms::FixedPointAttributes()) &&
           LinkProgram(&record->entries[ShaderProgram::FLOAT], floatLayout, pixel, BuiltInPrograms::FloatAttributes());
}

// Compares the names in lower case, so "Glow" finds "glow". If several match, the first in the
// file wins.
const EffectTechnique* iPhoneOSGL20RenderEffect::FindTechnique(const std::string& name) const {
    const std::string wanted = StringToLower(name);
    for (const EffectTechnique& technique : mFile.Techniques()) {
        if (StringToLower(technique.name) == wanted) return &technique;
    }
    return nullptr;
}

iPhoneOSGL20RenderEffect::CompiledTechnique& iPhoneOSGL20RenderEffect::CompiledOf(const EffectTechnique& technique) {
    // The reader vouches that every position names a technique record.
    return mCompiled[technique.position];
}

// The records lie in the same order as the technique's passes, so one index serves both lists.
// With two passes, 0 and 1 give a record, while 2 and -1 give null.
ShaderProgram* iPhoneOSGL20RenderEffect::SelectedRecord(int32_t pass) {
    if (mCurrentTechnique == nullptr || pass < 0) return nullptr;
    std::vector<ShaderProgram>& records = CompiledOf(*mCurrentTechnique).passes;
    return static_cast<size_t>(pass) < records.size() ? &records[static_cast<size_t>(pass)] : nullptr;
}

const EffectPass* iPhoneOSGL20RenderEffect::SelectedPass(int32_t pass) const {
    if (mCurrentTechnique == nullptr || pass < 0) return nullptr;
    const std::vector<EffectPass>& passes = mCurrentTechnique->passes;
    return static_cast<size_t>(pass) < passes.size() ? &passes[static_cast<size_t>(pass)] : nullptr;
}

bool iPhoneOSGL20RenderEffect::SetCurrentTechnique(const std::string& name, bool) {
    // The previous selection is overwritten before the checks, so a failed call does not fall back
    // to it.
    mCurrentTechnique = FindTechnique(name);
    if (mCurrentTechnique != nullptr && CompiledOf(*mCurrentTechnique).ok) return true;
    mCurrentTechnique = nullptr;
    return false;
}

std::string iPhoneOSGL20RenderEffect::GetCurrentTechnique() {
    // This is the file's spelling, which may differ in case from the name that was asked for.
    return mCurrentTechnique != nullptr ? mCurrentTechnique->name : std::string();
}

void iPhoneOSGL20RenderEffect::SetParameter(const std::string& name, const float* values, int32_t count) {
    // The first use of a name creates its entry, and a later call replaces the old values as a
    // whole, even with fewer floats.
    std::vector<float>& stored = mParameters[name];
    // Null values or a count of zero or less store an empty parameter.
    const size_t floats = values != nullptr && count > 0 ? static_cast<size_t>(count) : 0;
    stored.assign(values, values + floats);
    // Rounds up to whole vectors: 5 floats give (5 + 3) / 4 * 4 = 8, so three zeros follow the
    // fifth value. UploadParameters relies on this when it divides the size by four.
    stored.resize((floats + kVectorFloats - 1) / kVectorFloats * kVectorFloats, 0.0f);
    // Outside a pass storing is enough, because BeginPass sends the parameters. Inside one that
    // upload has already happened, so the new value would miss the drawing that follows.
    if (mPassDepth != 0 && mCurrentTechnique != nullptr) UploadParameters();
}

int32_t iPhoneOSGL20RenderEffect::Begin(RenderContextHandle& outContext, const RenderContextHandle& context) {
    // A given context becomes the current one. An empty one means the device's current context,
    // and either way the caller gets back the context to use for the passes.
    if (context) {
        mDevice->SetCurrentContext(context);
        outContext = context;
    } else {
        outContext = mDevice->GetCurrentContext();
    }
    if (mCurrentTechnique == nullptr) return kNoTechniquePasses;
    return static_cast<int32_t>(mCurrentTechnique->passes.size());
}

void iPhoneOSGL20RenderEffect::BeginPass(const RenderContextHandle& context, int32_t pass) {
    mDevice->SetCurrentContext(context);
    // The count and the push come before the early return, so EndPass can undo both whether or not
    // the pass has a program.
    ++mPassDepth;
    mDevice->PushState();
    ShaderProgram* record = SelectedRecord(pass);
    // Testing one entry is enough: in a technique that can be selected, a record has both programs
    // or neither.
    if (record == nullptr || record->entries[ShaderProgram::FLOAT].program == 0) return;
    // What is batched was meant for the program before this pass.
    mDevice->FlushBatch();
    iPhoneOSGL20StateManager& states = mDevice->GetStateManager();
    if (states.GetShaderProgram() != record) states.SetShaderProgram(record);
    // Applying makes the manager choose the program for the vertex format and put it in use. It
    // has to come before the upload, or the uniforms would go to the program used before.
    states.ApplyStates();
    UploadParameters();
}

void iPhoneOSGL20RenderEffect::EndPass(const RenderContextHandle& context) {
    mDevice->SetCurrentContext(context);
    // Matches the PushState in BeginPass. Without this call the device's state would stay pushed,
    // and mPassDepth would keep SetParameter uploading after the pass.
    mDevice->PopState();
    --mPassDepth;
}

void iPhoneOSGL20RenderEffect::End(const RenderContextHandle& context) {
    mDevice->SetCurrentContext(context);
}

// Answers from what the file names, so a pass that draws with the built-in vertex shaders still
// gives false.
bool iPhoneOSGL20RenderEffect::PassUsesVertexShader(int32_t pass) {
    const EffectPass* selected = SelectedPass(pass);
    return selected != nullptr && selected->vertexSource != nullptr;
}

bool iPhoneOSGL20RenderEffect::PassUsesPixelShader(int32_t pass) {
    const EffectPass* selected = SelectedPass(pass);
    return selected != nullptr && selected->pixelSource != nullptr;
}

void iPhoneOSGL20RenderEffect::UploadParameters() {
    // The uniforms belong to the program the state manager chose for the vertex format; the same name may sit at
    // another location in the pass's other program.
    iPhoneOSGL20StateManager& states = mDevice->GetStateManager();
    const GLuint program = states.GetProgramInUse();
    // With no program in use there is nowhere to send the values. They stay stored for a later
    // pass.
    if (program == 0) return;
    const Gles2Functions& gl = Gles2();
    for (const auto& [name, values] : mParameters) {
        const GLint location = gl.GetUniformLocation(program, name.c_str());
        // One set of parameters serves all the techniques, so a program may well lack some of the
        // names. A GLSL compiler may also drop a uniform that the shader does not use.
        if (location == kNoUniform) continue;
        const auto vectors = static_cast<GLsizei>(values.size() / kVectorFloats);
        // The stored size decides: 12 floats are three vectors and go as vec4 values, while 13
        // were padded to 16 and go as a matrix.
        if (vectors == kMatrixVectors) {
            gl.UniformMatrix4fv(location, 1, GL_FALSE, values.data());
        } else {
            gl.Uniform4fv(location, vectors, values.data());
        }
    }
    for (const SamplerUnit& sampler : kSamplerUnits) {
        const GLint location = gl.GetUniformLocation(program, sampler.name);
        if (location != kNoUniform) GLStateCache::Uniform1i(location, sampler.unit);
    }
    for (const TransformUniform& transform : kTransformUniforms) {
        UploadMatrix(program, transform.name, states.GetTransform(transform.type));
    }
    // Asking first spares the two matrix products for programs that do not declare the combined
    // matrix.
    if (gl.GetUniformLocation(program, kWorldViewProjectionUniform) != kNoUniform) {
        const KavoTransform3D worldViewProjection = states.GetTransform(TransformType::WORLD) *
                                                    states.GetTransform(TransformType::VIEW) *
                                                    states.GetTransform(TransformType::PROJECTION);
        UploadMatrix(program, kWorldViewProjectionUniform, worldViewProjection);
    }
}

void iPhoneOSGL20RenderEffect::Report(const std::string& what) const {
    // A missing definition is one of the cases reported here, so the path cannot be read
    // unchecked.
    const char* file = mDefinition != nullptr ? mDefinition->mFilePath.c_str() : "";
    std::fprintf(stderr, "Render effect \"%s\" has no techniques: %s\n", file, what.c_str());
}

}  // namespace Kavo
