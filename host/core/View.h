#pragma once

#include "host/core/Geometry.h"
#include "host/core/Input.h"
#include "host/core/TextField.h"
#include "host/core/Touches.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class Clock;
class View;

/// The two OpenGL ES versions a view's contexts can speak; the numbers are EGL's client versions.
enum class GlesVersion { ES11 = 1, ES20 = 2 };

/// The system framebuffer as its renderer hands it over to be shown: a framebuffer object over a colour texture
/// whose bottom-left `width` x `height` texels hold the portrait frame, GL's origin at the frame's bottom left.
struct FramebufferPicture {
    uint32_t framebuffer = 0;
    uint32_t texture = 0;
    int width = 0;
    int height = 0;
    int textureWidth = 0;  // at least the frame's size; larger where the GL takes only powers of two
    int textureHeight = 0;
};

/// What a view's renderer does for it. The renderer owns the system framebuffer and draws through the view's
/// contexts, which it makes when it is made; the view owns the renderer.
class ESRenderer {
public:
    virtual ~ESRenderer() = default;
    /// The main context, current on the calling thread, with the system framebuffer bound.
    virtual void SetCurrentContext() = 0;
    /// The loading context, current on the calling thread; nothing is bound.
    virtual void SetLoadingContext() = 0;
    /// Shows what the system framebuffer holds.
    virtual void SwapBuffers() = 0;
    /// Gives the system framebuffer its storage for the layer's pixel size at the first call; later calls change
    /// nothing. False when the framebuffer is not complete.
    virtual bool ResizeFromLayer(const View& layer) = 0;
    virtual uint32_t GetSysFBO() const = 0;
};

/// Makes the renderer of one version over the view's contexts, or none when its contexts cannot be made.
using RendererMaker = std::function<std::unique_ptr<ESRenderer>(View& view, GlesVersion version)>;

/// How the platform layer asks for its view.
struct ViewOptions {
    /// Try an OpenGL ES 2.0 renderer first; without it, or when none can be made, the view runs ES 1.1.
    bool wantES20 = true;
    /// Without one the view has no GL: nothing is drawn or shown.
    RendererMaker makeRenderer;
};

/// Test seam: while set, every later making of contexts of that version fails, as on a system without them.
void FailContextCreation(GlesVersion version, bool fail);

/// The one view the game draws into: a portrait frame of 768x1024 points whose pixels are its points times the
/// content scale (1 until the platform layer sets another), with the contexts and the renderer that draw into it.
///
/// The view chooses its renderer as it is made (`ChooseRenderer`): OpenGL ES 2.0 when asked and possible, else
/// ES 1.1. The renderer's system framebuffer is a portrait colour texture of the view's pixel size, sized at the
/// first layout, with GL's usual origin at the bottom left of the portrait frame; `SwapBuffers` shows it, but for
/// the very first request. The main context belongs to the main thread; the loading context shares its objects and
/// belongs to whichever thread makes it current. Both are current without a surface where EGL allows it. Touches, keys
/// and typed text of the view go to its input listener; with multiple touch off (the start) only one finger is
/// reported. While the view's text field is active, typed text, pasted text and the keys the field takes go to it
/// instead.
class View {
public:
    explicit View(const Clock& clock);
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    int PointWidth() const { return kViewPointWidth; }
    int PointHeight() const { return kViewPointHeight; }
    float ContentScale() const { return contentScale_; }
    /// Scales below 1 count as 1. The system framebuffer takes the pixel size in force at the first layout.
    void SetContentScale(float scale);
    int PixelWidth() const { return int(float(kViewPointWidth) * contentScale_); }
    int PixelHeight() const { return int(float(kViewPointHeight) * contentScale_); }

    void SetInputListener(InputListener* listener);
    InputListener* GetInputListener() const { return listener_; }
    void SetMultipleTouchEnabled(bool enabled) { touches_.SetMultipleTouchEnabled(enabled); }
    bool MultipleTouchEnabled() const { return touches_.MultipleTouchEnabled(); }
    TouchTracker& Touches() { return touches_; }

    /// Makes the view visible; the application becomes active once it is shown.
    virtual void Show() = 0;
    virtual void SetTitle(std::string_view title) = 0;

    // ---- The renderer ---------------------------------------------------------------------------------------------

    /// The back-end choice, once, as the view is made: the ES 2.0 renderer when `wantES20` is set and one can be
    /// made, else the ES 1.1 renderer. False when neither can be made; the view then has none.
    bool ChooseRenderer(const ViewOptions& options);
    bool HasRenderer() const { return renderer_ != nullptr; }
    /// True while the ES 2.0 renderer is in use; false with ES 1.1 and without GL.
    bool IsOpenGLES20() const { return isOpenGLES20_; }
    /// False until the first `SwapBuffers` has been received.
    bool FirstPass() const { return firstPass_; }
    /// The view is laid out: the renderer sizes its framebuffer (only the first time does anything).
    void LayoutSubviews();
    /// The framebuffer object that draws into the view; 0 without GL.
    uint32_t GetSysFBO() const;
    /// Makes the main context current on the calling thread (the main thread) with the system framebuffer bound.
    void SetCurrentContext();
    /// Makes the loading context current on the calling thread.
    void SetLoadingContext();
    /// Shows the system framebuffer's content, except at the very first call, which shows nothing.
    void SwapBuffers();
    /// Every `SwapBuffers` request, the first included.
    int PresentCount() const { return presents_; }

    // ---- Contexts, for the renderer ------------------------------------------------------------------------------

    /// The main and loading contexts of one version on one display and config, in one share group, with the main
    /// context current without a surface. Contexts made before go first. False when they cannot be made or made
    /// current (the view is then without contexts).
    bool MakeContexts(GlesVersion version);
    virtual void DestroyContexts() = 0;
    virtual void MakeMainContextCurrent() = 0;
    virtual void MakeLoadingContextCurrent() = 0;
    virtual bool IsMainContextCurrent() const = 0;
    /// Leaves the calling thread without a current context, as a loading thread does before it ends.
    virtual void ReleaseCurrentContext() = 0;
    /// The calling thread's current context and surfaces, to be made current again with `RestoreBinding`.
    struct ContextBinding {
        void* context = nullptr;
        void* draw = nullptr;
        void* read = nullptr;
    };
    virtual ContextBinding CurrentBinding() const = 0;
    virtual void RestoreBinding(const ContextBinding& binding) = 0;
    /// Shows the picture: the window draws it upright into its letterbox, a headless view keeps it. Called with the
    /// main context current, which is current again afterwards.
    virtual void ShowFramebuffer(const FramebufferPicture& picture) = 0;
    /// Fills a landscape picture of `width` x `height` pixels (0xAARRGGBB, top row first), the picture's 1024x768
    /// points at whatever pixel size the view shows them.
    using PicturePainter = std::function<void(uint32_t* pixels, int width, int height)>;
    /// Shows a picture painted in memory over everything, in place of the framebuffer's, as a movie is shown while
    /// the game's frames stand still: the window draws it into its letterbox at the letterbox's pixel size, a
    /// headless view keeps it (`LastOverlay`). The next `ShowFramebuffer` shows the game again. Main thread.
    virtual void ShowOverlay(const PicturePainter& paint) { (void)paint; }

    /// The one native text field. Activating it starts the back end's text input, with an input method placed by
    /// `pictureArea` (points of the picture); deactivating it stops that and tells the field's listener that
    /// editing ended. Each does nothing when the field already is in that state.
    TextField& GetTextField() { return textField_; }
    void ActivateTextField(const Rect& pictureArea);
    void DeactivateTextField();

    /// Delivers a key or typed text to the input listener, or to the active text field; back ends call these.
    /// Text typed at once (an input method's commit) is one edit of the field.
    void ReportKey(Key key, bool down);
    void ReportText(std::u32string_view text);
    /// Text from the clipboard: one edit of the active text field; nothing otherwise.
    void ReportPaste(std::u32string_view text);
    /// Delivers wheel steps with the pointer over a point of the picture; none outside it.
    void ReportWheel(PicturePoint at, int steps);

protected:
    /// The back end's contexts of a version; the seam has been asked first.
    virtual bool OpenContexts(GlesVersion version) = 0;
    /// Back ends destroy the renderer first in their destructors, while their contexts still exist.
    void DestroyRenderer() { renderer_.reset(); }
    /// The back end's text input (an input method, the on-screen keyboard); none by default.
    virtual void StartTextInput(const Rect& pictureArea) { (void)pictureArea; }
    virtual void StopTextInput() {}

private:
    std::unique_ptr<ESRenderer> renderer_;
    bool isOpenGLES20_ = false;
    bool firstPass_ = false;
    float contentScale_ = 1;
    InputListener* listener_ = nullptr;
    TouchTracker touches_;
    TextField textField_;
    int presents_ = 0;
};

}  // namespace host
