#pragma once

#include "host/core/Geometry.h"
#include "host/core/Input.h"
#include "host/core/TextField.h"
#include "host/core/Touches.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

class Clock;

/// How the platform layer asks for its view.
struct ViewOptions {
    /// Try an OpenGL ES 2.0 context first; without it, or when none can be made, the view runs ES 1.1.
    bool wantES20 = true;
};

/// The one view the game draws into: a portrait frame of 768x1024 points whose pixels are its points times the
/// content scale (1 until the platform layer sets another), with the contexts and the framebuffer that draw into it.
///
/// The system framebuffer is a portrait colour buffer of the view's pixel size, with GL's usual origin at the
/// bottom left of the portrait frame; `SwapBuffers` shows it. The main context belongs to the main thread; the
/// loading context shares its objects and belongs to whichever thread makes it current. Touches, keys and typed
/// text of the view go to its input listener; with multiple touch off (the start) only one finger is reported.
/// While the view's text field is active, typed text, pasted text and the keys the field takes go to it instead.
class View {
public:
    explicit View(const Clock& clock);
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    int PointWidth() const { return kViewPointWidth; }
    int PointHeight() const { return kViewPointHeight; }
    float ContentScale() const { return contentScale_; }
    /// Scales below 1 count as 1. The system framebuffer follows at the next `MakeCurrent`.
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

    /// Whether the main context runs OpenGL ES 2.0 (else ES 1.1, or no GL at all headless).
    virtual bool IsES20() const = 0;
    /// The framebuffer object that draws into the view; 0 when there is no GL.
    virtual uint32_t SystemFramebuffer() const = 0;
    /// Makes the main context current on the calling thread (the main thread).
    virtual void MakeCurrent() = 0;
    /// Makes the loading context current on the calling thread.
    virtual void MakeLoadingContextCurrent() = 0;
    /// Leaves the calling thread without a current context, as a loading thread does before it ends.
    virtual void ReleaseCurrentContext() = 0;
    /// Shows the system framebuffer's content.
    virtual void SwapBuffers() = 0;
    int PresentCount() const { return presents_; }

    /// The one native text field. Activating it starts the back end's text input, with an input method placed by
    /// `pictureArea` (points of the picture); deactivating it stops that and tells the field's listener that
    /// editing ended. Each does nothing when the field already is in that state.
    TextField& GetTextField() { return textField_; }
    void ActivateTextField(const Rect& pictureArea);
    void DeactivateTextField();

    /// Delivers a key or typed text to the input listener, or to the active text field; back ends call these.
    /// Text typed at once (an input method's commit) is one edit of the field.
    void ReportKey(KeyCode key, bool down);
    void ReportText(std::u32string_view text);
    /// Text from the clipboard: one edit of the active text field; nothing otherwise.
    void ReportPaste(std::u32string_view text);
    /// Delivers wheel steps with the pointer over a point of the picture; none outside it.
    void ReportWheel(PicturePoint at, int steps);

protected:
    void CountPresent() { ++presents_; }
    /// The back end's text input (an input method, the on-screen keyboard); none by default.
    virtual void StartTextInput(const Rect& pictureArea) { (void)pictureArea; }
    virtual void StopTextInput() {}

private:
    float contentScale_ = 1;
    InputListener* listener_ = nullptr;
    TouchTracker touches_;
    TextField textField_;
    int presents_ = 0;
};

}  // namespace host
