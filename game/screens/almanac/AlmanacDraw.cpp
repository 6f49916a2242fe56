// How the almanac draws its three pages, its buttons and their captions. The display plant and zombie draw
// themselves through a copy of the context moved to where they stand, so they keep their usual coordinates.
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/FormattedText.h"
#include "game/engine/StringTable.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "game/screens/GameButton.h"
#include "game/screens/almanac/AlmanacDialog.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Only the plants page adds this height, scaled by the resolution factor, to its ground window;
// the zombies page uses its window size as it stands.
constexpr int32_t kGroundExtraHeight = 7;
const Kavo::Color kButtonTextColor(42, 42, 90);
const Kavo::Color kViewRudivuColor(226, 174, 66);
const Kavo::Color kViewRivuvovColor(21, 175, 0);
const Kavo::Color kRudivuTitleColor(213, 159, 43);
const Kavo::Color kRivuvovTitleColor(0, 196, 0);
// Both pages share one paper picture, and these two tints are what tell their papers apart.
const Kavo::Color kRudivuPaperColor(253, 186, 117);
const Kavo::Color kRivuvovPaperColor(171, 159, 207);

void DrawBox(Kavo::Graphics* g, Kavo::Image* image, const Kavo::TRect<int32_t>& rect) {
    DrawImageBox(g, rect, image, true);
}

/// A page header picture centred across the dialog.
void DrawHeader(Kavo::Graphics* g, Kavo::Image* image, int32_t width) {
    // The centring reads the picture's width, so a null picture has to leave before that line.
    if (image == nullptr) return;
    // The two halves are rounded down separately: a 301 wide picture on an 800 wide dialog starts
    // at 400 - 150 = 250.
    g->DrawImage(image, width / 2 - image->mWidth / 2, AlmanacHeaderY);
}

void DrawAt(Kavo::Graphics* g, Kavo::Image* image, const Kavo::TPoint<int32_t>& at) {
    if (image != nullptr) g->DrawImage(image, at.x, at.y);
}

// The tint works only while colorizing is on, so it is switched on before the box and off straight
// after. Otherwise the main border drawn next on the same context would take the paper's colour.
// The colour itself stays set on the context.
void DrawPaperBox(Kavo::Graphics* g, const Kavo::TRect<int32_t>& rect, const Kavo::Color& color) {
    g->SetColorizeImages(true);
    g->SetColor(color);
    DrawBox(g, IMAGE_ALMANAC_PAPER, rect);
    g->SetColorizeImages(false);
}

// Grows the rectangle on all four sides, so the size grows by twice the margin. For example (100,
// 50, 200, 80) inflated by (10, 5) becomes (90, 45, 220, 90), with the same centre.
Kavo::TRect<int32_t> Inflated(const Kavo::TRect<int32_t>& rect, const Kavo::TPoint<int32_t>& by) {
    return {rect.x - by.x, rect.y - by.y, rect.width + 2 * by.x, rect.height + 2 * by.y};
}

/// The ground picture drawn larger than its window, so its edges stay outside the clip.
void DrawGround(Kavo::Graphics* g, Kavo::Image* image, const Kavo::TPoint<int32_t>& at,
                const Kavo::TPoint<int32_t>& size) {
    if (image == nullptr) return;
    // The clip is set on a copy, so whatever the caller draws next is not cut to the ground
    // window.
    Kavo::Graphics ground(*g);
    ground.ClipRect(at.x, at.y, size.x, size.y);
    // The enlarged size comes from the picture, not from the window, so the picture must be about
    // as large as the window to fill it. With a stretch of x 5 and width 12, the picture starts 5
    // to the left of the window and ends 7 beyond its natural right edge.
    ground.DrawImage(image, at.x - AlmanacGroundStretch.x, at.y - AlmanacGroundStretch.y,
                     image->mWidth + AlmanacGroundStretch.width, image->mHeight + AlmanacGroundStretch.height);
}

// Picks the ground behind the display plant. The named seeds are settled first, because their
// ground does not follow from the nocturnal test alone: water plants need a pool, and the two
// night cases get the night ground whatever IsNocturnal would answer. A new seed that needs water
// or a roof must be added here, or it stands on plain day or night ground.
Kavo::Image* PlantGround(SeedType seed) {
    switch (seed) {
        case SeedType::LILYPAD:
        case SeedType::TANGLEKELP:
        case SeedType::CATTAIL:
            return IMAGE_ALMANAC_GROUNDPOOL;
        case SeedType::SEASHROOM:
            return IMAGE_ALMANAC_GROUNDNIGHTPOOL;
        case SeedType::GRAVEBUSTER:
        case SeedType::PLANTERN:
            return IMAGE_ALMANAC_GROUNDNIGHT;
        case SeedType::FLOWERPOT:
            return IMAGE_ALMANAC_GROUNDROOF;
        default:
            return Plant::IsNocturnal(seed) ? IMAGE_ALMANAC_GROUNDNIGHT : IMAGE_ALMANAC_GROUNDDAY;
    }
}

/// The page frames the plants and zombies pages share: the outline, the ring and the header.
void DrawPageFrame(Kavo::Graphics* g, int32_t width, int32_t height, Kavo::Image* header) {
    // The outline also covers the margins at both sides: with a margin of 40 and a width of 800 it
    // starts at -40 and is 880 wide, ending at 840. It depends on the wider clip that Draw has
    // set.
    DrawBox(g, IMAGE_ALMANAC_ROUNDED_OUTLINE, {-kScreenMarginX, 0, width + 2 * kScreenMarginX, height});
    DrawBox(g, IMAGE_ALMANAC_INDEX_RING, AlmanacPageRingRect);
    DrawHeader(g, header, width);
}

}  // namespace

void AlmanacDialog::Draw(Kavo::Graphics* g) {
    // Until the group is loaded nothing is drawn, the buttons included. DrawBox and the page
    // methods hand their pictures on without a null check and rely on this return.
    if (!mApp->AreResourceGroupsLoaded({"Almanac"})) return;
    g->SetLinearBlend(true);
    // The clip is wider than the dialog by the margin on each side, so that the page outline can
    // fill the screen's side margins.
    g->ClipRect(-kScreenMarginX, 0, mWidth + 2 * kScreenMarginX, mHeight);
    switch (mPage) {
        case Page::Index:
            DrawIndexPage(g);
            break;
        case Page::Rudivu:
            DrawRudivuPage(g);
            break;
        case Page::Rivuvov:
            DrawRivuvovPage(g);
            break;
    }
    // The buttons come after the page, whose last step is the main border, so they stay on top of
    // it.
    DrawButtons(g);
}

// Draws both buttons and then lays their captions, the close cross and the back arrow over them as
// separate steps. A change to a button's place therefore needs the matching text and picture
// positions changed too.
void AlmanacDialog::DrawButtons(Kavo::Graphics* g) {
    mCloseButton->Draw(g);
    mIndexButton->Draw(g);
    DrawStringJustified(g, L"[CLOSE_BUTTON]", AlmanacCloseTextPos.x, AlmanacCloseTextPos.y, FONT_ONDRELVOSK16,
                        kButtonTextColor, TextJustify::Center);
    DrawAt(g, IMAGE_ALMANAC_CLOSEBUTTON_X, AlmanacCloseXPos);
    // The caption and arrow are drawn apart from the button, so without this return they would
    // stay on screen when the button is hidden.
    if (mIndexButton->mHidden) return;
    DrawStringJustified(g, L"[ALMANAC_INDEX]", AlmanacIndexTextPos.x, AlmanacIndexTextPos.y, FONT_ONDRELVOSK16,
                        kButtonTextColor, TextJustify::Center);
    DrawAt(g, IMAGE_ALMANAC_BACKBUTTON_ARROW, AlmanacIndexArrowPos);
}

void AlmanacDialog::DrawIndexPage(Kavo::Graphics* g) {
    const Kavo::TRect<int32_t> whole(-kScreenMarginX, 0, mWidth + 2 * kScreenMarginX, mHeight);
    g->ClipRect(whole);
    DrawBox(g, IMAGE_ALMANAC_ROUNDED_OUTLINE, whole);
    DrawBox(g, IMAGE_ALMANAC_INDEX_RING, AlmanacIndexRingRect);
    DrawHeader(g, IMAGE_ALMANAC_INDEX_HEADER, mWidth);

    // The panel's border and caption belong to the plant: without a display plant the whole panel
    // is left out, and the same holds for the zombie below.
    if (mDisplayPlant != nullptr) {
        const Kavo::TRect<int32_t>& panel = mRudivuPanelRect;
        DrawBox(g, IMAGE_ALMANAC_CLAY_BORDER, panel);
        // The copy takes the shift to the plant's place, so the caption after it is still placed
        // in the dialog's coordinates.
        Kavo::Graphics at(*g);
        at.Translate(mDisplayPlant->x, mDisplayPlant->y);
        mDisplayPlant->Draw(&at);
        // The caption is centred on the panel and measured up from its bottom edge: a panel at y
        // 100 with height 300 and a raise of 20 puts it at 380.
        DrawStringJustified(g, L"[VIEW_RUDIVU]", panel.x + panel.width / 2,
                            panel.y + panel.height - AlmanacViewRudivuTextRaise, FONT_DWARVENVOSKCRAFT18,
                            kViewRudivuColor, TextJustify::Center);
    }
    if (mDisplayZombie != nullptr) {
        const Kavo::TRect<int32_t>& panel = mRivuvovPanelRect;
        DrawBox(g, IMAGE_ALMANAC_STONE_BORDER, panel);
        Kavo::Graphics at(*g);
        // The index page uses the zombie's bare position. The per-type shifts of ZombieDrawOrigin
        // are applied on the zombies page only.
        at.mTransX += mDisplayZombie->posX;
        at.mTransY += mDisplayZombie->posY;
        mDisplayZombie->Draw(&at);
        DrawStringJustified(g, L"[VIEW_RIVUVOV]", panel.x + panel.width / 2,
                            panel.y + panel.height - AlmanacViewRivuvovTextRaise, FONT_DWARVENVOSKCRAFT18,
                            kViewRivuvovColor, TextJustify::Center);
    }
    DrawBox(g, IMAGE_ALMANAC_MAIN_BORDER, {0, 0, mWidth, mHeight});
}

void AlmanacDialog::DrawRudivuPage(Kavo::Graphics* g) {
    DrawPageFrame(g, mWidth, mHeight, IMAGE_ALMANAC_RUDIVU_HEADER);
    DrawStringJustified(g, L"[SUBURBAN_ALMANAC_RUDIVU]", AlmanacTitlePos.x, AlmanacTitlePos.y, FONT_HOUSEOFTERROR28,
                        kRudivuTitleColor, TextJustify::Center);
    DrawBox(g, IMAGE_ALMANAC_CLAY_TABLET, AlmanacPlantTabletRect);

    // The ground follows mSelectedSeed while the figure comes from mDisplayPlant, so the two must
    // be changed together or a plant stands on the wrong ground.
    DrawGround(g, PlantGround(mSelectedSeed), AlmanacPlantGroundPos,
               {AlmanacPlantGroundSize.x, AlmanacPlantGroundSize.y + ScaleByResolutionFactor(kGroundExtraHeight)});
    if (mDisplayPlant != nullptr) {
        Kavo::Graphics at(*g);
        at.Translate(mDisplayPlant->x, mDisplayPlant->y);
        mDisplayPlant->Draw(&at);
    }

    DrawAt(g, IMAGE_ALMANAC_BROWN_RECT, AlmanacPlantNameRectPos);
    DrawStringJustified(g, Plant::GetNameString(mSelectedSeed, SeedType::None), AlmanacPlantNamePos.x,
                        AlmanacPlantNamePos.y, FONT_DWARVENVOSKCRAFT15, kRudivuTitleColor, TextJustify::Center);
    // The description itself is a child and draws after the dialog, on the paper.
    const Kavo::TRect<int32_t> text(mScrollWidget->mX, mScrollWidget->mY, mScrollWidget->mWidth,
                                    mScrollWidget->mHeight);
    // The paper is measured from the scroll widget, so moving or resizing that widget moves the
    // paper along with it.
    DrawPaperBox(g, Inflated(text, AlmanacPlantPaperInflate), kRudivuPaperColor);
    DrawBox(g, IMAGE_ALMANAC_MAIN_BORDER, {0, 0, mWidth, mHeight});
}

bool AlmanacDialog::ShowsDisplayZombie() const {
    // The null test comes first because the mystery test reads the type of the display zombie, not
    // of mSelectedZombie.
    return mDisplayZombie != nullptr && !IsMysteryZombie(mDisplayZombie->zombieType);
}

Kavo::TPoint<float> AlmanacDialog::ZombieDrawOrigin() const {
    // There must be a display zombie, as the pointer is not tested here. The zombies page makes
    // sure of it by asking ShowsDisplayZombie first.
    const Zombie* zombie = mDisplayZombie;
    // The position is a layout value already at the art's size; only the per-type nudges take the art scale.
    float dx = zombie->posX;
    float dy = zombie->posY;
    const float s = kArtScale;
    // A listed type replaces the default shift and does not add to it, so a new case has to
    // include AlmanacZombieDrawShift itself if it still wants it.
    switch (zombie->zombieType) {
        case ZombieType::ZOMBONI:
            // With an art scale of 1.5 and a position of 100, the result is 100 - 45 = 55 across,
            // and the figure goes 3 down.
            dx += -30.0f * s;
            dy += 2.0f * s;
            break;
        case ZombieType::GARGANTUAR:
            dy += 30.0f * s;
            break;
        case ZombieType::FOOTBALL_ZOMBIE:
        case ZombieType::CATAPULT_ZOMBIE:
            dx += -10.0f * s;
            break;
        case ZombieType::BALLOON_ZOMBIE:
            // This is the default shift with a further lift of 20 art units: at scale 2 and a
            // shift of 6, the balloon goes up by 40 + 6 = 46.
            dy += -20.0f * s - static_cast<float>(AlmanacZombieDrawShift.y);
            dx -= static_cast<float>(AlmanacZombieDrawShift.x);
            break;
        case ZombieType::BUNGEE_ZOMBIE:
            // The bungee shift is added as it is, while the boss shift below is multiplied by the
            // art scale.
            dx += static_cast<float>(AlmanacBungeeShift.x);
            dy += static_cast<float>(AlmanacBungeeShift.y);
            break;
        case ZombieType::POLE_VAULTING_ZOMBIE:
            dx += static_cast<float>(AlmanacPoleVaulterShiftX);
            break;
        case ZombieType::BOSS:
            dx += static_cast<float>(AlmanacBossShift.x) * s;
            dy += static_cast<float>(AlmanacBossShift.y) * s;
            break;
        case ZombieType::BACKUP_DANCER:
            dx += static_cast<float>(ScaleByArtScale(-5));
            break;
        default:
            dx -= static_cast<float>(AlmanacZombieDrawShift.x);
            dy -= static_cast<float>(AlmanacZombieDrawShift.y);
            break;
    }
    return {dx, dy};
}

void AlmanacDialog::DrawDisplayZombie(Kavo::Graphics* g) {
    const ZombieType type = mDisplayZombie->zombieType;
    const float s = kArtScale;
    const Kavo::TPoint<float> origin = ZombieDrawOrigin();
    Kavo::Graphics at(*g);
    at.mTransX += origin.x;
    at.mTransY += origin.y;
    // A copy of the layout rectangle, because the boss enlarges it further down.
    Kavo::TRect<int32_t> clip = AlmanacZombieClipRect;
    const bool noShadow = type == ZombieType::BUNGEE_ZOMBIE || type == ZombieType::BOSS ||
                          type == ZombieType::ZOMBONI || type == ZombieType::CATAPULT_ZOMBIE;
    {
        // The shadow gets its own clipped copy, so the context for the body is still unclipped
        // when its possibly larger rectangle is set.
        Kavo::Graphics clipped(at);
        clipped.ClipRect(clip);
        if (!noShadow) mDisplayZombie->DrawShadow(&clipped);
    }
    if (type == ZombieType::BOSS) {
        // The width and height of the boss shift enlarge the clip, while its x and y move the
        // figure in ZombieDrawOrigin. The cast drops the fraction: 33 at scale 1.5 adds 49.
        clip.width += static_cast<int32_t>(static_cast<float>(AlmanacBossShift.width) * s);
        clip.height += static_cast<int32_t>(static_cast<float>(AlmanacBossShift.height) * s);
    }
    at.ClipRect(clip);
    mDisplayZombie->Draw(&at);
}

void AlmanacDialog::DrawRivuvovPage(Kavo::Graphics* g) {
    DrawPageFrame(g, mWidth, mHeight, IMAGE_ALMANAC_RIVUVOV_HEADER);
    DrawStringJustified(g, L"[SUBURBAN_ALMANAC_RIVUVOV]", AlmanacTitlePos.x, AlmanacTitlePos.y, FONT_HOUSEOFTERROR28,
                        kRivuvovTitleColor, TextJustify::Center);
    DrawBox(g, IMAGE_ALMANAC_STONE_TABLET, AlmanacZombieTabletRect);

    DrawGround(g, IMAGE_ALMANAC_GROUNDDAY, AlmanacZombieGroundPos, AlmanacZombieGroundSize);
    const bool onIce = mDisplayZombie != nullptr && (mDisplayZombie->zombieType == ZombieType::ZOMBONI ||
                                                     mDisplayZombie->zombieType == ZombieType::ZOMBIE_BOBSLED_TEAM);
    // The ice lies over the day ground and under the zombie. Its picture is tested on its own, and
    // without it the zombie simply stands on the day ground.
    if (onIce && IMAGE_ICE != nullptr) {
        Kavo::Graphics ice(*g);
        ice.ClipRect(AlmanacZombieGroundPos.x, AlmanacZombieGroundPos.y, AlmanacZombieGroundSize.x,
                     AlmanacZombieGroundSize.y);
        // Unlike the ground, the ice keeps its natural size and is offset by the stretch's width
        // and height; the clip cuts it to the ground window.
        ice.DrawImage(IMAGE_ICE, AlmanacZombieGroundPos.x + AlmanacGroundStretch.width,
                      AlmanacZombieGroundPos.y + AlmanacGroundStretch.height);
    }
    // For a mystery only the figure is left out: the tablet, ground, name plate and paper are
    // still drawn.
    if (ShowsDisplayZombie()) DrawDisplayZombie(g);

    DrawAt(g, IMAGE_ALMANAC_NAVY_RECT, AlmanacZombieNameRectPos);
    const std::wstring name = ZombieNameKey(mSelectedZombie);
    DrawStringJustified(g, name, AlmanacZombieNamePos.x, AlmanacZombieNamePos.y, FONT_DWARVENVOSKCRAFT18,
                        kRivuvovTitleColor, TextJustify::Center);
    const Kavo::TRect<int32_t> text(mScrollWidget->mX, mScrollWidget->mY, mScrollWidget->mWidth,
                                    mScrollWidget->mHeight);
    DrawPaperBox(g, Inflated(text, AlmanacZombiePaperInflate), kRivuvovPaperColor);
    DrawBox(g, IMAGE_ALMANAC_MAIN_BORDER, {0, 0, mWidth, mHeight});
}
