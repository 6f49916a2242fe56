/*
 * Connects SDL's window to Xlib: it reads the native handles, recognises the window's destruction,
 * and logs X errors for as long as an `XErrorsLogged` lives. Destruction is recognised in one
 * event by `IsDestroyOf`, which `IsDestroyed` applies to the events still queued.
 */
#include "host/window/X11Window.h"

#include "host/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace host {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

constexpr int kErrorsLogged = 8;  // a vanished window fails every request that names it; say so a few times
std::atomic<int> gErrorsSeen{0};

// Returning lets the program go on, where Xlib's default handler would exit. `fetch_add` gives the
// count before adding, so counts 0 to 7 are logged and later errors are dropped.
int LogXError(Display* display, XErrorEvent* event) {
    if (gErrorsSeen.fetch_add(1) >= kErrorsLogged) return 0;
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    Log("X error: " + std::string(text) + " (request " + std::to_string(int(event->request_code)) + ")");
    return 0;
}

}  // namespace

bool FindNativeWindow(SDL_Window* window, NativeWindow& native) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    native.display = info.info.x11.display;
    native.window = info.info.x11.window;
    XWindowAttributes attributes{};
    // `native` already holds the display and window here, so callers may rely on it only when the
    // result is true.
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return false;
    native.visualId = XVisualIDFromVisual(attributes.visual);
    return true;
}

bool IsDestroyOf(const SDL_SysWMmsg& message, unsigned long window) {
    if (message.subsystem != SDL_SYSWM_X11) return false;
    const XEvent& event = message.msg.x11.event;
    return event.type == DestroyNotify && event.xdestroywindow.window == window;
}

bool IsDestroyed(const NativeWindow& native) {
    // `XSync` waits until the server has handled all requests, and `False` keeps the events that
    // arrive. Pumping then moves them to SDL's queue, where peeking leaves them for `Handle`.
    XSync(static_cast<Display*>(native.display), False);
    SDL_PumpEvents();
    const int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    if (queued <= 0) return false;
    std::vector<SDL_Event> events(static_cast<size_t>(queued));
    const int peeked = SDL_PeepEvents(events.data(), queued, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    // The second peek may give fewer events than counted, or -1 on error, so only those filled in
    // are searched.
    return std::any_of(events.begin(), events.begin() + std::max(peeked, 0), [&](const SDL_Event& event) {
        return event.syswm.msg != nullptr && IsDestroyOf(*event.syswm.msg, native.window);
    });
}

XErrorsLogged::XErrorsLogged() : previous_(reinterpret_cast<void (*)()>(XSetErrorHandler(LogXError))) {}

XErrorsLogged::~XErrorsLogged() {
    XSetErrorHandler(reinterpret_cast<ErrorHandler>(previous_));
}

}  // namespace host
