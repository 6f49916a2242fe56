#pragma once

struct SDL_Window;
struct SDL_SysWMmsg;

namespace host {

/// What EGL needs of the X11 window that SDL made.
struct NativeWindow {
    void* display = nullptr;     // the X11 Display
    unsigned long window = 0;    // the X11 Window
    unsigned long visualId = 0;  // its visual, which the EGL config must match
};

/// False when the window is not an X11 window.
bool FindNativeWindow(SDL_Window* window, NativeWindow& native);

/// Whether a system message says that the X11 window was destroyed. Without a window manager, "closing" a window
/// from outside (xdotool's windowclose) destroys it; the host takes that as its close button.
bool IsDestroyOf(const SDL_SysWMmsg& message, unsigned long window);

/// Whether the X11 window has been destroyed by now, though the host may not have seen it yet: one round trip
/// brings every event the server sent before it, and SDL's queue is searched without taking anything out, so the
/// host still meets the destruction as its close.
bool IsDestroyed(const NativeWindow& native);

/// While it lives, X errors are logged instead of ending the process, as Xlib's own handler would. Requests that
/// still name a window that someone else destroyed then fail quietly while the program shuts down.
class XErrorsLogged {
public:
    XErrorsLogged();
    ~XErrorsLogged();
    XErrorsLogged(const XErrorsLogged&) = delete;
    XErrorsLogged& operator=(const XErrorsLogged&) = delete;

private:
    void (*previous_)();  // Xlib's handler before, kept in a neutral function-pointer type
};

}  // namespace host
