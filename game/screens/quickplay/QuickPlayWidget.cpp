// The quick-play strip: tiles, locks and packs, the reveal and unpack, the auto-scroll, drawing and taps.
#include "game/screens/quickplay/QuickPlayWidget.h"

#include <algorithm>
#include <string>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/ChallengeDefinitions.h"
#include "game/app/FenkApp.h"
#include "game/app/LastStandLevels.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/engine/Curves.h"
#include "game/engine/FormattedText.h"
#include "game/engine/StringTable.h"
#include "game/garden/GamePacks.h"
#include "game/garden/store/PurchaseItemDialog.h"
#include "game/objects/PictureDrawer.h"
#include "game/objects/ZombieType.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/quickplay/QuickPlayZombieTable.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"

namespace Kavo {

namespace {

// IsModeLocked counts the remaining locks back from these totals.
constexpr int32_t kSurvivalTrophySlots = 6;
constexpr int32_t kMiniGameTrophySlots = 18;
constexpr int32_t kCoverAlpha = 200;
constexpr int32_t kFadeStartAlpha = 100;
const Color kCoverColor(20, 20, 20);
const Color kTitleColor(255, 240, 0);
const Color kStreakColor(66, 255, 15);
// The prices that have a tag picture; DrawPriceTag draws nothing for another price.
constexpr int32_t kPriceTagA = 5000;
constexpr int32_t kPriceTagC = 10000;
constexpr int32_t kPriceTagB = 15000;
/// The tags sit this much left of twice their offset.
constexpr int32_t kPriceTagShiftX = 20;
/// Modes up to this one own a slot of the figure table.
constexpr int32_t kLastFigureMode = kQuickPlayZombieModes - 1;

// Without the frame picture the size is 0, and the pitch shrinks to the gap alone.
int32_t FrameWidth() {
    return IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME != nullptr ? IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME->GetWidth() : 0;
}
int32_t FrameHeight() {
    return IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME != nullptr ? IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME->GetHeight() : 0;
}

void DrawIfLoaded(Graphics* g, Image* image, int32_t x, int32_t y) {
    if (image != nullptr) g->DrawImage(image, x, y);
}
void DrawStretchedIfLoaded(Graphics* g, Image* image, const TRect<int32_t>& rect) {
    if (image != nullptr) g->DrawImage(image, rect.x, rect.y, rect.width, rect.height);
}

// The modes drawn with a conveyor strip over their picture; each closes one of the five adventure
// lists.
bool IsConveyorLevel(int32_t mode) {
    return mode == 81 || mode == 91 || mode == 101 || mode == 111 || mode == 116;
}
constexpr int32_t kRainyLevel = 111;

/// The adventure picture of a quick-play mode, or none.
Image* AdventureThumbnail(int32_t mode) {
    // The order of the tests matters. The ranges have upper bounds only and rely on the returns
    // above them, and a mode with a picture of its own is tested before the range that holds it.
    // Mode 84 passes 76, 81 and 86 and stops at 91, giving the second background; 86 is caught one
    // line earlier.
    if (mode == 76) return IMAGE_QUICKPLAY_BOWLING;
    if (mode <= 81) return IMAGE_QUICKPLAY_BACKGROUND1_THUMB;
    if (mode == 86) return IMAGE_QUICKPLAY_WACK;
    if (mode <= 91) return IMAGE_QUICKPLAY_BACKGROUND2_THUMB;
    if (mode == 96) return IMAGE_QUICKPLAY_LITTLE_TROUBLE;
    if (mode <= 101) return IMAGE_QUICKPLAY_BACKGROUND3_THUMB;
    if (mode == 106) return IMAGE_QUICKPLAY_VASES;
    if (mode <= 111) return IMAGE_QUICKPLAY_BACKGROUND4_THUMB;
    if (mode <= 120) return IMAGE_QUICKPLAY_BACKGROUND5_THUMB;
    if (mode == 121) return IMAGE_QUICKPLAY_ZOMBOSS;
    return nullptr;
}

/// The challenge row of a mode tile; the last-stand levels (and any mode outside 1..71) have none.
const ChallengeDefinition* RowOf(int32_t mode) {
    if (mode < 1 || mode > kGameModeMax) return nullptr;
    return FindChallengeDefinition(static_cast<GameMode>(mode));
}

}  // namespace

QuickPlayWidget::QuickPlayWidget(FenkApp* application, QuickPlayWidgetListener* gridListener)
    : app(application), listener(gridListener) {
    // An empty strip has no width; SizeToEntries sets it once there are tiles.
    mWidth = 0;
    mHeight = FrameHeight();
    // The figure table is built here, before DrawRivuvov reads it.
    BuildQuickPlayTable();
}

QuickPlayWidget::~QuickPlayWidget() = default;

// The distance from one tile's left edge to the next. Sizing, sliding, scrolling and the tap
// lookup all use it, so they agree on where a tile stands.
int32_t QuickPlayWidget::Pitch() const {
    return FrameWidth() + kTileGap;
}

// Leaves the reveal state, its timer and autoScrolled alone; whoever refills the strip resets what
// it needs.
void QuickPlayWidget::Clear() {
    entries.clear();
    category = 0;
}

// A position of -1 means the end of the strip: with three entries present the new one gets 3.
// UnpackPack passes positions of its own, which may repeat those of other tiles until it has
// renumbered and sorted them. The strip has one category, that of the latest entry.
void QuickPlayWidget::AddEntry(int32_t gameMode, const GamePackDefinition* pack, int32_t position,
                               int32_t entryCategory, bool isNew) {
    QuickPlayEntry entry;
    entry.position = position == -1 ? static_cast<int32_t>(entries.size()) : position;
    entry.gameMode = gameMode;
    entry.pack = pack;
    entry.isNew = isNew;
    entries.push_back(entry);
    category = entryCategory;
}

// Must follow every change in the number of tiles. With a pitch of 160, five tiles make a width of
// 800. The extra height goes on top of the frame's.
void QuickPlayWidget::SizeToEntries(int32_t extraHeight) {
    mWidth = Pitch() * static_cast<int32_t>(entries.size());
    mHeight = extraHeight + FrameHeight();
}

// Starts the countdown that UpdateReveal ends. With false the target is the number of survival
// challenges beaten: after two wins it is 2, which is the third tile counting from 0.
void QuickPlayWidget::StartReveal(bool revealFirstPosition) {
    state = State::Revealing;
    stateTimer = kRevealTicks;
    revealTarget = revealFirstPosition ? 0 : app->CountBeatenChallenges(static_cast<int32_t>(ChallengePage::Survival));
}

// Runs the same countdown as StartReveal, aimed at the pack's own tile; UnpackPack puts the modes
// in its place when the time is up.
void QuickPlayWidget::OnPackBought(const GamePackDefinition* pack) {
    state = State::Revealing;
    stateTimer = kRevealTicks;
    for (const QuickPlayEntry& entry : entries) {
        if (entry.pack == pack) {
            revealTarget = entry.position;
            break;
        }
    }
}

// No pack, no profile or an item number past the purchase array all mean not owned.
bool QuickPlayWidget::IsPackOwned(const GamePackDefinition* pack) const {
    const PlayerProfile* player = app->mPlayerInfo;
    if (pack == nullptr || player == nullptr) return false;
    const auto item = static_cast<size_t>(pack->storeItem);
    return item < player->purchases.size() && player->purchases[item] != 0;
}

// Locks fall on the highest trophy indexes first. With survivalLocksLeft at 2, indexes 4 and 5 are
// locked, as 6 - 2 = 4; with challengeLocksLeft at 3, those from 15 up are. Modes with no trophy
// index, pack tiles with mode -1 and a missing profile give false.
bool QuickPlayWidget::IsModeLocked(int32_t gameMode) const {
    const PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr || gameMode < 0 || gameMode > kGameModeMax) return false;
    const int32_t trophy = FenkGameState::GetTrophyIndexForMode(static_cast<GameMode>(gameMode));
    if (trophy < 0) return false;
    const bool survival = (gameMode >= 1 && gameMode <= 5) || (gameMode >= 11 && gameMode <= 15);
    if (survival) return trophy >= kSurvivalTrophySlots - player->survivalLocksLeft;
    if (gameMode >= 16 && gameMode <= 49) return trophy >= kMiniGameTrophySlots - player->challengeLocksLeft;
    return false;
}

// Only modes of the mini-games page can ask for a purchase here; a mode that belongs to no pack
// needs none.
bool QuickPlayWidget::ModeNeedsPurchase(int32_t gameMode, int32_t page) const {
    if (page != static_cast<int32_t>(ChallengePage::MiniGames)) return false;
    const GamePackDefinition* pack = GetGamePackForMode(gameMode);
    return pack != nullptr && !IsPackOwned(pack);
}

bool QuickPlayWidget::IsRevealTarget(const QuickPlayEntry& entry) const {
    return state == State::Revealing && entry.position == revealTarget;
}

void QuickPlayWidget::Update() {
    Widget::Update();
    const GameSelector* menu = app->mGameSelector;
    // The reveal's countdown waits while the menu's list slides, so the list is in place before
    // the cover starts to fade. The tiles' own timers go on regardless.
    if (menu == nullptr || menu->mListSlideRemaining <= 0) UpdateReveal();
    UpdateEntryTimers();
    AutoScroll();
    MarkDirty();
}

// The tick that brings the timer to 0 also unpacks. UnpackPack needs the target, so it runs before
// the target goes back to -1; AutoScroll waits for that -1 and the idle state, and taps are
// ignored until the state is idle.
void QuickPlayWidget::UpdateReveal() {
    if (stateTimer > 0) --stateTimer;
    if (state == State::Revealing && stateTimer == 0) {
        UnpackPack(revealTarget);
        state = State::Idle;
        stateTimer = 0;
        revealTarget = -1;
    }
}

void QuickPlayWidget::UpdateEntryTimers() {
    for (QuickPlayEntry& entry : entries) {
        if (entry.slideTimer > 0 && --entry.slideTimer == 0) entry.slideOffset = 0;
        if (entry.fadeTimer > 0) --entry.fadeTimer;
    }
}

// Replaces the pack tile at the target with its modes and moves the later tiles along. A pack at
// position 2 with three modes gives new tiles 2, 3 and 4, and the old tile 3 becomes 5. If the
// target is not a pack tile nothing is added, and the pass only sorts, sizes and places the strip
// again.
void QuickPlayWidget::UnpackPack(int32_t target) {
    int32_t added = 0;
    const auto packTile = std::find_if(entries.begin(), entries.end(), [target](const QuickPlayEntry& entry) {
        return entry.position == target && entry.pack != nullptr;
    });
    if (packTile != entries.end()) {
        // Read before appending: the array may move as it grows.
        const int32_t position = packTile->position;
        const GamePackDefinition* pack = packTile->pack;
        for (int32_t slot = 0; slot < static_cast<int32_t>(pack->modes.size()); ++slot) {
            const int32_t mode = pack->modes[static_cast<size_t>(slot)];
            // Empty slots and modes with no row in the figure table are left out.
            if (mode <= 0 || mode >= kQuickPlayZombieModes) continue;
            // The first mode takes the pack tile's own position and the others follow it.
            AddEntry(mode, nullptr, position + slot, pack->quickPlayCategory, true);
            ++added;
        }
        // Searched for again because the appends may have moved the array and made packTile
        // invalid.
        const auto old = std::find_if(entries.begin(), entries.end(), [target](const QuickPlayEntry& entry) {
            return entry.position == target && entry.pack != nullptr && !entry.isNew;
        });
        if (old != entries.end()) entries.erase(old);
    }
    for (QuickPlayEntry& entry : entries) {
        if (entry.isNew && added > 1) entry.fadeTimer = kFadeTicks;
        // A single added mode just takes the pack's place, so nothing moves or fades.
        if (added > 1 && target < entry.position) {
            int32_t distance = entry.position - target;
            entry.slideTimer = kSlideTicks;
            if (!entry.isNew) {
                // The tiles after the pack make room for all the modes but one, since the pack
                // tile itself goes.
                entry.position += added - 1;
                // This comes to added - 1, the number of places the tile moved, so it starts where
                // it stood before. In the example above tile 5 starts two pitches to the left, at
                // place 3.
                distance = entry.position - target - 1;
            }
            // Negative, so the tile starts to the left of its place. A new tile's distance reaches
            // back to the target, which makes the new tiles spread out from where the pack was.
            entry.slideOffset = distance * -Pitch();
        }
        // Draw skips tiles that are still marked new, so the mark has to be cleared here.
        entry.isNew = false;
    }
    // Draw and MouseUp go by the array index and not by position, so the array must be in position
    // order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QuickPlayEntry& a, const QuickPlayEntry& b) { return a.position < b.position; });
    // The size comes first, because PlaceModeListScroller reads the strip's new height.
    SizeToEntries(QuickPlayUnpackExtraHeight);
    if (app->mGameSelector != nullptr) app->mGameSelector->PlaceModeListScroller();
}

// Scrolls once after a fill to the tile of the app's current mode. It waits until the reveal is
// over, the list has slid in, the page is at rest on the mode list and no tile is sliding, as the
// tile positions and the strip's width are settled only then.
void QuickPlayWidget::AutoScroll() {
    if (revealTarget != -1 || state != State::Idle || autoScrolled) return;
    GameSelector* menu = app->mGameSelector;
    if (menu == nullptr || menu->mListSlideRemaining != 0 || menu->mListLeaving) return;
    if (menu->IsSliding() || menu->mCurrentPage != MenuPage::ModeList) return;
    if (std::any_of(entries.begin(), entries.end(), [](const QuickPlayEntry& e) { return e.slideTimer > 0; })) {
        return;
    }
    ScrollWidget* scroller = menu->mModeListScroller;
    const int32_t current = ModeNumber(app->mGameMode);
    if (scroller == nullptr || current < 0) return;
    for (const QuickPlayEntry& entry : entries) {
        // Positions 0 to 2 count as near enough to the start to need no scrolling.
        if (entry.gameMode != current || entry.position <= 2) continue;
        // Held to the last full screen of the strip. With a pitch of 160, ten tiles and a screen
        // of 480, position 8 asks for 1280 but gets 1600 - 480 = 1120.
        scroller->ScrollTo(TPoint<int32_t>(std::min(Pitch() * entry.position, mWidth - app->mWidth), 0), true);
        autoScrolled = true;
    }
}

void QuickPlayWidget::Draw(Graphics* g) {
    const GameSelector* menu = app->mGameSelector;
    if (menu != nullptr) {
        // The strip is not drawn on the main page, on the MoreWays page once that page is at rest,
        // or while the menu marks the list hidden.
        if (menu->mCurrentPage == MenuPage::Main) return;
        if (menu->mCurrentPage == MenuPage::MoreWays && !menu->IsSliding()) return;
        if (menu->mListHidden) return;
    }
    int32_t x = kTileGap;
    for (QuickPlayEntry& entry : entries) {
        if (entry.isNew) continue;
        // The timer counts down from kSlideTicks to 0, so the offset shrinks to 0 and a tile with
        // no slide running gets 0.
        const int32_t slide =
            CurveValueAtTimeInt(kSlideTicks, 0, entry.slideTimer, entry.slideOffset, 0, CurveType::DoubleSmoothstep);
        x += slide;
        // Runs from 100 to 255 as the timer runs out; a tile that is not fading has a timer of 0
        // and is drawn in full.
        const int32_t alpha =
            CurveValueAtTimeInt(kFadeTicks, 0, entry.fadeTimer, kFadeStartAlpha, 255, CurveType::DoubleSmoothstep);
        g->SetColor(Color(255, 255, 255, alpha));
        g->SetColorizeImages(true);
        DrawThumbnail(g, x + QuickPlayThumbOffset.x, QuickPlayThumbOffset.y, entry);
        if (category == kAdventureCategory) {
            // The conveyor, rain and figures of an adventure tile are drawn without the fade
            // colour.
            g->SetColorizeImages(false);
            if (IsConveyorLevel(entry.gameMode)) {
                const TRect<int32_t> strip(x + QuickPlayConveyorRect.x, QuickPlayConveyorRect.y,
                                           QuickPlayConveyorRect.width, QuickPlayConveyorRect.height);
                g->SetColor(Color(0, 0, 0));
                g->FillRect(strip);
                DrawStretchedIfLoaded(g, IMAGE_CONVEYORBELT_BACKDROP, strip);
            }
            if (entry.gameMode == kRainyLevel) {
                DrawIfLoaded(g, IMAGE_RAIN, x + QuickPlayRainOffsetA.x, QuickPlayRainOffsetA.y);
                DrawIfLoaded(g, IMAGE_RAIN, x + QuickPlayRainOffsetB.x, QuickPlayRainOffsetB.y);
                DrawStretchedIfLoaded(g, IMAGE_RAIN,
                                      TRect<int32_t>(x + QuickPlayRainRect.x, QuickPlayRainRect.y,
                                                     QuickPlayRainRect.width, QuickPlayRainRect.height));
            }
            DrawRivuvov(g, x, entry.gameMode);
        }
        // Set again because the conveyor strip leaves the colour black.
        g->SetColor(Color(255, 255, 255, alpha));
        if (category != kAdventureCategory && entry.pack == nullptr) {
            if (app->HasBeatenChallenge(static_cast<GameMode>(entry.gameMode))) {
                DrawIfLoaded(g, IMAGE_SELECTORSCREEN_QUICKPLAY_COMPLETED, x + QuickPlayCompletedOffset.x,
                             QuickPlayCompletedOffset.y);
            }
            // A locked mode shows its locked picture alone, without figures that would give it
            // away.
            if (!IsModeLocked(entry.gameMode)) DrawRivuvov(g, x, entry.gameMode);
        }
        DrawIfLoaded(g, IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME, x, 0);
        // Drawn after the frame so that the title, gift and price lie on top of it. DrawGift may
        // switch colouring off; the next tile switches it on again.
        if (category != kAdventureCategory) DrawTexts(g, x, entry);
        // Takes this tile's slide off again, so the next tile starts from its own resting place.
        x += Pitch() - slide;
    }
    g->SetColorizeImages(false);
}

// Chooses the picture in a fixed order: a pack tile first, then an adventure level, then a locked
// mode, and last the challenge's own picture. The cover goes over whatever still has to be bought
// or is being revealed.
void QuickPlayWidget::DrawThumbnail(Graphics* g, int32_t x, int32_t y, const QuickPlayEntry& entry) {
    if (entry.pack != nullptr) {
        DrawIfLoaded(g, GetResourceById(entry.pack->imageId), x, y);
        // A pack just bought is owned already, but keeps its cover during the reveal so that the
        // cover can fade away.
        if (!IsPackOwned(entry.pack) || (entry.position == revealTarget && state != State::Idle)) {
            DrawCover(g, x, y, IsRevealTarget(entry));
        }
        return;
    }
    if (category == kAdventureCategory) {
        DrawIfLoaded(g, AdventureThumbnail(entry.gameMode), x, y);
        return;
    }
    if (IsModeLocked(entry.gameMode)) {
        DrawIfLoaded(g, IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME_LOCKED, x, y);
        return;
    }
    const ChallengeDefinition* row = RowOf(entry.gameMode);
    if (row != nullptr && row->pictureId >= 0) DrawIfLoaded(g, GetResourceById(row->pictureId), x, y);
    const bool needsBuy = row != nullptr && ModeNeedsPurchase(ModeNumber(row->mode), static_cast<int32_t>(row->page));
    // Matched by mode number, not by position: after two survival wins the target is 2, so mode 3
    // has the fading cover.
    const bool target = entry.gameMode - 1 == revealTarget;
    if (needsBuy || target) DrawCover(g, x, y, target && state == State::Revealing);
}

void QuickPlayWidget::DrawCover(Graphics* g, int32_t x, int32_t y, bool revealing) {
    int32_t alpha = kCoverAlpha;
    // Fades by the reveal's own timer, from kCoverAlpha down to 0 as it runs out.
    if (revealing) alpha = CurveValueAtTimeInt(kRevealFadeTicks, 0, stateTimer, kCoverAlpha, 0, CurveType::Linear);
    const Color saved = g->GetColor();
    g->SetColor(Color(kCoverColor.mRed, kCoverColor.mGreen, kCoverColor.mBlue, alpha));
    g->FillRect(x, y, QuickPlayThumbSize.x, QuickPlayThumbSize.y);
    // The caller's colour is put back, since it carries the tile's fade into what is drawn next.
    g->SetColor(saved);
}

// The table is one flat array with kQuickPlayZombieSlots slots to a mode, so a mode's figures
// start at its number times that count. A type of -1 ends the row early, and modes past the table
// draw nothing.
void QuickPlayWidget::DrawRivuvov(Graphics* g, int32_t x, int32_t gameMode) {
    if (gameMode < 0 || gameMode > kLastFigureMode) return;
    for (int32_t slot = 0; slot < kQuickPlayZombieSlots; ++slot) {
        const QuickPlayRivuvoVlot& figure = QuickPlayZombieTable[gameMode * kQuickPlayZombieSlots + slot];
        if (figure.zombieType == -1) break;
        if (figure.zombieType == static_cast<int32_t>(ZombieType::BUNGEE_ZOMBIE)) {
            // The cord goes first so that the zombie is drawn over it.
            DrawIfLoaded(g, IMAGE_BUNGEECORD, x + figure.x + QuickPlayBungeeCordOffset.x,
                         figure.y + QuickPlayBungeeCordOffset.y);
        }
        DrawZombie(g, figure.zombieType, x + figure.x, figure.y);
    }
}

void QuickPlayWidget::DrawZombie(Graphics* g, int32_t type, int32_t x, int32_t y) {
    // Figures are drawn at half size. The scale belongs to the shared graphics object, so it is
    // saved here and put back below; otherwise the rest of the strip would shrink too.
    const float scaleX = g->mScaleX;
    const float scaleY = g->mScaleY;
    g->mScaleX = 0.5f;
    g->mScaleY = 0.5f;
    if (const PictureDrawer* drawer = app->mPictureDrawer.get()) {
        drawer->DrawZombiePicture(g, static_cast<float>(x), static_cast<float>(y), static_cast<ZombieType>(type));
    }
    g->mScaleX = scaleX;
    g->mScaleY = scaleY;
}

// Draws the title, the gift and price where they apply, and the best streak of an endless mode.
// The entry is not const because the translated title is kept in it between frames.
void QuickPlayWidget::DrawTexts(Graphics* g, int32_t x, QuickPlayEntry& entry) {
    const GamePackDefinition* pack = entry.pack;
    const wchar_t* titleKey = nullptr;
    if (pack == nullptr) {
        const ChallengeDefinition* row = RowOf(entry.gameMode);
        if (row != nullptr) {
            // A mode tile looks up the pack it belongs to, so that an unbought mode can show the
            // gift and price as a pack tile does.
            pack = GetGamePackForMode(ModeNumber(row->mode));
            titleKey = row->nameKey;
        }
    } else {
        titleKey = pack->nameKey;
    }
    // The title is translated once per string table: a language loaded later translates it anew.
    const uint32_t generation = StringTable::GetGeneration();
    if (!entry.titleTranslated || entry.titleKey != titleKey || entry.titleGeneration != generation) {
        // Translated as the key, then as text once more, as a drawn text is.
        StringTable::TranslateInto(StringTable::TranslateCStr(titleKey), entry.title);
        entry.titleKey = titleKey;
        entry.titleGeneration = generation;
        entry.titleTranslated = true;
    }
    const bool needsBuy = pack != nullptr && !IsPackOwned(pack);
    const int32_t trophy =
        entry.gameMode >= 0 ? FenkGameState::GetTrophyIndexForMode(static_cast<GameMode>(entry.gameMode)) : -1;
    // Tiles whose mode has a trophy index get no gift or price. For the others the gift stands
    // with its price until the reveal, then fades without it.
    if (trophy == -1) {
        const bool target = IsRevealTarget(entry);
        if (!target && needsBuy) {
            DrawGift(g, x, 0, false);
            DrawPriceTag(g, x, 0, pack->price);
        } else if (target) {
            DrawGift(g, x, 0, true);
        }
    }
    const TRect<int32_t> titleBox(x + QuickPlayTitleRect.x, QuickPlayTitleRect.y, QuickPlayTitleRect.width,
                                  QuickPlayTitleRect.height);
    entry.titleBlock.Draw(g, entry.title, titleBox, FONT_DWARVENVOSKCRAFT15, kTitleColor, TextJustify::CenterMiddle);

    // From here on only mode tiles matter, and the range check also keeps the record index below
    // from going under 0.
    if (entry.pack != nullptr || entry.gameMode < 1 || entry.gameMode > kGameModeMax) return;
    const auto mode = static_cast<GameMode>(entry.gameMode);
    const LastStandLevel* lastStand = app->GetLastStandLevel(mode);
    const bool endlessSurvival = mode >= GameMode::SurvivalEndlessDay && mode <= GameMode::SurvivalEndlessRoof;
    const bool endlessLastStand = lastStand != nullptr && lastStand->endless;
    const bool endlessPuzzle = mode == GameMode::ScaryPotterEndless || mode == GameMode::IZombieEndless;
    // Streaks are shown for endless modes only: the two puzzles, the survival range and the
    // last-stand levels marked endless.
    if (!endlessPuzzle && !endlessSurvival && !endlessLastStand) return;
    const PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr) return;
    // Records are stored from mode 1 on, so mode 60 reads index 59. A record of 0 draws no text.
    const int32_t streak = player->modeRecords[static_cast<size_t>(entry.gameMode - 1)];
    if (streak <= 0) return;
    const std::wstring text = endlessSurvival || endlessLastStand
                                  ? app->GetFlagsCompletedString(streak)
                                  : ReplaceTokenWithInt(L"[LONGEST_STREAK]", L"{STREAK}", streak);
    const int32_t frameWidth = FrameWidth();
    const int32_t frameHeight = FrameHeight();
    TRect<int32_t> box(x + QuickPlayStreakMargin, QuickPlayStreakTop, frameWidth - 2 * QuickPlayStreakMargin,
                       frameHeight - 2 * QuickPlayStreakMargin);
    Font* font = FONT_HOUSEOFTERROR16;
    const int32_t fontHeight = font != nullptr ? font->GetHeight() : 0;
    const int32_t height = DrawFormattedTextInRect(g, text, box, font, kStreakColor, TextJustify::Center, false, false);
    // The height from the first call tells one line from several: a single line moves down by half
    // the font's height, so with a font height of 20 it goes 10 lower.
    if (height <= fontHeight) box.y += fontHeight / 2;
    DrawFormattedTextInRect(g, text, box, font, kStreakColor, TextJustify::Center);
}

void QuickPlayWidget::DrawGift(Graphics* g, int32_t x, int32_t y, bool fading) {
    const int32_t giftX = x + QuickPlayThumbOffset.x + QuickPlayGiftOffset.x;
    const int32_t giftY = y + QuickPlayThumbOffset.y + QuickPlayGiftOffset.y;
    if (!fading) {
        g->SetColorizeImages(false);
        DrawIfLoaded(g, IMAGE_SELECTORSCREEN_QUICKPLAY_GIFT, giftX, giftY);
        return;
    }
    // Uses the same timer and length as DrawCover, so the gift and the cover fade together. Both
    // ways through this method leave colouring off.
    const int32_t alpha = CurveValueAtTimeInt(kRevealFadeTicks, 0, stateTimer, 255, 0, CurveType::Linear);
    g->SetColor(Color(255, 255, 255, alpha));
    g->SetColorizeImages(true);
    DrawIfLoaded(g, IMAGE_SELECTORSCREEN_QUICKPLAY_GIFT, giftX, giftY);
    g->SetColorizeImages(false);
}

void QuickPlayWidget::DrawPriceTag(Graphics* g, int32_t x, int32_t y, int32_t price) {
    Image* tag = nullptr;
    if (price == kPriceTagA) tag = IMAGE_SELECTORSCREEN_QUICKPLAY_GIFT_TAG_A;
    if (price == kPriceTagC) tag = IMAGE_SELECTORSCREEN_QUICKPLAY_GIFT_TAG_C;
    if (price == kPriceTagB) tag = IMAGE_SELECTORSCREEN_QUICKPLAY_GIFT_TAG_B;
    if (tag == nullptr) return;
    // The offset is doubled and then shifted: an x offset of 30 gives 60 - 20 = 40 from the
    // picture's left edge.
    g->DrawImage(tag, x + QuickPlayThumbOffset.x + 2 * QuickPlayTagOffset.x - kPriceTagShiftX,
                 y + QuickPlayThumbOffset.y + 2 * QuickPlayTagOffset.y);
}

// Taps act on release, in MouseUp.
void QuickPlayWidget::MouseDown(int32_t /*x*/, int32_t /*y*/, int32_t /*clickCount*/) {}

void QuickPlayWidget::ShowBuyPrompt(const GamePackDefinition* pack) {
    if (pack == nullptr || app == nullptr) return;
    auto* offer =
        new PurchaseItemDialog(app, pack, StoreItemType::None, StringTable::Translate(pack->descriptionKeys[0]), true,
                               pack->singleDescription, L"[BUY_ITEM_HEADER]");
    // The base class's Resize is named outright to set the size first, bypassing the dialog's own;
    // the next call reads mWidth and mHeight to centre it. A dialog 400 wide on a screen of 960
    // lands at x 280.
    offer->Kavo::Dialog::Resize(0, 0, PurchaseDialogSize.x, PurchaseDialogSize.y);
    offer->Resize((app->mWidth - offer->mWidth) / 2, (app->mHeight - offer->mHeight) / 2, offer->mWidth,
                  offer->mHeight);
    app->AddDialog(PurchaseItemDialog::kDialogId, offer);
    if (app->mWidgetManager != nullptr) app->mWidgetManager->SetFocus(offer);
}

// Settles a tap in this order: a locked mode buzzes, something unbought opens the buy prompt, an
// owned pack unpacks, and a plain mode goes to the listener. Taps during a reveal are dropped.
void QuickPlayWidget::MouseUp(int32_t x, int32_t /*y*/, int32_t /*clickCount*/) {
    if (state != State::Idle || entries.empty()) return;
    // A sliding tile is not drawn where its index says, so a tap could hit the wrong one.
    if (std::any_of(entries.begin(), entries.end(), [](const QuickPlayEntry& e) { return e.slideTimer > 0; })) {
        return;
    }
    const int32_t pitch = Pitch();
    // Division rounds toward zero, so x = -5 would pick tile 0 if it were let through; a pitch of
    // 0 would divide by zero.
    if (x < 0 || pitch <= 0) return;
    // Tiles are drawn one gap in from the start, so the gap to the left of a tile counts as part
    // of it. With a pitch of 160, x = 330 gives index 2.
    const size_t index = static_cast<size_t>(x / pitch);
    if (index >= entries.size()) return;
    const QuickPlayEntry& entry = entries[index];
    if (IsModeLocked(entry.gameMode)) {
        app->PlaySample(SOUND_BUZZER);
        return;
    }
    const GamePackDefinition* pack = nullptr;
    bool needsBuy = false;
    if (entry.pack != nullptr) {
        pack = entry.pack;
        needsBuy = !IsPackOwned(pack);
    } else if (category != kAdventureCategory) {
        const ChallengeDefinition* row = RowOf(entry.gameMode);
        // Only tiles of the mini-games page are checked for a pack here; the other modes go
        // straight to the listener.
        if (row != nullptr && row->page == ChallengePage::MiniGames) {
            pack = GetGamePackForMode(ModeNumber(row->mode));
            needsBuy = pack != nullptr && !IsPackOwned(pack);
        }
    }
    if (needsBuy && category != kAdventureCategory) {
        ShowBuyPrompt(pack);
        return;
    }
    if (entry.pack != nullptr) {
        // A pack bought while the list showed has no mode of its own: it unpacks in place.
        OnPackBought(entry.pack);
        return;
    }
    // The listener gets the strip's category, as the entries do not keep one of their own.
    if (listener != nullptr) listener->OnQuickPlayPicked(entry.gameMode, category);
}

}  // namespace Kavo
