#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/GLVertex.h"

namespace Kavo {

class ImageRenderData;
class RenderSurface;
enum class TextureFormat : int32_t;
struct TextureLimits;
class iPhoneOSGraphicsDriver;
struct TexturePiece;

/// Sizes of the device's fixed buffers.
inline constexpr int32_t kBatchCapacity = 6144;       // vertices: 2048 triangles
inline constexpr size_t kScratchVertexBytes = 32768;  // DrawPrimitive's copy of a caller's array; grows past this
inline constexpr int32_t kMinTextureSize = 16;        // pixels, both devices
inline constexpr int32_t kMaxAspectRatio = 65536;     // longest over shortest side of a texture

/// The first layer of the GL devices' template: what both devices share that does not depend on the state manager's
/// type. It holds the device's fields (sizes, the vertex batch, the 2D transform stack, the targets) and the
/// machinery every operation uses: texture sizing and creation, direct drawing, batch flushing and the image-quad
/// emitters. `Device` is the concrete device, reached through Self() for what the upper layers define.
///
/// The template's bodies are split by subject into .inl files that the two concrete devices' .cpp files include
/// before instantiating it: RenderDeviceCore.inl (construction, contexts, scene, capabilities), RenderDeviceBatch.inl
/// (batch and emitters), RenderDevice2D.inl (the 2D operations), RenderDeviceTextures.inl, RenderDeviceTargets.inl,
/// RenderDevice3DOps.inl and RenderDeviceMesh.inl.
template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
class BaseRenderDevice : public RenderDevice3D {
public:
    using VertexType = Vertex;

    BaseRenderDevice(const BaseRenderDevice&) = delete;
    BaseRenderDevice& operator=(const BaseRenderDevice&) = delete;

    uint32_t GetCapabilities() override { return 0; }

    // ---- Texture sizing and creation (RenderDeviceTextures.inl, per-device CreateTexture/DeleteFramebuffer) -----

    /// Brings a wanted texture size within the device's limits; `partial` does not change the result.
    virtual void AdjustTextureSize(int32_t* width, int32_t* height, bool partial, bool mustBePow2, uint32_t imageFlags);
    /// A texture for one piece; a render target also gets storage and a framebuffer in the data's extra info.
    virtual TexHolder CreateTexture(int32_t width, int32_t height, TextureFormat format, bool renderTarget,
                                    ImageRenderData* data, TexturePiece* piece) = 0;
    /// Fills the texture with the image's width x height pixels from (x, y), padded where the image ends.
    virtual void UploadTexture(GLuint name, GLenum target, GLenum internalFormat, MemoryImage* image, int32_t x,
                               int32_t y, int32_t width, int32_t height, TextureFormat format);
    virtual void DeleteTexture(ImageRenderData* data, GLuint* name);
    virtual void DeleteFramebuffer(ImageRenderData* data, ExtraInfo* extra) = 0;
    /// The image whose texture a stage binds for the image: its atlas sheet, with the stage's texture-coordinate
    /// transform set to the image's place there, or the image itself with the transform off.
    virtual Image* ResolveAtlasImage(int32_t stage, Image* image);

    bool CreateImageTexture(MemoryImage* image) override;
    void RemoveImageTexture(MemoryImage* image) override;
    /// Never: the pixels of a GL texture are not read back.
    bool RecoverImageBits(MemoryImage*) override { return false; }

    // ---- Drawing (RenderDeviceBatch.inl) --------------------------------------------------------------------

    /// Draws the vertices at once, sending the pending states first when asked.
    virtual void DrawPrimitiveDirect(PrimitiveType type, int32_t primitiveCount, const void* vertices,
                                     int32_t vertexSize, uint32_t vertexFormat, bool applyStates);
    /// Sends the pending render states, drawing the batch first when there are any.
    virtual bool ApplyStates();
    /// Draws and empties the batch; nothing outside a scene.
    virtual void FlushBatch();

    /// The image-quad emitter: the source rectangle of the image, through the matrix and then moved by (x, y), over
    /// the image's texture pieces, clipped when the quad leaves the clip. Centred puts the rectangle's middle on the
    /// matrix origin. `blend` has no effect. False when the scene or the texture cannot be had.
    bool BltTransformed(Image* image, const TRect<int32_t>* clipRect, const Color& color, DrawMode drawMode,
                        const TRect<int32_t>& srcRect, const KavoMatrix3& matrix, bool blend, float x, float y,
                        bool centred);
    /// BltTransformed with the translation (x, y).
    bool BltFloat(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>* clipRect,
                  const Color& color, DrawMode drawMode);
    /// The axis-aligned emitter of the plain blits: no matrix work and no clipping.
    void BltAt(Image* image, float x, float y, const TRect<int32_t>& srcRect, const Color& color, DrawMode drawMode);

    // ---- Targets (RenderDeviceTargets.inl) ------------------------------------------------------------------

    /// The screen image, with the current surface drawing into its framebuffer.
    void SetScreenImage(Image* image);
    Image* SwapRenderSurface(Image** image, RenderSurface** surface) override;

    // ---- Fields other parts of the back end read ------------------------------------------------------------

    /// The sizes and rules of the device's textures.
    TextureLimits GetTextureLimits() const;
    int32_t GetMaxTextureWidth() const { return mMaxTextureWidth; }
    int32_t GetMaxTextureHeight() const { return mMaxTextureHeight; }
    bool TexturesMustBePow2() const { return mTexturesMustBePow2; }
    bool RenderTargetsMustBePow2() const { return mRenderTargetsMustBePow2; }
    int32_t GetDeviceVertexSize() const { return mVertexSize; }
    uint32_t GetDeviceVertexFormat() const { return mVertexFormat; }
    int32_t GetTargetWidth() const { return mTargetWidth; }
    int32_t GetTargetHeight() const { return mTargetHeight; }
    /// Set by the graphics driver's frame set-up, in pixels.
    void SetScreenSize(int32_t width, int32_t height) {
        mScreenWidth = width;
        mScreenHeight = height;
    }
    Image* GetScreenImage() const { return mScreenImage; }
    Image* GetCurrentTargetImage() const { return mCurrentTargetImage; }
    GLuint GetCurrentFramebuffer() const { return mCurrentFramebuffer; }
    iPhoneOSGraphicsDriver* GetGraphicsDriver() const { return mGraphicsDriver; }
    int32_t GetBatchedVertexCount() const { return mBatchUsed; }

protected:
    explicit BaseRenderDevice(iPhoneOSGraphicsDriver* graphicsDriver);
    ~BaseRenderDevice();

    Device& Self() { return static_cast<Device&>(*this); }

    /// Where one piece of a blit lands: its offset from the draw position, its size in source pixels and its texture
    /// coordinates.
    struct PieceQuad {
        float dx, dy, width, height;
        float uLeft, vTop, uRight, vBottom;
    };
    /// The scene, the atlas sheet of the image and the sheet's texture; null when any of them cannot be had.
    MemoryImage* PrepareBlit(Image* image);
    /// Walks the source rectangle over the sheet's texture pieces from the offset (ox, oy), binding each piece to
    /// stage 0 and handing its quad to `emit`.
    template <typename Emit>
    void ForEachPiece(MemoryImage& sheet, Image* image, const TRect<int32_t>& srcRect, float ox, float oy, Emit&& emit);
    void DrawTransformed(MemoryImage& sheet, Image* image, const TRect<int32_t>* clipRect, uint32_t color,
                         const TRect<int32_t>& srcRect, const KavoMatrix3& matrix, float x, float y, bool centred);
    /// True when the clip asks for clipping: given, and not the whole current target.
    bool ClipNeeded(const TRect<int32_t>* clipRect) const;

    friend class ImageRenderData;

    int32_t mMinTextureWidth = kMinTextureSize;
    int32_t mMinTextureHeight = kMinTextureSize;
    int32_t mMaxTextureWidth = 0;
    int32_t mMaxTextureHeight = 0;
    int32_t mMaxAspectRatio = kMaxAspectRatio;
    bool mTexturesMustBePow2 = false;
    bool mRenderTargetsMustBePow2 = false;
    int32_t mVertexSize = static_cast<int32_t>(sizeof(Vertex));
    uint32_t mVertexFormat = Vertex::kFormat;
    int32_t mScreenWidth = 0;  // pixels of the view, set by the frame set-up
    int32_t mScreenHeight = 0;
    int32_t mTargetWidth = 0;  // of the current target, set with its projection
    int32_t mTargetHeight = 0;
    bool mSceneBegun = false;
    std::vector<KavoMatrix3> mTransformStack;  // back = top
    std::unique_ptr<Vertex[]> mBatch;
    int32_t mBatchUsed = 0;  // always a multiple of 3
    int32_t mBatchCapacity = kBatchCapacity;
    iPhoneOSGraphicsDriver* mGraphicsDriver;  // not owned; outlives the device
    std::vector<uint8_t> mScratchVertices;
    RenderContextHandle mCurrentContext;
    Image* mCurrentTargetImage = nullptr;      // its framebuffer is bound; null after a bare framebuffer change
    GLuint mCurrentFramebuffer = 0;            // 0: the view's system framebuffer
    RenderSurface* mCurrentSurface = nullptr;  // one of mSurfaces
    std::vector<std::unique_ptr<RenderSurface>> mSurfaces;  // every surface the device made
    Image* mScreenImage = nullptr;                          // the default render target, not owned
    std::optional<bool> mUploadsBgra;                       // GL takes BGRA bytes; asked on the first upload
};

}  // namespace Kavo
