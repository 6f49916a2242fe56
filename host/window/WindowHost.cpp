#include "host/window/WindowHost.h"

#include "host/net/Routes.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <climits>
#include <stdexcept>

namespace host {

namespace {

constexpr int kDefaultRefreshRate = 60;  // Hz, where the display does not say

/// Chooses the screen's scale from the display SDL reports first.
Screen ScreenOfDisplay(int art) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode = {};
    Screen screen;
    screen.scale = ChooseScreenScale(art, mode.w, mode.h);
    return screen;
}

}  // namespace

WindowHost::WindowHost(const Options& options, const Environment& environment)
    : Host(options, environment, std::make_unique<SystemClock>()) {
    // As on the tablet, the screen may blank until the game turns the idle timer off.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Before SDL starts: SDL's own handler passes every error on to the one it finds.
    xErrors_ = std::make_unique<XErrorsLogged>();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("could not start SDL's video: ") + SDL_GetError());
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    wakeEvent_ = SDL_RegisterEvents(1);
    SetScreen(ScreenOfDisplay(options.art));
    SDL_DisplayMode mode{};
    int rate =
        SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : kDefaultRefreshRate;
    refreshPeriodNs_ = 1e9 / rate;
    PollRoutes();
    GetRunLoop().AddTimer(kRoutePollSeconds, [this] { PollRoutes(); });
}

void WindowHost::PollRoutes() {
    // An unreadable table is no report: the last one stands.
    if (std::optional<NetworkReach> reach = ReachFromRoutes()) GetReachability().Report(*reach);
}

WindowHost::~WindowHost() {
    DestroyView();
    SDL_Quit();
    xErrors_.reset();  // only now: errors of earlier requests arrive until SDL has closed the display
}

std::unique_ptr<View> WindowHost::MakeView(const ViewOptions& options) {
    auto view = std::make_unique<EglView>(GetClock(), GetOptions().fullscreen);
    if (options.makeRenderer && !view->ChooseRenderer(options)) {
        throw std::runtime_error("no OpenGL ES context: " + view->ContextError());
    }
    SDL_StartTextInput();
    return view;
}

void WindowHost::ApplyIdleTimer(bool disabled) {
    if (disabled) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

bool WindowHost::DispatchOne() {
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) return false;
    Handle(event);
    return true;
}

bool WindowHost::WaitUntil(uint64_t deadlineNs) {
    opener_.ReapFinished();
    if (deadlineNs == kForever) {
        SDL_WaitEvent(nullptr);
        return true;
    }
    uint64_t now = GetClock().NowNs();
    if (deadlineNs <= now) return true;
    uint64_t ms = (deadlineNs - now + 999'999) / 1'000'000;
    SDL_WaitEventTimeout(nullptr, int(std::min<uint64_t>(ms, INT_MAX)));
    return true;
}

void WindowHost::Wake() {
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
}

}  // namespace host
