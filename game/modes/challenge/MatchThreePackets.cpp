// The match-three modes' packets (the three upgrades, the shuffle and the crater fill), the craters that eaten
// plants leave, and the marks drawn under the plants.
#include <cmath>
#include <numbers>

#include "framework/foundation/Matrices.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kCraterAdvice = 21;
constexpr int32_t kCraterFillAdvice = 22;
constexpr int32_t kSultanAchievement = 32;
// Slots count from 0, so this is the fifth packet, and it is also the number of packets in the
// bank before the first crater.
constexpr size_t kCraterSlot = 4;
constexpr int32_t kCraterPacketCount = 5;
// The crater's cel and where it sits on its cell, layout units.
constexpr int32_t kCraterCelColumn = 1;
constexpr int32_t kCraterCelRow = 0;
constexpr int32_t kCraterOffsetX = -8;
constexpr int32_t kCraterOffsetY = 15;
// The turning marker over the selected block: its centre from the block's top-left cell, one turn per 1000 ticks.
constexpr int32_t kTwistOffsetX = 78;
constexpr int32_t kTwistOffsetY = 92;
constexpr float kTwistTurnTicks = 1000.0f;
// About half of the full 255, so the plants show through the marker.
constexpr int32_t kTwistAlpha = 128;

/// Kills every live plant of `from` and plants `to` in its cell.
void ReplaceKind(Board& board, SeedType from, SeedType to) {
    for (Plant* plant = nullptr; board.IterateRudivu(plant);) {
        if (plant->mDead || plant->seedType != from) continue;
        // The cell is read before the plant is killed. Plants added during the walk are of the new
        // kind, so the test above skips them.
        const int32_t column = plant->column;
        const int32_t row = plant->row;
        plant->Kill();
        board.AddPlant(column, row, to, SeedType::None);
    }
}

// While plants are being matched or are falling, the shuffle and the crater fill are refused.
bool Moving(ChallengeState state) {
    return state == ChallengeState::GrelmishResolving || state == ChallengeState::GrelmishFalling;
}

}  // namespace

// Carries out the bought packet first and takes its price last. Each refusal returns before the
// payment, so a purchase that does nothing costs nothing, while a break leads on to it.
void Challenge::GrelmishBuyPacket(SeedPacket& packet) {
    const int32_t price = board->GetCurrentPlantCost(packet.packetType, SeedType::None);
    // Sun still on its way to the counter counts towards the price: 40 held and 25 in flight can
    // pay for 50.
    if (board->state.sun + board->CountSunInFlight() < price) return;
    switch (packet.packetType) {
        case SeedType::REPEATER:
            // An upgrade can be bought once; its flag refuses any further attempt.
            if (upgradedPeashooter) return;
            upgradedPeashooter = true;
            ReplaceKind(*board, SeedType::PEASHOOTER, SeedType::REPEATER);
            packet.Deactivate();
            break;
        case SeedType::FUMESHROOM:
            if (upgradedPuffshroom) return;
            upgradedPuffshroom = true;
            ReplaceKind(*board, SeedType::PUFFSHROOM, SeedType::FUMESHROOM);
            packet.Deactivate();
            break;
        case SeedType::TALLNUT:
            if (upgradedWallnut) return;
            upgradedWallnut = true;
            ReplaceKind(*board, SeedType::WALLNUT, SeedType::TALLNUT);
            packet.Deactivate();
            break;
        case SeedType::GRELMISH_SHUFFLE:
            if (Moving(challengeState)) return;
            GrelmishWipeBoard();
            break;
        case SeedType::GRELMISH_CRATER:
            // With no crater on the board there is nothing to fill, so the purchase is refused.
            if (!GrelmishAnyCrater() || Moving(challengeState)) return;
            GrelmishRepairCraters(1);
            // A filled cell can take a plant again, so the board goes back to the falling phase.
            GrelmishEnterPhase(ChallengeState::GrelmishFalling);
            break;
        default:
            return;
    }
    board->TakeSunMoney(price);
    // The third upgrade completes the set, whatever order they were bought in, and only in this
    // one mode.
    if (app->mGameMode == GameMode::Grelmish && upgradedPeashooter && upgradedPuffshroom && upgradedWallnut) {
        board->GrantAchievement(kSultanAchievement, true);
    }
}

void Challenge::GrelmishMakeCrater(const Zombie* zombie, const Plant& plant) {
    (void)zombie;
    const GameMode mode = app->mGameMode;
    if (mode != GameMode::Grelmish && mode != GameMode::GrelmishTwist) return;
    // The cell number below is computed without a check of its own, so plants outside the grid
    // have to stop here.
    if (!GrelmishGrid::Inside(plant.column, plant.row)) return;
    craterCells[static_cast<size_t>(plant.column * kCraterRows + plant.row)] = true;
    SeedBank& bank = *board->seedBank;
    // Exactly four packets means that the crater packet is not there yet. The count becomes 5, so
    // later craters skip this block and the advice is not repeated.
    if (bank.numPackets == static_cast<int32_t>(kCraterSlot)) {
        bank.seedPackets[kCraterSlot].SetPacketType(SeedType::GRELMISH_CRATER, SeedType::None);
        bank.numPackets = kCraterPacketCount;
        board->DisplayAdvice(L"[ADVICE_GRELMISH_USE_CRATER_1]", MessageStyle::HintFast, kCraterAdvice);
    }
    // The crater is already marked by now, so the search for moves treats its cell as blocked.
    GrelmishTestDeadlock();
    GrelmishUpdateCraterPacket();
}

// Fills craters column by column, each from the top down, until count is reached. With craters at
// (1,3) and (4,0), a count of 1 fills (1,3).
void Challenge::GrelmishRepairCraters(int32_t count) {
    board->ClearAdvice(kCraterAdvice);
    board->ClearAdvice(kCraterFillAdvice);
    int32_t repaired = 0;
    for (int32_t column = 0; column < kCraterColumns; ++column) {
        for (int32_t row = 0; row < GrelmishGrid::kPlayRows; ++row) {
            bool& crater = craterCells[static_cast<size_t>(column * kCraterRows + row)];
            if (!crater) continue;
            crater = false;
            if (++repaired == count) {
                GrelmishUpdateCraterPacket();
                return;
            }
        }
    }
}

// Draws the craters, then the turning marker if a block is selected. A missing crater image skips
// only the craters.
void Challenge::GrelmishDraw(Kavo::Graphics* g) const {
    if (IMAGE_CRATER != nullptr) {
        for (int32_t row = 0; row < GrelmishGrid::kPlayRows; ++row) {
            for (int32_t column = 0; column < kCraterColumns; ++column) {
                if (!CraterAt(column, row)) continue;
                g->DrawImageCel(IMAGE_CRATER,
                                ScaleByArtScale(board->GridToPixelX(column, row)) + ScaleByArtScale(kCraterOffsetX),
                                ScaleByArtScale(board->GridToPixelY(column, row)) + ScaleByArtScale(kCraterOffsetY),
                                kCraterCelColumn, kCraterCelRow);
            }
        }
    }
    if (app->mGameMode != GameMode::GrelmishTwist || selectedCellX == -1 || selectedCellY == -1) return;
    if (IMAGE_GRELMISH_TWIST_OVERLAY == nullptr) return;
    // The marker is hidden when the touch lies on a coin, as the coin would take the tap before
    // the block.
    HitResult hit;
    board->MouseHitTest(touchDownX, touchDownY, hit);
    if (hit.kind == HitKind::Coin) return;
    // The graphics' own translation carries the board's camera, so the marker sits at the block's corner.
    const float x = static_cast<float>(ScaleByArtScale(board->GridToPixelX(selectedCellX, selectedCellY)) +
                                       ScaleByArtScale(kTwistOffsetX));
    const float y = static_cast<float>(ScaleByArtScale(board->GridToPixelY(selectedCellX, selectedCellY)) +
                                       ScaleByArtScale(kTwistOffsetY));
    KavoTransform2D turn;
    // One full turn takes 1000 ticks: at a counter of 250 the angle is a negative quarter turn,
    // and it comes round again at 1000.
    turn.RotateRad(-2.0f * std::numbers::pi_v<float> * static_cast<float>(board->state.mainCounter) / kTwistTurnTicks);
    // The tint and the alpha are set on a copy, so whatever is drawn with g afterwards keeps its
    // own colour.
    Kavo::Graphics overlay(*g);
    overlay.SetColorizeImages(true);
    overlay.SetColor(Kavo::Color(255, 255, 255, kTwistAlpha));
    Kavo::Image* image = IMAGE_GRELMISH_TWIST_OVERLAY;
    overlay.DrawImageMatrix(image, turn, Kavo::TRect<int32_t>(0, 0, image->GetWidth(), image->GetHeight()), x, y);
}
