#include "framework/foundation/Profiler.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>

#include "framework/foundation/FileDriver.h"

namespace Kavo {

namespace {

constexpr uint64_t kZoneTicksPerSecond = 1000;  // zones are stamped with GetTickMs

struct ProfilerState {
    std::atomic<bool> enabled{false};
    int32_t depth = 0;
    std::vector<ProfileEvent> events;  // reused from frame to frame: only grows
    size_t fill = 0;
    // Keyed by the zone's text rather than its address, so listings come out in the same order on every run.
    std::map<std::string, ProfileZoneStats, std::less<>> statistics;
    uint64_t overheadMs = 0;
    ProfileRecorder* recorder = nullptr;
};

ProfilerState& State() {
    static ProfilerState state;
    return state;
}

std::atomic<std::thread::id>& MainThread() {
    static std::atomic<std::thread::id> id{std::thread::id()};
    return id;
}

std::string_view NameOf(const char* name) {
    return name != nullptr ? std::string_view(name) : std::string_view();
}

void ProcessEvent(ProfilerState& state, const ProfileEvent& event) {
    const std::string_view name = NameOf(event.name);
    if (event.start) {
        auto found = state.statistics.find(name);
        if (found == state.statistics.end())
            found = state.statistics.emplace(std::string(name), ProfileZoneStats{}).first;
        ProfileZoneStats& zone = found->second;
        ++zone.calls;
        if (zone.depth == 0) zone.startMs = event.timeMs;
        ++zone.depth;
        return;
    }
    const auto found = state.statistics.find(name);
    if (found == state.statistics.end() || found->second.depth <= 0) return;
    ProfileZoneStats& zone = found->second;
    if (--zone.depth > 0) return;
    const double duration = static_cast<double>(event.timeMs - std::min(event.timeMs, zone.startMs));
    zone.totalMs += duration;
    zone.longestMs = std::max(zone.longestMs, duration);
}

// A frame's call tree while it is built: map children keep their addresses while siblings are added.
struct TreeBuilder {
    uint32_t calls = 0;
    double totalMs = 0;
    std::map<std::string, TreeBuilder, std::less<>> children;

    ProfileCallNode ToNode(std::string name) const {
        ProfileCallNode node{std::move(name), calls, totalMs, {}};
        node.children.reserve(children.size());
        for (const auto& [childName, child] : children) node.children.push_back(child.ToNode(childName));
        return node;
    }
};

double TicksToMs(uint64_t ticks) {
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(ProfileZones::GetTicksPerSecond());
}

}  // namespace

void SetMainThreadId(std::thread::id id) {
    MainThread().store(id);
}

std::thread::id GetMainThreadId() {
    return MainThread().load();
}

// ---- Recorder -------------------------------------------------------------------------------------------------

ProfileRecorder::ProfileRecorder() : mStartMs(GetTickMs()) {
    BeginFrame(0);
}

void ProfileRecorder::BeginFrame(uint64_t relativeMs) {
    mEvents.clear();
    mEvents.push_back(StoredEvent{nullptr, relativeMs, false});
}

void ProfileRecorder::OnEvent(const ProfileEvent& event) {
    if (std::this_thread::get_id() != GetMainThreadId()) return;
    const uint64_t relative = event.timeMs - std::min(event.timeMs, mStartMs);
    if (!event.start && mDepth == 0) return;  // closes nothing of this frame
    mEvents.push_back(StoredEvent{event.name != nullptr ? event.name : "", relative, event.start});
    if (event.start) {
        ++mDepth;
        return;
    }
    if (--mDepth == 0) EndFrame();
}

void ProfileRecorder::EndFrame() {
    const uint64_t frameEnd = mEvents.back().relativeMs;
    if (mReportRequested) {
        mReportRequested = false;

        struct Open {
            std::string_view name;
            TreeBuilder* node;
            uint64_t startMs;
        };
        TreeBuilder root;
        std::vector<Open> open;
        std::map<std::string, ProfileNameTotals, std::less<>> totals;
        std::map<std::string_view, std::pair<int32_t, uint64_t>> nameDepth;  // open calls and outermost start

        const auto close = [&](const Open& call, uint64_t endMs) {
            const double duration = TicksToMs(endMs - std::min(endMs, call.startMs));
            call.node->totalMs += duration;
            auto& [depth, outerStart] = nameDepth[call.name];
            if (--depth > 0) return;
            ProfileNameTotals& total = totals[std::string(call.name)];
            const double outer = TicksToMs(endMs - std::min(endMs, outerStart));
            ++total.calls;
            total.totalMs += outer;
            total.longestMs = std::max(total.longestMs, outer);
        };

        for (const StoredEvent& event : mEvents) {
            if (event.name == nullptr) continue;  // the frame's marker
            const std::string_view name(event.name);
            if (event.start) {
                TreeBuilder& parent = open.empty() ? root : *open.back().node;
                auto child = parent.children.find(name);
                if (child == parent.children.end())
                    child = parent.children.emplace(std::string(name), TreeBuilder{}).first;
                ++child->second.calls;
                auto& [depth, outerStart] = nameDepth[name];
                if (depth++ == 0) outerStart = event.relativeMs;
                open.push_back(Open{name, &child->second, event.relativeMs});
                continue;
            }
            // An end closes the innermost open call of its name, and any calls opened inside it that never ended.
            const auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.name == name; });
            if (match == open.rend()) continue;
            const size_t keep = static_cast<size_t>(open.rend() - match) - 1;
            while (open.size() > keep) {
                close(open.back(), event.relativeMs);
                open.pop_back();
            }
        }

        auto report = std::make_unique<ProfileFrameReport>();
        report->root = root.ToNode(std::string());
        report->totals = std::map<std::string, ProfileNameTotals>(totals.begin(), totals.end());
        mLastReport = std::move(report);
    }
    BeginFrame(frameEnd);
}

// ---- Zones ----------------------------------------------------------------------------------------------------

void ProfileZones::SetEnabled(bool enabled) {
    State().enabled.store(enabled, std::memory_order_relaxed);
}

bool ProfileZones::IsEnabled() {
    return State().enabled.load(std::memory_order_relaxed);
}

void ProfileZones::StartZone(const char* name) {
    ProfilerState& state = State();
    if (!state.enabled.load(std::memory_order_relaxed)) return;
    ++state.depth;
    AppendEvent(ProfileEvent{name, GetTickMs(), true});
}

void ProfileZones::EndZone(const char* name) {
    ProfilerState& state = State();
    if (!state.enabled.load(std::memory_order_relaxed)) return;
    if (state.depth <= 0) return;  // nothing is open: an unmatched end would keep the depth from ever reaching 0
    AppendEvent(ProfileEvent{name, GetTickMs(), false});
    if (--state.depth == 0) Flush();
}

void ProfileZones::AppendEvent(const ProfileEvent& event) {
    ProfilerState& state = State();
    if (state.fill < state.events.size()) {
        state.events[state.fill] = event;
    } else {
        state.events.push_back(event);
    }
    ++state.fill;
    if (state.recorder != nullptr) state.recorder->OnEvent(event);
}

void ProfileZones::Flush() {
    ProfilerState& state = State();
    const uint64_t begin = GetTickMs();
    for (size_t i = 0; i < state.fill; ++i) ProcessEvent(state, state.events[i]);
    state.fill = 0;
    state.overheadMs += GetTickMs() - begin;
}

uint64_t ProfileZones::GetTicksPerSecond() {
    return kZoneTicksPerSecond;
}

void ProfileZones::SetRecorder(ProfileRecorder* recorder) {
    State().recorder = recorder;
}

int32_t ProfileZones::GetDepth() {
    return State().depth;
}

size_t ProfileZones::GetBufferedEventCount() {
    return State().fill;
}

std::vector<std::pair<std::string, ProfileZoneStats>> ProfileZones::GetStatistics() {
    const ProfilerState& state = State();
    return {state.statistics.begin(), state.statistics.end()};
}

uint64_t ProfileZones::GetOverheadMs() {
    return State().overheadMs;
}

void ProfileZones::ClearStatistics() {
    State().statistics.clear();
    State().overheadMs = 0;
}

}  // namespace Kavo
