#pragma once

#include "host/core/View.h"
#include "host/window/Presenter.h"
#include "host/window/X11Window.h"

#include <EGL/egl.h>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace host {

/// The view of a window: an SDL2 window (SDL makes the window only) with EGL contexts on its X11 window.
///
/// The renderer's main context and the loading context share their objects with a third, the presenting context,
/// which alone draws into the window. Showing a frame makes the presenting context current with the window's
/// surface, draws the system framebuffer's texture upright and letterboxed on black, in whatever size the window
/// has now, swaps, and makes the main context current again; the main context's state is never touched. Nothing is
/// presented while the window is hidden, nor after someone else destroyed it.
class EglView final : public View {
public:
    /// Throws std::runtime_error, naming what failed, when the window or its EGL display cannot be made.
    EglView(const Clock& clock, bool fullscreen);
    ~EglView() override;

    void Show() override;
    void SetTitle(std::string_view title) override;

    void DestroyContexts() override;
    void MakeMainContextCurrent() override;
    void MakeLoadingContextCurrent() override;
    bool IsMainContextCurrent() const override;
    void ReleaseCurrentContext() override;
    ContextBinding CurrentBinding() const override;
    void RestoreBinding(const ContextBinding& binding) override;
    void ShowFramebuffer(const FramebufferPicture& picture) override;
    void ShowOverlay(const PicturePainter& paint) override;
    /// Why the last contexts could not be made; empty after a success.
    const std::string& ContextError() const { return contextError_; }

    SDL_Window* Window() const { return window_; }
    uint32_t WindowId() const;
    unsigned long X11Window() const { return native_.window; }
    /// The picture's place in the window, in window points.
    Rect PictureInWindow() const;
    void SetHidden(bool hidden) { hidden_ = hidden; }
    /// The X11 window is gone: nothing may name it any more.
    void SetWindowGone() { gone_ = true; }

protected:
    bool OpenContexts(GlesVersion version) override;
    void StartTextInput(const Rect& pictureArea) override;
    void StopTextInput() override;

private:
    /// The EGL display of the window's X server; the reason when there is none.
    std::string OpenDisplay();
    void Close();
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
    std::unique_ptr<Presenter> presenter_;
    std::string contextError_;
    std::vector<uint32_t> overlay_;
    static constexpr int kOverlayMostScale = 2;
    bool hidden_ = true;
    bool gone_ = false;
};

}  // namespace host
