/*
 * Renders the ES 1.1 picture into a framebuffer object whose colour goes to a texture, and hands
 * both to the view at each present. Init makes and joins the two names, but the texture gets no
 * storage until ResizeFromLayer runs, and SwapBuffers does nothing before both backing sides are
 * positive. Two sizes are kept, picture and texture, because the texture may be larger than the
 * picture; the view receives both.
 */
#include "framework/render/gles/ES1Renderer.h"

#include <string_view>

#include "framework/render/gles/ESRenderer.h"
#include "framework/render/gles/GlesEntryPoints.h"

namespace Kavo {

namespace {

/// Either name lets ES 1.1 make textures of any side.
constexpr std::string_view kNpotExtensions[] = {"GL_APPLE_texture_2D_limited_npot", "GL_OES_texture_npot"};

}  // namespace

std::unique_ptr<ES1Renderer> ES1Renderer::Create(host::View& view) {
    std::unique_ptr<ES1Renderer> renderer(new ES1Renderer(view));
    if (!renderer->Init()) return nullptr;
    return renderer;
}

bool ES1Renderer::Init() {
    if (!RendererSetup::MakeMainContext(mView, host::GlesVersion::ES11)) return false;
    const Gles1Functions& gl = Gles1();
    gl.GenFramebuffersOES(1, &mDefaultFramebuffer);
    gl.GenTextures(1, &mColorTexture);
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, mDefaultFramebuffer);
    gl.BindTexture(GL_TEXTURE_2D, mColorTexture);
    RendererSetup::SetColorTextureParameters(gl);
    gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, mColorTexture, 0);
    // Texture unit 0 starts empty, as the render device believes it to be.
    gl.BindTexture(GL_TEXTURE_2D, 0);
    const GLubyte* extensions = gl.GetString(GL_EXTENSIONS);
    for (std::string_view npot : kNpotExtensions) {
        // The flag sticks once one name is found, and the second list search is then skipped.
        mAnyTextureSize = mAnyTextureSize || RendererSetup::ListsExtension(extensions, npot);
    }
    return true;
}

ES1Renderer::~ES1Renderer() {
    // GL deletes names in the current context, so the main one comes first. Both names are still
    // zero when Init failed before generating them, and then no GL call is made.
    if (mDefaultFramebuffer != 0 || mColorTexture != 0) mView.MakeMainContextCurrent();
    if (mDefaultFramebuffer != 0) Gles1().DeleteFramebuffersOES(1, &mDefaultFramebuffer);
    if (mColorTexture != 0) Gles1().DeleteTextures(1, &mColorTexture);
    mDefaultFramebuffer = 0;
    mColorTexture = 0;
    if (mView.IsMainContextCurrent()) mView.ReleaseCurrentContext();
    mView.DestroyContexts();
}

bool ES1Renderer::ResizeFromLayer(const host::View& layer) {
    // The first positive size is final; a layer with a zero side leaves this test false, so a
    // later call tries again.
    if (mBackingWidth > 0 && mBackingHeight > 0) return true;
    const Gles1Functions& gl = Gles1();
    mView.MakeMainContextCurrent();
    mBackingWidth = layer.PixelWidth();
    mBackingHeight = layer.PixelHeight();
    // A 320 by 480 layer gets a 512 by 512 texture here, or 320 by 480 when any size is allowed.
    mTextureWidth = RendererSetup::TextureSide(mBackingWidth, mAnyTextureSize);
    mTextureHeight = RendererSetup::TextureSide(mBackingHeight, mAnyTextureSize);
    GLint bound = 0;
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl.BindTexture(GL_TEXTURE_2D, mColorTexture);
    RendererSetup::AllocateColorTexture(gl, mTextureWidth, mTextureHeight);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, mDefaultFramebuffer);
    return RendererSetup::ReportCompleteness(gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES));
}

void ES1Renderer::SetCurrentContext() {
    mView.MakeMainContextCurrent();
    Gles1().BindFramebufferOES(GL_FRAMEBUFFER_OES, mDefaultFramebuffer);
}

void ES1Renderer::SetLoadingContext() {
    mView.MakeLoadingContextCurrent();
}

void ES1Renderer::SwapBuffers() {
    if (mBackingWidth <= 0 || mBackingHeight <= 0) return;  // nothing has storage to show yet
    mView.ShowFramebuffer(
        {mDefaultFramebuffer, mColorTexture, mBackingWidth, mBackingHeight, mTextureWidth, mTextureHeight});
}

}  // namespace Kavo
