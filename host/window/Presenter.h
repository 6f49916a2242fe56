#pragma once

#include "host/core/Geometry.h"
#include "host/core/View.h"

#include <cstdint>
#include <memory>

namespace host {

/// The drawing of the system framebuffer's picture onto the window, which differs between ES 2.0 and ES 1.1. It
/// runs in the presenting context, which shares the picture's texture with the main context and keeps every state
/// of its own, so that presenting never disturbs what the game has set in the main context. Its GL calls are
/// looked up through EGL, so that no GL library is linked.
class Presenter {
public:
    virtual ~Presenter() = default;

    /// In the presenting context: clears the window's drawable to black and draws the picture into `area` (top-left
    /// origin), turned upright for interface orientation 3.
    virtual void Draw(const FramebufferPicture& picture, const Rect& area, int drawableWidth, int drawableHeight) = 0;
};

std::unique_ptr<Presenter> MakeEs2Presenter();
std::unique_ptr<Presenter> MakeEs1Presenter();

/// The corners of the picture in the order of a triangle strip (bottom left, bottom right, top left, top right),
/// in clip space, and the texture coordinates each samples. The portrait texture has GL's origin at the bottom of
/// the portrait frame, and the picture's point (x, y) is the view's point (768 - y, x).
struct PresentQuad {
    float positions[8];
    float texcoords[8];
};
/// `sMax` and `tMax` are the share of the texture that the framebuffer's pixels take (1 unless the texture had to
/// be larger).
PresentQuad MakePresentQuad(float sMax, float tMax);

/// The calls of the letterbox, which both APIs spell alike.
struct LetterboxCalls {
    void (*viewport)(int x, int y, int width, int height);
    void (*clearColor)(float red, float green, float blue, float alpha);
    void (*clear)(unsigned int mask);
};
/// Clears the whole drawable to black and sets the viewport to `area` (top-left origin), in that order; gives the
/// quad of the picture, which the caller binds and draws with its own API.
PresentQuad BeginPresent(const LetterboxCalls& gl, const FramebufferPicture& picture, const Rect& area,
                         int drawableWidth, int drawableHeight);

/// A GL entry point of the current API through EGL, null when EGL does not know it.
void* LookUpGlFunction(const char* name);
template <typename Function>
Function GlFunction(const char* name) {
    return reinterpret_cast<Function>(LookUpGlFunction(name));
}

/// Whether a space-separated list of extension names, as EGL and GL give it, holds `name` as a whole word; false
/// for no list.
bool ListsExtension(const char* extensions, const char* name);

}  // namespace host
