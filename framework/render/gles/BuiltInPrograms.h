#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "framework/render/gles/GlesEntryPoints.h"

// The GLSL programs the ES 2.0 state manager draws 2D with, and the compile and link steps that the shader effects
// share with them. Every program of the back end binds its vertex attributes to the same locations, so that the
// device sets its vertex arrays up once whatever program draws.

namespace Kavo {

/// The attribute location of each vertex component, in every program.
enum class VertexAttribute : GLuint {
    Position = 0,
    Color = 1,
    TexCoord0 = 2,
    TexCoord1 = 3,
    Normal = 4,
};

namespace BuiltInPrograms {

/// One attribute's name in a vertex shader and the location it is bound to.
struct AttributeBinding {
    const char* name;
    VertexAttribute location;
};

/// The uniform every program takes the screen matrix in.
inline constexpr const char* kScreenMatrixUniform = "screenMatrix";

/// Vertices of the ES 1.1 layout: positions with 4 fraction bits, one set of texture coordinates with 13.
extern const char* const kFixedPointVertexShader;
extern const char* const kOneCoordinateFragmentShader;
/// Float vertices with two sets of texture coordinates (the second is passed on and not sampled).
extern const char* const kFloatVertexShader;
extern const char* const kTwoCoordinateFragmentShader;

/// The attributes of each built-in vertex shader, in the order they are bound.
std::span<const AttributeBinding> FixedPointAttributes();
std::span<const AttributeBinding> FloatAttributes();

/// Compiles one shader. A shader that fails is deleted and answers 0, with the compiler's report added to
/// *failure when one is given.
GLuint CompileShader(GLenum type, const char* source, std::string* failure = nullptr);

/// Compiles both shaders into the program, binds the attributes and links. A shader that fails is left out and
/// the program is used as it links; what failed, the link included, is added to *failure when one is given.
/// Answers the location of the screen-matrix uniform (-1 when the program has none, as after a failed link).
GLint BuildProgram(GLuint program, const char* vertexSource, const char* fragmentSource,
                   std::span<const AttributeBinding> attributes, std::string* failure = nullptr);

}  // namespace BuiltInPrograms

}  // namespace Kavo
