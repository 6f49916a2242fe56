// How the award screen draws: the picture of each award, the award panel, the achievements list with its frame and
// mist, the buttons and the opening fade.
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
#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/objects/Plant.h"
#include "game/screens/GameButton.h"
#include "game/screens/award/AwardScreen.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Multiplied into the boss background while image colorizing is on, which turns the picture
// bluish.
const Kavo::Color kBossTint(125, 200, 255, 255);
const Kavo::Color kTitleColor(90, 206, 45);
const Kavo::Color kNameColor(226, 174, 66);
const Kavo::Color kPaperTint(253, 186, 117);
const Kavo::Color kDescriptionColor(40, 50, 90);
const Kavo::Color kFoundNoteColor(255, 200, 0);
const Kavo::Color kListFrameColor(50, 86, 112);
// Fills the list's back and also tints the gradients at its two ends, so rows seem to sink into
// the background there. Changing it for one use alone would make the bands visible.
const Kavo::Color kListBackColor(34, 41, 47);
/// The coin type of the level-end award that unlocks the shop's introduction: its present.
constexpr int32_t kShopPresentCoinType = 25;
const Kavo::Color kEarnedTitleColor(224, 187, 98);
constexpr int32_t kEarnedDescriptionSpacing = 12;
/// The mist band's halves, each 512 wide and 284 high from y 400.
constexpr int32_t kMistHalfWidth = 512;
// Top and height are layout units, like the half width; the mist code scales them before drawing.
constexpr int32_t kMistTop = 400;
constexpr int32_t kMistHeight = 284;

/// The survival page's trophy messages: up to 7 beaten a new level is unlocked, 10 opens the endless ones.
constexpr int32_t kSurvivalsBeforeMore = 7;
// Tested by equality after the "up to 7" case: 7 beaten gives the unlocked message, 8 or 9 asks
// for more trophies, 10 announces the endless ones.
constexpr int32_t kSurvivalsForEndless = 10;
/// Where the trophy stands on a trophy award.
constexpr int32_t kTrophyX = 475;
constexpr int32_t kTrophyY = 240;

/// Shared by every award screen: the mist drifts on from where the last one left it.
int32_t gMistCounter = 0;

/// An item picture centred on x by its own width, its top at y.
void DrawCentred(Kavo::Graphics* g, Kavo::Image* image, int32_t x, int32_t y) {
    // Only the position is scaled; the image's width is already in drawing units. At a factor of
    // 1, x 520 and a picture 100 wide give a left edge of 470.
    if (image != nullptr)
        g->DrawImage(image, ScaleByResolutionFactor(x) - image->GetWidth() / 2, ScaleByResolutionFactor(y));
}

// One adventure award that is a thing and not a plant: the texts for the panel and the picture
// laid over it.
struct ItemAward {
    // Compared with Level(), the level to come, so 5 is the award for winning level 4.
    int32_t level;
    const wchar_t* title;
    const wchar_t* name;
    const wchar_t* description;
    // The address of the image handle, not the image. The tables are static and filled once, while
    // the handle is read at each draw and so may be set later or still be null.
    Kavo::Image* const* image;
    // The picture's centre across, and below it the top edge, both in layout units as DrawCentred
    // expects.
    int32_t x;
    int32_t y;
};

}  // namespace

// Paints back to front: the award, then the buttons, then the fade, which therefore covers the
// buttons too.
void AwardScreen::Draw(Kavo::Graphics* g) {
    // While this dialog is up the whole screen is left out, buttons and fade included.
    if (mApp->GetDialog(4) != nullptr) return;
    // The clip reaches one margin beyond both sides: it starts at minus the margin, so the width
    // needs two margins to end one past the right edge.
    g->SetClipRect(-kScreenMarginX, 0, kScreenWidth + 2 * kScreenMarginX, kScreenHeight);
    g->SetLinearBlend(true);
    // The list takes precedence over the award type. With the flag off, AchievementsOnly matches
    // no branch below and leaves just the buttons and the fade.
    if (mShowAchievements) {
        DrawAchievementsEarned(g);
    } else if (mAwardType == AwardType::AdventureComplete) {
        g->SetColorizeImages(true);
        g->SetColor(kBossTint);
        if (IMAGE_BACKGROUND6BOSS != nullptr)
            g->DrawImage(
                IMAGE_BACKGROUND6BOSS, AwardBossBackground,
                Kavo::TRect<int32_t>(0, 0, IMAGE_BACKGROUND6BOSS->GetWidth(), IMAGE_BACKGROUND6BOSS->GetHeight()));
        // Must be off again before the notes, or they would take the boss tint as well.
        g->SetColorizeImages(false);
        if (IMAGE_ZOMBIE_NOTE != nullptr) g->DrawImage(IMAGE_ZOMBIE_NOTE, AwardNotePos.x, AwardNotePos.y);
        if (IMAGE_CREDITS_ZOMBIENOTE != nullptr) {
            g->DrawImage(IMAGE_CREDITS_ZOMBIENOTE, AwardCreditsNote,
                         Kavo::TRect<int32_t>(0, 0, IMAGE_CREDITS_ZOMBIENOTE->GetWidth(),
                                              IMAGE_CREDITS_ZOMBIENOTE->GetHeight()));
        }
    } else if (mAwardType == AwardType::HelpNote) {
        if (IMAGE_BACKGROUND1 != nullptr) {
            g->DrawImage(IMAGE_BACKGROUND1, AwardNoteBackground,
                         Kavo::TRect<int32_t>(0, 0, IMAGE_BACKGROUND1->GetWidth(), IMAGE_BACKGROUND1->GetHeight()));
        }
        if (IMAGE_ZOMBIE_NOTE != nullptr) g->DrawImage(IMAGE_ZOMBIE_NOTE, AwardNotePos.x, AwardNotePos.y);
        if (IMAGE_ZOMBIE_NOTE_HELP != nullptr) {
            g->DrawImage(IMAGE_ZOMBIE_NOTE_HELP, AwardNotePicturePos.x, AwardNotePicturePos.y);
        }
    } else if (mAwardType == AwardType::LevelAward) {
        DrawLevelAward(g);
    }

    // Buttons that don't exist are null and skipped.
    for (GameButton* button : {mContinueButton, mMenuButton, mListContinueButton}) {
        if (button != nullptr) button->Draw(g);
    }

    // The curve runs backwards, from 180 down to 0: a counter of 180 gives alpha 255, 90 about
    // half of that, and 0 a fully transparent cover.
    const int32_t alpha = CurveValueAtTimeInt(kFadeTicks, 0, mFadeCounter, 255, 0, CurveType::Linear);
    const Kavo::Color fade = IsNoteAward() ? Kavo::Color(0, 0, 0, alpha) : Kavo::Color(255, 255, 255, alpha);
    g->SetColor(fade);
    // The achievements list is shown without the fade, though the counter still decides when its
    // edge gradients appear.
    if (!mShowAchievements) g->FillRect(-kScreenMarginX, 0, kScreenWidth + 2 * kScreenMarginX, kScreenHeight);
}

// Picks one picture by elimination: trophy outside the adventure, then note, item, win message,
// and a new plant for whatever level is left. Each branch returns, so the order of the tests
// matters.
void AwardScreen::DrawLevelAward(Kavo::Graphics* g) {
    if (!mApp->IsAdventureMode()) {
        DrawTrophyAward(g);
        return;
    }
    const int32_t level = Level();
    // Notes come at 10, 20, 30, 40 and 50. The range keeps 0 out, which would also pass the
    // remainder test.
    if (level >= 10 && level <= 50 && level % 10 == 0) {
        DrawNote(g);
        return;
    }
    // Without a player profile this is false, and level 25 shows the bacon.
    const bool present = mApp->mPlayerInfo != nullptr && mApp->mPlayerInfo->lastAwardCoinType == kShopPresentCoinType;
    // Level 25 has no row here because its item depends on the coin type; it is chosen after the
    // search.
    static const ItemAward kItems[] = {
        {5, L"[GOT_SHOVEL]", L"[SHOVEL]", L"[SHOVEL_DESCRIPTION]", &IMAGE_SHOVEL_HI_RES, 520, 200},
        {15, L"[FOUND_SUBURBAN_ALMANAC]", L"[SUBURBAN_ALMANAC]", L"[SUBURBAN_ALMANAC_DESCRIPTION]", &IMAGE_ALMANAC, 520,
         230},
        {35, L"[FOUND_TACO]", L"[TACO]", L"[TACO_DESCRIPTION]", &IMAGE_TACO, 510, 220},
        {45, L"[FOUND_WATERING_CAN]", L"[WATERING_CAN]", L"[WATERING_CAN_DESCRIPTION]", &IMAGE_TROPHY_WATERINGCAN, 517,
         214},
    };
    static const ItemAward kPresent = {
        25, L"[FOUND_PRESENT]", L"[PRESENT]", L"[PRESENT_DESCRIPTION]", &IMAGE_PRESENTOPEN, 520, 230};
    static const ItemAward kBacon = {25, L"[FOUND_BACON]", L"[BACON]", L"[BACON_DESCRIPTION]", &IMAGE_BACON, 520, 230};
    const ItemAward* item = nullptr;
    for (const ItemAward& candidate : kItems) {
        if (candidate.level == level) item = &candidate;
    }
    if (level == 25) item = present ? &kPresent : &kBacon;
    if (item != nullptr) {
        // The panel goes first, since it would otherwise cover the item. A seed type of -1 means
        // no plant, which keeps the daytime ground.
        DrawAwardPanel(g, item->title, item->name, item->description, -1);
        DrawCentred(g, *item->image, item->x, item->y);
        return;
    }
    // Level 1 coming next with the adventure finished means it has started over. The empty name
    // makes the panel leave out the ground picture and its frame.
    if (level == 1 && mApp->HasFinishedAdventure()) {
        DrawAwardPanel(g, L"[WIN_MESSAGE1]", L"", L"[WIN_MESSAGE2]", -1);
        return;
    }
    DrawNewPlantAward(g);
}

// Award for a win outside the adventure. Having finished the adventure with all trophies outranks
// the mode's own message.
void AwardScreen::DrawTrophyAward(Kavo::Graphics* g) {
    Kavo::Image* trophy = IMAGE_TROPHY_HI_RES;
    // Zero stands in for a missing image, so the positions can be computed before the null checks.
    const int32_t trophyWidth = trophy != nullptr ? trophy->GetWidth() : 0;
    if (mApp->HasFinishedAdventure() && mApp->HasAllTrophies()) {
        DrawAwardPanel(g, L"[BEAT_GAME_MESSAGE1]", L"[GOLD_SUNFLOWER_TROPHY]", L"[BEAT_GAME_MESSAGE2]", -1);
        if (trophy != nullptr) g->DrawImage(trophy, ScaleByArtScale(530) - trophyWidth / 2, ScaleByArtScale(220));
        return;
    }
    const wchar_t* description = L"[GET_MORE_TROPHIES]";
    bool centred = false;
    if (mApp->IsSurvivalMode()) {
        const int32_t beaten = mApp->CountBeatenChallenges(static_cast<int32_t>(ChallengePage::Survival));
        description = beaten <= kSurvivalsBeforeMore   ? L"[YOU_UNLOCKED_A_SURVIVAL]"
                      : beaten == kSurvivalsForEndless ? L"[YOU_UNLOCKED_ENDLESS_SURVIVAL]"
                                                       : L"[EARN_MORE_TROPHIES_FOR_ENDLESS_SURVIVAL]";
    } else {
        // Stays on the mini-games page when none of the tests below matches, so other modes are
        // counted against that page.
        ChallengePage page = ChallengePage::MiniGames;
        const bool puzzleOrMiniGame = mApp->IsMiniGameMode() || mApp->IsIZombiePuzzle() ||
                                      mApp->IsScaryPotterPuzzle() || mApp->IsLastStandLevelMode();
        // A later match replaces an earlier one.
        if (mApp->IsIZombiePuzzle()) page = ChallengePage::IZombie;
        if (mApp->IsScaryPotterPuzzle()) page = ChallengePage::VaseBreaker;
        if (mApp->IsLastStandLevelMode()) page = ChallengePage::LastStand;
        // True only if none of the four mode tests holds; survival leaves it false.
        centred = !puzzleOrMiniGame;
        const int32_t beaten = mApp->CountBeatenChallenges(static_cast<int32_t>(page));
        const int32_t total = mApp->GetChallengePageLevelCount(static_cast<int32_t>(page));
        description = beaten >= total ? L"[GOT_ALL_TROPHIES]" : L"[GET_MORE_TROPHIES]";
    }
    DrawAwardPanel(g, L"[GOT_TROPHY]", L"[TROPHY]", description, -1);
    if (trophy == nullptr) return;
    // kTrophyX is the left edge, or the centre when `centred` is set: at a factor of 1, a trophy
    // 100 wide starts at 475 or at 425.
    const int32_t x = ScaleByResolutionFactor(kTrophyX) - (centred ? trophyWidth / 2 : 0);
    g->DrawImage(trophy, x, ScaleByResolutionFactor(kTrophyY));
}

// Relies on DrawLevelAward to let only the tens from 10 to 50 through: 50 has no test of its own
// and takes the final note as the fallback.
void AwardScreen::DrawNote(Kavo::Graphics* g) {
    const int32_t level = Level();
    Kavo::Image* background = level == 20 || level == 40 ? IMAGE_BACKGROUND2 : IMAGE_BACKGROUND1;
    if (background != nullptr) {
        g->DrawImage(background, AwardNoteBackground,
                     Kavo::TRect<int32_t>(0, 0, background->GetWidth(), background->GetHeight()));
    }
    if (IMAGE_ZOMBIE_NOTE != nullptr) g->DrawImage(IMAGE_ZOMBIE_NOTE, AwardNotePos.x, AwardNotePos.y);
    Kavo::Image* note = level == 10   ? IMAGE_ZOMBIE_NOTE1
                        : level == 20 ? IMAGE_ZOMBIE_NOTE2
                        : level == 30 ? IMAGE_ZOMBIE_NOTE3
                        : level == 40 ? IMAGE_ZOMBIE_NOTE4
                                      : IMAGE_ZOMBIE_FINAL_NOTE;
    // The third note has its own position; the other notes share one with the help note.
    const Kavo::TPoint<int32_t>& at = level == 30 ? AwardNoteThreePos : AwardNotePicturePos;
    if (note != nullptr) g->DrawImage(note, at.x, at.y);
    if (FONT_DWARVENVOSKCRAFT18 != nullptr) {
        DrawStringJustified(g, L"[FOUND_NOTE]", AwardFoundNotePos.x, AwardFoundNotePos.y, FONT_DWARVENVOSKCRAFT18,
                            kFoundNoteColor, TextJustify::Center);
    }
}

// The common backdrop of item, trophy, message and plant awards. Callers draw their picture
// afterwards, on top. An empty `name` drops the ground section, and a negative `seedType` means
// the award is no plant.
void AwardScreen::DrawAwardPanel(Kavo::Graphics* g, const std::wstring& title, const std::wstring& name,
                                 const std::wstring& description, int32_t seedType) {
    DrawImageBox(g, Kavo::TRect<int32_t>(-kScreenMarginX, 0, kScreenWidth + 2 * kScreenMarginX, kScreenHeight),
                 IMAGE_ALMANAC_ROUNDED_OUTLINE, true);
    DrawImageBox(g, AwardClayTablet, IMAGE_ALMANAC_CLAY_TABLET, true);
    if (IMAGE_ALMANAC_RUDIVU_HEADER != nullptr) {
        g->DrawImage(IMAGE_ALMANAC_RUDIVU_HEADER, kScreenWidth / 2 - IMAGE_ALMANAC_RUDIVU_HEADER->GetWidth() / 2,
                     AwardHeaderY);
    }
    if (FONT_DWARVENVOSKCRAFT18 != nullptr) {
        DrawStringJustified(g, title, AwardTitlePos.x, AwardTitlePos.y, FONT_DWARVENVOSKCRAFT18, kTitleColor,
                            TextJustify::Center);
    }
    if (!name.empty()) {
        Kavo::Image* ground = IMAGE_ALMANAC_GROUNDDAY;
        if (seedType >= 0) {
            const auto seed = static_cast<SeedType>(seedType);
            // Night is tested before water, so a plant that is both nocturnal and aquatic stands
            // on the night ground. The two seeds named here get it whatever IsNocturnal returns.
            if (Plant::IsNocturnal(seed) || seed == SeedType::GRAVEBUSTER || seed == SeedType::PLANTERN) {
                ground = IMAGE_ALMANAC_GROUNDNIGHT;
            } else if (Plant::IsAquatic(seed)) {
                ground = IMAGE_ALMANAC_GROUNDPOOL;
            }
        }
        if (ground != nullptr) {
            // Clipping a copy leaves the clip of `g` untouched for the frame, paper and text that
            // follow.
            Kavo::Graphics clipped(*g);
            clipped.ClipRect(AwardGroundClip);
            clipped.DrawImage(ground, AwardGroundPos.x, AwardGroundPos.y);
        }
        DrawImageBox(g, AwardGroundClip, IMAGE_ALMANAC_BROWN_RECT, false);
        if (FONT_DWARVENVOSKCRAFT18 != nullptr) {
            DrawStringJustified(g, name, AwardNamePos.x, AwardNamePos.y, FONT_DWARVENVOSKCRAFT18, kNameColor,
                                TextJustify::Center);
        }
    }
    g->SetColorizeImages(true);
    g->SetColor(kPaperTint);
    DrawImageBox(g, AwardDescriptionBox, IMAGE_ALMANAC_PAPER, true);
    // Colorizing covers the paper alone; left on, it would tint images drawn after the panel, such
    // as the item or trophy.
    g->SetColorizeImages(false);
    if (FONT_ONDRELVOSK16 != nullptr && !description.empty()) {
        // The inset is taken off at both sides, hence twice from the size: an inset of 10 in a box
        // 200 wide leaves 180 for text.
        const Kavo::TRect<int32_t> text(AwardDescriptionBox.x + AwardDescriptionInset,
                                        AwardDescriptionBox.y + AwardDescriptionInset,
                                        AwardDescriptionBox.width - 2 * AwardDescriptionInset,
                                        AwardDescriptionBox.height - 2 * AwardDescriptionInset);
        DrawFormattedTextInRect(g, description, text, FONT_ONDRELVOSK16, kDescriptionColor, TextJustify::CenterMiddle);
    }
}

// The seed type goes to the panel as a number to choose the ground; the packet is drawn last to
// lie over it.
void AwardScreen::DrawNewPlantAward(Kavo::Graphics* g) {
    const int32_t seedType = NewPlantSeedType();
    const auto seed = static_cast<SeedType>(seedType);
    DrawAwardPanel(g, L"[NEW_PLANT]", Plant::GetNameString(seed, SeedType::None), Plant::GetTooltipString(seed),
                   seedType);
    DrawSeedPacket(*g, static_cast<float>(AwardSeedPacketPos.x), static_cast<float>(AwardSeedPacketPos.y), seed,
                   SeedType::None, 0.0f, 255, true, false, true, true);
}

void AwardScreen::DrawAchievementsEarned(Kavo::Graphics* g) {
    if (Kavo::Graphics3D* device = g->Get3D()) device->ClearColorBuffer(Kavo::Color::Black);
    DrawAchievementsFrame(g);
    // Saved because the rows are clipped to the list, while Draw goes on to paint the buttons with
    // the same graphics.
    const Kavo::TRect<int32_t> kept = g->mClipRect;
    if (mScrollWidget != nullptr) {
        g->ClipRect(mScrollWidget->GetRect());
    } else {
        g->ClipRect(AwardListClip);
    }
    DrawEarnedRows(g);
    // The edge gradients wait for the opening fade to run out, and a list that doesn't scroll has
    // none.
    if (mScrollWidget != nullptr && mFadeCounter == 0) {
        Kavo::Image* top = IMAGE_ALMANAC_RUDIVU_TOPGRADIENT;
        Kavo::Image* bottom = IMAGE_ALMANAC_RUDIVU_BOTTOMGRADIENT;
        const Kavo::TRect<int32_t> rect = mScrollWidget->GetRect();
        // The top image's height serves both bands. With a list at y 200, 300 high, and a band of
        // 20, the lower one starts at 480.
        const int32_t height = top != nullptr ? top->GetHeight() : 0;
        g->SetColorizeImages(true);
        g->SetColor(kListBackColor);
        if (top != nullptr) {
            g->DrawImage(top, Kavo::TRect<int32_t>(rect.x, rect.y, rect.width, height),
                         Kavo::TRect<int32_t>(0, 0, top->GetWidth(), top->GetHeight()));
        }
        if (bottom != nullptr) {
            g->DrawImage(bottom, Kavo::TRect<int32_t>(rect.x, rect.y + rect.height - height, rect.width, height),
                         Kavo::TRect<int32_t>(0, 0, bottom->GetWidth(), bottom->GetHeight()));
        }
        g->SetColorizeImages(false);
    }
    g->mClipRect = kept;
}

void AwardScreen::DrawEarnedRows(Kavo::Graphics* g) {
    // The list's origin, the icon's and the text box's places in it, and the box, in layout units.
    const int32_t originX = ScaleByResolutionFactor(310);
    const int32_t originY = ScaleByResolutionFactor(210);
    // The content's y is the scroll offset. It is added to each row by hand, so the rows follow
    // the scrolling; without a scroll list it is 0.
    const int32_t scrolled = mScrollWidget != nullptr && mScrollContent != nullptr ? mScrollContent->mY : 0;
    // Undone by the opposite shift after the loop; leaving the method in between would displace
    // the buttons.
    g->Translate(originX, originY);
    for (const EarnedAchievementRow& row : mEarnedRows) {
        if (Kavo::Image* icon = GetResourceById(mApp->GetAchievementIconId(row.achievement))) {
            g->DrawImage(icon, ScaleByResolutionFactor(14), row.currentY + ScaleByResolutionFactor(10) + scrolled);
        }
        // Made anew for each row, because writing the title moves it. `currentY` is added
        // unscaled, so it must already be in drawing units.
        Kavo::TRect<int32_t> box(ScaleByResolutionFactor(104), row.currentY + ScaleByResolutionFactor(5) + scrolled,
                                 ScaleByResolutionFactor(292), ScaleByResolutionFactor(60));
        g->SetFont(FONT_DWARVENVOSKCRAFT15);
        g->SetColor(kEarnedTitleColor);
        // The text is translated before the token is replaced, since the token stands in the
        // translated string and not in its key.
        const std::wstring title = ReplaceTokenWithString(StringTable::Translate(L"[ACHIEVEMENT_EARNED]"),
                                                          L"{ACHIEVEMENT}", mApp->GetAchievementTitle(row.achievement));
        // The height the title took pushes the box down, so a title that wraps onto a second line
        // moves the description below it.
        box.y += g->WriteWordWrapped(box, title);
        g->SetFont(FONT_DWARVENVOSKCRAFT12);
        g->SetColor(Kavo::Color::White);
        g->WriteWordWrapped(box, mApp->GetAchievementDescription(row.achievement), kEarnedDescriptionSpacing);
    }
    g->Translate(-originX, -originY);
}

// Layers from the back: plain colour, mist, the list's dark back, then the frame pieces, which
// cover the edges of both.
void AwardScreen::DrawAchievementsFrame(Kavo::Graphics* g) {
    g->SetColor(kListFrameColor);
    g->FillRect(0, 0, kScreenWidth, kScreenHeight);
    DrawAchievementsMist(g);
    g->SetColor(kListBackColor);
    g->FillRect(AwardListBack);
    g->SetColor(Kavo::Color::White);
    // Takes layout units and skips images that aren't there, so one absent piece doesn't stop the
    // rest.
    const auto at = [g](Kavo::Image* image, int32_t x, int32_t y, bool mirror) {
        if (image == nullptr) return;
        if (mirror) {
            g->DrawImageMirror(image, ScaleByResolutionFactor(x), ScaleByResolutionFactor(y));
        } else {
            g->DrawImage(image, ScaleByResolutionFactor(x), ScaleByResolutionFactor(y));
        }
    };
    at(IMAGE_ACHIEVEMENTS_FRAME_TOP_LEFT, 204, 15, false);
    // The right half is the left image mirrored; the side pieces do the same.
    at(IMAGE_ACHIEVEMENTS_FRAME_TOP_LEFT, 512, 15, true);
    // Comes after both top halves because it lies over them.
    at(IMAGE_ACHIEVEMENTS_FRAME_SKULL_RHS_OVERLAY, 513, 25, false);
    at(IMAGE_ACHIEVEMENTS_FRAME_LEFT, 204, 186, false);
    at(IMAGE_ACHIEVEMENTS_FRAME_LEFT, 696, 186, true);
    at(IMAGE_ACHIEVEMENTS_FRAME_BOTTOM_LEFT, 37, 336, false);
    at(IMAGE_ACHIEVEMENTS_FRAME_BOTTOM_MIDDLE_LEFT, 322, 550, false);
    at(IMAGE_ACHIEVEMENTS_FRAME_BOTTOM_MIDDLE_RIGHT, 510, 550, false);
    at(IMAGE_ACHIEVEMENTS_FRAME_BOTTOM_RIGHT, 675, 336, false);
}

void AwardScreen::DrawAchievementsMist(Kavo::Graphics* g) {
    Kavo::Image* mist = IMAGE_ACHIEVEMENTS_FRAME_MIST;
    // A zero width would also make the remainder below divide by zero.
    if (mist == nullptr || mist->GetWidth() <= 0) return;
    // The drift advances with each draw, not with Update. For an image 256 wide it wraps at 512,
    // which at a factor of 1 is exactly one half's width, so the jump back to 0 doesn't show.
    gMistCounter = (gMistCounter + 2) % (2 * mist->GetWidth());
    const Kavo::TRect<int32_t> kept = g->mClipRect;
    const Kavo::TRect<int32_t> source(0, 0, mist->GetWidth(), mist->GetHeight());
    const int32_t half = ScaleByResolutionFactor(kMistHalfWidth);
    const int32_t top = ScaleByResolutionFactor(kMistTop);
    const int32_t height = ScaleByResolutionFactor(kMistHeight);
    for (const int32_t left : {0, half}) {
        // ClipRect narrows the current clip, so the saved one is put back first; otherwise the
        // right half would be cut against the left and vanish.
        g->mClipRect = kept;
        g->ClipRect(left, top, half, height);
        // Two copies one half apart close the gap the drift opens: with halves of 512 and a
        // counter of 100, the left half gets copies at -100 and 412.
        g->DrawImage(mist, Kavo::TRect<int32_t>(left - gMistCounter, top, half, height), source);
        g->DrawImage(mist, Kavo::TRect<int32_t>(left - gMistCounter + half, top, half, height), source);
    }
    g->mClipRect = kept;
}
