/*
 * Plays a time-ordered script of input and life-cycle events into the host's loop on a virtual
 * clock. Each dispatch brings the sound up to the present, then handles at most one quit signal or
 * due event. With nothing due, the wait jumps the clock to the next event or deadline. While the
 * run loop reports pending work it sleeps in real time instead, until a flag set by another
 * thread, or the target time, ends the sleep.
 */
#include "host/headless/HeadlessHost.h"

#include "host/core/Utf8.h"

#include <chrono>
#include <stdexcept>

namespace host {

namespace {

/// Script fingers and the source keys of the touch tracker; 0 stays free.
uint64_t FingerSource(int finger) {
    // The 32-bit cast comes before the addition so that no finger gives 0: finger 0 becomes 1,
    // finger -1 becomes 4294967296.
    return uint64_t(uint32_t(finger)) + 1;
}

}  // namespace

HeadlessHost::HeadlessHost(const Options& options, const Environment& environment, HeadlessGraphics graphics)
    : Host(options, environment, std::make_unique<VirtualClock>()), graphics_(graphics), sound_(Clock().NowNs()) {
    Screen screen;
    screen.scale = ChooseScreenScale(options.art, 0, 0);
    SetScreen(screen);
}

HeadlessHost::~HeadlessHost() {
    // The view goes while this class's members and overrides still exist; in the base destructor
    // they would be gone.
    DestroyView();
}

void HeadlessHost::At(uint64_t atMs, script::Event event) {
    // A multimap keeps equal keys in order of insertion, which `Tap` needs to put its touch-down
    // before its lift. An event for a time already past is due at the next dispatch.
    script_.emplace(ScriptTimeNs(atMs), std::move(event));
}

void HeadlessHost::Tap(uint64_t atMs, PicturePoint at, int finger) {
    At(atMs, script::TouchDown{finger, at});
    At(atMs, script::TouchUp{finger, at});
}

bool HeadlessHost::RunFor(uint64_t ms) {
    return RunUntil(Clock().NowNs() + ms * 1'000'000);
}

void HeadlessHost::CatchQuitSignals() {
    if (!quitSignals_) quitSignals_ = std::make_unique<QuitSignals>();
}

std::unique_ptr<View> HeadlessHost::MakeView(const ViewOptions& options) {
    auto view = std::make_unique<HeadlessView>(
        Clock(), [this] { GetRunLoop().Post([this] { GetLifeCycle().WindowShown(); }); }, graphics_);
    if (view->DrawsWithGl() && options.makeRenderer && !view->ChooseRenderer(options)) {
        throw std::runtime_error("no OpenGL ES context on the surfaceless platform");
    }
    return view;
}

bool HeadlessHost::DispatchOne() {
    // The sound keeps pace with the virtual clock, rendered before anything that happens at the new time.
    sound_.CatchUp(Clock().NowNs());
    if (quitSignals_ && QuitSignals::Take()) {
        GetLifeCycle().Close();
        return true;
    }
    if (script_.empty() || script_.begin()->first > Clock().NowNs()) return false;
    // The event leaves the script before it runs, so a `Call` that adds events or runs the loop
    // again can't meet it twice.
    auto node = script_.extract(script_.begin());
    Apply(node.mapped());
    return true;
}

bool HeadlessHost::WaitUntil(uint64_t deadlineNs) {
    if (woken_.exchange(false)) return true;
    uint64_t next = script_.empty() ? kForever : script_.begin()->first;
    // With a deadline at 16 ms and an event at 10 ms the target is 10 ms, so the event is not
    // passed over.
    uint64_t target = std::min(deadlineNs, next);
    if (GetRunLoop().HasPendingWork()) {
        WaitForOtherThreads(target);
        return true;
    }
    // No event, no deadline and no pending work: nothing can happen any more.
    if (target == kForever) return false;
    Clock().AdvanceTo(target);
    return true;
}

void HeadlessHost::WaitForOtherThreads(uint64_t targetNs) {
    // Another thread will post: wait for it in real time and move the virtual clock by the time waited, so that a
    // time-out of one second is one real second, and never past the next scripted or timed event.
    const uint64_t startNs = Clock().NowNs();
    const auto realStart = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(wakeLock_);
        // The end of the pending work also ends the wait, but the condition is looked at again
        // only when the thread wakes.
        auto woken = [this] { return woken_.load() || !GetRunLoop().HasPendingWork(); };
        if (targetNs == kForever) {
            wakeSignal_.wait(lock, woken);
        } else if (targetNs > startNs) {
            wakeSignal_.wait_for(lock, std::chrono::nanoseconds(targetNs - startNs), woken);
        }
    }
    woken_.store(false);
    const auto waited = uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - realStart).count());
    // With a target 50 ms ahead, a wake after 12 ms moves the clock by 12 ms, and a sleep that
    // lasted 53 ms moves it by 50 ms.
    Clock().AdvanceTo(std::min(targetNs, startNs + waited));
}

void HeadlessHost::Wake() {
    {
        // Setting the flag under the lock keeps it from falling between the waiter's check and its
        // sleep, where the notification would be lost.
        std::lock_guard lock(wakeLock_);
        woken_.store(true);
    }
    wakeSignal_.notify_all();
}

void HeadlessHost::Apply(script::Event& event) {
    View* view = GetView();
    LifeCycle& life = GetLifeCycle();
    AppListener* app = life.Listener();
    // `std::visit` needs a call operator for every alternative of `script::Event`, so a new kind
    // of event must be handled here to compile. Events for an absent view or listener are dropped.
    struct Visitor {
        HeadlessHost& host;
        View* view;
        LifeCycle& life;
        AppListener* app;
        void operator()(script::TouchDown& e) {
            if (view != nullptr) view->Touches().Down(FingerSource(e.finger), e.at);
        }
        void operator()(script::TouchMove& e) {
            if (view != nullptr) view->Touches().Move(FingerSource(e.finger), e.at);
        }
        void operator()(script::TouchUp& e) {
            if (view != nullptr) view->Touches().Up(FingerSource(e.finger), e.at);
        }
        void operator()(script::CancelTouches&) {
            if (view != nullptr) view->Touches().CancelAll();
        }
        void operator()(script::Key& e) {
            if (view != nullptr) view->ReportKey(e.code, e.down);
        }
        void operator()(script::Wheel& e) {
            if (view != nullptr) view->ReportWheel(e.at, e.steps);
        }
        void operator()(script::Text& e) {
            if (view != nullptr) view->ReportText(DecodeUtf8Lenient(e.utf8));
        }
        void operator()(script::Paste& e) {
            if (view != nullptr) view->ReportPaste(DecodeUtf8Lenient(e.utf8));
        }
        void operator()(script::FocusLost&) { life.FocusLost(); }
        void operator()(script::FocusGained&) { life.FocusGained(); }
        void operator()(script::Minimise&) { life.WindowHidden(); }
        void operator()(script::Restore&) { life.WindowShown(); }
        void operator()(script::Close&) { life.Close(); }
        void operator()(script::MemoryWarning&) {
            if (app != nullptr) app->DidReceiveMemoryWarning();
        }
        void operator()(script::OpenUrl& e) {
            if (app != nullptr) app->OpenUrl(e.url);
        }
        void operator()(script::OtherAudio& e) { host.GetAudioSession().SetOtherAudioPlaying(e.playing); }
        void operator()(script::Rotate& e) {
            // The status bar is set even without a listener, and before the application hears of
            // the turn.
            host.SetStatusBarOrientation(e.to);
            if (app != nullptr) app->DidRotate(e.from, e.to);
        }
        void operator()(script::Reachability& e) { host.GetReachability().Report(e.reach); }
        void operator()(script::DeviceToken& e) {
            if (app != nullptr) app->DidRegisterForRemoteNotifications(e.bytes);
        }
        void operator()(script::RemoteNotification& e) {
            if (app != nullptr) app->DidReceiveRemoteNotification(e.userInfoJson);
        }
        void operator()(script::Call& e) {
            if (e.run) e.run();
        }
    };
    std::visit(Visitor{*this, view, life, app}, event);
}

}  // namespace host
