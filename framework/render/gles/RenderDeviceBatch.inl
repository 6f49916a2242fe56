// The vertex batch of the GL devices and the emitters that fill it: every 2D drawing call ends here, as triangles
// appended to one buffer that reaches GL as a single glDrawArrays when something forces a flush. Included by the two
// concrete devices' .cpp files before they instantiate the templates.

#include <algorithm>
#include <array>

#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/BaseOpenGLRenderDevice.h"
#include "framework/render/gles/GLStateManager.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/ImageRenderData.h"

namespace Kavo {

namespace DeviceBatch {

/// Images larger than this many pixels, drawn opaque and without translucency, are drawn with blending off.
inline constexpr int32_t kOpaqueBlitMinPixels = 40000;

/// The vertices glDrawArrays takes for a primitive count; 0 for a code the direct draw does not know.
constexpr int32_t DirectVertexCount(PrimitiveType type, int32_t primitives) {
    switch (type) {
        case PrimitiveType::LineStrip:
            return primitives + 1;
        case PrimitiveType::TriangleList:
            return 3 * primitives;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            return primitives + 2;
        default:
            return 0;
    }
}

constexpr GLenum DirectMode(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

/// One side of the clip rectangle: a point is inside when its coordinate is at least (or, for the far sides,
/// below) the edge.
struct ClipEdge {
    bool vertical;  // compares x
    bool far;       // inside below the edge
    float edge;

    template <typename Vertex>
    float Coordinate(const Vertex& v) const {
        return vertical ? v.GetX() : v.GetY();
    }
    template <typename Vertex>
    bool Inside(const Vertex& v) const {
        return far ? Coordinate(v) < edge : Coordinate(v) >= edge;
    }
    template <typename Vertex>
    Vertex Intersect(const Vertex& p, const Vertex& q) const {
        const float t = (edge - Coordinate(p)) / (Coordinate(q) - Coordinate(p));
        return Vertex::Lerp(p, q, t);
    }
};

/// One Sutherland-Hodgman pass: the part of `in` on the inside of the edge, into `out`.
template <typename Vertex>
void ClipAgainst(const ClipEdge& edge, const VertexList<Vertex>& in, VertexList<Vertex>* out) {
    out->Clear();
    const int32_t count = in.GetCount();
    if (count < 2) return;
    const Vertex* previous = &in[count - 1];
    for (int32_t i = 0; i < count; ++i) {
        const Vertex& current = in[i];
        const bool previousInside = edge.Inside(*previous);
        const bool currentInside = edge.Inside(current);
        if (previousInside != currentInside) out->Add(edge.Intersect(*previous, current));
        if (currentInside) out->Add(current);
        previous = &current;
    }
}

}  // namespace DeviceBatch

// ---- Flushing and direct drawing -------------------------------------------------------------------------------

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::FlushBatch() {
    if (!mSceneBegun || mBatchUsed == 0) return;
    DrawPrimitiveDirect(PrimitiveType::TriangleList, mBatchUsed / 3, mBatch.get(), mVertexSize, mVertexFormat, false);
    mBatchUsed = 0;
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
bool BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::ApplyStates() {
    auto& stateManager = Self().GetStateManager();
    if (mSceneBegun && mBatchUsed > 0 && stateManager.HasPendingStates()) FlushBatch();
    return stateManager.ApplyStates();
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::DrawPrimitiveDirect(PrimitiveType type,
                                                                                 int32_t primitiveCount,
                                                                                 const void* vertices, int32_t,
                                                                                 uint32_t, bool applyStates) {
    if (applyStates) ApplyStates();
    Self().SetVertexPointers(vertices);
    const int32_t vertexCount = DeviceBatch::DirectVertexCount(type, primitiveCount);
    if (vertexCount > 0) {
        if constexpr (Device::kApi == GlesApi::ES20) {
            Gles2().DrawArrays(DeviceBatch::DirectMode(type), 0, vertexCount);
        } else {
            Gles1().DrawArrays(DeviceBatch::DirectMode(type), 0, vertexCount);
        }
    }
    Self().EndVertexPointers();
}

// ---- Batching ---------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::BatchPrimitives(PrimitiveType type, int32_t primitiveCount,
                                                                           const Vertex* vertices, int32_t vertexSize,
                                                                           uint32_t vertexFormat) {
    if (primitiveCount <= 0) return;
    const int32_t capacity = this->mBatchCapacity;
    const bool ownLayout = vertexSize == this->mVertexSize && vertexFormat == this->mVertexFormat;
    const bool triangles = type == PrimitiveType::TriangleList || type == PrimitiveType::TriangleStrip ||
                           type == PrimitiveType::TriangleFan;
    const bool fits = type == PrimitiveType::TriangleList || 3 * primitiveCount <= capacity;
    if (!ownLayout || !triangles || !fits) {
        this->FlushBatch();
        this->DrawPrimitiveDirect(type, primitiveCount, vertices, vertexSize, vertexFormat, true);
        return;
    }

    this->ApplyStates();
    Vertex* batch = this->mBatch.get();
    int32_t& used = this->mBatchUsed;
    const auto append = [batch, &used](const Vertex& vertex) { batch[used++] = vertex; };
    if (type == PrimitiveType::TriangleList) {
        for (int32_t i = 0; i < primitiveCount; ++i) {
            if (used > capacity - 3) this->FlushBatch();
            std::copy_n(vertices + 3 * i, 3, batch + used);
            used += 3;
        }
    } else {
        if (3 * primitiveCount > capacity - used) this->FlushBatch();
        // Strips and fans become lists, so that consecutive draws of any of them share the batch. Strip triangles
        // keep the winding of the input order.
        const int32_t first = used;
        append(vertices[0]);
        append(vertices[1]);
        append(vertices[2]);
        for (int32_t i = 1; i < primitiveCount; ++i) {
            const Vertex pivot = type == PrimitiveType::TriangleFan ? batch[first] : batch[used - 2];
            const Vertex last = batch[used - 1];
            append(pivot);
            append(last);
            append(vertices[i + 2]);
        }
    }
    if (used + 3 > capacity) this->FlushBatch();
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::DrawClippedPolygon(const TRect<int32_t>& clipRect,
                                                                              VertexList<Vertex>* polygon) {
    const auto left = static_cast<float>(clipRect.x);
    const auto top = static_cast<float>(clipRect.y);
    const std::array edges = {
        DeviceBatch::ClipEdge{true, false, left},
        DeviceBatch::ClipEdge{false, false, top},
        DeviceBatch::ClipEdge{true, true, left + static_cast<float>(clipRect.width)},
        DeviceBatch::ClipEdge{false, true, top + static_cast<float>(clipRect.height)},
    };
    VertexList<Vertex> scratch;
    VertexList<Vertex>* in = polygon;
    VertexList<Vertex>* out = &scratch;
    for (const auto& edge : edges) {
        DeviceBatch::ClipAgainst(edge, *in, out);
        std::swap(in, out);
    }
    // Four passes end in the caller's list.
    if (in->GetCount() >= 3) {
        BatchPrimitives(PrimitiveType::TriangleFan, in->GetCount() - 2, in->GetData(), this->mVertexSize,
                        this->mVertexFormat);
    }
}

// ---- Image emitters ---------------------------------------------------------------------------------------------

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
bool BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::ClipNeeded(const TRect<int32_t>* clipRect) const {
    return clipRect != nullptr && *clipRect != TRect<int32_t>(0, 0, mTargetWidth, mTargetHeight);
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
MemoryImage* BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::PrepareBlit(Image* image) {
    if (!Self().BeginScene()) return nullptr;
    Image* sheet = ResolveAtlasImage(0, image);
    MemoryImage* memory = sheet != nullptr ? sheet->AsMemoryImage() : nullptr;
    if (memory == nullptr || !CreateImageTexture(memory)) return nullptr;
    return memory;
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
template <typename Emit>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::ForEachPiece(MemoryImage& sheet, Image* image,
                                                                          const TRect<int32_t>& srcRect, float ox,
                                                                          float oy, Emit&& emit) {
    const ImageRenderData* data = ImageRenderData::Of(sheet);
    if (data == nullptr) return;
    const int32_t right = srcRect.x + srcRect.width;
    const int32_t bottom = srcRect.y + srcRect.height;
    float dy = oy;
    for (int32_t y = srcRect.y; y < bottom;) {
        float dx = ox;
        int32_t rowHeight = bottom - y;
        for (int32_t x = srcRect.x; x < right;) {
            int32_t width = right - x;
            int32_t height = bottom - y;
            PieceQuad quad{};
            const GLTexHolder texture = data->GetTexturePiece(*image, x, y, &width, &height, &quad.uLeft, &quad.vTop,
                                                              &quad.uRight, &quad.vBottom);
            if (width <= 0 || height <= 0) return;  // a piece without pixels: nothing more can be drawn
            Self().SetTextureState(0, texture, 1.0f, 1.0f);
            quad.dx = dx;
            quad.dy = dy;
            quad.width = static_cast<float>(width);
            quad.height = static_cast<float>(height);
            emit(quad);
            x += width;
            dx += quad.width;
            rowHeight = height;
        }
        y += rowHeight;
        dy += static_cast<float>(rowHeight);
    }
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
bool BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::BltTransformed(
    Image* image, const TRect<int32_t>* clipRect, const Color& color, DrawMode drawMode, const TRect<int32_t>& srcRect,
    const KavoMatrix3& matrix, bool, float x, float y, bool centred) {
    MemoryImage* sheet = PrepareBlit(image);
    if (sheet == nullptr) return false;

    // A big opaque picture costs less without blending. Fully transparent pixels need it as much as translucent
    // ones, so either flag keeps it on.
    const bool opaque = drawMode == DrawMode::Normal && !sheet->mHasAlpha && !sheet->mHasTransparency &&
                        color.mAlpha >= 255 &&
                        image->GetWidth() * image->GetHeight() > DeviceBatch::kOpaqueBlitMinPixels;
    if (opaque) Self().SetBlendOverride(BlendFactor::One, BlendFactor::Zero);
    Self().ApplyBlendMode(drawMode);

    if (mTransformStack.empty()) {
        DrawTransformed(*sheet, image, clipRect, PackColor(color), srcRect, matrix, x, y, centred);
    } else if (x != 0.0f || y != 0.0f) {
        KavoTransform2D placed;
        if (centred) {
            placed.Translate(-static_cast<float>(srcRect.width) / 2, -static_cast<float>(srcRect.height) / 2);
        }
        KavoMatrix3 combined = matrix * placed;
        combined.m02 += x;
        combined.m12 += y;
        DrawTransformed(*sheet, image, clipRect, PackColor(color), srcRect, mTransformStack.back() * combined, 0.0f,
                        0.0f, false);
    } else {
        DrawTransformed(*sheet, image, clipRect, PackColor(color), srcRect, mTransformStack.back() * matrix, 0.0f, 0.0f,
                        centred);
    }

    if (opaque) Self().SetBlendOverride(BlendFactor::NoOverride, BlendFactor::NoOverride);
    return true;
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::DrawTransformed(
    MemoryImage& sheet, Image* image, const TRect<int32_t>* clipRect, uint32_t color, const TRect<int32_t>& srcRect,
    const KavoMatrix3& matrix, float x, float y, bool centred) {
    const float ox = centred ? -static_cast<float>(srcRect.width) * 0.5f : 0.0f;
    const float oy = centred ? -static_cast<float>(srcRect.height) * 0.5f : 0.0f;
    const bool clipping = ClipNeeded(clipRect);
    const TRect<float> clip =
        clipping ? TRect<float>(static_cast<float>(clipRect->x), static_cast<float>(clipRect->y),
                                static_cast<float>(clipRect->width), static_cast<float>(clipRect->height))
                 : TRect<float>();
    ForEachPiece(sheet, image, srcRect, ox, oy, [&](const PieceQuad& quad) {
        const std::array<KavoVector2, 4> corners = {
            matrix * KavoVector2(quad.dx, quad.dy),
            matrix * KavoVector2(quad.dx + quad.width, quad.dy),
            matrix * KavoVector2(quad.dx, quad.dy + quad.height),
            matrix * KavoVector2(quad.dx + quad.width, quad.dy + quad.height),
        };
        std::array<Vertex, 4> strip;  // TL, TR, BL, BR
        strip[0].Set(corners[0].x + x, corners[0].y + y, color, quad.uLeft, quad.vTop);
        strip[1].Set(corners[1].x + x, corners[1].y + y, color, quad.uRight, quad.vTop);
        strip[2].Set(corners[2].x + x, corners[2].y + y, color, quad.uLeft, quad.vBottom);
        strip[3].Set(corners[3].x + x, corners[3].y + y, color, quad.uRight, quad.vBottom);
        const bool outside = clipping && std::any_of(corners.begin(), corners.end(), [&](const KavoVector2& c) {
                                 return !clip.Contains(c.x + x, c.y + y);
                             });
        if (!outside) {
            Self().BatchPrimitives(PrimitiveType::TriangleStrip, 2, strip.data(), mVertexSize, mVertexFormat);
            return;
        }
        VertexList<Vertex> polygon;
        for (const int32_t corner : {0, 1, 3, 2}) polygon.Add(strip[static_cast<size_t>(corner)]);
        Self().DrawClippedPolygon(*clipRect, &polygon);
    });
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
bool BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::BltFloat(Image* image, float x, float y,
                                                                      const TRect<int32_t>& srcRect,
                                                                      const TRect<int32_t>* clipRect,
                                                                      const Color& color, DrawMode drawMode) {
    KavoTransform2D translation;
    translation.Translate(x, y);
    return BltTransformed(image, clipRect, color, drawMode, srcRect, translation, true, 0.0f, 0.0f, false);
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::BltAt(Image* image, float x, float y,
                                                                   const TRect<int32_t>& srcRect, const Color& color,
                                                                   DrawMode drawMode) {
    if (!mTransformStack.empty()) {
        BltFloat(image, x, y, srcRect, nullptr, color, drawMode);
        return;
    }
    MemoryImage* sheet = PrepareBlit(image);
    if (sheet == nullptr) return;
    Self().ApplyBlendMode(drawMode);
    const uint32_t packed = PackColor(color);
    ForEachPiece(*sheet, image, srcRect, 0.0f, 0.0f, [&](const PieceQuad& quad) {
        const float left = x + quad.dx;
        const float top = y + quad.dy;
        std::array<Vertex, 4> strip;  // TL, TR, BL, BR
        strip[0].Set(left, top, packed, quad.uLeft, quad.vTop);
        strip[1].Set(left + quad.width, top, packed, quad.uRight, quad.vTop);
        strip[2].Set(left, top + quad.height, packed, quad.uLeft, quad.vBottom);
        strip[3].Set(left + quad.width, top + quad.height, packed, quad.uRight, quad.vBottom);
        Self().BatchPrimitives(PrimitiveType::TriangleStrip, 2, strip.data(), mVertexSize, mVertexFormat);
    });
}

// ---- Textured triangles -------------------------------------------------------------------------------------------

template <typename Device>
void ImageRenderData::BltTriangles(Device& device, const TriVertexTriangle* triangles, int32_t count, uint32_t color,
                                   float tx, float ty, const TRect<int32_t>* clipRect) {
    using Vertex = typename Device::VertexType;
    // Triangle coordinates span the whole image, which one texture must hold.
    if (mExtentU > 1.0f || mExtentV > 1.0f || mPieces.empty()) return;
    device.SetTextureState(0, mPieces.front().mTexture2D, 1.0f, 1.0f);
    const bool clipping = device.ClipNeeded(clipRect);
    device.ApplyStates();

    const bool transformed = !device.mTransformStack.empty();
    const auto toVertex = [&](const TriVertex& in) {
        Vertex out;
        KavoVector2 position(in.x + tx, in.y + ty);
        if (transformed) position = device.mTransformStack.back() * position;
        out.Set(position.x, position.y, in.color != 0 ? PackArgb(in.color) : color, in.u * mExtentU, in.v * mExtentV);
        return out;
    };
    Vertex* batch = device.mBatch.get();
    int32_t& used = device.mBatchUsed;
    const int32_t capacity = device.mBatchCapacity;
    const auto transformTexCoords = [&](int32_t first, int32_t vertexCount) {
        device.ApplyTextureTransform(0, batch + first, vertexCount, device.mVertexFormat, device.mVertexSize,
                                     Vertex::kTexCoordOffset);
    };

    if (transformed || clipping) {
        for (int32_t i = 0; i < count; ++i) {
            if (used > capacity - 3) device.FlushBatch();
            const int32_t first = used;
            for (const TriVertex& in : triangles[i]) batch[used++] = toVertex(in);
            transformTexCoords(first, 3);
            if (!clipping) continue;
            VertexList<Vertex> polygon;
            for (int32_t v = first; v < first + 3; ++v) polygon.Add(batch[v]);
            used = first;
            device.DrawClippedPolygon(*clipRect, &polygon);
        }
        return;
    }

    for (int32_t written = 0; written < count;) {
        if (used >= capacity) device.FlushBatch();
        const int32_t first = used;
        const int32_t chunk = std::min(count - written, (capacity - used) / 3);
        for (int32_t i = 0; i < chunk; ++i) {
            for (const TriVertex& in : triangles[written + i]) batch[used++] = toVertex(in);
        }
        transformTexCoords(first, 3 * chunk);
        written += chunk;
    }
}

}  // namespace Kavo
