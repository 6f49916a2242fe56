#pragma once

#include "host/core/Geometry.h"

#include <cstdint>
#include <memory>

namespace host {

/// The GL work of a window's view that differs between ES 2.0 and ES 1.1: the system framebuffer, a framebuffer
/// object over a colour texture in the main context, and the drawing of that texture onto the window in the
/// presenting context, which shares the texture and keeps every state of its own, so that presenting never
/// disturbs what the game has set in the main context.
class Presenter {
public:
    virtual ~Presenter() = default;

    /// In the main context, once: makes the framebuffer of that many pixels; false when it is not complete. GL's
    /// state is left as it was.
    virtual bool CreateFramebuffer(int width, int height) = 0;
    /// In the main context: gives the framebuffer a new size; its content is then undefined. GL's state is left
    /// as it was.
    virtual void ResizeFramebuffer(int width, int height) = 0;
    /// The objects go with the contexts that share them.
    virtual uint32_t Framebuffer() const = 0;

    /// In the presenting context: clears the window's drawable to black and draws the framebuffer's picture into
    /// `picture` (top-left origin), turned upright for interface orientation 3.
    virtual void Draw(const Rect& picture, int drawableWidth, int drawableHeight) = 0;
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

/// Whether a space-separated list of extension names, as EGL and GL give it, holds `name` as a whole word; false
/// for no list.
bool ListsExtension(const char* extensions, const char* name);

/// The size of the texture behind a framebuffer: the framebuffer's own, or the next powers of two where the GL
/// does not take other sizes.
int TextureSide(int pixels, bool anySize);

}  // namespace host
