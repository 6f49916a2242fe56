/*
 * Draws packets and reel pictures, both for the bank and for screens that have no packet object.
 * The three SeedPacket methods are the bank's passes: each one calls DrawSeedPacket with just its
 * own flags switched on, so that background, cost and shade can be laid down separately.
 * DrawSeedPacket itself works upwards from the tint through picture, overlay and shade to the
 * cost. Tinting is a setting of the shared graphics, so the drawing functions switch it off when
 * they finish and save it around fills that need another colour.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "framework/foundation/Format.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Drawing.h"
#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/objects/PictureDrawer.h"
#include "generated/resources/ResourceHandles.h"

// Positions here are drawing pixels: layout values go through the art scale, the reel's few fixed values do not.

namespace {

/// The mirrored repeater shows the picture of row 51.
constexpr SeedType kMirroredRepeaterPicture = static_cast<SeedType>(51);
constexpr int32_t kFirstBuyCapPicture = 40;
constexpr int32_t kOverlayX = 2;  // layout
constexpr int32_t kOverlayY = 63;
constexpr int32_t kCostX = 42;  // layout, the right edge of the cost
constexpr int32_t kCostY = 80;
constexpr int32_t kCost1k = 1000;
constexpr int32_t kRechargeShadeAlpha = 100;
constexpr int32_t kImitatedGreenAlpha = 64;
constexpr int32_t kHeldTint = 255;

// The reel window of the slot machine, fixed pixels.
constexpr int32_t kReelLeft = 94;
constexpr int32_t kReelTop = 12;
constexpr int32_t kReelGap = 12;
constexpr int32_t kReelPictureDrop = 4;
constexpr int32_t kReelNextOverlap = 3;

// A zombie packet shows its zombie at half size (a gargantuar smaller still), offset per kind, within the packet's
// upper part.
constexpr float kZombiePacketScale = 0.5f;
constexpr float kGargantuarPacketScale = 0.35f;
constexpr float kZombiePacketRaise = 10.0f;
constexpr float kZombiePacketWindow = 0.8f;  // of the packet's height

/// Where each zombie kind's picture sits on its packet (layout points), for the kinds that have a picture.
constexpr std::array<Kavo::TPoint<int32_t>, 26> kZombiePacketOffsets = {{
    {15, 10},  {8, 12},  {15, 9}, {-13, 13}, {14, 8},    {-5, 13}, {15, 8},  {2, 11}, {12, 13},
    {14, -12}, {16, 13}, {6, 10}, {1, 11},   {-90, -24}, {4, 0},   {14, 10}, {13, 3}, {5, 13},
    {20, 12},  {11, 12}, {-4, 9}, {10, 14},  {4, 12},    {0, 5},   {22, 23}, {1, 15},
}};

// A kind outside the table gets no offset instead of reading past its end.
Kavo::TPoint<int32_t> ZombiePacketOffset(ZombieType zombie) {
    const int32_t kind = ZombieTypeNumber(zombie);
    if (kind < 0 || kind >= static_cast<int32_t>(kZombiePacketOffsets.size())) return {0, 0};
    return kZombiePacketOffsets[static_cast<size_t>(kind)];
}

/// An I-Zombie level's zombie packet: the blank packet with its zombie's picture in the upper part.
void DrawZombiePacket(Kavo::Graphics& g, float x, float y, SeedType type) {
    const ZombieType zombie = Board::ZombieTypeFromSeed(type);
    if (zombie == ZombieType::None) return;
    if (Kavo::Image* blank = IMAGE_SEEDPACKET_BLANK) {
        // Cutting off the fraction puts the blank packet on whole pixels.
        DrawImageF(&g, blank, static_cast<float>(static_cast<int32_t>(x)), static_cast<float>(static_cast<int32_t>(y)));
    }
    const float scale = zombie == ZombieType::GARGANTUAR ? kGargantuarPacketScale : kZombiePacketScale;
    // Set before PushState, so the scale is put back by hand at the end. It returns to 1, not to
    // whatever scale the caller had.
    g.mScaleX = scale;
    g.mScaleY = scale;
    g.PushState();
    // The upper part of a packet, measured on the shuffle packet's picture (the packet's own size without it).
    const Kavo::Image* frame = IMAGE_SEEDPACKET_SHUFFLE;
    const int32_t width = frame != nullptr ? frame->GetWidth() : ScaleByArtScale(SeedPacket::kWidth);
    const int32_t height = frame != nullptr ? frame->GetHeight() : ScaleByArtScale(SeedPacket::kHeight);
    // The clip lies inside the pushed state, so PopState takes it away again. It cuts off what
    // hangs below four fifths of the height: 72 of 90 pixels.
    g.ClipRect(static_cast<int32_t>(x), static_cast<int32_t>(y), width,
               static_cast<int32_t>(static_cast<float>(height) * kZombiePacketWindow));
    const Kavo::TPoint<int32_t> offset = ZombiePacketOffset(zombie);
    // Packets are drawn by screens that hold no application of their own; the one running draws the picture.
    if (const PictureDrawer* drawer = gFenkApp != nullptr ? gFenkApp->mPictureDrawer.get() : nullptr) {
        // The raise follows the scale. With an offset of {15, 10}, 1x art and half size, the
        // picture goes to x + 15 and y + 10 - 5; a gargantuar is raised by 3.5.
        drawer->DrawZombiePicture(&g, x + static_cast<float>(ScaleByArtScale(offset.x)),
                                  y + static_cast<float>(ScaleByArtScale(offset.y)) - kZombiePacketRaise * scale,
                                  zombie);
    }
    g.SetColorizeImages(false);
    g.PopState();
    g.mScaleX = 1.0f;
    g.mScaleY = 1.0f;
}

// The mirrored repeater is swapped after the copied kind is resolved, so an imitated one gets the
// same picture.
SeedType PictureKind(SeedType type, SeedType imitated) {
    SeedType kind = (type == SeedType::IMITATER && imitated != SeedType::None) ? imitated : type;
    return kind == SeedType::REVERSE_REPEATER ? kMirroredRepeaterPicture : kind;
}

// Null means the type has no picture of its own, and DrawSeedPacket goes on to the sheet or the
// zombie packet.
Kavo::Image* SpecialPacketImage(SeedType type) {
    switch (static_cast<int32_t>(type)) {
        case 55:
            return IMAGE_SEEDPACKET_SHUFFLE;
        case 56:
            return IMAGE_SEEDPACKET_CRATER;
        case 57:
            return IMAGE_SEEDPACKET_SUN;
        case 58:
            return IMAGE_SEEDPACKET_DIAMOND;
        case 59:
            return IMAGE_SEEDPACKET_ZOMBIEQUARIUM;
        case 60:
            return IMAGE_SEEDPACKET_TROPHY;
        default:
            return nullptr;
    }
}

void DrawPacketCel(Kavo::Graphics& g, float x, float y, SeedType kind) {
    Kavo::Image* sheet = IMAGE_SEEDPACKETS;
    const int32_t cel = static_cast<int32_t>(kind);
    // A kind without a cel (53, 54, zombie packets outside I-Zombie levels) draws nothing.
    if (sheet == nullptr || cel < 0 || cel >= sheet->GetCelCount()) return;
    // The kind's number is the cel, counted row by row: in a sheet of 8 columns kind 19 is column
    // 3, row 2.
    DrawImageCelF(&g, sheet, x, y, cel % sheet->mColumns, cel / sheet->mColumns);
}

// Picks among three forms. A plant whose cost rises shows the current price in the bank, or its
// base price in the translated "plus" form elsewhere; the rest show the plain cost. Without an
// application the text is empty, and without a board no cost counts as rising.
std::wstring CostText(SeedType type, SeedType imitated, bool useCurrentCost) {
    if (gFenkApp == nullptr) return std::wstring();
    const Board* board = gFenkApp->mBoard;
    const int32_t cost = Plant::GetCost(*gFenkApp, type, imitated);
    const bool risingCost = board != nullptr && board->PlantCostIncreases(type);
    if (risingCost && useCurrentCost) {
        return Kavo::FormatWString(L"%d", board->GetCurrentPlantCost(type, imitated));
    }
    if (risingCost) return Kavo::FormatWString(StringTable::Translate(L"[SEED_PACKET_COST_PLUS]").c_str(), cost);
    return FormatPacketCost(cost);
}

void DrawCostText(Kavo::Graphics& g, float x, float y, SeedType type, SeedType imitated, bool useCurrentCost) {
    Kavo::Font* font = FONT_ONDRELVOSK12;
    if (font == nullptr) return;
    const std::wstring text = CostText(type, imitated, useCurrentCost);
    // The text is aligned by its right edge, so costs of different length end at the same place:
    // at 1x with x at 100 the edge is 142, and a text 20 wide starts at 122.
    int32_t right = static_cast<int32_t>(x) + ScaleByArtScale(kCostX);
    if (kArtScale > 1.0f) --right;
    const int32_t baseline = static_cast<int32_t>(y) + ScaleByArtScale(kCostY);
    g.SetFont(font);
    g.SetColor(Kavo::Color::Black);
    g.DrawString(text, right - font->StringWidth(text), baseline);
}

}  // namespace

std::wstring FormatPacketCost(int32_t cost) {
    // Only exactly 1000 is shortened; 1050 is printed in full.
    return cost == kCost1k ? std::wstring(L"1k") : Kavo::FormatWString(L"%d", cost);
}

// Each flag switches one layer, and the shade depends on the fraction alone. With all four flags
// off and a fraction above 0 just the shade is drawn, which is how DrawRecharge uses it.
void DrawSeedPacket(Kavo::Graphics& g, float x, float y, SeedType type, SeedType imitated, float fraction, int32_t grey,
                    bool drawCost, bool useCurrentCost, bool drawPacket, bool drawOverlay) {
    const SeedType picture = PictureKind(type, imitated);
    // A given grey wins over the fraction. The half grey of the second case is for callers that
    // pass full brightness and a running recharge.
    if (grey < 255) {
        g.SetColorizeImages(true);
        g.SetColor(Kavo::Color(grey, grey, grey));
    } else if (fraction > 0.0f) {
        g.SetColorizeImages(true);
        g.SetColor(Kavo::Color(128, 128, 128));
    }

    if (drawPacket) {
        // Looks at the type itself, not at the copied kind, and comes first because these types
        // have pictures outside the sheet.
        if (Kavo::Image* special = SpecialPacketImage(type); special != nullptr) {
            DrawImageF(&g, special, x, y);
        } else if (static_cast<int32_t>(type) < static_cast<int32_t>(SeedType::IZOMBIE_FIRST)) {
            DrawPacketCel(g, x, y, picture);
            if (type == SeedType::IMITATER && imitated != SeedType::None) {
                // The green fill changes the graphics' colour, so the tint is saved and put back;
                // otherwise the overlay would be tinted green.
                const bool colorize = g.GetColorizeImages();
                const Kavo::Color color = g.GetColor();
                g.SetColor(Kavo::Color(0, 255, 0, kImitatedGreenAlpha));
                g.FillRect(static_cast<int32_t>(x), static_cast<int32_t>(y), ScaleByArtScale(SeedPacket::kWidth),
                           ScaleByArtScale(SeedPacket::kHeight));
                g.SetColor(color);
                g.SetColorizeImages(colorize);
            }
        } else if (gFenkApp != nullptr && gFenkApp->IsIZombieLevel()) {
            DrawZombiePacket(g, x, y, type);
        }
    }

    if (drawOverlay) {
        // Chosen by the resolved picture, so an imitater wears the overlay of the plant it copies.
        // The mirrored repeater counts as 51 and gets the buy cap.
        Kavo::Image* overlay =
            static_cast<int32_t>(picture) < kFirstBuyCapPicture ? IMAGE_SEEDPACKET_OVERLAY : IMAGE_SEEDPACKET_BUY_CAP;
        if (overlay != nullptr) {
            DrawImageF(&g, overlay, x + static_cast<float>(ScaleByArtScale(kOverlayX)),
                       y + static_cast<float>(ScaleByArtScale(kOverlayY)));
        }
    }

    if (fraction > 0.0f) {
        const bool colorize = g.GetColorizeImages();
        g.SetColor(Kavo::Color(0, 0, 0, kRechargeShadeAlpha));
        // The shade hangs from the top edge and shortens as the recharge runs: at 0.5 it is 45 + 2
        // = 47 layout pixels, which are then scaled.
        const int32_t shade = static_cast<int32_t>(std::lround(SeedPacket::kHeight * fraction)) + 2;
        g.FillRect(static_cast<int32_t>(x), static_cast<int32_t>(y), ScaleByArtScale(SeedPacket::kWidth),
                   ScaleByArtScale(shade));
        g.SetColorizeImages(colorize);
    }

    if (drawCost) DrawCostText(g, x, y, type, imitated, useCurrentCost);
    g.SetColorizeImages(false);
}

// Unlike DrawSeedPacket it draws no overlay, shade or cost. The sun and the diamond have images of
// their own; other kinds come from the sheet, and a kind without a cel is left out.
void DrawReelPicture(Kavo::Graphics& g, float x, float y, SeedType type, SeedType imitated, int32_t grey, float scale) {
    const SeedType picture = PictureKind(type, imitated);
    if (grey < 255) {
        g.SetColorizeImages(true);
        g.SetColor(Kavo::Color(grey, grey, grey));
    }
    if (type == SeedType::SLOT_MACHINE_SUN || type == SeedType::SLOT_MACHINE_DIAMOND) {
        Kavo::Image* image = type == SeedType::SLOT_MACHINE_SUN ? IMAGE_SEEDPACKET_SUN : IMAGE_SEEDPACKET_DIAMOND;
        if (image != nullptr) DrawImageScaledF(&g, image, x, y, scale, scale);
    } else if (Kavo::Image* sheet = IMAGE_SEEDPACKETS; sheet != nullptr) {
        const int32_t cel = static_cast<int32_t>(picture);
        if (cel >= 0 && cel < sheet->GetCelCount()) {
            DrawImageCelRowScaledF(&g, sheet, x, y, cel % sheet->mColumns, cel / sheet->mColumns, scale, scale);
        }
    }
    g.SetColorizeImages(false);
}

// The first pass. The fraction is dropped here because the shade belongs to the last pass, above
// the costs.
void SeedPacket::DrawBackground(Kavo::Graphics& g) const {
    int32_t grey = 255;
    float fraction = 0.0f;
    // A held packet keeps full brightness in this pass, although it is inactive.
    if (!IsHeld()) GetDrawState(grey, fraction);
    if (app->IsSlotMachine()) {
        Kavo::Image* sheet = IMAGE_SEEDPACKETS;
        if (sheet == nullptr) return;
        const std::array<int32_t, 4> r = board->challenge->SlotMachineHitRect();
        const int32_t celWidth = sheet->GetCelWidth();
        const int32_t celHeight = sheet->GetCelHeight();
        // The reels stand side by side: with cels 50 wide, reel 2 starts 2 * (50 + 12) = 124
        // pixels right of reel 0.
        const int32_t windowX = ScaleByArtScale(r[0]) + kReelLeft + index * (celWidth + kReelGap);
        const int32_t windowY = ScaleByArtScale(r[1]) + kReelTop;
        g.PushState();
        // The window is a place of the machine over the bank, not of this packet's slot.
        g.Translate(-x, -y);
        g.ClipRect(windowX, windowY, celWidth, celHeight);
        // The picture moves up as the position grows. With a cel height of 70 and a position of
        // 0.5 it sits at windowY + 4 - 35, and the next one at windowY + 36, rolling in from
        // below.
        const int32_t shownY = windowY + kReelPictureDrop - static_cast<int32_t>(std::lround(reelPosition * celHeight));
        DrawReelPicture(g, static_cast<float>(windowX), static_cast<float>(shownY), packetType, SeedType::None, grey,
                        1.0f);
        // Once the reel has stopped, the shown kind is already the one that rolled in, so there is
        // no second picture.
        if (reelSpinCountdown > 0) {
            DrawReelPicture(g, static_cast<float>(windowX), static_cast<float>(shownY + celHeight - kReelNextOverlap),
                            reelNextSeed, SeedType::None, grey, 1.0f);
        }
        g.PopState();
        return;
    }
    // Belt packets are free, so they go without the overlay, just as DrawCost skips them.
    const bool overlay = !board->IsConveyorBeltLevel();
    DrawSeedPacket(g, static_cast<float>(offsetX), 0.0f, packetType, imitaterType, 0.0f, grey, false, false, true,
                   overlay);
}

void SeedPacket::DrawCost(Kavo::Graphics& g) const {
    if (reelSpinCountdown > 0 || board->IsConveyorBeltLevel() || app->IsSlotMachine()) return;
    // Grey 255 and fraction 0 keep this pass free of tint and shade, so the cost stays readable on
    // a dimmed packet.
    DrawSeedPacket(g, static_cast<float>(offsetX), 0.0f, packetType, imitaterType, 0.0f, 255, true, true, false, false);
}

// The last pass, so the shade also darkens the cost. A packet in hand usually has no refresh time,
// which gives a fraction of 1 and a full shade.
void SeedPacket::DrawRecharge(Kavo::Graphics& g) const {
    if (reelSpinCountdown > 0) return;
    int32_t grey = 255;
    float fraction = 0.0f;
    GetDrawState(grey, fraction);
    DrawSeedPacket(g, static_cast<float>(offsetX), 0.0f, packetType, imitaterType, fraction, grey, false, false, false,
                   false);
    // The yellow mark goes on after the shade, which would otherwise darken it.
    if (!IsHeld() || IMAGE_SELECTED_PACKET == nullptr) return;
    g.SetColorizeImages(true);
    g.SetColor(Kavo::Color(kHeldTint, kHeldTint, 0));
    DrawImageF(&g, IMAGE_SELECTED_PACKET, static_cast<float>(offsetX), 0.0f);
    g.SetColorizeImages(false);
}
