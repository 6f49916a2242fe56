#include <cmath>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

// Image drawing of the drawing context. The integer-position members clip source and position here and hand the
// device a finished Blt; everything stretched, rotated, at a float position or through a matrix leaves the clipping
// to the device, which gets the clip rectangle with the call.

namespace Kavo {

namespace {

TRect<int32_t> WholeImage(const Image* image) {
    return TRect<int32_t>(0, 0, image->GetWidth(), image->GetHeight());
}

// True when the source reaches past the image's right or bottom edge: the integer-position members refuse such a
// source rather than cutting it.
bool ReachesPastImage(const Image* image, const TRect<int32_t>& srcRect) {
    return int64_t{srcRect.x} + srcRect.width > image->GetWidth() ||
           int64_t{srcRect.y} + srcRect.height > image->GetHeight();
}

// A cel of the grid as a source rectangle; false for a cel off the grid.
bool CelSource(const Image* image, int32_t column, int32_t row, TRect<int32_t>& srcRect) {
    if (row < 0 || row >= image->mRows || column < 0 || column >= image->mColumns) return false;
    const int32_t celWidth = image->GetCelWidth();
    const int32_t celHeight = image->GetCelHeight();
    srcRect = TRect<int32_t>(celWidth * column, celHeight * row, celWidth, celHeight);
    return true;
}

// Cel n of the grid, numbered row by row; a grid without columns has no cels.
bool CelSource(const Image* image, int32_t cel, TRect<int32_t>& srcRect) {
    const int32_t columns = image->mColumns;
    if (columns <= 0) return false;
    return CelSource(image, cel % columns, cel / columns, srcRect);
}

}  // namespace

// The offsets from the scale origin and their products are formed in single precision, then floored or ceiled and
// summed in double, so that a scaled picture lands on the same pixels on every machine.
TRect<int32_t> Graphics::ScaledRect(float x, float y, int32_t width, int32_t height) const {
    const float offsetX = (x - mScaleOrigX) * mScaleX;
    const float offsetY = (y - mScaleOrigY) * mScaleY;
    const float scaledWidth = static_cast<float>(width) * mScaleX;
    const float scaledHeight = static_cast<float>(height) * mScaleY;
    return TRect<int32_t>(SaturatingToInt(static_cast<double>(mScaleOrigX) + std::floor(static_cast<double>(offsetX))),
                          SaturatingToInt(static_cast<double>(mScaleOrigY) + std::floor(static_cast<double>(offsetY))),
                          SaturatingToInt(std::ceil(static_cast<double>(scaledWidth))),
                          SaturatingToInt(std::ceil(static_cast<double>(scaledHeight))));
}

void Graphics::DrawImage(Image* image, int32_t x, int32_t y) {
    if (IsImageScaled()) {
        DrawImage(image, x, y, WholeImage(image));
        return;
    }
    const int32_t destX = x + PixelTransX();
    const int32_t destY = y + PixelTransY();
    const TRect<int32_t> visible =
        TRect<int32_t>(destX, destY, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
    const TRect<int32_t> srcRect(visible.x - destX, visible.y - destY, visible.width, visible.height);
    if (srcRect.width <= 0 || srcRect.height <= 0) return;
    ActiveDevice().Blt(image, visible.x, visible.y, srcRect, GetImageColor(), mDrawMode);
}

void Graphics::DrawImage(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect) {
    if (ReachesPastImage(image, srcRect)) return;
    const int32_t destX = x + PixelTransX();
    const int32_t destY = y + PixelTransY();
    if (IsImageScaled()) {
        const TRect<int32_t> destRect =
            ScaledRect(static_cast<float>(destX), static_cast<float>(destY), srcRect.width, srcRect.height);
        ActiveDevice().StretchBlt(image, destRect, srcRect, mClipRect, GetImageColor(), mDrawMode, mFastStretch, false);
        return;
    }
    const TRect<int32_t> visible = TRect<int32_t>(destX, destY, srcRect.width, srcRect.height).Intersection(mClipRect);
    const TRect<int32_t> clippedSrc(static_cast<int32_t>(int64_t{srcRect.x} + visible.x - destX),
                                    static_cast<int32_t>(int64_t{srcRect.y} + visible.y - destY), visible.width,
                                    visible.height);
    if (clippedSrc.width <= 0 || clippedSrc.height <= 0) return;
    ActiveDevice().Blt(image, visible.x, visible.y, clippedSrc, GetImageColor(), mDrawMode);
}

void Graphics::DrawImage(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect) {
    RenderDevice& device = ActiveDevice();
    const int32_t destX = destRect.x + PixelTransX();
    const int32_t destY = destRect.y + PixelTransY();
    const TRect<int32_t> deviceRect = IsImageScaled() ? ScaledRect(static_cast<float>(destX), static_cast<float>(destY),
                                                                   destRect.width, destRect.height)
                                                      : TRect<int32_t>(destX, destY, destRect.width, destRect.height);
    device.StretchBlt(image, deviceRect, srcRect, mClipRect, GetImageColor(), mDrawMode, mFastStretch, false);
}

void Graphics::DrawImage(Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    const TRect<int32_t> destRect(x + PixelTransX(), y + PixelTransY(), width, height);
    ActiveDevice().StretchBlt(image, destRect, WholeImage(image), mClipRect, GetImageColor(), mDrawMode, mFastStretch,
                              false);
}

void Graphics::DrawImageMirror(Image* image, int32_t x, int32_t y, bool mirror) {
    DrawImageMirror(image, x, y, WholeImage(image), mirror);
}

void Graphics::DrawImageMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, bool mirror) {
    if (!mirror) {
        DrawImage(image, x, y, srcRect);
        return;
    }
    const int32_t destX = x + PixelTransX();
    const int32_t destY = y + PixelTransY();
    if (ReachesPastImage(image, srcRect)) return;
    const TRect<int32_t> visible = TRect<int32_t>(destX, destY, srcRect.width, srcRect.height).Intersection(mClipRect);
    // The copy runs right to left, so columns cut off on the left of the destination come off the source's right.
    const TRect<int32_t> clippedSrc(srcRect.x + (srcRect.width - visible.width) - (visible.x - destX),
                                    srcRect.y + visible.y - destY, visible.width, visible.height);
    if (clippedSrc.width <= 0 || clippedSrc.height <= 0) return;
    ActiveDevice().BltMirror(image, visible.x, visible.y, clippedSrc, GetImageColor(), mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                               bool mirror) {
    if (!mirror) {
        DrawImage(image, destRect, srcRect);
        return;
    }
    const TRect<int32_t> deviceRect(destRect.x + PixelTransX(), destRect.y + PixelTransY(), destRect.width,
                                    destRect.height);
    ActiveDevice().StretchBlt(image, deviceRect, srcRect, mClipRect, GetImageColor(), mDrawMode, mFastStretch, true);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
    DrawImageF(image, x, y, WholeImage(image));
}

void Graphics::DrawImageF(Image* image, float x, float y, const TRect<int32_t>& srcRect) {
    ActiveDevice().BltF(image, x + mTransX, y + mTransY, srcRect, mClipRect, GetImageColor(), mDrawMode);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const TRect<int32_t>* srcRect) {
    const TRect<int32_t> source = srcRect != nullptr ? *srcRect : WholeImage(image);
    ActiveDevice().BltRotated(image, x + mTransX, y + mTransY, source, mClipRect, GetImageColor(), mDrawMode, angle,
                              centerX, centerY);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const TRect<int32_t>* srcRect) {
    const TRect<int32_t> source = srcRect != nullptr ? *srcRect : WholeImage(image);
    DrawImageRotatedF(image, x, y, angle, static_cast<float>(source.width) / 2.0f,
                      static_cast<float>(source.height) / 2.0f, srcRect);
}

void Graphics::DrawImageRotated(Image* image, int32_t x, int32_t y, double angle, int32_t centerX, int32_t centerY,
                                const TRect<int32_t>* srcRect) {
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                      static_cast<float>(centerY), srcRect);
}

void Graphics::DrawImageMatrix(Image* image, const KavoMatrix3& matrix, const TRect<int32_t>& srcRect, float x,
                               float y) {
    ActiveDevice().BltMatrix(image, x + mTransX, y + mTransY, matrix, mClipRect, GetImageColor(), mDrawMode, srcRect,
                             mLinearBlend);
}

// The image is centred on (x, y) plus the transform's translations. The 0.5 added before a truncation moves a
// positive position to the nearest pixel; it is added only where a position is truncated from its centre, never to
// a rotation centre nor to the stretched rectangle.
void Graphics::DrawImageTransform(Image* image, const KavoTransform& transform, const TRect<int32_t>& srcRect, float x,
                                  float y, bool useFloat) {
    const auto drawThroughMatrix = [&] {
        KavoTransform built = transform;
        DrawImageMatrix(image, built.GetMatrix(), srcRect, x, y);
    };
    if (transform.mComplex || (Get3D() != nullptr && useFloat)) {
        drawThroughMatrix();
        return;
    }
    const float halfWidth = static_cast<float>(srcRect.width) / 2.0f;
    const float halfHeight = static_cast<float>(srcRect.height) / 2.0f;

    if (transform.mRotated) {
        const float centerX = halfWidth - transform.mPreTransX;
        const float centerY = halfHeight - transform.mPreTransY;
        const float left = x + transform.mPostTransX - centerX + 0.5f;
        const float top = y + transform.mPostTransY - centerY + 0.5f;
        if (useFloat) {
            DrawImageRotatedF(image, left, top, transform.mRot, centerX, centerY, &srcRect);
        } else {
            DrawImageRotated(image, SaturatingToInt(left), SaturatingToInt(top), transform.mRot,
                             SaturatingToInt(centerX), SaturatingToInt(centerY), &srcRect);
        }
        return;
    }

    if (transform.mScaled) {
        if (transform.mScaleX == -1.0f && transform.mScaleY == 1.0f) {
            const float left = x + transform.mPreTransX + transform.mPostTransX - halfWidth + 0.5f;
            const float top = y + transform.mPreTransY + transform.mPostTransY - halfHeight + 0.5f;
            DrawImageMirror(image, SaturatingToInt(left), SaturatingToInt(top), srcRect, true);
            return;
        }
        // An upside-down image has no stretched form; the matrix draws it.
        if (transform.mScaleY < 0.0f) {
            drawThroughMatrix();
            return;
        }
        // The stretched branch centres the scaled size and does without the pre-translation. A mirroring x scale
        // is drawn as the same span with a positive width and the mirror flag.
        const float halfScaledWidth = halfWidth * transform.mScaleX;
        const float halfScaledHeight = halfHeight * transform.mScaleY;
        const bool mirror = transform.mScaleX < 0.0f;
        const float left = x + transform.mPostTransX + (mirror ? halfScaledWidth : -halfScaledWidth);
        const float top = y + transform.mPostTransY - halfScaledHeight;
        const float width = 2.0f * (mirror ? -halfScaledWidth : halfScaledWidth);
        const TRect<int32_t> destRect(SaturatingToInt(left), SaturatingToInt(top), SaturatingToInt(width),
                                      SaturatingToInt(2.0f * halfScaledHeight));
        DrawImageMirror(image, destRect, srcRect, mirror);
        return;
    }

    const float left = x + transform.mPreTransX + transform.mPostTransX - halfWidth + 0.5f;
    const float top = y + transform.mPreTransY + transform.mPostTransY - halfHeight + 0.5f;
    if (useFloat) {
        DrawImageF(image, left, top, srcRect);
    } else {
        DrawImage(image, SaturatingToInt(left), SaturatingToInt(top), srcRect);
    }
}

void Graphics::DrawImageTransform(Image* image, const KavoTransform& transform, float x, float y) {
    DrawImageTransform(image, transform, WholeImage(image), x, y, false);
}

void Graphics::DrawTriangleTex(Image* image, const TriVertex& v1, const TriVertex& v2, const TriVertex& v3) {
    const TriVertexTriangle triangle = {v1, v2, v3};
    DrawTrianglesTex(image, &triangle, 1);
}

void Graphics::DrawTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count) {
    ActiveDevice().BltTrianglesTex(image, triangles, count, GetImageColor(), mDrawMode, mTransX, mTransY, mLinearBlend,
                                   &mClipRect);
}

void Graphics::DrawTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count, const Color& color,
                                DrawMode drawMode, float tx, float ty, bool linearBlend,
                                const TRect<int32_t>* clipRect) {
    ActiveDevice().BltTrianglesTex(image, triangles, count, color, drawMode, tx, ty, linearBlend, clipRect);
}

void Graphics::DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel) {
    TRect<int32_t> srcRect;
    if (CelSource(image, cel, srcRect)) DrawImage(image, x, y, srcRect);
}

void Graphics::DrawImageCel(Image* image, int32_t x, int32_t y, int32_t column, int32_t row) {
    TRect<int32_t> srcRect;
    if (CelSource(image, column, row, srcRect)) DrawImage(image, x, y, srcRect);
}

void Graphics::DrawImageCel(Image* image, const TRect<int32_t>& destRect, int32_t cel) {
    TRect<int32_t> srcRect;
    if (CelSource(image, cel, srcRect)) DrawImage(image, destRect, srcRect);
}

void Graphics::DrawImageCel(Image* image, const TRect<int32_t>& destRect, int32_t column, int32_t row) {
    TRect<int32_t> srcRect;
    if (CelSource(image, column, row, srcRect)) DrawImage(image, destRect, srcRect);
}

namespace {

// The nine pieces of a box source, and how many middle tiles cover the span between the destination's corners.
struct BoxPieces {
    int32_t cornerWidth;
    int32_t cornerHeight;
    int32_t middleWidth;
    int32_t middleHeight;
    int32_t left, middleX, right;  // source column starts
    int32_t top, middleY, bottom;  // source row starts
    int32_t tilesX;
    int32_t tilesY;

    BoxPieces(const TRect<int32_t>& src, const TRect<int32_t>& dest)
        : cornerWidth(src.width / 3), cornerHeight(src.height / 3), middleWidth(src.width - 2 * cornerWidth),
          middleHeight(src.height - 2 * cornerHeight), left(src.x), middleX(src.x + cornerWidth),
          right(src.x + cornerWidth + middleWidth), top(src.y), middleY(src.y + cornerHeight),
          bottom(src.y + cornerHeight + middleHeight),
          tilesX((dest.width + middleWidth - 2 * cornerWidth - 1) / middleWidth),
          tilesY((dest.height + middleHeight - 2 * cornerHeight - 1) / middleHeight) {}

    TRect<int32_t> Corner(int32_t x, int32_t y) const { return TRect<int32_t>(x, y, cornerWidth, cornerHeight); }
    TRect<int32_t> HorizontalEdge(int32_t y) const { return TRect<int32_t>(middleX, y, middleWidth, cornerHeight); }
    TRect<int32_t> VerticalEdge(int32_t x) const { return TRect<int32_t>(x, middleY, cornerWidth, middleHeight); }
    TRect<int32_t> Centre() const { return TRect<int32_t>(middleX, middleY, middleWidth, middleHeight); }
};

// A destination narrower or lower than two corners gives each corner half of it, the odd pixel to the corner.
int32_t HalfRoundedUp(int32_t length) {
    return length / 2 + (length % 2 != 0 ? 1 : 0);
}

// Lays the pieces out with corners dcw by dch: unstretched pieces cut by the clip, or, for a shrunk box, pieces
// stretched into their places. Edges and centre are tiled between the corners, each group clipped to its strip;
// a shrunk box leaves no room for a centre.
void DrawBoxPieces(Graphics& g, Image* image, const BoxPieces& p, const TRect<int32_t>& d, int32_t dcw, int32_t dch,
                   bool shrunk) {
    const auto piece = [&](int32_t x, int32_t y, int32_t width, int32_t height, const TRect<int32_t>& src) {
        if (shrunk) {
            g.DrawImage(image, TRect<int32_t>(x, y, width, height), src);
        } else {
            g.DrawImage(image, x, y, src);
        }
    };
    const int32_t rightX = d.x + d.width - dcw;
    const int32_t bottomY = d.y + d.height - dch;
    const TRect<int32_t> savedClip = g.mClipRect;

    piece(d.x, d.y, dcw, dch, p.Corner(p.left, p.top));
    piece(rightX, d.y, dcw, dch, p.Corner(p.right, p.top));
    piece(d.x, bottomY, dcw, dch, p.Corner(p.left, p.bottom));
    piece(rightX, bottomY, dcw, dch, p.Corner(p.right, p.bottom));

    g.ClipRect(d.x + dcw, d.y, d.width - 2 * dcw, d.height);
    for (int32_t i = 0; i < p.tilesX; ++i) {
        const int32_t tileX = d.x + dcw + i * p.middleWidth;
        piece(tileX, d.y, p.middleWidth, dch, p.HorizontalEdge(p.top));
        piece(tileX, bottomY, p.middleWidth, dch, p.HorizontalEdge(p.bottom));
    }
    g.mClipRect = savedClip;

    g.ClipRect(d.x, d.y + dch, d.width, d.height - 2 * dch);
    for (int32_t j = 0; j < p.tilesY; ++j) {
        const int32_t tileY = d.y + dch + j * p.middleHeight;
        piece(d.x, tileY, dcw, p.middleHeight, p.VerticalEdge(p.left));
        piece(rightX, tileY, dcw, p.middleHeight, p.VerticalEdge(p.right));
    }
    g.mClipRect = savedClip;
    if (shrunk) return;

    g.ClipRect(d.x + dcw, d.y + dch, d.width - 2 * dcw, d.height - 2 * dch);
    for (int32_t i = 0; i < p.tilesX; ++i) {
        for (int32_t j = 0; j < p.tilesY; ++j) {
            piece(d.x + dcw + i * p.middleWidth, d.y + dch + j * p.middleHeight, p.middleWidth, p.middleHeight,
                  p.Centre());
        }
    }
    g.mClipRect = savedClip;
}

}  // namespace

void Graphics::DrawImageBox(const TRect<int32_t>& destRect, Image* image) {
    DrawImageBox(WholeImage(image), destRect, image);
}

// The source is cut in thirds: four corners, four edges and a centre. Corners stay as they are; edges and centre
// are tiled between them, the last tile cut by the clip.
void Graphics::DrawImageBox(const TRect<int32_t>& srcRect, const TRect<int32_t>& destRect, Image* image) {
    if (srcRect.width <= 0 || srcRect.height <= 0) return;
    const BoxPieces p(srcRect, destRect);
    const bool narrow = destRect.width < 2 * p.cornerWidth;
    const bool low = destRect.height < 2 * p.cornerHeight;
    const int32_t destCornerWidth = narrow ? HalfRoundedUp(destRect.width) : p.cornerWidth;
    const int32_t destCornerHeight = low ? HalfRoundedUp(destRect.height) : p.cornerHeight;
    DrawBoxPieces(*this, image, p, destRect, destCornerWidth, destCornerHeight, narrow || low);
}

}  // namespace Kavo
