/*
 * Converts between grid cells and pixels, and answers questions about the level's layout, its
 * tools and what is alive on the board. The cell conversions first let ZenGarden answer in garden
 * places, then branch on roof, pool or plain lawn from state.background, so both directions must
 * keep the same branches. Counts and searches walk the live items of the object pools. The methods
 * that add grid items go through NewGridItem, which can refuse, and its null is passed on to their
 * callers.
 */
#include <algorithm>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/garden/ZenGarden.h"

namespace {

using enum BackgroundType;

// The level state keeps the background as a plain integer, so each kind is cast for the
// comparison.
bool BackgroundIn(int32_t background, std::initializer_list<BackgroundType> kinds) {
    return std::ranges::any_of(kinds,
                               [background](BackgroundType kind) { return background == static_cast<int32_t>(kind); });
}

bool ModeIn(GameMode mode, std::initializer_list<int32_t> numbers) {
    return std::ranges::find(numbers, ModeNumber(mode)) != numbers.end();
}

/// The roof's rows drop 20 pixels a column towards the left edge until column 5.
constexpr int32_t kRoofSlopeColumn = 5;
constexpr int32_t kRoofSlopeStep = 20;
/// The roof's slope ends this far right of the playing area's left edge.
constexpr int32_t kRoofSlopeEndOffset = 440;

template <typename T, typename Predicate>
int32_t CountLive(const ObjectPool<T>& pool, Predicate&& predicate) {
    int32_t count = 0;
    for (const T& item : pool.Live()) {
        if (predicate(item)) ++count;
    }
    return count;
}

// Guards the indexing of gridSquareType, which has no bounds check of its own; call it before
// reading a cell whose column or row came from a caller.
bool IsValidCell(int32_t column, int32_t row) {
    return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
}

}  // namespace

bool Board::IsZenGardenLayout() const {
    return app->mGameMode == GameMode::ZenGarden &&
           BackgroundIn(state.background, {MushroomGarden, Greenhouse, Aquarium});
}

int32_t Board::ScreenMarginX() {
    return kScreenMarginX;
}

/// The garden's own cells, for the places of the zen garden; null otherwise.
const ZenGarden* Board::GardenLayout() const {
    // The null doubles as the test for the ordinary grid: the four conversions below fall through
    // to the lawn arithmetic when they get it. They would do the same if the garden layout were on
    // but GetZenGarden returned null.
    return IsZenGardenLayout() ? app->GetZenGarden() : nullptr;
}

int32_t Board::GridToPixelX(int32_t column, int32_t row) const {
    if (const ZenGarden* garden = GardenLayout()) return garden->SpotPixelX(column, row);
    return kBoardFieldLeft + column * kColumnWidth;
}

int32_t Board::GridToPixelY(int32_t column, int32_t row) const {
    if (const ZenGarden* garden = GardenLayout()) return garden->SpotPixelY(column, row);
    int32_t y;
    if (StageHasRoof()) {
        // Column 2 lies (5 - 2) * 20 = 60 pixels lower than the flat part, and columns 5 and up
        // get no drop. Roof rows use the pool's row height, not the lawn's.
        const int32_t slope = column < kRoofSlopeColumn ? (kRoofSlopeColumn - column) * kRoofSlopeStep : 0;
        y = static_cast<int32_t>(static_cast<float>(kBoardFieldTop + row * kPoolRowHeight + slope - 10));
    } else if (StageHasPool()) {
        y = kBoardFieldTop + row * kPoolRowHeight;
    } else {
        y = kBoardFieldTop + row * kRowHeight;
    }
    // Only a cell of the grid is looked up: a column or row off the field is never high ground.
    if (IsValidCell(column, row) &&
        state.gridSquareType[column][row] == static_cast<int32_t>(GridSquareType::HighGround)) {
        y -= kHighGroundHeight;
    }
    return y;
}

int32_t Board::PixelToGridX(int32_t x, int32_t y) const {
    if (const ZenGarden* garden = GardenLayout()) return garden->SpotColumnAt(x, y);
    // Left of the field gives -1, while anything beyond the right edge is clamped to the last
    // column. Callers that index with the result must handle the -1 or use the KeepOnBoard
    // variant.
    if (x < kBoardFieldLeft) return -1;
    return std::clamp((x - kBoardFieldLeft) / kColumnWidth, 0, kGridColumns - 1);
}

int32_t Board::PixelToGridY(int32_t x, int32_t y) const {
    if (const ZenGarden* garden = GardenLayout()) return garden->SpotRowAt(x, y);
    // The column is needed first because on a roof the height of a row depends on it.
    const int32_t column = PixelToGridX(x, y);
    if (column == -1 || y < kBoardFieldTop) return -1;
    if (StageHasRoof()) {
        // One step less than in GridToPixelY: columns 0 to 4 are shifted by 80, 60, 40, 20 and 0
        // pixels. A point above the sloped row 0 but inside the field gives a quotient of zero or
        // less, which the clamp turns into row 0.
        const int32_t slope =
            column < kRoofSlopeColumn ? (kRoofSlopeColumn - column) * kRoofSlopeStep - kRoofSlopeStep : 0;
        return std::clamp((y - kBoardFieldTop - slope) / kPoolRowHeight, 0, 4);
    }
    // A pool stage has six rows, so the last row is 5 here and 4 on the other layouts.
    if (StageHasPool()) return std::clamp((y - kBoardFieldTop) / kPoolRowHeight, 0, 5);
    return std::clamp((y - kBoardFieldTop) / kRowHeight, 0, 4);
}

int32_t Board::PixelToGridXKeepOnBoard(int32_t x, int32_t y) const {
    return std::max(PixelToGridX(x, y), 0);
}

int32_t Board::PixelToGridYKeepOnBoard(int32_t x, int32_t y) const {
    // x is moved onto the field before the lookup. Otherwise a point left of the field would get
    // column -1, PixelToGridY would answer -1 whatever y is, and the result would be row 0 instead
    // of the row the point is level with.
    return std::max(PixelToGridY(std::max(x, kBoardFieldLeft), y), 0);
}

// Gives a smooth height for things that move along a row, where GridToPixelY jumps from column to
// column. Off the roof x is ignored and column 0 stands for the whole row, including its
// high-ground lift.
float Board::RowToPixelYAtX(int32_t x, int32_t row) const {
    if (!StageHasRoof()) return static_cast<float>(GridToPixelY(0, row));
    const int32_t slopeEnd = kBoardOffsetX + kRoofSlopeEndOffset;
    // Column 8 lies on the flat part, so it gives the row's base height. Left of the slope's end
    // each pixel adds a quarter: 100 pixels to the left is 25 pixels lower on the screen.
    float y = static_cast<float>(GridToPixelY(8, row));
    if (x < slopeEnd) y += static_cast<float>(slopeEnd - x) * 0.25f;
    return y;
}

bool Board::StageIsNight() const {
    return BackgroundIn(state.background, {Night, Fog, RoofNight, MushroomGarden});
}
bool Board::StageHasPool() const {
    return BackgroundIn(state.background, {Pool, Fog});
}
bool Board::StageHasRoof() const {
    return BackgroundIn(state.background, {Roof, RoofNight});
}

bool Board::StageHasFog() const {
    return state.background == static_cast<int32_t>(Fog) && !app->IsStormyNightLevel() && !ModeIn(app->mGameMode, {21});
}

bool Board::StageHasGraveStones() const {
    // The background decides first; the excluded modes matter only on the plain night lawn.
    if (state.background != static_cast<int32_t>(Night)) return false;
    return !app->IsWallnutBowlingLevel() && !ModeIn(app->mGameMode, {20, 23, 25, 30, 31, 34}) &&
           !app->IsIZombieLevel() && !app->IsScaryPotterLevel();
}

bool Board::HasNoShovel() const {
    return app->IsFinalBossLevel() || app->IsEndOfAreaLevel() || app->mGameMode == GameMode::CanYouDigIt ||
           app->IsWallnutBowlingLevel() || app->IsLittleTroubleLevel() || app->IsStormyNightLevel() ||
           app->IsBungeeBlitzLevel() || ModeIn(app->mGameMode, {21, 25, 26});
}

bool Board::IsAdventureOrQuickPlay() const {
    return app->IsAdventureMode() || app->IsQuickPlayMode();
}

// A lower column means more of the field is covered. Mode 41 starts at 6 and other modes outside
// adventure and quick play at 5; within those two, level 31 still gives 6, level 32 gives 5 and
// level 37 gives 4.
int32_t Board::GetFogStartColumn() const {
    if (ModeIn(app->mGameMode, {41})) return 6;
    if (!IsAdventureOrQuickPlay()) return 5;
    if (state.level <= 31) return 6;
    if (state.level <= 36) return 5;
    return 4;
}

int32_t Board::GetSeedBankSlotX(int32_t index) {
    return kSeedBankFirstSlotX + index * kSeedPacketWidth;
}

int32_t Board::GetSeedBankExtraWidth() const {
    const int32_t packets = seedBank->numPackets;
    if (packets <= 6) return 0;
    // Packets beyond six each add a slot width, and from the eighth on one more pixel each: 7
    // packets give one width plus 0, 10 packets give four widths plus 3.
    return (packets - 6) * kSeedBankExtraSlotWidth + packets - 7;
}

int32_t Board::GetSeedPacketPositionX(int32_t index) const {
    const int32_t packets = seedBank->numPackets;
    // The spacing tightens as the bank fills: the base value plus 8 for up to seven packets, plus
    // 5 for eight, and the bare base value for nine or more.
    int32_t pitch = kSeedPacketHeight;
    if (packets < 8) {
        pitch += 8;
    } else if (packets == 8) {
        pitch += 5;
    }
    return index * pitch;
}

bool Board::IsZenToolAvailable(int32_t toolIndex) const {
    if (app->mGameMode != GameMode::ZenGarden) return false;
    const PlayerProfile* profile = app->mPlayerInfo;
    // Without a profile there are no purchases to read, so only tool 6, which needs none, is
    // offered.
    if (profile == nullptr) return toolIndex == 6;
    auto bought = [profile](int32_t item) { return profile->purchases[static_cast<size_t>(item)] > 0; };
    switch (toolIndex) {
        case 6:
            return true;
        case 7:
            return bought(21);
        case 8:
            return bought(22);
        case 9:
            return bought(23);
        case 10:
            return bought(29);
        case 11:
            return bought(24);
        case 13:
            return bought(26);
        case 15:
            // Either of two purchases unlocks this tool, so it doesn't go through the single-item
            // check.
            return profile->purchases[25] != 0 || profile->purchases[28] != 0;
        // The money sign is hidden while the garden's introduction runs.
        case 12: {
            const ZenGarden* garden = app->GetZenGarden();
            return app->HasFinishedAdventure() && (garden == nullptr || !garden->introActive);
        }
        default:
            return false;
    }
}

int32_t Board::GetRestCameraX() const {
    if (app->mGameMode == GameMode::ZenGarden || ModeIn(app->mGameMode, {44})) return 0;
    return -kScreenMarginX;
}

int32_t Board::GetStreetStartCameraX() const {
    return (kScreenMarginX > 0 ? 2 : 0) - ScaleByArtScale(kCameraExtraX);
}

int32_t Board::GetStreetCameraX() const {
    return kStreetCameraX - kScreenWidth - ScaleByArtScale(kCameraExtraX) - (kScreenMarginX > 0 ? 2 : 0);
}

int32_t Board::GetIntroStartCameraX() const {
    return introSequence->PansFromHouse() ? GetStreetStartCameraX() : GetRestCameraX();
}

// Cursor types 9 to 16 map to tools 6 to 13, the numbering that IsZenToolAvailable takes. Types
// outside the listed ranges, such as 7 and 8, give 0.
int32_t Board::GetToolForCursor(int32_t cursorType) {
    if (cursorType >= 1 && cursorType <= 5) return 1;
    if (cursorType == 6) return 5;
    if (cursorType >= 9 && cursorType <= 16) return cursorType - 3;
    return 0;
}

bool Board::HasLiveRivuvov() const {
    return CountLive(zombies, [](const Zombie& zombie) {
               return zombie.hasHead && !zombie.IsDeadOrDying() && !zombie.hypnotised;
           }) > 0;
}

int32_t Board::CountRivuvovOnBoard() const {
    // Counts on the app's current board, not on this object, and so answers 0 when there is none;
    // HasLiveRivuvov looks at this board's own pool.
    const Board* board = app->mBoard;
    if (board == nullptr) return 0;
    return CountLive(board->zombies, [](const Zombie& zombie) {
        return zombie.hasHead && !zombie.IsDeadOrDying() && !zombie.hypnotised && zombie.IsOnBoard();
    });
}

int32_t Board::CountGargantuars() const {
    const Board* board = app->mBoard;
    if (board == nullptr) return 0;
    return CountLive(board->zombies, [](const Zombie& zombie) {
        // Hypnotised gargantuars are counted too, unlike in CountRivuvovOnBoard.
        return zombie.hasHead && !zombie.IsDeadOrDying() && zombie.IsOnBoard() && IsGargantuarType(zombie.zombieType);
    });
}

// Pass null to accept a touch with any cursor, or a cursor to accept only the touch that owns it.
// The search stops at the first match, so null also comes back when that touch holds no plant id.
// The cursor is compared by address, so a copy of it would never match.
Plant* Board::GetPlantInCursor(const HeldItemCursor* cursor) const {
    for (const BoardTouch& touch : touches) {
        if (touch.cursor.cursorType != CursorType::PlantFromGlove) continue;
        if (cursor != nullptr && cursor != &touch.cursor) continue;
        return touch.cursor.gardenPlantId != 0 ? plants.TryGet(touch.cursor.gardenPlantId) : nullptr;
    }
    return nullptr;
}

ZombieType Board::ZombieTypeFromSeed(SeedType seed) {
    return IsZombieSeedType(seed) ? Challenge::IZombieZombieTypeOfPacket(seed) : ZombieType::None;
}

FenkMower* Board::GetFenkMowerInRow(int32_t row) const {
    for (FenkMower& mower : mowers.Live()) {
        if (mower.row == row) return &mower;
    }
    return nullptr;
}

namespace {
// Idle means neither triggered nor squished, so a mower in any other state counts, not just a
// ready one.
bool IsIdle(const FenkMower& mower) {
    return mower.mowerState != MowerState::Triggered && mower.mowerState != MowerState::Squished;
}
}  // namespace

int32_t Board::CountIdleFenkMowers() const {
    return CountLive(mowers, IsIdle);
}

FenkMower* Board::GetLowestIdleFenkMower() const {
    FenkMower* lowest = nullptr;
    for (FenkMower& mower : mowers.Live()) {
        // Lowest means lowest on the screen, that is the largest row number. With two in the same
        // row the first one found is kept.
        if (IsIdle(mower) && (lowest == nullptr || mower.row > lowest->row)) lowest = &mower;
    }
    return lowest;
}

GridItem* Board::GetGridItemAt(GridItemType type, int32_t column, int32_t row) const {
    for (GridItem& item : gridItems.Live()) {
        if (item.gridItemType == type && item.gridX == column && item.gridY == row) return &item;
    }
    return nullptr;
}

GridItem* Board::GetRake() const {
    for (GridItem& item : gridItems.Live()) {
        if (item.gridItemType == GridItemType::Rake) return &item;
    }
    return nullptr;
}

int32_t Board::CountGraveStones() const {
    return CountLive(gridItems, [](const GridItem& item) { return item.gridItemType == GridItemType::GraveStone; });
}

// Does not look at what the cell holds; callers that care ask CanAddGraveStoneAt first. The render
// order is left for the caller to set, and a null result must be handled, since a full pool is an
// expected case.
GridItem* Board::NewGridItem(GridItemType type, int32_t column, int32_t row) {
    // The saved level takes at most the pool's 128 items, so a full pool refuses rather than grows.
    if (gridItems.IsFull()) return nullptr;
    GridItem* item = gridItems.Alloc();
    item->app = app;
    item->board = this;
    item->gridItemType = type;
    item->gridX = column;
    item->gridY = row;
    return item;
}

GridItem* Board::AddGraveStone(int32_t column, int32_t row) {
    GridItem* stone = NewGridItem(GridItemType::GraveStone, column, row);
    if (stone == nullptr) return nullptr;
    stone->gridItemCounter = -Kavo::RandomInt(50);  // below 0: not risen yet
    stone->renderOrder = MakeRenderOrder(kRenderLayerGraveStone, row, 3);
    return stone;
}

GridItem* Board::AddCrater(int32_t column, int32_t row) {
    GridItem* crater = NewGridItem(GridItemType::Crater, column, row);
    if (crater != nullptr) crater->renderOrder = MakeRenderOrder(kRenderLayerCrater, row, 0);
    return crater;
}

GridItem* Board::AddLadder(int32_t column, int32_t row) {
    GridItem* ladder = NewGridItem(GridItemType::Ladder, column, row);
    if (ladder != nullptr) ladder->renderOrder = MakeRenderOrder(kRenderLayerLadder, row, 0);
    return ladder;
}

bool Board::CanAddGraveStoneAt(int32_t column, int32_t row) const {
    // Must come before the ground lookup, as that indexes the array with these numbers.
    if (!IsValidCell(column, row)) return false;
    const int32_t ground = state.gridSquareType[column][row];
    if (ground != static_cast<int32_t>(GridSquareType::Grass) &&
        ground != static_cast<int32_t>(GridSquareType::HighGround)) {
        return false;
    }
    // Only gravestones, craters and ladders block the cell; a plant or another kind of grid item
    // does not count here.
    return CountLive(gridItems, [column, row](const GridItem& item) {
               return item.gridX == column && item.gridY == row &&
                      (item.gridItemType == GridItemType::GraveStone || item.gridItemType == GridItemType::Crater ||
                       item.gridItemType == GridItemType::Ladder);
           }) == 0;
}

// Picks rows by drawing until a free one comes up, so rejected draws also use up numbers of the
// caller's generator and the count of draws depends on what the column already holds. Fewer than
// count stones are placed when the column fills up or the item pool is full.
void Board::AddGraveStonesInColumn(int32_t column, int32_t count, Kavo::MersenneTwister& generator) {
    auto anyRowFree = [this, column] {
        for (int32_t row = 0; row < kGridRows; ++row) {
            if (CanAddGraveStoneAt(column, row)) return true;
        }
        return false;
    };
    // Drawing until `count` are placed would never end in a column with fewer free cells.
    for (int32_t placed = 0; placed < count && anyRowFree();) {
        const auto row = static_cast<int32_t>(generator.NextBelow(kGridRows));
        if (!CanAddGraveStoneAt(column, row)) continue;
        // The pool is full. The cell would stay free and the loop condition true, so without this
        // return the loop would never end.
        if (AddGraveStone(column, row) == nullptr) return;
        ++placed;
    }
}

// Measures horizontal overlap only, from element 0 as the left edge and element 2 as the width. A
// negative result is the width of the gap: 10 to 60 against 40 to 90 gives 20, while 10 to 60
// against 70 to 90 gives -10.
int32_t GetRectOverlap(const std::array<int32_t, 4>& a, const std::array<int32_t, 4>& b) {
    const auto& left = a[0] < b[0] ? a : b;
    const auto& right = a[0] < b[0] ? b : a;
    const int32_t leftEnd = left[0] + left[2];
    // The min covers a right-hand rectangle that ends inside the left one: 20 to 30 within 10 to
    // 60 overlaps by 10, not by 40.
    const int32_t end = right[0] < leftEnd ? std::min(leftEnd, right[0] + right[2]) : leftEnd;
    return end - right[0];
}
