/*
 * Plays a level by turning the state of the board into touches. Next takes the current tick and
 * returns at most one touch, spaced from the last: for the seed chooser, for the garden, or in
 * play for collecting, then the mode's own move, then planting. Check tells separately whether the
 * run is won, lost or still going. Moves are worked out afresh from the board; little beyond the
 * last touch, the first stage seen and the garden's progress is carried between calls. Touches are
 * screen points, so board points pass through ScreenX and ScreenY.
 */
#include "game/modes/autoplay/AutoPlayer.h"

#include <array>
#include <limits>
#include <utility>

#include "framework/foundation/Format.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/BoardButton.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/dialogs/FenkDialog.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreScreen.h"
#include "game/objects/Zombie.h"
#include "game/screens/GameButton.h"
#include "game/screens/buttons/MenuButtons.h"

namespace {

// With five rows in play the planting aims for ten sun producers before it turns to other plants.
constexpr int32_t kSunProducersPerRow = 2;
constexpr int32_t kNarratorTapX = 512;
constexpr int32_t kNarratorTapY = 384;
constexpr int32_t kCellMiddleX = 40;  // layout, from a cell's top left
constexpr int32_t kCellMiddleY = 50;
/// How far below a zombie's top the whack aims.
constexpr int32_t kWhackAimDown = 40;
constexpr int32_t kSlotPullPrice = 25;
// The vases: no strike while a zombie walks left of this, and the look of a vase with a plant inside.
constexpr float kVaseStrikeZombieX = 500.0f;
constexpr int32_t kLeafVase = 4;
// The aquarium: snorkels once the sun passes 110 while fewer than four swim, brains one at a time.
constexpr int32_t kAquariumSnorkelSun = 110;
constexpr int32_t kAquariumSwimmers = 4;
constexpr int32_t kAquariumBrains = 1;
constexpr int32_t kAquariumBrainPrice = 5;
constexpr int32_t kAquariumBrainX = 500;
constexpr int32_t kAquariumBrainY = 250;
constexpr int32_t kAquariumBrainSpacing = 60;

bool IsSunProducer(SeedType type) {
    return type == SeedType::SUNFLOWER || type == SeedType::SUNSHROOM || type == SeedType::TWINSUNFLOWER;
}

/// A board point (in the game's pixels, as the touches are) as a point of the screen.
int32_t ScreenX(const Board& board, int32_t x) {
    return x + board.mX;
}
int32_t ScreenY(const Board& board, int32_t y) {
    return y + board.mY;
}

bool RowInPlay(const Board& board, int32_t row) {
    // The count is tested first, so rowKind is not read for a row past the board's last. A kind of
    // 0 takes a row out of play.
    return row < board.GetNumRows() && board.state.rowKind[static_cast<size_t>(row)] != 0;
}

/// The middle of a packet across, in the art's pixels: the slot's place and the belt's offset are already the art's.
int32_t PacketMiddleX(const Board& board, const SeedPacket& packet) {
    return ScaleByArtScale(board.seedBank->x + SeedPacket::kWidth / 2) + packet.x + packet.offsetX;
}

/// A drag from the packet to the middle of the cell.
AutoTouch PlantTouch(const Board& board, const SeedPacket& packet, int32_t column, int32_t row) {
    const int32_t packetX = PacketMiddleX(board, packet);
    // Down, the packet's place is still in layout units, so the whole sum is scaled below. Across,
    // PacketMiddleX has already scaled its part, and scaling it again would miss the packet.
    const int32_t packetY = board.seedBank->y + packet.y + SeedPacket::kHeight / 2;
    const int32_t cellX = board.GridToPixelX(column, row) + kCellMiddleX;
    const int32_t cellY = board.GridToPixelY(column, row) + kCellMiddleY;
    return AutoTouch{true, ScreenX(board, packetX), ScreenY(board, ScaleByArtScale(packetY)),
                     ScreenX(board, ScaleByArtScale(cellX)), ScreenY(board, ScaleByArtScale(cellY))};
}

/// A tap on the middle of a packet.
AutoTouch TapPacket(const Board& board, const SeedPacket& packet) {
    const int32_t y = board.seedBank->y + packet.y + SeedPacket::kHeight / 2;
    // The first member tells a drag from a tap; a tap leaves the end point at 0, 0.
    return AutoTouch{false, ScreenX(board, PacketMiddleX(board, packet)), ScreenY(board, ScaleByArtScale(y)), 0, 0};
}

/// A board point touched down, held a few ticks and let go where it was.
AutoTouch HoldAt(const Board& board, int32_t x, int32_t y) {
    const int32_t sx = ScreenX(board, ScaleByArtScale(x));
    const int32_t sy = ScreenY(board, ScaleByArtScale(y));
    // Marked as a drag although both ends are the same point, which is what makes it a hold and
    // not a tap.
    return AutoTouch{true, sx, sy, sx, sy};
}

/// A tap on the middle of one of the board's buttons.
AutoTouch TapButton(const Board& board, const BoardButton& button) {
    const Kavo::TRect<int32_t>& r = button.mRect;
    // The button's rectangle is used as it stands, without the scaling that cells and packets
    // need.
    return AutoTouch{false, ScreenX(board, r.x + r.width / 2), ScreenY(board, r.y + r.height / 2), 0, 0};
}

}  // namespace

// An empty string means the mode can be played; Check tests for just that and reports NoMoves
// otherwise.
std::string AutoPlayer::NoMovesReason(const FenkGameState& app) {
    const GameMode mode = app.mGameMode;
    if (mode != GameMode::UnusedRow70) return std::string();
    return Kavo::FormatString("autoplay: no moves for mode %d yet", ModeNumber(mode));
}

// The order of the tests counts: the garden is settled by its own flag before the board is looked
// at, and a missing board means the run is still going, not lost.
AutoPlayer::Outcome AutoPlayer::Check(FenkGameState& app) const {
    if (!NoMovesReason(app).empty()) return Outcome::NoMoves;
    const Board* board = app.mBoard;
    if (app.mGameMode == GameMode::ZenGarden) return mGardenDone ? Outcome::Won : Outcome::Playing;
    if (board == nullptr) return Outcome::Playing;
    // The endless modes are judged by progress: the first call notes the stage, and one stage more
    // wins. A run first checked at stage 3 is won at stage 4. The note is taken inside a const
    // method, so mStartStage has to be mutable.
    if (app.IsScaryPotterEndless() || app.IsIZombieEndless()) {
        const int32_t stage = board->challenge->stageCount;
        if (!mStartStage) mStartStage = stage;
        if (stage > *mStartStage) return Outcome::Won;
    }
    if (app.mGameScene == GameScene::ZombiesWon) {
        // The loss is reported only once the intro sequence says its scene is over; until then the
        // run still counts as playing.
        return board->introSequence->IsRivuvovWonOver() ? Outcome::Lost : Outcome::Playing;
    }
    // A mode lost without a zombie in the house (the I-Zombie levels, the aquarium) shows its death message at once.
    if (board->gameOverMessage.has_value()) return Outcome::Lost;
    // The award flag alone does not win. While an award coin lies uncollected the run goes on,
    // which gives Collect the chance to tap it.
    if (!board->state.levelAwarded) return Outcome::Playing;
    for (const Coin& coin : board->coins.Live()) {
        if (coin.IsLevelAward() && !coin.isBeingCollected) return Outcome::Playing;
    }
    return Outcome::Won;
}

// Gives one tap per call, in this order: answer a dialog, pick a seed while the bank has room,
// press start once it is full. It yields nothing while the chooser takes no touches.
std::optional<AutoTouch> AutoPlayer::ChooseSeeds(FenkGameState& app) const {
    auto* application = dynamic_cast<FenkApp*>(&app);
    SeedChooserScreen* chooser = application != nullptr ? application->mSeedChooser : nullptr;
    // A pick also waits until no seed is in flight, so picks do not overlap.
    if (chooser == nullptr || !chooser->TakesTouches() || chooser->mSeedsInFlight > 0) return std::nullopt;
    // The rectangle is relative to the widget, so the widget's own place is added to reach a
    // screen point.
    const auto middle = [](const Kavo::Widget& widget, int32_t x, int32_t y, int32_t width, int32_t height) {
        return AutoTouch{false, widget.mX + x + width / 2, widget.mY + y + height / 2, 0, 0};
    };
    // A warning is answered yes, a notice closed.
    for (const int32_t id : {SeedChooserScreen::kWarningDialogId, SeedChooserScreen::kNotRecommendedDialogId}) {
        auto* dialog = dynamic_cast<FenkDialog*>(application->GetDialog(id));
        if (dialog == nullptr) continue;
        // An open dialog that cannot be answered yet ends the search, so nothing behind it is
        // tapped. With a button delay of 10 the first tap comes at update 12.
        if (dialog->mYesButton == nullptr || dialog->mUpdateCnt <= dialog->mButtonDelay + 1) return std::nullopt;
        const Kavo::Widget& button = *dialog->mYesButton;
        return middle(*dialog, button.mX, button.mY, button.mWidth, button.mHeight);
    }
    // Another dialog on top blocks the chooser, and there is no answer for it here.
    if (application->GetDialogCount() > 0) return std::nullopt;
    if (chooser->mSeedsInBank < chooser->BankSize()) {
        const SeedPacketsWidget& grid = *chooser->mSeedPacketsWidget;
        const Kavo::Widget& scroller = *chooser->mScrollWidget;
        // Seeds are tried in the order of their numbers, so the bank fills with the lowest ones
        // that are owned, still in the grid, not locked and not disabled. The imitater is passed
        // over.
        for (int32_t seed = 0; seed < SeedChooserScreen::kOfferedTypes; ++seed) {
            const auto type = static_cast<SeedType>(seed);
            if (type == SeedType::IMITATER || !app.HasSeedType(seed)) continue;
            if (chooser->Record(type).state != ChosenSeedState::InGrid || chooser->IsSeedLockedForMode(type) ||
                chooser->GetSeedDisabledReasons(type) != 0) {
                continue;
            }
            const Kavo::TPoint<int32_t> cell = SeedPacketsWidget::GetCellPosition(seed);
            // The grid's place inside the scroller changes the cell's height on screen: with the
            // grid at -100, a cell at 300 appears at 200. A cell counts only if it fits whole into
            // the scroller.
            const int32_t y = grid.mY + cell.y;
            if (y < 0 || y + kSeedPacketHeight > scroller.mHeight) continue;  // scrolled out of sight
            return middle(*chooser, scroller.mX + grid.mX + cell.x, scroller.mY + y, kSeedPacketWidth,
                          kSeedPacketHeight);
        }
        // With room left but no seed to tap, start is not pressed.
        return std::nullopt;
    }
    const GameButton& start = *chooser->mStartButton;
    return middle(*chooser, start.mX, start.mY, start.mWidth, start.mHeight);
}

// Decides the touch for this tick, or none. The garden's clock runs before the spacing test, so it
// advances even on ticks that may not touch.
std::optional<AutoTouch> AutoPlayer::Next(FenkGameState& app, int32_t tick) {
    Board* board = app.mBoard;
    if (app.mGameMode == GameMode::ZenGarden) {
        if (mGardenStart < 0) mGardenStart = tick;
        // Counted from the first garden tick, the run is declared done one tick short of
        // kTickLimit.
        if (tick - mGardenStart >= kTickLimit - 1) mGardenDone = true;
    }
    if (board == nullptr || tick - mLastTouch < kTouchSpacing) return std::nullopt;
    if (app.mGameMode == GameMode::ZenGarden) {
        // In the garden the plants come before the coins; in play, below, collecting comes first.
        std::optional<AutoTouch> touch = TendGarden(app, *board);
        if (!touch) touch = Collect(*board);
        if (touch) mLastTouch = tick;
        return touch;
    }
    std::optional<AutoTouch> touch;
    IntroSequence& intro = *board->introSequence;
    if (app.mGameScene == GameScene::SeedChoice) {
        // The chooser has the first claim; the narrator is tapped only when it gives no touch.
        if (intro.seedChooserShown) touch = ChooseSeeds(app);
        // The narrator is tapped on while his window is open, and while his talk holds the intro (the first
        // I-Zombie level's).
        if (!touch && (intro.IsNarratorWindow() || app.IsNarratorTalking())) {
            // This point is already one of the screen, so it is scaled but not moved by the
            // board's place.
            touch = AutoTouch{false, ScaleByArtScale(kNarratorTapX), ScaleByArtScale(kNarratorTapY), 0, 0};
        }
    } else if (app.mGameScene == GameScene::Playing && !mLose) {
        // With mLose set none of these moves is made, so the level is left to run without touches.
        touch = Collect(*board);
        if (!touch) touch = ModeMove(app, *board);
        // The squirrels' field is only dug up, never planted.
        if (!touch && !app.IsSquirrelMode()) touch = Plant(*board);
    }
    // Only a real touch restarts the spacing. A tick that found no move is followed by another try
    // on the next.
    if (touch) mLastTouch = tick;
    return touch;
}

// Takes the first coin that is neither dead nor already on its way. Most kinds need a tap, but a
// usable seed packet must be dragged to a cell.
std::optional<AutoTouch> AutoPlayer::Collect(Board& board) const {
    for (const Coin& coin : board.coins.Live()) {
        if (coin.isBeingCollected || coin.mDead) continue;
        if (coin.coinType == CoinType::UsableSeedPacket) {
            // While the cursor holds something, seed packets are passed over, but other coins can
            // still be tapped.
            if (board.ActiveCursorType() != CursorType::Normal) continue;
            if (std::optional<AutoTouch> touch = PlantPickup(board, coin)) return touch;
            // A packet that fits nowhere does not hold up the coins after it.
            continue;
        }
        // The tap goes to the coin's middle: at 200 with a width of 60, that is 230.
        const int32_t x = static_cast<int32_t>(coin.posX) + coin.width / 2;
        const int32_t y = static_cast<int32_t>(coin.posY) + coin.height / 2;
        return AutoTouch{false, ScreenX(board, ScaleByArtScale(x)), ScreenY(board, ScaleByArtScale(y)), 0, 0};
    }
    return std::nullopt;
}

// Each mode test returns its move directly, even an empty one. Next then falls back to Plant,
// except on the squirrels' field.
std::optional<AutoTouch> AutoPlayer::ModeMove(FenkGameState& app, Board& board) const {
    if (app.IsWhackAZombieLevel()) return Whack(board);
    if (app.IsArtChallenge()) return FillArtPicture(board);
    if (app.mGameMode == GameMode::Grelmish || app.mGameMode == GameMode::GrelmishTwist) return MatchThree(app, board);
    if (app.IsSlotMachine()) return PullHandle(board);
    if (app.mGameMode == GameMode::Divadorazivu) return FeedAquarium(board);
    if (app.IsScaryPotterLevel()) return StrikeVase(board);
    if (app.IsIZombieLevel()) return SendZombie(app, board);
    if (app.IsSquirrelMode()) return DigForSquirrels(board);
    // What follows belongs to the survival and last stand levels; other modes have no move of
    // their own.
    if (!app.IsSurvivalMode() && !app.IsLastStandLevelMode() && app.mGameMode != GameMode::LastStand) {
        return std::nullopt;
    }
    Challenge& rules = *board.challenge;
    // The mallet comes before the start button and is used only when the house is threatened.
    if (rules.CanUseMallet() && rules.RivuvovThreatenHouse()) {
        if (const BoardButton* mallet = board.GetButton(BoardButtonRole::Side)) return TapButton(board, *mallet);
    }
    // The onslaught starts once nothing more can be planted.
    const BoardButton* start = board.GetButton(BoardButtonRole::Extra);
    // Plant serves as a probe here: it only works out a touch and changes nothing, so its result
    // can be dropped. If it finds one, Next asks for it again right after this returns nothing.
    if (start == nullptr || start->mHidden || start->mDisabled || rules.challengeState != ChallengeState::Normal ||
        rules.onslaughtButtonSlide != 0 || board.state.nextStageCountdown > 0 || Plant(board).has_value()) {
        return std::nullopt;
    }
    return TapButton(board, *start);
}

// Goes for the living zombie with the smallest x, the one nearest the house.
std::optional<AutoTouch> AutoPlayer::Whack(Board& board) const {
    const Zombie* front = nullptr;
    for (const Zombie& zombie : board.zombies.Live()) {
        if (zombie.IsDeadOrDying() || !zombie.IsOnBoard()) continue;
        if (front == nullptr || zombie.posX < front->posX) front = &zombie;
    }
    if (front == nullptr) return std::nullopt;
    const Kavo::TRect<int32_t> rect = front->GetZombieRect();
    const int32_t x = rect.x + rect.width / 2;
    // A zombie whose rectangle starts at 200 is hit at 240.
    const int32_t y = rect.y + kWhackAimDown;
    return AutoTouch{false, ScreenX(board, ScaleByArtScale(x)), ScreenY(board, ScaleByArtScale(y)), 0, 0};
}

// Walks the picture row by row and plants the first empty cell whose seed has a packet ready. A
// cell without one is passed over, so a recharging packet does not stall the others.
std::optional<AutoTouch> AutoPlayer::FillArtPicture(Board& board) const {
    const SeedBank& bank = *board.seedBank;
    const Challenge& rules = *board.challenge;
    for (int32_t row = 0; row < kGridRows; ++row) {
        for (int32_t column = 0; column < kGridColumns; ++column) {
            const SeedType wanted = rules.ArtChallengeSeedAt(column, row);
            if (wanted == SeedType::None || board.GetTopPlantAt(column, row, TopPlant::OnlyNormalPosition) != nullptr) {
                continue;
            }
            for (int32_t i = 0; i < bank.numPackets; ++i) {
                const SeedPacket& packet = bank.seedPackets[static_cast<size_t>(i)];
                if (packet.packetType != wanted || !packet.CanPickUp()) continue;
                // Another packet of the same type would meet the same refusal, so the search moves
                // on to the next cell.
                if (board.CanPlantAt(column, row, wanted) != PlacementCode::Allowed) break;
                return PlantTouch(board, packet, column, row);
            }
        }
    }
    return std::nullopt;
}

// The general planting move: choose a packet, choose a row, then take the first free cell from the
// left. It yields nothing if no row is in play, no packet is ready or the row has no room.
std::optional<AutoTouch> AutoPlayer::Plant(Board& board) const {
    const SeedBank& bank = *board.seedBank;
    int32_t rows = 0;
    int32_t firstRow = -1;
    for (int32_t row = 0; row < kGridRows; ++row) {
        if (!RowInPlay(board, row)) continue;
        ++rows;
        if (firstRow < 0) firstRow = row;
    }
    if (firstRow < 0) return std::nullopt;

    // The row each sun producer stands in, and the row whose zombie is nearest the house.
    std::array<int32_t, kGridRows> producers{};
    int32_t producerCount = 0;
    for (const ::Plant& plant : board.plants.Live()) {
        // The row is used as an index below, so plants with a row off the grid are left out.
        if (!IsSunProducer(plant.seedType) || plant.row < 0 || plant.row >= kGridRows) continue;
        ++producers[static_cast<size_t>(plant.row)];
        ++producerCount;
    }
    int32_t threatened = -1;
    float nearest = std::numeric_limits<float>::max();
    for (const Zombie& zombie : board.zombies.Live()) {
        if (!zombie.IsOnBoard() || zombie.IsDeadOrDying() || !RowInPlay(board, zombie.row)) continue;
        if (zombie.posX < nearest) {
            nearest = zombie.posX;
            threatened = zombie.row;
        }
    }

    // With five rows in play, nine producers still call for more and ten do not.
    const bool wantSun = producerCount < kSunProducersPerRow * rows;
    const SeedPacket* chosen = nullptr;
    for (int32_t i = 0; i < bank.numPackets; ++i) {
        const SeedPacket& packet = bank.seedPackets[static_cast<size_t>(i)];
        if (packet.IsEmpty() || !packet.CanPickUp()) continue;
        const bool sun = IsSunProducer(packet.PlantKind());
        // While sun is wanted, the first ready producer wins at once, even over a cheaper packet
        // already chosen.
        if (wantSun && sun) {
            chosen = &packet;
            break;
        }
        // With enough producers standing, further ones are never planted. Among the other packets
        // the cheapest is taken, and on equal cost the earlier one stays.
        if (sun) continue;
        if (chosen == nullptr || board.GetCurrentPlantCost(packet.packetType, packet.imitaterType) <
                                     board.GetCurrentPlantCost(chosen->packetType, chosen->imitaterType)) {
            chosen = &packet;
        }
    }
    if (chosen == nullptr) return std::nullopt;

    // Without a zombie on the board the first row in play is used.
    int32_t row = threatened >= 0 ? threatened : firstRow;
    if (IsSunProducer(chosen->PlantKind())) {
        // The row in play with the fewest sun producers.
        row = firstRow;
        for (int32_t r = 0; r < kGridRows; ++r) {
            // Only a strictly smaller count moves the choice, so ties go to the upper row: counts
            // of 2, 1 and 1 give the second row.
            if (RowInPlay(board, r) && producers[static_cast<size_t>(r)] < producers[static_cast<size_t>(row)]) row = r;
        }
    }
    // Column 0 is on the house's side, so a row fills from the house outwards. If the chosen row
    // has no room, no other row is tried.
    for (int32_t column = 0; column < kGridColumns; ++column) {
        if (board.CanPlantAt(column, row, chosen->PlantKind()) != PlacementCode::Allowed) continue;
        return PlantTouch(board, *chosen, column, row);
    }
    return std::nullopt;
}

// Spends sun on the packets first, then looks for the first move that makes a match, row by row
// from the top left.
std::optional<AutoTouch> AutoPlayer::MatchThree(FenkGameState& app, Board& board) const {
    Challenge& rules = *board.challenge;
    if (board.IsLevelEnding()) return std::nullopt;
    const SeedBank& bank = *board.seedBank;
    // The upgrades and a crater fill as soon as the sun covers them.
    for (int32_t i = 0; i < bank.numPackets; ++i) {
        const SeedPacket& packet = bank.seedPackets[static_cast<size_t>(i)];
        // The shuffle is never bought.
        if (!packet.active || packet.packetType == SeedType::GRELMISH_SHUFFLE) continue;
        // The crater packet needs a crater to fill and the normal state; the upgrades need only
        // the sun.
        if (packet.packetType == SeedType::GRELMISH_CRATER &&
            (!rules.GrelmishAnyCrater() || rules.challengeState != ChallengeState::Normal)) {
            continue;
        }
        if (board.state.sun >= board.GetCurrentPlantCost(packet.packetType, SeedType::None)) {
            return TapPacket(board, packet);
        }
    }
    // Swaps and turns wait until the field is back in its normal state.
    if (rules.challengeState != ChallengeState::Normal) return std::nullopt;
    // The trial moves are tested against a snapshot of the field.
    GrelmishGrid grid = rules.GrelmishSnapshot();
    const bool twist = app.mGameMode == GameMode::GrelmishTwist;
    for (int32_t row = 0; row < GrelmishGrid::kPlayRows; ++row) {
        for (int32_t column = 0; column < GrelmishGrid::kPlayColumns; ++column) {
            if (twist) {
                // The point where the block's four cells meet.
                if (!Challenge::GrelmishTurnMatches(grid, column, row)) continue;
                // The block's middle is the top left corner of the cell one right and one down:
                // for the block at 2, 1 it is the corner of cell 3, 2. No cell middle is added for
                // that reason.
                return HoldAt(board, board.GridToPixelX(column + 1, row + 1), board.GridToPixelY(column + 1, row + 1));
            }
            // Right and down are enough: a swap of 3, 2 with its left neighbour has already been
            // tried from 2, 2.
            for (const auto& [toColumn, toRow] : {std::pair{column + 1, row}, std::pair{column, row + 1}}) {
                if (!rules.GrelmishSwapMatches(grid, column, row, toColumn, toRow)) continue;
                const int32_t x1 = board.GridToPixelX(column, row) + kCellMiddleX;
                const int32_t y1 = board.GridToPixelY(column, row) + kCellMiddleY;
                const int32_t x2 = board.GridToPixelX(toColumn, toRow) + kCellMiddleX;
                const int32_t y2 = board.GridToPixelY(toColumn, toRow) + kCellMiddleY;
                return AutoTouch{true, ScreenX(board, ScaleByArtScale(x1)), ScreenY(board, ScaleByArtScale(y1)),
                                 ScreenX(board, ScaleByArtScale(x2)), ScreenY(board, ScaleByArtScale(y2))};
            }
        }
    }
    return std::nullopt;
}

// Pulls once the machine is back in its normal state and the sun covers the price, so one spin
// ends before the next begins.
std::optional<AutoTouch> AutoPlayer::PullHandle(Board& board) const {
    const Challenge& rules = *board.challenge;
    if (board.IsLevelEnding() || rules.challengeState != ChallengeState::Normal || board.state.sun < kSlotPullPrice) {
        return std::nullopt;
    }
    // The rectangle is read as x, y, width and height. The point is scaled but not moved by the
    // board's place.
    const std::array<int32_t, 4> rect = rules.SlotMachineHitRect();
    const int32_t x = rect[0] + rect[2] / 2;
    const int32_t y = rect[1] + rect[3] / 2;
    return AutoTouch{false, ScaleByArtScale(x), ScaleByArtScale(y), 0, 0};
}

// Goes through the packets in bank order and turns to the brains only when none of them is to be
// tapped.
std::optional<AutoTouch> AutoPlayer::FeedAquarium(Board& board) const {
    if (board.IsLevelEnding()) return std::nullopt;
    const SeedBank& bank = *board.seedBank;
    const int32_t sun = board.state.sun;
    for (int32_t i = 0; i < bank.numPackets; ++i) {
        const SeedPacket& packet = bank.seedPackets[static_cast<size_t>(i)];
        const int32_t price = board.GetCurrentPlantCost(packet.packetType, SeedType::None);
        if (packet.packetType == SeedType::ZOMBIQUARIUM_TROPHY && sun >= price) return TapPacket(board, packet);
        // A sun of 110 is enough for a snorkel, 109 is not, and with four swimming no more are
        // bought.
        if (packet.packetType == SeedType::ZOMBIQUARIUM_SNORKEL && sun >= kAquariumSnorkelSun &&
            board.CountRivuvovOnBoard() < kAquariumSwimmers) {
            return TapPacket(board, packet);
        }
    }
    int32_t brains = 0;
    for (const GridItem& item : board.gridItems.Live()) {
        if (item.gridItemType == GridItemType::AquariumBrain) ++brains;
    }
    if (brains >= kAquariumBrains || sun < kAquariumBrainPrice) return std::nullopt;
    // Brains go in a row across the tank's upper half, one place for each.
    const int32_t x = kAquariumBrainX + kAquariumBrainSpacing * brains;
    return AutoTouch{false, ScreenX(board, ScaleByArtScale(x)), ScreenY(board, ScaleByArtScale(kAquariumBrainY)), 0, 0};
}

// Works out the drag from a dropped packet to a cell for its plant. Collect calls it only with a
// free cursor.
std::optional<AutoTouch> AutoPlayer::PlantPickup(Board& board, const Coin& coin) const {
    const int32_t coinX = static_cast<int32_t>(coin.posX) + coin.width / 2;
    const int32_t coinY = static_cast<int32_t>(coin.posY) + coin.height / 2;
    // The row under the packet is just the starting choice; a zombie in a row in play replaces it
    // with the row of the one nearest the house.
    int32_t row = board.PixelToGridY(coinX, coinY);
    float nearest = std::numeric_limits<float>::max();
    for (const Zombie& zombie : board.zombies.Live()) {
        if (!zombie.IsOnBoard() || zombie.IsDeadOrDying() || !RowInPlay(board, zombie.row)) continue;
        if (zombie.posX < nearest) {
            nearest = zombie.posX;
            row = zombie.row;
        }
    }
    if (row < 0 || !RowInPlay(board, row)) {
        // Ends on the first row in play. If there is none, row becomes kGridRows, the loop below
        // skips each pass and the method yields nothing.
        for (row = 0; row < kGridRows && !RowInPlay(board, row); ++row) {}
    }
    // The row in danger first, then every other row in play from the top.
    for (int32_t pass = 0; pass <= kGridRows; ++pass) {
        // Pass 0 tries the chosen row and pass 1 onwards rows 0, 1, 2 and so on. With row 2 chosen
        // the order is 2, 0, 1, 2, 3; trying it twice does no harm.
        const int32_t r = pass == 0 ? row : pass - 1;
        if (r < 0 || r >= kGridRows || !RowInPlay(board, r)) continue;
        for (int32_t column = 0; column < kGridColumns; ++column) {
            if (board.CanPlantAt(column, r, coin.usableSeedType) != PlacementCode::Allowed) continue;
            const int32_t cellX = board.GridToPixelX(column, r) + kCellMiddleX;
            const int32_t cellY = board.GridToPixelY(column, r) + kCellMiddleY;
            return AutoTouch{true, ScreenX(board, ScaleByArtScale(coinX)), ScreenY(board, ScaleByArtScale(coinY)),
                             ScreenX(board, ScaleByArtScale(cellX)), ScreenY(board, ScaleByArtScale(cellY))};
        }
    }
    return std::nullopt;
}

// Strikes one vase at a time, and only while the left part of the field is free of zombies.
std::optional<AutoTouch> AutoPlayer::StrikeVase(Board& board) const {
    if (board.IsLevelEnding() || board.state.nextStageCountdown > 0) return std::nullopt;
    for (const Zombie& zombie : board.zombies.Live()) {
        // One living zombie left of 500 is enough to hold the next strike.
        if (zombie.IsOnBoard() && !zombie.IsDeadOrDying() && zombie.posX < kVaseStrikeZombieX) return std::nullopt;
    }
    // A vase marked with a leaf holds a plant: those first, then the rightmost, whose zombie walks the longest way.
    const GridItem* chosen = nullptr;
    // Orders by leaf, then by the larger column, then by the upper row. A leaf vase in column 2
    // beats a plain one in column 8, and of two plain ones in column 8 the one in row 1 beats the
    // one in row 3.
    const auto better = [](const GridItem& a, const GridItem* b) {
        if (b == nullptr) return true;
        const bool leafA = a.gridItemState == kLeafVase;
        const bool leafB = b->gridItemState == kLeafVase;
        if (leafA != leafB) return leafA;
        return a.gridX > b->gridX || (a.gridX == b->gridX && a.gridY < b->gridY);
    };
    for (const GridItem& item : board.gridItems.Live()) {
        if (item.gridItemType == GridItemType::Vase && better(item, chosen)) chosen = &item;
    }
    if (chosen == nullptr) return std::nullopt;
    for (const BreakingVase& slot : board.challenge->breakingVases) {
        if (slot.reanimId != 0) return std::nullopt;  // the last strike is still swinging
    }
    const int32_t x = board.GridToPixelX(chosen->gridX, chosen->gridY) + kCellMiddleX;
    const int32_t y = board.GridToPixelY(chosen->gridX, chosen->gridY) + kCellMiddleY;
    return AutoTouch{false, ScreenX(board, ScaleByArtScale(x)), ScreenY(board, ScaleByArtScale(y)), 0, 0};
}

// Digs up the first plant found, column by column from the left and from the top within each. A
// cursor that holds something puts the dig off.
std::optional<AutoTouch> AutoPlayer::DigForSquirrels(Board& board) const {
    if (board.IsLevelEnding() || board.ActiveCursorType() != CursorType::Normal) return std::nullopt;
    for (int32_t column = 0; column < kGridColumns; ++column) {
        for (int32_t row = 0; row < kGridRows; ++row) {
            if (board.GetTopPlantAt(column, row, TopPlant::EatingOrder) == nullptr) continue;
            // The shovel dragged from its button onto the cell.
            const Kavo::TRect<int32_t> shovel = board.GetShovelButtonRect();
            const int32_t cellX = board.GridToPixelX(column, row) + kCellMiddleX;
            const int32_t cellY = board.GridToPixelY(column, row) + kCellMiddleY;
            // The button's rectangle is used as it stands, while the cell's point has to be
            // scaled.
            return AutoTouch{true, ScreenX(board, shovel.x + shovel.width / 2),
                             ScreenY(board, shovel.y + shovel.height / 2), ScreenX(board, ScaleByArtScale(cellX)),
                             ScreenY(board, ScaleByArtScale(cellY))};
        }
    }
    return std::nullopt;
}

// Sends the cheapest zombie the sun covers down the row with the fewest plants among those whose
// brain is still there.
std::optional<AutoTouch> AutoPlayer::SendZombie(FenkGameState& app, Board& board) const {
    (void)app;
    if (board.IsLevelEnding() || board.state.nextStageCountdown > 0) return std::nullopt;
    const Challenge& rules = *board.challenge;
    const SeedBank& bank = *board.seedBank;
    const SeedPacket* cheapest = nullptr;
    int32_t cheapestCost = 0;
    for (int32_t i = 0; i < bank.numPackets; ++i) {
        const SeedPacket& packet = bank.seedPackets[static_cast<size_t>(i)];
        // Bungee packets are left out, so the drop below deals only with the other kinds.
        if (packet.IsEmpty() || !packet.CanPickUp() ||
            Challenge::IZombieZombieTypeOfPacket(packet.packetType) == ZombieType::BUNGEE_ZOMBIE) {
            continue;
        }
        const int32_t cost = board.GetCurrentPlantCost(packet.packetType, packet.imitaterType);
        if (cost > board.state.sun) continue;
        // On equal cost the earlier packet stays.
        if (cheapest == nullptr || cost < cheapestCost) {
            cheapest = &packet;
            cheapestCost = cost;
        }
    }
    if (cheapest == nullptr) return std::nullopt;
    std::array<int32_t, kGridRows> plants{};
    for (const ::Plant& plant : board.plants.Live()) {
        if (plant.row >= 0 && plant.row < kGridRows) ++plants[static_cast<size_t>(plant.row)];
    }
    int32_t row = -1;
    for (int32_t r = 0; r < kGridRows; ++r) {
        const GridItem* brain = board.GetGridItemAt(GridItemType::IZombieBrain, 0, r);
        // A row whose brain is missing or squished needs no more zombies.
        if (brain == nullptr || brain->gridItemState == static_cast<int32_t>(GridItemState::BrainSquished)) continue;
        // The strict comparison gives ties to the upper row.
        if (row < 0 || plants[static_cast<size_t>(r)] < plants[static_cast<size_t>(row)]) row = r;
    }
    if (row < 0) return std::nullopt;
    // Columns count from 0, so the width is also the first column right of the plants: a width of
    // 5 drops the zombie in column 5.
    const int32_t column = rules.IZombiePlantAreaWidth();
    return PlantTouch(board, *cheapest, column, row);
}

namespace {

/// The middle of a tool's bank slot, as a picture point.
std::pair<int32_t, int32_t> SlotMiddle(const Board& board, HitKind tool) {
    const Kavo::TRect<int32_t> rect = board.GetToolBankRect(static_cast<int32_t>(tool));
    return {ScreenX(board, rect.x + rect.width / 2), ScreenY(board, rect.y + rect.height / 2)};
}

constexpr int32_t kShopStep = 25;
constexpr int32_t kContinueStep = 27;
// A purchase entry of 1000 or less counts as nothing in stock; 1001 is enough for one use.
constexpr int32_t kStockBase = 1000;

}  // namespace

// Gives the next touch in the garden, or sets mGardenDone when the run is over. The early returns
// form a ladder: the shop, other dialogs, the narrator, the lesson's steps, the pet, then the
// plants.
std::optional<AutoTouch> AutoPlayer::TendGarden(FenkGameState& app, Board& board) {
    ZenGarden* garden = app.GetZenGarden();
    auto* application = dynamic_cast<FenkApp*>(&app);
    if (garden == nullptr || application == nullptr) return std::nullopt;
    // The quiet time below is measured on the application's own count, not on the tick given to
    // Next, so mGardenLastNeed must not be compared with mGardenStart.
    const int32_t tick = static_cast<int32_t>(application->mUpdateCount);
    // The shop of the lesson's trip: back once its back button takes touches.
    if (auto* shop = dynamic_cast<StoreScreen*>(application->GetDialog(StoreScreen::kDialogId))) {
        // The button's place is relative to the shop, so both are added. While it takes no
        // touches, the method waits.
        const Kavo::Widget* back = shop->backButton;
        if (back == nullptr || back->mDisabled || !back->mVisible) return std::nullopt;
        return AutoTouch{false, shop->mX + back->mX + back->mWidth / 2, shop->mY + back->mY + back->mHeight / 2, 0, 0};
    }
    if (application->GetDialogCount() > 0) return std::nullopt;
    // The introduction's opening lines come before play begins, and play waits for them.
    if (app.IsNarratorTalking())
        return AutoTouch{false, ScaleByArtScale(kNarratorTapX), ScaleByArtScale(kNarratorTapY), 0, 0};
    if (app.mGameScene != GameScene::Playing) return std::nullopt;
    // The board's shop and menu buttons answer their own touches; the lesson's advice is followed through them.
    if (garden->tutorialStep == kShopStep) {
        // Called directly and not through a touch, so the spacing in Next does not restart. Once
        // the shop's dialog is open, the branch at the top handles the way back.
        garden->OpenStoreFromGarden();
        return std::nullopt;
    }
    if (garden->tutorialStep == kContinueStep && garden->introActive) {
        // The end of the introduction also ends the run, without the quiet time asked for below.
        mGardenDone = true;
        application->FinishZenIntroduction();
        return std::nullopt;
    }
    // A sleeping pet is tapped before any plant is looked after.
    if (GridItem* pet = garden->FindPet();
        pet != nullptr && pet->gridItemState == static_cast<int32_t>(PetState::Asleep)) {
        const int32_t x = static_cast<int32_t>(pet->posX) - kZenPetHitRect.x + kZenPetHitRect.width / 2;
        const int32_t y = static_cast<int32_t>(pet->posY) - kZenPetHitRect.y + kZenPetHitRect.height / 2;
        return AutoTouch{false, ScreenX(board, x), ScreenY(board, y), 0, 0};
    }
    const PlayerProfile* player = app.mPlayerInfo;
    // Stays false when the needs found cannot be met with the tools and stock at hand, so such a
    // need cannot keep the run from ending.
    bool needed = false;
    for (const ::Plant& plant : board.plants.Live()) {
        if (plant.gardenIndex < 0 || plant.mDead) continue;
        const auto records = garden->Records();
        // The index comes from the plant and is checked against the records before it is used to
        // read one.
        if (plant.gardenIndex >= static_cast<int32_t>(records.size())) continue;
        const GardenNeed need = garden->GetPlantNeed(records[static_cast<size_t>(plant.gardenIndex)]);
        if (need == GardenNeed::None) continue;
        // The watering can is the default, so a need not named below is answered with water. The
        // can and the phonograph leave stock at 0, which skips the stock test.
        HitKind tool = HitKind::WateringCan;
        size_t stock = 0;
        if (need == GardenNeed::Fertilizer) {
            tool = HitKind::Fertilizer;
            stock = static_cast<size_t>(StoreItemIndex(StoreItemType::FertilizerPack));
        } else if (need == GardenNeed::BugSpray) {
            tool = HitKind::BugSpray;
            stock = static_cast<size_t>(StoreItemIndex(StoreItemType::BugSprayPack));
        } else if (need == GardenNeed::Music) {
            tool = HitKind::Phonograph;
        }
        if (!board.IsZenToolAvailable(static_cast<int32_t>(tool))) continue;
        if (stock != 0 && (player == nullptr || player->purchases[stock] <= kStockBase)) continue;
        needed = true;                         // a need no tool at hand answers does not keep the run going
        if (garden->updateCount <= 30) break;  // the bank takes touches once the garden has settled
        const auto [fromX, fromY] = SlotMiddle(board, tool);
        return AutoTouch{true, fromX, fromY, ScreenX(board, ScaleByArtScale(plant.x + kCellMiddleX)),
                         ScreenY(board, ScaleByArtScale(plant.y + kCellMiddleX))};
    }
    // Reached when no plant got a touch. A negative value means the clock has not started, so the
    // first pass starts it even with nothing to do.
    if (needed || mGardenLastNeed < 0) mGardenLastNeed = tick;
    // The garden is done once kGardenQuietTicks have passed since mGardenLastNeed, but never while
    // the introduction is active.
    if (!garden->introActive && tick - mGardenLastNeed >= kGardenQuietTicks) mGardenDone = true;
    return std::nullopt;
}
