#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class GameService;
}

namespace Kavo {

class Graphics;

/// The service's own leaderboard view, shown over the stopped game: one category's title and its best scores, or,
/// for no category, the best score of every described category. It reads the service once, when shown; the
/// application delegate presents it, draws it on a frame callback of its own and takes it down on a tap or Escape.
class SystemLeaderboardView {
public:
    static constexpr int32_t kMostRows = 30;
    static constexpr int64_t kWeekSeconds = 7 * 24 * 60 * 60;

    /// Which scores count, by when they were last reported.
    enum class TimeScope : int32_t {
        Today = 0,
        Week = 1,
        AllTime = 2,
    };

    /// One line of the view: "rank. alias value", the title of its category first in the view of every category.
    struct Row {
        std::string category;
        int32_t rank = 0;
        std::string alias;  // UTF-8, as the service keeps it
        int64_t value = 0;
    };

    void setCategory(const std::string& category) { mCategory = category; }
    const std::string& category() const { return mCategory; }
    void setTimeScope(TimeScope scope) { mTimeScope = scope; }
    TimeScope timeScope() const { return mTimeScope; }

    /// Reads the rows from the service; none without one.
    void Load(host::GameService* service);
    const std::string& Title() const { return mTitle; }
    const std::vector<Row>& Rows() const { return mRows; }
    /// The rows as drawn.
    std::vector<std::wstring> Lines() const;

    /// A dark fill over the whole screen with the title and the lines in the system font.
    void Draw(Graphics& g, int32_t width, int32_t height) const;

private:
    std::string mCategory;
    TimeScope mTimeScope = TimeScope::AllTime;
    std::string mTitle;
    std::vector<Row> mRows;
    std::vector<std::pair<std::string, std::string>> mTitles;  // category, title
};

}  // namespace Kavo
