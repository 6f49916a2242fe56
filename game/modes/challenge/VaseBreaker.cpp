// The vase breaker: the vases of each stage, the hammer strikes that open them, what a vase holds, the completion
// test and the narrator's talk between the adventure level's stages.
#include <algorithm>
#include <array>
#include <span>

#include "framework/foundation/Log.h"
#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using namespace challenge_rules;
using enum SeedType;
using Z = ZombieType;

constexpr int32_t kVaseLayer = 302000;
constexpr int32_t kHammerRenderOrder = 400000;
constexpr float kHammerScale = 1.25f;
constexpr float kHammerRate = 40.0f;
constexpr int32_t kShatterRenderOrder = 200000;
constexpr int32_t kSunCoinStep = 15;
constexpr int32_t kSeedCoinOffset = 20;
constexpr int32_t kShatterOffsetX = 20;
// ScaryPotterOpenPot compares the current advice with this id to know that the shovel hint is
// still showing.
constexpr int32_t kShovelAdvice = 46;
constexpr int32_t kDestroyPotsAdvice = 45;
constexpr int32_t kLeafLook = 4;
constexpr int32_t kZombieLook = 5;
constexpr int32_t kPlainLook = 3;
constexpr int32_t kMostSunPerVase = 3;
constexpr int32_t kAdventureVaseLevel = 35;
constexpr int32_t kLastEndlessStep = 8;
// The endless mode gets one step harder after ten stages.
constexpr int32_t kStagesPerEndlessStep = 10;
constexpr int32_t kSecondStageLine = 2702;
constexpr int32_t kThirdStageLine = 2801;
constexpr int32_t kCellCount = 9 * 5;

// Stored in the vase as a plain number and cast back when it is opened. Zero is not used, so a
// vase without content would release nothing.
enum class PotContent : int32_t { Plant = 1, Zombie = 2, Sun = 3 };

/// One line of a layout: count vases of one content, its seed or zombie.
struct PotLine {
    // May be zero, as for the plain zombies in the last endless step; such a line places no vase.
    int32_t count;
    PotContent content;
    SeedType seed;
    ZombieType zombie;
};
constexpr PotLine Seeds(int32_t count, SeedType seed) {
    return {count, PotContent::Plant, seed, ZombieType::None};
}
constexpr PotLine Rivuvov(int32_t count, ZombieType zombie) {
    return {count, PotContent::Zombie, SeedType::None, zombie};
}
constexpr PotLine SunPots(int32_t count) {
    return {count, PotContent::Sun, SeedType::None, ZombieType::None};
}

/// A stage's vases: its first and last free column, its contents in placing order and its leaf marks.
struct PotLayout {
    // Both columns are inclusive and use all five rows, so 6 to 8 means 15 cells.
    int32_t firstColumn;
    int32_t lastColumn;
    std::array<PotLine, 14> lines;
    int32_t lineCount;
    // The number of plant vases that get the leaf look once all vases stand.
    int32_t leafMarks;
};

// Builds a layout from its lines and records how many were given, since the rest of the array
// stays empty. More than 14 lines do not compile.
template <typename... L>
constexpr PotLayout Layout(int32_t first, int32_t last, int32_t leaves, L... lines) {
    return {first, last, {lines...}, static_cast<int32_t>(sizeof...(L)), leaves};
}

constexpr std::array<PotLayout, 3> kAdventureStages = {
    Layout(6, 8, 0, Seeds(5, PEASHOOTER), Seeds(5, SQUASH), Rivuvov(4, Z::ZOMBIE), Rivuvov(1, Z::BUCKETHEAD_ZOMBIE)),
    Layout(5, 8, 2, Seeds(4, PEASHOOTER), Seeds(5, SNOWPEA), Seeds(4, SQUASH), Rivuvov(5, Z::ZOMBIE),
           Rivuvov(1, Z::BUCKETHEAD_ZOMBIE), Rivuvov(1, Z::FOOTBALL_ZOMBIE)),
    Layout(4, 8, 3, Seeds(5, PEASHOOTER), Seeds(5, SNOWPEA), Seeds(5, HYPNOSHROOM), Rivuvov(6, Z::ZOMBIE),
           Rivuvov(2, Z::BUCKETHEAD_ZOMBIE), Rivuvov(1, Z::DANCING_ZOMBIE), Rivuvov(1, Z::JACK_IN_THE_BOX_ZOMBIE)),
};

/// Modes 50 to 58.
constexpr std::array<PotLayout, 9> kPuzzleLayouts = {
    Layout(4, 8, 2, Seeds(5, PEASHOOTER), Seeds(5, SNOWPEA), Seeds(5, SQUASH), Rivuvov(6, Z::ZOMBIE),
           Rivuvov(3, Z::BUCKETHEAD_ZOMBIE), Rivuvov(1, Z::JACK_IN_THE_BOX_ZOMBIE)),
    Layout(3, 7, 2, Seeds(7, REVERSE_REPEATER), Seeds(3, SNOWPEA), Seeds(3, WALLNUT), Seeds(2, POTATOMINE),
           Rivuvov(6, Z::ZOMBIE), Rivuvov(3, Z::BUCKETHEAD_ZOMBIE), Rivuvov(1, Z::JACK_IN_THE_BOX_ZOMBIE)),
    Layout(3, 8, 2, Seeds(6, REVERSE_REPEATER), Seeds(4, SNOWPEA), Seeds(2, SQUASH), Seeds(3, HYPNOSHROOM),
           Seeds(3, WALLNUT), Rivuvov(8, Z::ZOMBIE), Rivuvov(2, Z::BUCKETHEAD_ZOMBIE), Rivuvov(1, Z::DANCING_ZOMBIE),
           Rivuvov(1, Z::JACK_IN_THE_BOX_ZOMBIE)),
    Layout(2, 8, 2, Seeds(11, PUFFSHROOM), Seeds(4, HYPNOSHROOM), Seeds(4, REVERSE_REPEATER),
           Rivuvov(8, Z::JACK_IN_THE_BOX_ZOMBIE), Rivuvov(7, Z::ZOMBIE), Rivuvov(1, Z::FOOTBALL_ZOMBIE)),
    Layout(2, 8, 2, Seeds(6, REVERSE_REPEATER), Seeds(3, PUMPKINSHELL), Seeds(4, SQUASH), Seeds(2, HYPNOSHROOM),
           Seeds(2, SNOWPEA), Seeds(3, MAGNETSHROOM), Rivuvov(6, Z::ZOMBIE), Rivuvov(5, Z::BUCKETHEAD_ZOMBIE),
           Rivuvov(1, Z::JACK_IN_THE_BOX_ZOMBIE), Rivuvov(3, Z::FOOTBALL_ZOMBIE)),
    Layout(2, 8, 2, Seeds(7, REVERSE_REPEATER), Seeds(2, SQUASH), Seeds(5, TALLNUT), Seeds(2, THREEPEATER),
           Seeds(4, TORCHWOOD), Rivuvov(7, Z::ZOMBIE), Rivuvov(5, Z::POLE_VAULTING_ZOMBIE),
           Rivuvov(2, Z::FOOTBALL_ZOMBIE), Rivuvov(1, Z::JACK_IN_THE_BOX_ZOMBIE)),
    Layout(3, 8, 2, Seeds(13, SPIKEWEED), Seeds(3, WALLNUT), Seeds(3, SQUASH), Rivuvov(10, Z::ZOMBIE),
           Rivuvov(1, Z::BUCKETHEAD_ZOMBIE)),
    Layout(2, 8, 2, Seeds(7, PUFFSHROOM), Seeds(3, TALLNUT), Seeds(5, SQUASH), Seeds(4, REVERSE_REPEATER),
           Rivuvov(8, Z::JACK_IN_THE_BOX_ZOMBIE), Rivuvov(4, Z::ZOMBIE), Rivuvov(4, Z::POGO_ZOMBIE)),
    Layout(2, 8, 2, Seeds(6, REVERSE_REPEATER), Seeds(2, SNOWPEA), Seeds(2, PEASHOOTER), Seeds(2, THREEPEATER),
           Seeds(5, SQUASH), Seeds(1, POTATOMINE), Seeds(1, WALLNUT), Seeds(1, PLANTERN), Rivuvov(8, Z::ZOMBIE),
           Rivuvov(5, Z::BUCKETHEAD_ZOMBIE), Rivuvov(1, Z::JACK_IN_THE_BOX_ZOMBIE), Rivuvov(1, Z::GARGANTUAR)),
};

/// The endless mode's stage with g steps of difficulty: plain zombies give way to gargantuars.
constexpr PotLayout EndlessLayout(int32_t g) {
    // Zombies and gargantuars always add up to nine, so the total stays at 35 for each g: step 0
    // has eight and one, step 8 has none and nine.
    return Layout(2, 8, 2, Seeds(6, REVERSE_REPEATER), Seeds(2, SNOWPEA), Seeds(1, PEASHOOTER), Seeds(2, THREEPEATER),
                  Seeds(5, SQUASH), Seeds(1, POTATOMINE), Seeds(1, WALLNUT), Seeds(1, PLANTERN), SunPots(1),
                  Rivuvov(kLastEndlessStep - g, Z::ZOMBIE), Rivuvov(5, Z::BUCKETHEAD_ZOMBIE),
                  Rivuvov(1, Z::JACK_IN_THE_BOX_ZOMBIE), Rivuvov(g + 1, Z::GARGANTUAR));
}

// The first adventure stage has (8 - 6 + 1) * 5 = 15 cells, matched by its 5 + 5 + 4 + 1 vases.
constexpr int32_t FreeCells(const PotLayout& layout) {
    return (layout.lastColumn - layout.firstColumn + 1) * 5;
}
constexpr int32_t PotCount(const PotLayout& layout) {
    int32_t total = 0;
    for (int32_t i = 0; i < layout.lineCount; ++i) total += layout.lines[static_cast<size_t>(i)].count;
    return total;
}
// Checks at compile time the adventure stages, the puzzles and each endless step. With too many
// vases the random pick would run out of cells, and with too few the stage would have gaps.
constexpr bool EveryLayoutFillsItsCells() {
    for (const PotLayout& layout : kAdventureStages) {
        if (PotCount(layout) != FreeCells(layout)) return false;
    }
    for (const PotLayout& layout : kPuzzleLayouts) {
        if (PotCount(layout) != FreeCells(layout)) return false;
    }
    for (int32_t g = 0; g <= kLastEndlessStep; ++g) {
        if (PotCount(EndlessLayout(g)) != FreeCells(EndlessLayout(g))) return false;
    }
    return true;
}
static_assert(EveryLayoutFillsItsCells(), "a vase layout must fill its free cells exactly");

}  // namespace

// Chooses the layout for the mode and stage, closes the columns outside it, places the vases line
// by line and marks some of them last. It reads stageCount but does not advance it, so the caller
// must have done that before asking for the next stage.
void Challenge::ScaryPotterSetUpStage() {
    const GameMode mode = app->mGameMode;
    const bool threeStages = mode == GameMode::VaseBreakerThreeStage || mode == GameMode::QuickPlay35 ||
                             (app->IsAdventureMode() && board->state.level == kAdventureVaseLevel);
    PotLayout layout{};
    if (threeStages) {
        // Stage numbers outside the three adventure stages place nothing and leave
        // initialVaseCount as it was.
        if (stageCount < 0 || stageCount >= static_cast<int32_t>(kAdventureStages.size())) return;
        layout = kAdventureStages[static_cast<size_t>(stageCount)];
    } else if (mode >= GameMode::ScaryPotter1 && mode <= GameMode::ScaryPotter9) {
        // The puzzle modes have consecutive numbers in the order of the table, so the difference
        // from the first is the index.
        layout = kPuzzleLayouts[static_cast<size_t>(ModeNumber(mode) - ModeNumber(GameMode::ScaryPotter1))];
    } else if (mode == GameMode::ScaryPotterEndless) {
        // Stage 25 gives step 2, with six plain zombies and three gargantuars; from stage 80 on
        // the step stays at 8.
        layout = EndlessLayout(std::clamp(stageCount / kStagesPerEndlessStep, 0, kLastEndlessStep));
    } else {
        return;
    }

    // Holds each cell of the board with weight 1. A weight of 0 means closed or taken, and this
    // one array is shared by the calls below, so later lines see what earlier ones used.
    std::array<WeightedRecord, kCellCount> cells{};
    for (int32_t column = 0; column < 9; ++column) {
        for (int32_t row = 0; row < 5; ++row) cells[static_cast<size_t>(column * 5 + row)] = {column, row, 1};
    }
    for (int32_t column = 0; column < 9; ++column) {
        if (column < layout.firstColumn || column > layout.lastColumn) ScaryPotterSkipColumn(column, cells);
    }
    for (int32_t i = 0; i < layout.lineCount; ++i) {
        const PotLine& line = layout.lines[static_cast<size_t>(i)];
        ScaryPotterFillPots(static_cast<int32_t>(line.content), line.zombie, line.seed, line.count, cells);
    }
    // Has to follow the filling, because it chooses among the vases already standing.
    ScaryPotterMarkPots(kLeafLook, layout.leafMarks);
    // Counts what was really placed, which is less than the layout asks for if a vase could not be
    // created.
    initialVaseCount = ScaryPotterPotsLeft();
}

// Places count vases of one content on random open cells. It changes the caller's cells in place,
// which keeps two vases from sharing a cell across calls.
void Challenge::ScaryPotterFillPots(int32_t content, ZombieType zombie, SeedType seed, int32_t count,
                                    std::span<WeightedRecord> cells) {
    for (int32_t i = 0; i < count; ++i) {
        WeightedRecord* cell = PickWeightedRecord(cells.data(), static_cast<int32_t>(cells.size()));
        // No cell has any weight left, so the rest of the line is dropped.
        if (cell == nullptr) return;
        cell->weight = 0;
        GridItem* vase = board->NewGridItem(GridItemType::Vase, cell->x, cell->y);
        if (vase == nullptr) return;
        vase->gridItemState = kPlainLook;
        vase->renderOrder = Board::MakeRenderOrder(kVaseLayer, cell->y, 0);
        vase->zombieType = zombie;
        vase->seedType = seed;
        vase->scaryPotType = content;
        // The sun is decided here and not at opening, so ScaryPotterPotSun can report it
        // beforehand.
        if (content == static_cast<int32_t>(PotContent::Sun)) vase->sunCount = RandomIntRange(1, kMostSunPerVase);
    }
}

void Challenge::ScaryPotterSkipColumn(int32_t column, std::span<WeightedRecord> cells) {
    for (WeightedRecord& cell : cells) {
        if (cell.x == column) cell.weight = 0;
    }
}

// Gives a special look to up to count random vases that still look plain. The leaf look goes only
// to plant vases and the zombie look only to gargantuars, so the look tells the player something
// true about the content.
void Challenge::ScaryPotterMarkPots(int32_t look, int32_t count) {
    std::array<GridItem*, kCellCount> fitting{};
    int32_t found = 0;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        // Vases that already carry a look are left out, so a second call never overwrites an
        // earlier mark.
        if (item->gridItemType != GridItemType::Vase || item->gridItemState != kPlainLook) continue;
        // With any other look nothing fits, and the method changes nothing.
        const bool fits = look == kLeafLook ? item->scaryPotType == static_cast<int32_t>(PotContent::Plant)
                                            : look == kZombieLook && item->zombieType == Z::GARGANTUAR;
        if (fits && found < kCellCount) fitting[static_cast<size_t>(found++)] = item;
    }
    // Keeps the draws below from running out: three marks with only two fitting vases become two.
    count = std::min(count, found);
    std::array<WeightedChoice, kCellCount> picks{};
    for (int32_t i = 0; i < found; ++i) picks[static_cast<size_t>(i)] = {i, 1};
    for (int32_t i = 0; i < count; ++i) {
        // The values drawn are indices into fitting. Clearing the weight of the chosen one makes
        // sure that no vase is drawn twice.
        const int32_t chosen = PickWeightedValue(picks.data(), found);
        picks[static_cast<size_t>(chosen)].weight = 0;
        fitting[static_cast<size_t>(chosen)]->gridItemState = look;
    }
}

int32_t Challenge::ScaryPotterPotsLeft() const {
    int32_t left = 0;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->gridItemType == GridItemType::Vase) ++left;
    }
    return left;
}

// Starts a hammer swing; the vase itself opens later, when ScaryPotterUpdate sees the swing
// finished. Without a hammer animation the vase opens within this call, so the reference passed in
// may then belong to a dead item.
void Challenge::ScaryPotterStrikePot(const GridItem& vase) {
    for (const BreakingVase& slot : breakingVases) {
        // A second strike on a vase that is already being hit is ignored, so one vase takes up no
        // more than one slot.
        if (slot.reanimId != 0 && board->GetVaseAt(slot.column, slot.row) == &vase) {
            Kavo::LogLine("debug: Pot already on the list!");
            return;
        }
    }
    auto free = std::ranges::find_if(breakingVases, [](const BreakingVase& slot) { return slot.reanimId == 0; });
    // With all slots busy the strike is dropped.
    if (free == breakingVases.end()) return;
    // The slot keeps the cell and not a pointer, because the vase may be broken by something else
    // before the hammer lands.
    free->column = vase.gridX;
    free->row = vase.gridY;
    Reanimation* hammer = board->AddReanimation(static_cast<float>(board->GridToPixelX(vase.gridX, vase.gridY)),
                                                static_cast<float>(board->GridToPixelY(vase.gridX, vase.gridY)),
                                                kHammerRenderOrder, ReanimationType::HAMMER, true);
    if (hammer != nullptr) {
        hammer->mOverlayMatrix.m00 = kHammerScale;
        hammer->mOverlayMatrix.m11 = kHammerScale;
        // Holding the last frame keeps the hammer alive after its swing, so the update can see the
        // finished loop and remove it.
        hammer->PlayAnim("anim_open_pot", ReanimLoopType::PlayOnceAndHold, 0, kHammerRate);
        // A hammer with no swing to play would never strike: it goes, and the strike lands at once.
        if (hammer->mFrameCount <= 0) {
            hammer->Die();
            hammer = nullptr;
        }
    }
    board->PlayFoley(Foley::Swing);
    if (hammer == nullptr) {
        // The slot was filled in before the hammer was known to exist, so it is emptied again.
        free->column = free->row = 0;
        if (GridItem* standing = board->GetVaseAt(vase.gridX, vase.gridY)) ScaryPotterOpenPot(*standing);
        return;
    }
    // Set last, because a non-zero id is what marks the slot as used and makes ScaryPotterUpdate
    // watch it.
    free->reanimId = EffectIdOf(hammer);
}

// Lands the strikes whose swing is over and frees their slots.
void Challenge::ScaryPotterUpdate() {
    for (BreakingVase& slot : breakingVases) {
        if (slot.reanimId == 0) continue;
        Reanimation* hammer = ReanimationTryGet(slot.reanimId);
        // A hammer that no longer exists counts as landed; otherwise its slot would stay taken and
        // its vase would never open.
        if (hammer != nullptr && hammer->mLoopCount <= 0) continue;
        // Looks the vase up again by cell. If a blast has broken it in the meantime there is
        // nothing to open, and only the slot is cleared.
        if (GridItem* vase = board->GetVaseAt(slot.column, slot.row)) ScaryPotterOpenPot(*vase);
        slot.column = slot.row = 0;
        if (hammer != nullptr) hammer->Die();
        slot.reanimId = 0;
    }
}

// Releases the content, removes the vase, then tests for the end of the stage, and that order
// matters. A zombie has to be on the board before the test, or the last vase would finish the
// stage while its zombie is still to be fought.
void Challenge::ScaryPotterOpenPot(GridItem& vase) {
    const int32_t column = vase.gridX;
    const int32_t row = vase.gridY;
    const int32_t x = board->GridToPixelX(column, row);
    const int32_t y = board->GridToPixelY(column, row);
    switch (static_cast<PotContent>(vase.scaryPotType)) {
        case PotContent::Sun:
            for (int32_t i = 0; i < vase.sunCount; ++i) {
                // Spreads the coins 15 pixels apart: three of them land at x, x + 15 and x + 30.
                board->AddCoin(x + i * kSunCoinStep, y, CoinType::Sun, CoinMotion::FromPlant);
            }
            break;
        case PotContent::Zombie:
            // Moves the new zombie to the cell of the vase; if none could be added, the vase still
            // breaks.
            if (Zombie* zombie = board->AddZombieInRow(vase.zombieType, row, 0)) zombie->posX = static_cast<float>(x);
            break;
        case PotContent::Plant:
            if (Coin* coin =
                    board->AddCoin(x + kSeedCoinOffset, y, CoinType::UsableSeedPacket, CoinMotion::FromPlant)) {
                coin->usableSeedType = vase.seedType;
            }
            break;
    }
    // Read before the vase dies, since the shatter effect at the end depends on it.
    const int32_t look = vase.gridItemState;
    // Must come before the completion test, which counts the vases left.
    vase.Die();
    // Replaces the shovel hint with the next one as soon as a vase is opened; other advice is left
    // alone.
    if (board->state.adviceId == kShovelAdvice) {
        board->DisplayAdvice(L"[ADVICE_DESTROY_POTS_TO_FINISH_LEVEL]", MessageStyle::HintFast, kDestroyPotsAdvice);
    }
    if (ScaryPotterIsCompleted()) {
        if (!board->IsLastVaseStage()) {
            EndPuzzleStage(column, row);
        } else {
            DropLevelAward(column, row);
        }
    }
    board->PlaySample(SOUND_BONK);
    board->PlayFoley(Foley::VaseBreaking);
    const ParticleType shatter = look == kLeafLook     ? ParticleType::VASESHATTERLEAF
                                 : look == kZombieLook ? ParticleType::VASESHATTERZOMBIE
                                                       : ParticleType::VASESHATTER;
    board->AddParticleSystem(static_cast<float>(x + kShatterOffsetX), static_cast<float>(y), kShatterRenderOrder,
                             shatter);
}

// Opens the vases in the three by three block around a pixel position. A blast in column 4, row 2
// reaches columns 3 to 5 and rows 1 to 3, corners included, and the vases open at once without a
// hammer.
void Challenge::ScaryPotterBlastPots(int32_t x, int32_t y) {
    const int32_t column = board->PixelToGridX(x, y);
    const int32_t row = board->PixelToGridY(x, y);
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->gridItemType != GridItemType::Vase) continue;
        if (std::abs(item->gridX - column) <= 1 && std::abs(item->gridY - row) <= 1) ScaryPotterOpenPot(*item);
    }
}

// ScaryPotterFillPots sets this number only for sun vases.
int32_t Challenge::ScaryPotterPotSun(const GridItem& vase) const {
    return vase.sunCount;
}

// Both conditions are needed: zombies let out of earlier vases can outlive the last vase.
bool Challenge::ScaryPotterIsCompleted() const {
    return ScaryPotterPotsLeft() == 0 && !board->HasLiveRivuvov();
}

// Moves the narrator on by one message per tap. Two of the messages bring in the vases of the next
// stage while the talk is still going on.
void Challenge::ScaryPotterTalkTap() {
    auto* fenk = dynamic_cast<FenkApp*>(app);
    if (fenk == nullptr) return;
    // No further message is left, so the narrator goes and no stage is set up.
    if (!fenk->NarratorTalkNext()) {
        fenk->NarratorLeave();
        return;
    }
    const int32_t line = fenk->mNarratorMessage;
    // Compares the message reached after the step, so the new vases appear together with that
    // line.
    if (line == kSecondStageLine || line == kThirdStageLine) {
        ScaryPotterSetUpStage();
        board->PlayFoley(Foley::Plant);
        board->AddRakeGridItem();
    }
}

// Shown in adventure mode only. The hint stays up until other advice replaces it, which
// ScaryPotterOpenPot does at the next opened vase.
void Challenge::ScaryPotterShovelAdvice() {
    if (app->IsAdventureMode()) {
        board->DisplayAdvice(L"[ADVICE_USE_SHOVEL_ON_POTS]", MessageStyle::HintStay, kShovelAdvice);
    }
}
