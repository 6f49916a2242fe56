// The 2D drawing operations of the GL devices: what each Graphics call computes before it reaches the batch.
// Positions are the caller's, with no half-pixel shift. Included by the two concrete devices' .cpp files before
// they instantiate the templates.

#include <array>

#include "framework/foundation/Matrices.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/BaseOpenGLRenderDevice.h"
#include "framework/render/gles/GLStateManager.h"
#include "framework/render/gles/ImageRenderData.h"

namespace Kavo {

// ---- Shared steps -------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::ApplyBlendMode(DrawMode drawMode) {
    StateManager& states = *mStateManager;
    int32_t source = states.GetInt(MiscState::SRCBLENDOVERRIDE);
    int32_t destination = states.GetInt(MiscState::DESTBLENDOVERRIDE);
    if (source == static_cast<int32_t>(BlendFactor::NoOverride)) source = static_cast<int32_t>(BlendFactor::SrcAlpha);
    if (destination == static_cast<int32_t>(BlendFactor::NoOverride)) {
        destination = static_cast<int32_t>(drawMode == DrawMode::Normal ? BlendFactor::InvSrcAlpha : BlendFactor::One);
    }
    states.SetInt(RenderStateId::SRCBLEND, source);
    states.SetInt(RenderStateId::DESTBLEND, destination);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::ClearTextureStage0() {
    SetTextureState(0, GLTexHolder(), 1.0f, 1.0f);
}

template <typename Vertex, typename StateManager, typename Device>
KavoVector2 BaseOpenGLRenderDevice<Vertex, StateManager, Device>::TransformPoint(float x, float y) const {
    const KavoVector2 point(x, y);
    return this->mTransformStack.empty() ? point : this->mTransformStack.back() * point;
}

template <typename Vertex, typename StateManager, typename Device>
KavoVector2 BaseOpenGLRenderDevice<Vertex, StateManager, Device>::GetTextureScale(int32_t stage) {
    const std::array<float, 4> scale = mStateManager->GetVector4(MiscState::TEXSCALE, stage);
    return KavoVector2(scale[0], scale[1]);
}

// ---- Fills and lines ----------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::ClearColorBuffer(const Color& color) {
    BeginScene();
    // A scene whose states failed still counts as open.
    if (this->mSceneBegun) this->Self().ClearTargetColor(color);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::FillRect(const TRect<int32_t>& rect, const Color& color,
                                                                    DrawMode drawMode) {
    if (!BeginScene()) return;
    ApplyBlendMode(drawMode);
    const uint32_t packed = PackColor(color);
    const auto left = static_cast<float>(rect.x);
    const auto top = static_cast<float>(rect.y);
    const float right = left + static_cast<float>(rect.width);
    const float bottom = top + static_cast<float>(rect.height);
    std::array<Vertex, 4> strip;
    strip[0].Set(left, top, packed, 0.0f, 0.0f);
    strip[1].Set(right, top, packed, 0.0f, 0.0f);
    strip[2].Set(left, bottom, packed, 0.0f, 0.0f);
    strip[3].Set(right, bottom, packed, 0.0f, 0.0f);
    if (!this->mTransformStack.empty()) {
        // The two middle corners trade places; the strip still covers the quadrilateral.
        const std::array<KavoVector2, 4> corners = {TransformPoint(left, top), TransformPoint(left, bottom),
                                                    TransformPoint(right, top), TransformPoint(right, bottom)};
        for (size_t i = 0; i < corners.size(); ++i) strip[i].SetPosition(corners[i].x, corners[i].y);
    }
    ClearTextureStage0();
    BatchPrimitives(PrimitiveType::TriangleStrip, 2, strip.data(), this->mVertexSize, this->mVertexFormat);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::FillPoly(const TPoint<int32_t>* points, int32_t count,
                                                                    const TRect<int32_t>& clipRect, const Color& color,
                                                                    DrawMode drawMode, int32_t tx, int32_t ty) {
    if (count < 3 || !BeginScene()) return;
    ApplyBlendMode(drawMode);
    const uint32_t packed = PackColor(color);
    VertexList<Vertex> polygon;
    for (int32_t i = 0; i < count; ++i) {
        const KavoVector2 position = TransformPoint(static_cast<float>(points[i].x) + static_cast<float>(tx),
                                                    static_cast<float>(points[i].y) + static_cast<float>(ty));
        Vertex vertex;
        vertex.Set(position.x, position.y, packed, 0.0f, 0.0f);
        polygon.Add(vertex);
    }
    ClearTextureStage0();
    DrawClippedPolygon(clipRect, &polygon);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::DrawLine(double x1, double y1, double x2, double y2,
                                                                    const Color& color, DrawMode drawMode, bool) {
    if (!BeginScene()) return;
    ApplyBlendMode(drawMode);
    const uint32_t packed = PackColor(color);
    const KavoVector2 from = TransformPoint(static_cast<float>(x1), static_cast<float>(y1));
    const KavoVector2 to = TransformPoint(static_cast<float>(x2), static_cast<float>(y2));
    std::array<Vertex, 2> line;
    line[0].Set(from.x, from.y, packed, 0.0f, 0.0f);
    line[1].Set(to.x, to.y, packed, 0.0f, 0.0f);
    ClearTextureStage0();
    BatchPrimitives(PrimitiveType::LineStrip, 1, line.data(), this->mVertexSize, this->mVertexFormat);
}

// ---- Blits --------------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::Blt(Image* image, int32_t x, int32_t y,
                                                               const TRect<int32_t>& srcRect, const Color& color,
                                                               DrawMode drawMode) {
    this->BltAt(image, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::BltF(Image* image, float x, float y,
                                                                const TRect<int32_t>& srcRect,
                                                                const TRect<int32_t>& clipRect, const Color& color,
                                                                DrawMode drawMode) {
    const TRect<float> dest(x, y, static_cast<float>(srcRect.width), static_cast<float>(srcRect.height));
    const TRect<float> clip(static_cast<float>(clipRect.x), static_cast<float>(clipRect.y),
                            static_cast<float>(clipRect.width), static_cast<float>(clipRect.height));
    const TRect<float> visible = dest.Intersection(clip);
    if (visible.width == dest.width && visible.height == dest.height) {
        this->BltAt(image, x, y, srcRect, color, drawMode);
    } else if (visible.width != 0.0f && visible.height != 0.0f) {
        this->BltFloat(image, x, y, srcRect, &clipRect, color, drawMode);
    }
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::BltRotated(Image* image, float x, float y,
                                                                      const TRect<int32_t>& srcRect,
                                                                      const TRect<int32_t>& clipRect,
                                                                      const Color& color, DrawMode drawMode,
                                                                      double angle, float centerX, float centerY) {
    KavoTransform2D matrix;
    matrix.Translate(-centerX, -centerY);
    matrix.RotateRad(static_cast<float>(angle));
    matrix.Translate(x + centerX, y + centerY);
    this->BltTransformed(image, &clipRect, color, drawMode, srcRect, matrix, true, 0.0f, 0.0f, false);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::BltMatrix(Image* image, float x, float y,
                                                                     const KavoMatrix3& matrix,
                                                                     const TRect<int32_t>& clipRect, const Color& color,
                                                                     DrawMode drawMode, const TRect<int32_t>& srcRect,
                                                                     bool linearBlend) {
    this->BltTransformed(image, &clipRect, color, drawMode, srcRect, matrix, linearBlend, x, y, true);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::BltTrianglesTex(Image* image,
                                                                           const TriVertexTriangle* triangles,
                                                                           int32_t count, const Color& color,
                                                                           DrawMode drawMode, float tx, float ty, bool,
                                                                           const TRect<int32_t>* clipRect) {
    MemoryImage* sheet = this->PrepareBlit(image);
    if (sheet == nullptr) return;
    ApplyBlendMode(drawMode);
    ImageRenderData* data = ImageRenderData::Of(*sheet);
    if (data != nullptr) data->BltTriangles(this->Self(), triangles, count, PackColor(color), tx, ty, clipRect);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::BltMirror(Image* image, int32_t x, int32_t y,
                                                                     const TRect<int32_t>& srcRect, const Color& color,
                                                                     DrawMode drawMode) {
    KavoTransform2D matrix;
    matrix.Translate(-static_cast<float>(srcRect.width), 0.0f);
    matrix.Scale(-1.0f, 1.0f);
    matrix.Translate(static_cast<float>(x), static_cast<float>(y));
    this->BltTransformed(image, nullptr, color, drawMode, srcRect, matrix, false, 0.0f, 0.0f, false);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::StretchBlt(Image* image, const TRect<int32_t>& destRect,
                                                                      const TRect<int32_t>& srcRect,
                                                                      const TRect<int32_t>& clipRect,
                                                                      const Color& color, DrawMode drawMode,
                                                                      bool fastStretch, bool mirror) {
    if (srcRect.width <= 0 || srcRect.height <= 0) return;
    float scaleX = static_cast<float>(destRect.width) / static_cast<float>(srcRect.width);
    const float scaleY = static_cast<float>(destRect.height) / static_cast<float>(srcRect.height);
    KavoTransform2D matrix;
    if (mirror) {
        matrix.Translate(-static_cast<float>(srcRect.width), 0.0f);
        scaleX = -scaleX;
    }
    matrix.Scale(scaleX, scaleY);
    matrix.Translate(static_cast<float>(destRect.x), static_cast<float>(destRect.y));
    this->BltTransformed(image, &clipRect, color, drawMode, srcRect, matrix, !fastStretch, 0.0f, 0.0f, false);
}

}  // namespace Kavo
