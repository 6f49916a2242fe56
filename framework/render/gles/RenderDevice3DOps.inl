// The 3D interface of the GL devices: caller vertex arrays, clears, per-fragment states, transforms, texture stages
// and mesh drawing. Included by the two concrete devices' .cpp files before they instantiate the templates; the
// operations each device has of its own are in iPhoneOSRenderDevice3D.cpp.

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/BaseOpenGLRenderDevice.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/GLStateManager.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/ImageRenderData.h"
#include "framework/render/gles/Mesh.h"

namespace Kavo {

namespace Device3D {

/// Calls `call` with the GL table of the device's API.
template <typename Device, typename Call>
decltype(auto) WithGl(Call&& call) {
    if constexpr (Device::kApi == GlesApi::ES20) {
        return call(Gles2());
    } else {
        return call(Gles1());
    }
}

constexpr GLenum GlPrimitiveMode(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::PointList:
            return GL_POINTS;
        case PrimitiveType::LineList:
            return GL_LINES;
        case PrimitiveType::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan:
            return GL_TRIANGLE_FAN;
        case PrimitiveType::TriangleList:
            break;
    }
    return GL_TRIANGLES;
}

/// A pre-transformed vertex is moved by this much on top of the caller's offset, so that a position on a whole
/// pixel samples that pixel's centre (the particle batch takes it off its offsets beforehand).
inline constexpr float kPixelCentreOffset = 0.5f;
/// The second texture set lies this far after the first.
inline constexpr int32_t kSecondTexSetOffset = 8;

/// What the mesh drawing sets, unless the caller keeps its own states.
inline constexpr float kMeshBltDepth = 0.5f;
inline constexpr int32_t kMeshLighting = 1;
inline constexpr int32_t kMeshCullMode = 3;
inline constexpr int32_t kMeshAmbient = 0x40404040;

inline float ReadFloat(const uint8_t* at) {
    float value = 0.0f;
    std::memcpy(&value, at, sizeof value);
    return value;
}
inline void WriteFloat(uint8_t* at, float value) {
    std::memcpy(at, &value, sizeof value);
}

/// Multiplies the two float texture values `offset` bytes into the vertex by the stage's scale, when the vertex
/// holds them.
inline void ScaleTexSet(uint8_t* vertex, int32_t offset, int32_t stride, const KavoVector2& scale) {
    if (offset + 8 > stride) return;
    WriteFloat(vertex + offset, ReadFloat(vertex + offset) * scale.x);
    WriteFloat(vertex + offset + 4, ReadFloat(vertex + offset + 4) * scale.y);
}

/// The committed texture of a stage that the device no longer knows: no texture has this name.
inline constexpr int32_t kUnknownTextureName = -1;

/// How DrawPrimitive turns a caller's pre-transformed vertices into what GL draws, in its scratch copy.
struct TransformedConversion {
    uint32_t format = 0;
    int32_t stride = 0;
    uint32_t drawColor = 0;  // packed; replaces a colour word of 0
    float tx = 0.0f;         // moves every vertex, with the pixel centre offset
    float ty = 0.0f;
    KavoVector2 scale0;  // of texture sets 0 and 1
    KavoVector2 scale1;
    const KavoMatrix3* matrix = nullptr;  // the 2D transform on top of all, or none
};

/// Moves each vertex, repacks its 0xAARRGGBB colour to the bytes R, G, B, A (0 taking the draw colour), scales its
/// float texture sets by their stages' scales and puts its position through the 2D transform.
inline void ConvertTransformed(uint8_t* vertices, int32_t count, const TransformedConversion& c) {
    const int32_t sets = (c.format & VertexFormat::kFixedTexCoords) == 0 ? VertexFormat::TexSetCount(c.format) : 0;
    const int32_t texOffset = VertexFormat::TexSetsOffset(c.format);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* vertex = vertices + size_t(i) * size_t(c.stride);
        KavoVector2 position(ReadFloat(vertex) + c.tx + kPixelCentreOffset,
                             ReadFloat(vertex + 4) + c.ty + kPixelCentreOffset);
        if ((c.format & VertexFormat::kDiffuse) != 0) {
            // The colour follows the position and a normal: byte 16 of the usual vertex, which has no normal.
            uint8_t* colorAt = vertex + VertexFormat::DiffuseOffset(c.format);
            uint32_t argb = 0;
            std::memcpy(&argb, colorAt, sizeof argb);
            const uint32_t packed = argb == 0 ? c.drawColor : PackArgb(argb);
            std::memcpy(colorAt, &packed, sizeof packed);
        }
        if (sets >= 1) ScaleTexSet(vertex, texOffset, c.stride, c.scale0);
        if (sets >= 2) ScaleTexSet(vertex, texOffset + kSecondTexSetOffset, c.stride, c.scale1);
        if (c.matrix != nullptr) position = *c.matrix * position;
        WriteFloat(vertex, position.x);
        WriteFloat(vertex + 4, position.y);
    }
}

}  // namespace Device3D

// ---- Vertex arrays ------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
int32_t BaseOpenGLRenderDevice<Vertex, StateManager, Device>::TransformTexCoords(uint32_t format, void* vertices,
                                                                                 int32_t count, int32_t stride) {
    const int32_t offset = this->Self().GetTexCoordOffset(format, 0);
    if (offset < 0) return offset;
    return ApplyTextureTransform(0, vertices, count, format, stride, offset);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::DrawPrimitive(uint32_t format, PrimitiveType type,
                                                                         const void* vertices, int32_t primitiveCount,
                                                                         const Color* color, DrawMode drawMode,
                                                                         float tx, float ty, bool linearFilter,
                                                                         bool skipTexTransform) {
    const int32_t vertexCount = PrimitiveVertexCount(type, primitiveCount);
    if (vertexCount <= 0 || primitiveCount <= 0 || vertices == nullptr || !BeginScene()) return;
    this->FlushBatch();
    RenderStateManager::Context* context = mStateManager->GetContext();
    context->SaveMark();

    const uint32_t drawColor = color != nullptr ? PackColor(*color) : PackColor(Color(255, 255, 255));
    ApplyBlendMode(drawMode);
    SetTextureLinearFilter(0, linearFilter);
    SetVertexFormat(format, GetVertexSize(format));
    const bool transformed = (format & VertexFormat::kPositionXYZW) != 0;
    if (!transformed) mStateManager->SetInt(MiscState::MODE3D, 1);
    mStateManager->ApplyStates();

    const int32_t stride = mStateManager->GetInt(MiscState::VERTEXSIZE);
    const size_t bytes = size_t(vertexCount) * size_t(std::max(stride, 0));
    std::vector<uint8_t>& scratch = this->mScratchVertices;
    const void* drawn = vertices;
    const auto copyToScratch = [&] {
        if (scratch.size() < bytes) scratch.resize(bytes);
        std::memcpy(scratch.data(), vertices, bytes);
        drawn = scratch.data();
    };

    if (transformed) {
        copyToScratch();
        Device3D::TransformedConversion conversion;
        conversion.format = format;
        conversion.stride = stride;
        conversion.drawColor = drawColor;
        conversion.tx = tx;
        conversion.ty = ty;
        conversion.scale0 = GetTextureScale(0);
        conversion.scale1 = GetTextureScale(1);
        if (!this->mTransformStack.empty()) conversion.matrix = &this->mTransformStack.back();
        Device3D::ConvertTransformed(scratch.data(), vertexCount, conversion);
    }
    if (!skipTexTransform) {
        if (drawn != scratch.data()) copyToScratch();
        const int32_t texOffset = this->Self().GetTexCoordOffset(format, 0);
        if (texOffset >= 0) ApplyTextureTransform(0, scratch.data(), vertexCount, format, stride, texOffset);
    }

    this->Self().SetVertexPointers(drawn);
    Device3D::WithGl<Device>([&](const auto& gl) { gl.DrawArrays(Device3D::GlPrimitiveMode(type), 0, vertexCount); });
    this->Self().EndVertexPointers();
    context->RestoreMark();
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetBltDepth(float z) {
    mStateManager->SetFloat(MiscState::BLTDEPTH, z);
}

// ---- The 2D transform stack ---------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::PushTransform(const KavoMatrix3& matrix, bool concatenate) {
    std::vector<KavoMatrix3>& stack = this->mTransformStack;
    if (stack.empty() || !concatenate) {
        stack.push_back(matrix);
    } else {
        stack.push_back(stack.back() * matrix);
    }
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::RemoveTransform() {
    if (!this->mTransformStack.empty()) this->mTransformStack.pop_back();
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::TakeTransform(KavoMatrix3* out) {
    if (this->mTransformStack.empty()) {
        out->LoadIdentity();
    } else {
        *out = this->mTransformStack.back();
    }
    RemoveTransform();
}

// ---- Clears -------------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::ClearTarget(const Color* color, bool onlyViewport) {
    this->FlushBatch();
    RenderStateManager::Context* context = mStateManager->GetContext();
    context->SaveMark();
    if (onlyViewport) ScissorToViewport();
    if (color == nullptr) mStateManager->SetInt(RenderStateId::ZWRITEENABLE, 1);  // glClear obeys the depth mask
    this->Self().ApplyStates();
    Device3D::WithGl<Device>([&](const auto& gl) {
        if (color != nullptr) {
            GLStateCache::ClearColor(float(color->mRed) / 255.0f, float(color->mGreen) / 255.0f,
                                     float(color->mBlue) / 255.0f, float(color->mAlpha) / 255.0f);
            gl.Clear(GL_COLOR_BUFFER_BIT);
        } else {
            gl.ClearDepthf(1.0f);
            gl.Clear(GL_DEPTH_BUFFER_BIT);
        }
    });
    context->RestoreMark();
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::ScissorToViewport() {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    mStateManager->GetViewport(&x, &y, &width, &height);
    const Image* target = this->mCurrentTargetImage;
    const int32_t targetWidth = target != nullptr ? target->GetWidth() : this->mScreenWidth;
    const int32_t targetHeight = target != nullptr ? target->GetHeight() : this->mScreenHeight;
    if (x == 0 && y == 0 && width == targetWidth && height == targetHeight) return;
    mStateManager->SetScissor(x, y, width, height, true);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::ClearTargetColor(const Color& color) {
    ClearTarget(&color, /*onlyViewport=*/true);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::ClearDepthBuffer() {
    ClearTarget(nullptr, /*onlyViewport=*/true);
}

// ---- Per-fragment states ------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetDepthState(CompareFunction function, bool writeDepth) {
    // Writing depth needs the test on, even one that passes everything.
    mStateManager->SetInt(RenderStateId::ZENABLE, function != CompareFunction::Always || writeDepth ? 1 : 0);
    mStateManager->SetInt(RenderStateId::ZWRITEENABLE, writeDepth ? 1 : 0);
    mStateManager->SetInt(RenderStateId::ZFUNC, static_cast<int32_t>(function));
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetAlphaTest(CompareFunction function, int32_t reference) {
    mStateManager->SetInt(RenderStateId::ALPHATESTENABLE, function != CompareFunction::Always ? 1 : 0);
    mStateManager->SetInt(RenderStateId::ALPHAFUNC, static_cast<int32_t>(function));
    mStateManager->SetInt(RenderStateId::ALPHAREF, reference);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetColorWriteMask(bool red, bool green, bool blue,
                                                                             bool alpha) {
    const int32_t mask = (red ? ColorWrite::kRed : 0) | (green ? ColorWrite::kGreen : 0) |
                         (blue ? ColorWrite::kBlue : 0) | (alpha ? ColorWrite::kAlpha : 0);
    mStateManager->SetInt(RenderStateId::COLORWRITE, mask);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetBlendOverride(BlendFactor source,
                                                                            BlendFactor destination) {
    mStateManager->SetInt(MiscState::SRCBLENDOVERRIDE, static_cast<int32_t>(source));
    mStateManager->SetInt(MiscState::DESTBLENDOVERRIDE, static_cast<int32_t>(destination));
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetCullMode(bool cullBack, bool cullFront) {
    const CullMode mode = cullBack ? CullMode::Back : cullFront ? CullMode::Front : CullMode::None;
    mStateManager->SetInt(MiscState::CULLMODE, static_cast<int32_t>(mode));
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetRenderState(int32_t state, int32_t value) {
    mStateManager->SetInt(mStateManager->Render(state), value);
}

// ---- Transforms ---------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetWorldTransform(const KavoTransform3D* matrix) {
    mStateManager->SetTransform(TransformType::WORLD, matrix != nullptr ? *matrix : KavoTransform3D());
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetViewTransform(const KavoTransform3D* matrix) {
    mStateManager->SetTransform(TransformType::VIEW, matrix != nullptr ? *matrix : KavoTransform3D());
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetProjectionTransform(const KavoTransform3D* matrix) {
    mStateManager->SetTransform(TransformType::PROJECTION, matrix != nullptr ? *matrix : KavoTransform3D());
}

// ---- Texture stages -----------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
bool BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetTexture(int32_t stage, Image* image) {
    if (image == nullptr) {
        SetTextureState(stage, GLTexHolder(), 1.0f, 1.0f);
        ForgetBoundTexture(stage);
        return true;
    }
    Image* sheet = this->Self().ResolveAtlasImage(stage, image);
    MemoryImage* memory = sheet != nullptr ? sheet->AsMemoryImage() : nullptr;
    if (memory == nullptr || !this->Self().CreateImageTexture(memory)) return false;
    const ImageRenderData* data = ImageRenderData::Of(*memory);
    if (data == nullptr || data->mPieces.empty()) return false;
    // Coordinates 0 to 1 cover the image inside its padded texture.
    SetTextureState(stage, data->mPieces.front().mTexture2D, float(memory->GetWidth()) / float(data->mTileWidth),
                    float(memory->GetHeight()) / float(data->mTileHeight));
    return true;
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::ForgetBoundTexture(int32_t stage) {
    // Whoever clears a stage is about to bind textures of its own behind the device (the streaming driver does):
    // the stage's committed name becomes one no texture has, so the next apply pass binds whatever is wanted then,
    // a texture or none.
    RenderStateManager::State& texture = mStateManager->Misc(MiscState::TEXTURE, stage);
    texture.committed = RenderStateManager::StateValue::Int(Device3D::kUnknownTextureName);
    mStateManager->MarkDirty(texture);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetTextureWrap(int32_t stage, bool repeatU, bool repeatV) {
    mStateManager->SetInt(MiscState::TEXTURE_WRAP_S, repeatU ? GL_REPEAT : GL_CLAMP_TO_EDGE, stage);
    mStateManager->SetInt(MiscState::TEXTURE_WRAP_T, repeatV ? GL_REPEAT : GL_CLAMP_TO_EDGE, stage);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetTextureLinearFilter(int32_t stage, bool linear) {
    const int32_t filter = linear ? GL_LINEAR : GL_NEAREST;
    mStateManager->SetInt(MiscState::TEXTURE_MIN_FILTER, filter, stage);
    mStateManager->SetInt(MiscState::TEXTURE_MAG_FILTER, filter, stage);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetTextureState(int32_t stage, const GLTexHolder& texture,
                                                                           float uScale, float vScale) {
    mStateManager->SetTexture(stage, texture.mName, texture.mTarget);
    mStateManager->SetVector4(MiscState::TEXSCALE, stage, uScale, vScale, 1.0f, 1.0f);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetVertexFormat(uint32_t format, int32_t size) {
    const auto word = static_cast<int32_t>(format);
    if (mStateManager->GetInt(MiscState::VERTEXFORMAT) != word) mStateManager->SetInt(MiscState::VERTEXFORMAT, word);
    if (mStateManager->GetInt(MiscState::VERTEXSIZE) != size) mStateManager->SetInt(MiscState::VERTEXSIZE, size);
}

// ---- Meshes -------------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetMeshDefaultStates() {
    SetTextureState(0, GLTexHolder(), 1.0f, 1.0f);
    SetAlphaTest(CompareFunction::Always, 0);
    SetDepthState(CompareFunction::Always, false);
    SetBlendOverride(BlendFactor::NoOverride, BlendFactor::NoOverride);
    SetBltDepth(Device3D::kMeshBltDepth);
    ApplyBlendMode(DrawMode::Normal);
    SetTextureLinearFilter(0, true);
    mStateManager->SetInt(RenderStateId::LIGHTING, Device3D::kMeshLighting);
    mStateManager->SetInt(RenderStateId::ZWRITEENABLE, 1);
    mStateManager->SetInt(RenderStateId::ZENABLE, 1);
    mStateManager->SetInt(RenderStateId::ZFUNC, static_cast<int32_t>(CompareFunction::LessEqual));
    mStateManager->SetInt(RenderStateId::CULLMODE, Device3D::kMeshCullMode);
    mStateManager->SetInt(RenderStateId::AMBIENT, Device3D::kMeshAmbient);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::DrawMesh(Mesh* mesh, const KavoTransform3D& world,
                                                                    int32_t unused, bool setDefaults) {
    (void)unused;
    if (mesh == nullptr) return;
    this->FlushBatch();
    RenderStateManager::Context* context = mStateManager->GetContext();
    context->SaveMark();
    mStateManager->SetInt(MiscState::MODE3D, 1);
    if (setDefaults) {
        SetMeshDefaultStates();
    } else {
        ApplyBlendMode(DrawMode::Normal);
    }
    mStateManager->SetTransform(TransformType::WORLD, world);
    context->SaveMark();

    // A listener may change states and even contexts; each of its calls ends back in the drawing context.
    MeshListener* listener = mesh->GetListener();
    if (listener != nullptr) {
        listener->MeshDrawBegin(mesh);
        mStateManager->SetContext(context);
        ApplyBlendMode(DrawMode::Normal);
    }
    for (const std::unique_ptr<GLMeshPiece>& piece : mesh->mPieces) DrawMeshPiece(*mesh, *piece, context);
    if (listener != nullptr) {
        listener->MeshDrawEnd(mesh);
        mStateManager->SetContext(context);
    }
    context->RestoreMark();
    context->RestoreMark();
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::DrawMeshPiece(Mesh& mesh, const GLMeshPiece& piece,
                                                                         RenderStateManager::Context* context) {
    // The filed vertices lie mVertexSize bytes apart, whatever their format describes.
    SetVertexFormat(piece.mVertexFormat, piece.mVertexSize);
    SetTexture(0, piece.mTexture.GetImage());
    Image* bump = piece.mBumpTexture.GetImage();
    if (bump != nullptr) SetTexture(1, bump);
    MeshListener* listener = mesh.GetListener();
    if (listener != nullptr) {
        listener->MeshPieceDrawBegin(&mesh, piece.mGroupName, piece.mPieceName, bump != nullptr);
        mStateManager->SetContext(context);
        ApplyBlendMode(DrawMode::Normal);
    }
    mStateManager->ApplyStates();
    // The ES 2.0 device's programs draw no meshes: it sets every state and leaves the pieces undrawn.
    if constexpr (Device::kApi == GlesApi::ES11) {
        if (piece.mIndexCount > 0) {
            this->Self().SetVertexPointers(piece.mVertexData.data());
            Gles1().DrawElements(GL_TRIANGLES, piece.mIndexCount, GL_UNSIGNED_SHORT, piece.mIndexData.data());
            this->Self().EndVertexPointers();
        }
    }
    if (listener != nullptr) {
        listener->MeshPieceDrawEnd(&mesh, piece.mGroupName, piece.mPieceName);
        mStateManager->SetContext(context);
    }
}

}  // namespace Kavo
