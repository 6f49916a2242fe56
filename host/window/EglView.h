#pragma once

#include "host/core/View.h"
#include "host/window/Presenter.h"
#include "host/window/X11Window.h"

#include <EGL/egl.h>
#include <memory>
#include <string>

struct SDL_Window;

namespace host {

/// The view of a window: an SDL2 window (SDL makes the window only) with EGL contexts on its X11 window.
///
/// The main context runs OpenGL ES 2.0 when asked and one can be made, else ES 1.1; the loading context and the
/// presenting context share its objects. Neither of the first two draws into the window itself: the system
/// framebuffer is an object of the main context over a portrait texture, and `SwapBuffers` has the presenting
/// context draw that texture upright and letterboxed on black, in whatever size the window has now. Nothing is
/// presented while the window is hidden, nor after someone else destroyed it.
class EglView final : public View {
public:
    /// Throws std::runtime_error, naming what failed, when no context of either kind can be made.
    EglView(const Clock& clock, bool wantES20, bool fullscreen);
    ~EglView() override;

    void Show() override;
    void SetTitle(std::string_view title) override;

    bool IsES20() const override { return es20_; }
    uint32_t SystemFramebuffer() const override { return presenter_ ? presenter_->Framebuffer() : 0; }
    void MakeCurrent() override;
    void MakeLoadingContextCurrent() override;
    void ReleaseCurrentContext() override;
    void SwapBuffers() override;

    SDL_Window* Window() const { return window_; }
    uint32_t WindowId() const;
    unsigned long X11Window() const { return native_.window; }
    /// The picture's place in the window, in window points.
    Rect PictureInWindow() const;
    void SetHidden(bool hidden) { hidden_ = hidden; }
    /// The X11 window is gone: nothing may name it any more.
    void SetWindowGone() { gone_ = true; }

protected:
    void StartTextInput(const Rect& pictureArea) override;
    void StopTextInput() override;

private:
    /// The contexts and the framebuffer; the reason when there are none.
    std::string OpenGl(bool wantES20);
    bool MakeContexts(int clientVersion, std::string& error);
    void Close();
    void DestroyContexts();
    EGLSurface MakeOffscreenSurface();
    /// Whether someone else destroyed the X11 window, also before the host has seen it.
    bool IsGone();

    SDL_Window* window_ = nullptr;
    NativeWindow native_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLContext main_ = EGL_NO_CONTEXT;
    EGLContext loading_ = EGL_NO_CONTEXT;
    EGLContext presenting_ = EGL_NO_CONTEXT;
    EGLSurface windowSurface_ = EGL_NO_SURFACE;
    EGLSurface mainSurface_ = EGL_NO_SURFACE;  // none where contexts may run without a surface
    EGLSurface loadingSurface_ = EGL_NO_SURFACE;
    bool surfaceless_ = false;
    bool es20_ = false;
    std::unique_ptr<Presenter> presenter_;
    int framebufferWidth_ = 0;
    int framebufferHeight_ = 0;
    bool hidden_ = true;
    bool gone_ = false;
};

}  // namespace host
