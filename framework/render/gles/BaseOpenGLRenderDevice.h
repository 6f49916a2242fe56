#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/render/gles/BaseRenderDevice.h"
#include "framework/render/gles/GLVertex.h"
#include "framework/render/gles/RenderStateManager.h"

namespace Kavo {

class GLMeshPiece;
struct GLExtraRenderDataInfo;
struct GLTexHolder;
class RenderDeviceContext;

/// The second layer of the GL devices' template, over the state manager's type: every operation of the 2D and 3D
/// interfaces that the two devices share, the drawing contexts and the scene cycle, and the batching every 2D
/// emitter draws through. Every state change goes through the state manager, which the device owns.
template <typename Vertex, typename StateManager, typename Device>
class BaseOpenGLRenderDevice : public BaseRenderDevice<Vertex, GLTexHolder, GLExtraRenderDataInfo, Device> {
    using Base = BaseRenderDevice<Vertex, GLTexHolder, GLExtraRenderDataInfo, Device>;

public:
    using StateManagerType = StateManager;

    virtual ~BaseOpenGLRenderDevice();

    // ---- Contexts and the scene (RenderDeviceCore.inl) -----------------------------------------------------

    /// True: convex polygons are filled on the GPU.
    bool CanFillPoly() override { return true; }
    /// A context only for a device image with the render-target flag; a parent is made current first and its child
    /// shares its target.
    RenderContextHandle CreateContext(Image* destImage, const RenderContextHandle& parent) override;
    void DeleteContext(const RenderContextHandle& context) override;
    void SetCurrentContext(const RenderContextHandle& context) override;
    RenderContextHandle GetCurrentContext() override { return this->mCurrentContext; }
    void PushState() override;
    void PopState() override;

    /// Opens the scene on the first drawing call after the last scene end; false when the states cannot be sent.
    bool BeginScene();
    bool Flush(uint32_t flags) override;
    uint32_t GetCapabilities() override { return DeviceCapability::kRenderTargets; }
    std::string GetInfoString(DeviceInfo which) override;
    void GetScreenSize(int32_t* width, int32_t* height) override;
    bool IsSceneBegun() override { return this->mSceneBegun; }

    /// The device's own vertex format and size, the default program, then the target's projection (null = screen).
    virtual void PrepareTarget(Image* target);
    /// Byte offset of texture set `set` in a vertex of the format; -1 when the format has no such set.
    virtual int32_t GetTexCoordOffset(uint32_t format, int32_t set);
    /// Bytes of one vertex of the format.
    static int32_t GetVertexSize(uint32_t format) { return VertexFormat::VertexSize(format); }

    // ---- 2D drawing (RenderDevice2D.inl) -------------------------------------------------------------------

    /// Opens the scene and clears the whole current target.
    void ClearColorBuffer(const Color& color) override;
    /// Nothing: only the software device clears to transparent.
    void ClearRect(const TRect<int32_t>&) override {}
    void FillRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode) override;
    /// Nothing: coverage fills belong to the software device.
    void FillScanLinesWithCoverage(const Span*, int32_t, const Color&, DrawMode, const uint8_t*, int32_t, int32_t,
                                   int32_t, int32_t) override {}
    void FillPoly(const TPoint<int32_t>* points, int32_t count, const TRect<int32_t>& clipRect, const Color& color,
                  DrawMode drawMode, int32_t tx, int32_t ty) override;
    /// A one-segment line strip, drawn at once after the batch; the anti-alias flag is ignored.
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

    /// "SRCBLEND" and "DESTBLEND" for the draw mode, unless the blend override replaces them.
    void ApplyBlendMode(DrawMode drawMode);

    // ---- Batching (RenderDeviceBatch.inl) ------------------------------------------------------------------

    /// How every 2D emitter draws: lists, strips and fans of the device's own vertex go into the batch as a
    /// triangle list; anything else is drawn at once after the batch.
    void BatchPrimitives(PrimitiveType type, int32_t primitiveCount, const Vertex* vertices, int32_t vertexSize,
                         uint32_t vertexFormat);
    /// Clips a convex polygon to the rectangle and batches what is left as a fan. The list is clipped in place.
    void DrawClippedPolygon(const TRect<int32_t>& clipRect, VertexList<Vertex>* polygon);

    // ---- 3D interface (RenderDevice3DOps.inl, per-device overrides in iPhoneOSRenderDevice3D.cpp) ------------

    int32_t TransformTexCoords(uint32_t format, void* vertices, int32_t count, int32_t stride) override;
    void DrawPrimitive(uint32_t format, PrimitiveType type, const void* vertices, int32_t primitiveCount,
                       const Color* color, DrawMode drawMode, float tx, float ty, bool linearFilter,
                       bool skipTexTransform) override;
    void SetBltDepth(float z) override;
    void PushTransform(const KavoMatrix3& matrix, bool concatenate) override;
    void RemoveTransform() override;
    void TakeTransform(KavoMatrix3* out) override;
    /// Clears only the viewport when it is smaller than the target (the ES 2.0 device clears the whole target).
    void ClearTargetColor(const Color& color) override;
    void ClearDepthBuffer() override;
    void SetDepthState(CompareFunction function, bool writeDepth) override;
    void SetAlphaTest(CompareFunction function, int32_t reference) override;
    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) override;
    void SetBlendOverride(BlendFactor source, BlendFactor destination) override;
    void SetCullMode(bool cullBack, bool cullFront) override;
    void SetWorldTransform(const KavoTransform3D* matrix) override;
    void SetViewTransform(const KavoTransform3D* matrix) override;
    void SetProjectionTransform(const KavoTransform3D* matrix) override;
    bool SetTexture(int32_t stage, Image* image) override;
    void SetTextureWrap(int32_t stage, bool repeatU, bool repeatV) override;
    void SetTextureLinearFilter(int32_t stage, bool linear) override;
    void DrawMesh(Mesh* mesh, const KavoTransform3D& world, int32_t unused, bool setDefaults) override;

    /// Hands the vertices to GL in the format of MISC:VERTEXFORMAT; nothing when GL already has these vertices in
    /// that format.
    virtual void SetVertexPointers(const void* vertices) = 0;
    /// The arrays stay enabled until the format changes.
    virtual void EndVertexPointers() {}

    /// A RENDER state by its number.
    void SetRenderState(int32_t state, int32_t value);
    /// Binds the texture to the stage (0 = none) and sets the stage's MISC:TEXSCALE to (u, v, 1, 1).
    void SetTextureState(int32_t stage, const GLTexHolder& texture, float uScale, float vScale);
    /// MISC:VERTEXFORMAT and MISC:VERTEXSIZE, each only when it differs from the wanted value.
    void SetVertexFormat(uint32_t format, int32_t size);
    /// The first two floats of the stage's MISC:TEXSCALE.
    KavoVector2 GetTextureScale(int32_t stage);
    /// Makes the stage's next apply pass bind whatever is wanted then, as GL's binding is no longer known: for code
    /// that binds or deletes a texture on GL directly.
    void ForgetBoundTexture(int32_t stage);

    // ---- Textures (RenderDeviceTextures.inl) ---------------------------------------------------------------

    /// Replaces the (u, v) of `count` vertices by the stage's atlas transform of them, when it is on; the texture
    /// coordinates sit `offset` bytes into each vertex of `stride` bytes. Answers the offset, -1 when nothing ran.
    int32_t ApplyTextureTransform(int32_t stage, void* vertices, int32_t count, uint32_t format, int32_t stride,
                                  int32_t offset);

    // ---- Meshes (RenderDeviceMesh.inl) ---------------------------------------------------------------------

    bool LoadMesh(Mesh* mesh) override;

    // ---- Render targets (RenderDeviceTargets.inl, per-device BindFramebuffer) --------------------------------

    /// Binds the image's framebuffer (null: the screen image's), making its texture first; false when the image has
    /// none to be had.
    virtual bool SetRenderTarget(Image* image);
    /// Binds the framebuffer (0: the view's system framebuffer), drawing the batch first on every change.
    virtual bool BindFramebuffer(GLuint framebuffer) = 0;
    /// The viewport and 2D projection of the target (null: the screen).
    void SetTargetProjection(Image* image);

    StateManager& GetStateManager() { return *mStateManager; }

protected:
    BaseOpenGLRenderDevice(iPhoneOSGraphicsDriver* graphicsDriver, std::unique_ptr<StateManager> stateManager);

    /// The body of both devices' BindFramebuffer. On a change it draws the batch and forgets the target image, then
    /// asks `systemFramebuffer()` for the view's framebuffer and calls `bindOnGl(name)` (the API's bind, with what it
    /// does on leaving a framebuffer) only when GL's binding changes: 0 and the system framebuffer are one target.
    template <typename SystemFramebuffer, typename BindOnGl>
    bool SwitchFramebuffer(GLuint framebuffer, SystemFramebuffer&& systemFramebuffer, BindOnGl&& bindOnGl) {
        if (!BeginScene()) return false;
        if (framebuffer == this->mCurrentFramebuffer) return true;
        this->FlushBatch();
        this->mCurrentTargetImage = nullptr;
        const GLuint system = systemFramebuffer();
        const GLuint current = this->mCurrentFramebuffer;
        const bool reachesGl = framebuffer != 0 ? current != 0 || framebuffer != system : current != system;
        if (reachesGl) bindOnGl(framebuffer != 0 ? framebuffer : system);
        this->mCurrentFramebuffer = framebuffer;
        return true;
    }

    RenderDeviceContext* GetCurrentDeviceContext() const;
    /// Stage 0 without texture, as the untextured operations draw.
    void ClearTextureStage0();
    /// The top of the transform stack applied to a point; the point itself for an empty stack.
    KavoVector2 TransformPoint(float x, float y) const;
    /// The clears of the 3D interface: the colour buffer when a colour is given, else the depth buffer; with
    /// `onlyViewport` only the viewport's part of the target when the viewport is smaller. Draws the batch first and
    /// leaves every state as it was.
    void ClearTarget(const Color* color, bool onlyViewport);
    /// The scissor of the wanted viewport, unless the viewport covers the current target.
    void ScissorToViewport();
    /// The states a mesh draws with unless its caller keeps its own.
    void SetMeshDefaultStates();
    /// One piece of DrawMesh, which runs in `context` (the listener's calls end back there).
    void DrawMeshPiece(Mesh& mesh, const GLMeshPiece& piece, RenderStateManager::Context* context);

    std::unique_ptr<StateManager> mStateManager;
};

}  // namespace Kavo
