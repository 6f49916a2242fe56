// The squirrel mode: seven squirrels and one zombie hide under the plants; a squirrel whose plant is gone runs to
// a planted neighbour or is caught, and the seventh catch wins the level.
#include <array>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Picks.h"
#include "game/engine/StringTable.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Zombie.h"

namespace {

constexpr int32_t kSquirrels = 7;
constexpr int32_t kSquirrelLayer = 301000;
constexpr int32_t kHideLeast = 100;
constexpr int32_t kHideMost = 500;
// Peeks and runs share this length, and both end in SquirrelTickOne by going back to Hiding with a
// fresh wait.
constexpr int32_t kRunTicks = 50;
constexpr int32_t kCaughtTicks = 100;
constexpr int32_t kMeterTop = 150;
constexpr int32_t kRustleOffset = 40;
constexpr int32_t kRustleFlash = 25;

// SquirrelTickOne tests Peeking to RunningRight as one range, so these five values must stay
// contiguous and no unrelated state may be put between them.
enum SquirrelState : int32_t {
    Hiding = 6,
    Peeking = 7,
    RunningUp = 8,
    RunningDown = 9,
    RunningLeft = 10,
    RunningRight = 11,
    Caught = 12,
    HidingZombie = 13,
};

}  // namespace

// Moves the squirrels first and counts afterwards, so a catch made in this tick already shows in
// the score and the meter. With three squirrels left the score is 7 - 3 = 4 and the meter stands
// at four sevenths of 150, about 85.
void Challenge::SquirrelTick() {
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->gridItemType == GridItemType::Squirrel) SquirrelTickOne(*item);
    }
    const int32_t hidden = SquirrelCountHidden();
    challengeScore = kSquirrels - hidden;
    board->state.progressMeter =
        CurveValueAtTimeInt(0, kSquirrels, kSquirrels - hidden, 0, kMeterTop, CurveType::Linear);
}

// Runs the state machine of one squirrel. A lost plant is noticed only in the two hiding states: a
// squirrel that is peeking or running first lets its counter run out, returns to Hiding, and flees
// on the following tick if its plant is gone.
void Challenge::SquirrelTickOne(GridItem& squirrel) {
    if (squirrel.gridItemCounter > 0) --squirrel.gridItemCounter;
    const int32_t state = squirrel.gridItemState;
    if (state == Hiding || state == HidingZombie) {
        if (board->GetTopPlantAt(squirrel.gridX, squirrel.gridY, TopPlant::EatingOrder) == nullptr) {
            SquirrelFlee(squirrel);
        }
        // Reads the state again instead of the copy above, because SquirrelFlee may just have
        // changed it or killed the item. A squirrel that fled or was caught must not be sent
        // peeking in the same tick.
        if (!squirrel.mDead && squirrel.gridItemCounter == 0 &&
            (squirrel.gridItemState == Hiding || squirrel.gridItemState == HidingZombie)) {
            // The zombie rustles whatever the draw says; a squirrel peeks or rustles at even odds.
            if (RandomIntRange(0, 1) == 1 && squirrel.gridItemState != HidingZombie) {
                SquirrelLookOut(squirrel);
            } else {
                SquirrelRustle(squirrel);
            }
        }
    } else if (state >= Peeking && state <= RunningRight) {
        if (squirrel.gridItemCounter == 0) {
            squirrel.gridItemState = Hiding;
            squirrel.gridItemCounter = RandomIntRange(kHideLeast, kHideMost);
        }
    } else if (state == Caught && squirrel.gridItemCounter == 0) {
        // SquirrelCountHidden already leaves out a caught squirrel, so its removal 100 ticks later
        // changes neither score nor meter.
        squirrel.Die();
    }
}

// Peeking and running squirrels still count as hidden.
int32_t Challenge::SquirrelCountHidden() const {
    int32_t hidden = 0;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->gridItemType == GridItemType::Squirrel && item->gridItemState != Caught &&
            item->gridItemState != HidingZombie) {
            ++hidden;
        }
    }
    return hidden;
}

void Challenge::SquirrelRustle(GridItem& squirrel) {
    // The wait is renewed before the plant lookup, so an early return cannot leave the counter at
    // 0.
    squirrel.gridItemCounter = RandomIntRange(kHideLeast, kHideMost);
    Plant* plant = board->GetTopPlantAt(squirrel.gridX, squirrel.gridY, TopPlant::EatingOrder);
    if (plant == nullptr) return;
    board->AddParticleSystem(static_cast<float>(board->GridToPixelX(squirrel.gridX, squirrel.gridY) + kRustleOffset),
                             static_cast<float>(board->GridToPixelY(squirrel.gridX, squirrel.gridY) + kRustleOffset),
                             plant->renderOrder + 1, ParticleType::WALLNUTEATSMALL);
    // Keeps a longer flash that is already running: 40 stays 40, while 10 rises to 25.
    plant->flashCountdown = std::max(plant->flashCountdown, kRustleFlash);
}

void Challenge::SquirrelLookOut(GridItem& squirrel) {
    squirrel.gridItemState = Peeking;
    squirrel.gridItemCounter = kRunTicks;
}

// Each path either kills the item or moves it out of the hiding states, which SquirrelTickOne
// relies on.
void Challenge::SquirrelFlee(GridItem& squirrel) {
    const int32_t column = squirrel.gridX;
    const int32_t row = squirrel.gridY;
    if (squirrel.gridItemState == HidingZombie) {
        // The pool one short of full brings no zombie; the decoy still goes with its advice.
        if (Zombie* zombie = board->AddZombieInRow(ZombieType::ZOMBIE, row, 0)) {
            zombie->posX = static_cast<float>(board->GridToPixelX(column, row));
        }
        squirrel.Die();
        board->DisplayAdvice(L"[ADVICE_SQUIRREL_ZOMBIE]", MessageStyle::HintFast, -1);
        return;
    }
    constexpr std::array<std::array<int32_t, 2>, 4> kWays = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    std::array<WeightedRecord, 4> candidates{};
    int32_t found = 0;
    for (const auto& [dx, dy] : kWays) {
        const int32_t c = column + dx;
        const int32_t r = row + dy;
        // At column 0 the left neighbour is asked for as column -1, so both lookups have to accept
        // cells beyond the edge.
        if (board->GetSquirrelAt(c, r) != nullptr) continue;
        if (board->GetTopPlantAt(c, r, TopPlant::EatingOrder) == nullptr) continue;
        candidates[static_cast<size_t>(found++)] = {c, r, 1};
    }
    if (found == 0) {
        // Set before the count below, so this squirrel is no longer counted and the last catch
        // gives 0.
        squirrel.gridItemState = Caught;
        squirrel.gridItemCounter = kCaughtTicks;
        const int32_t hidden = SquirrelCountHidden();
        if (hidden > 0) {
            std::wstring text =
                FenkGameState::Pluralize(hidden, L"[ADVICE_SQUIRRELS_ONE_LEFT]", L"[ADVICE_SQUIRRELS_LEFT]");
            text = ReplaceTokenWithInt(text, L"{COUNT}", hidden);
            board->DisplayAdvice(text, MessageStyle::HintFast, -1);
        } else {
            board->ClearAdvice(-1);
            DropLevelAward(column, row);
        }
        return;
    }
    const WeightedRecord* to = PickWeightedRecord(candidates.data(), found);
    // The target differs from the old cell in one axis only, so at most one of these tests can
    // hold.
    if (to->x < column) {
        squirrel.gridItemState = RunningLeft;
    } else if (to->x > column) {
        squirrel.gridItemState = RunningRight;
    } else if (to->y < row) {
        squirrel.gridItemState = RunningUp;
    } else {
        squirrel.gridItemState = RunningDown;
    }
    squirrel.gridItemCounter = kRunTicks;
    // The cell changes at the start of the run, so squirrels ticked later find this one at its new
    // place.
    squirrel.gridX = to->x;
    squirrel.gridY = to->y;
    squirrel.renderOrder = Board::MakeRenderOrder(kSquirrelLayer, to->y, 1);
}
