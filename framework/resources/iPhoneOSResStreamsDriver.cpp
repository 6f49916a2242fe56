/*
 * Reserves memory for the bundle's pools, makes a texture without pixels for each image of a group
 * entering a slot, and sets the GL format and unit size by which decode tasks later fill it.
 * SetGraphicsDriver comes first, because the flags it reads from the context decide formats and
 * texture sides. MakeTexture and the decode tasks both ask GetTextureFormat, so storage and upload
 * agree. Binding here goes around the render device, hence FlushAndForget beforehand.
 */
#include "framework/resources/iPhoneOSResStreamsDriver.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string_view>

#include "framework/graphics/RenderDevice3D.h"
#include "framework/graphics/RenderDeviceSource.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/resources/BundleLayout.h"
#include "framework/resources/ResStreamsManager.h"

// The tablet driver's pools, its groups' textures and the sizes of the bundle's pixel formats.

namespace Kavo {

using namespace Bundle;

namespace {

/// ES 1.1's automatic mipmap switch; ES 2.0 has no such parameter.
constexpr GLenum kGenerateMipmap = 0x8191;
/// How an ES 1.1 context names itself at the start of GL_VERSION; every other ES counts as 2.0.
constexpr std::string_view kOpenGLES11Version = "OpenGL ES-CM 1.";
/// Extensions that let ES 1.1 make textures of any side.
constexpr std::string_view kNpotExtensions[] = {"GL_APPLE_texture_2D_limited_npot", "GL_OES_texture_npot"};
constexpr std::string_view kBgraExtension = "GL_EXT_texture_format_BGRA8888";

// glGetString gives null on an error, and a string_view must not be built from null. The empty
// text then matches no version or extension, so all three context flags end up false.
std::string_view GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string_view(text) : std::string_view();
}

/// Whether the space-separated list names the extension, whole.
bool ListsExtension(std::string_view list, std::string_view extension) {
    // Comparing whole pieces keeps a longer name that merely begins with the wanted one from
    // matching. For "GL_A GL_B" the pieces are 0 to 4 and 5 to 9; start then becomes 10 and the
    // loop ends.
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find(' ', start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == extension) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool iPhoneOSResStreamsDriver::Init(KavoAppBase* app) {
    const bool made = BaseResStreamsDriver::Init(app);
    // Until SetGraphicsDriver supplies a driver, FlushAndForget does nothing and CreateImage
    // returns null.
    mGraphicsDriver = nullptr;
    return made;
}

bool iPhoneOSResStreamsDriver::SetGraphicsDriver(IGraphicsDriver* graphicsDriver) {
    mGraphicsDriver = graphicsDriver;
    const std::string_view extensions = GlString(GL_EXTENSIONS);
    mOpenGLES11 = GlString(GL_VERSION).starts_with(kOpenGLES11Version);
    // Sides are rounded up only on ES 1.x with neither extension listed; an ES 2.0 context keeps
    // image sizes as they are.
    mPowerOfTwo = mOpenGLES11 && std::none_of(std::begin(kNpotExtensions), std::end(kNpotExtensions),
                                              [&](std::string_view npot) { return ListsExtension(extensions, npot); });
    mBgraUploads = ListsExtension(extensions, kBgraExtension);
    return true;
}

// ---- Pools ---------------------------------------------------------------------------------------------------------

bool iPhoneOSResStreamsDriver::AllocatePool(BundlePool* pool) {
    const size_t bytes = size_t{pool->slotSize} * pool->slotCount;
    // The nothrow form turns exhausted memory into a false result, with the pool's fields still
    // untouched. The bytes are not initialised.
    uint8_t* block = new (std::nothrow) uint8_t[bytes];
    if (block == nullptr) return false;
    pool->memory.reset(block);
    // Slots are borrowed pointers into the one block: with a slot size of 1000, slot 2 starts at
    // byte 2000. They are valid only as long as pool->memory holds that block.
    for (uint32_t slot = 0; slot < pool->slotCount; ++slot)
        pool->slotMemory[slot] = block + size_t{slot} * pool->slotSize;
    return true;
}

bool iPhoneOSResStreamsDriver::FreePool(BundlePool* pool) {
    pool->memory.reset();
    // Once the device has forgotten its stage 0 texture, binding 0 leaves GL and the device
    // agreeing that nothing is bound. Group textures are not deleted here; PrepareGroupTextures
    // does that when a group leaves.
    FlushAndForget();
    glBindTexture(GL_TEXTURE_2D, 0);
    std::fill(pool->slotMemory.begin(), pool->slotMemory.end(), nullptr);
    return true;
}

// ---- Textures ------------------------------------------------------------------------------------------------------

std::optional<iPhoneOSResStreamsDriver::TextureFormat>
iPhoneOSResStreamsDriver::GetTextureFormat(const BundleImage& image) const {
    // ES wants the storage format to be the upload format, so blue-first pixels are stored blue first where the
    // context allows it, and otherwise turned red first before they go up.
    const GLenum bgra = mBgraUploads ? GL_BGRA_EXT : GL_RGBA;
    switch (static_cast<PixelFormat>(image.format)) {
        case PixelFormat::Bgra8888:
            // Without blue-first uploads the last flag makes the decode task swap bytes 0 and 2 of
            // each pixel in its buffer, so 10 20 30 FF goes up as 30 20 10 FF.
            return TextureFormat{bgra, bgra, GL_UNSIGNED_BYTE, false, !mBgraUploads};
        case PixelFormat::Rgba4444:
            return TextureFormat{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, false, false};
        case PixelFormat::Rgb565:
            return TextureFormat{GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, false};
        case PixelFormat::Rgba5551:
            return TextureFormat{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, false, false};
        // Tiled kinds share the GL formats of their plain counterparts; the flag changes the
        // upload to 32x32 squares and the filters to nearest.
        case PixelFormat::Rgba4444Tiles:
            return TextureFormat{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, true, false};
        case PixelFormat::Rgb565Tiles:
            return TextureFormat{GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true, false};
        case PixelFormat::Rgba5551Tiles:
            return TextureFormat{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, true, false};
    }
    return std::nullopt;
}

bool iPhoneOSResStreamsDriver::PrepareGroupTextures(BundlePool* pool, int32_t slot, BundleGroup* leaving,
                                                    BundleGroup* entering) {
    (void)pool;
    (void)slot;
    if (leaving != nullptr && !leaving->textureNames.empty()) {
        glDeleteTextures(static_cast<GLsizei>(leaving->textureNames.size()), leaving->textureNames.data());
        // Emptying the list keeps a group that leaves again from deleting names GL may have handed
        // out anew.
        leaving->textureNames.clear();
    }
    if (entering == nullptr || entering->images.empty()) return true;
    // Names and images run in parallel: textureNames[i] is the texture of images[i].
    entering->textureNames.assign(entering->images.size(), 0);
    FlushAndForget();
    glGenTextures(static_cast<GLsizei>(entering->textureNames.size()), entering->textureNames.data());
    for (size_t i = 0; i < entering->images.size(); ++i) MakeTexture(entering->textureNames[i], entering->images[i]);
    return true;
}

void iPhoneOSResStreamsDriver::MakeTexture(uint32_t textureName, const BundleImage& image) {
    const std::optional<TextureFormat> format = GetTextureFormat(image);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, textureName);
    // Core ES 2.0 can sample a texture whose sides are not powers of two only with clamped edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mOpenGLES11) glTexParameteri(GL_TEXTURE_2D, kGenerateMipmap, GL_FALSE);
    if (!format) return;  // the bundle refuses such images at its opening
    if (format->tiled) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // The pixels come later, from the decode tasks.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format->internalFormat),
                 static_cast<GLsizei>(TextureSide(image.width)), static_cast<GLsizei>(TextureSide(image.height)), 0,
                 format->uploadFormat, format->uploadType, nullptr);
}

// With rounding on, 1000 becomes 1024, 512 stays 512 and 0 becomes 1. Decode tasks fill only the
// image's own part, so the texels beyond it stay undefined.
uint32_t iPhoneOSResStreamsDriver::TextureSide(uint32_t side) const {
    if (!mPowerOfTwo) return side;
    return side == 0 ? 1 : std::bit_ceil(side);
}

void iPhoneOSResStreamsDriver::FlushAndForget() {
    RenderDevice* device =
        mGraphicsDriver != nullptr ? mGraphicsDriver->GetRenderDevice3D(kActiveRenderDevice) : nullptr;
    RenderDevice3D* device3D = device != nullptr ? device->Get3D() : nullptr;
    if (device3D == nullptr) return;
    // The flush must come first, so that the waiting batch is drawn with the texture it was built
    // for. Without the reset after it, the device would go on believing its old texture is bound.
    device3D->Flush(FlushFlag::kStates);
    device3D->SetTexture(0, nullptr);
}

Image* iPhoneOSResStreamsDriver::CreateImage(const std::string& name, uint32_t textureName,
                                             const BundleEntryWords& entry, const BundleImage& image) {
    auto* graphicsDriver = dynamic_cast<iPhoneOSGraphicsDriver*>(mGraphicsDriver);
    // The cast also yields null when no graphics driver is set, so both cases end in a null image.
    if (graphicsDriver == nullptr) return nullptr;
    DeviceImage* made = graphicsDriver->CreateStreamedImage(name, textureName, entry.data());
    // The bundle's opaque kind draws without blending.
    if (made != nullptr && static_cast<PixelFormat>(image.format) == PixelFormat::Rgb565) {
        made->SetTransparencyFlags(false, false);
    }
    return made;
}

// ---- Sizes ---------------------------------------------------------------------------------------------------------

uint32_t iPhoneOSResStreamsDriver::GetImageDataSize(const BundleImage& image) {
    const auto info = DescribeFormat(image.format);
    // A format the bundle does not know is sized as a plain image, from its height and pitch.
    return static_cast<uint32_t>(ImageDataSize(image.height, image.pitch, info && info->tiled));
}

// The unit is what decode tasks count in: a whole tile or a single pixel. For a plain image 100
// pixels wide at 4 bytes each, the pitch of 400 gives 100 units a row, so unit 250 lies in row 2,
// column 50. Without an image or a known format the stream's alignment serves instead.
uint32_t iPhoneOSResStreamsDriver::GetImageUnitSize(const BundleImage* image) {
    if (image == nullptr) return kStreamAlign;
    const auto info = DescribeFormat(image->format);
    if (!info) return kStreamAlign;
    // The bundle holds plain images to a pitch of width x bytes per pixel, so a pixel is the format's size.
    return info->tiled ? kTileBytes : info->bytesPerPixel;
}

}  // namespace Kavo
