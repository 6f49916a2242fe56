#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/RenderDevice.h"

// The textures a GL device keeps for one image. A large image is cut into a grid of pieces, each one texture no
// larger than the device allows; the record remembers what the image looked like when its textures were last
// filled, so that asking for them before every draw costs a few comparisons.

namespace Kavo {

class Image;
class MemoryImage;
class RenderDevice3D;

/// One GL texture; copied by value.
struct GLTexHolder {
    GLuint mName = 0;  // 0: no texture
    GLenum mTarget = GL_TEXTURE_2D;

    GLTexHolder() = default;
    explicit GLTexHolder(GLuint name) : mName(name) {}
    bool operator==(const GLTexHolder&) const = default;
};

/// One tile of an image and its texture. The cube and volume slots are never filled on these devices.
struct TexturePiece {
    GLTexHolder mTexture2D;
    GLTexHolder mCubeTexture;
    GLTexHolder mVolumeTexture;
    GLenum mInternalFormat = 0;  // what CreateTexture chose for the tile
    int32_t mWidth = 0;          // pixels of texture, padding included
    int32_t mHeight = 0;
};

/// The framebuffer side of an image: the framebuffer object of a render target, or the system framebuffer of the
/// screen image.
struct GLExtraRenderDataInfo {
    GLuint mFramebuffer = 0;
    GLuint mSecondName = 0;         // a further texture of the image, deleted with the framebuffer
    bool mOwnsFramebuffer = true;   // clear when the names belong to someone else (the view's system framebuffer)
    bool mTextureNotOwned = false;  // set for textures made elsewhere: deleting the record leaves them alive
};

/// What the pixels were uploaded for, and so how a render target stores them.
enum class TextureFormat : int32_t {
    None = 0,         // no usable texture: creation failed, or the image is a cube or volume map
    Translucent = 1,  // some pixel is transparent or translucent; render targets store RGBA 4444
    Opaque = 16,      // every pixel is opaque; render targets store RGB 565
};

/// Every piece of an image is this size, whatever the image's, when it carries ImageFlag::FixedTiles.
inline constexpr int32_t kFixedTileSide = 64;

/// What a device allows of its textures, in pixels.
struct TextureLimits {
    int32_t mMinWidth = 0;
    int32_t mMinHeight = 0;
    int32_t mMaxWidth = 0;
    int32_t mMaxHeight = 0;
    int32_t mMaxAspectRatio = 0;  // longest over shortest side
    bool mTexturesMustBePow2 = false;
    bool mRenderTargetsMustBePow2 = false;
};

/// Brings a wanted texture size within the limits: 64 x 64 for ImageFlag::FixedTiles, else each side to a power of
/// two when asked (the maximum when it reaches it), clamped to the minimum and, except for render targets, to the
/// maximum; then the shorter side doubles until the aspect ratio is within the limit.
void AdjustTextureSize(const TextureLimits& limits, int32_t* width, int32_t* height, bool mustBePow2,
                       uint32_t imageFlags);

/// The textures of one image on one device. The device makes it on the image's first draw, stores it in the image's
/// render-data pointer and deletes it in RemoveImageTexture; nothing else frees it.
///
/// The steps that make and fill textures are templates over the concrete device, whose texture operations they call;
/// their bodies are compiled with the devices.
class ImageRenderData {
public:
    explicit ImageRenderData(RenderDevice3D* device) : mDevice(device) {}
    ImageRenderData(const ImageRenderData&) = delete;
    ImageRenderData& operator=(const ImageRenderData&) = delete;

    /// The record a device stored in the image, or null.
    static ImageRenderData* Of(const Image& image);

    /// Makes the textures match the image when its size, pixels or flags moved since the last fill.
    template <typename Device>
    void Update(Device& device, MemoryImage& image);
    /// Lays the pieces out again when the size, format or flags changed, then makes and fills the textures.
    template <typename Device>
    void Build(Device& device, MemoryImage& image);
    /// Cuts the image into pieces as the device's limits allow, by the flags recorded in the data; makes no texture.
    void LayoutPieces(const TextureLimits& limits, const MemoryImage& image);
    /// Deletes every texture and the framebuffer, and forgets the pieces.
    template <typename Device>
    void DeleteTextures(Device& device);

    /// Batches textured triangles from the first piece's texture, moved by (tx, ty) and clipped when the clip asks
    /// for it; `color` (packed R, G, B, A) stands in for a vertex colour of 0. Draws nothing for an image of more
    /// than one piece, whose triangles no single texture could hold.
    template <typename Device>
    void BltTriangles(Device& device, const TriVertexTriangle* triangles, int32_t count, uint32_t color, float tx,
                      float ty, const TRect<int32_t>* clipRect);

    /// The texture holding source pixel (x, y) of the drawn image, and the texture coordinates of the part of the
    /// wanted width x height that lies on that piece; the two sizes are cut back to that part, so a caller walking a
    /// rectangle asks again for the rest. No texture for cube and volume maps, which then change nothing.
    GLTexHolder GetTexturePiece(const Image& image, int32_t x, int32_t y, int32_t* width, int32_t* height, float* uLeft,
                                float* vTop, float* uRight, float* vBottom) const;

    bool IsCubeOrVolumeMap() const;

    RenderDevice3D* mDevice;            // the device that owns the textures
    std::vector<TexturePiece> mPieces;  // row after row: index = column + row * mColumns
    GLExtraRenderDataInfo mExtra;
    bool mNoUpload = false;  // the textures are made elsewhere: only the flags follow the image
    int32_t mWidth = 0;      // the image's size at the last fill
    int32_t mHeight = 0;
    int32_t mColumns = 0;
    int32_t mRows = 0;
    int32_t mTileWidth = kFixedTileSide;  // every piece but those of the last column and row
    int32_t mTileHeight = kFixedTileSide;
    int32_t mChangeCount = 0;  // the image's MemoryImage::mChangeCount at the last fill
    // The image's size in tiles; above 1.0 the image spans several pieces that way, below it the texture is padded.
    float mExtentU = 0.0f;
    float mExtentV = 0.0f;
    TextureFormat mFormat = TextureFormat::None;
    uint32_t mFlags = 0;  // the image's flag word at the last fill
};

/// Copies the image's pixels from (x, y) on into a width x height buffer, row after row. Where the image ends first,
/// the last copied pixel of each row fills the rest of that row and the last copied row the rest of the buffer, so
/// that a padded texture's edge texels repeat the image's edge. Palette images are translated through their palette.
void CopyImageRect(uint32_t* buffer, MemoryImage& image, int32_t x, int32_t y, int32_t width, int32_t height);

/// Turns 0xAARRGGBB words, which lie in memory as the bytes B, G, R, A, into words whose bytes read R, G, B, A: the
/// upload format of a GL that takes no BGRA.
void SwapRedAndBlue(uint32_t* pixels, size_t count);

}  // namespace Kavo
