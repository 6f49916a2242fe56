// Texture creation, upload and render data of the GL devices. Included by the two concrete devices' .cpp files
// before they instantiate the templates.

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/BaseOpenGLRenderDevice.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/GLStateManager.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/ImageRenderData.h"

namespace Kavo {

namespace DeviceTextures {

/// Lets GL take the pixels' own byte order; without it they are swapped to RGBA first.
inline constexpr const char* kBgraExtension = "GL_EXT_texture_format_BGRA8888";
/// Texture coordinates of vertex formats with kFixedTexCoords carry this many fraction bits.
inline constexpr int32_t kFixedTexCoordBits = 13;
inline constexpr float kFixedTexCoordOne = 8192.0f;

}  // namespace DeviceTextures

// ---- Sizes and layout -------------------------------------------------------------------------------------------

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::AdjustTextureSize(int32_t* width, int32_t* height,
                                                                               bool /*partial*/, bool mustBePow2,
                                                                               uint32_t imageFlags) {
    Kavo::AdjustTextureSize(GetTextureLimits(), width, height, mustBePow2, imageFlags);
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
TextureLimits BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::GetTextureLimits() const {
    return TextureLimits{mMinTextureWidth, mMinTextureHeight,   mMaxTextureWidth,        mMaxTextureHeight,
                         mMaxAspectRatio,  mTexturesMustBePow2, mRenderTargetsMustBePow2};
}

// ---- Keeping the textures in step with the image ----------------------------------------------------------------

template <typename Device>
void ImageRenderData::Update(Device& device, MemoryImage& image) {
    const bool current = mFormat != TextureFormat::None && mWidth == image.GetWidth() && mHeight == image.GetHeight() &&
                         mChangeCount == image.mChangeCount && mFlags == image.GetImageFlags();
    if (current) return;
    if (mNoUpload) {
        mFlags = image.GetImageFlags();
        return;
    }
    Build(device, image);
}

template <typename Device>
void ImageRenderData::Build(Device& device, MemoryImage& image) {
    image.FreeDerivedData();
    image.CommitChanges();
    const TextureFormat format =
        image.mHasTransparency || image.mHasAlpha ? TextureFormat::Translucent : TextureFormat::Opaque;
    const bool freshLayout = mWidth != image.GetWidth() || mHeight != image.GetHeight() || format != mFormat ||
                             mFlags != image.GetImageFlags();
    if (freshLayout) {
        DeleteTextures(device);
        mFormat = format;
        mFlags = image.GetImageFlags();
        LayoutPieces(device.GetTextureLimits(), image);
    }
    // The cube and volume slots of a piece are never filled on these devices.
    if (IsCubeOrVolumeMap()) {
        mFormat = TextureFormat::None;
        return;
    }

    const bool renderTarget = image.HasImageFlag(ImageFlag::RenderTarget);
    for (int32_t row = 0; row < mRows; ++row) {
        for (int32_t column = 0; column < mColumns; ++column) {
            TexturePiece& piece = mPieces[static_cast<size_t>(column + row * mColumns)];
            if (freshLayout) {
                piece.mTexture2D =
                    device.CreateTexture(piece.mWidth, piece.mHeight, mFormat, renderTarget, this, &piece);
                if (piece.mTexture2D.mName == 0) {
                    mFormat = TextureFormat::None;
                    return;
                }
            }
            // A render target's pixels are what is drawn into it.
            if (renderTarget) continue;
            device.UploadTexture(piece.mTexture2D.mName, piece.mTexture2D.mTarget, piece.mInternalFormat, &image,
                                 column * mTileWidth, row * mTileHeight, piece.mWidth, piece.mHeight, mFormat);
        }
    }
    mWidth = image.GetWidth();
    mHeight = image.GetHeight();
    mChangeCount = image.mChangeCount;
}

template <typename Device>
void ImageRenderData::DeleteTextures(Device& device) {
    for (TexturePiece& piece : mPieces) {
        for (GLTexHolder* holder : {&piece.mTexture2D, &piece.mCubeTexture, &piece.mVolumeTexture}) {
            if (holder->mName == 0) continue;
            device.DeleteTexture(this, &holder->mName);
            *holder = GLTexHolder();
        }
    }
    mPieces.clear();
    device.DeleteFramebuffer(this, &mExtra);
}

// ---- The device's texture operations ------------------------------------------------------------------------------

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
bool BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::CreateImageTexture(MemoryImage* image) {
    if (image == nullptr) return false;
    ImageRenderData* data = ImageRenderData::Of(*image);
    bool purgeAfter = false;
    if (data == nullptr) {
        // Owned by the image's render-data pointer from here on; RemoveImageTexture deletes it.
        data = new ImageRenderData(this);
        image->mRenderData = data;
        purgeAfter = image->mDiscardWanted;
    }
    data->Update(Self(), *image);
    if (purgeAfter || image->HasImageFlag(ImageFlag::RenderTarget)) image->DiscardBits();
    return data->mFormat != TextureFormat::None;
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::RemoveImageTexture(MemoryImage* image) {
    if (image == nullptr) return;
    ImageRenderData* data = ImageRenderData::Of(*image);
    if (data == nullptr) return;
    // The batch may still draw from these textures.
    FlushBatch();
    data->DeleteTextures(Self());
    delete data;
    image->mRenderData = nullptr;
    // The image is going away: a later image at the same address must not pass for the bound target.
    if (mCurrentTargetImage == image) mCurrentTargetImage = nullptr;
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::UploadTexture(GLuint name, GLenum target,
                                                                           GLenum /*internalFormat*/,
                                                                           MemoryImage* image, int32_t x, int32_t y,
                                                                           int32_t width, int32_t height,
                                                                           TextureFormat /*format*/) {
    if (name == 0 || image == nullptr) return;
    // The texture is bound behind the state manager, so whatever is batched is drawn first under the bindings it
    // was batched with; clearing stage 0 also has its texture sent again by the next apply pass.
    FlushBatch();
    Self().ApplyStates();
    Self().SetTexture(0, nullptr);
    GLStateCache::ActiveTexture(GL_TEXTURE0);

    if (!mUploadsBgra) {
        mUploadsBgra =
            DeviceCore::GlString<Device>(GL_EXTENSIONS).find(DeviceTextures::kBgraExtension) != std::string::npos;
    }
    // The pixels are 0xAARRGGBB words: the bytes B, G, R, A. GL keeps them at eight bits a channel, whatever the
    // piece's recorded format says about the tablet's storage.
    const GLenum pixelFormat = *mUploadsBgra ? GL_BGRA_EXT : GL_RGBA;
    const bool wholeImage = x == 0 && y == 0 && width == image->GetWidth() && height == image->GetHeight();
    std::vector<uint32_t> buffer;
    const void* pixels = nullptr;
    if (wholeImage && *mUploadsBgra) {
        pixels = image->AccessBits();
    } else {
        buffer.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        CopyImageRect(buffer.data(), *image, x, y, width, height);
        if (!*mUploadsBgra) SwapRedAndBlue(buffer.data(), buffer.size());
        pixels = buffer.data();
    }

    const auto upload = [&](const auto& gl) {
        gl.BindTexture(target, name);
        if constexpr (Device::kApi == GlesApi::ES11) gl.TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(target, 0, static_cast<GLint>(pixelFormat), width, height, 0, pixelFormat, GL_UNSIGNED_BYTE,
                      pixels);
    };
    if constexpr (Device::kApi == GlesApi::ES20) {
        upload(Gles2());
    } else {
        upload(Gles1());
    }
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
void BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::DeleteTexture(ImageRenderData* data, GLuint* name) {
    if (data->mExtra.mTextureNotOwned) return;
    if constexpr (Device::kApi == GlesApi::ES20) {
        Gles2().DeleteTextures(1, name);
    } else {
        Gles1().DeleteTextures(1, name);
    }
}

// ---- Atlas sub-images ---------------------------------------------------------------------------------------------

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
Image* BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::ResolveAtlasImage(int32_t stage, Image* image) {
    if (image == nullptr) return nullptr;
    auto& states = Self().GetStateManager();
    Image* sheet = image->mAtlasImage;
    if (sheet == nullptr) {
        states.SetVector4(MiscState::ATLASENABLEDANDBASE, stage, 0.0f, 0.0f, 0.0f, 0.0f);
        return image;
    }
    const auto sheetWidth = static_cast<float>(sheet->GetWidth());
    const auto sheetHeight = static_cast<float>(sheet->GetHeight());
    const float uLeft = static_cast<float>(image->mAtlasLeft) / sheetWidth;
    const float vTop = static_cast<float>(image->mAtlasTop) / sheetHeight;
    const float uRight = static_cast<float>(image->mAtlasRight) / sheetWidth;
    const float vBottom = static_cast<float>(image->mAtlasBottom) / sheetHeight;
    // A bottom above the top marks a sub-image stored turned by a quarter turn: u runs down the sheet, v across.
    KavoVector2 uAxis(uRight - uLeft, 0.0f);
    KavoVector2 vAxis(0.0f, vBottom - vTop);
    if (vBottom < vTop) {
        uAxis = KavoVector2(0.0f, vBottom - vTop);
        vAxis = KavoVector2(uRight - uLeft, 0.0f);
    }
    states.SetVector4(MiscState::ATLASENABLEDANDBASE, stage, 1.0f, 0.0f, uLeft, vTop);
    states.SetVector4(MiscState::ATLASUV, stage, uAxis.x, uAxis.y, vAxis.x, vAxis.y);
    return sheet;
}

template <typename Vertex, typename StateManager, typename Device>
int32_t BaseOpenGLRenderDevice<Vertex, StateManager, Device>::ApplyTextureTransform(int32_t stage, void* vertices,
                                                                                    int32_t count, uint32_t format,
                                                                                    int32_t stride, int32_t offset) {
    const std::array<float, 4> base = mStateManager->GetVector4(MiscState::ATLASENABLEDANDBASE, stage);
    constexpr float kOnFrom = 0.5f;
    if (base[0] < kOnFrom) return -1;
    const std::array<float, 4> axes = mStateManager->GetVector4(MiscState::ATLASUV, stage);
    auto* at = static_cast<uint8_t*>(vertices) + offset;
    if ((format & VertexFormat::kFixedTexCoords) != 0) {
        const auto fixed = [](float value) {
            return int64_t{SaturatingToInt(static_cast<double>(value * DeviceTextures::kFixedTexCoordOne))};
        };
        const int64_t originU = fixed(base[2]);
        const int64_t originV = fixed(base[3]);
        const int64_t uAxisU = fixed(axes[0]);
        const int64_t uAxisV = fixed(axes[1]);
        const int64_t vAxisU = fixed(axes[2]);
        const int64_t vAxisV = fixed(axes[3]);
        for (int32_t i = 0; i < count; ++i, at += stride) {
            std::array<int16_t, 2> uv;
            std::memcpy(uv.data(), at, sizeof uv);
            const int64_t u = uv[0];
            const int64_t v = uv[1];
            uv[0] = static_cast<int16_t>(originU + ((uAxisU * u + vAxisU * v) >> DeviceTextures::kFixedTexCoordBits));
            uv[1] = static_cast<int16_t>(originV + ((uAxisV * u + vAxisV * v) >> DeviceTextures::kFixedTexCoordBits));
            std::memcpy(at, uv.data(), sizeof uv);
        }
    } else {
        for (int32_t i = 0; i < count; ++i, at += stride) {
            std::array<float, 2> uv;
            std::memcpy(uv.data(), at, sizeof uv);
            const float u = uv[0];
            const float v = uv[1];
            uv[0] = base[2] + u * axes[0] + v * axes[2];
            uv[1] = base[3] + u * axes[1] + v * axes[3];
            std::memcpy(at, uv.data(), sizeof uv);
        }
    }
    return offset;
}

}  // namespace Kavo
