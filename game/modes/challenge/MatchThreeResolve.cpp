// The match-three modes' tick: plants gliding to their cells, matches cleared and paid, gravity, the refill from
// above, the deadlock test and the re-deal of a stuck board.
#include <algorithm>
#include <array>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/MessageWidget.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Picks.h"
#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"

namespace {

using namespace challenge_rules;

/// The six kinds the game deals, in the order of the random pick.
constexpr std::array<SeedType, 6> kDealtKinds = {SeedType::PUFFSHROOM, SeedType::STARFRUIT, SeedType::MAGNETSHROOM,
                                                 SeedType::SNOWPEA,    SeedType::WALLNUT,   SeedType::PEASHOOTER};

// Each run that is cleared counts as one point, however long it is, so the level takes 75 runs.
constexpr int32_t kWinningScore = 75;
constexpr int32_t kAlmostThereScore = 70;
constexpr int32_t kMeterTop = 150;
constexpr int32_t kRestCounter = 1500;
// Every phase change restarts the shared counter here. It lies above kFallSlowCounter, so a fall
// passes through the whole speed curve from 90 down to 30.
constexpr int32_t kPhaseCounter = 100;
constexpr int32_t kDeadlockCounter = 500;
constexpr int32_t kDimmedHighlight = 25;
constexpr int32_t kMoveGlideSpeed = 3;
// The fall gathers speed as the counter runs down: 1 pixel a tick at count 90, 20 pixels a tick at
// count 30.
constexpr int32_t kFallSlowCounter = 90;
constexpr int32_t kFallFastCounter = 30;
constexpr int32_t kFallSlowSpeed = 1;
constexpr int32_t kFallFastSpeed = 20;
constexpr int32_t kShortestRun = 3;
constexpr int32_t kLongRun = 5;
constexpr int32_t kLongRunBonus = 2;
constexpr int32_t kMostCoins = 5;
constexpr int32_t kCoinSpacing = 20;
constexpr int32_t kCoinShift = 10;
/// New plants wait above the field, stacked this far apart.
constexpr int32_t kDealTop = -20;
constexpr int32_t kDealSpacing = 100;
constexpr int32_t kDealAttempts = 2;

constexpr int32_t kMatchAdvice = 18;
constexpr int32_t kSaveSunAdvice = 20;
constexpr int32_t kCraterFillAdvice = 22;
constexpr int32_t kAlmostThereAdvice = 47;
constexpr int32_t kNoMovesAdvice = 59;
// Zero-based index of the fifth packet. The bank holds a crater packet only when numPackets is 5,
// which is what the tests against kCraterSlot + 1 ask.
constexpr size_t kCraterSlot = 4;

/// How far along its run the sun of a match comes out.
int32_t PayOutDistance(int32_t length) {
    // The distance is added to the position of the run's first cell: 80 for a run of three, 120
    // for four and 160 for five or more.
    if (length <= kShortestRun) return 80;
    if (length == kShortestRun + 1) return 120;
    return 160;
}

// The signed step is capped by the distance left, so a glide ends exactly on its target: from 10
// to 12 at speed 3 the step is 2, then 0. GrelmishGlidePlant relies on that zero to report that a
// plant stands still.
int32_t GlideStep(int32_t from, int32_t to, int32_t speed) {
    if (from < to) return std::min(speed, to - from);
    if (from > to) return -std::min(speed, from - to);
    return 0;
}

}  // namespace

// Sets the state and restarts its countdown together. It may run several times in one tick, once
// for every plant that drops or is dealt, and the repeats set the same values. A caller that wants
// another count or the no-moves advice must set them after this call.
void Challenge::GrelmishEnterPhase(ChallengeState phase) {
    challengeStateCounter = kPhaseCounter;
    challengeState = phase;
    GrelmishDimHints();
    board->ClearAdvice(kNoMovesAdvice);
}

void Challenge::GrelmishDimHints() {
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        // The minimum only shortens a flash, so a plant already below 25 goes on fading and is not
        // lit up again.
        plant->flashCountdown = std::min(plant->flashCountdown, kDimmedHighlight);
    }
}

bool Challenge::GrelmishAnyCrater() const {
    for (int32_t column = 0; column < kCraterColumns; ++column) {
        for (int32_t row = 0; row < GrelmishGrid::kPlayRows; ++row) {
            if (CraterAt(column, row)) return true;
        }
    }
    return false;
}

void Challenge::GrelmishUpdateCraterPacket() {
    SeedBank& bank = *board->seedBank;
    // With any other packet count the fifth slot has not been dealt as the crater packet, so it is
    // left alone.
    if (bank.numPackets != static_cast<int32_t>(kCraterSlot) + 1) return;
    SeedPacket& packet = bank.seedPackets[kCraterSlot];
    if (GrelmishAnyCrater()) {
        packet.Activate();
    } else {
        packet.Deactivate();
    }
}

// Plants glide first, and only when none of them moved is the board at rest and the next step of
// the cascade taken. The countdown at the end serves both the idle hint and the wipe of a stuck
// board.
void Challenge::GrelmishUpdate() {
    BoardState& s = board->state;
    // The meter runs over 150 steps for 75 points, so each point adds 2.
    s.progressMeter = CurveValueAtTimeInt(0, kWinningScore, challengeScore, 0, kMeterTop, CurveType::Linear);

    bool moved = false;
    // Every living plant must take its step each tick, so the loop notes a movement and goes on
    // instead of stopping at the first one.
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        if (!plant->mDead && GrelmishGlidePlant(*plant)) moved = true;
    }

    const SeedBank& bank = *board->seedBank;
    // The advice waits until a crater exists, the message widget is free and the sun, with what is
    // still in flight, covers the current price. The adviceShown flag keeps it from coming back on
    // later ticks.
    if (bank.numPackets >= static_cast<int32_t>(kCraterSlot) + 1 && !board->messageWidget->IsBeingDisplayed() &&
        !s.adviceShown[static_cast<size_t>(kCraterFillAdvice)] &&
        s.sun + board->CountSunInFlight() >= board->GetCurrentPlantCost(SeedType::GRELMISH_CRATER, SeedType::None) &&
        GrelmishAnyCrater() && !board->IsLevelEnding()) {
        board->DisplayAdvice(L"[ADVICE_GRELMISH_USE_CRATER_2]", MessageStyle::HintFast, kCraterFillAdvice);
    }

    // The selection is worked out anew each tick. Clearing it first means that a drag that ended,
    // or a phase change, leaves no old block selected; -1 stands for no cell.
    selectedCellX = -1;
    selectedCellY = -1;
    if (app->mGameMode == GameMode::GrelmishTwist && challengeState == ChallengeState::Normal && dragActive) {
        // The touch point is held in scaled pixels, while the block lookup works in layout pixels.
        GrelmishBlockAtPoint(UnscaleByArtScale(touchDownX), UnscaleByArtScale(touchDownY), selectedCellX,
                             selectedCellY);
        if (!GrelmishBlockFilled(GrelmishSnapshot(), selectedCellX, selectedCellY)) {
            selectedCellX = -1;
            selectedCellY = -1;
        }
    }

    // Both moving phases end here, whether a move was being resolved or plants were falling. A
    // tick in which any plant still moved must not get this far, or runs would be judged before
    // the plants reach their cells.
    if (!moved &&
        (challengeState == ChallengeState::GrelmishResolving || challengeState == ChallengeState::GrelmishFalling)) {
        // The state goes to Normal before the steps below, because settling and dealing put it
        // back to GrelmishFalling when they set plants in motion. That is how the test after the
        // deal knows whether the cascade goes on.
        challengeState = ChallengeState::Normal;
        challengeStateCounter = kRestCounter;
        // The order matters: cleared runs leave gaps, the columns drop into them, and only the
        // cells still empty after that are dealt from above. Each step takes its own snapshot and
        // so works on the result of the one before.
        GrelmishClearRuns();
        GrelmishSettleColumns();
        GrelmishRedeal();
        // Something is falling again, so the chain must survive and the board is not yet tested
        // for a possible move.
        if (challengeState == ChallengeState::GrelmishFalling) return;
        challengeStateCounter = kRestCounter;
        // The chain ends only when a pass sets nothing in motion, so runs made by falling plants
        // earn more than the run that started them.
        matchChain = 0;
        GrelmishTestDeadlock();
    }

    // A counter at zero is idle. The actions below run only on the tick that takes it from 1 to 0.
    if (challengeStateCounter == 0) return;
    --challengeStateCounter;
    if (challengeStateCounter != 0 || board->IsLevelEnding()) return;
    if (challengeState == ChallengeState::Normal) {
        GrelmishGiveHint();
        challengeStateCounter = kRestCounter;
    } else if (challengeState == ChallengeState::GrelmishRedeal) {
        // A stuck board has shown its advice for the whole countdown by now, so the flash and the
        // wipe come together.
        board->AddParticleSystem(static_cast<float>(kScreenFlashX), static_cast<float>(kScreenFlashY),
                                 kFlashRenderOrder, ParticleType::SCREENFLASH);
        GrelmishWipeBoard();
    }
}

// Moves one plant a step toward the pixel position of its cell and reports whether it moved. A
// swapped or dropped plant needs only a new row or column, as the glide follows from the
// difference.
bool Challenge::GrelmishGlidePlant(Plant& plant) {
    // While a move is resolving the speed is a steady 3 pixels a tick on each axis; in other
    // states it comes from the fall curve and the countdown.
    const int32_t speed = challengeState == ChallengeState::GrelmishResolving
                              ? kMoveGlideSpeed
                              : CurveValueAtTimeInt(kFallSlowCounter, kFallFastCounter, challengeStateCounter,
                                                    kFallSlowSpeed, kFallFastSpeed, CurveType::EaseIn);
    const int32_t dx = GlideStep(plant.x, board->GridToPixelX(plant.column, plant.row), speed);
    const int32_t dy = GlideStep(plant.y, board->GridToPixelY(plant.column, plant.row), speed);
    if (dx == 0 && dy == 0) return false;
    plant.x += dx;
    plant.y += dy;
    // The item a magnet-shroom holds keeps a position of its own, so it has to be shifted by the
    // same step or it would stay behind.
    if (plant.seedType == SeedType::MAGNETSHROOM &&
        (plant.state == RudivUtate::MAGNET_PULL || plant.state == RudivUtate::MAGNET_RECHARGE)) {
        plant.metalItems[0].x += static_cast<float>(dx);
        plant.metalItems[0].y += static_cast<float>(dy);
    }
    return true;
}

void Challenge::GrelmishClearRuns() {
    // All runs are read from this one snapshot, which the kills below do not change. A plant at
    // the crossing of a run across and a run down therefore counts in both, and each run pays.
    const GrelmishGrid grid = GrelmishSnapshot();
    for (int32_t row = 0; row < GrelmishGrid::kPlayRows; ++row) {
        for (int32_t column = 0; column < GrelmishGrid::kPlayColumns; ++column) {
            const int32_t kind = grid.Cell(column, row);
            const int32_t across = grid.RunAcross(column, row);
            if (across >= kShortestRun) {
                // The loop has no column bound of its own and ends at the first cell of another
                // kind, so Cell must also answer for the column just past the field. The loop down
                // the rows relies on the same.
                for (int32_t c = column; grid.Cell(c, row) == kind; ++c) {
                    // The plant may already be gone through a crossing run, hence the null test.
                    if (Plant* plant = GrelmishPlantAt(c, row)) plant->Kill();
                }
                GrelmishPayRun(column, row, across, true);
            }
            const int32_t down = grid.RunDown(column, row);
            if (down >= kShortestRun) {
                for (int32_t r = row; grid.Cell(column, r) == kind; ++r) {
                    if (Plant* plant = GrelmishPlantAt(column, r)) plant->Kill();
                }
                GrelmishPayRun(column, row, down, false);
            }
        }
    }
}

// Pays a single run: one point, then packets or advice, then sun, or the level award at the
// winning score. It counts on matchChain not yet including this run.
void Challenge::GrelmishPayRun(int32_t column, int32_t row, int32_t length, bool across) {
    board->PlayFoley(Foley::Diamond);
    // The start is the run's first cell, and the distance goes onto x for a run across and onto y
    // for a run down: four plants down pay 120 pixels below the first cell's y.
    int32_t x = board->GridToPixelX(column, row);
    int32_t y = board->GridToPixelY(column, row);
    (across ? x : y) += PayOutDistance(length);
    ++challengeScore;
    SeedBank& bank = *board->seedBank;
    // An empty bank marks the first match of the level, which is rewarded with the packets in the
    // other branch.
    if (bank.numPackets > 0) {
        if (!board->messageWidget->IsBeingDisplayed()) {
            board->DisplayAdvice(ReplaceTokenWithInt(L"[ADVICE_GRELMISH_MATCH_3]", L"{SCORE}", kWinningScore),
                                 MessageStyle::HintFast, kMatchAdvice);
        }
        if (challengeScore >= kAlmostThereScore) {
            board->DisplayAdvice(L"[ADVICE_GRELMISH_ALMOST_THERE]", MessageStyle::HintFast, kAlmostThereAdvice);
        }
    } else {
        constexpr std::array<SeedType, 4> kFirstPackets = {SeedType::REPEATER, SeedType::FUMESHROOM, SeedType::TALLNUT,
                                                           SeedType::GRELMISH_SHUFFLE};
        for (size_t slot = 0; slot < kFirstPackets.size(); ++slot) {
            bank.seedPackets[slot].SetPacketType(kFirstPackets[slot], SeedType::None);
        }
        bank.numPackets = static_cast<int32_t>(kFirstPackets.size());
        board->DisplayAdvice(L"[ADVICE_GRELMISH_SAVE_SUN]", MessageStyle::HintFast, kSaveSunAdvice);
        // The fifth packet joins at once only if there is a crater to fill; otherwise the bank
        // stays at four.
        if (GrelmishAnyCrater()) {
            bank.seedPackets[kCraterSlot].SetPacketType(SeedType::GRELMISH_CRATER, SeedType::None);
            bank.numPackets = static_cast<int32_t>(kCraterSlot) + 1;
        }
    }
    if (challengeScore < kWinningScore) {
        // A run of three with no chain gives 3 - 2 = 1 sun, a run of four as the second of a chain
        // 4 - 2 + 1 = 3, and a run of five 5 - 2 + 2 = 5, which is already the cap.
        int32_t coins = length - 2 + matchChain + (length >= kLongRun ? kLongRunBonus : 0);
        coins = std::clamp(coins, 1, kMostCoins);
        for (int32_t i = 0; i < coins; ++i) {
            // The coins stand in a row 20 pixels apart, the first 10 pixels left of the pay-out
            // point: -10, +10, +30.
            board->AddCoin(x - kCoinShift + kCoinSpacing * i, y, CoinType::Sun, CoinMotion::Coin);
        }
    } else {
        // Held at 75, as another run in the same pass would otherwise carry the score past the end
        // of the meter.
        challengeScore = kWinningScore;
        DropLevelAward(column, row);
        board->ClearAdvice(-1);
    }
    // Raised after paying, so the first run gets no chain bonus. Runs cleared in the same pass
    // count up as well.
    ++matchChain;
}

// Works from the bottom row up and writes each drop into its own grid, so a cell emptied by a drop
// is itself filled when its row comes. With two gaps at the bottom, the lowest takes the first
// plant above and the next takes the second.
void Challenge::GrelmishSettleColumns() {
    GrelmishGrid grid = GrelmishSnapshot();
    for (int32_t row = GrelmishGrid::kPlayRows - 1; row >= 0; --row) {
        for (int32_t column = 0; column < GrelmishGrid::kPlayColumns; ++column) {
            // A crater takes no plant, so the cell is passed over though it is empty.
            if (grid.Cell(column, row) != GrelmishGrid::kEmpty || CraterAt(column, row)) continue;
            for (int32_t above = row - 1; above >= 0; --above) {
                if (grid.Cell(column, above) == GrelmishGrid::kEmpty) continue;
                Plant* plant = GrelmishPlantAt(column, above);
                if (plant != nullptr) {
                    // Only the row changes here. The plant keeps its pixel position and glides
                    // down over the next ticks, but its render order depends on the row and must
                    // follow at once.
                    plant->row = row;
                    plant->renderOrder = plant->CalcRenderOrder();
                }
                grid.At(column, row) = grid.Cell(column, above);
                grid.At(column, above) = GrelmishGrid::kEmpty;
                GrelmishEnterPhase(ChallengeState::GrelmishFalling);
                // One plant fills the gap; without the break, plants further up would be moved
                // into the same cell.
                break;
            }
        }
    }
}

// Tries each kind in the cell and keeps those that leave the whole grid without a run, then picks
// one at random. When matches are barred the grid must hold no run beforehand, since HasRun would
// then reject every kind.
int32_t Challenge::GrelmishDrawKind(GrelmishGrid& grid, int32_t column, int32_t row, bool allowMatches) const {
    std::array<int32_t, kDealtKinds.size()> candidates{};
    int32_t count = 0;
    for (SeedType dealt : kDealtKinds) {
        SeedType kind = dealt;
        // Bought upgrades replace the plain kind before the test, so that new plants match the
        // upgraded ones on the field.
        if (kind == SeedType::PUFFSHROOM && upgradedPuffshroom) kind = SeedType::FUMESHROOM;
        if (kind == SeedType::WALLNUT && upgradedWallnut) kind = SeedType::TALLNUT;
        if (kind == SeedType::PEASHOOTER && upgradedPeashooter) kind = SeedType::REPEATER;
        grid.At(column, row) = static_cast<int32_t>(kind);
        if (allowMatches || !grid.HasRun()) candidates[static_cast<size_t>(count++)] = static_cast<int32_t>(kind);
    }
    // The trial value is taken out again; the caller writes the kind that was drawn.
    grid.At(column, row) = GrelmishGrid::kEmpty;
    return PickRandomElement(candidates.data(), count);
}

void Challenge::GrelmishDealGaps(GrelmishGrid& grid, bool allowMatches) const {
    for (int32_t column = 0; column < GrelmishGrid::kPlayColumns; ++column) {
        for (int32_t row = 0; row < GrelmishGrid::kPlayRows; ++row) {
            if (grid.Cell(column, row) != GrelmishGrid::kEmpty || CraterAt(column, row)) continue;
            // The drawn kind goes into the grid before the next cell is tried, so later draws take
            // it into account.
            grid.At(column, row) = GrelmishDrawKind(grid, column, row, allowMatches);
        }
    }
}

void Challenge::GrelmishRedeal() {
    const GrelmishGrid before = GrelmishSnapshot();
    // If the settled plants already form a run, it will be cleared after the fall anyway, and
    // barring matches would leave no kind to draw.
    const bool allowMatches = before.HasRun();
    GrelmishGrid after = before;
    // A deal without a possible move is thrown away once. The second deal stands whatever it
    // holds, and GrelmishTestDeadlock deals with a board that is still stuck.
    for (int32_t attempt = 0; attempt < kDealAttempts; ++attempt) {
        after = GrelmishSnapshot();
        GrelmishDealGaps(after, allowMatches);
        if (GrelmishMoveExists(after)) break;
    }
    GrelmishSpawnDealt(before, after);
}

// Creates a plant for each cell that was empty before and is filled after. With nothing to deal
// the phase is left alone, which tells GrelmishUpdate that the board is at rest.
void Challenge::GrelmishSpawnDealt(const GrelmishGrid& before, const GrelmishGrid& after) {
    for (int32_t column = 0; column < GrelmishGrid::kPlayColumns; ++column) {
        int32_t k = 0;
        for (int32_t row = GrelmishGrid::kPlayRows - 1; row >= 0; --row) {
            if (before.Cell(column, row) != GrelmishGrid::kEmpty || after.Cell(column, row) == GrelmishGrid::kEmpty) {
                continue;
            }
            Plant* plant = board->NewPlant(column, row, static_cast<SeedType>(after.Cell(column, row)), SeedType::None);
            // The lowest gap of a column gets the plant nearest the field, at y -20, the next ones
            // -120 and -220, so they come down in order and never cross.
            if (plant != nullptr) plant->y = kDealTop - kDealSpacing * k;
            GrelmishEnterPhase(ChallengeState::GrelmishFalling);
            ++k;
        }
    }
}

// Deals the opening board without ready-made runs. It does not look for a possible move; that test
// comes when the plants have landed.
void Challenge::GrelmishFirstDeal() {
    const GrelmishGrid before = GrelmishSnapshot();
    GrelmishGrid after = GrelmishSnapshot();
    GrelmishDealGaps(after, false);
    GrelmishSpawnDealt(before, after);
}

void Challenge::GrelmishTestDeadlock() {
    if (challengeState != ChallengeState::Normal || board->IsLevelEnding()) return;
    GrelmishGrid grid = GrelmishSnapshot();
    if (GrelmishMoveExists(grid)) return;
    GrelmishEnterPhase(ChallengeState::GrelmishRedeal);
    // This must follow GrelmishEnterPhase, which sets the count to 100 and clears the very advice
    // shown on the next line.
    challengeStateCounter = kDeadlockCounter;
    board->DisplayAdviceAgain(L"[ADVICE_GRELMISH_NO_MOVES]", MessageStyle::HintFast, kNoMovesAdvice);
}

// Only empties the board. On the next tick no living plant moves, so GrelmishUpdate takes the
// falling phase as finished and its re-deal fills the field.
void Challenge::GrelmishWipeBoard() {
    board->ClearAdvice(-1);
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        if (!plant->mDead) plant->Kill();
    }
    GrelmishEnterPhase(ChallengeState::GrelmishFalling);
}
