// The main menu's mode lists: filling the quick-play grid for the selected list, the list's slide out and in,
// the way back to a mode's list after a level, and the trophy count and coin bank beside the list.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "framework/foundation/Format.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/app/ChallengeDefinitions.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/engine/Curves.h"
#include "game/engine/FormattedText.h"
#include "game/garden/GamePacks.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/menu/GameSelector.h"
#include "generated/resources/ResourceHandles.h"

namespace {

/// The list categories the grid hands back with a pick (the challenge page of the list).
constexpr int32_t kAdventureList = 0;
// Used as the strip's category, which also serves as the challenge page number when the trophy
// count is asked for.
constexpr int32_t kMiniGameList = 1;
constexpr int32_t kIZombieList = 2;
constexpr int32_t kVaseBreakerList = 3;
constexpr int32_t kSurvivalList = 4;
constexpr int32_t kLastStandList = 5;

/// The mini-games beyond the first two packs, in the order the list shows them.
constexpr int32_t kMiniGameModes[] = {17, 29, 24, 45, 31, 16, 19, 20, 21, 22, 26, 27, 28, 30, 32, 33, 34, 35};
constexpr int32_t kSurvivalModes[] = {1, 2, 3, 4, 5, 13};
constexpr int32_t kIZombieFirstMode = 60;
constexpr int32_t kVaseBreakerFirstMode = 50;
constexpr int32_t kLastStandFirstMode = 122;

const Kavo::Color kTrophyCountColor(224, 187, 98);
const Kavo::Color kCoinColor(180, 255, 90);

// A null profile, or an item whose number lies past the end of the purchase array, counts as not
// owned.
bool Owns(const PlayerProfile* player, StoreItemType item) {
    const auto index = static_cast<size_t>(item);
    return player != nullptr && index < player->purchases.size() && player->purchases[index] != 0;
}

}  // namespace

// The app pointer is copied to a local first, so nothing after KillGameSelector goes through this
// menu's own members.
void GameSelector::OnQuickPlayPicked(int32_t gameMode, int32_t /*category*/) {
    FenkApp* app = mApp;
    app->PlaySample(SOUND_TAP);
    app->KillGameSelector();
    app->BeginGameOrResume(static_cast<GameMode>(gameMode), true);
}

// Rebuilds the strip from mSelectedList. Clear puts the category back to 0 and AddEntry overwrites
// it, so the last entry added decides the category of the whole strip. A list id with no case here
// leaves the strip empty with category 0.
void GameSelector::FillModeList() {
    Kavo::QuickPlayWidget* grid = mQuickPlayWidget;
    PlayerProfile* player = mApp->mPlayerInfo;
    grid->Clear();
    // Position -1 makes AddEntry use the current entry count, so tiles are numbered 0, 1, 2 in the
    // order they are added.
    const auto modes = [grid](std::initializer_list<int32_t> list, int32_t category) {
        for (const int32_t mode : list) grid->AddEntry(mode, nullptr, -1, category, false);
    };
    // An owned pack shows its modes, any other one tile of its own.
    const auto pack = [grid, player](StoreItemType item, int32_t category) {
        const GamePackDefinition* definition = GetGamePackByStoreItem(item);
        if (definition == nullptr) return;
        if (!Owns(player, item)) {
            // The tile stands for the pack and has no mode, hence -1; the widget then goes by the
            // pack pointer to draw it and to handle a tap.
            grid->AddEntry(-1, definition, -1, category, false);
            return;
        }
        for (const int32_t mode : definition->modes) {
            // A zero in the pack's mode table is an empty slot and gets no tile.
            if (mode != 0) grid->AddEntry(mode, nullptr, -1, category, false);
        }
    };
    // Reads a profile flag and clears it in the same step, so the reveal it stands for starts once
    // and not again on the next fill. Without a profile there is nothing to spend.
    const auto spendFlag = [player](ProgressWord word) {
        if (player == nullptr) return false;
        int32_t& flag = player->progressWords[static_cast<size_t>(word)];
        const bool set = flag != 0;
        flag = 0;
        return set;
    };
    switch (static_cast<MenuButton>(mSelectedList)) {
        case MenuButton::Day:
            modes({72, 74, 77, 79, 81}, kAdventureList);
            break;
        case MenuButton::Night:
            modes({82, 84, 87, 89, 91}, kAdventureList);
            break;
        case MenuButton::Pool:
            modes({92, 94, 97, 99, 101}, kAdventureList);
            break;
        case MenuButton::Fog:
            modes({102, 104, 107, 109, 111}, kAdventureList);
            break;
        case MenuButton::Roof:
            // 116 stands last although it is not the highest number: tiles follow the order
            // written here, not the mode number.
            modes({112, 114, 117, 119, 116}, kAdventureList);
            break;
        case MenuButton::MiniGameList:
            pack(StoreItemType::PackSlotMachine, kMiniGameList);
            pack(StoreItemType::PackMiniGames1, kMiniGameList);
            // The long list needs both the PackSlotMachine purchase and a finished adventure;
            // until then the two packs above are all the list shows.
            if (Owns(player, StoreItemType::PackSlotMachine) && mApp->HasFinishedAdventure()) {
                for (const int32_t mode : kMiniGameModes) grid->AddEntry(mode, nullptr, -1, kMiniGameList, false);
            }
            // True aims the reveal at position 0, the first tile.
            if (spendFlag(ProgressWord::MiniGameReveal)) grid->StartReveal(true);
            break;
        case MenuButton::IZombie:
            modes({kIZombieFirstMode}, kIZombieList);
            pack(StoreItemType::PackIZombie, kIZombieList);
            break;
        case MenuButton::VaseBreaker:
            modes({kVaseBreakerFirstMode}, kVaseBreakerList);
            pack(StoreItemType::PackVaseBreaker, kVaseBreakerList);
            break;
        case MenuButton::LastStand:
            modes({kLastStandFirstMode}, kLastStandList);
            pack(StoreItemType::PackLastStand, kLastStandList);
            break;
        case MenuButton::SurvivalList:
            for (const int32_t mode : kSurvivalModes) grid->AddEntry(mode, nullptr, -1, kMiniGameList, false);
            // The tiles above went in under kMiniGameList, so the category is set after the loop;
            // set before it, the next AddEntry would overwrite it and the trophy count would ask
            // for the wrong page.
            grid->category = kSurvivalList;
            if (spendFlag(ProgressWord::SurvivalFirstWin)) grid->StartReveal(false);
            break;
        default:
            break;
    }
    // The strip is sized before PlaceModeListScroller, which takes its height from it.
    grid->SizeToEntries(0);
    mModeListScroller->ScrollToMin(false);
    // Lets the widget's AutoScroll run once more for the new tiles.
    grid->autoScrolled = false;
    PlaceModeListScroller();
}

// Fits the scroller to the strip's present height; the widget calls it too after a pack unpacks.
// The right edge is 3W - 2M + W + 2M = 4W, the end of the fourth screen, whatever the margin.
// Resizing also puts y back to 0, so a caller that wants the list out of view must move it
// afterwards.
void GameSelector::PlaceModeListScroller() {
    mModeListScroller->Resize(3 * mApp->mWidth - 2 * kScreenMarginX, 0, mApp->mWidth + 2 * kScreenMarginX,
                              mQuickPlayWidget->mHeight + Kavo::QuickPlayWidget::kTileGap);
    mModeListScroller->ClientSizeChanged();
}

// Starts the slide in: the full tick count with mListLeaving false makes UpdateListSlide run from
// the hidden place to the resting one.
void GameSelector::ShowNewModeList() {
    mModeListScroller->ScrollToMin(false);
    mListLeaving = false;
    mListHidden = false;
    mListSlideRemaining = kListSlideTicks;
}

// Jumps straight to the mode-list page instead of sliding there, with an empty strip until the
// list is filled.
void GameSelector::ShowModePage(bool fade) {
    if (fade) mFadeRemaining = kFadeTicks;
    mQuickPlayWidget->Clear();
    mQuickPlayWidget->SizeToEntries(0);
    Move(-3 * mApp->mWidth, 0);
    // Leaving with one tick left describes a list that is almost gone, so the next UpdateListSlide
    // with the page at rest ends the slide out and fills the strip.
    mListLeaving = true;
    mListSlideRemaining = 1;
    const auto open = [this](MenuButton group, MenuButton list) { OpenSubMenu(ButtonId(group), ButtonId(list)); };
    // The first test that holds wins, and a mode that matches none of them goes to the mini-game
    // list.
    if (mApp->IsQuickPlayMode()) {
        open(MenuButton::QuickPlay, MenuButton::Day);
    } else if (mApp->IsSurvivalMode()) {
        open(MenuButton::Survival, MenuButton::SurvivalList);
    } else if (mApp->IsLastStandLevelMode()) {
        open(MenuButton::Puzzle, MenuButton::LastStand);
    } else if (mApp->IsIZombiePuzzle()) {
        open(MenuButton::Puzzle, MenuButton::IZombie);
    } else if (mApp->IsScaryPotterPuzzle()) {
        open(MenuButton::Puzzle, MenuButton::VaseBreaker);
    } else {
        open(MenuButton::MiniGames, MenuButton::MiniGameList);
    }
}

// Picking the list already shown does nothing. Otherwise only the selection and the slide out are
// set here; UpdateListSlide fills the strip from mSelectedList once the old list is out of view,
// so the old tiles stay on screen while they leave.
void GameSelector::SelectWorldList(int32_t id) {
    if (id == mSelectedList) return;
    HighlightButton(mSelectedList);
    HighlightButton(id);
    mSelectedList = id;
    mListLeaving = true;
    mListSlideRemaining = kListSlideTicks;
}

// How far down the pictures beside the list stand from their resting place. The ticks count down,
// so the curve runs from kListSlideTicks to 0: with full = 80 and the list leaving, the drop is 0
// at the first tick and 80 at the end. With no slide running it stays at the end value of the last
// direction.
int32_t GameSelector::ListSlideDrop(int32_t full) const {
    if (mListSlideRemaining < 1) return mListLeaving ? full : 0;
    return mListLeaving
               ? CurveValueAtTimeInt(kListSlideTicks, 0, mListSlideRemaining, 0, full, CurveType::DoubleSmoothstep)
               : CurveValueAtTimeInt(kListSlideTicks, 0, mListSlideRemaining, full, 0, CurveType::DoubleSmoothstep);
}

// One tick of the list's slide. A list that has left is followed here by the new one: fill,
// restart the slide, and move above the screen.
void GameSelector::UpdateListSlide() {
    if (mListSlideRemaining < 1) return;
    // Far enough up to hide the whole scroller, and further by MenuModeListHideDrop.
    const int32_t hidden = -mModeListScroller->mHeight - MenuModeListHideDrop;
    const int32_t y =
        mListLeaving
            ? CurveValueAtTimeInt(kListSlideTicks, 0, mListSlideRemaining, 0, hidden, CurveType::DoubleSmoothstep)
            : CurveValueAtTimeInt(kListSlideTicks, 0, mListSlideRemaining, hidden, 0, CurveType::DoubleSmoothstep);
    mModeListScroller->Move(mModeListScroller->mX, y + MenuModeListTop);
    if (--mListSlideRemaining > 0) return;
    if (IsSliding()) {
        // The list waits for the page slide to end.
        mListSlideRemaining = 1;
        return;
    }
    // Reached by a finished slide in as well, which has nothing more to do.
    if (mListLeaving && (mMoveRemaining == 0 || mMoveToX == -3 * mApp->mWidth)) {
        FillModeList();
        ShowNewModeList();
        // FillModeList leaves the scroller at y 0 and may change its height, so it is put out of
        // view again from the new height before the slide in begins.
        mModeListScroller->Move(mModeListScroller->mX, -mModeListScroller->mHeight - MenuModeListHideDrop);
    }
}

void GameSelector::DrawTrophyCount(Kavo::Graphics* g) {
    Kavo::Image* trophy = IMAGE_TROPHY;
    Kavo::Font* font = FONT_HOUSEOFTERROR16;
    if (trophy == nullptr || font == nullptr || mListHidden || mApp->mPlayerInfo == nullptr) return;
    const int32_t page = mQuickPlayWidget->category;
    const int32_t total = mApp->GetChallengePageLevelCount(page);
    // An emptied strip has category 0 and so shows no count either.
    if (page == kAdventureList || total <= 0) return;
    const int32_t x = 3 * mApp->mWidth;
    // While the list is away the trophy sits lower by its own height, and it rises again with the
    // slide in.
    const int32_t y = kScreenHeight - MenuTrophyCountBottom - trophy->GetHeight() + ListSlideDrop(trophy->GetHeight());
    g->DrawImage(trophy, x, y);
    const std::wstring text = Kavo::FormatWString(L"%d/%d", mApp->CountBeatenChallenges(page), total);
    // Half the ascent below the trophy's middle centres the text on it: with a height of 40 and an
    // ascent of 16, the text's y is 28 below the trophy's top.
    DrawStringJustified(g, text, x + trophy->GetWidth(), y + trophy->GetHeight() / 2 + font->GetAscent() / 2, font,
                        kTrophyCountColor, TextJustify::Left);
}

// Besides drawing, this keeps mListHidden up to date, which DrawTrophyCount and the strip's own
// Draw read. The flag stays as it was while the page moves or the list is leaving, so the list
// does not vanish in the middle of a slide.
void GameSelector::DrawCoinBank(Kavo::Graphics* g) {
    if (mMoveRemaining > 0) return;
    if (!mListLeaving && mCurrentPage == MenuPage::MoreWays) mListHidden = true;
    if (!mListLeaving && mCurrentPage == MenuPage::ModeList) mListHidden = false;
    Kavo::Image* bank = IMAGE_COINBANK;
    const PlayerProfile* player = mApp->mPlayerInfo;
    if (mListHidden || bank == nullptr || player == nullptr || mQuickPlayWidget->category == kAdventureList) return;
    // Another page needs no bank unless the menu is on its way to the mode list.
    if (mCurrentPage != MenuPage::ModeList && mTargetPage != MenuPage::ModeList) return;
    const int32_t x = 3 * mApp->mWidth + MenuCoinBankInset - 2 * kScreenMarginX;
    const int32_t y = mApp->mHeight - bank->GetHeight() + ListSlideDrop(bank->GetHeight());
    g->DrawImage(bank, x, y);
    DrawStringJustified(g, mApp->GetMoneyString(player->GetCoins(true)), x + MenuCoinBankTextOffset.x,
                        y + MenuCoinBankTextOffset.y, FONT_CONTINUUMBOLD14, kCoinColor, TextJustify::Left);
}
