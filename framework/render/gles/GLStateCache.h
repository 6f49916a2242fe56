#pragma once

#include "framework/render/gles/GlesEntryPoints.h"

// The GL state cache: free functions in front of a few OpenGL ES calls that skip a call when it asks for the
// setting last asked for through the same function. Every call of these kinds on the main context goes through
// here, or the remembered values stop being true. The values describe one context at a time: whenever a renderer
// makes a main context it returns them to their start values, which also picks the API whose entry points the
// cache calls. Main thread only, no lock.

namespace Kavo::GLStateCache {

/// Forgets everything for a new main context of the API: no capability and no vertex-attribute array enabled, no
/// active texture unit, framebuffer and renderbuffer 0, line width 0, clear colour 0.01 in every channel, no
/// integer uniform, depth range (0, 1). Those are the cache's beliefs, not the new context's values (its clear
/// colour, for one, is 0), so the first call of each kind that asks for something else always reaches GL.
void ReturnToStartValues(GlesApi api);

/// The capabilities of the cache's table; any other capability makes no call.
void Enable(GLenum capability);
void Disable(GLenum capability);

/// Attribute arrays 0 to 4 of ES 2.0; other indices, and every call on ES 1.1, make none.
void EnableVertexAttribArray(GLuint index);
void DisableVertexAttribArray(GLuint index);

/// GL_TEXTURE0 to GL_TEXTURE31; other values make no call.
void ActiveTexture(GLenum unit);

/// The target is not used: the renderbuffer binding point is the only one.
void BindRenderbuffer(GLenum target, GLuint name);
/// Compares the name only; the target goes to GL as given.
void BindFramebuffer(GLenum target, GLuint name);

void LineWidth(GLfloat width);
void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void DepthRange(GLfloat nearValue, GLfloat farValue);

/// Remembers one location-value pair for whatever program is in use (ES 2.0 only).
void Uniform1i(GLint location, GLint value);
/// Forgets that pair. A state manager calls it whenever it changes the program in use: the same location of
/// another program holds a value of its own.
void ProgramChanged();

}  // namespace Kavo::GLStateCache
