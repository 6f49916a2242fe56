/*
 * Opens a pair of sharing EGL contexts with no surface, switches between them and copies
 * framebuffer pixels into memory. Making the pair first takes a counted use of the process-wide
 * display, then creates the main context and the loading one from it; destroying gives back the
 * contexts and then the use. The switching calls act on the calling thread alone, since EGL keeps
 * the current context per thread. The version stored on success picks the GL entry points for
 * reading back.
 */
#include "host/headless/SurfacelessContexts.h"

#include "host/core/Log.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <mutex>

namespace host {

namespace {

/// Every user of the surfaceless platform shares its one display, which is terminated when the last one closes.
std::mutex gDisplayLock;
// Guarded by `gDisplayLock`; counts the objects whose `display_` is set. EGL itself doesn't count:
// one `eglTerminate` ends the display for all its users.
int gDisplayUsers = 0;

EGLDisplay SurfacelessDisplay() {
    return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

/// The few GL calls of the read-back, taken from EGL so that no GL library is linked.
struct ReadBackCalls {
    void (*getIntegerv)(GLenum, GLint*);
    void (*bindFramebuffer)(GLenum, GLuint);
    void (*pixelStorei)(GLenum, GLint);
    void (*readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
};

template <typename Function>
Function Lookup(const char* name) {
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

ReadBackCalls LoadReadBackCalls(GlesVersion version) {
    // OpenGL ES 1.x has framebuffers only as an extension, hence the OES name; the other three
    // calls are named alike in both versions.
    return {Lookup<decltype(ReadBackCalls::getIntegerv)>("glGetIntegerv"),
            Lookup<decltype(ReadBackCalls::bindFramebuffer)>(version == GlesVersion::ES20 ? "glBindFramebuffer"
                                                                                          : "glBindFramebufferOES"),
            Lookup<decltype(ReadBackCalls::pixelStorei)>("glPixelStorei"),
            Lookup<decltype(ReadBackCalls::readPixels)>("glReadPixels")};
}

}  // namespace

SurfacelessContexts::~SurfacelessContexts() {
    Destroy();
}

bool SurfacelessContexts::OpenDisplay() {
    std::lock_guard<std::mutex> hold(gDisplayLock);
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    // Only the first user initialises. A failure leaves the count and `display_` as they were, so
    // `Destroy` has nothing to give back.
    if (gDisplayUsers == 0 && !eglInitialize(display, nullptr, nullptr)) return false;
    ++gDisplayUsers;
    display_ = display;
    return true;
}

bool SurfacelessContexts::Make(GlesVersion version) {
    Destroy();
    if (!OpenDisplay()) {
        Log("no surfaceless EGL display");
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint renderable = version == GlesVersion::ES20 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT;
    // The surface type has to be named because EGL looks for window configs by default, and this
    // platform has no windows.
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             renderable,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The enum's value is passed on as the client version, so `GlesVersion` must keep the numbers
    // EGL expects.
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, static_cast<EGLint>(version), EGL_NONE};
    if (eglChooseConfig(display_, wanted, &config, 1, &count) && count > 0) {
        main_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, attributes);
        if (main_ != EGL_NO_CONTEXT) loading_ = eglCreateContext(display_, config, main_, attributes);
    }
    // The loading context is tried only after the main one, so this one test covers a failure of
    // config, main or loading context. `Destroy` then also returns the display use.
    if (loading_ == EGL_NO_CONTEXT || !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, main_)) {
        Destroy();
        return false;
    }
    version_ = version;
    return true;
}

void SurfacelessContexts::Destroy() {
    if (display_ == EGL_NO_DISPLAY) return;
    // A context that is current outlives `eglDestroyContext` until it is released. This releases
    // it on the calling thread only; other threads must let go of theirs themselves.
    if (eglGetCurrentContext() == main_ || eglGetCurrentContext() == loading_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    for (EGLContext* context : {&loading_, &main_}) {
        if (*context != EGL_NO_CONTEXT) eglDestroyContext(display_, *context);
        *context = EGL_NO_CONTEXT;
    }
    std::lock_guard<std::mutex> hold(gDisplayLock);
    if (--gDisplayUsers == 0) {
        eglTerminate(display_);
        eglReleaseThread();
    }
    display_ = EGL_NO_DISPLAY;
}

void SurfacelessContexts::MakeMainCurrent() {
    if (IsMade()) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, main_);
}

void SurfacelessContexts::MakeLoadingCurrent() {
    if (IsMade()) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, loading_);
}

bool SurfacelessContexts::IsMainCurrent() const {
    return IsMade() && eglGetCurrentContext() == main_;
}

void SurfacelessContexts::ReleaseCurrent() {
    if (display_ != EGL_NO_DISPLAY) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

View::ContextBinding SurfacelessContexts::CurrentBinding() const {
    return {eglGetCurrentContext(), eglGetCurrentSurface(EGL_DRAW), eglGetCurrentSurface(EGL_READ)};
}

void SurfacelessContexts::RestoreBinding(const View::ContextBinding& binding) {
    if (display_ == EGL_NO_DISPLAY) return;
    // The binding is restored on this object's display, so it must come from a context of that
    // display. An empty binding releases the current context.
    eglMakeCurrent(display_, static_cast<EGLSurface>(binding.draw), static_cast<EGLSurface>(binding.read),
                   static_cast<EGLContext>(binding.context));
}

std::vector<uint8_t> SurfacelessContexts::ReadPixels(uint32_t framebuffer, int width, int height) const {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    const ReadBackCalls gl = LoadReadBackCalls(version_);
    // If a call can't be found, the picture comes back at full size, all zeros.
    if (!gl.getIntegerv || !gl.bindFramebuffer || !gl.pixelStorei || !gl.readPixels) return pixels;
    GLint bound = 0;
    GLint alignment = 0;
    // The framebuffer binding has one value in both versions (GL_FRAMEBUFFER_BINDING_OES is the same number).
    gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl.getIntegerv(GL_PACK_ALIGNMENT, &alignment);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows must be packed tightly to fit `pixels`: with an alignment of 8, a row of 3 pixels would
    // take 16 bytes instead of 12. The caller's alignment is put back afterwards.
    gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.pixelStorei(GL_PACK_ALIGNMENT, alignment);
    gl.bindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    return pixels;
}

}  // namespace host
