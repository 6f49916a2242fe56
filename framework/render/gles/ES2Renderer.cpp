/*
 * Keeps the ES 2.0 picture in a texture behind a framebuffer object and lets the view show it.
 * Create runs Init, which needs working contexts and a freshly reset state cache before it makes
 * any GL name. ResizeFromLayer must then give the texture storage before SwapBuffers has an
 * effect.
 */
#include "framework/render/gles/ES2Renderer.h"

#include "framework/render/gles/ESRenderer.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/GlesEntryPoints.h"

namespace Kavo {

namespace {

constexpr std::string_view kDiscardExtension = "GL_EXT_discard_framebuffer";

}  // namespace

std::unique_ptr<ES2Renderer> ES2Renderer::Create(host::View& view) {
    // The constructor is private, which rules out std::make_unique. When Init fails, leaving this
    // scope runs the destructor, which destroys the contexts.
    std::unique_ptr<ES2Renderer> renderer(new ES2Renderer(view));
    if (!renderer->Init()) return nullptr;
    return renderer;
}

bool ES2Renderer::Init() {
    if (!RendererSetup::MakeMainContext(mView, host::GlesVersion::ES20)) return false;
    const Gles2Functions& gl = Gles2();
    gl.GenFramebuffers(1, &mDefaultFramebuffer);
    gl.GenTextures(1, &mColorTexture);
    // MakeMainContext has just reset the cache to framebuffer 0, so this new non-zero name is sure
    // to reach the GL. The attachment below needs it bound.
    GLStateCache::BindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    gl.BindTexture(GL_TEXTURE_2D, mColorTexture);
    RendererSetup::SetColorTextureParameters(gl);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColorTexture, 0);
    // Texture unit 0 starts empty, as the render device believes it to be.
    gl.BindTexture(GL_TEXTURE_2D, 0);
    mHasDiscardEXT = RendererSetup::ListsExtension(gl.GetString(GL_EXTENSIONS), kDiscardExtension);
    return true;
}

ES2Renderer::~ES2Renderer() {
    if (mDefaultFramebuffer != 0 || mColorTexture != 0) mView.MakeMainContextCurrent();
    if (mDefaultFramebuffer != 0) Gles2().DeleteFramebuffers(1, &mDefaultFramebuffer);
    if (mColorTexture != 0) Gles2().DeleteTextures(1, &mColorTexture);
    mDefaultFramebuffer = 0;
    mColorTexture = 0;
    // The context is released before it is destroyed, so that it is not current on this thread
    // while it goes.
    if (mView.IsMainContextCurrent()) mView.ReleaseCurrentContext();
    mView.DestroyContexts();
}

bool ES2Renderer::ResizeFromLayer(const host::View& layer) {
    if (mBackingWidth > 0 && mBackingHeight > 0) return true;
    const Gles2Functions& gl = Gles2();
    mView.MakeMainContextCurrent();
    mBackingWidth = layer.PixelWidth();
    mBackingHeight = layer.PixelHeight();
    // The binding found here is put back after the allocation, because the render device keeps its
    // own idea of what the unit holds.
    GLint bound = 0;
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl.BindTexture(GL_TEXTURE_2D, mColorTexture);
    RendererSetup::AllocateColorTexture(gl, mBackingWidth, mBackingHeight);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    GLStateCache::BindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    return RendererSetup::ReportCompleteness(gl.CheckFramebufferStatus(GL_FRAMEBUFFER));
}

void ES2Renderer::SetCurrentContext() {
    mView.MakeMainContextCurrent();
    GLStateCache::BindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
}

void ES2Renderer::SetLoadingContext() {
    mView.MakeLoadingContextCurrent();
}

void ES2Renderer::SwapBuffers() {
    if (mBackingWidth <= 0 || mBackingHeight <= 0) return;  // nothing has storage to show yet
    mView.ShowFramebuffer(
        {mDefaultFramebuffer, mColorTexture, mBackingWidth, mBackingHeight, mBackingWidth, mBackingHeight});
    // This comes after the present, when the frame's depth values are no longer needed. The call
    // acts on the framebuffer bound at this moment.
    if (mHasDiscardEXT) {
        const GLenum depth = GL_DEPTH_ATTACHMENT;
        Gles2().DiscardFramebufferEXT(GL_FRAMEBUFFER, 1, &depth);
    }
}

}  // namespace Kavo
