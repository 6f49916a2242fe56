// The main menu's tick and its drawing: the slide and moves, the sign, the gnome and the tombstones, the first-visit
// notices, the glows of new mode groups, the level number and the fade.
#include <algorithm>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Format.h"
#include "framework/foundation/Random.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "game/achievements/AchievementTable.h"
#include "game/achievements/AchievementsWidget.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EngineMath.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"
#include "game/garden/ZenGarden.h"
#include "game/screens/award/AwardScreen.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/menu/GameSelector.h"
#include "generated/resources/ResourceHandles.h"

namespace {

/// The menu passes the earned achievements to the service this often while it has loaded them (5 s).
constexpr int32_t kAchievementReportTicks = 500;
/// The record's stopwatch pulses once a second over an alpha floor.
constexpr int32_t kTimerPulseTicks = 100;
// Added to the curve's value before the cap at 255, so the record time dims at the low point of a
// pulse but does not vanish.
constexpr int32_t kTimerPulseFloor = 64;
const Kavo::Color kTimerColor(128, 128, 0);
const Kavo::Color kTimerAheadColor(255, 255, 64);
// Levels past the last world keep this world digit: level 75 still gives world 6.
constexpr int32_t kLastWorld = 6;
constexpr int32_t kLevelsPerWorld = 10;
const Kavo::Color kWelcomeColor(255, 245, 200);
const Kavo::Color kTrophyCountColor(224, 187, 98);

/// A one-shot label has played to its end. A reanimation that has no frames to play (its definition missing from
/// the content) counts as finished at once, so that a menu without its sign still lets the player in.
bool LabelFinished(const Reanimation* reanimation) {
    // A null reanimation counts as finished as well, and testing it first guards the reads that
    // follow.
    return reanimation == nullptr || reanimation->mFrameCount <= 0 || reanimation->mLoopCount > 0;
}

/// Shared by every menu of the run: the gnome's toes wiggle once, then twice, and so on.
int32_t gToeWiggleCounter = 0;

// The image is held as the address of its resource handle, so the static table sees whatever the
// handle points to when it is used, not what it held when the table was built.
struct SignTrackLook {
    const char* track;
    Kavo::Image* const* image;
    MenuButton button;
};

}  // namespace

// Splits a level into world and sub-level, with the tenth level staying in its own world. Level 10
// gives (10 - 1) / 10 + 1 = 1 and sub-level 10; level 11 gives world 2 and sub-level 1; level 61
// is clamped to world 6, its sub-level of 11 is out of range and becomes -1.
GameSelector::LevelDigits GameSelector::DigitsForLevel(int32_t level) {
    LevelDigits digits;
    digits.world = std::clamp((level - 1) / kLevelsPerWorld + 1, 1, kLastWorld);
    const int32_t subLevel = level - (digits.world - 1) * kLevelsPerWorld;
    // Only the cels 0-9 exist, and "10" draws as two of them; a level below 1 shows no sub-level.
    digits.subLevel = level >= 1 && subLevel >= 0 && subLevel <= kLevelsPerWorld ? subLevel : -1;
    return digits;
}

// A tick has two halves. The slide, the tombstones and the sign advance even while the menu is
// covered; everything after the IsCovered test waits until it is uncovered. The order matters
// around the sign, which is checked both before and after its reanimation advances.
void GameSelector::Update() {
    Widget::Update();
    ++mTickCount;
    // The garden's plants keep asking for their daily wants while the player is on the menu.
    if (ZenGarden* garden = mApp->GetZenGarden()) garden->RenewAllWants();
    UpdateSlide();

    // Tombstones whose label does not loop move only during a slide and stand still while the menu
    // rests.
    for (const uint32_t id : {mTombstonesA, mTombstonesB}) {
        Reanimation* tombstones = GetReanimation(id);
        if (tombstones != nullptr && (IsSliding() || tombstones->mLoopType == ReanimLoopType::Loop)) {
            tombstones->Update();
        }
    }

    // Comes before UpdateHangingSign so that a drop whose label has ended already counts as
    // hanging there.
    CheckSignFinished(false);
    // True means the menu has been destroyed, so the tick must end here without touching another
    // member.
    if (UpdateHangingSign()) return;
    // Stands before the IsCovered test, so the sound is not held back by something lying over the
    // menu. Clearing the flag makes each request play once.
    if (mRollInSoundPending) {
        mApp->PlaySample(SOUND_ROLL_IN);
        mRollInSoundPending = false;
    }
    if (Reanimation* sign = GetReanimation(mSign)) sign->Update();
    RestoreSignImages();

    if (IsCovered()) return;
    MarkDirty();
    UpdateMove();
    UpdateListSlide();
    const bool restingOnMoreWays = mCurrentPage == MenuPage::MoreWays && !IsSliding();
    // The tab takes 15 ticks between hidden (15) and fully risen (0). It moves one step at a time,
    // so a page change halfway turns it round from where it stands instead of making it jump.
    // DrawSurvivalTrophyCount turns the step into a height.
    mTrophyTabStep = std::clamp(mTrophyTabStep + (restingOnMoreWays ? -1 : 1), 0, 15);
    UpdateGnome();
    // The sign's reanimation has advanced since the first check, so a label that ended in this
    // very tick is caught here. A covered menu does not get this far, which keeps the input
    // blocked until it is uncovered.
    CheckSignFinished(true);
    if (mSignState == SignState::Hanging && mApp->mPlayerInfo != nullptr) {
        // The flag is cleared and saved before the notice opens, so the next tick does not open it
        // again.
        if (LabelFinished(GetReanimation(mSign)) && mApp->mPlayerInfo->gardenUpdateNotice) {
            mApp->mPlayerInfo->gardenUpdateNotice = false;
            mApp->SaveProfileAndReport();
            ShowNotice(MenuNotice::Locked, L"[ZEN_GARDEN_UPDATE_HEADER]", L"[ZEN_GARDEN_UPDATE_BODY]");
        }
    }
    UpdateMiniGamesLook();
    // The phase stays within 0 and kGlowWrap - 1 and restarts from 0 at the wrap; DrawGlows
    // derives one common alpha from it, so all glows pulse together.
    mGlowPhase = std::max(mGlowPhase + kGlowStep, 0);
    if (mGlowPhase >= kGlowWrap) mGlowPhase = 0;
    if (mFadeRemaining >= 1) --mFadeRemaining;
    mAchievementsWidget->Update();
    // A report that misses its tick is not made up: if the menu is away from mY 0 at tick 500, the
    // next chance comes at tick 1000. Covered ticks count towards mTickCount too, although they do
    // not reach this test.
    if (mTickCount % kAchievementReportTicks == 0 && mY == 0 &&
        Kavo::GameCenterBridge::GameCenterAchievementsLoaded()) {
        mApp->ReportAllAchievements();
    }
    // The request stays pending until the menu has stopped moving and sliding and is back at mY 0;
    // only then is the group released, and the flag is cleared so that this happens once.
    if (mUnloadAchievements && mMoveRemaining == 0 && !IsSliding() && mY == 0) {
        mApp->UnloadGameResourceGroup("Selector_Achievements_Hole");
        mApp->CleanSharedImages();
        mUnloadAchievements = false;
    }
}

// Moves the sign out of its two passing states once its label has ended: Lifting becomes Up and
// Dropping becomes Hanging. While the label still plays, neither the state nor the input block
// changes.
void GameSelector::CheckSignFinished(bool unblockInput) {
    if (!LabelFinished(GetReanimation(mSign))) return;
    if (mSignState == SignState::Lifting) mSignState = SignState::Up;
    if (mSignState == SignState::Dropping) {
        mSignState = SignState::Hanging;
        if (unblockInput) mInputBlocked = false;
    }
    // The first check of a tick leaves the input blocked; a drop it finished lets the input through on the second.
    if (unblockInput && mSignState == SignState::Hanging) mInputBlocked = false;
}

// Handles what waits for a sign at rest: the missing player, the end-of-adventure notice and the
// first-level achievement. Returns true only after the menu has been killed; the caller must then
// stop at once.
bool GameSelector::UpdateHangingSign() {
    if (mSignState != SignState::Hanging) return false;
    if (!LabelFinished(GetReanimation(mSign))) return false;
    PlayerProfile* player = mApp->mPlayerInfo;
    if (player == nullptr) {
        // The first start: a name first. The sign drops again once the player exists.
        if (mApp->OpenNewUserDialog()) LiftSign();
        return false;
    }
    // Taken by reference, so that setting it to 0 changes the profile itself. It is saved before
    // the notice is shown, so the notice comes once per finished adventure flag and not on every
    // tick the sign hangs.
    auto& notice = player->progressWords[static_cast<size_t>(ProgressWord::AdventureFinishedNotice)];
    if (notice != 0) {
        notice = 0;
        mApp->SaveProfileAndReport();
        ShowNotice(MenuNotice::Locked, L"[ADVENTURE_COMPLETE_HEADER]", L"[ADVENTURE_COMPLETE_BODY]");
    }
    if (mApp->CheckFirstLevelAchievement()) {
        // This destroys the menu: nothing of it may run after.
        mApp->OpenAwardScreen(AwardType::AchievementsOnly, true, true);
        mApp->KillGameSelector();
        return true;
    }
    return false;
}

// Puts the plain image back on each board whose button the pointer is not over. A board under the
// pointer keeps whatever override it has, and so does one whose button does not exist.
void GameSelector::RestoreSignImages() {
    Reanimation* sign = GetReanimation(mSign);
    if (sign == nullptr) return;
    static const SignTrackLook kLooks[] = {
        {"woodsign1", &IMAGE_REANIM_WOODSIGN1, MenuButton::WelcomeSign},
        {"woodsign4", &IMAGE_REANIM_WOODSIGN4, MenuButton::WebStoreSign},
        {"woodsign6_low", &IMAGE_REANIM_WOODSIGN6, MenuButton::LeaderboardsSign},
        {"woodsign6_high", &IMAGE_REANIM_WOODSIGN6, MenuButton::LeaderboardsSign},
    };
    // The leaderboards button appears twice in the table because its board is spread over two
    // tracks, and both must change together.
    for (const SignTrackLook& look : kLooks) {
        const NewFenkButton* button = StyleButton(look.button);
        if (button != nullptr && !button->mIsOver) sign->SetTrackImageOverride(look.track, *look.image);
    }
}

void GameSelector::UpdateMiniGamesLook() {
    NewFenkButton* button = StyleButton(MenuButton::MiniGames);
    if (button == nullptr) return;
    // Without a player the state is taken as 3, which falls to the last branch and gives the
    // ordinary image with the lit one for over and down.
    const int32_t state = mApp->mPlayerInfo != nullptr ? mApp->mPlayerInfo->moreWaysState : 3;
    if (state == 0) {
        button->mButtonImage = IMAGE_REANIM_BUTTON_MINIGAMES;
    } else if (state == 1 || state == 2) {
        // DrawGlows treats the same two states as new when it decides whether the more-ways button
        // glows.
        button->mButtonImage = button->mOverImage = button->mDownImage = IMAGE_REANIM_BUTTON_MINIGAMES_GLOW;
    } else {
        button->mButtonImage = IMAGE_REANIM_BUTTON_MINIGAMES;
        button->mOverImage = button->mDownImage = IMAGE_REANIM_BUTTON_MINIGAMES_LIT;
    }
}

// A small state machine: Idle turns to Fidgeting once the delay has passed and returns when that
// label ends, while holding the achievements button forces Glowing from either state until it is
// released or the pointer leaves it.
void GameSelector::UpdateGnome() {
    Reanimation* gnome = GetReanimation(mGnome);
    if (gnome == nullptr) return;
    gnome->Update();
    ++mGnomeTicks;
    const NewFenkButton* hole = StyleButton(MenuButton::AchievementsHole);
    const bool held = hole != nullptr && hole->mIsDown && hole->mIsOver;
    // Every label change goes through here, so that label, state and tick count change together.
    // Resetting the count makes the fidget delay run from the start of the idle label. Idle is
    // played once as well, and its last frame is held until the next change.
    const auto play = [&](const char* label, GnomeState state) {
        gnome->PlayAnim(label, ReanimLoopType::PlayOnceAndHold, 0, gnome->mAnimRate);
        mGnomeState = state;
        mGnomeTicks = 0;
    };
    // The state test keeps the glow label from being restarted on every tick the button is held.
    if (held && mGnomeState != GnomeState::Glowing) play("anim_glow", GnomeState::Glowing);
    if (!held && mGnomeState == GnomeState::Glowing) play("anim_idle", GnomeState::Idle);
    if (mGnomeState == GnomeState::Idle && mGnomeTicks >= mGnomeFidgetDelay) {
        // With results from 0 to 99, the 19 values from 81 to 99 pick the eye twitch; the rest
        // wiggle the toes.
        if (Kavo::RandomInt(100) > 80) {
            play("anim_eyetwitch", GnomeState::Fidgeting);
        } else {
            ++gToeWiggleCounter;
            play(gToeWiggleCounter % 2 != 0 ? "anim_toes_wiggle" : "anim_toes_doublewiggle", GnomeState::Fidgeting);
        }
    }
    if (mGnomeState == GnomeState::Fidgeting && LabelFinished(gnome)) play("anim_idle", GnomeState::Idle);
}

void GameSelector::Draw(Kavo::Graphics* g) {
    if (IsCovered()) return;
    g->ClipRect(mStyle->canvasRect[0], mStyle->canvasRect[1], mStyle->canvasRect[2], mStyle->canvasRect[3]);
    g->SetLinearBlend(true);
    DrawBackgrounds(g);
    if (Reanimation* sign = GetReanimation(mSign)) sign->Draw(g);
    DrawWelcome(g);
    if (Reanimation* gnome = GetReanimation(mGnome)) gnome->Draw(g);
    // Relies on the button ids from IZombie to LastStand being consecutive; an id inserted between
    // them would also bring up the patch.
    const bool puzzleList =
        mSelectedList >= ButtonId(MenuButton::IZombie) && mSelectedList <= ButtonId(MenuButton::LastStand);
    if (puzzleList && IMAGE_PUZZLE_PATCH != nullptr) {
        g->DrawImage(IMAGE_PUZZLE_PATCH, MenuPuzzlePatchPos.x, MenuPuzzlePatchPos.y);
    }
    DeferOverlay();
}

void GameSelector::DrawBackgrounds(Kavo::Graphics* g) {
    // Stacks two images and returns the width of the upper one, so the next column can start where
    // this one ends. With no upper image the lower one is drawn from y 0 and the column adds no
    // width.
    const auto column = [g](Kavo::Image* top, Kavo::Image* bottom, int32_t x) {
        if (top != nullptr) g->DrawImage(top, x, 0);
        if (bottom != nullptr) g->DrawImage(bottom, x, top != nullptr ? top->GetHeight() : 0);
        return top != nullptr ? top->GetWidth() : 0;
    };
    column(IMAGE_BG1_A, IMAGE_BG1_B, 0);
    // The second column starts at the main page's fixed position, not at the first image's width;
    // only the columns after it are placed by measured widths.
    int32_t x = MenuMainPageX;
    x += column(IMAGE_BG2_A, IMAGE_BG2_B, x);
    x += column(IMAGE_BG3_A, IMAGE_BG3_B, x);
    column(IMAGE_BG4_A, IMAGE_BG4_B, x);
}

void GameSelector::DrawWelcome(Kavo::Graphics* g) {
    const PlayerProfile* player = mApp->mPlayerInfo;
    if (player == nullptr || player->name.empty()) return;
    if (mSignState != SignState::Hanging && mSignState != SignState::Dropping) return;
    Reanimation* sign = GetReanimation(mSign);
    // Matrix drawing needs an image font; with any other kind of font the greeting is left out.
    auto* font = dynamic_cast<Kavo::ImageFont*>(FONT_ONDRELVOSK16);
    if (sign == nullptr || font == nullptr) return;
    const int32_t track = sign->FindTrackIndex("woodsign1");
    if (track < 0) return;
    const std::wstring name(player->name.begin(), player->name.end());
    const std::wstring text = Kavo::FormatWString(StringTable::Translate(L"[WELCOME_USER_NAME]").c_str(), name);
    KavoTransform2D place;
    // Half the text's width to the left centres it on the point, and half the ascent down centres
    // it roughly in height. The offset is then combined with the board's track matrix, so the
    // greeting moves with the sign as it drops.
    place.Translate(static_cast<float>(MenuWelcomeTextPos.x - font->StringWidth(text) / 2),
                    static_cast<float>(MenuWelcomeTextPos.y + font->GetAscent() / 2));
    const KavoMatrix3 matrix = sign->GetTrackMatrix(track) * place;
    DrawStringMatrix(g, font, text, matrix, kWelcomeColor);
}

void GameSelector::DrawOverlay(Kavo::Graphics* g) {
    if (IsCovered() || mApp->mNewUserDialogBlocked) return;
    g->SetLinearBlend(true);
    // The glows light what lies under them; a notice or question open over the menu stays unlit.
    if (mApp->mPlayerInfo != nullptr && mApp->GetDialogCount() == 0) DrawGlows(g);
    if (IMAGE_REANIM_SELECTORSCREEN_LEAVES != nullptr) {
        g->DrawImage(IMAGE_REANIM_SELECTORSCREEN_LEAVES, MenuLeavesPos.x, MenuLeavesPos.y);
    }
    // The badge takes its place from mMoreGamesButton, so that button must exist whenever
    // ShowsMoreGamesBadge is true.
    if (IMAGE_REANIM_SELECTORSCREEN_MOREGAMES_UPDATED != nullptr && ShowsMoreGamesBadge()) {
        g->DrawImage(IMAGE_REANIM_SELECTORSCREEN_MOREGAMES_UPDATED, mMoreGamesButton->mX,
                     mMoreGamesButton->mY + MenuMoreGamesBadgeOffsetY);
    }
    if (mApp->mPlayerInfo != nullptr && !mFirstVisit) DrawLevelNumber(g);
    DrawTrophyCount(g);
    DrawSurvivalTrophyCount(g);
    DrawCoinBank(g);
    DrawAchievementTimer(g);
    // The curve runs backwards over the countdown: at kFadeTicks remaining the black is opaque
    // (255), halfway it is about 127, and at 0 it is gone. It is filled last so that it also
    // darkens the counts and numbers drawn above.
    const int32_t alpha = CurveValueAtTimeInt(kFadeTicks, 0, mFadeRemaining, 255, 0, CurveType::Linear);
    if (mFadeRemaining > 0 && alpha > 0) {
        g->SetColor(Kavo::Color(0, 0, 0, alpha));
        // Starting one margin to the left, the width needs two margins more to cover both sides of
        // the menu.
        g->FillRect(-kScreenMarginX, 0, mWidth + 2 * kScreenMarginX, mHeight);
    }
}

void GameSelector::DrawSurvivalTrophyCount(Kavo::Graphics* g) {
    Kavo::Image* trophy = IMAGE_TROPHY;
    Kavo::Font* font = FONT_HOUSEOFTERROR16;
    if (trophy == nullptr || font == nullptr || mApp->mPlayerInfo == nullptr) return;
    int32_t beaten = 0;
    int32_t total = 0;
    // The count sums challenge pages 1 to 5; page 0 is not part of it.
    for (int32_t page = 1; page <= 5; ++page) {
        beaten += mApp->CountBeatenChallenges(page);
        total += mApp->GetChallengePageLevelCount(page);
    }
    // The tab rises into view while the menu rests on the more-ways page and sinks when it leaves.
    const int32_t drop =
        CurveValueAtTimeInt(15, 0, mTrophyTabStep, trophy->GetHeight() + 2, 0, CurveType::DoubleSmoothstep);
    const int32_t x = mStyle->pageX[static_cast<size_t>(MenuPage::MoreWays)] + MenuTrophyTab.x;
    // At step 15 the drop is the trophy's height plus 2, which puts its top 2 units below the
    // screen's bottom edge; at step 0 the drop is 0 and the trophy stands on that edge.
    const int32_t y = kScreenHeight - trophy->GetHeight() + drop;
    g->DrawImage(trophy, x, y);
    g->SetFont(font);
    g->SetColor(kTrophyCountColor);
    // MenuTrophyTab.y serves here as the horizontal gap between the trophy and the text; the
    // height comes from the screen's bottom edge alone.
    g->DrawString(Kavo::FormatWString(L"%d/%d", beaten, total), x + trophy->GetWidth() + MenuTrophyTab.y,
                  y + (trophy->GetHeight() + font->GetAscent()) / 2);
    g->SetColor(Kavo::Color::White);
}

// The player is read without a test, so the caller must make sure there is one, as DrawOverlay
// does.
void GameSelector::DrawGlows(Kavo::Graphics* g) {
    const PlayerProfile* player = mApp->mPlayerInfo;
    const int32_t alpha = GlowAlpha(mGlowPhase);
    const auto badgeNew = [&](MenuBadge badge) {
        return player->menuMarkers[static_cast<size_t>(badge)] == static_cast<int32_t>(BadgeState::New);
    };
    // Additive drawing brightens what is already there, and colorizing lets the pulse's alpha
    // scale each image. Both are switched back at the end, or whatever is drawn next would glow
    // too.
    g->SetDrawMode(Kavo::DrawMode::Additive);
    g->SetColorizeImages(true);
    g->SetColor(Kavo::Color(255, 255, 255, alpha));
    // A glow is placed relative to its button, so it follows the button's moves, and it is dropped
    // while the button is held.
    const auto glow = [&](bool due, Kavo::Image* image, MenuButton id, const Kavo::TPoint<int32_t>& offset) {
        const NewFenkButton* button = StyleButton(id);
        if (!due || image == nullptr || button == nullptr || IsButtonHeld(id)) return;
        g->DrawImage(image, button->mX + offset.x, button->mY + offset.y);
    };
    // The more-ways button leads on to the other groups, so it glows as soon as one of them is
    // new.
    const bool anyNew = player->moreWaysState == 1 || player->moreWaysState == 2 || badgeNew(MenuBadge::MiniGames) ||
                        badgeNew(MenuBadge::QuickPlay) || badgeNew(MenuBadge::Survival) || badgeNew(MenuBadge::Puzzle);
    glow(anyNew, IMAGE_REANIM_BUTTON_MOREWAYSTOPLAY_GLOW, MenuButton::MoreWays, MenuMoreWaysGlowOffset);
    glow(badgeNew(MenuBadge::QuickPlay), IMAGE_REANIM_BUTTON_QUICKPLAY_GLOW, MenuButton::QuickPlay,
         MenuQuickPlayGlowOffset);
    glow(badgeNew(MenuBadge::Puzzle), IMAGE_REANIM_BUTTON_PUZZLE_GLOW, MenuButton::Puzzle, MenuPuzzleGlowOffset);
    glow(badgeNew(MenuBadge::MiniGames), IMAGE_REANIM_BUTTON_MINIGAMES_GLOW, MenuButton::MiniGames,
         MenuMiniGamesGlowOffset);
    glow(badgeNew(MenuBadge::Survival), IMAGE_REANIM_BUTTON_SURVIVAL_GLOW, MenuButton::Survival,
         MenuSurvivalGlowOffset);
    glow(player->webLinkOpened == 0 && mSignState == SignState::Hanging, IMAGE_REANIM_WOODSIGN4_GLOW,
         MenuButton::WebStoreSign, MenuWebStoreGlowOffset);
    g->SetDrawMode(Kavo::DrawMode::Normal);
    g->SetColorizeImages(false);
    g->SetColor(Kavo::Color::White);
}

// Draws the world digit, a dash and the sub-level on the adventure button. A sub-level of -1
// leaves only the world digit and the dash.
void GameSelector::DrawLevelNumber(Kavo::Graphics* g) {
    Kavo::Image* cels = IMAGE_SELECTORSCREEN_LEVELNUMBERS;
    const NewFenkButton* adventure = StyleButton(MenuButton::Adventure);
    if (cels == nullptr || adventure == nullptr) return;
    const LevelDigits digits = DigitsForLevel(mDisplayedLevel);
    int32_t worldDx = 0;
    int32_t worldDy = 0;
    int32_t levelDx = 0;
    // Some digits need a small shift to sit well. Level 33 is world 4, sub-level 3, so both its
    // digits move left by the nudge; level 12 has its world digit 1 moved down.
    if (digits.world == 1) worldDy += MenuDigitNudge;
    if (digits.world == 4) worldDx -= MenuDigitNudge;
    if (digits.subLevel == 3) levelDx -= MenuDigitNudge;
    int32_t press = 0;
    // The number has to sink with the button's face. The full press needs the pointer over an
    // enabled button; one that is down but disabled, or that the pointer has left, uses the other
    // offset.
    if (adventure->mIsDown && adventure->mIsOver && !adventure->mDisabled) {
        press = MenuPressedOffset;
    } else if (adventure->mIsDown) {
        press = MenuDownOffset;
    }
    const auto cel = [&](int32_t digit, const Kavo::TPoint<int32_t>& at, int32_t dx, int32_t dy) {
        DrawImageCelRowScaledF(g, cels, static_cast<float>(at.x + dx + press), static_cast<float>(at.y + dy + press),
                               digit, 0, 1.0f, 1.0f);
    };
    cel(digits.world, MenuWorldDigitPos, worldDx, worldDy);
    if (digits.subLevel >= 0 && digits.subLevel < kLevelsPerWorld) {
        cel(digits.subLevel, MenuLevelDigitPos, levelDx, 0);
    } else if (digits.subLevel == kLevelsPerWorld) {
        // The strip has no cel for 10, so a 1 and a 0 are drawn, the 0 at a place of its own.
        cel(1, MenuLevelDigitPos, levelDx, 0);
        cel(0, MenuLevelTenZeroPos, levelDx, 0);
    }
    g->SetColor(Kavo::Color::White);
    g->FillRect(MenuLevelDash.x + press, MenuLevelDash.y + press, MenuLevelDash.width, MenuLevelDash.height);
    g->SetColorizeImages(false);
}

void GameSelector::DrawAchievementTimer(Kavo::Graphics* g) {
    const PlayerProfile* player = mApp->mPlayerInfo;
    Kavo::Font* font = FONT_HOUSEOFTERROR16;
    // At mY 0 the menu has not moved off its main position, so the stopwatch has nothing to show
    // there.
    if (player == nullptr || font == nullptr || mY == 0) return;
    if (!player->achievementsEarned[size_t(AchievementId::Peking)]) return;
    const Kavo::AchievementsWidget& page = *mAchievementsWidget;
    const Kavo::HoleRunState state = page.State();
    if (state == Kavo::HoleRunState::Idle || state == Kavo::HoleRunState::Fading) return;
    int32_t timeMs = 0;
    // This colour is kept only for the record; a run in progress replaces it below.
    Kavo::Color color = mAchievementsWidget->StopwatchColor();
    if (state == Kavo::HoleRunState::Record) {
        timeMs = player->bestTimeMs;
        // In the Record state StopwatchFade is used as a running count whose remainder by 100 is
        // the place within the pulse; in the other states drawn here it is used directly as the
        // alpha.
        const int32_t pulse = CurveValueAtTimeInt(0, kTimerPulseTicks, page.StopwatchFade() % kTimerPulseTicks, 255, 0,
                                                  CurveType::UpDownEaseOut);
        color.mAlpha = std::min(pulse + kTimerPulseFloor, 255);
    } else {
        // The cap keeps a very long run from turning negative when the unsigned difference becomes
        // an int32_t.
        timeMs = int32_t(std::min<uint32_t>(Kavo::GetElapsedMs() - page.RunStartTime(), INT32_MAX));
        // Ahead of the record for the depth reached so far: the stopwatch brightens.
        const double progress =
            std::clamp(double(page.Depth()) / double(Kavo::AchievementsWidget::BottomDepth()), 0.0, 1.0);
        // The record is scaled by the share of the depth covered. With a record of 60000 ms and
        // half the depth reached, the limit is 30000 ms, so 25000 ms counts as ahead. At depth 0
        // the limit is 0 and the run cannot be ahead.
        const bool ahead = double(timeMs) < double(player->bestTimeMs) * progress;
        color = ahead ? kTimerAheadColor : kTimerColor;
        color.mAlpha = page.StopwatchFade();
    }
    if (color.mAlpha <= 0) return;
    // Cuts to whole hundredths before formatting, which would otherwise round up: 12349 ms becomes
    // 1234 hundredths and shows as 12.34, not 12.35.
    const double seconds = std::floor(double(timeMs) / 10.0) / 100.0;
    const std::wstring text = Kavo::FormatWString(L"%.2f", seconds);
    g->SetFont(font);
    g->SetColor(color);
    g->DrawString(text, MenuMainPageX + MenuStopwatchPos.x - font->StringWidth(text) / 2,
                  MenuAchievementsPageY + MenuStopwatchPos.y);
    g->SetColor(Kavo::Color::White);
}
