#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/widgets/Widget.h"
#include "game/engine/FormattedText.h"

class FenkApp;
struct GamePackDefinition;

/// One tile of the quick-play strip: a game mode, or a pack (mode -1) that stands for the modes it sells.
struct QuickPlayEntry {
    int32_t position = 0;  // the tile's place along the strip; the entries are kept sorted by it
    int32_t gameMode = -1;
    const GamePackDefinition* pack = nullptr;  // not owned; null for a mode tile
    bool isNew = false;                        // inserted by the running unpack, cleared before the next drawing
    int32_t slideOffset = 0;                   // layout units the tile slides from; 0 at rest
    int32_t slideTimer = 0;                    // ticks left in the slide
    int32_t fadeTimer = 0;                     // ticks left in the fade-in
    /// The title as last drawn: its key, the string table it was translated under, and its laid-out text.
    const wchar_t* titleKey = nullptr;
    uint32_t titleGeneration = 0;
    bool titleTranslated = false;
    std::wstring title;
    FormattedTextBlock titleBlock;
};

namespace Kavo {

/// Hears which tile the player picked.
class QuickPlayWidgetListener {
public:
    virtual ~QuickPlayWidgetListener() = default;
    /// A playable tile was tapped: its mode, and the grid's list category at the time.
    virtual void OnQuickPlayPicked(int32_t gameMode, int32_t category) = 0;
};

/// The strip of level tiles on the main menu's mode-list page, inside the menu's horizontal scroller: pictures,
/// zombie figures, titles, locks, trophies, streaks and the gift-wrapped packs the player has not bought. A
/// bought pack or a newly unlocked survival level plays a reveal; a pack then unpacks into its modes' tiles with
/// a slide and a fade. The grid never handles drags: the scroller moves it.
class QuickPlayWidget : public Widget {
public:
    /// The list kinds the menu fills; only the adventure (0) draws differently.
    static constexpr int32_t kAdventureCategory = 0;
    enum class State : int32_t {
        Idle = 0,
        Revealing = 2,
    };
    static constexpr int32_t kRevealTicks = 100;
    /// The cover fades out over the reveal's last ticks.
    static constexpr int32_t kRevealFadeTicks = 25;
    static constexpr int32_t kSlideTicks = 45;
    static constexpr int32_t kFadeTicks = 90;
    /// The gap before every tile, and the first tile's x.
    static constexpr int32_t kTileGap = 15;

    QuickPlayWidget(FenkApp* app, QuickPlayWidgetListener* listener);
    ~QuickPlayWidget() override;

    void Clear();
    /// Appends a tile (position -1 appends at the end) without sorting and takes the category.
    void AddEntry(int32_t gameMode, const GamePackDefinition* pack, int32_t position, int32_t category, bool isNew);
    /// Width for the tiles and height of a frame plus `extraHeight`, written without a resize.
    void SizeToEntries(int32_t extraHeight);
    /// Starts a reveal: of position 0 for a bought pack, else of the next survival level.
    void StartReveal(bool revealFirstPosition);
    /// A pack was bought while the list shows: its tile reveals and unpacks.
    void OnPackBought(const GamePackDefinition* pack);
    /// Offers a pack the player has not bought in the purchase dialog (dialog 63), which unwraps it here once bought.
    void ShowBuyPrompt(const GamePackDefinition* pack);

    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    /// The tap: a locked tile buzzes, an unbought pack asks to be bought, a playable tile is picked.
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;

    /// The survival trophy slots are locked from 6 - locked survival levels, the mini-game slots from 18 - locked
    /// mini-games.
    bool IsModeLocked(int32_t gameMode) const;
    /// Only a page-1 mode whose pack the player has not bought.
    bool ModeNeedsPurchase(int32_t gameMode, int32_t page) const;
    /// Frame width plus the gap.
    int32_t Pitch() const;

    std::vector<QuickPlayEntry> entries;
    State state = State::Idle;
    int32_t stateTimer = 0;
    int32_t revealTarget = -1;  // a pack tile's position, or a challenge index (mode - 1); -1 when idle
    bool autoScrolled = false;
    FenkApp* app = nullptr;
    int32_t category = 0;
    QuickPlayWidgetListener* listener = nullptr;

private:
    void UpdateReveal();
    void UpdateEntryTimers();
    void UnpackPack(int32_t target);
    void AutoScroll();
    bool IsPackOwned(const GamePackDefinition* pack) const;
    bool IsRevealTarget(const QuickPlayEntry& entry) const;
    void DrawThumbnail(Graphics* g, int32_t x, int32_t y, const QuickPlayEntry& entry);
    void DrawCover(Graphics* g, int32_t x, int32_t y, bool revealing);
    void DrawRivuvov(Graphics* g, int32_t x, int32_t gameMode);
    void DrawZombie(Graphics* g, int32_t type, int32_t x, int32_t y);
    void DrawTexts(Graphics* g, int32_t x, QuickPlayEntry& entry);
    void DrawGift(Graphics* g, int32_t x, int32_t y, bool fading);
    void DrawPriceTag(Graphics* g, int32_t x, int32_t y, int32_t price);
};

}  // namespace Kavo
