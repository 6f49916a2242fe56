// The seed chooser's drawing: its frame, the imitater's add-on, the bank's chosen packets, its buttons, and above
// every widget the grid's shading and the packets in flight.
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/screens/GameButton.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kFullColour = 255;
const Kavo::Color kChosenImitaterTint{115, 115, 115};
const Kavo::Color kShadeColor{66, 32, 0};
constexpr int32_t kShopDialogId = 4;

}  // namespace

// The pushed state keeps whatever drawing the packet changes in the graphics from reaching the
// next thing drawn.
void SeedChooserScreen::DrawPacket(Kavo::Graphics* g, const ChosenSeed& seed, int32_t x, int32_t y) const {
    g->PushState();
    DrawSeedPacket(*g, static_cast<float>(x), static_cast<float>(y), seed.seedType, seed.imitaterType, 0.0f,
                   kFullColour, true, false, true, false);
    g->PopState();
}

// Each early return also skips DeferOverlay and the buttons, so nothing of the chooser shows
// behind the almanac or the shop. What follows is painted from back to front: frame, imitater
// add-on, bank packets, buttons.
void SeedChooserScreen::Draw(Kavo::Graphics* g) {
    if (mApp->IsDialogOpen(kShopDialogId) || mApp->IsDialogOpen(FenkDialog::kAlmanacDialogId)) return;
    if (!mBoard->HasSeedChooser()) return;
    if (mBoard->introSequence->IsAwaitingPreload()) return;
    g->SetLinearBlend(true);

    Kavo::Image* top = IMAGE_SEEDCHOOSER_BACKGROUND_TOP;
    Kavo::Image* middle = IMAGE_SEEDCHOOSER_BACKGROUND_MIDDLE;
    Kavo::Image* bottom = IMAGE_SEEDCHOOSER_BACKGROUND_BOTTOM;
    int32_t frameY = SeedChooserBackgroundPos.y;
    if (top != nullptr) {
        g->DrawImage(top, SeedChooserBackgroundPos.x, frameY);
        frameY += top->GetHeight();
    }
    // The middle part is tiled over the grid widget's whole height, so the frame grows with the
    // number of rows, and the bottom part follows directly below it.
    const int32_t gridHeight = mSeedPacketsWidget->mHeight;
    if (middle != nullptr)
        DrawImageTiledY(g, middle, SeedChooserBackgroundPos.x, frameY, middle->GetWidth(), gridHeight);
    frameY += gridHeight;
    if (bottom != nullptr) g->DrawImage(bottom, SeedChooserBackgroundPos.x, frameY);

    const ChosenSeed& imitater = Record(SeedType::IMITATER);
    if (mApp->HasSeedType(static_cast<int32_t>(SeedType::IMITATER))) {
        if (IMAGE_SEEDCHOOSER_IMITATERADDON != nullptr) {
            g->DrawImage(IMAGE_SEEDCHOOSER_IMITATERADDON, kImitaterAddonPos.x, kImitaterAddonPos.y);
        }
        if (!mImitaterButton->mDisabled && IMAGE_SEEDPACKETS != nullptr) {
            g->PushState();
            // The packet on the button is darkened for as long as the imitater is in the bank or
            // on its way to or from it; only a Hidden record shows it in full colour.
            if (imitater.state != ChosenSeedState::Hidden) {
                g->SetColorizeImages(true);
                g->SetColor(kChosenImitaterTint);
            }
            g->DrawImageCel(IMAGE_SEEDPACKETS, mImitaterButton->mX, mImitaterButton->mY,
                            static_cast<int32_t>(SeedType::IMITATER));
            g->PopState();
        }
    }

    for (int32_t slot = 0; slot < BankSize(); ++slot) {
        const Kavo::TPoint<int32_t> at = GetBankSlotPosition(slot);
        // Only landed seeds are found here. A slot whose packet is still flying shows the
        // silhouette, and DrawOverlay paints that packet on its way.
        const int32_t type = GetSeedInBankSlot(slot);
        if (type < 0) {
            if (IMAGE_SEEDPACKETSILHOUETTE != nullptr) g->DrawImage(IMAGE_SEEDPACKETSILHOUETTE, at.x, at.y);
            continue;
        }
        const ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(type)];
        DrawPacket(g, seed, at.x, at.y);
        if (seed.locked && IMAGE_LOCK != nullptr) {
            g->DrawImage(IMAGE_LOCK, at.x + SeedLockOffset.x, at.y + SeedLockOffset.y);
        }
    }

    // Asks for DrawOverlay to run later, after the child widgets, so that the shading and the
    // flying packets lie above the scrolling grid.
    DeferOverlay();
    for (GameButton* button : {mStartButton, mViewFieldButton, mAlmanacButton, mShopButton, mMenuButton}) {
        button->Draw(g);
    }
}

void SeedChooserScreen::DrawOverlay(Kavo::Graphics* g) {
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(kShadeColor);
    const int32_t scrollX = mScrollWidget->mX;
    // A negative y means the grid is scrolled and rows are hidden above the edge, so the top shade
    // appears only then.
    if (mSeedPacketsWidget->mY < 0 && IMAGE_ALMANAC_RUDIVU_TOPGRADIENT != nullptr) {
        Kavo::Image* shade = IMAGE_ALMANAC_RUDIVU_TOPGRADIENT;
        g->DrawImage(shade,
                     Kavo::TRect<int32_t>{scrollX + SeedChooserTopShade.x, SeedChooserTopShade.y,
                                          SeedChooserTopShade.width, SeedChooserTopShade.height},
                     Kavo::TRect<int32_t>{0, 0, shade->GetWidth(), shade->GetHeight()});
    }
    // Rows are hidden below while the grid's lower edge lies past the visible height. A grid 600
    // high at y -100 ends at 500, so a visible height of 450 would show the shade and one of 500
    // would not.
    if (mSeedPacketsWidget->mY + mSeedPacketsWidget->mHeight > SeedChooserVisibleHeight &&
        IMAGE_ALMANAC_RUDIVU_BOTTOMGRADIENT != nullptr) {
        Kavo::Image* shade = IMAGE_ALMANAC_RUDIVU_BOTTOMGRADIENT;
        g->DrawImage(shade,
                     Kavo::TRect<int32_t>{scrollX + SeedChooserBottomShade.x, SeedChooserBottomShade.y,
                                          SeedChooserBottomShade.width, SeedChooserBottomShade.height},
                     Kavo::TRect<int32_t>{0, 0, shade->GetWidth(), shade->GetHeight()});
    }
    g->PopState();

    g->PushState();
    // The clip is given in the chooser's own coordinates, where -mX, -mY is the screen's corner.
    // It spans the whole screen, so packets are not cut off at the chooser's edges in flight.
    g->SetClipRect(-mX, -mY, mApp->mWidth, mApp->mHeight);
    for (int32_t i = 0; i < kOfferedTypes; ++i) {
        const ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(i)];
        // Landed packets are left out because the grid and the bank loop in Draw already show
        // them.
        if (!mApp->HasSeedType(i) || !seed.IsFlying()) continue;
        DrawPacket(g, seed, seed.x, seed.y);
    }
    g->PopState();
}
