/*
 * Draws a page many screens tall and times how fast the player scrolls down it. A press near the
 * top starts the clock; Update then looks for idleness, moves the stopwatch's fade and tests the
 * depth, and reaching the bottom in time writes the result to the profile and puts up a notice.
 * The depth is read back from the widget's own mY, so the scroller needs to report nothing. Touch
 * handlers, tick and drawing share the run state: the notice counts down by draws, and its end
 * also ends the record state in the tick.
 */
#include "game/achievements/AchievementsWidget.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Format.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/achievements/AchievementTable.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/MessageWidget.h"
#include "game/engine/StringTable.h"
#include "game/screens/menu/GameSelector.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"

namespace Kavo {

namespace {

// As a size_t this indexes the profile's earned and shown arrays directly; ListRows and DrawEntry
// cast it back to compare it with their int32_t indices.
constexpr auto kPageAchievement = size_t(AchievementId::Peking);
/// The menu leaves the page on this button.
constexpr int32_t kBackButtonId = ButtonId(MenuButton::AchievementsBack);

/// The hole's pictures along its walls; the fixed ones cycle through the first nineteen, the edge pairs use the rest.
const std::array<Image**, 23> kEggs = {
    &IMAGE_EASTEREGG_01, &IMAGE_EASTEREGG_02, &IMAGE_EASTEREGG_03, &IMAGE_EASTEREGG_04, &IMAGE_EASTEREGG_05,
    &IMAGE_EASTEREGG_06, &IMAGE_EASTEREGG_07, &IMAGE_EASTEREGG_08, &IMAGE_EASTEREGG_09, &IMAGE_EASTEREGG_10,
    &IMAGE_EASTEREGG_11, &IMAGE_EASTEREGG_12, &IMAGE_EASTEREGG_13, &IMAGE_EASTEREGG_14, &IMAGE_EASTEREGG_15,
    &IMAGE_EASTEREGG_16, &IMAGE_EASTEREGG_17, &IMAGE_EASTEREGG_18, &IMAGE_EASTEREGG_19, &IMAGE_EASTEREGG_20,
    &IMAGE_EASTEREGG_21, &IMAGE_EASTEREGG_22, &IMAGE_EASTEREGG_23,
};
constexpr size_t kBandPictures = 19;
// These four are zero-based places in kEggs just after the nineteen cycled ones, so 19 is
// IMAGE_EASTEREGG_20. The cycle takes its remainder by kBandPictures and so never reaches them.
constexpr size_t kOddLeftEgg = 19;
constexpr size_t kOddRightEgg = 20;
constexpr size_t kEvenLeftEgg = 21;
constexpr size_t kEvenRightEgg = 22;

/// The depth bands of fixed pictures: the band's depth in tiles and how many pictures it holds.
struct DecorationBand {
    int32_t tiles;
    // The counts add up to 61, so the nineteen pictures go round three times and four of them
    // appear once more.
    int32_t count;
};
constexpr std::array kBands = {
    DecorationBand{15, 18},  // seventeen and one more
    DecorationBand{24, 14}, DecorationBand{50, 9}, DecorationBand{75, 7}, DecorationBand{100, 13},
};
// The fixed pictures spread across the hole's middle, in 1024x768 units: a stride that visits the band's width and
// depth without lining pictures up.
constexpr int32_t kBandLeft = 120;
constexpr int32_t kBandWidth = 784;
constexpr int32_t kBandDepth = 288;
// 337 shares no factor with the width 784, nor 113 with the depth 288, so no x or y repeats within
// a band of these sizes. A new stride or width should keep that property.
constexpr int32_t kBandStrideX = 337;
constexpr int32_t kBandStrideY = 113;

const Color kTitleColor(21, 175, 0);
constexpr int32_t kUnearnedIconAlpha = 32;

uint32_t Now() {
    return GetElapsedMs();
}

}  // namespace

AchievementsWidget::AchievementsWidget(FenkApp* app) : mApp(app) {
    // The menu calls the tick itself; the widget manager's pass would count it twice.
    SetFlag(WidgetFlag::Update, false);
    // The widget is as tall as the whole page, not the screen, so mHeight / 8 in UpdateFade means
    // an eighth of the page.
    Resize(0, 0, app->mWidth, PageHeight());
}

// Defined here because the header only forward-declares MessageWidget, and unique_ptr needs the
// complete type to delete it.
AchievementsWidget::~AchievementsWidget() = default;

// The bottom picture starts at the end of the fill plus HoleBottomOffset, as in Draw; its height
// and one spare unit complete the sum. Change the two together.
int32_t AchievementsWidget::PageHeight() {
    return HoleTileHeight * kTileCount + HoleBottomHeight + HoleFillOffset + HoleBottomOffset - HoleOverlap + 1;
}

// This is PageHeight less the spare unit and one screen, so a run counts as finished one unit
// before the page's last line would reach the screen's lower edge.
int32_t AchievementsWidget::BottomDepth() {
    return HoleTileHeight * kTileCount + HoleBottomHeight + HoleFillOffset + HoleBottomOffset - HoleOverlap -
           kScreenHeight;
}

// Gives null when the page has no parent or a parent of another kind, so callers must test the
// result.
ScrollWidget* AchievementsWidget::Scroller() const {
    return dynamic_cast<ScrollWidget*>(mParent);
}

bool AchievementsWidget::InBackArea(int32_t x, int32_t y) const {
    return HoleBackArea.Contains(x, y);
}

bool AchievementsWidget::PageAchievementEarned() const {
    const PlayerProfile* player = mApp->mPlayerInfo;
    return player != nullptr && player->achievementsEarned[kPageAchievement];
}

// ---- The race ---------------------------------------------------------------------------------------------------

void AchievementsWidget::SetState(HoleRunState state) {
    mState = state;
    switch (state) {
        case HoleRunState::Running:
            // A new press near the top comes through here again and restarts the clock, even in
            // the middle of a run. The fade is left alone, so a stopwatch still fading out carries
            // on from its present value.
            mRunStartTime = Now();
            break;
        case HoleRunState::Idle:
            mRunStartTime = 0;
            mStopwatchFade = 0;
            mTouched = false;
            break;
        case HoleRunState::Record:
            // The field changes its meaning here from opacity to a count of updates, so it has to
            // start from zero.
            mStopwatchFade = 0;
            // With no touch on record, the idle time-out in Update cannot turn a fresh record into
            // a failure.
            mTouched = false;
            break;
        case HoleRunState::Failed:
        case HoleRunState::Fading:
            break;
    }
}

void AchievementsWidget::MouseDown(int32_t x, int32_t y, int32_t /*clickCount*/) {
    if (InBackArea(x, y)) {
        mApp->PlaySample(SOUND_GRAVEBUTTON);
    } else if (Depth() <= HoleRunStartDepth) {
        // A press deeper than HoleRunStartDepth starts nothing, but the lines below still let it
        // refresh the idle timer of a run under way.
        SetState(HoleRunState::Running);
    }
    mTouched = true;
    mLastTouchTime = Now();
}

void AchievementsWidget::MouseUp(int32_t x, int32_t y, int32_t /*clickCount*/) {
    if (InBackArea(x, y) && mApp->mGameSelector != nullptr) mApp->mGameSelector->ButtonDepress(kBackButtonId);
    // Here y is measured on the page, so taking off the depth gives the distance down the screen:
    // a release at page y 3040 with the depth at 3000 is 40 from the top. Releases lower down
    // leave the run as it is.
    if (y - Depth() >= HoleTopReturnDistance) return;
    if (ScrollWidget* scroller = Scroller()) scroller->ScrollToMin(true);
    // Going back to the top abandons a run, but a record already won fades out instead of turning
    // into a failure.
    const bool record = mState == HoleRunState::Record || mState == HoleRunState::Fading;
    mState = record ? HoleRunState::Fading : HoleRunState::Failed;
}

void AchievementsWidget::Update() {
    if (mState == HoleRunState::Idle) return;
    const uint32_t now = Now();
    // mLastTouchTime is set by presses alone, so a run needs a new press at least every ten
    // seconds, however far the page is still gliding.
    if (mState != HoleRunState::Failed && mState != HoleRunState::Fading && mTouched &&
        uint32_t(now - mLastTouchTime) > kIdleTimeoutMs) {
        // The fade keeps its value, so the stopwatch dims from where it stands; returning at once
        // keeps a timed-out run from finishing in the same tick.
        mState = HoleRunState::Failed;
        mTouched = false;
        return;
    }
    UpdateFade();
    // The fade goes first because FinishRun may enter the record state, whose count would
    // otherwise begin one tick early.
    if (Depth() >= BottomDepth() && mState == HoleRunState::Running) FinishRun();
}

void AchievementsWidget::UpdateFade() {
    switch (mState) {
        case HoleRunState::Running:
            // The stopwatch comes up only below an eighth of the page and sinks again above it.
            // From 0 it takes 128 updates to reach full: 127 steps make 254, and the next is
            // clamped to 255.
            mStopwatchFade += Depth() > mHeight / 8 ? kFadeStep : -kFadeStep;
            break;
        case HoleRunState::Failed:
            mStopwatchFade -= kFadeStep;
            break;
        case HoleRunState::Fading:
            // The record's count may be as high as 700 on entry; the clamp brings 698 down to 255,
            // so the fade-out then lasts 129 updates in all. Reaching zero is what returns the
            // page to Idle.
            mStopwatchFade = std::clamp(mStopwatchFade - kFadeStep, 0, kFadeMax);
            if (mStopwatchFade == 0) SetState(HoleRunState::Idle);
            return;
        case HoleRunState::Record:
            // Here the fade field counts the record's updates.
            ++mStopwatchFade;
            // Whichever comes first ends the record: 700 updates, or DrawNotice dropping the
            // notice. With about one draw per update the notice goes first.
            if (mStopwatchFade >= kRecordUpdates || mNotice == nullptr) mState = HoleRunState::Fading;
            return;
        case HoleRunState::Idle:
            return;
    }
    mStopwatchFade = std::clamp(mStopwatchFade, 0, kFadeMax);
}

void AchievementsWidget::FinishRun() {
    PlayerProfile* player = mApp->mPlayerInfo;
    // Without a player the state stays Running, so the next tick tests again.
    if (player == nullptr) return;
    const uint32_t elapsed = Now() - mRunStartTime;
    // Read before the flag is set below, since both the limit and the notice's words depend on
    // whether this is the first win.
    const bool earned = player->achievementsEarned[kPageAchievement];
    // Once earned, the race is against the record; a record below 1 lets any run win.
    const int64_t limit = earned ? int64_t(player->bestTimeMs) : int64_t(kRaceLimitMs);
    // Compared in 64 bits, so a long unsigned time cannot turn negative. Equal times win: 70000 ms
    // earns the achievement and 70001 fails, and later a tie with the record counts as beating it.
    if (int64_t(elapsed) > limit && limit >= 1) {
        mState = HoleRunState::Failed;
        return;
    }
    // Destroys the old notice before the new one is built; assignment alone would have both alive
    // for a moment.
    mNotice.reset();
    mNotice = std::make_unique<MessageWidget>(mApp);
    const std::wstring text =
        earned ? StringTable::Translate(L"[SCROLL_ACHIEVEMENT_BEATEN]")
               : ReplaceTokenWithString(StringTable::Translate(L"[ACHIEVEMENT_GRANTED]"), L"{ACHIEVEMENT}",
                                        StringTable::Translate(AchievementTitleKey(AchievementId::Peking)));
    // The cap keeps the stored time from turning negative, as DrawEntry takes -1 for no record.
    player->bestTimeMs = int32_t(std::min<uint32_t>(elapsed, INT32_MAX));
    mNotice->SetLabel(text, MessageStyle::Achievement);
    mNotice->SetListener(nullptr);
    player->achievementsEarned[kPageAchievement] = true;
    player->achievementsShown[kPageAchievement] = true;
    mApp->PlaySample(SOUND_ACHIEVEMENT);
    mNoticeDrawsLeft = kNoticeDraws;
    // Must follow the time and both flags, because it saves and reports what the profile holds at
    // this moment.
    mApp->SaveProfileAndReport();
    SetState(HoleRunState::Record);
}

// ---- The list ---------------------------------------------------------------------------------------------------

std::vector<AchievementsWidget::ListRow> AchievementsWidget::ListRows(bool pageAchievementEarned) {
    // Either way there are 24 rows. Unearned, 47 entries remain, index 14 is skipped so that 15
    // pairs with 16, and 47 stands alone on the left with -1 beside it.
    std::vector<int32_t> shown;
    for (int32_t index = 0; index < kAchievementIdCount; ++index) {
        if (index == int32_t(kPageAchievement) && !pageAchievementEarned) continue;
        shown.push_back(index);
    }
    std::vector<ListRow> rows;
    for (size_t at = 0; at < shown.size(); at += 2) {
        rows.push_back(ListRow{shown[at], at + 1 < shown.size() ? shown[at + 1] : -1});
    }
    return rows;
}

std::wstring AchievementsWidget::RecordDescription(const std::wstring& description, int32_t timeMs) {
    // Float arithmetic as the page has always shown it: a few times read a hundredth less.
    const float seconds = float(timeMs) / 1000.0f;
    const float whole = std::trunc(seconds);
    // Cutting down to whole hundredths first stops the format from rounding up: 42999 ms gives 99,
    // where formatting .999 directly would give 1.00. The float loss shows at 42570 ms, which
    // gives 42 and 56.
    const float hundredths = std::floor((seconds - whole) * 100.0f) / 100.0f;
    const std::string fraction = FormatString("%.2f", double(hundredths));
    // Drops the "0." and keeps a leading zero, so 42060 ms gives "06".
    const std::wstring right(fraction.begin() + std::min<size_t>(2, fraction.size()), fraction.end());
    const std::wstring left = FormatWString(L"%d", int32_t(whole));
    return ReplaceTokenWithString(ReplaceTokenWithString(description, L"{TIME_LEFT_DECIMAL}", left),
                                  L"{TIME_RIGHT_DECIMAL}", right);
}

// ---- Drawing ----------------------------------------------------------------------------------------------------

void AchievementsWidget::Draw(Graphics* g) {
    if (IMAGE_SELECTORSCREEN_ACHIEVEMENTS_HOLE_CHINA == nullptr) return;  // the hole's group is not loaded
    DrawFill(g);
    // Shifts the decorations so that edge pair 0 falls on the fill's third tile. The opposite
    // shift after the call must match, or everything drawn later moves too.
    const int32_t decorationDrop = 2 * HoleTileHeight - HoleOverlap;
    g->Translate(0, decorationDrop);
    DrawDecorations(g);
    g->Translate(0, -decorationDrop);
    const int32_t fillEnd = HoleFillOffset - HoleOverlap + kTileCount * HoleTileHeight;
    g->DrawImage(IMAGE_SELECTORSCREEN_ACHIEVEMENTS_HOLE_CHINA, 0, fillEnd + HoleBottomOffset);
    if (IMAGE_SELECTORSCREEN_ACHIEVEMENTS != nullptr) g->DrawImage(IMAGE_SELECTORSCREEN_ACHIEVEMENTS, 0, 0);

    bool backLit = false;
    // The button is lit only while the press lasts and the pointer is over it; the manager's mouse
    // position is first turned into page coordinates.
    if (mIsDown && mWidgetManager != nullptr) {
        const TPoint<int32_t> origin = GetAbsPos();
        backLit = InBackArea(mWidgetManager->mLastMouseX - origin.x, mWidgetManager->mLastMouseY - origin.y);
    }
    Image* back = backLit ? IMAGE_REANIM_SELECTORSCREEN_ACHIEVEMENTS_BACK_HIGHLIGHT
                          : IMAGE_REANIM_SELECTORSCREEN_ACHIEVEMENTS_BACK_BUTTON;
    if (back != nullptr) g->DrawImage(back, HoleBackPos.x, HoleBackPos.y);
    DrawList(g);
    DrawNotice(g);
}

void AchievementsWidget::DrawFill(Graphics* g) {
    Image* fill = IMAGE_ACHIEVEMENTS_HOLE_FILL;
    if (fill == nullptr) return;
    int32_t y = HoleFillOffset - HoleOverlap;
    const TRect<int32_t> tile(0, 0, mWidth, HoleTileHeight);
    for (int32_t row = 0; row < kTileCount; ++row) {
        g->DrawImage(fill, 0, y, tile);
        y += HoleTileHeight;
    }
}

void AchievementsWidget::DrawDecorations(Graphics* g) {
    const auto draw = [g](size_t egg, int32_t x, int32_t y) {
        // kEggs holds the addresses of the image globals, so each draw sees what is loaded now,
        // and a picture not loaded is skipped.
        if (Image* image = *kEggs[egg]) g->DrawImage(image, x, y);
    };
    size_t picture = 0;
    for (const DecorationBand& band : kBands) {
        // The picture number runs on across bands while i restarts, so the second band opens with
        // the nineteenth picture.
        for (int32_t i = 0; i < band.count; ++i, ++picture) {
            // The depth shifts each band's starting column so that bands do not line up. In the
            // band at 15 tiles the first x values are 225, 562, 899 and then 452, after the sum
            // wraps at 784.
            const int32_t x = kBandLeft + (i * kBandStrideX + band.tiles * 7) % kBandWidth;
            const int32_t y = (i * kBandStrideY) % kBandDepth;
            draw(picture % kBandPictures, x * kResolutionFactor, band.tiles * HoleTileHeight + y * kResolutionFactor);
        }
    }
    // 125 pairs starting at the third of 128 tiles end on the last but one.
    for (int32_t tile = 0; tile < kEdgeTileCount; ++tile) {
        const int32_t y = HoleFillOffset + tile * HoleTileHeight;
        const bool odd = tile % 2 != 0;
        const TPoint<int32_t>& left = odd ? HoleLeftEdgeOdd : HoleLeftEdgeEven;
        const TPoint<int32_t>& right = odd ? HoleRightEdgeOdd : HoleRightEdgeEven;
        draw(odd ? kOddLeftEgg : kEvenLeftEgg, left.x, y + left.y);
        draw(odd ? kOddRightEgg : kEvenRightEgg, right.x, y + right.y);
    }
}

void AchievementsWidget::DrawList(Graphics* g) {
    int32_t rowY = HoleListTop;
    for (const ListRow& row : ListRows(PageAchievementEarned())) {
        DrawEntry(g, row.left, rowY, false);
        if (row.right >= 0) DrawEntry(g, row.right, rowY, true);
        rowY += HoleRowHeight;
    }
    g->SetColor(Color::White);
}

void AchievementsWidget::DrawEntry(Graphics* g, int32_t index, int32_t rowY, bool right) {
    const PlayerProfile* player = mApp->mPlayerInfo;
    const bool earned = player != nullptr && player->achievementsEarned[size_t(index)];
    const TPoint<int32_t>& iconAt = right ? HoleIconRight : HoleIconLeft;
    if (Image* icon = GetResourceById(mApp->GetAchievementIconId(index))) {
        g->SetColorizeImages(true);
        // Unearned icons are drawn at about an eighth of full opacity. Colorizing is switched off
        // again afterwards so that later images keep their own colours.
        g->SetColor(earned ? Color::White : Color(255, 255, 255, kUnearnedIconAlpha));
        g->DrawImage(icon, iconAt.x, rowY + iconAt.y);
        g->SetColorizeImages(false);
    }
    const TPoint<int32_t>& titleAt = right ? HoleTitleRight : HoleTitleLeft;
    g->SetFont(FONT_DWARVENVOSKCRAFT15);
    g->SetColor(kTitleColor);
    if (FONT_DWARVENVOSKCRAFT15 != nullptr)
        g->DrawString(mApp->GetAchievementTitle(index), titleAt.x, rowY + titleAt.y);

    std::wstring description = mApp->GetAchievementDescription(index);
    if (index == int32_t(kPageAchievement)) {
        const int32_t best = player != nullptr ? player->bestTimeMs : -1;
        description = best == -1 ? StringTable::Translate(L"[ACHIEVEMENT_PEKING_DESCRIPTION]")
                                 : RecordDescription(description, best);
    }
    if (FONT_DWARVENVOSKCRAFT12 == nullptr) return;
    g->SetFont(FONT_DWARVENVOSKCRAFT12);
    g->SetColor(Color::White);
    const TRect<int32_t> box(right ? HoleDescriptionRightX : HoleDescriptionBox.x, rowY + HoleDescriptionBox.y,
                             HoleDescriptionBox.width, HoleDescriptionBox.height);
    g->WriteWordWrapped(box, description, HoleDescriptionSpacing);
}

void AchievementsWidget::DrawNotice(Graphics* g) {
    if (mNotice == nullptr) return;
    // The notice shows at the top of the visible part of the page.
    g->Translate(mX, -mY);
    // The notice is updated from drawing, not from the page's tick, so it advances once per draw.
    mNotice->Update();
    mNotice->Draw(g);
    g->Translate(-mX, mY);
    // Tested after the decrement, so a count of 210 gives 211 draws before the notice is
    // destroyed.
    if (--mNoticeDrawsLeft < 0) mNotice.reset();
}

}  // namespace Kavo
