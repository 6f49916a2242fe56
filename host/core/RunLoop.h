#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace host {

class Clock;

/// A deadline that never comes.
inline constexpr uint64_t kForever = UINT64_MAX;

enum class TimerId : uint32_t { None = 0 };
enum class DisplayLinkId : uint32_t { None = 0 };

/// Where a run loop's platform events come from: the SDL queue in a window, the script in a headless run. The loop
/// asks for one event at a time and waits through the source, so that a virtual clock can jump to the deadline.
class EventSource {
public:
    virtual ~EventSource() = default;

    /// Delivers one platform event that is ready now; false when none is.
    virtual bool DispatchOne() = 0;
    /// Returns once an event is ready or the clock has reached `deadlineNs` (kForever: no deadline). False when
    /// nothing can ever arrive any more, so that the loop does not wait for ever.
    virtual bool WaitUntil(uint64_t deadlineNs) = 0;
    /// Cuts a wait short. Called from any thread.
    virtual void Wake() = 0;
    /// Time between two refreshes of the display, in nanoseconds.
    virtual double RefreshPeriodNs() const = 0;
};

/// The main thread's run loop: repeating timers, display links, platform events and work posted from other threads,
/// each delivered by one call on the thread that runs the loop.
///
/// Timers and display links keep a fixed grid from their start: a late callback runs once for the missed period and
/// the next one comes at the next point of the grid after it has returned, so a slow frame never causes a burst. A
/// display link fires every `frameInterval` refreshes of the display and passes the time of its refresh in seconds.
/// `Pump` handles whatever is ready without waiting and never re-enters a callback that is running, so a timer's
/// callback may pump the loop. Sources are ordered by due time, then by id; nothing is ordered by address.
/// Everything but `Post` and `Stop` belongs to the loop's own thread.
class RunLoop {
public:
    RunLoop(Clock& clock, EventSource& events);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /// A repeating timer; it first fires one interval from now. Intervals below 0.1 ms count as 0.1 ms.
    TimerId AddTimer(double intervalSeconds, std::function<void()> fire);
    /// Safe inside the timer's own callback.
    void RemoveTimer(TimerId id);
    bool HasTimer(TimerId id) const;

    /// A display link that fires every `frameInterval` refreshes (at least 1), first at the next such refresh.
    DisplayLinkId AddDisplayLink(int frameInterval, std::function<void(double stampSeconds)> fire);
    void RemoveDisplayLink(DisplayLinkId id);
    bool HasDisplayLink(DisplayLinkId id) const;
    /// A paused link does not fire; resumed, it fires at the next refresh of its interval.
    void SetDisplayLinkPaused(DisplayLinkId id, bool paused);
    bool IsDisplayLinkPaused(DisplayLinkId id) const;
    void SetDisplayLinkFrameInterval(DisplayLinkId id, int frameInterval);
    /// For scripted runs: the next display-link frames report these stamps in turn, and the loop waits the
    /// difference between two stamps (none when the next is earlier) before the next frame. Afterwards the links
    /// keep their interval again from the last scripted frame.
    void ScriptDisplayStamps(std::vector<double> stampsSeconds);

    /// Queues work for the loop's thread. Safe from any thread; the work runs in order of posting.
    void Post(std::function<void()> work);

    /// Handles every source that is ready now, one at a time, without waiting; true when it handled any.
    bool Pump();
    /// Waits for the next source (but not past `limitNs`), then pumps. False when the loop is stopped or nothing can
    /// ever happen again.
    bool RunOnce(uint64_t limitNs = kForever);
    /// Ends the loop: `RunOnce` answers false from now on. Safe from any thread.
    void Stop();
    bool IsStopped() const { return stopped_.load(); }
    /// Work under way on other threads that will post to this loop (network transfers): while any is, a loop on a
    /// virtual clock waits real time for it instead of ending. Safe from any thread.
    void AddPendingWork() { pendingWork_.fetch_add(1); }
    void RemovePendingWork() { pendingWork_.fetch_sub(1); }
    bool HasPendingWork() const { return pendingWork_.load() > 0; }

    Clock& GetClock() const { return clock_; }

private:
    using Callback = std::shared_ptr<std::function<void()>>;
    using StampCallback = std::shared_ptr<std::function<void(double)>>;

    /// A grid of due times: start + round(k * period) for k = 1, 2, ...
    struct Schedule {
        uint64_t startNs = 0;
        double periodNs = 0;
        uint64_t step = 1;
        uint64_t DueNs() const;
        void Restart(uint64_t nowNs);
        void AdvancePast(uint64_t nowNs);
    };
    struct Timer {
        Schedule schedule;
        Callback fire;
        bool running = false;
    };
    struct DisplayLink {
        Schedule schedule;
        int frameInterval = 1;
        bool paused = false;
        bool running = false;
        StampCallback fire;
    };

    bool PumpOne();
    bool RunOnePosted();
    bool FireDueSource();
    void FireTimer(TimerId id);
    void FireDisplayLink(DisplayLinkId id);
    uint64_t NextDueNs() const;
    double DisplayPeriodNs(int frameInterval) const;

    Clock& clock_;
    EventSource& events_;
    uint32_t lastId_ = 0;
    std::map<TimerId, Timer> timers_;
    std::map<DisplayLinkId, DisplayLink> links_;
    std::deque<double> scriptedStamps_;
    mutable std::mutex postedLock_;
    std::deque<std::function<void()>> posted_;
    std::atomic<bool> stopped_{false};
    std::atomic<int> pendingWork_{0};
};

}  // namespace host
