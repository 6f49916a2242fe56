/*
 * Draws the seed bank in layers from back to front. Draw puts down the belt, or the sun bank with
 * its count, then goes over the filled packets three times, so that one packet's background can't
 * cover a neighbour's cost or shade. On slot machine levels the reels come first, and the
 * machine's picture and the sun count go over them.
 */
#include "framework/foundation/Format.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Drawing.h"
#include "game/modes/bank/SeedBank.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Layout values.
constexpr int32_t kBeltBackdropX = 93;
constexpr int32_t kBeltBackdropY = 1;
constexpr Kavo::TRect<int32_t> kBeltClip{104, 5, 594, 102};
constexpr int32_t kBeltY = 12;
constexpr int32_t kSunBankRightEnd = 64;
constexpr int32_t kSunCountX = 60;
constexpr int32_t kSunCountY = 130;
constexpr int32_t kSunFlashPeriod = 20;  // ticks: red for the first half
constexpr int32_t kSunFlashRed = 10;

int32_t Scaled(int32_t layout) {
    return ScaleByArtScale(layout);
}

}  // namespace

void SeedBank::DrawSunCount(Kavo::Graphics& g) const {
    Kavo::Font* font = FONT_CONTINUUMBOLD14;
    if (font == nullptr) return;
    const std::wstring text = Kavo::FormatWString(L"%d", std::max(board->state.sun, 0));
    const int32_t flash = board->state.sunFlashCountdown;
    // At a countdown of 70 the remainder is 10 and the text is black; from 69 down to 60 it is 9
    // to 0 and the text is red.
    const bool red = flash > 0 && flash % kSunFlashPeriod < kSunFlashRed;
    g.SetFont(font);
    g.SetColor(red ? Kavo::Color(255, 0, 0) : Kavo::Color::Black);
    g.DrawString(text, Scaled(kSunCountX) - font->StringWidth(text) / 2, Scaled(kSunCountY));
}

void SeedBank::DrawBelt(Kavo::Graphics& g) const {
    if (IMAGE_CONVEYORBELT_BACKDROP != nullptr) {
        g.DrawImage(IMAGE_CONVEYORBELT_BACKDROP, Scaled(kBeltBackdropX), Scaled(kBeltBackdropY));
    }
    // The clip outlasts this method: Draw keeps it for the packet passes, which cuts the packets
    // at the belt's edges too, and then lifts it.
    g.ClipRect(Scaled(kBeltClip.x), Scaled(kBeltClip.y), Scaled(kBeltClip.width), Scaled(kBeltClip.height));
    Kavo::Image* belt = IMAGE_CONVEYORBELT_BELT;
    if (belt == nullptr || belt->GetWidth() <= 0) return;
    const int32_t beltY = static_cast<int32_t>(static_cast<float>(kBeltY) * kArtScale);
    // With a counter of 850, 4 ticks a step and a picture 100 wide, 850 / 4 = 212 and 212 % 100 =
    // 12, so the first tile starts at -12.
    for (int32_t beltX = -((conveyorBeltCounter / BeltStepTicks()) % belt->GetWidth()); beltX < width;
         beltX += belt->GetWidth()) {
        g.DrawImage(belt, beltX, beltY);
    }
}

void SeedBank::DrawSunBank(Kavo::Graphics& g) const {
    Kavo::Image* bank = IMAGE_SUNBANK;
    if (bank == nullptr) return;
    g.DrawImage(bank, 0, 0);
    const int32_t extra = Scaled(board->GetSeedBankExtraWidth());
    const int32_t end = Scaled(kSunBankRightEnd);
    // Widens the bank by drawing its right part again further right. With a picture 500 wide, 100
    // extra and an end of 64, columns 336 to 500 land at 436 to 600.
    g.DrawImage(bank, bank->GetWidth() - end, 0,
                Kavo::TRect<int32_t>{bank->GetWidth() - extra - end, 0, extra + end, bank->GetHeight()});
}

void SeedBank::Draw(Kavo::Graphics& g) {
    if (board->introSequence->IsAwaitingPreload()) return;
    g.PushState();
    // Outside play the bank is drawn in screen coordinates.
    if (app->mGameScene != GameScene::Playing) g.Translate(-board->mX, -board->mY);
    const bool slotMachine = app->IsSlotMachine();
    if (!slotMachine) {
        if (board->IsConveyorBeltLevel()) {
            DrawBelt(g);
        } else {
            DrawSunBank(g);
            DrawSunCount(g);
        }
    }
    using Pass = void (SeedPacket::*)(Kavo::Graphics&) const;
    for (const Pass pass : {&SeedPacket::DrawBackground, &SeedPacket::DrawCost, &SeedPacket::DrawRecharge}) {
        for (int32_t i = 0; i < numPackets; ++i) {
            const SeedPacket& packet = seedPackets[static_cast<size_t>(i)];
            if (packet.IsEmpty()) continue;
            g.PushState();
            g.Translate(packet.x, packet.y);
            (packet.*pass)(g);
            g.PopState();
        }
    }
    g.ClearClipRect();
    if (slotMachine) {
        if (IMAGE_SUNBANK_SLOTMACHINE != nullptr) g.DrawImage(IMAGE_SUNBANK_SLOTMACHINE, 0, 0);
        DrawSunCount(g);
    }
    g.PopState();
}
