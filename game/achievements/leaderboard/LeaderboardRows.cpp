// The tower's signs: one per player of the service's zombies-killed list, hung at the height of its score, ranked
// anew over the signs shown.
#include <algorithm>

#include "framework/graphics/Image.h"
#include "framework/foundation/Format.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Font.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "game/achievements/AchievementTable.h"
#include "game/achievements/leaderboard/Leaderboard.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "generated/resources/ResourceHandles.h"

using namespace Kavo::GameCenterBridge;

namespace {

/// The service's row texts and values by kind.
enum class ScoreKind : int {
    Text = 0,
    Rank = 2,
    Alias = 4,
    Value = 5,
};

/// The share of the sign's text box a line may fill before it is cut.
constexpr float kSignLineFill = 0.85f;

std::wstring Widened(const std::string& name) {
    std::wstring wide;
    for (char c : name) wide.push_back(wchar_t(uint8_t(c)));  // byte by byte, as the player list keeps it
    return wide;
}

}  // namespace

void Leaderboard::FillRowFromProfile(LeaderboardRow& row, int64_t kills, int64_t rank) const {
    row.score = kills;
    row.rank = rank;
    row.scoreText = Kavo::FormatIntWithSeparators(int32_t(std::clamp<int64_t>(kills, INT32_MIN, INT32_MAX)));
    row.name = Widened(mApp->mPlayerInfo->name);
    row.valid = true;
    row.localPlayer = true;
}

void Leaderboard::PlaceRow(LeaderboardRow& row) const {
    row.segmentsAbove = mSegmentCount - std::min(SegmentCountFor(row.score), mSegmentCount);
    row.signY = GetPileHeight(row.segmentsAbove, true);
}

void Leaderboard::BuildRows() {
    const std::string category = LeaderboardCategory::RivuvovKilled;
    const PlayerProfile* player = mApp->mPlayerInfo;
    const int64_t kills = player != nullptr ? player->rivuvovKilled : 0;
    mRows.assign(kRowCount, LeaderboardRow{});

    const bool loaded = GameCenterGetNumLoadedScores() >= 1;
    int32_t localIndex = GameCenterGetLocalPlayerIndex(category);
    // Only the first 30 rows of the service's list are read; a local index beyond them counts as none.
    if (localIndex < 0 || localIndex >= kRowCount) localIndex = -1;
    const int64_t localScore = localIndex != -1 ? GameCenterGetScoreValue(category, localIndex, int(ScoreKind::Value))
                                                : -1;
    const int64_t localRank =
        localIndex != -1 ? GameCenterGetScoreValue(category, localIndex, int(ScoreKind::Rank)) : -1;
    const bool fromService = GameCenterIsAuthenticated() && loaded && localIndex != -1;

    for (int32_t i = 0; i < kRowCount; ++i) {
        LeaderboardRow& row = mRows[size_t(i)];
        if (!fromService) {
            if (i != 0 || player == nullptr) continue;
            FillRowFromProfile(row, kills, 1);
            PlaceRow(row);
            continue;
        }
        row.score = std::max<int64_t>(GameCenterGetScoreValue(category, i, int(ScoreKind::Value)), 0);
        row.rank = GameCenterGetScoreValue(category, i, int(ScoreKind::Rank));
        row.scoreText = GameCenterGetScoreString(category, i, int(ScoreKind::Text));
        row.name = GameCenterGetScoreString(category, i, int(ScoreKind::Alias));
        row.localPlayer = false;
        if (row.name.empty()) continue;
        // Players far ahead stay hidden until the player's own tower is full.
        if (row.score > kills && kills < kEveryoneShownKills) continue;
        row.valid = true;
        if (row.rank == localRank) {
            row.localPlayer = true;
            row.score = kills;
        }
        PlaceRow(row);
    }
    // The service may hold more than the profile does now (a reset profile): the profile's count stands.
    if (localIndex != -1 && kills < localScore && player != nullptr) {
        LeaderboardRow& row = mRows[size_t(localIndex)];
        FillRowFromProfile(row, kills, -1);
        PlaceRow(row);
    }
    std::stable_sort(mRows.begin(), mRows.end(),
                     [](const LeaderboardRow& a, const LeaderboardRow& b) { return a.score > b.score; });
    SpreadSigns();
}

void Leaderboard::SpreadSigns() {
    int32_t minimumY = LeaderboardMinSignY;
    const int32_t signHeight =
        IMAGE_LEADERBOARD_LEADERBOARD_SIGN != nullptr ? IMAGE_LEADERBOARD_LEADERBOARD_SIGN->GetHeight() : 0;
    if (mSegmentCount >= kMaxSegments) {
        const int32_t topperHeight =
            IMAGE_LEADERBOARD_ZOMBIE_PILE_TOPPER != nullptr ? IMAGE_LEADERBOARD_ZOMBIE_PILE_TOPPER->GetHeight() : 0;
        minimumY = int32_t(float(LeaderboardTopMargin) * 2.4f + float(topperHeight - LeaderboardPileOverlap));
    }
    const int32_t maximumY = std::max(GetPileHeight(mSegmentCount, false), minimumY);
    int64_t rank = 1;
    mLocalRow = -1;
    for (size_t i = 0; i < mRows.size(); ++i) {
        LeaderboardRow& row = mRows[i];
        if (!row.valid) continue;
        row.rank = rank++;
        row.signY = std::min(std::max(row.signY, minimumY), maximumY);
        minimumY = row.signY + signHeight;
        if (row.localPlayer) mLocalRow = int32_t(i);
    }
}

std::wstring Leaderboard::SignLine(int64_t rank, const std::wstring& name, Kavo::Font* font) {
    // The rank alone goes through the format; the name comes from a file and is only appended.
    std::wstring line = Kavo::FormatWString(L"%d. ", int32_t(std::clamp<int64_t>(rank, INT32_MIN, INT32_MAX))) + name;
    if (font == nullptr) return line;
    const float limit = kSignLineFill * float(LeaderboardSignTextWidth);
    bool cut = false;
    while (!line.empty() && float(font->StringWidth(line)) > limit) {
        line.pop_back();
        cut = true;
    }
    if (cut) line += L"...";
    return line;
}
