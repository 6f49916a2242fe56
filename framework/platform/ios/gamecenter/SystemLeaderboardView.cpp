/*
 * Fetches leaderboard scores once and paints them as text. Load copies titles and rows out of the
 * service, Lines turns those copies into strings, and Draw paints the strings, so category and
 * time scope must be set before Load to have an effect on the rows. An empty category switches
 * both Load and Lines to the view across categories.
 */
#include "framework/platform/ios/gamecenter/SystemLeaderboardView.h"

#include <algorithm>
#include <optional>

#include "framework/foundation/Format.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "host/core/GameService.h"

namespace Kavo {

namespace {

/// The view of every category has no category of its own to name it.
constexpr const char* kAllCategoriesTitle = "Leaderboards";
const Color kBackdrop(16, 20, 32, 255);
const Color kTitleColor(255, 255, 255, 255);
const Color kLineColor(200, 210, 225, 255);
constexpr int32_t kMargin = 40;
constexpr int32_t kLineGap = 6;

std::wstring Wide(const std::string& utf8) {
    return GameCenterBridge::WidenServiceText(utf8);
}

}  // namespace

void SystemLeaderboardView::Load(host::GameService* service) {
    // Old rows and titles go before the null check, so a reload without a service shows a heading
    // and no rows.
    mRows.clear();
    mTitles.clear();
    mTitle = mCategory.empty() ? kAllCategoriesTitle : mCategory;
    if (service == nullptr) return;
    mTitles = service->Categories();
    for (const auto& [name, title] : mTitles) {
        if (name == mCategory && !title.empty()) mTitle = title;
    }
    std::optional<int64_t> since;
    if (mTimeScope == TimeScope::Week) since = service->WallSeconds() - kWeekSeconds;
    // A rolling day, not the calendar day: 604800 / 7 = 86400 seconds back from now. AllTime
    // leaves the limit unset.
    if (mTimeScope == TimeScope::Today) since = service->WallSeconds() - kWeekSeconds / 7;
    const auto add = [this](const std::string& category, const host::ServiceScore& score) {
        mRows.push_back(Row{category, score.rank, score.alias, score.value});
    };
    if (mCategory.empty()) {
        for (const auto& [name, title] : mTitles) {
            for (const host::ServiceScore& score : service->LoadScores(name, 1, 1, since)) add(name, score);
        }
        return;
    }
    for (const host::ServiceScore& score : service->LoadScores(mCategory, 1, kMostRows, since)) add(mCategory, score);
}

std::vector<std::wstring> SystemLeaderboardView::Lines() const {
    std::vector<std::wstring> lines;
    for (const Row& row : mRows) {
        std::wstring line;
        if (mCategory.empty()) {
            // The category's own name stands in when its title is empty or not listed.
            std::string title = row.category;
            for (const auto& [name, named] : mTitles) {
                if (name == row.category && !named.empty()) title = named;
            }
            line = Wide(title) + L": ";
        }
        // The rank alone goes through the format: the alias is the service's text, appended as it is.
        line += FormatWString(L"%d. ", row.rank) + Wide(row.alias) + L" " +
                FormatIntWithSeparators(int32_t(std::clamp<int64_t>(row.value, INT32_MIN, INT32_MAX)));
        lines.push_back(std::move(line));
    }
    return lines;
}

void SystemLeaderboardView::Draw(Graphics& g, int32_t width, int32_t height) const {
    g.SetColor(kBackdrop);
    g.FillRect(0, 0, width, height);
    SysFont font;
    g.SetFont(&font);
    const int32_t lineHeight = font.GetHeight() + kLineGap;
    int32_t y = kMargin + font.GetAscent();
    g.SetColor(kTitleColor);
    g.DrawString(Wide(mTitle), kMargin, y);
    // Two line heights leave one blank line under the title.
    y += 2 * lineHeight;
    g.SetColor(kLineColor);
    for (const std::wstring& line : Lines()) {
        // Lines that would start below the bottom margin are dropped; at height 768 the last
        // possible baseline is 728.
        if (y > height - kMargin) break;
        g.DrawString(line, kMargin, y);
        y += lineHeight;
    }
    // The font is a local of this call, so it is detached before it is destroyed.
    g.SetFont(nullptr);
}

}  // namespace Kavo
