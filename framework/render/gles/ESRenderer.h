#pragma once

#include <memory>
#include <string_view>

#include "framework/render/gles/GlesEntryPoints.h"
#include "host/core/View.h"

// What the two renderers of the game view share: the maker the view chooses with, and the set-up steps that are
// the same for both APIs.

namespace Kavo {

/// The renderer of one OpenGL ES version over the view's contexts (`ES2Renderer` or `ES1Renderer`); null when
/// its contexts cannot be made or made current. The view's `ViewOptions::makeRenderer`.
std::unique_ptr<host::ESRenderer> MakeESRenderer(host::View& view, host::GlesVersion version);

namespace RendererSetup {

/// Whether an extension list, as glGetString(GL_EXTENSIONS) gives it, holds the name whole; false for none.
bool ListsExtension(const GLubyte* list, std::string_view name);

/// Makes the view's contexts of the version current, loads their entry points and returns the GL state cache to
/// its start values for them. False, logged, when the contexts cannot be made or lack an entry point.
bool MakeMainContext(host::View& view, host::GlesVersion version);

/// Texture parameters of the system framebuffer's colour texture, on the bound texture: linear filtering, edges
/// clamped, so that the window can show it at any size.
template <typename Functions>
void SetColorTextureParameters(const Functions& gl) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

/// Gives the bound texture RGB 565 storage of that size, no pixels.
template <typename Functions>
void AllocateColorTexture(const Functions& gl, int width, int height) {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
}

/// The side of the colour texture: the framebuffer's own, or the next power of two where the GL wants those.
int TextureSide(int pixels, bool anySize);

/// Logs an incomplete framebuffer; true when complete.
bool ReportCompleteness(GLenum status);

}  // namespace RendererSetup

}  // namespace Kavo
