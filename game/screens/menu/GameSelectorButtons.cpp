// The main menu's buttons: what each opens, the locks and the new-mode badges, the first start of the adventure,
// the key sequence and the development keys.
#include <cctype>
#include <ctime>
#include <string>

#include "framework/foundation/Log.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/achievements/AchievementsWidget.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerFiles.h"
#include "game/app/PlayerProfile.h"
#include "game/app/SavedLevelFiles.h"
#include "game/board/Board.h"
#include "game/dialogs/FenkDialog.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/Reanimation.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/GameMusic.h"
#include "game/online/MoreGamesManager.h"
#include "game/online/MoreGamesWidget.h"
#include "game/screens/almanac/AlmanacDialog.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/menu/GameSelector.h"
#include "generated/resources/ResourceHandles.h"

namespace {

/// `moreWaysState`: 0 more ways to play locked, 1 or 2 the shop's introduction is due, 3 done.
constexpr int32_t kMoreWaysLocked = 0;
// SyncProfile raises a profile to this value. StartAdventure and the shop button treat 1 like it,
// but ShopIntroLine tells them apart.
constexpr int32_t kMoreWaysShopDue = 2;
// Set by OnStoreClosed, whatever the shop was opened for.
constexpr int32_t kMoreWaysOpen = 3;
// The shop's openings from the menu: the diamond gifts after levels 24 and 34 and the first visit's lines.
constexpr int32_t kDiamondLevel25 = 25;
constexpr int32_t kDiamondLevel35 = 35;
constexpr int32_t kLineDiamond25 = 2100;
constexpr int32_t kLineDiamond35 = 601;
constexpr int32_t kLineShopIntro = 301;
constexpr int32_t kLineShopIntroAgain = 305;
constexpr int32_t kShopIntroLevel = 25;
/// The adventure level before which the zen garden's first visit comes.
constexpr int32_t kGardenIntroLevel = 45;
constexpr int kGameServiceSignedIn = 1;
/// The level from which more ways to play opens (through the shop) before the adventure is finished.
constexpr int32_t kMoreWaysLevel = 25;
/// Modes whose wins count as mini-games played, and the survival modes whose trophies count.
constexpr int32_t kFirstPlayedMode = 16;
constexpr int32_t kLastPlayedMode = 34;
constexpr int32_t kLastSurvivalTrophyMode = 4;
/// An address a link may name: https, and no longer than this.
constexpr size_t kMaxLinkLength = 2048;

const Kavo::Color kLockedTint(160, 160, 160);
const Kavo::Color kZenLockedTint(128, 128, 128);

bool IsHttpsAddress(const std::string& address) {
    return address.size() <= kMaxLinkLength && address.rfind("https://", 0) == 0 &&
           address.size() > std::string("https://").size();
}

/// Unreserved characters stay; every other byte becomes %XX.
std::string PercentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Without the cast a byte above 127 could be negative, which isalnum must not be given and
        // which would index outside kHex. Text beyond ASCII is encoded byte by byte: the two UTF-8
        // bytes of an e with an acute accent become %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

/// The first visit's opening line: the fresh start above level 25 or when the visit was put off once.
int32_t ShopIntroLine(const PlayerProfile& player) {
    return player.level > kShopIntroLevel || player.moreWaysState == kMoreWaysShopDue ? kLineShopIntroAgain
                                                                                      : kLineShopIntro;
}

}  // namespace

// Needs a loaded profile: the pointer is not tested here, so callers test it first.
int32_t GameSelector::Badge(MenuBadge badge) const {
    return mApp->mPlayerInfo->menuMarkers[static_cast<size_t>(badge)];
}

// Changes the profile in memory only; saving is left to the caller. It needs a loaded profile, as
// Badge does.
void GameSelector::SetBadge(MenuBadge badge, BadgeState state) {
    mApp->mPlayerInfo->menuMarkers[static_cast<size_t>(badge)] = static_cast<int32_t>(state);
}

// Works in a fixed order: level, first visit and quick-play lock, then moreWaysState, then the
// badges that depend on it, and last the buttons that show the result. Without a profile the menu
// looks like a newcomer's: level 1, first visit, quick play locked.
void GameSelector::SyncProfile(bool reload) {
    if (reload) {
        mReloading = true;
        mApp->PreloadPlayerResources();
        mReloading = false;
    }
    AlmanacDialog::ResetZombieKills();
    PlayerProfile* player = mApp->mPlayerInfo;
    mDisplayedLevel = player != nullptr ? player->level : 1;
    mFirstVisit = true;
    mQuickPlayLocked = true;
    if (player != nullptr) {
        const bool finished = player->adventureCompletions > 0;
        const bool savedAdventure =
            mApp->GetPlayerFiles().Exists(SavedGameFileName(player->id, ModeNumber(GameMode::Adventure)));
        // So a first visit means level 1, no finished adventure and no saved adventure level. A
        // save alone is enough to end it.
        if (savedAdventure || mDisplayedLevel >= 2 || finished) mFirstVisit = false;
        if (finished) {
            mQuickPlayLocked = false;
            // A finished adventure makes the shop's introduction due even from the locked state;
            // only the open state is left as it is. Unfinished, the step needs level 25: level 24
            // with state 0 stays locked, level 25 becomes 2.
            if (player->moreWaysState != kMoreWaysOpen) player->moreWaysState = kMoreWaysShopDue;
        } else if (player->moreWaysState == kMoreWaysLocked && mDisplayedLevel >= kMoreWaysLevel) {
            player->moreWaysState = kMoreWaysShopDue;
        }
        bool playedMiniGames = false;
        // Records are stored from index 0 for mode 1, so modes 16 to 34 are read at indices 15 to
        // 33.
        for (int32_t mode = kFirstPlayedMode; mode <= kLastPlayedMode; ++mode) {
            if (player->modeRecords[static_cast<size_t>(mode - 1)] > 0) playedMiniGames = true;
        }
        // Read after moreWaysState was settled, so a player who has just reached level 25 gets
        // this badge in the same call.
        const int32_t puzzle = Badge(MenuBadge::Puzzle);
        if ((puzzle == 0 || puzzle == 2 || puzzle == 3) && player->moreWaysState != kMoreWaysLocked) {
            SetBadge(MenuBadge::Puzzle, BadgeState::New);
        }
        // Only an untouched badge of 0 is set, so one already seen does not come back. A player
        // with a win on record has evidently found the mini-games and gets the seen state at once.
        if (Badge(MenuBadge::MiniGames) == 0 && player->moreWaysState != kMoreWaysLocked) {
            SetBadge(MenuBadge::MiniGames, playedMiniGames ? BadgeState::MiniGamesSeen : BadgeState::New);
        }
        if (Badge(MenuBadge::QuickPlay) == 0 && !mQuickPlayLocked) {
            SetBadge(MenuBadge::QuickPlay, playedMiniGames ? BadgeState::QuickPlaySeen : BadgeState::New);
        }
        if (Badge(MenuBadge::Survival) == 0 && player->adventureCompletions != 0) {
            bool survivalTrophy = false;
            for (int32_t mode = 1; mode <= kLastSurvivalTrophyMode; ++mode) {
                // The index can be negative for a mode without a trophy slot and must be tested
                // before it reaches the array.
                const int32_t slot = FenkGameState::GetTrophyIndexForMode(static_cast<GameMode>(mode));
                if (slot >= 0 && player->survivalTrophies[static_cast<size_t>(slot)]) survivalTrophy = true;
            }
            SetBadge(MenuBadge::Survival, survivalTrophy ? BadgeState::SurvivalSeen : BadgeState::New);
        }
    }
    RefreshModeButtons();
    Board::ResetTutorialFlag();
}

// May be called at any time, with or without a profile, since it derives each look from the
// current state. The shop, almanac and survival buttons are hidden and disabled together. The
// other locked buttons are only tinted and stay enabled, so that pressing them can reach the
// explanation in ButtonDepress.
void GameSelector::RefreshModeButtons() {
    const auto showIf = [](NewFenkButton* button, bool shown) {
        if (button == nullptr) return;
        button->SetVisible(shown);
        button->SetDisabled(!shown);
    };
    showIf(mAlmanacButton, mApp->CanShowAlmanac());
    showIf(mShopButton, mApp->CanShowStore());
    const PlayerProfile* player = mApp->mPlayerInfo;
    const int32_t moreWays = player != nullptr ? player->moreWaysState : kMoreWaysLocked;
    if (NewFenkButton* button = StyleButton(MenuButton::MoreWays)) {
        // States 1 and 2 count as open for the looks, although a press then leads to the shop's
        // introduction first.
        const bool open = moreWays != kMoreWaysLocked;
        Kavo::Image* lit = open ? IMAGE_REANIM_BUTTON_MOREWAYSTOPLAY_LIT : IMAGE_REANIM_BUTTON_MOREWAYSTOPLAY;
        button->mOverImage = button->mDownImage = lit;
        button->SetColor(NewFenkButton::kTintColor, open ? Kavo::Color::White : kLockedTint);
    }
    if (NewFenkButton* button = StyleButton(MenuButton::QuickPlay)) {
        // A locked button gets the plain picture for hovering and pressing too, so it does not
        // light up.
        Kavo::Image* lit = mQuickPlayLocked ? IMAGE_REANIM_BUTTON_QUICKPLAY : IMAGE_REANIM_BUTTON_QUICKPLAY_LIT;
        button->mOverImage = button->mDownImage = lit;
        button->SetColor(NewFenkButton::kTintColor, mQuickPlayLocked ? kLockedTint : Kavo::Color::White);
    }
    if (NewFenkButton* button = StyleButton(MenuButton::ZenGarden)) {
        button->SetColor(NewFenkButton::kTintColor, mApp->CanShowZenGarden() ? Kavo::Color::White : kZenLockedTint);
    }
    if (NewFenkButton* button = StyleButton(MenuButton::MiniGames)) {
        button->mOverImage = button->mDownImage = IMAGE_REANIM_BUTTON_MINIGAMES_LIT;
        button->SetColor(NewFenkButton::kTintColor, Kavo::Color::White);
    }
    showIf(StyleButton(MenuButton::Survival), mApp->HasFinishedAdventure());
    if (NewFenkButton* button = StyleButton(MenuButton::Puzzle)) {
        button->mOverImage = button->mDownImage = IMAGE_REANIM_BUTTON_PUZZLE_LIT;
        button->SetColor(NewFenkButton::kTintColor, Kavo::Color::White);
    }
    if (Reanimation* sign = GetReanimation(mSign)) {
        for (const char* prefix : {"woodsign5", "woodsign6_low", "woodsign2_low", "woodsign2.2_low"}) {
            sign->AssignRenderGroupToPrefix(prefix, -1);
        }
        for (const char* prefix : {"woodsign6_high", "woodsign2_high", "woodsign2.2_high"}) {
            sign->AssignRenderGroupToPrefix(prefix, 0);
        }
    }
    if (NewFenkButton* button = StyleButton(MenuButton::LeaderboardsSign)) {
        // Only y is replaced, and by a fixed value, so repeated calls do not shift the button
        // further.
        button->Move(button->mX, MenuLeaderboardsSignY);
    }
}

// Picks one range of ids to hide and one to show, so it depends on the order of the MenuButton
// values. An unknown group changes nothing. For mini-games and survival just the given list's
// button is shown; puzzles and quick play show a row of choices.
void GameSelector::ShowSubMenuButtons(int32_t group, int32_t list) {
    int32_t hideFirst = 0;
    int32_t hideLast = -1;
    int32_t showFirst = 0;
    int32_t showLast = -1;
    switch (static_cast<MenuButton>(group)) {
        case MenuButton::MiniGames:
        case MenuButton::Survival:
            hideFirst = ButtonId(MenuButton::Day);
            hideLast = ButtonId(MenuButton::SurvivalList);
            showFirst = showLast = list;
            break;
        case MenuButton::Puzzle:
            hideFirst = ButtonId(MenuButton::Day);
            hideLast = ButtonId(MenuButton::SurvivalList);
            showFirst = ButtonId(MenuButton::IZombie);
            showLast = ButtonId(MenuButton::LastStand);
            break;
        case MenuButton::QuickPlay:
            hideFirst = ButtonId(MenuButton::MiniGameList);
            hideLast = ButtonId(MenuButton::SurvivalList);
            showFirst = ButtonId(MenuButton::Day);
            showLast = ButtonId(MenuButton::Roof);
            break;
        default:
            return;
    }
    const auto restore = [this](int32_t id, bool shown) {
        // For mini-games and survival the id comes straight from the caller, so it is checked
        // before it indexes the array.
        if (id < 0 || id >= kStyleButtonCount) return;
        NewFenkButton* button = mStyleButtons[static_cast<size_t>(id)];
        if (button == nullptr) return;
        const Kavo::MainMenuButtonStyle& row = mStyle->buttonTable[id];
        button->SetDisabled(!shown);
        button->SetVisible(shown);
        if (shown) button->mIsDown = false;
        // Puts back the row's pictures, which undoes the swap HighlightButton made on the list
        // chosen before.
        button->mButtonImage = row.image;
        button->mDownImage = row.overImage;
    };
    // Hiding comes first because the shown range can lie within the hidden one; the other way
    // round would switch the new buttons off again.
    for (int32_t id = hideFirst; id <= hideLast; ++id) restore(id, false);
    for (int32_t id = showFirst; id <= showLast; ++id) restore(id, true);
    for (const MenuButton never : {MenuButton::MiniGameList, MenuButton::SurvivalList}) {
        // These two act as headings: they can be visible but take no presses.
        if (NewFenkButton* button = StyleButton(never)) button->SetDisabled(true);
    }
}

// Marks the group's badge as seen, starts the slide to the mode-list page and sets up its buttons.
// Without a profile the badge part is skipped and the page still opens.
void GameSelector::OpenSubMenu(int32_t group, int32_t list) {
    if (mApp->mPlayerInfo != nullptr) {
        MenuBadge badge = MenuBadge::MiniGames;
        BadgeState seen = BadgeState::MiniGamesSeen;
        switch (static_cast<MenuButton>(group)) {
            case MenuButton::MiniGames:
                break;
            case MenuButton::Survival:
                badge = MenuBadge::Survival;
                seen = BadgeState::SurvivalSeen;
                break;
            case MenuButton::Puzzle:
                badge = MenuBadge::Puzzle;
                seen = BadgeState::PuzzleSeen;
                break;
            case MenuButton::QuickPlay:
                badge = MenuBadge::QuickPlay;
                seen = BadgeState::QuickPlaySeen;
                break;
            default:
                return;
        }
        // The profile is saved only when the badge really changes, so opening the same list again
        // writes nothing.
        if (Badge(badge) != static_cast<int32_t>(seen)) {
            SetBadge(badge, seen);
            mApp->SaveProfileAndReport();
        }
    }
    SetPage(MenuPage::ModeList);
    mListLeaving = true;
    mListSlideRemaining = kListSlideTicks;
    // Must come before HighlightButton, since it restores the pictures that the highlight then
    // swaps.
    ShowSubMenuButtons(group, list);
    mSelectedList = list;
    HighlightButton(list);
}

// Lights a button by swapping its normal and down pictures. After ShowSubMenuButtons the normal
// picture is the row's image and the down picture its overImage; afterwards the button rests on
// overImage and shows the plain image when hovered or pressed. A second call without a restore in
// between swaps them back.
void GameSelector::HighlightButton(int32_t id) {
    if (id < 0 || id >= kStyleButtonCount || mStyleButtons[static_cast<size_t>(id)] == nullptr) return;
    NewFenkButton* button = mStyleButtons[static_cast<size_t>(id)];
    Kavo::Image* normal = button->mButtonImage;
    button->mButtonImage = button->mDownImage;
    button->mOverImage = button->mDownImage = normal;
    if (id == ButtonId(MenuButton::MiniGameList) || id == ButtonId(MenuButton::SurvivalList)) {
        button->SetDisabled(true);
    }
}

// Tries the possible interruptions in order, and the first that applies wins: the opening scene,
// the two diamond gifts, the garden's first visit, the shop's introduction. Only when none applies
// does the adventure itself start or resume. The ways through the shop get there later, by
// OnStoreClosed.
void GameSelector::StartAdventure() {
    if (mApp->mMusic != nullptr) mApp->mMusic->StopMusic();
    // The buttons go dead before anything opens, so a second press cannot start something else
    // meanwhile.
    for (NewFenkButton* button : {mShopButton, mAlmanacButton, mMoreGamesButton, mMoreGamesPole, mSequelButton}) {
        button->SetDisabled(true);
    }
    for (NewFenkButton* button : mStyleButtons) {
        if (button != nullptr) button->SetDisabled(true);
    }
    PlayerProfile* player = mApp->mPlayerInfo;
    // The null test on the profile must stand before the file check, which reads the player's id.
    const bool firstStart =
        mApp->IsAdventureMode() && !mApp->HasFinishedAdventure() && mDisplayedLevel == 1 && player != nullptr &&
        !mApp->GetPlayerFiles().Exists(SavedGameFileName(player->id, ModeNumber(GameMode::Adventure)));
    if (firstStart) {
        mApp->BeginGameOrResume(GameMode::IntroScene, false);
        return;
    }
    const auto openShop = [this](int32_t message) {
        StoreScreen* shop = mApp->OpenStore(this, false);
        shop->SetIntroMessage(message, false);
        // Tells OnStoreClosed to go on into the adventure instead of returning to the menu.
        mStartAfterShop = true;
        return shop;
    };
    if (player != nullptr && player->progressWords[static_cast<size_t>(ProgressWord::Level34Notice)] != 0 &&
        mDisplayedLevel == kDiamondLevel35) {
        openShop(kLineDiamond35);
        return;
    }
    if (player != nullptr && player->levelShopNotice != 0 && mDisplayedLevel == kDiamondLevel25) {
        openShop(kLineDiamond25);
        return;
    }
    if (player != nullptr && !player->gardenOpened && !mApp->HasFinishedAdventure() &&
        player->level == kGardenIntroLevel && player->pottedPlantCount == 0) {
        // The garden's first visit comes before level 45; the narrator shows it round.
        FenkApp* app = mApp;
        // The application pointer was copied to a local, so nothing after the start of the garden
        // has to go through this menu.
        app->SaveProfileAndReport();
        app->BeginGameOrResume(GameMode::ZenGarden, false);
        if (ZenGarden* garden = app->GetZenGarden()) garden->OpenFromMenu(false);
        return;
    }
    if (player != nullptr && (player->moreWaysState == 1 || player->moreWaysState == kMoreWaysShopDue)) {
        // The introduction does not change moreWaysState here; OnStoreClosed sets it to open, so
        // the next start goes straight through.
        openShop(ShopIntroLine(*player))->SetStoreMode(StoreMode::Intro);
        return;
    }
    mApp->BeginGameOrResume(GameMode::Adventure, true);
}

// Does nothing without a profile or once more ways to play is open. Unlike StartAdventure it
// leaves mStartAfterShop alone, so closing the shop returns to the menu.
void GameSelector::OpenStoreForLockedMode() {
    PlayerProfile* player = mApp->mPlayerInfo;
    if (player == nullptr || player->moreWaysState == kMoreWaysOpen) return;
    StoreScreen* shop = mApp->OpenStore(this, false);
    shop->SetIntroMessage(ShopIntroLine(*player), false);
    shop->SetStoreMode(StoreMode::Intro);
}

void GameSelector::OnAlmanacClosed() {
    if (mApp->mMusic != nullptr) mApp->mMusic->ChangeTune(Tune::Narrator);
    mApp->UnloadGameResourceGroup("DelayLoad_Pool_Night");
    mApp->CleanSharedImages();
}

// Closes the shop's dialog and then either goes on into the adventure or gives the menu its tune
// back, depending on mStartAfterShop.
void GameSelector::OnStoreClosed() {
    FenkApp* app = mApp;
    app->KillDialog(StoreScreen::kDialogId);
    app->UnloadGameResources();
    if (mStartAfterShop) {
        app->BeginGameOrResume(GameMode::Adventure, true);
    } else if (app->mMusic != nullptr) {
        app->mMusic->ChangeTune(Tune::Narrator);
    }
    // Every closing of the shop counts as the introduction done, even after a plain visit, so it
    // does not come up again.
    if (app->mPlayerInfo != nullptr) app->mPlayerInfo->moreWaysState = kMoreWaysOpen;
    // Has to follow the change of moreWaysState, which decides how the more-ways button looks.
    // When the adventure starts, the menu's buttons no longer matter.
    if (!mStartAfterShop) RefreshModeButtons();
    app->SaveProfileAndReport();
}

// Needs a loaded profile, which ButtonDepress has checked before it gets here.
void GameSelector::OpenWebStore() {
    const std::string address = mApp->GetWebStoreUrl();
    if (IsHttpsAddress(address)) {
        // The configured address is checked before the code is appended, and the code is encoded
        // so that a character such as "&" or "/" in it cannot change the address's structure.
        mApp->OpenURL(address + PercentEncode(mApp->mLanguageCode), false);
    } else {
        // Being static, the flag limits the message to one line per run, however often the sign is
        // pressed.
        static bool logged = false;
        if (!logged) {
            logged = true;
            Kavo::LogLine("The web store has no https address (game.web_store_url); the sign opens nothing");
        }
    }
    // Recorded on each press, also when no page was opened.
    mApp->mPlayerInfo->webLinkOpened = 1;
    mApp->SaveProfileAndReport();
}

void GameSelector::OpenSequel() {
    // An empty link means there is no sequel to offer and is passed over silently; only a link
    // that is present but unusable is logged.
    if (mApp->mSequelLink.empty()) return;
    if (IsHttpsAddress(mApp->mSequelLink)) {
        mApp->OpenURL(mApp->mSequelLink, false);
        return;
    }
    static bool logged = false;
    if (!logged) {
        logged = true;
        Kavo::LogLine("The sequel's link is not an https address of at most 2048 bytes; it is not opened");
    }
}

void GameSelector::ShowNotice(MenuNotice id, const std::wstring& header, const std::wstring& text,
                              FenkMessageBoxListener* listener) {
    mApp->FenkMessageBox(static_cast<int32_t>(id), header, text, L"[DIALOG_BUTTON_OK]", L"", FenkDialogButtons::Footer,
                         listener);
}

// There is no badge without a profile or a catalogue, nor while the achievements page has switched
// it off.
bool GameSelector::ShowsMoreGamesBadge() const {
    const PlayerProfile* player = mApp->mPlayerInfo;
    if (player == nullptr || !mMoreGamesBadgeAllowed || mApp->mMoreGamesManager == nullptr) return false;
    // The comparison is strict: last seen at 1000, an update at 1001 shows the badge and one at
    // 1000 does not. The stored 32-bit time is widened first to match the catalogue's.
    return int64_t(player->moreGamesSeenTime) < mApp->mMoreGamesManager->GetUpdateTime();
}

// Leaves the main page by a move, not a page slide, so mCurrentPage stays Main. CloseMoreGames
// undoes the changes to the buttons.
void GameSelector::OpenMoreGames() {
    if (mApp->mMoreGamesManager == nullptr || !mApp->mMoreGamesManager->CanShowMoreGames()) {
        ShowNotice(MenuNotice::CatalogueUnreachable, L"", L"[IN_APP_UNABLE_TO_CONNCET]");
        return;
    }
    // Without a link the sequel button is not a child of the menu, so null takes its place and the
    // loop skips it.
    for (NewFenkButton* button : {mMoreGamesButton, mMoreGamesPole, mSequelLinkPresent ? mSequelButton : nullptr}) {
        if (button == nullptr) continue;
        button->SetVisible(false);
        button->SetDisabled(true);
    }
    mMoreGamesWidget->Open();
    LiftSign();
    // Moves the last look to now, which puts the badge out until a newer catalogue arrives.
    mApp->mPlayerInfo->moreGamesSeenTime = int32_t(std::time(nullptr));
    mApp->SaveProfileAndReport();
    // The page lies at the canvas's left edge, so the widget goes to 0. ButtonPress and
    // ButtonMouseEnter recognise the page by mX == 0.
    StartMove(0, 0);
    // The way to the achievements is shut while this page is open; CloseMoreGames opens it again.
    if (NewFenkButton* hole = mStyleButtons[size_t(ButtonId(MenuButton::AchievementsHole))]) hole->SetDisabled(true);
}

void GameSelector::CloseMoreGames() {
    mMoreGamesWidget->Close();
    for (NewFenkButton* button : {mMoreGamesButton, mMoreGamesPole, mSequelLinkPresent ? mSequelButton : nullptr}) {
        if (button == nullptr) continue;
        button->SetVisible(true);
        button->SetDisabled(false);
    }
    mMoreGamesBadgeAllowed = true;
    // The sign lifted by OpenMoreGames needs no call here: UpdateMove drops it on arrival if it is
    // fully up.
    StartMove(-MenuMainPageX, 0);
    if (NewFenkButton* hole = mStyleButtons[size_t(ButtonId(MenuButton::AchievementsHole))]) hole->SetDisabled(false);
}

// Carries out a button's action on release; ButtonPress has only made the sound and the highlight.
// Releases are dropped while the input is blocked, without a profile and during a move or slide,
// so the cases below can rely on a profile and a resting menu.
void GameSelector::ButtonDepress(int32_t id) {
    if (mInputBlocked || mApp->mPlayerInfo == nullptr || mMoveRemaining > 0 || IsSliding()) return;
    // Comes before the switch because SetPage plays the tombstones and takes the slide's length
    // from their frames.
    ReanimEnsureDefinitionLoaded(ReanimationType::FOREGROUND_TOMBSTONES, true);
    ReanimEnsureDefinitionLoaded(ReanimationType::GNOME, true);
    PlayerProfile* player = mApp->mPlayerInfo;
    switch (static_cast<MenuButton>(id)) {
        case MenuButton::Adventure:
            StartAdventure();
            break;
        case MenuButton::Options:
            if (mCurrentPage == MenuPage::Main) mApp->OpenOptionsDialog(true);
            break;
        case MenuButton::MoreWays:
            // State 3 slides to the page, 1 and 2 lead to the shop's introduction first, and 0
            // only explains the lock.
            if (player->moreWaysState == kMoreWaysOpen) {
                LiftSign();
                SetPage(MenuPage::MoreWays);
            } else if (player->moreWaysState != 0) {
                OpenStoreForLockedMode();
            } else {
                ShowNotice(MenuNotice::Locked, L"[MODE_LOCKED]", L"[MORE_WAYS_LOCKED]");
            }
            break;
        case MenuButton::AchievementsHole:
            if (AtMainPage()) {
                // Keeps the more-games badge off while the achievements page is open;
                // AchievementsBack allows it again.
                mMoreGamesBadgeAllowed = false;
                // The pictures are loaded before the move starts, because the page comes into view
                // with its first steps.
                mApp->LoadGameResourceGroup("Selector_Achievements_Hole");
                mAchievementsScroller->ScrollToMin(false);
                mAchievementsWidget->StopwatchColor() = Kavo::Color(0, 255, 0, 255);
                StartMove(-MenuMainPageX, -MenuAchievementsPageY);
            }
            break;
        case MenuButton::MiniGames:
        case MenuButton::Puzzle:
            if (player->moreWaysState != kMoreWaysOpen) {
                OpenStoreForLockedMode();
            } else {
                // The pressed id is the group, and the list to begin with follows from it: the
                // mini-game list, or IZombie for puzzles.
                OpenSubMenu(id, id == ButtonId(MenuButton::MiniGames) ? ButtonId(MenuButton::MiniGameList)
                                                                      : ButtonId(MenuButton::IZombie));
            }
            break;
        case MenuButton::Survival:
            if (player->adventureCompletions != 0) OpenSubMenu(id, ButtonId(MenuButton::SurvivalList));
            break;
        case MenuButton::QuickPlay:
            if (mQuickPlayLocked) {
                ShowNotice(MenuNotice::Locked, L"[MODE_LOCKED]", L"[QUICKPLAY_LOCKED_MESSAGE]");
            } else {
                OpenSubMenu(id, ButtonId(MenuButton::Day));
            }
            break;
        case MenuButton::IZombie:
        case MenuButton::VaseBreaker:
            // These buttons choose a list inside the puzzle group, so the group is fixed and the
            // pressed id is the list.
            OpenSubMenu(ButtonId(MenuButton::Puzzle), id);
            break;
        case MenuButton::LastStand:
            if (player->moreWaysState != kMoreWaysOpen) {
                OpenStoreForLockedMode();
            } else {
                OpenSubMenu(ButtonId(MenuButton::Puzzle), id);
            }
            break;
        case MenuButton::Shop:
            if (mApp->CanShowStore()) {
                // Cleared so that a visit through the shop's own button ends in the menu and not
                // in the adventure.
                mStartAfterShop = false;
                StoreScreen* shop = mApp->OpenStore(this, true);
                if (player->moreWaysState == 1 || player->moreWaysState == kMoreWaysShopDue) {
                    // The line is always 305 here, not chosen by ShopIntroLine.
                    shop->SetIntroMessage(kLineShopIntroAgain, false);
                    shop->SetStoreMode(StoreMode::Intro);
                }
            } else {
                ShowNotice(MenuNotice::Locked, L"[MODE_LOCKED]", L"[SHOP_LOCKED]");
            }
            break;
        case MenuButton::Almanac:
            mApp->OpenAlmanac(-1, -1, this, true);
            break;
        case MenuButton::ListBack:
            mApp->mGameMode = static_cast<GameMode>(-1);
            SetPage(MenuPage::MoreWays);
            mListLeaving = true;
            mListSlideRemaining = kListSlideTicks;
            break;
        case MenuButton::WelcomeSign:
            if (AtMainPage()) {
                mApp->OpenUserDialog();
                if (Reanimation* sign = GetReanimation(mSign)) {
                    // Takes away the highlight that ButtonPress laid on this sign.
                    sign->SetTrackImageOverride("woodsign1", IMAGE_REANIM_WOODSIGN1);
                }
            }
            break;
        case MenuButton::MoreWaysBack:
            // The sign lifted on the way out comes back in UpdateSlide, which drops it once the
            // main page is reached and the sign is up.
            SetPage(MenuPage::Main);
            break;
        case MenuButton::Day:
        case MenuButton::Night:
        case MenuButton::Pool:
        case MenuButton::Fog:
        case MenuButton::Roof:
            SelectWorldList(id);
            break;
        case MenuButton::ZenGarden:
            if (mApp->CanShowZenGarden()) {
                FenkApp* app = mApp;
                // The menu is taken down here, so the rest of this branch uses only the locals
                // app, garden and player and no member.
                app->KillGameSelector();
                app->SaveProfileAndReport();
                app->BeginGameOrResume(GameMode::ZenGarden, false);
                ZenGarden* garden = app->GetZenGarden();
                // Only a player who has never opened the garden and has no potted plant is shown
                // round.
                if (garden != nullptr && player != nullptr && !player->gardenOpened && player->pottedPlantCount == 0) {
                    garden->OpenFromMenu(true);
                }
            } else {
                ShowNotice(MenuNotice::ZenGardenLocked, L"[MODE_LOCKED]", L"[ZEN_LOCKED_MESSAGE]");
            }
            break;
        case MenuButton::WebStoreSign:
            if (AtMainPage()) OpenWebStore();
            break;
        case MenuButton::LeaderboardsSign:
            if (AtMainPage()) OpenLeaderboards();
            break;
        case MenuButton::Sequel:
            OpenSequel();
            break;
        case MenuButton::MoreGames:
            OpenMoreGames();
            break;
        case MenuButton::MoreGamesBack:
            CloseMoreGames();
            break;
        case MenuButton::AchievementsBack:
            mMoreGamesBadgeAllowed = true;
            StartMove(-MenuMainPageX, 0);
            ResetAchievementsWidget();
            // The pictures are not released at once, since the page stays in view during the 75
            // ticks of the move back; the flag leaves that for later.
            mUnloadAchievements = true;
            break;
        default:
            break;
    }
}

// Gives the immediate response to a touch, the tap sound and a lit sign, while the action waits
// for ButtonDepress. A missing sign costs the highlight but not the sound.
void GameSelector::ButtonPress(int32_t id, int32_t /*clickCount*/) {
    if (mMoveRemaining > 0) return;
    if (mX == 0) {
        // On the more-games page only its back button sounds.
        if (id == ButtonId(MenuButton::MoreGamesBack)) mApp->PlaySample(SOUND_TAP);
        return;
    }
    mApp->PlaySample(SOUND_TAP);
    Reanimation* sign = GetReanimation(mSign);
    if (sign == nullptr) return;
    switch (static_cast<MenuButton>(id)) {
        case MenuButton::WelcomeSign:
            sign->SetTrackImageOverride("woodsign1", IMAGE_REANIM_WOODSIGN1_HIGHLIGHT);
            break;
        case MenuButton::LeaderboardsSign:
            // Both variants get the picture, so the highlight is right whichever of the two is
            // being drawn.
            sign->SetTrackImageOverride("woodsign6_low", IMAGE_REANIM_WOODSIGN6_HIGHLIGHT);
            sign->SetTrackImageOverride("woodsign6_high", IMAGE_REANIM_WOODSIGN6_HIGHLIGHT);
            break;
        case MenuButton::WebStoreSign:
            sign->SetTrackImageOverride("woodsign4", IMAGE_REANIM_WOODSIGN4_HIGHLIGHT);
            break;
        default:
            break;
    }
}

// Stays silent for quick play and more ways while they are locked, and on the more-games page for
// every button but its back button.
void GameSelector::ButtonMouseEnter(int32_t id) {
    if (id == ButtonId(MenuButton::QuickPlay) && mQuickPlayLocked) return;
    if (mX == 0 && id != ButtonId(MenuButton::MoreGamesBack)) return;
    const int32_t moreWays = mApp->mPlayerInfo != nullptr ? mApp->mPlayerInfo->moreWaysState : kMoreWaysLocked;
    if (id == ButtonId(MenuButton::MoreWays) && moreWays == kMoreWaysLocked) return;
    mApp->PlayFoley(Foley::Bleep);
}

void GameSelector::KeyDown(Kavo::KeyCode key) {
    // Each key is handed on, since a sequence can only be recognised from its single keys; the
    // sound marks the moment it is complete.
    if (mApp->MatchTypedCode(static_cast<int32_t>(key)) == CodeWord::KeySequence) mApp->PlayFoley(Foley::Tap2);
}

// Sets the values directly, and the order counts where single entries differ from a range filled
// before them.
void GameSelector::CompleteProfileForTesting(PlayerProfile& player) {
    player.adventureCompletions = 2;
    player.AddCoins(50000);
    // The award flags: the two presents' (mini-games, puzzles) and the first wins of the two puzzle kinds.
    for (const ProgressWord flag : {ProgressWord::MiniGamesPresent, ProgressWord::PuzzlesPresent,
                                    ProgressWord::VaseBreakerFirstWin, ProgressWord::IZombieFirstWin}) {
        player.progressWords[static_cast<size_t>(flag)] = 1;
    }
    player.gardenOpened = false;
    player.gardenRudivuNotice = true;  // the garden-introduction byte
    player.moreWaysState = kMoreWaysOpen;
    for (bool& trophy : player.survivalTrophies) {
        // The counter drops only for trophies not yet held, so running this twice does not count a
        // trophy twice.
        if (!trophy) --player.survivalLocksLeft;
        trophy = true;
    }
    for (bool& trophy : player.challengeTrophies) {
        if (!trophy) --player.challengeLocksLeft;
        trophy = true;
    }
    // Fills 0 to 16 and empties 20 to 37, leaving 17 to 19 as they were. Entries 7 and 31 are
    // exceptions to these ranges and are written further down; moved above the loops they would be
    // overwritten.
    for (size_t item = 0; item <= 16; ++item) player.purchases[item] = 1;
    for (size_t item = 20; item <= 37; ++item) player.purchases[item] = 0;
    player.ClearZenGarden();
    player.gardenUpdateNotice = true;
    player.purchases[7] = 0;
    player.purchases[31] = 1;
    player.malletTutorialState = 31;
    player.introMessageState = 36;
}

// Reacts only with the development keys on: "a" flips the development flag, and "u" completes the
// current profile and needs one to be loaded.
void GameSelector::KeyChar(wchar_t character) {
    if (!mApp->mDevKeys) return;
    if (character == L'a') {
        mApp->mDevelopmentFlag = !mApp->mDevelopmentFlag;
        mApp->mDevelopmentByte = false;
        RefreshModeButtons();
        return;
    }
    PlayerProfile* player = mApp->mPlayerInfo;
    if (character != L'u' || player == nullptr) return;
    CompleteProfileForTesting(*player);
    // Brings the level, locks, badges and buttons in line with the changed profile.
    SyncProfile(true);
    // The saved adventure level belongs to the progress just replaced, so it must not be resumed.
    mApp->GetPlayerFiles().Delete(SavedGameFileName(player->id, ModeNumber(GameMode::Adventure)));
}

void GameSelector::OpenLeaderboards() {
    if (Kavo::GameCenterBridge::GameCenterGetAuthStatus() == kGameServiceSignedIn) {
        FenkApp* app = mApp;  // the menu goes first
        // From here on only the local is used, because this call ends the menu.
        app->KillGameSelector();
        app->ShowLeaderboard();
        return;
    }
    // The box gets a bare pointer to a listener that the menu owns, so the listener lasts only as
    // long as the menu does.
    ShowNotice(MenuNotice::GameCenterRefused, L"", L"[GAMECENTER_UNABLE_LOGIN]", mGameCenterRetry.get());
}

void GameSelector::ResetAchievementsWidget() {
    mAchievementsWidget->SetState(Kavo::HoleRunState::Idle);
}
