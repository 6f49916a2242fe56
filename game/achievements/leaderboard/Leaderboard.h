#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/achievements/leaderboard/LeaderboardTabs.h"
#include "generated/resources/ResourceIds.h"

class FenkApp;
class MessageWidget;

namespace Kavo {
class ButtonWidget;
class Font;
class Image;
class ScrollWidget;
}  // namespace Kavo

/// One sign along the tower: a player, the score that sets its height and where it hangs.
struct LeaderboardRow {
    bool valid = false;
    std::wstring name;
    std::wstring scoreText;
    int64_t score = 0;
    int64_t rank = 0;
    int32_t segmentsAbove = 0;  // segments between the top of the tower and the sign's score
    int32_t signY = 0;          // pixels from the top of the scene
    bool localPlayer = false;
};

/// What a sky decoration is; each kind has its pictures, motion and parallax against the scroll.
enum class DecorationKind : int32_t {
    Cloud = 0,
    DistantCloud = 1,
    Balloon = 2,
    Sparkles = 3,
    Gem = 4,
    DistantGem = 5,
    Asteroid = 6,
    DistantAsteroid = 7,
    Moon = 8,
    BlackHole = 9,
    Star = 10,  // the star field behind everything in space
};

/// One picture drifting in the sky beside the tower.
struct LeaderboardDecoration {
    float x = 0;
    float y = 0;
    DecorationKind kind = DecorationKind::Cloud;
    ResourceId image = ResourceId::IMAGE_LEADERBOARD_YELLOW_CLOUD;
    float speedX = 0;  // pixels per update
    float speedY = 0;
    float angle = 0;  // radians
    float spin = 0;   // radians per update
    float scale = 1;
    int32_t alpha = 255;
    int32_t band = 0;  // the band of indices it was made in
    bool active = false;
};

/// The game's own leaderboard: one tall scene of a tower of defeated zombies, a segment per 150 of the player's
/// kills, with signs for the players of the game service hung at the heights of their scores, tab buttons at its
/// foot into the service's own views, and sky decorations once the tower reaches the clouds and space. The
/// application hosts it as the client of a vertical scroller the size of the screen, so the widget's y is minus the
/// scrolled depth. Rows and decorations are worked out once, from the service and the profile of the moment the
/// tower opens.
class Leaderboard : public Kavo::Widget, public Kavo::ButtonListener {
public:
    static constexpr int64_t kZombiesPerSegment = 150;
    static constexpr int32_t kMaxSegments = 200;
    static constexpr int32_t kRowCount = 30;
    /// From this many segments the tower reaches space; scrolling up to it earns the tower's achievement.
    static constexpr int32_t kSpaceSegments = 66;
    /// With this many kills the signs of players with more are shown too.
    static constexpr int64_t kEveryoneShownKills = 30000;
    static constexpr int32_t kNoticeDraws = 200;
    static constexpr int32_t kPulseStep = 3;
    static constexpr int32_t kPulseWrap = 508;
    static constexpr int32_t kDecorationsBase = 78;
    static constexpr int32_t kDecorationsPerSegment = 40;
    static constexpr int32_t kDecorationsFromSegment = 63;

    explicit Leaderboard(FenkApp* app);
    ~Leaderboard() override;
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;

    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    void DrawOverlay(Kavo::Graphics* g) override;
    using Kavo::Widget::MouseDown;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void ButtonPress(int32_t id, int32_t clickCount) override;
    void ButtonDepress(int32_t id) override;

    /// min(kills / 150, 200); none for a negative count.
    static int32_t SegmentCountFor(int64_t kills);
    /// The height of `count` stacked segments, each picture's height less the overlap; the topper's share comes
    /// first for a full tower measured from the bottom (all 200) or from the top (none).
    int32_t GetPileHeight(int32_t count, bool fromTop) const;
    /// The number of decorations a tower of that many segments makes.
    static int32_t DecorationCountFor(int32_t segments);

    int32_t SegmentCount() const { return mSegmentCount; }
    const std::vector<LeaderboardRow>& Rows() const { return mRows; }
    int32_t LocalRow() const { return mLocalRow; }
    const std::vector<LeaderboardDecoration>& Decorations() const { return mDecorations; }
    /// The tab button of that id; null where none was made.
    Kavo::ButtonWidget* TabButton(LeaderboardTabId id) const;
    const MessageWidget* Notice() const { return mNotice.get(); }
    int32_t Pulse() const { return mPulse; }
    /// How far the scene is scrolled from its top.
    int32_t Depth() const { return mY < 0 ? -mY : mY; }
    /// The depth at which the foot of the tower fills the screen.
    int32_t FootDepth() const;
    /// The sign's line: the rank, then the name cut to fit its box with "..." when anything was cut.
    static std::wstring SignLine(int64_t rank, const std::wstring& name, Kavo::Font* font);

private:
    Kavo::ScrollWidget* Scroller() const;
    void ChooseSegmentImages();
    void BuildRows();
    void FillRowFromProfile(LeaderboardRow& row, int64_t kills, int64_t rank) const;
    void PlaceRow(LeaderboardRow& row) const;
    void SpreadSigns();
    void CreateTabButtons();
    Kavo::ButtonWidget* CreateTabButton(const LeaderboardTab& tab, int32_t yOffset);
    void CheckSpaceAchievement();

    void CreateDecorations();
    void InitDecoration(LeaderboardDecoration& decoration, int32_t index);
    void UpdateDecoration(LeaderboardDecoration& decoration) const;
    void DrawDecoration(Kavo::Graphics* g, const LeaderboardDecoration& decoration) const;

    void DrawSky(Kavo::Graphics* g) const;
    int32_t SpaceBoundary() const;
    void DrawRows(Kavo::Graphics* g, int32_t only);
    void DrawRow(Kavo::Graphics* g, const LeaderboardRow& row);
    void DrawPile(Kavo::Graphics* g) const;
    Kavo::Image* SegmentImage(int32_t index) const;

    FenkApp* mApp;
    int32_t mSegmentCount = 0;
    bool mDrawn = false;  // releases before the first draw are ignored
    std::array<Kavo::ButtonWidget*, kLeaderboardTabCount> mTabButtons{};  // children; null where not made
    std::vector<LeaderboardDecoration> mDecorations;
    std::vector<LeaderboardRow> mRows;
    std::unique_ptr<MessageWidget> mNotice;
    int32_t mNoticeDrawsLeft = 0;
    int32_t mPulse = 0;
    int32_t mLocalRow = -1;
    std::array<ResourceId, kMaxSegments> mSegmentImages{};  // entry 0 is the top of the tower
};
