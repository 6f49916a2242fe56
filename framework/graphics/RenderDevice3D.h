#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/RenderDevice.h"

namespace Kavo {

class Image;
class MemoryImage;
class Mesh;
class RenderEffect;
class RenderEffectDefinition;
class RenderSurface;

/// Blend factors of the render states "SRCBLEND" and "DESTBLEND" and of the blend override. Any other value blends
/// as One; (One, Zero) switches blending off.
enum class BlendFactor : int32_t {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestColor = 9,
    InvDestColor = 10,
    SrcAlphaSaturate = 11,
    NoOverride = 0xFFFF,  // in an override state: the draw mode chooses the factor
};

/// Comparisons of the depth and alpha tests. Always, and any value outside the list, passes every fragment and
/// switches the test off.
enum class CompareFunction : int32_t {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

/// What a vertex array draws. Any other code draws nothing.
enum class PrimitiveType : int32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

/// The vertices a primitive count of the type needs: 0 for an unknown type.
constexpr int32_t PrimitiveVertexCount(PrimitiveType type, int32_t primitives) {
    switch (type) {
        case PrimitiveType::PointList:
            return primitives;
        case PrimitiveType::LineList:
            return 2 * primitives;
        case PrimitiveType::LineStrip:
            return primitives + 1;
        case PrimitiveType::TriangleList:
            return 3 * primitives;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            return primitives + 2;
    }
    return 0;
}

/// Bits of a vertex format word: the components of a vertex, which follow each other in the order of the list below
/// (position, normal, diffuse, specular, texture sets). Exactly one position bit is set.
namespace VertexFormat {
inline constexpr uint32_t kFixedTexCoords = 0x0001;  // texture values are signed 16-bit, 13 fraction bits, not floats
inline constexpr uint32_t kPositionXYZ = 0x0002;     // three floats
inline constexpr uint32_t kPositionXYZW = 0x0004;    // four floats, already in screen pixels
inline constexpr uint32_t kNormal = 0x0010;          // three floats
inline constexpr uint32_t kDiffuse = 0x0040;         // bytes R, G, B, A
inline constexpr uint32_t kSpecular = 0x0080;        // four bytes that no drawing reads
inline constexpr uint32_t kOneTexSet = 0x0100;
inline constexpr uint32_t kTwoTexSets = 0x0200;
inline constexpr uint32_t kTexSetCountMask = 0x0F00;
inline constexpr int32_t kTexSetCountShift = 8;
inline constexpr uint32_t kPositionXY = 0x1000;       // two floats
inline constexpr uint32_t kPositionFixed16 = 0x2000;  // two signed 16-bit numbers with 4 fraction bits
/// Two bits per texture set from bit 16 give its value count.
inline constexpr int32_t kTexSetSizeShift = 16;
enum class TexSetSize : uint32_t { Two = 0, Three = 1, Four = 2, One = 3 };

/// The ES 2.0 device's own vertex: x, y, colour, u, v as floats and bytes.
inline constexpr uint32_t kGL20Vertex = kPositionXY | kDiffuse | kOneTexSet;
/// The ES 1.1 device's own vertex: fixed-point position and texture coordinates.
inline constexpr uint32_t kGL11Vertex = kPositionFixed16 | kDiffuse | kOneTexSet | kFixedTexCoords;
/// The particle batch's vertex: x, y, z, w, diffuse 0xAARRGGBB at byte 16 (0 = the draw colour), u, v at 24.
inline constexpr uint32_t kTransformedVertex = kPositionXYZW | kDiffuse | kSpecular | kOneTexSet;

constexpr int32_t TexSetCount(uint32_t format) {
    return static_cast<int32_t>((format & kTexSetCountMask) >> kTexSetCountShift);
}
/// Sets past the eighth have no size bits in the word: they hold two values.
constexpr TexSetSize GetTexSetSize(uint32_t format, int32_t set) {
    const int32_t shift = kTexSetSizeShift + 2 * set;
    if (shift >= 32) return TexSetSize::Two;
    return static_cast<TexSetSize>((format >> shift) & 3u);
}
constexpr int32_t TexSetValues(uint32_t format, int32_t set) {
    switch (GetTexSetSize(format, set)) {
        case TexSetSize::One:
            return 1;
        case TexSetSize::Three:
            return 3;
        case TexSetSize::Four:
            return 4;
        case TexSetSize::Two:
            break;
    }
    return 2;
}
/// Bytes of the position: its kind, fixed-point first, then two, three and four floats.
constexpr int32_t PositionSize(uint32_t format) {
    if (format & kPositionFixed16) return 4;
    if (format & kPositionXY) return 8;
    if (format & kPositionXYZ) return 12;
    if (format & kPositionXYZW) return 16;
    return 0;
}
/// Bytes of texture set `set`: its values take 2 bytes each with kFixedTexCoords and 4 without.
constexpr int32_t TexSetBytes(uint32_t format, int32_t set) {
    return TexSetValues(format, set) * ((format & kFixedTexCoords) ? 2 : 4);
}
/// Bytes before the first texture set: the position, a normal and both colours.
constexpr int32_t TexSetsOffset(uint32_t format) {
    int32_t offset = PositionSize(format);
    if (format & kNormal) offset += 12;
    if (format & kDiffuse) offset += 4;
    if (format & kSpecular) offset += 4;
    return offset;
}
/// Byte offset of texture set `set` in a vertex of the format; -1 when the format has no such set.
constexpr int32_t TexCoordOffset(uint32_t format, int32_t set) {
    if (set < 0 || set >= TexSetCount(format)) return -1;
    int32_t offset = TexSetsOffset(format);
    for (int32_t before = 0; before < set; ++before) offset += TexSetBytes(format, before);
    return offset;
}
/// Bytes of one vertex of the format.
constexpr int32_t VertexSize(uint32_t format) {
    int32_t size = TexSetsOffset(format);
    for (int32_t set = 0; set < TexSetCount(format); ++set) size += TexSetBytes(format, set);
    return size;
}
/// Byte offset of the diffuse colour: it follows the position and a normal.
constexpr int32_t DiffuseOffset(uint32_t format) {
    return TexSetsOffset(format & ~(kDiffuse | kSpecular));
}
/// The bytes of a texture set as the GL devices hand it to GL: two values, floats unless the one set is fixed-point.
inline constexpr int32_t kArrayTexSetBytes = 8;
inline constexpr int32_t kArrayFixedTexSetBytes = 4;
/// Bytes of a vertex that the GL devices' vertex arrays read. They take two values of every texture set whatever
/// its size bits say, so this may exceed VertexSize.
constexpr int32_t ArrayReadSize(uint32_t format) {
    const int32_t sets = TexSetsOffset(format);
    if (format & kTwoTexSets) return sets + 2 * kArrayTexSetBytes;
    if (format & kOneTexSet) return sets + ((format & kFixedTexCoords) ? kArrayFixedTexSetBytes : kArrayTexSetBytes);
    return sets;
}
static_assert(VertexSize(kGL20Vertex) == 20 && VertexSize(kGL11Vertex) == 12 && VertexSize(kTransformedVertex) == 32);
static_assert(TexCoordOffset(kTransformedVertex, 0) == 24 && DiffuseOffset(kTransformedVertex) == 16);
static_assert(ArrayReadSize(kGL20Vertex) == 20 && ArrayReadSize(kGL11Vertex) == 12 &&
              ArrayReadSize(kTransformedVertex) == 32);
}  // namespace VertexFormat

/// Bits of `Flush`.
namespace FlushFlag {
inline constexpr uint32_t kBatch = 0x01;     // draw what the vertex batch holds
inline constexpr uint32_t kEndScene = 0x02;  // close the scene (implies kBatch)
inline constexpr uint32_t kStates = 0x10;    // draw the batch and send every pending render state, so that GL state
                                             // can be changed outside the device
}  // namespace FlushFlag

/// Bits of `GetCapabilities`.
namespace DeviceCapability {
inline constexpr uint32_t kPixelShaders = 0x002;   // a mesh loads its bump texture
inline constexpr uint32_t kVertexShaders = 0x004;  // a shader effect compiles its passes
inline constexpr uint32_t kRenderTargets = 0x008;  // images can be drawn into
inline constexpr uint32_t kShaderEffects = 0x100;  // render effects run programs of their own
}  // namespace DeviceCapability

/// The texts `GetInfoString` answers; any other number answers the empty string.
enum class DeviceInfo : int32_t {
    VendorAndRenderer = 0,
    Version = 1,
    Capabilities = 6,
};

/// The interface of a device that draws on the GPU: besides the 2D operations, code that builds its own geometry
/// (the particle batch, render effects, meshes, the graphics driver) reaches the vertex arrays, clears, depth, alpha
/// and colour-mask states, transforms, the viewport, texture stages, render targets, effects and meshes here.
///
/// Every call comes from the thread whose GL context is current; the device takes no lock.
class RenderDevice3D : public RenderDevice {
public:
    RenderDevice3D* Get3D() override { return this; }

    /// Works through the FlushFlag bits; answers true.
    virtual bool Flush(uint32_t flags) = 0;
    /// DeviceCapability bits.
    virtual uint32_t GetCapabilities() = 0;
    virtual std::string GetInfoString(DeviceInfo which) = 0;
    virtual void GetScreenSize(int32_t* width, int32_t* height) = 0;
    virtual bool IsSceneBegun() = 0;

    // ---- Image textures ---------------------------------------------------------------------------------------

    /// Makes or refreshes the image's textures, then lets the image give up its memory pixels when it carries the
    /// render-target flag or had asked to give them up; true when the image has a usable texture.
    virtual bool CreateImageTexture(MemoryImage* image) = 0;
    /// Draws what is batched, then deletes the image's textures and its render data.
    virtual void RemoveImageTexture(MemoryImage* image) = 0;
    /// Reads an image's texture back into its pixels; false when the device cannot.
    virtual bool RecoverImageBits(MemoryImage* image) = 0;

    // ---- Render targets ---------------------------------------------------------------------------------------

    /// Trades the image's render data and the device's current surface with the two given; answers the image, or
    /// null when *image is null.
    virtual Image* SwapRenderSurface(Image** image, RenderSurface** surface) = 0;

    // ---- Vertex arrays ----------------------------------------------------------------------------------------

    /// Applies texture stage 0's atlas transform to texture set 0 of the vertices; -1 when the format has no set.
    virtual int32_t TransformTexCoords(uint32_t format, void* vertices, int32_t count, int32_t stride) = 0;
    /// Draws the caller's vertices at once, in their own format. Pre-transformed vertices are moved by
    /// (tx + 0.5, ty + 0.5) and take the colour where their own is 0.
    virtual void DrawPrimitive(uint32_t format, PrimitiveType type, const void* vertices, int32_t primitiveCount,
                               const Color* color, DrawMode drawMode, float tx, float ty, bool linearFilter,
                               bool skipTexTransform) = 0;
    /// The z of every batched 2D vertex; neither device vertex stores one.
    virtual void SetBltDepth(float z) = 0;

    // ---- The 2D transform stack: its top applies to all 2D drawing and to pre-transformed arrays ----------------

    /// Pushes the matrix, or the product top x matrix when asked to concatenate onto a non-empty stack.
    virtual void PushTransform(const KavoMatrix3& matrix, bool concatenate) = 0;
    virtual void RemoveTransform() = 0;
    /// Copies the top (the identity for an empty stack) and removes it.
    virtual void TakeTransform(KavoMatrix3* out) = 0;

    // ---- Clears and per-fragment states -----------------------------------------------------------------------

    /// Clears the current target's colour to the colour; unlike ClearColorBuffer it does not open the scene.
    virtual void ClearTargetColor(const Color& color) = 0;
    virtual void ClearDepthBuffer() = 0;
    /// The depth test stays on while depth is written, even with Always.
    virtual void SetDepthState(CompareFunction function, bool writeDepth) = 0;
    virtual void SetAlphaTest(CompareFunction function, int32_t reference) = 0;
    virtual void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) = 0;
    /// Replaces the factors the draw mode would choose until both are NoOverride again.
    virtual void SetBlendOverride(BlendFactor source, BlendFactor destination) = 0;
    /// Culls back faces when the first is set, else front faces when the second is, else nothing.
    virtual void SetCullMode(bool cullBack, bool cullFront) = 0;

    // ---- Transforms and the viewport --------------------------------------------------------------------------

    /// Null stands for the identity.
    virtual void SetWorldTransform(const KavoTransform3D* matrix) = 0;
    virtual void SetViewTransform(const KavoTransform3D* matrix) = 0;
    virtual void SetProjectionTransform(const KavoTransform3D* matrix) = 0;
    /// In the current target's pixels; on the screen in game pixels, which the device turns into the view's.
    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minZ, float maxZ) = 0;

    // ---- Texture stages ---------------------------------------------------------------------------------------

    /// Null leaves the stage without texture. False when the image has no usable texture; the stage keeps its own.
    virtual bool SetTexture(int32_t stage, Image* image) = 0;
    virtual void SetTextureWrap(int32_t stage, bool repeatU, bool repeatV) = 0;
    virtual void SetTextureLinearFilter(int32_t stage, bool linear) = 0;

    // ---- Effects and meshes -----------------------------------------------------------------------------------

    /// The device's effect for the definition, made on first use; the device owns it.
    virtual RenderEffect* GetRenderEffect(RenderEffectDefinition* definition) = 0;
    /// Reads the mesh file named by the mesh's path into the mesh; false on failure.
    virtual bool LoadMesh(Mesh* mesh) = 0;
    /// Draws every piece of the mesh under the world matrix; `setDefaults` first sets the device's mesh states.
    virtual void DrawMesh(Mesh* mesh, const KavoTransform3D& world, int32_t unused, bool setDefaults) = 0;

protected:
    RenderDevice3D() = default;
    RenderDevice3D(const RenderDevice3D&) = default;
    RenderDevice3D& operator=(const RenderDevice3D&) = default;
    ~RenderDevice3D() = default;
};

}  // namespace Kavo
