#pragma once

#include "host/core/Geometry.h"
#include "host/core/View.h"

#include <cstdint>
#include <memory>
#include <vector>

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
    /// In the presenting context: clears the drawable to black and draws a landscape picture of `width` x `height`
    /// pixels (0xAARRGGBB, top row first) into `area`, through a texture of the presenter's own.
    virtual void DrawOverlay(const uint32_t* pixels, int width, int height, const Rect& area, int drawableWidth,
                             int drawableHeight) = 0;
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
/// Clears the whole drawable to black and sets the viewport to `area` (top-left origin), in that order.
void BeginLetterbox(const LetterboxCalls& gl, const Rect& area, int drawableWidth, int drawableHeight);
/// `BeginLetterbox`, then gives the
/// quad of the picture, which the caller binds and draws with its own API.
PresentQuad BeginPresent(const LetterboxCalls& gl, const FramebufferPicture& picture, const Rect& area,
                         int drawableWidth, int drawableHeight);

/// The texture calls of the overlay, which both APIs spell alike.
struct TextureCalls {
    /// Turns 2D texturing on before the upload: ES 1.1's switch; null for ES 2.0, which has none.
    void (*enable)(unsigned int capability);
    void (*genTextures)(int count, unsigned int* textures);
    void (*bindTexture)(unsigned int target, unsigned int texture);
    void (*texParameteri)(unsigned int target, unsigned int name, int value);
    void (*pixelStorei)(unsigned int name, int value);
    void (*texImage2D)(unsigned int target, int level, int internalFormat, int width, int height, int border,
                       unsigned int format, unsigned int type, const void* pixels);
    void (*texSubImage2D)(unsigned int target, int level, int x, int y, int width, int height, unsigned int format,
                          unsigned int type, const void* pixels);
};

/// The corners of a landscape picture in a texture (top row at texture row 0), in the strip order of
/// `MakePresentQuad`; `sMax` and `tMax` are the share of the texture the picture takes.
PresentQuad MakeOverlayQuad(float sMax, float tMax);

/// The overlay's texture: sides of powers of two (as ES 1.1 asks), grown when a larger picture comes, and kept
/// until the contexts go. Each upload turns the picture's pixels into RGBA bytes, which both APIs take.
class OverlayTexture {
public:
    /// Uploads the picture with the texture bound; gives the quad that shows it.
    PresentQuad Upload(const TextureCalls& gl, const uint32_t* pixels, int width, int height);
    unsigned int Id() const { return texture_; }

private:
    unsigned int texture_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::vector<uint8_t> rgba_;
};

/// `BeginLetterbox`, then the picture uploaded into the overlay's texture, which stays bound; gives the quad that
/// shows it, which the caller draws with its own API.
PresentQuad BeginOverlay(const LetterboxCalls& letterbox, const TextureCalls& textures, OverlayTexture& overlay,
                         const uint32_t* pixels, int width, int height, const Rect& area, int drawableWidth,
                         int drawableHeight);

/// The smallest power of two at least `side` (1 for 0 and below).
int PowerOfTwoAtLeast(int side);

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
