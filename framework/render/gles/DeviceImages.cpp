/*
 * Builds the render data that lets an image draw from a GL texture or framebuffer obtained outside
 * the usual pixel upload: the view's framebuffer, a file decoded here, or a texture handed in. The
 * three paths meet in AttachSinglePiece, which describes the image as one tile, and then differ in
 * who owns the GL object. The work is written once as templates over the device type, and the
 * overloads at the end pick the ES 1.1 or ES 2.0 instance. Only the file path switches GL
 * contexts, and it puts the earlier binding back when there is a view.
 */
#include "framework/render/gles/DeviceImages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/render/gles/ImageRenderData.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "host/core/View.h"

namespace Kavo {

namespace {

/// ES 1.1's automatic mipmap switch; ES 2.0 has no such parameter.
constexpr GLenum kGenerateMipmap = 0x8191;
/// The smallest side of a power-of-two texture made from a file.
constexpr int32_t kMinPowerOfTwoSide = 16;
constexpr uint32_t kOpaqueAlpha = 0xFF;

// The API is chosen at compile time. The discarded branch takes no part in deducing the return
// type, so the two entry-point tables may have different types.
template <typename Device>
const auto& GlOf() {
    if constexpr (Device::kApi == GlesApi::ES20) {
        return Gles2();
    } else {
        return Gles1();
    }
}

// Rounds up to a power of two with a floor of 16: 100 gives 128, 128 stays 128, 5 gives 16. Zero
// and negative sides are raised to 1 first and so also give 16.
int32_t PowerOfTwoSide(int32_t side) {
    return std::max(kMinPowerOfTwoSide, static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::max(side, 1)))));
}

/// Render data of one piece, the image's own: its textures are never uploaded from the image's pixels.
ImageRenderData* AttachSinglePiece(RenderDevice3D& device, Image& image, int32_t tileWidth, int32_t tileHeight,
                                   TextureFormat format) {
    // The image must have no render data yet, because its pointer is overwritten without a look at
    // the old value. The callers either pass a new image or have checked or removed the old data
    // first.
    auto* data = new ImageRenderData(&device);
    image.mRenderData = data;
    data->mWidth = image.GetWidth();
    data->mHeight = image.GetHeight();
    data->mTileWidth = tileWidth;
    data->mTileHeight = tileHeight;
    data->mColumns = 1;
    data->mRows = 1;
    data->mPieces.resize(1);
    data->mPieces[0].mWidth = tileWidth;
    data->mPieces[0].mHeight = tileHeight;
    // The share of the texture the picture covers: 100 pixels in a 128-wide tile give 0.78125. The
    // tile sides must not be zero.
    data->mExtentU = float(image.GetWidth()) / float(tileWidth);
    data->mExtentV = float(image.GetHeight()) / float(tileHeight);
    data->mFormat = format;
    data->mFlags = image.GetImageFlags();
    data->mNoUpload = true;
    return data;
}

// The render data, with its framebuffer name, must be in place before the device is pointed at the
// image, since SetScreenImage draws into that framebuffer.
template <typename Device>
void SetupScreenTargetOf(Device& device, DeviceImage* screenImage) {
    constexpr bool kES20 = Device::kApi == GlesApi::ES20;
    // ES 1.1 always starts afresh: its driver hands over a new screen image every time.
    if constexpr (!kES20) {
        if (ImageRenderData::Of(*screenImage) != nullptr) device.RemoveImageTexture(screenImage);
    }
    // On ES 2.0 a repeated call with the same image skips this block and keeps the framebuffer
    // name read the first time. On ES 1.1 the data was just removed, so the block runs again.
    if (ImageRenderData::Of(*screenImage) == nullptr) {
        ImageRenderData* data = AttachSinglePiece(device, *screenImage, screenImage->GetWidth(),
                                                  screenImage->GetHeight(), TextureFormat::Opaque);
        data->mChangeCount = screenImage->mChangeCount;
        // The system framebuffer and its texture are the view's.
        data->mExtra.mTextureNotOwned = true;
        data->mExtra.mOwnsFramebuffer = false;
        data->mExtra.mFramebuffer = GetSystemFramebuffer();
    }
    if constexpr (kES20) device.SetProjectionScreenImage(screenImage);
    device.SetScreenImage(screenImage);
    if constexpr (kES20) device.SetRenderTarget(screenImage);
}

/// Whether any pixel is not fully opaque.
bool ImageHasAlpha(const uint32_t* pixels, size_t count) {
    // Stops at the first pixel whose top byte isn't 0xFF. An empty range answers false and so
    // counts as opaque.
    return std::any_of(pixels, pixels + count, [](uint32_t pixel) { return (pixel >> 24) != kOpaqueAlpha; });
}

/// Turns the 0xAARRGGBB pixels into 16-bit ones in place, from the start of the same array: RGBA 4444 with alpha,
/// else RGB 565.
void PackSixteenBit(uint32_t* pixels, size_t count, bool hasAlpha) {
    // Byte access is what allows 16-bit values to be written into an array of 32-bit pixels
    // without breaking the aliasing rules. The loop has to run forwards, or it would overwrite
    // pixels not yet read.
    auto* bytes = reinterpret_cast<unsigned char*>(pixels);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t pixel = pixels[i];
        const uint32_t a = pixel >> 24;
        const uint32_t r = (pixel >> 16) & 0xFF;
        const uint32_t g = (pixel >> 8) & 0xFF;
        const uint32_t b = pixel & 0xFF;
        // Low bits are dropped, not rounded. With alpha, 0x80FF4020 packs to 0xF428; without,
        // 0xFFFF4020 packs to 0xFA04.
        const auto packed = static_cast<uint16_t>(hasAlpha ? (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4)
                                                           : (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        // Pixel i's two bytes land at or before its own four, which are read first.
        std::memcpy(bytes + i * sizeof(uint16_t), &packed, sizeof packed);
    }
}

/// Makes and fills the texture in the current context, whose texture binding and unpack alignment stay as they were.
template <typename Device>
GLuint UploadSixteenBit(const ImageLib::Image& picture, int32_t textureWidth, int32_t textureHeight, bool hasAlpha) {
    // Expects the picture's bits to have been through PackSixteenBit with the same `hasAlpha`; a
    // different value would make GL read the channels in the wrong layout.
    const auto& gl = GlOf<Device>();
    GLint bound = 0;
    GLint alignment = 0;
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    GLuint name = 0;
    gl.GenTextures(1, &name);
    // Packed rows follow each other without padding. A row 5 pixels wide takes 10 bytes, and under
    // GL's default alignment of 4 it would be read as 12, skewing the rows after it.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.BindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter wants mipmaps, and only level 0 is filled here, so without
    // this the texture would be incomplete. Clamping matters likewise: plain ES 2.0 can't sample a
    // texture with other than power-of-two sides under repeat wrapping.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if constexpr (Device::kApi == GlesApi::ES11) gl.TexParameteri(GL_TEXTURE_2D, kGenerateMipmap, GL_FALSE);
    // ES wants the internal format and the pixel format to agree, so this one value serves as
    // both.
    const GLenum format = hasAlpha ? GL_RGBA : GL_RGB;
    const GLenum type = hasAlpha ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_SHORT_5_6_5;
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    // A padded texture is allocated empty first and the picture then goes into its corner at (0,
    // 0), for example 100x60 inside 128x64. The extents in the render data keep to that part.
    if (textureWidth == width && textureHeight == height) {
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, type, picture.GetBits());
    } else {
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), textureWidth, textureHeight, 0, format, type,
                      nullptr);
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, picture.GetBits());
    }
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return name;
}

// The checks that can fail come before the image is created and the context switched, so an early
// return leaves nothing to undo.
template <typename Device>
DeviceImage* CreateImageFromFileOf(Device& device, const std::string& path) {
    std::unique_ptr<ImageLib::Image> picture = ImageLib::GetImage(path, true, ImageLib::kDefaultSearchOrder);
    if (!picture || picture->GetBits() == nullptr) return nullptr;
    const int32_t width = picture->GetWidth();
    const int32_t height = picture->GetHeight();
    if (width > device.GetMaxTextureWidth() || height > device.GetMaxTextureHeight()) return nullptr;
    const size_t count = picture->GetPixelCount();
    // Must come before packing, which overwrites the alpha bytes it looks at. From there on the
    // picture's buffer holds 16-bit pixels at its start and can't be read as 32-bit ones.
    const bool hasAlpha = ImageHasAlpha(picture->GetBits(), count);
    PackSixteenBit(picture->GetBits(), count, hasAlpha);
    const bool powerOfTwo = device.TexturesMustBePow2();
    const int32_t textureWidth = powerOfTwo ? PowerOfTwoSide(width) : width;
    const int32_t textureHeight = powerOfTwo ? PowerOfTwoSide(height) : height;

    auto* image = new DeviceImage();
    image->mFilePath = path;
    image->mWidth = width;
    image->mHeight = height;
    image->SetTransparencyFlags(false, hasAlpha);
    // The image owns the texture: deleting its render data deletes it.
    ImageRenderData* data = AttachSinglePiece(device, *image, textureWidth, textureHeight, TextureFormat::Translucent);

    host::View* view = GetGameView();
    // Taken before SetLoadingContext changes the binding. Without a view this is an empty binding,
    // and nothing is restored later.
    const host::View::ContextBinding before = view != nullptr ? view->CurrentBinding() : host::View::ContextBinding{};
    SetLoadingContext();
    data->mPieces[0].mTexture2D =
        GLTexHolder(UploadSixteenBit<Device>(*picture, textureWidth, textureHeight, hasAlpha));
    // The main context draws it next: the upload must have reached the share group.
    GlOf<Device>().Finish();
    // Has to follow Finish, which acts on whichever context is current and must still reach the
    // loading one.
    if (view != nullptr) view->RestoreBinding(before);
    return image;
}

// Trusts the caller's sizes and asks GL nothing about the texture. Since the pixels aren't looked
// at, the image is flagged with `true` where the file path passes the result of its alpha test.
template <typename Device>
DeviceImage* CreateImageFromTextureOf(Device& device, const std::string& name, uint32_t texture, int32_t width,
                                      int32_t height) {
    auto* image = new DeviceImage();
    image->mFilePath = name;
    image->mWidth = width;
    image->mHeight = height;
    image->SetTransparencyFlags(false, true);
    int32_t tileWidth = width;
    int32_t tileHeight = height;
    // On ES 1.1 with the power-of-two rule, `width` and `height` are the picture's and the texture
    // is taken to have the rounded sides. A 100x60 picture is treated as lying in 128x64, with
    // extents 0.78125 and 0.9375. On ES 2.0 the given size is the texture's own and both extents
    // are 1.
    if constexpr (Device::kApi == GlesApi::ES11) {
        if (device.TexturesMustBePow2()) {
            tileWidth = PowerOfTwoSide(width);
            tileHeight = PowerOfTwoSide(height);
        }
    }
    ImageRenderData* data = AttachSinglePiece(device, *image, tileWidth, tileHeight, TextureFormat::Translucent);
    data->mPieces[0].mTexture2D = GLTexHolder(texture);
    // The bundle's texture: deleting the image's render data leaves it alone.
    data->mExtra.mTextureNotOwned = true;
    return image;
}

}  // namespace

void SetupScreenTarget(iPhoneOSRenderDeviceES20& device, DeviceImage* screenImage) {
    SetupScreenTargetOf(device, screenImage);
}

void SetupScreenTarget(iPhoneOSRenderDeviceES11& device, DeviceImage* screenImage) {
    SetupScreenTargetOf(device, screenImage);
}

DeviceImage* CreateImageFromFile(iPhoneOSRenderDeviceES20& device, const std::string& path, bool, bool) {
    return CreateImageFromFileOf(device, path);
}

DeviceImage* CreateImageFromFile(iPhoneOSRenderDeviceES11& device, const std::string& path, bool, bool) {
    return CreateImageFromFileOf(device, path);
}

DeviceImage* CreateImageFromTexture(iPhoneOSRenderDeviceES20& device, const std::string& name, uint32_t texture,
                                    int32_t width, int32_t height) {
    return CreateImageFromTextureOf(device, name, texture, width, height);
}

// The overload where the given size may be smaller than the tile, so pass the picture's size and
// not the padded one.
DeviceImage* CreateImageFromTexture(iPhoneOSRenderDeviceES11& device, const std::string& name, uint32_t texture,
                                    int32_t width, int32_t height) {
    return CreateImageFromTextureOf(device, name, texture, width, height);
}

}  // namespace Kavo
