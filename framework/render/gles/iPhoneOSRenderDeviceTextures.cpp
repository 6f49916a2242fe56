// Texture creation, framebuffer deletion and framebuffer binding of each GL device: the same steps on both, through
// the core entry points and the GL state cache on ES 2.0 and through the OES framebuffer entry points on ES 1.1.

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <iterator>

#include "framework/platform/ios/PlatformGlue.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/ImageRenderData.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"

namespace Kavo {

namespace {

/// How GL stores a render target, or on the tablet an uploaded texture.
struct TextureStorage {
    GLenum format;
    GLenum type;
};
constexpr TextureStorage kTranslucentStorage{GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
constexpr TextureStorage kOpaqueStorage{GL_RGB, GL_UNSIGNED_SHORT_5_6_5};

/// The one attachment left behind when the device moves to another framebuffer: depth is never read back, while
/// the colour is the picture drawn so far (a render target's, or the screen's frame).
constexpr GLenum kDiscardedAttachments[] = {GL_DEPTH_ATTACHMENT};

template <typename Device>
void BindFramebufferOnGl(GLuint framebuffer) {
    if constexpr (Device::kApi == GlesApi::ES20) {
        GLStateCache::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    } else {
        Gles1().BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    }
}

/// Gives the texture framebuffer storage and a framebuffer object in the data's extra info.
template <typename Device, typename Gl>
void MakeRenderTarget(Device& device, const Gl& gl, GLuint texture, int32_t width, int32_t height,
                      TextureStorage storage, ImageRenderData* data) {
    // The framebuffer and texture bindings change below; what is batched belongs to the ones bound now.
    device.FlushBatch();
    GLuint& framebuffer = data->mExtra.mFramebuffer;
    if constexpr (Device::kApi == GlesApi::ES20) {
        gl.GenFramebuffers(1, &framebuffer);
    } else {
        gl.GenFramebuffersOES(1, &framebuffer);
    }
    BindFramebufferOnGl<Device>(framebuffer);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Mipmap generation is a texture parameter of ES 1.1 only.
    if constexpr (Device::kApi == GlesApi::ES11) gl.TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(storage.format), width, height, 0, storage.format, storage.type,
                  nullptr);
    if constexpr (Device::kApi == GlesApi::ES20) {
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    } else {
        gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
    }
    // Back to the framebuffer the device is drawing into, which need not be the system one.
    const GLuint drawing = device.GetCurrentFramebuffer();
    BindFramebufferOnGl<Device>(drawing != 0 ? drawing : GetSystemFramebuffer());
    gl.BindTexture(GL_TEXTURE_2D, 0);
    device.ForgetBoundTexture(0);
}

/// Both devices' CreateTexture. An ordinary texture gets its storage from its first upload; ES 1.1 keeps every
/// ordinary texture as RGBA, only its render targets as RGB 565 when opaque.
template <typename Device, typename Gl>
GLTexHolder CreateDeviceTexture(Device& device, const Gl& gl, int32_t width, int32_t height, TextureFormat format,
                                bool renderTarget, ImageRenderData* data, TexturePiece* piece) {
    device.SetTextureState(0, GLTexHolder(), 1.0f, 1.0f);
    if constexpr (Device::kApi == GlesApi::ES11) GLStateCache::Enable(GL_TEXTURE_2D);
    GLTexHolder texture;
    gl.GenTextures(1, &texture.mName);
    const bool keepsOpaque = Device::kApi == GlesApi::ES20 || renderTarget;
    const TextureStorage storage =
        format == TextureFormat::Opaque && keepsOpaque ? kOpaqueStorage : kTranslucentStorage;
    if (piece != nullptr) piece->mInternalFormat = storage.format;
    if (renderTarget && texture.mName != 0) MakeRenderTarget(device, gl, texture.mName, width, height, storage, data);
    return texture;
}

/// Both devices' DeleteFramebuffer: the names go only when the image owns them.
template <typename Device>
void DeleteDeviceFramebuffer(GLExtraRenderDataInfo* extra) {
    if (extra->mOwnsFramebuffer) {
        if constexpr (Device::kApi == GlesApi::ES20) {
            if (extra->mFramebuffer != 0) Gles2().DeleteFramebuffers(1, &extra->mFramebuffer);
            if (extra->mSecondName != 0) Gles2().DeleteTextures(1, &extra->mSecondName);
        } else {
            if (extra->mFramebuffer != 0) Gles1().DeleteFramebuffersOES(1, &extra->mFramebuffer);
            if (extra->mSecondName != 0) Gles1().DeleteTextures(1, &extra->mSecondName);
        }
    }
    extra->mFramebuffer = 0;
    extra->mSecondName = 0;
}

}  // namespace

// ---- OpenGL ES 2.0 ------------------------------------------------------------------------------------------------

GLTexHolder iPhoneOSRenderDeviceES20::CreateTexture(int32_t width, int32_t height, TextureFormat format,
                                                    bool renderTarget, ImageRenderData* data, TexturePiece* piece) {
    return CreateDeviceTexture(*this, Gles2(), width, height, format, renderTarget, data, piece);
}

void iPhoneOSRenderDeviceES20::DeleteFramebuffer(ImageRenderData* /*data*/, GLExtraRenderDataInfo* extra) {
    DeleteDeviceFramebuffer<iPhoneOSRenderDeviceES20>(extra);
}

bool iPhoneOSRenderDeviceES20::BindFramebuffer(GLuint framebuffer) {
    return SwitchFramebuffer(framebuffer, GetSystemFramebuffer, [this](GLuint name) {
        if (mDiscardFramebuffer) {
            Gles2().DiscardFramebufferEXT(GL_FRAMEBUFFER, static_cast<GLsizei>(std::size(kDiscardedAttachments)),
                                          kDiscardedAttachments);
        }
        GLStateCache::BindFramebuffer(GL_FRAMEBUFFER, name);
    });
}

// ---- OpenGL ES 1.1 ------------------------------------------------------------------------------------------------

GLTexHolder iPhoneOSRenderDeviceES11::CreateTexture(int32_t width, int32_t height, TextureFormat format,
                                                    bool renderTarget, ImageRenderData* data, TexturePiece* piece) {
    return CreateDeviceTexture(*this, Gles1(), width, height, format, renderTarget, data, piece);
}

void iPhoneOSRenderDeviceES11::DeleteFramebuffer(ImageRenderData* /*data*/, GLExtraRenderDataInfo* extra) {
    DeleteDeviceFramebuffer<iPhoneOSRenderDeviceES11>(extra);
}

bool iPhoneOSRenderDeviceES11::BindFramebuffer(GLuint framebuffer) {
    return SwitchFramebuffer(framebuffer, GetSystemFramebuffer,
                             [](GLuint name) { Gles1().BindFramebufferOES(GL_FRAMEBUFFER_OES, name); });
}

}  // namespace Kavo
