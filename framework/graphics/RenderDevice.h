#pragma once

#include <cstdint>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"

namespace Kavo {

class Image;
class RenderDevice3D;

/// How a colour or an image meets the destination. The software device draws nothing for any other value.
enum class DrawMode : int32_t {
    Normal = 0,    // source over destination by alpha
    Additive = 1,  // added to the destination, each channel saturating
};

/// One render context of a device: a pointer-sized value, null for none. The software and do-nothing devices hand
/// out the value 1; the GL devices a record of their own.
class RenderContextHandle {
public:
    constexpr RenderContextHandle() = default;
    constexpr explicit RenderContextHandle(uintptr_t value) : mValue(value) {}

    constexpr uintptr_t GetValue() const { return mValue; }
    constexpr bool IsNull() const { return mValue == 0; }
    constexpr explicit operator bool() const { return mValue != 0; }
    constexpr bool operator==(const RenderContextHandle&) const = default;

private:
    uintptr_t mValue = 0;
};

/// A horizontal run of pixels x to x + width - 1 of row y.
struct Span {
    int32_t y = 0;
    int32_t x = 0;
    int32_t width = 0;
};

/// One vertex of a textured triangle; three in a row make a triangle. The position is before the offset passed with
/// the draw call; u and v are fractions of the image's width and height (0 the left or top edge, 1 the other).
struct TriVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;  // depth and its weight keep the vertex eight words long; no device reads them
    float w = 1.0f;
    uint32_t color = 0;  // packed 0xAARRGGBB; 0 means the vertex has no colour of its own
    uint32_t spare = 0;  // read by no device
    float u = 0.0f;
    float v = 0.0f;
};

using TriVertexTriangle = TriVertex[3];

/// The one road from a drawing context to pixels. A context does its own translation, scaling, clipping and colour
/// choice, makes its render context current, then calls exactly one operation per primitive in destination pixels,
/// passing everything the device needs: a device keeps none of a context's drawing state.
///
/// Implemented by every memory image (its software drawing), by the GL devices, which also offer the wider
/// RenderDevice3D, and by NullRenderDevice. A device is never deleted through this interface: a memory image dies as
/// an image, a GL device with its graphics driver. Devices are called from the drawing thread only.
class RenderDevice {
public:
    /// The device's 3D interface, or null when it has none.
    virtual RenderDevice3D* Get3D() = 0;
    /// True when FillPoly fills convex polygons itself, so that the context can skip its own scan conversion.
    virtual bool CanFillPoly() = 0;

    /// A context drawing into the destination, or a null handle when the device refuses that destination. The parent
    /// is the handle of the context this one is copied from, or null.
    virtual RenderContextHandle CreateContext(Image* destImage, const RenderContextHandle& parent) = 0;
    /// Called once, by the destructor of the drawing context that created it.
    virtual void DeleteContext(const RenderContextHandle& context) = 0;
    /// Makes the context current for the calls that follow; a device may keep things as they are for the same handle.
    virtual void SetCurrentContext(const RenderContextHandle& context) = 0;
    virtual RenderContextHandle GetCurrentContext() = 0;
    /// Save and restore the device's own render state, one pop for each push.
    virtual void PushState() = 0;
    virtual void PopState() = 0;

    /// Clears the whole current target (GL devices only).
    virtual void ClearColorBuffer(const Color& color) = 0;
    /// Sets the rectangle to transparent black (the software device only).
    virtual void ClearRect(const TRect<int32_t>& rect) = 0;
    /// The rectangle comes translated and clipped.
    virtual void FillRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode) = 0;
    /// Fills each span with the colour, its alpha scaled per pixel by a coverage byte. The coverage map has rows of
    /// coverageWidth bytes and its first byte belongs to device pixel (coverageX, coverageY).
    virtual void FillScanLinesWithCoverage(const Span* spans, int32_t count, const Color& color, DrawMode drawMode,
                                           const uint8_t* coverage, int32_t coverageX, int32_t coverageY,
                                           int32_t coverageWidth, int32_t coverageHeight) = 0;
    /// Fills the convex polygon of the points offset by (tx, ty), limited to the clip; only asked when CanFillPoly.
    virtual void FillPoly(const TPoint<int32_t>* points, int32_t count, const TRect<int32_t>& clipRect,
                          const Color& color, DrawMode drawMode, int32_t tx, int32_t ty) = 0;
    /// The end points come translated and clipped.
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode,
                          bool antiAlias) = 0;

    // The image operations. The colour modulates the image (opaque white leaves it as it is); the draw mode is the
    // context's.

    /// Puts the source rectangle's top-left pixel on (x, y); source and position come clipped.
    virtual void Blt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
                     DrawMode drawMode) = 0;
    /// As Blt at a sub-pixel position; the device clips.
    virtual void BltF(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
                      const Color& color, DrawMode drawMode) = 0;
    /// The source rotated by the angle (radians) about the centre, given from the source's top-left corner; the
    /// unrotated top-left would land on (x, y). The device clips.
    virtual void BltRotated(Image* image, float x, float y, const TRect<int32_t>& srcRect,
                            const TRect<int32_t>& clipRect, const Color& color, DrawMode drawMode, double angle,
                            float centerX, float centerY) = 0;
    /// The source transformed by the matrix, then offset by (x, y). The device clips; linearBlend asks for filtered
    /// sampling.
    virtual void BltMatrix(Image* image, float x, float y, const KavoMatrix3& matrix, const TRect<int32_t>& clipRect,
                           const Color& color, DrawMode drawMode, const TRect<int32_t>& srcRect, bool linearBlend) = 0;
    /// Each triangle with its vertices offset by (tx, ty), limited to the clip when one is given.
    virtual void BltTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count, const Color& color,
                                 DrawMode drawMode, float tx, float ty, bool linearBlend,
                                 const TRect<int32_t>* clipRect) = 0;
    /// As Blt, mirrored left to right.
    virtual void BltMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
                           DrawMode drawMode) = 0;
    /// The source scaled to cover the destination rectangle, limited to the clip; fastStretch asks for the cheaper
    /// sampling, mirror flips left to right.
    virtual void StretchBlt(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                            const TRect<int32_t>& clipRect, const Color& color, DrawMode drawMode, bool fastStretch,
                            bool mirror) = 0;

    /// A one-pixel outline covering width + 1 by height + 1 pixels, drawn as four FillRect calls: top, bottom, left,
    /// right. A context asks for it only when the whole outline lies inside its clip.
    virtual void DrawRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode);
    /// One FillRect of height 1 for each span, in order; the spans come clipped.
    virtual void FillScanLines(const Span* spans, int32_t count, const Color& color, DrawMode drawMode);

protected:
    RenderDevice() = default;
    RenderDevice(const RenderDevice&) = default;
    RenderDevice& operator=(const RenderDevice&) = default;
    ~RenderDevice() = default;
};

}  // namespace Kavo
