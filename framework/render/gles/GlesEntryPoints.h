/*
 * Turns lists of GL functions into two tables of typed function pointers and gives the back end
 * one accessor for each. The lists are macros that take another macro, X, so the same lines
 * produce the fields here, the lookups that fill them and the wrappers that record calls. Load
 * must have filled an API's table before the first call through it, because the entries start out
 * null. A call then goes from Gles2() or Gles1() to the table currently routed, and from its entry
 * to the driver, or first to a recording wrapper. Route changes the table for later accessor
 * calls, not for references already held.
 */
#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <string>
#include <type_traits>
#include <vector>

// The GL entry points of the back end, one table per API. EGL fills each table with the functions of the API its
// context speaks, and every GL call of the back end goes through the table of that API, never through a linked
// symbol. A call that is needed goes into its list as one line: its name without "gl" and its type.

namespace Kavo {

/// The two OpenGL ES versions the back end draws with; the numbers are the client versions EGL is asked for.
enum class GlesApi { ES11 = 1, ES20 = 2 };

// Entry points both APIs have.
#define KAVO_GLES_SHARED_ENTRY_POINTS(X)                                                                               \
    X(ActiveTexture, void(GLenum))                                                                                     \
    X(BindTexture, void(GLenum, GLuint))                                                                               \
    X(BlendFunc, void(GLenum, GLenum))                                                                                 \
    X(Clear, void(GLbitfield))                                                                                         \
    X(ClearColor, void(GLfloat, GLfloat, GLfloat, GLfloat))                                                            \
    X(ClearDepthf, void(GLfloat))                                                                                      \
    X(ColorMask, void(GLboolean, GLboolean, GLboolean, GLboolean))                                                     \
    X(CullFace, void(GLenum))                                                                                          \
    X(DeleteTextures, void(GLsizei, const GLuint*))                                                                    \
    X(DepthFunc, void(GLenum))                                                                                         \
    X(DepthMask, void(GLboolean))                                                                                      \
    X(DepthRangef, void(GLfloat, GLfloat))                                                                             \
    X(Disable, void(GLenum))                                                                                           \
    X(DrawArrays, void(GLenum, GLint, GLsizei))                                                                        \
    X(DrawElements, void(GLenum, GLsizei, GLenum, const void*))                                                        \
    X(Enable, void(GLenum))                                                                                            \
    X(Finish, void())                                                                                                  \
    X(FrontFace, void(GLenum))                                                                                         \
    X(GenTextures, void(GLsizei, GLuint*))                                                                             \
    X(GetBooleanv, void(GLenum, GLboolean*))                                                                           \
    X(GetError, GLenum())                                                                                              \
    X(GetFloatv, void(GLenum, GLfloat*))                                                                               \
    X(GetIntegerv, void(GLenum, GLint*))                                                                               \
    X(GetString, const GLubyte*(GLenum))                                                                               \
    X(IsEnabled, GLboolean(GLenum))                                                                                    \
    X(LineWidth, void(GLfloat))                                                                                        \
    X(PixelStorei, void(GLenum, GLint))                                                                                \
    X(ReadPixels, void(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                                         \
    X(Scissor, void(GLint, GLint, GLsizei, GLsizei))                                                                   \
    X(TexImage2D, void(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))                    \
    X(TexParameteri, void(GLenum, GLenum, GLint))                                                                      \
    X(TexSubImage2D, void(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))                 \
    X(Viewport, void(GLint, GLint, GLsizei, GLsizei))

// Entry points of OpenGL ES 2.0 alone.
#define KAVO_GLES2_ENTRY_POINTS(X)                                                                                     \
    X(AttachShader, void(GLuint, GLuint))                                                                              \
    X(BindAttribLocation, void(GLuint, GLuint, const GLchar*))                                                         \
    X(BindFramebuffer, void(GLenum, GLuint))                                                                           \
    X(BindRenderbuffer, void(GLenum, GLuint))                                                                          \
    X(CheckFramebufferStatus, GLenum(GLenum))                                                                          \
    X(CompileShader, void(GLuint))                                                                                     \
    X(CreateProgram, GLuint())                                                                                         \
    X(CreateShader, GLuint(GLenum))                                                                                    \
    X(DeleteFramebuffers, void(GLsizei, const GLuint*))                                                                \
    X(DeleteProgram, void(GLuint))                                                                                     \
    X(DeleteRenderbuffers, void(GLsizei, const GLuint*))                                                               \
    X(DeleteShader, void(GLuint))                                                                                      \
    X(DiscardFramebufferEXT, void(GLenum, GLsizei, const GLenum*))                                                     \
    X(DisableVertexAttribArray, void(GLuint))                                                                          \
    X(EnableVertexAttribArray, void(GLuint))                                                                           \
    X(FramebufferTexture2D, void(GLenum, GLenum, GLenum, GLuint, GLint))                                               \
    X(GenFramebuffers, void(GLsizei, GLuint*))                                                                         \
    X(GenRenderbuffers, void(GLsizei, GLuint*))                                                                        \
    X(GetProgramiv, void(GLuint, GLenum, GLint*))                                                                      \
    X(GetProgramInfoLog, void(GLuint, GLsizei, GLsizei*, GLchar*))                                                     \
    X(GetShaderiv, void(GLuint, GLenum, GLint*))                                                                       \
    X(GetShaderInfoLog, void(GLuint, GLsizei, GLsizei*, GLchar*))                                                      \
    X(GetUniformiv, void(GLuint, GLint, GLint*))                                                                       \
    X(GetUniformLocation, GLint(GLuint, const GLchar*))                                                                \
    X(GetVertexAttribiv, void(GLuint, GLenum, GLint*))                                                                 \
    X(LinkProgram, void(GLuint))                                                                                       \
    X(ShaderSource, void(GLuint, GLsizei, const GLchar* const*, const GLint*))                                         \
    X(Uniform1i, void(GLint, GLint))                                                                                   \
    X(Uniform4fv, void(GLint, GLsizei, const GLfloat*))                                                                \
    X(UniformMatrix4fv, void(GLint, GLsizei, GLboolean, const GLfloat*))                                               \
    X(UseProgram, void(GLuint))                                                                                        \
    X(VertexAttribPointer, void(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))

// Entry points of OpenGL ES 1.1 alone, with its framebuffer objects under their extension's names.
#define KAVO_GLES1_ENTRY_POINTS(X)                                                                                     \
    X(AlphaFunc, void(GLenum, GLfloat))                                                                                \
    X(BindFramebufferOES, void(GLenum, GLuint))                                                                        \
    X(BindRenderbufferOES, void(GLenum, GLuint))                                                                       \
    X(CheckFramebufferStatusOES, GLenum(GLenum))                                                                       \
    X(ClientActiveTexture, void(GLenum))                                                                               \
    X(ColorPointer, void(GLint, GLenum, GLsizei, const void*))                                                         \
    X(DeleteFramebuffersOES, void(GLsizei, const GLuint*))                                                             \
    X(DeleteRenderbuffersOES, void(GLsizei, const GLuint*))                                                            \
    X(DisableClientState, void(GLenum))                                                                                \
    X(EnableClientState, void(GLenum))                                                                                 \
    X(FramebufferTexture2DOES, void(GLenum, GLenum, GLenum, GLuint, GLint))                                            \
    X(GenFramebuffersOES, void(GLsizei, GLuint*))                                                                      \
    X(GenRenderbuffersOES, void(GLsizei, GLuint*))                                                                     \
    X(LoadIdentity, void())                                                                                            \
    X(LoadMatrixf, void(const GLfloat*))                                                                               \
    X(MatrixMode, void(GLenum))                                                                                        \
    X(NormalPointer, void(GLenum, GLsizei, const void*))                                                               \
    X(PopMatrix, void())                                                                                               \
    X(PushMatrix, void())                                                                                              \
    X(Scalef, void(GLfloat, GLfloat, GLfloat))                                                                         \
    X(ShadeModel, void(GLenum))                                                                                        \
    X(TexCoordPointer, void(GLint, GLenum, GLsizei, const void*))                                                      \
    X(TexEnvf, void(GLenum, GLenum, GLfloat))                                                                          \
    X(VertexPointer, void(GLint, GLenum, GLsizei, const void*))

// Makes one list line a null pointer field: X(Enable, void(GLenum)) becomes
// std::add_pointer_t<void(GLenum)> Enable = nullptr. The trait is needed because a plain function
// pointer declaration would have to wrap the name inside the type, which a macro handed a whole
// type cannot do. Commas between parameters are harmless, since the parentheses of the function
// type keep them within one macro argument. The null start lets an entry that was never loaded be
// told from a loaded one. Only this helper is undefined after use; the lists must stay defined for
// the source files that expand them again.
#define KAVO_GLES_ENTRY_POINT_FIELD(name, type) std::add_pointer_t<type> name = nullptr;

/// The OpenGL ES 2.0 entry points.
struct Gles2Functions {
    // The shared fields come first, then those of ES 2.0 alone. A name that stood in both lists
    // would declare the same member twice and stop the build, so a function both APIs need belongs
    // in the shared list only. The name must be the exact GL name without its prefix: UseProgram
    // is looked up as "glUseProgram", and a misspelling still compiles but comes back in the list
    // Load returns. The type needs the same care, because the lookup casts the address to whatever
    // type the line gives, and the compiler cannot compare it with the real function.
    KAVO_GLES_SHARED_ENTRY_POINTS(KAVO_GLES_ENTRY_POINT_FIELD)
    KAVO_GLES2_ENTRY_POINTS(KAVO_GLES_ENTRY_POINT_FIELD)
};

/// The OpenGL ES 1.1 entry points.
struct Gles1Functions {
    // The shared names appear here a second time as separate members of an unrelated type.
    // BindTexture in this table is filled only by loading ES 1.1, and may hold a different address
    // from BindTexture in the ES 2.0 table, so an entry must not be copied from one table to the
    // other. Framebuffer calls differ even in name: this table has BindFramebufferOES where the
    // other has BindFramebuffer, so code that binds framebuffers has to be written for each API.
    KAVO_GLES_SHARED_ENTRY_POINTS(KAVO_GLES_ENTRY_POINT_FIELD)
    KAVO_GLES1_ENTRY_POINTS(KAVO_GLES_ENTRY_POINT_FIELD)
};

#undef KAVO_GLES_ENTRY_POINT_FIELD

namespace GlesEntryPoints {

/// Fills the table of the API from EGL. The display must be initialised; a context of the API need not be current.
/// Answers the names EGL does not know (empty when every entry point was found); those entries stay null.
std::vector<std::string> Load(GlesApi api);

/// The tables EGL filled, whatever the calls go through.
const Gles2Functions& Loaded2();
// Like Loaded2, this answers the same object every time, and Load writes into it in place, so a
// reference taken before loading sees the entries once they arrive. Route has no effect on it,
// which is what lets a recording wrapper make the real call: going through Gles1() instead, the
// wrapper would reach itself again without end. For the same reason a call made directly through
// this table is missing from a recorder's log.
const Gles1Functions& Loaded1();

/// Makes the calls go through other tables (the recording layer's), or back to the loaded ones with null.
void Route(const Gles2Functions* es2, const Gles1Functions* es1);

namespace Detail {
// Declared in the header only because the inline accessor below reads it; changes belong in Route,
// which sets both pointers together. It is never null, as it starts at the loaded table and Route
// replaces a null argument with that table. It does not own what it points to, so a table given to
// Route has to live until the calls are routed elsewhere. No lock or atomic guards it, so routing
// must not overlap with GL calls on another thread.
extern const Gles2Functions* gRouted2;
// Separate from the ES 2.0 pointer because the tables have different types, which fixes the API of
// a call when it is compiled. Passing null for this one while giving an ES 2.0 table does not
// leave it as it was: it returns to the loaded ES 1.1 table.
extern const Gles1Functions* gRouted1;
}  // namespace Detail

}  // namespace GlesEntryPoints

/// The table every OpenGL ES 2.0 call of the back end goes through.
inline const Gles2Functions& Gles2() {
    // Needs no null test, since the routed pointer always has a table, but the entry inside may be
    // null before Load or when EGL did not know its name. Fetch the table anew for each call, as
    // in Gles2().Enable(GL_BLEND): a reference kept across Route goes on using the earlier table.
    // While a recorder lives, that call logs "glEnable" with the value of GL_BLEND and then runs
    // the loaded function. The recording table fills every entry, so whether EGL found a function
    // shows only in Loaded2().
    return *GlesEntryPoints::Detail::gRouted2;
}

/// The table every OpenGL ES 1.1 call of the back end goes through.
inline const Gles1Functions& Gles1() {
    // Nothing here compares the table with the current context, so the caller must pick the
    // accessor that matches the API its context was created for. The types catch part of a mix-up:
    // MatrixMode exists only in this table and UseProgram only in the other. A shared name such as
    // Clear compiles with both accessors, and there the choice rests with the caller alone.
    return *GlesEntryPoints::Detail::gRouted1;
}

}  // namespace Kavo
