#pragma once

#include "host/audio/SdlAudioDevice.h"
#include "host/core/Host.h"
#include "host/window/EglView.h"
#include "host/window/X11Window.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

union SDL_Event;
struct SDL_WindowEvent;
struct SDL_MouseWheelEvent;

namespace host {

/// The host on a desktop: an SDL2 window on X11, drawn through EGL, with the system's clock.
///
/// The window opens at 1024x768 points (or the largest 4:3 size that fits) and may be resized; the picture stays
/// 4:3, centred between black bars. The left mouse button is one finger and SDL's fingers are fingers (mouse
/// events SDL makes from touches are dropped). Keys and typed text reach the view's listener; a held key repeats as
/// further key-downs. While the view's text field is active, SDL's text input is placed over it and Ctrl+V pastes
/// the clipboard into it. The loop sleeps
/// in SDL's event wait between its timers and display links; a display link follows the display's refresh rate.
/// Other programs' audio never plays over the game here, since the desktop mixes; vibration does nothing; the idle
/// timer is SDL's screen-saver switch. Web addresses go to xdg-open.
class WindowHost final : public Host {
public:
    /// Throws std::runtime_error when SDL's video cannot start, as without a display.
    explicit WindowHost(const Options& options = {}, const Environment& environment = ProcessEnvironment);
    ~WindowHost() override;

    UrlOpener& GetUrlOpener() override { return opener_; }
    EglView* GetWindowView() { return static_cast<EglView*>(GetView()); }
    /// The sound card; it opens when something first plays.
    AudioDevice* GetAudioDevice() override { return &sound_; }

protected:
    /// Throws std::runtime_error when no window or GL context can be made.
    std::unique_ptr<View> MakeView(const ViewOptions& options) override;
    void ApplyIdleTimer(bool disabled) override;

private:
    /// How often the routing table is read again for the network's reachability.
    static constexpr double kRoutePollSeconds = 2.0;
    void PollRoutes();
    bool DispatchOne() override;
    bool WaitUntil(uint64_t deadlineNs) override;
    void Wake() override;
    double RefreshPeriodNs() const override { return refreshPeriodNs_; }

    void Handle(const SDL_Event& event);
    void HandleWindow(const SDL_WindowEvent& event);
    void HandleMouse(const SDL_Event& event);
    void HandleWheel(const SDL_MouseWheelEvent& wheel);
    void HandleFinger(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    /// Ctrl+V while the text field is active: the clipboard's text, as one edit of the field.
    void Paste(View& view);
    uint64_t FingerSource(int64_t device, int64_t finger, bool lifting);

    std::unique_ptr<XErrorsLogged> xErrors_;
    SystemUrlOpener opener_;
    SdlAudioDevice sound_;
    uint32_t wakeEvent_ = 0;
    double refreshPeriodNs_ = 1e9 / 60;
    std::map<std::pair<int64_t, int64_t>, uint64_t> fingers_;
    uint64_t nextFingerSource_ = kMouseSource + 1;

    static constexpr uint64_t kMouseSource = 1;
};

}  // namespace host
