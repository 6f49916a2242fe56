/*
 * Puts the game's picture into an SDL window through EGL on X11. The constructor makes a hidden
 * window and an EGL display on its X connection; OpenContexts later adds three contexts that share
 * objects, and a presenter. ShowFramebuffer and ShowOverlay save the current binding, draw and
 * swap in the presenting context, then put the binding back. Both do nothing while the window is
 * hidden, once it is gone, or without a presenter. Teardown runs in this order: presenter,
 * contexts, surfaces, display, window.
 */
#include "host/window/EglView.h"

#include "host/core/Bundle.h"
#include "host/core/Log.h"

#include <EGL/eglext.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace host {

namespace {

// eglGetError reports on the thread's latest EGL call and resets the error, so this must run right
// after the call that failed. A display that is not initialised reads "eglInitialize failed (EGL
// error 0x3001)".
std::string EglError(const std::string& step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return step + " failed (EGL error " + code + ")";
}

}  // namespace

EglView::EglView(const Clock& clock, bool fullscreen) : View(clock) {
    SDL_Rect usable{0, 0, kPictureWidth, kPictureHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    Rect size = InitialWindowRect(usable.w, usable.h);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(DefaultTitle().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.width,
                               size.height, flags);
    if (window_ == nullptr) throw std::runtime_error(std::string("could not make the window: ") + SDL_GetError());
    std::string error = OpenDisplay();
    if (error.empty()) return;
    // A constructor that throws gets no destructor call, so the window and any display are
    // released here by hand.
    Close();
    throw std::runtime_error(error);
}

EglView::~EglView() {
    DestroyRenderer();
    Close();
}

std::string EglView::OpenDisplay() {
    // FindNativeWindow comes first because IsGone reads native_. A failed lookup is an error only
    // while the window still exists; one already destroyed lets start-up go on without a window
    // surface.
    if (!FindNativeWindow(window_, native_) && !IsGone()) return "the window is not an X11 window";
    display_ = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, native_.display, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return EglError("eglInitialize");
    eglBindAPI(EGL_OPENGL_ES_API);
    surfaceless_ = ListsExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    return {};
}

// Contexts and surfaces need a live display, and the display works on the window, so the window
// goes last. Handles are reset on the way, so a second call finds nothing to release.
void EglView::Close() {
    DestroyContexts();
    if (display_ != EGL_NO_DISPLAY) {
        eglTerminate(display_);
        eglReleaseThread();
        display_ = EGL_NO_DISPLAY;
    }
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void EglView::Show() {
    hidden_ = false;
    LayoutSubviews();
    // SDL waits for the window to be mapped, which a destroyed one never is.
    if (!IsGone()) SDL_ShowWindow(window_);
}

// The answer sticks: after the first yes, or after SetWindowGone, IsDestroyed is not called again.
// A window number of 0 leaves nothing to ask about and does not count as gone.
bool EglView::IsGone() {
    if (!gone_ && native_.window != 0 && IsDestroyed(native_)) gone_ = true;
    return gone_;
}

void EglView::SetTitle(std::string_view title) {
    SDL_SetWindowTitle(window_, std::string(title).c_str());
}

void EglView::MakeMainContextCurrent() {
    if (main_ != EGL_NO_CONTEXT) eglMakeCurrent(display_, mainSurface_, mainSurface_, main_);
}

void EglView::MakeLoadingContextCurrent() {
    if (loading_ != EGL_NO_CONTEXT) eglMakeCurrent(display_, loadingSurface_, loadingSurface_, loading_);
}

bool EglView::IsMainContextCurrent() const {
    return main_ != EGL_NO_CONTEXT && eglGetCurrentContext() == main_;
}

void EglView::ReleaseCurrentContext() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

View::ContextBinding EglView::CurrentBinding() const {
    return {eglGetCurrentContext(), eglGetCurrentSurface(EGL_DRAW), eglGetCurrentSurface(EGL_READ)};
}

// EGL keeps the binding per thread, so this must run on the thread that called CurrentBinding. If
// nothing was current then, the empty handles simply release the presenting context.
void EglView::RestoreBinding(const ContextBinding& binding) {
    eglMakeCurrent(display_, static_cast<EGLSurface>(binding.draw), static_cast<EGLSurface>(binding.read),
                   static_cast<EGLContext>(binding.context));
}

void EglView::ShowFramebuffer(const FramebufferPicture& picture) {
    // A window destroyed from outside is noticed before anything is drawn into it: presenting into a vanished window
    // is what Mesa's software renderer does not survive.
    if (hidden_ || IsGone() || !presenter_) return;
    const ContextBinding before = CurrentBinding();
    eglMakeCurrent(display_, windowSurface_, windowSurface_, presenting_);
    EGLint width = 0;
    EGLint height = 0;
    // Asked for on each frame because the window can be resized. These are pixels, unlike the
    // window points of PictureInWindow.
    eglQuerySurface(display_, windowSurface_, EGL_WIDTH, &width);
    eglQuerySurface(display_, windowSurface_, EGL_HEIGHT, &height);
    presenter_->Draw(picture, LetterboxRect(width, height), width, height);
    eglSwapBuffers(display_, windowSurface_);
    RestoreBinding(before);
}

void EglView::ShowOverlay(const PicturePainter& paint) {
    if (hidden_ || IsGone() || !presenter_ || !paint) return;
    const ContextBinding before = CurrentBinding();
    eglMakeCurrent(display_, windowSurface_, windowSurface_, presenting_);
    EGLint width = 0;
    EGLint height = 0;
    eglQuerySurface(display_, windowSurface_, EGL_WIDTH, &width);
    eglQuerySurface(display_, windowSurface_, EGL_HEIGHT, &height);
    const Rect area = LetterboxRect(width, height);
    // Painted at the letterbox's own pixels, up to twice the picture's points; GL scales what is larger.
    const int paintWidth = std::clamp(area.width, 1, kPictureWidth * kOverlayMostScale);
    // The lower bound of 1 keeps the buffer non-empty for a collapsed window. With a picture 480
    // points high, a letterbox of 1200 pixels is painted 960 rows high and stretched, one of 700
    // at exactly 700.
    const int paintHeight = std::clamp(area.height, 1, kPictureHeight * kOverlayMostScale);
    // Cleared to transparent each time, so the painter need only write the pixels it shows.
    overlay_.assign(size_t(paintWidth) * size_t(paintHeight), 0);
    paint(overlay_.data(), paintWidth, paintHeight);
    presenter_->DrawOverlay(overlay_.data(), paintWidth, paintHeight, area, width, height);
    eglSwapBuffers(display_, windowSurface_);
    RestoreBinding(before);
}

uint32_t EglView::WindowId() const {
    return SDL_GetWindowID(window_);
}

Rect EglView::PictureInWindow() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return LetterboxRect(width, height);
}

void EglView::StartTextInput(const Rect& pictureArea) {
    // The input method's window sits by the field: picture points to window points.
    const Rect picture = PictureInWindow();
    // A picture 320 points wide shown 640 wide from x = 100 has scale 2, so a field at x = 10
    // lands at 100 + 20 = 120. Fractions are cut off.
    const float scaleX = float(picture.width) / float(kPictureWidth);
    const float scaleY = float(picture.height) / float(kPictureHeight);
    SDL_Rect area{picture.x + int(float(pictureArea.x) * scaleX), picture.y + int(float(pictureArea.y) * scaleY),
                  int(float(pictureArea.width) * scaleX), int(float(pictureArea.height) * scaleY)};
    SDL_SetTextInputRect(&area);
    SDL_StartTextInput();
}

void EglView::StopTextInput() {
    // Stopping drops the input method's composition; typing goes on reaching the game's keys, as before the field.
    SDL_StopTextInput();
    SDL_StartTextInput();
}

bool EglView::OpenContexts(GlesVersion version) {
    const int clientVersion = static_cast<int>(version);
    EGLint renderable = version == GlesVersion::ES20 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT;
    EGLint surfaces = EGL_WINDOW_BIT | (surfaceless_ ? 0 : EGL_PBUFFER_BIT);
    const EGLint wanted[] = {EGL_SURFACE_TYPE, surfaces, EGL_RENDERABLE_TYPE, renderable, EGL_RED_SIZE, 8,
                             EGL_GREEN_SIZE,   8,        EGL_BLUE_SIZE,       8,          EGL_NONE};
    EGLint count = 0;
    if (display_ == EGL_NO_DISPLAY || !eglChooseConfig(display_, wanted, nullptr, 0, &count) || count == 0) {
        contextError_ = "no EGL config for OpenGL ES " + std::to_string(clientVersion);
        return false;
    }
    std::vector<EGLConfig> configs(size_t(count), nullptr);
    eglChooseConfig(display_, wanted, configs.data(), count, &count);
    // The first match is the fallback. A config whose visual equals the X11 window's is preferred,
    // since a window surface with another visual can fail with EGL_BAD_MATCH.
    config_ = configs[0];
    for (EGLConfig config : configs) {
        EGLint visual = 0;
        eglGetConfigAttrib(display_, config, EGL_NATIVE_VISUAL_ID, &visual);
        if (static_cast<unsigned long>(visual) == native_.visualId) {
            config_ = config;
            break;
        }
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, clientVersion, EGL_NONE};
    // main_ has to exist first, as the other two name it as the context to share with; that lets
    // the presenter sample the renderer's textures. Each step runs only if the one before worked,
    // so a failure ends at the surfacesMade test.
    main_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, attributes);
    if (main_ != EGL_NO_CONTEXT) loading_ = eglCreateContext(display_, config_, main_, attributes);
    if (loading_ != EGL_NO_CONTEXT) presenting_ = eglCreateContext(display_, config_, main_, attributes);
    // Mesa's software renderer crashes making a surface for a window that is gone. A window closed while the
    // game starts gets none: nothing is presented into it, and the host takes its destruction as the close.
    if (presenting_ != EGL_NO_CONTEXT && !IsGone()) {
        windowSurface_ = eglCreateWindowSurface(display_, config_, EGLNativeWindowType(native_.window), nullptr);
    }
    // Reading gone_ instead of calling IsGone() keeps this in step with the decision just taken:
    // having no surface is fine if the window was found gone, but a failed creation for a window
    // thought alive is an error.
    const bool windowReady = windowSurface_ != EGL_NO_SURFACE || (presenting_ != EGL_NO_CONTEXT && gone_);
    if (windowReady && !surfaceless_) {
        mainSurface_ = MakeOffscreenSurface();
        loadingSurface_ = MakeOffscreenSurface();
    }
    bool surfacesMade =
        windowReady && (surfaceless_ || (mainSurface_ != EGL_NO_SURFACE && loadingSurface_ != EGL_NO_SURFACE));
    if (!surfacesMade || !eglMakeCurrent(display_, mainSurface_, mainSurface_, main_)) {
        // Read before DestroyContexts, whose own EGL calls would replace the error.
        contextError_ = EglError("making the OpenGL ES " + std::to_string(clientVersion) + " contexts");
        DestroyContexts();
        return false;
    }
    presenter_ = version == GlesVersion::ES20 ? MakeEs2Presenter() : MakeEs1Presenter();
    contextError_.clear();
    return true;
}

EGLSurface EglView::MakeOffscreenSurface() {
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    return eglCreatePbufferSurface(display_, config_, size);
}

// Copes with a half-made set, since OpenContexts comes here on failure. The binding is dropped
// first because EGL puts off destroying a context or surface that is still current.
void EglView::DestroyContexts() {
    presenter_.reset();
    if (display_ == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    for (EGLContext* context : {&main_, &loading_, &presenting_}) {
        if (*context != EGL_NO_CONTEXT) eglDestroyContext(display_, *context);
        *context = EGL_NO_CONTEXT;
    }
    for (EGLSurface* surface : {&windowSurface_, &mainSurface_, &loadingSurface_}) {
        if (*surface != EGL_NO_SURFACE) eglDestroySurface(display_, *surface);
        *surface = EGL_NO_SURFACE;
    }
}

}  // namespace host
