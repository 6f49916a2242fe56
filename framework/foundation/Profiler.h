#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A light profiler that code wraps around expensive steps (ProfileZoneScope zone("ResourceManager::Load");).
// Profiling is off unless switched on, and then a zone costs one flag test. When on, each zone start and end is a
// time-stamped event in a reused buffer, folded into per-zone statistics only when the outermost zone closes.
// Zones are opened and closed on one thread at a time; nothing here is locked.

namespace Kavo {

/// The application's main thread, which the application base records when it starts; the profile recorder takes
/// events from it alone. Until it is set no thread counts as the main thread.
void SetMainThreadId(std::thread::id id);
std::thread::id GetMainThreadId();

struct ProfileEvent {
    const char* name = nullptr;  // a constant text that outlives the profiler
    uint64_t timeMs = 0;         // GetTickMs
    bool start = false;
};

/// Statistics of one zone name. Nested or recursive calls of one name are timed once, from the outermost start to
/// the matching outermost end.
struct ProfileZoneStats {
    uint32_t calls = 0;
    int32_t depth = 0;     // calls of this name open now
    uint64_t startMs = 0;  // of the outermost open call
    double totalMs = 0;
    double longestMs = 0;  // the longest single outermost call
};

/// One zone of a frame's call tree: every call of a name under the same parent shares a node.
struct ProfileCallNode {
    std::string name;
    uint32_t calls = 0;
    double totalMs = 0;
    std::vector<ProfileCallNode> children;  // sorted by name
};

/// Per-name figures of one frame, outermost calls of each name only.
struct ProfileNameTotals {
    uint32_t calls = 0;
    double totalMs = 0;
    double longestMs = 0;
};

struct ProfileFrameReport {
    ProfileCallNode root;                             // unnamed; its children are the frame's outermost zones
    std::map<std::string, ProfileNameTotals> totals;  // sorted by name
};

/// Receives every profile event of the main thread and, when asked, turns one frame (from nesting depth 0 back to
/// 0) into a call tree that stays available for a query. Frames that nobody asked about are dropped as they end.
class ProfileRecorder {
public:
    ProfileRecorder();

    /// The next frame to end is kept as the report.
    void RequestReport() { mReportRequested = true; }
    bool IsReportRequested() const { return mReportRequested; }

    void OnEvent(const ProfileEvent& event);

    /// The last frame reported; null before the first.
    const ProfileFrameReport* GetLastReport() const { return mLastReport.get(); }

private:
    struct StoredEvent {
        const char* name;  // null for the marker that opens a frame
        uint64_t relativeMs;
        bool start;
    };

    void EndFrame();
    void BeginFrame(uint64_t relativeMs);

    uint64_t mStartMs;
    int32_t mDepth = 0;
    bool mReportRequested = false;
    std::vector<StoredEvent> mEvents;
    std::unique_ptr<ProfileFrameReport> mLastReport;
};

/// The process-wide profiler state and its operations.
class ProfileZones {
public:
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    static void StartZone(const char* name);
    static void EndZone(const char* name);
    static void AppendEvent(const ProfileEvent& event);
    /// Folds the buffered events into the statistics and empties the buffer; its cost counts as overhead.
    static void Flush();

    /// The zone clock's rate: events are stamped in milliseconds.
    static uint64_t GetTicksPerSecond();

    /// Attaches a recorder (not owned); null detaches it.
    static void SetRecorder(ProfileRecorder* recorder);

    static int32_t GetDepth();
    static size_t GetBufferedEventCount();
    /// Every zone seen so far, sorted by name.
    static std::vector<std::pair<std::string, ProfileZoneStats>> GetStatistics();
    /// Milliseconds spent folding events into the statistics.
    static uint64_t GetOverheadMs();
    /// Forgets the statistics and the overhead; open zones and buffered events stay.
    static void ClearStatistics();
};

/// Times the enclosing block as one zone: starts it on construction and ends it once, explicitly or on destruction.
class ProfileZoneScope {
public:
    explicit ProfileZoneScope(const char* name) : mName(name) { ProfileZones::StartZone(name); }
    ~ProfileZoneScope() { End(); }
    ProfileZoneScope(const ProfileZoneScope&) = delete;
    ProfileZoneScope& operator=(const ProfileZoneScope&) = delete;

    void End() {
        if (!mOpen) return;
        mOpen = false;
        ProfileZones::EndZone(mName);
    }

private:
    const char* mName;
    bool mOpen = true;
};

}  // namespace Kavo
