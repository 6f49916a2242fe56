/*
 * Follows windows of ranked leaderboard entries by polling requests made to a driver. AddQuery
 * makes the first request at once; each Update then lets the driver advance and steps the queries,
 * which take their result when it is complete. A query holds at most one request, and its state
 * decides whether a new one may be made. A move wanted while an answer is pending is remembered
 * and carried out when the query settles.
 */
#include "framework/app/LeaderboardManager.h"

#include <algorithm>

namespace Kavo {

namespace {

constexpr const char* kRank = "rank";
constexpr const char* kPoints = "points_total";

}  // namespace

void LeaderboardEntry::SetInt(const std::string& key, int64_t value) {
    const LeaderboardValue record{LeaderboardValue::kInteger, value};
    for (auto& [name, held] : properties) {
        if (name == key) {
            held = record;
            return;
        }
    }
    properties.emplace_back(key, record);
}

int64_t LeaderboardEntry::GetInt(const std::string& key) const {
    for (const auto& [name, held] : properties) {
        // The search ends at the first pair with this key, even when that pair holds no integer.
        if (name == key) return held.type == LeaderboardValue::kInteger ? held.integer : -1;
    }
    return -1;
}

LeaderboardQuery::LeaderboardQuery(ILeaderboardDriver* driver, std::string queryName, int64_t queryValue,
                                   int32_t queryKind, int32_t board, int32_t start, int32_t size,
                                   std::optional<LeaderboardEntry> local)
    : name(std::move(queryName)), value(queryValue), kind(queryKind), boardId(board), windowStart(start),
      windowSize(size), localEntry(std::move(local)), mDriver(driver) {}

void LeaderboardQuery::Ask(int32_t start, State pending) {
    // The old request is dropped first, so a null request below means that the driver is absent or
    // gave none.
    request.reset();
    if (mDriver != nullptr) {
        request = mDriver->RequestWindow(name, value, kind == kAskedAsDefaultKind ? 0 : kind, start,
                                         kind == kTopKind ? kTopWindow : windowSize);
    }
    if (request == nullptr || request->IsFailed()) {
        request.reset();
        state = State::Failed;
        return;
    }
    state = pending;
}

void LeaderboardQuery::Request(int32_t start) {
    // Calls in other states are dropped, not queued; MoveTo does the remembering for a pending
    // query.
    if (state != State::Settled || request != nullptr) return;
    Ask(start, State::LaterPending);
}

void LeaderboardQuery::Step() {
    if (state != State::FirstPending && state != State::LaterPending) return;
    if (request == nullptr) {
        state = State::Failed;
        return;
    }
    if (request->IsFailed()) {
        request.reset();
        state = State::Failed;
        return;
    }
    // An unfinished request leaves the state as it is, and the next Update polls it again.
    if (!request->IsComplete()) return;
    LeaderboardResult answer;
    request->TakeResult(answer);
    request.reset();
    result = std::move(answer);
    // The window takes the position the driver answered with, which may differ from the start
    // asked for; the top kind stays at 0.
    windowStart = kind == kTopKind ? 0 : result.first;
    if (kind == kWithLocalKind && localEntry.has_value()) MergeLocalEntry();
    // The state must be Settled and the request released before MoveTo runs, or Request would
    // refuse the remembered move.
    state = State::Settled;
    if (movePending) {
        movePending = false;
        MoveTo(pendingPosition);
    }
}

void LeaderboardQuery::MergeLocalEntry() {
    // The local player's entry takes the place of the entry of its rank; a rank outside the window adds it, and the
    // window is ranked anew by points.
    const int64_t rank = localEntry->GetInt(kRank);
    for (LeaderboardEntry& entry : result.entries) {
        // A rank of -1 means the local entry has none; without the first test it would replace an
        // entry that also lacks a rank.
        if (rank >= 0 && entry.GetInt(kRank) == rank) {
            entry = *localEntry;
            return;
        }
    }
    result.entries.push_back(*localEntry);
    ++result.total;
    // The sort is stable and the local entry was appended last, so it lands behind entries with
    // equal points.
    std::stable_sort(
        result.entries.begin(), result.entries.end(),
        [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.GetInt(kPoints) > b.GetInt(kPoints); });
    int64_t next = windowStart;
    // Ranks count from 1 while windowStart counts from 0: a window starting at 20 gets ranks 21,
    // 22 and so on.
    for (LeaderboardEntry& entry : result.entries) entry.SetInt(kRank, ++next);
}

void LeaderboardQuery::MoveTo(int32_t p) {
    const int32_t s = windowStart;
    const int32_t n = windowSize;
    const int32_t near = n / 5;
    // With s = 100 and n = 50, near is 10. Position 125 is 25 from both ends and changes nothing;
    // position 108 is 8 from the start, and in a board of 1000 the window moves to 108 - 25 = 83.
    if (std::abs(p - s) > near && std::abs(p - (s + n)) > near) return;
    if (state == State::FirstPending || state == State::LaterPending || state == State::Failed) {
        movePending = true;
        // Only the latest position is kept; a second call before the answer overwrites the first.
        pendingPosition = p;
        return;
    }
    // With fewer entries than the window the upper bound falls below 0: the window then starts at the top.
    const int32_t start = std::clamp(p - n / 2, 0, std::max(0, result.total - n));
    if (start != s) Request(start);
}

LeaderboardQuery& LeaderboardManager::AddQuery(const std::string& name, int64_t value, int32_t kind, int32_t boardId,
                                               int32_t start, int32_t size, std::optional<LeaderboardEntry> local) {
    auto query = std::make_unique<LeaderboardQuery>(mDriver, name, value, kind, boardId, start, size, std::move(local));
    query->Ask(start, LeaderboardQuery::State::FirstPending);
    // Queries are held by pointer, so the returned reference stays valid when the vector grows.
    mQueries.push_back(std::move(query));
    return *mQueries.back();
}

void LeaderboardManager::Update() {
    // The driver goes first, so a request it completes now is taken up in the same Update.
    if (mDriver != nullptr) mDriver->UpdateLeaderboards();
    for (const auto& query : mQueries) query->Step();
}

}  // namespace Kavo
