#pragma once

#include "framework/graphics/RenderDevice.h"

namespace Kavo {

/// The device that accepts every call and draws nothing. A drawing context falls back to it when neither the
/// graphics driver nor its destination offers a device, so drawing code never tests for a missing one. It hands out
/// the context value 1, so such a context holds a valid render context like any other.
class NullRenderDevice final : public RenderDevice {
public:
    /// The one static instance, made on first use and destroyed at exit.
    static NullRenderDevice& Instance();

    NullRenderDevice() = default;
    ~NullRenderDevice() = default;

    RenderDevice3D* Get3D() override { return nullptr; }
    bool CanFillPoly() override { return false; }

    RenderContextHandle CreateContext(Image* destImage, const RenderContextHandle& parent) override;
    void DeleteContext(const RenderContextHandle& context) override;
    void SetCurrentContext(const RenderContextHandle& context) override;
    RenderContextHandle GetCurrentContext() override;
    void PushState() override;
    void PopState() override;

    void ClearColorBuffer(const Color& color) override;
    void ClearRect(const TRect<int32_t>& rect) override;
    void FillRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int32_t count, const Color& color, DrawMode drawMode,
                                   const uint8_t* coverage, int32_t coverageX, int32_t coverageY, int32_t coverageWidth,
                                   int32_t coverageHeight) override;
    void FillPoly(const TPoint<int32_t>* points, int32_t count, const TRect<int32_t>& clipRect, const Color& color,
                  DrawMode drawMode, int32_t tx, int32_t ty) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode,
                  bool antiAlias) override;

    void Blt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
             DrawMode drawMode) override;
    void BltF(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
              const Color& color, DrawMode drawMode) override;
    void BltRotated(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
                    const Color& color, DrawMode drawMode, double angle, float centerX, float centerY) override;
    void BltMatrix(Image* image, float x, float y, const KavoMatrix3& matrix, const TRect<int32_t>& clipRect,
                   const Color& color, DrawMode drawMode, const TRect<int32_t>& srcRect, bool linearBlend) override;
    void BltTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count, const Color& color,
                         DrawMode drawMode, float tx, float ty, bool linearBlend,
                         const TRect<int32_t>* clipRect) override;
    void BltMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
                   DrawMode drawMode) override;
    void StretchBlt(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                    const TRect<int32_t>& clipRect, const Color& color, DrawMode drawMode, bool fastStretch,
                    bool mirror) override;
};

}  // namespace Kavo
