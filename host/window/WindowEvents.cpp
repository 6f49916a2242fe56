/*
 * Turns SDL's events into touches, keys, text and wheel steps for the view, and into life-cycle
 * changes for the host. `Handle` receives the events one at a time from `DispatchOne` and sorts
 * them by type to the other handlers. Mouse and finger positions are converted from window to
 * picture coordinates before they are reported. The mouse and each finger carry a source number,
 * which ties a touch's down, moves and up together in the view's `TouchTracker`.
 */
#include "host/core/Utf8.h"
#include "host/window/KeyTable.h"
#include "host/window/WindowHost.h"

#include <SDL2/SDL.h>

namespace host {

void WindowHost::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            GetLifeCycle().Close();
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            HandleMouse(event);
            break;
        case SDL_MOUSEWHEEL:
            HandleWheel(event.wheel);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event);
            break;
        case SDL_TEXTINPUT:
            if (View* view = GetView()) view->ReportText(DecodeUtf8Lenient(event.text.text));
            break;
        case SDL_SYSWMEVENT:
            // These native messages arrive only because the constructor enables them. A destroy
            // notice for the view's own window marks the view before closing, so whatever `Close`
            // sets off already finds the window gone.
            if (EglView* view = GetWindowView();
                view != nullptr && event.syswm.msg != nullptr && IsDestroyOf(*event.syswm.msg, view->X11Window())) {
                view->SetWindowGone();
                GetLifeCycle().Close();
            }
            break;
        // The event pushed by `Wake` ends here too: its arrival alone ends the loop's wait, and it
        // carries nothing to handle.
        default:
            break;
    }
}

void WindowHost::HandleWindow(const SDL_WindowEvent& event) {
    EglView* view = GetWindowView();
    // Events still queued for another window, or arriving when there is no view, must not change
    // this view's state.
    if (view == nullptr || event.windowID != view->WindowId()) return;
    LifeCycle& life = GetLifeCycle();
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            view->SetHidden(false);
            life.WindowShown();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            view->SetHidden(true);
            life.WindowHidden();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            life.FocusGained();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            life.FocusLost();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            life.Close();
            break;
        default:
            break;
    }
}

void WindowHost::HandleMouse(const SDL_Event& event) {
    EglView* view = GetWindowView();
    if (view == nullptr) return;
    TouchTracker& touches = view->Touches();
    if (event.type == SDL_MOUSEMOTION) {
        // Motion counts only while the left button is held, since a finger has no hover. Mouse
        // events made from touches are dropped because `HandleFinger` reports the same touch.
        if (event.motion.which == SDL_TOUCH_MOUSEID || (event.motion.state & SDL_BUTTON_LMASK) == 0) return;
        touches.Move(kMouseSource,
                     AreaToPicture(view->PictureInWindow(), float(event.motion.x), float(event.motion.y)));
        return;
    }
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
    PicturePoint at = AreaToPicture(view->PictureInWindow(), float(event.button.x), float(event.button.y));
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        touches.Down(kMouseSource, at, event.button.clicks);
    } else {
        touches.Up(kMouseSource, at);
    }
}

void WindowHost::HandleWheel(const SDL_MouseWheelEvent& wheel) {
    EglView* view = GetWindowView();
    if (view == nullptr || wheel.which == SDL_TOUCH_MOUSEID) return;
    // The event has no position of its own: the wheel turns under the pointer.
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    // A flipped direction means the system has reversed the sign, so it is turned back: a flipped
    // `y` of -1 gives 1 step.
    const int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    view->ReportWheel(AreaToPicture(view->PictureInWindow(), float(x), float(y)), steps);
}

void WindowHost::HandleFinger(const SDL_Event& event) {
    EglView* view = GetWindowView();
    if (view == nullptr) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(view->Window(), &width, &height);
    const SDL_TouchFingerEvent& finger = event.tfinger;
    // SDL gives finger positions as fractions of the window, so they are scaled first: 0.5 across
    // a window 1024 wide becomes 512.
    PicturePoint at = AreaToPicture(view->PictureInWindow(), finger.x * float(width), finger.y * float(height));
    uint64_t source = FingerSource(finger.touchId, finger.fingerId, event.type == SDL_FINGERUP);
    TouchTracker& touches = view->Touches();
    if (event.type == SDL_FINGERDOWN) {
        touches.Down(source, at);
    } else if (event.type == SDL_FINGERMOTION) {
        touches.Move(source, at);
    } else {
        touches.Up(source, at);
    }
}

void WindowHost::HandleKey(const SDL_Event& event) {
    View* view = GetView();
    const SDL_Keysym& key = event.key.keysym;
    // Both halves of Ctrl+V are kept from `ReportKey` while the field is active, but only the
    // key-down pastes; a held key's repeats are key-downs and paste again.
    if (view != nullptr && view->GetTextField().IsActive() && key.sym == SDLK_v && (key.mod & KMOD_CTRL) != 0) {
        if (event.type == SDL_KEYDOWN) Paste(*view);
        return;
    }
    auto code = KeyOfSdl(key.sym);
    // Keys that `KeyOfSdl` does not map are dropped.
    if (view != nullptr && code) view->ReportKey(*code, event.type == SDL_KEYDOWN);
}

void WindowHost::Paste(View& view) {
    char* clipboard = SDL_GetClipboardText();
    if (clipboard == nullptr) return;
    view.ReportPaste(DecodeUtf8Lenient(clipboard));
    // SDL allocates the clipboard's text and the caller must free it with SDL's own function, here
    // once the text has been decoded and reported.
    SDL_free(clipboard);
}

// Gives a finger the same number from down to up. New numbers start at 2, above the mouse's 1, and
// are not reused: if two fingers get 2 and 3 and the first lifts, its next touch gets 4, even
// under the same SDL id. Lifting removes the entry but still returns its number for the `Up` call.
uint64_t WindowHost::FingerSource(int64_t device, int64_t finger, bool lifting) {
    auto key = std::make_pair(device, finger);
    auto found = fingers_.find(key);
    uint64_t source = found != fingers_.end() ? found->second : nextFingerSource_++;
    if (lifting) {
        fingers_.erase(key);
    } else if (found == fingers_.end()) {
        fingers_.emplace(key, source);
    }
    return source;
}

}  // namespace host
