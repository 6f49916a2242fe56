/*
 * Records what batch-drawing code sends to a 3D device, so that tests can inspect the calls
 * without a GPU. SetTexture remembers the stage 0 image, and the next DrawPrimitive stores it
 * together with its arguments and vertices as one Primitive. The recorded list keeps call order,
 * and VertexBytes flattens it into one stream for comparison. Queries return fixed answers, and
 * most state changes are dropped, so a recording shows the arguments as passed and not the effect
 * of transforms or blend state.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/RenderDevice3D.h"

// A 3D render device for tests of code that builds its own vertex arrays (the particle batch, and the vector
// animation after it): it accepts every destination, keeps a copy of every array DrawPrimitive gets with its
// arguments and the texture set before it, counts the 2D calls and draws nothing.

namespace Kavo::Testing {

class RecordingRenderDevice3D final : public RenderDevice3D {
public:
    // DrawPrimitive fills this by position in a braced list, so a field added or moved here must
    // be added or moved there too.
    struct Primitive {
        uint32_t format = 0;
        PrimitiveType type = PrimitiveType::TriangleList;
        int32_t primitiveCount = 0;
        // A null colour pointer is recorded as 0.
        uint32_t color = 0;
        DrawMode drawMode = DrawMode::Normal;
        float tx = 0.0f;
        float ty = 0.0f;
        bool linearFilter = false;
        bool skipTexTransform = false;
        // Not owned: the image must still exist if a test follows the pointer after the draw.
        Image* texture = nullptr;         // stage 0 at the call
        std::vector<TriVertex> vertices;  // kTransformedVertex arrays only
    };

    // Grows in call order and is not emptied by any method here; a test that draws in several
    // phases has to clear it between them.
    std::vector<Primitive> mPrimitives;
    /// Off, the device only counts (a benchmark's device); on, it keeps every call.
    bool mKeepCalls = true;
    // Counts vertices, not primitives, and keeps counting while mKeepCalls is off.
    int64_t mVertexCount = 0;
    // Kept apart from mOtherCalls, so a test can tell textured triangles that bypassed
    // DrawPrimitive from the other 2D drawing.
    int32_t mTrianglesTexCalls = 0;
    // Covers the clears, fills, lines and image blits of the 2D interface. ClearTargetColor,
    // ClearDepthBuffer and DrawMesh do not raise it.
    int32_t mOtherCalls = 0;
    // Stays set from one draw to the next, so several primitives in a row can record the same
    // image. It is null until stage 0 is first set.
    Image* mTexture = nullptr;

    /// Every recorded vertex's bytes in order: the stream the golden files hold.
    std::vector<uint8_t> VertexBytes() const {
        std::vector<uint8_t> bytes;
        for (const Primitive& primitive : mPrimitives) {
            // The bytes are the in-memory form of TriVertex, so a change to its layout or to the
            // host's byte order changes the stream. Primitives in other formats hold no vertices
            // and add nothing, and no separator marks where one primitive ends.
            const auto* data = reinterpret_cast<const uint8_t*>(primitive.vertices.data());
            bytes.insert(bytes.end(), data, data + primitive.vertices.size() * sizeof(TriVertex));
        }
        return bytes;
    }

    // Callers that ask a device for its 3D interface get this same object, so their calls land in
    // the same record.
    RenderDevice3D* Get3D() override { return this; }
    // Says that polygon filling is unsupported, yet a FillPoly call made anyway is still counted.
    bool CanFillPoly() override { return false; }
    RenderContextHandle CreateContext(Image*, const RenderContextHandle&) override {
        // Handles are numbered 1, 2, 3 and so on and are not reused, so each context created by
        // one device has its own.
        return RenderContextHandle(mNextContext++);
    }
    // Deleting the current context leaves mCurrent as it was; only SetCurrentContext changes it.
    void DeleteContext(const RenderContextHandle&) override {}
    void SetCurrentContext(const RenderContextHandle& context) override { mCurrent = context; }
    RenderContextHandle GetCurrentContext() override { return mCurrent; }
    void PushState() override {}
    void PopState() override {}
    void ClearColorBuffer(const Color&) override { ++mOtherCalls; }
    void ClearRect(const TRect<int32_t>&) override { ++mOtherCalls; }
    void FillRect(const TRect<int32_t>&, const Color&, DrawMode) override { ++mOtherCalls; }
    void FillScanLinesWithCoverage(const Span*, int32_t, const Color&, DrawMode, const uint8_t*, int32_t, int32_t,
                                   int32_t, int32_t) override {
        ++mOtherCalls;
    }
    void FillPoly(const TPoint<int32_t>*, int32_t, const TRect<int32_t>&, const Color&, DrawMode, int32_t,
                  int32_t) override {
        ++mOtherCalls;
    }
    void DrawLine(double, double, double, double, const Color&, DrawMode, bool) override { ++mOtherCalls; }
    void Blt(Image*, int32_t, int32_t, const TRect<int32_t>&, const Color&, DrawMode) override { ++mOtherCalls; }
    void BltF(Image*, float, float, const TRect<int32_t>&, const TRect<int32_t>&, const Color&, DrawMode) override {
        ++mOtherCalls;
    }
    void BltRotated(Image*, float, float, const TRect<int32_t>&, const TRect<int32_t>&, const Color&, DrawMode, double,
                    float, float) override {
        ++mOtherCalls;
    }
    void BltMatrix(Image*, float, float, const KavoMatrix3&, const TRect<int32_t>&, const Color&, DrawMode,
                   const TRect<int32_t>&, bool) override {
        ++mOtherCalls;
    }
    void BltTrianglesTex(Image*, const TriVertexTriangle*, int32_t, const Color&, DrawMode, float, float, bool,
                         const TRect<int32_t>*) override {
        ++mTrianglesTexCalls;
    }
    void BltMirror(Image*, int32_t, int32_t, const TRect<int32_t>&, const Color&, DrawMode) override { ++mOtherCalls; }
    void StretchBlt(Image*, const TRect<int32_t>&, const TRect<int32_t>&, const TRect<int32_t>&, const Color&, DrawMode,
                    bool, bool) override {
        ++mOtherCalls;
    }

    bool Flush(uint32_t) override { return true; }
    uint32_t GetCapabilities() override { return 0; }
    std::string GetInfoString(DeviceInfo) override { return {}; }
    // The size equals that of the destination image in Recording3D, so the screen and the target
    // agree. Both pointers must be valid.
    void GetScreenSize(int32_t* width, int32_t* height) override {
        *width = 1024;
        *height = 768;
    }
    bool IsSceneBegun() override { return true; }
    bool CreateImageTexture(MemoryImage*) override { return true; }
    void RemoveImageTexture(MemoryImage*) override {}
    bool RecoverImageBits(MemoryImage*) override { return false; }
    // Hands back the caller's own image unchanged, or null when no image slot is passed; no
    // surface is created or swapped.
    Image* SwapRenderSurface(Image** image, RenderSurface**) override { return image != nullptr ? *image : nullptr; }
    int32_t TransformTexCoords(uint32_t, void*, int32_t, int32_t) override { return 0; }
    void DrawPrimitive(uint32_t format, PrimitiveType type, const void* vertices, int32_t primitiveCount,
                       const Color* color, DrawMode drawMode, float tx, float ty, bool linearFilter,
                       bool skipTexTransform) override {
        // Must come before the mKeepCalls check, or a device that only counts would report no
        // vertices.
        mVertexCount += PrimitiveVertexCount(type, primitiveCount);
        if (!mKeepCalls) return;
        Primitive primitive{format,
                            type,
                            primitiveCount,
                            color != nullptr ? color->ToInt() : 0u,
                            drawMode,
                            tx,
                            ty,
                            linearFilter,
                            skipTexTransform,
                            mTexture,
                            {}};
        // Only this format is known to be an array of TriVertex. Reading another layout through
        // that type would give wrong values or run past the array, so such a call is kept with its
        // arguments and an empty vertex list.
        if (format == VertexFormat::kTransformedVertex) {
            const auto* first = static_cast<const TriVertex*>(vertices);
            // Copies the vertices because the caller may refill its array after the call. The
            // array must hold as many vertices as the type and primitive count require.
            primitive.vertices.assign(first, first + PrimitiveVertexCount(type, primitiveCount));
        }
        mPrimitives.push_back(std::move(primitive));
    }
    void SetBltDepth(float) override {}
    void PushTransform(const KavoMatrix3&, bool) override {}
    void RemoveTransform() override {}
    // Pushed transforms are not stored, so the answer is the identity however many were pushed
    // before.
    void TakeTransform(KavoMatrix3* out) override { out->LoadIdentity(); }
    void ClearTargetColor(const Color&) override {}
    void ClearDepthBuffer() override {}
    void SetDepthState(CompareFunction, bool) override {}
    void SetAlphaTest(CompareFunction, int32_t) override {}
    void SetColorWriteMask(bool, bool, bool, bool) override {}
    void SetBlendOverride(BlendFactor, BlendFactor) override {}
    void SetCullMode(bool, bool) override {}
    void SetWorldTransform(const KavoTransform3D*) override {}
    void SetViewTransform(const KavoTransform3D*) override {}
    void SetProjectionTransform(const KavoTransform3D*) override {}
    void SetViewport(int32_t, int32_t, int32_t, int32_t, float, float) override {}
    bool SetTexture(int32_t stage, Image* image) override {
        // Other stages are accepted but not remembered; a Primitive reports stage 0 alone.
        if (stage == 0) mTexture = image;
        return true;
    }
    void SetTextureWrap(int32_t, bool, bool) override {}
    void SetTextureLinearFilter(int32_t, bool) override {}
    RenderEffect* GetRenderEffect(RenderEffectDefinition*) override { return nullptr; }
    bool LoadMesh(Mesh*) override { return false; }
    void DrawMesh(Mesh*, const KavoTransform3D&, int32_t, bool) override {}

private:
    // Starts at 1 so that no created handle carries the value 0.
    uintptr_t mNextContext = 1;
    RenderContextHandle mCurrent;
};

}  // namespace Kavo::Testing
