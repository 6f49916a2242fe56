/*
 * Holds the GLSL sources of two vertex/fragment shader pairs and turns shader sources into linked
 * GL programs. BuildProgram does the whole job on a program object its caller made: it compiles
 * through CompileShader, attaches what compiled, fixes the attribute locations, links, and looks
 * up the matrix uniform. Failures don't stop that sequence; their reports collect in one optional
 * string, joined by "; ". The GL calls go through the ES 2.0 entry points, so a context must be
 * current on the calling thread.
 */
#include "framework/render/gles/BuiltInPrograms.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Kavo::BuiltInPrograms {

// Undoes the fixed-point scaling on the GPU: a position of 40 becomes 40/16 = 2.5, and a texture
// coordinate of 4096 becomes 4096/8192 = 0.5. The scales must change together with whatever fills
// the vertices. The incoming w is ignored and replaced by 1.0.
const char* const kFixedPointVertexShader =
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "attribute vec2 texcoord0;\n"
    "varying lowp vec4 colorVarying;\n"
    "varying mediump vec2 texVarying0;\n"
    "uniform mat4  screenMatrix;\n"
    "void main()\n"
    "{\n"
    "gl_Position = screenMatrix * vec4(position.x * 1.0/16.0,position.y * 1.0/16.0, position.z * 1.0/16.0,1.0);\n"
    "colorVarying = color;\n"
    "texVarying0 = texcoord0 * 1.0/8192.0;\n"
    "}\n";

// The varyings must keep the names and types the vertex shader declares, or the link fails. No
// code here sets `tex`; GL starts a sampler uniform at 0 when it links, which means texture unit
// 0.
const char* const kOneCoordinateFragmentShader = "varying lowp vec4 colorVarying;\n"
                                                 "varying mediump vec2 texVarying0;\n"
                                                 "uniform sampler2D tex;\n"
                                                 "void main()\n"
                                                 "{\n"
                                                 "\t lowp vec4 color = texture2D(tex,texVarying0.xy);\n"
                                                 "\t gl_FragColor = color * colorVarying;\n"
                                                 "}\n";

// Takes positions and coordinates unscaled, unlike the fixed-point shader, so the two vertex
// layouts can't swap programs.
const char* const kFloatVertexShader = "attribute vec4 position;\n"
                                       "attribute vec4 color;\n"
                                       "attribute vec2 texcoord0;\n"
                                       "attribute vec2 texcoord1;\n"
                                       "varying lowp vec4 colorVarying;\n"
                                       "varying mediump vec2 texVarying0;\n"
                                       "varying mediump vec2 texVarying1;\n"
                                       "uniform mat4  screenMatrix;\n"
                                       "void main()\n"
                                       "{\n"
                                       "gl_Position = screenMatrix * vec4(position.x,position.y, position.z,1.0);\n"
                                       "colorVarying = color;\n"
                                       "texVarying0 = texcoord0;\n"
                                       "texVarying1 = texcoord1;\n"
                                       "}\n";

const char* const kTwoCoordinateFragmentShader = "varying lowp vec4 colorVarying;\n"
                                                 "varying mediump vec2 texVarying0;\n"
                                                 "varying mediump vec2 texVarying1;\n"
                                                 "uniform sampler2D tex;\n"
                                                 "void main()\n"
                                                 "{\n"
                                                 "\t lowp vec4 color = texture2D(tex,texVarying0.xy);\n"
                                                 "\t gl_FragColor = color * colorVarying;\n"
                                                 "}\n";

namespace {

// The names must match the attribute declarations in the shader source. Order here doesn't decide
// the location: `color` comes third yet is bound to 1, the value of its enumerator.
constexpr std::array kFixedPointAttributes = {
    AttributeBinding{"position", VertexAttribute::Position},
    AttributeBinding{"texcoord0", VertexAttribute::TexCoord0},
    AttributeBinding{"color", VertexAttribute::Color},
};

constexpr std::array kFloatAttributes = {
    AttributeBinding{"position", VertexAttribute::Position},
    AttributeBinding{"texcoord0", VertexAttribute::TexCoord0},
    AttributeBinding{"texcoord1", VertexAttribute::TexCoord1},
    AttributeBinding{"color", VertexAttribute::Color},
};

/// A shader's or a program's info log.
template <typename GetLength, typename GetLog>
std::string InfoLog(GLuint object, GetLength getLength, GetLog getLog) {
    // GL counts the terminating zero in the length it reports but not in the count it writes: a
    // log of "abc" gives length 4 and written 3. Both start at 0, so a query that writes nothing
    // yields an empty string, and the clamp keeps the result inside the buffer.
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    std::vector<GLchar> text(static_cast<size_t>(length));
    GLsizei written = 0;
    getLog(object, length, &written, text.data());
    return std::string(text.data(), static_cast<size_t>(std::clamp<GLsizei>(written, 0, length)));
}

// Appends rather than overwrites, so one string can hold a report from each shader and from the
// link.
void AddFailure(std::string& failure, const std::string& what) {
    if (!failure.empty()) failure.append("; ");
    failure.append(what);
}

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const AttributeBinding> FixedPointAttributes() {
    return kFixedPointAttributes;
}

std::span<const AttributeBinding> FloatAttributes() {
    return kFloatAttributes;
}

// On success the caller receives the shader object and is responsible for it from then on.
GLuint CompileShader(GLenum type, const char* source, std::string* failure) {
    const auto& gl = Gles2();
    const GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    // Starts as false so that a status query which writes nothing, as for a shader name of 0,
    // counts as a failure.
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    // The log belongs to the shader object and has to be read before the delete below.
    if (failure != nullptr) {
        const char* kind = type == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader";
        AddFailure(*failure, std::string(kind) + ": " + InfoLog(shader, gl.GetShaderiv, gl.GetShaderInfoLog));
    }
    gl.DeleteShader(shader);
    return 0;
}

GLint BuildProgram(GLuint program, const char* vertexSource, const char* fragmentSource,
                   std::span<const AttributeBinding> attributes, std::string* failure) {
    const auto& gl = Gles2();
    // A braced list is evaluated left to right, so the vertex shader's report comes before the
    // fragment shader's.
    const std::array shaders = {CompileShader(GL_VERTEX_SHADER, vertexSource, failure),
                                CompileShader(GL_FRAGMENT_SHADER, fragmentSource, failure)};
    for (const GLuint shader : shaders) {
        if (shader != 0) gl.AttachShader(program, shader);
    }
    for (const AttributeBinding& attribute : attributes) {
        // Bindings take effect at the next link, so they must precede LinkProgram. An attribute
        // left unbound would get a location of the linker's choosing.
        gl.BindAttribLocation(program, static_cast<GLuint>(attribute.location), attribute.name);
    }
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE && failure != nullptr) {
        AddFailure(*failure, "link: " + InfoLog(program, gl.GetProgramiv, gl.GetProgramInfoLog));
    }
    // Valid only after linking, and only until the program is linked again.
    return gl.GetUniformLocation(program, kScreenMatrixUniform);
}

}  // namespace Kavo::BuiltInPrograms
