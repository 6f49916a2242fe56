/*
 * Remembers the last GL state set through it and drops calls that would change nothing. Each
 * setter compares its arguments with one shared set of values, calls the GL table of the current
 * API if they differ, then records them. The record holds only while the same state is not changed
 * by direct GL calls, and ReturnToStartValues must run whenever new contexts replace the old.
 */
#include "framework/render/gles/GLStateCache.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Kavo::GLStateCache {

namespace {

/// The capabilities the cache follows, in bit order; GL_TEXTURE_2D has one bit for every texture unit.
constexpr std::array<GLenum, 25> kCapabilities = {
    GL_FOG,                       // bit 0
    GL_LIGHTING,                  // bit 1
    GL_TEXTURE_2D,                // bit 2
    GL_CULL_FACE,                 // bit 3
    GL_ALPHA_TEST,                // bit 4
    GL_BLEND,                     // bit 5
    GL_COLOR_LOGIC_OP,            // bit 6
    GL_DITHER,                    // bit 7
    GL_STENCIL_TEST,              // bit 8
    GL_DEPTH_TEST,                // bit 9
    GL_POINT_SMOOTH,              // bit 10
    GL_LINE_SMOOTH,               // bit 11
    GL_SCISSOR_TEST,              // bit 12
    GL_COLOR_MATERIAL,            // bit 13
    GL_NORMALIZE,                 // bit 14
    GL_RESCALE_NORMAL,            // bit 15
    GL_POLYGON_OFFSET_FILL,       // bit 16
    GL_VERTEX_ARRAY,              // bit 17
    GL_NORMAL_ARRAY,              // bit 18
    GL_COLOR_ARRAY,               // bit 19
    GL_TEXTURE_COORD_ARRAY,       // bit 20
    GL_MULTISAMPLE,               // bit 21
    GL_SAMPLE_ALPHA_TO_COVERAGE,  // bit 22
    GL_SAMPLE_ALPHA_TO_ONE,       // bit 23
    GL_SAMPLE_COVERAGE,           // bit 24
};

// Indices 0 to 4 are followed; a higher one is ignored without reaching the GL.
constexpr GLuint kVertexAttribArrays = 5;
constexpr GLenum kTextureUnits = 32;
constexpr GLint kNoUniform = -1;

// Some start values differ on purpose from GL's own, so that the first call gets through. Line
// width 0 is not a legal GL width, so the first valid width is sent, and an empty activeTexture
// equals no unit, so even GL_TEXTURE0 is sent once. The depth range does match GL's start of 0 to
// 1, and setting that first is skipped.
struct Values {
    GlesApi api = GlesApi::ES20;
    uint32_t enabled = 0;  // one bit per entry of kCapabilities
    uint32_t attribArrays = 0;
    std::optional<GLenum> activeTexture;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    GLfloat lineWidth = 0.0f;
    std::array<GLfloat, 4> clearColor = {0.01f, 0.01f, 0.01f, 0.01f};
    GLint uniformLocation = kNoUniform;
    GLint uniformValue = kNoUniform;
    GLfloat depthNear = 0.0f;
    GLfloat depthFar = 1.0f;
};

// One set serves the whole process, with no lock and no copy per context.
Values gValues;

// Gives a mask, not an index: GL_BLEND at place 5 yields 32. A capability outside the list yields
// nothing, and Enable and Disable then return without calling the GL.
std::optional<uint32_t> CapabilityBit(GLenum capability) {
    for (size_t bit = 0; bit < kCapabilities.size(); ++bit) {
        if (kCapabilities[bit] == capability) return uint32_t{1} << bit;
    }
    return std::nullopt;
}

/// Runs a call that both APIs have on the table of the current context's API.
template <typename Call>
void OnEitherApi(Call call) {
    // The callable is compiled against both function tables, so it may only use names that both
    // have. Calls whose ES 1.1 name carries an OES suffix branch by hand instead.
    if (gValues.api == GlesApi::ES20) {
        call(Gles2());
    } else {
        call(Gles1());
    }
}

}  // namespace

void ReturnToStartValues(GlesApi api) {
    // The reset also puts the API back to ES20, so the real one has to be stored afterwards.
    gValues = Values{};
    gValues.api = api;
}

void Enable(GLenum capability) {
    const std::optional<uint32_t> bit = CapabilityBit(capability);
    if (!bit || (gValues.enabled & *bit) != 0) return;
    OnEitherApi([&](const auto& gl) { gl.Enable(capability); });
    gValues.enabled |= *bit;
}

void Disable(GLenum capability) {
    const std::optional<uint32_t> bit = CapabilityBit(capability);
    if (!bit || (gValues.enabled & *bit) == 0) return;
    OnEitherApi([&](const auto& gl) { gl.Disable(capability); });
    gValues.enabled &= ~*bit;
}

void EnableVertexAttribArray(GLuint index) {
    // ES 1.1 has no generic vertex attributes, so the call is dropped there. The index limit also
    // keeps the shift below within the 32-bit mask.
    if (gValues.api != GlesApi::ES20 || index >= kVertexAttribArrays) return;
    const uint32_t bit = uint32_t{1} << index;
    if ((gValues.attribArrays & bit) != 0) return;
    Gles2().EnableVertexAttribArray(index);
    gValues.attribArrays |= bit;
}

void DisableVertexAttribArray(GLuint index) {
    if (gValues.api != GlesApi::ES20 || index >= kVertexAttribArrays) return;
    const uint32_t bit = uint32_t{1} << index;
    if ((gValues.attribArrays & bit) == 0) return;
    Gles2().DisableVertexAttribArray(index);
    gValues.attribArrays &= ~bit;
}

void ActiveTexture(GLenum unit) {
    // The unit is the GL enum, not a plain number: GL_TEXTURE0 to GL_TEXTURE0 + 31 pass.
    if (unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + kTextureUnits || gValues.activeTexture == unit) return;
    OnEitherApi([&](const auto& gl) { gl.ActiveTexture(unit); });
    gValues.activeTexture = unit;
}

void BindRenderbuffer(GLenum /*target*/, GLuint name) {
    if (name == gValues.renderbuffer) return;
    if (gValues.api == GlesApi::ES20) {
        Gles2().BindRenderbuffer(GL_RENDERBUFFER, name);
    } else {
        Gles1().BindRenderbufferOES(GL_RENDERBUFFER_OES, name);
    }
    gValues.renderbuffer = name;
}

void BindFramebuffer(GLenum target, GLuint name) {
    // Only the name is compared, whatever the target. Binding 0 right after a reset is skipped,
    // since 0 is the recorded start.
    if (name == gValues.framebuffer) return;
    if (gValues.api == GlesApi::ES20) {
        Gles2().BindFramebuffer(target, name);
    } else {
        Gles1().BindFramebufferOES(target, name);
    }
    gValues.framebuffer = name;
}

void LineWidth(GLfloat width) {
    if (width == gValues.lineWidth) return;
    OnEitherApi([&](const auto& gl) { gl.LineWidth(width); });
    gValues.lineWidth = width;
}

void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    const std::array<GLfloat, 4> colour = {red, green, blue, alpha};
    // Components are compared exactly, and a change in one of them sends all four.
    if (colour == gValues.clearColor) return;
    OnEitherApi([&](const auto& gl) { gl.ClearColor(red, green, blue, alpha); });
    gValues.clearColor = colour;
}

void DepthRange(GLfloat nearValue, GLfloat farValue) {
    if (nearValue == gValues.depthNear && farValue == gValues.depthFar) return;
    OnEitherApi([&](const auto& gl) { gl.DepthRangef(nearValue, farValue); });
    gValues.depthNear = nearValue;
    gValues.depthFar = farValue;
}

void Uniform1i(GLint location, GLint value) {
    if (gValues.api != GlesApi::ES20) return;
    // Only the last pair is remembered, not a value per location. Setting location 3 to 0,
    // location 4 to 1 and then location 3 to 0 again makes three GL calls.
    if (location == gValues.uniformLocation && value == gValues.uniformValue) return;
    Gles2().Uniform1i(location, value);
    gValues.uniformLocation = location;
    gValues.uniformValue = value;
}

void ProgramChanged() {
    // Uniform values belong to a program, so the same location and value must be sent again after
    // a switch. GL ignores location -1, so a skipped call for it loses nothing.
    gValues.uniformLocation = kNoUniform;
    gValues.uniformValue = kNoUniform;
}

}  // namespace Kavo::GLStateCache
