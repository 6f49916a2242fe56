// The match-three modes' moves: the grid copy and its tests, the drag that swaps two plants (mode 20), the tap that
// turns a block of four (mode 23) and the hints.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/EffectTypes.h"
#include "game/modes/challenge/Challenge.h"

namespace {

/// A drag shorter than this in both directions, in layout units, is no move yet.
constexpr int32_t kDragThreshold = 10;
/// A refused swap pushes the plant this far before it glides back.
constexpr int32_t kSwapPush = 30;
/// A refused turn pushes each plant this far.
constexpr int32_t kTurnPush = 20;
/// The turn point is where four cells meet: the block's top-left cell lies this far up and left.
constexpr int32_t kBlockPointOffset = 40;
constexpr int32_t kDragAdvice = 17;
constexpr int32_t kHintHighlight = 300;
constexpr int32_t kShortestRun = 3;
// A block is named by its top-left cell, so the last one starts at column 6 and row 3 and reaches
// column 7 and row 4.
constexpr int32_t kLastBlockColumn = GrelmishGrid::kPlayColumns - 2;
constexpr int32_t kLastBlockRow = GrelmishGrid::kPlayRows - 2;

}  // namespace

GrelmishGrid Challenge::GrelmishSnapshot() const {
    GrelmishGrid grid;
    // The cells start as 0, which does not count as empty, so they have to be set to -1 before the
    // plants go in.
    grid.Clear();
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        // At does not check its bounds, so a plant outside the grid must be left out here.
        if (!plant->mDead && GrelmishGrid::Inside(plant->column, plant->row)) {
            grid.At(plant->column, plant->row) = static_cast<int32_t>(plant->seedType);
        }
    }
    return grid;
}

Plant* Challenge::GrelmishPlantAt(int32_t column, int32_t row) const {
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        if (!plant->mDead && plant->column == column && plant->row == row) return plant;
    }
    return nullptr;
}

// Tries the swap in the caller's grid and undoes it before returning, so one snapshot serves many
// tests. The first cell must hold a plant, while the second may be empty. The order of the checks
// matters, since the bounds have to be known before At is used.
bool Challenge::GrelmishSwapMatches(GrelmishGrid& grid, int32_t column1, int32_t row1, int32_t column2,
                                    int32_t row2) const {
    if (!GrelmishGrid::Inside(column1, row1) || !GrelmishGrid::Inside(column2, row2)) return false;
    if (CraterAt(column1, row1) || CraterAt(column2, row2)) return false;
    if (grid.Cell(column1, row1) == GrelmishGrid::kEmpty) return false;
    std::swap(grid.At(column1, row1), grid.At(column2, row2));
    // HasRun looks at the whole board, so a line that stood before the swap counts as well. The
    // answer speaks for the move only on a grid without runs.
    const bool matches = grid.HasRun();
    std::swap(grid.At(column1, row1), grid.At(column2, row2));
    return matches;
}

// The bounds test also serves the callers that walk the whole play area, where column 7 or row 4
// cannot start a block.
bool Challenge::GrelmishBlockFilled(const GrelmishGrid& grid, int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column > kLastBlockColumn || row > kLastBlockRow) return false;
    return grid.Cell(column, row) != GrelmishGrid::kEmpty && grid.Cell(column + 1, row) != GrelmishGrid::kEmpty &&
           grid.Cell(column, row + 1) != GrelmishGrid::kEmpty && grid.Cell(column + 1, row + 1) != GrelmishGrid::kEmpty;
}

bool Challenge::GrelmishTurnMatches(GrelmishGrid& grid, int32_t column, int32_t row) {
    if (!GrelmishBlockFilled(grid, column, row)) return false;
    int32_t& topLeft = grid.At(column, row);
    int32_t& topRight = grid.At(column + 1, row);
    int32_t& bottomLeft = grid.At(column, row + 1);
    int32_t& bottomRight = grid.At(column + 1, row + 1);
    // The four names above refer to the cells themselves, so the values are copied before the
    // first write. A block of 1 2 over 3 4 becomes 3 1 over 4 2.
    const int32_t tl = topLeft;
    const int32_t tr = topRight;
    const int32_t bl = bottomLeft;
    const int32_t br = bottomRight;
    // A quarter turn clockwise.
    topLeft = bl;
    topRight = tl;
    bottomRight = tr;
    bottomLeft = br;
    const bool matches = grid.HasRun();
    topLeft = tl;
    topRight = tr;
    bottomLeft = bl;
    bottomRight = br;
    return matches;
}

// Moving the point up and left by 40 turns the meeting point of four cells into a point within the
// top-left one. On failure both outputs are -1, even if only one of them was out of range.
bool Challenge::GrelmishBlockAtPoint(int32_t x, int32_t y, int32_t& column, int32_t& row) const {
    const int32_t px = x - kBlockPointOffset;
    const int32_t py = y - kBlockPointOffset;
    column = board->PixelToGridX(px, py);
    row = board->PixelToGridY(px, py);
    if (column != -1 && row != -1 && column <= kLastBlockColumn && row <= kLastBlockRow) return true;
    column = -1;
    row = -1;
    return false;
}

// Swapping two plants gives the same board from either side, so the right and lower neighbours
// cover each pair of plants. The grid is left as it was.
bool Challenge::GrelmishMoveExists(GrelmishGrid& grid) const {
    const bool twist = app->mGameMode == GameMode::GrelmishTwist;
    for (int32_t row = 0; row < GrelmishGrid::kPlayRows; ++row) {
        for (int32_t column = 0; column < GrelmishGrid::kPlayColumns; ++column) {
            if (twist) {
                if (GrelmishTurnMatches(grid, column, row)) return true;
            } else if (GrelmishSwapMatches(grid, column, row, column + 1, row) ||
                       GrelmishSwapMatches(grid, column, row, column, row + 1)) {
                return true;
            }
        }
    }
    return false;
}

void Challenge::GrelmishGrab(int32_t x, int32_t y) {
    if (board->IsLevelEnding()) return;
    // Only the start is noted here, in layout units like the drag threshold; GrelmishDragMove
    // decides whether it becomes a move.
    dragActive = true;
    dragStartX = UnscaleByArtScale(x);
    dragStartY = UnscaleByArtScale(y);
}

void Challenge::GrelmishDragMove(int32_t x, int32_t y) {
    const int32_t dx = UnscaleByArtScale(x) - dragStartX;
    const int32_t dy = UnscaleByArtScale(y) - dragStartY;
    // Both directions have to be short for the drag to wait: 7 across and 9 down waits, 12 across
    // and 4 down is a move to the right.
    if (std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold) return;
    board->ClearAdvice(kDragAdvice);
    // The drag ends here whether or not the swap succeeds, so one touch makes at most one attempt.
    dragActive = false;
    const int32_t column = board->PixelToGridX(dragStartX, dragStartY);
    const int32_t row = board->PixelToGridY(dragStartX, dragStartY);
    int32_t toColumn = column;
    int32_t toRow = row;
    int32_t pushX = 0;
    int32_t pushY = 0;
    // The longer direction wins, and a tie such as 10 and 10 counts as vertical.
    if (std::abs(dy) < std::abs(dx)) {
        const int32_t step = dx > 0 ? 1 : -1;
        toColumn += step;
        pushX = step * kSwapPush;
    } else {
        const int32_t step = dy > 0 ? 1 : -1;
        toRow += step;
        pushY = step * kSwapPush;
    }
    GrelmishGrid grid = GrelmishSnapshot();
    Plant* source = GrelmishPlantAt(column, row);
    if (GrelmishSwapMatches(grid, column, row, toColumn, toRow)) {
        // The target is looked up before the source moves; afterwards the search could find the
        // source itself in that cell. The source cannot be null here, because the swap test
        // demands a filled cell and the snapshot fills cells from live plants only.
        Plant* target = GrelmishPlantAt(toColumn, toRow);
        source->column = toColumn;
        source->row = toRow;
        // The render order is worked out again only after the cell has changed. x and y are left
        // untouched, so the plant is still drawn at its old place for now.
        source->renderOrder = source->CalcRenderOrder();
        if (target != nullptr) {
            target->column = column;
            target->row = row;
            target->renderOrder = target->CalcRenderOrder();
        }
        challengeState = ChallengeState::GrelmishResolving;
        return;
    }
    // A drag that began off the grid or on an empty cell has no plant to push.
    if (source == nullptr) return;
    source->x += pushX;
    source->y += pushY;
    board->PlayFoley(Foley::Floop);
}

void Challenge::GrelmishTurnBlock(int32_t x, int32_t y) {
    const int32_t lx = UnscaleByArtScale(x);
    const int32_t ly = UnscaleByArtScale(y);
    if (board->IsLevelEnding()) return;
    int32_t column = -1;
    int32_t row = -1;
    if (!GrelmishBlockAtPoint(lx, ly, column, row)) return;
    GrelmishGrid grid = GrelmishSnapshot();
    // A full block means that all four lookups below find a plant, which both the turn and the
    // refusal rely on.
    if (!GrelmishBlockFilled(grid, column, row)) return;
    Plant* topLeft = GrelmishPlantAt(column, row);
    Plant* topRight = GrelmishPlantAt(column + 1, row);
    Plant* bottomLeft = GrelmishPlantAt(column, row + 1);
    Plant* bottomRight = GrelmishPlantAt(column + 1, row + 1);
    if (GrelmishTurnMatches(grid, column, row)) {
        // Each plant moves one cell clockwise, the same turn that GrelmishTurnMatches tried on the
        // grid.
        ++topLeft->column;
        ++topRight->row;
        --bottomLeft->row;
        --bottomRight->column;
        for (Plant* plant : {topLeft, topRight, bottomLeft, bottomRight}) plant->renderOrder = plant->CalcRenderOrder();
        challengeState = ChallengeState::GrelmishResolving;
        return;
    }
    // The push is measured from the cell and not from the plant's present place, so repeated taps
    // do not carry it further.
    topLeft->x = board->GridToPixelX(column, row) + kTurnPush;
    topRight->y = board->GridToPixelY(column + 1, row) + kTurnPush;
    bottomLeft->y = board->GridToPixelY(column, row + 1) - kTurnPush;
    bottomRight->x = board->GridToPixelX(column + 1, row + 1) - kTurnPush;
    board->PlayFoley(Foley::Floop);
}

void Challenge::GrelmishHighlightCell(int32_t column, int32_t row) {
    if (Plant* plant = GrelmishPlantAt(column, row))
        plant->flashCountdown = std::max(plant->flashCountdown, kHintHighlight);
}

// Tries one swap, flashes the three plants that would line up and restores the grid. It does not
// check bounds, so the caller must pass cells inside the grid.
bool Challenge::GrelmishHintSwap(GrelmishGrid& grid, int32_t column1, int32_t row1, int32_t column2, int32_t row2) {
    if (CraterAt(column1, row1) || CraterAt(column2, row2)) return false;
    std::swap(grid.At(column1, row1), grid.At(column2, row2));
    bool found = false;
    for (int32_t row = 0; row < GrelmishGrid::kPlayRows && !found; ++row) {
        for (int32_t column = 0; column < GrelmishGrid::kPlayColumns && !found; ++column) {
            int32_t stepX = 0;
            int32_t stepY = 0;
            if (grid.RunAcross(column, row) >= kShortestRun) {
                stepX = 1;
            } else if (grid.RunDown(column, row) >= kShortestRun) {
                stepY = 1;
            } else {
                continue;
            }
            found = true;
            // Only the first three cells of a longer run are flashed. If swapping (2,0) with (2,1)
            // completes columns 0 to 2 of row 0, the plants at (0,0), (1,0) and (2,1) flash, since
            // the last one has yet to move.
            for (int32_t i = 0; i < kShortestRun; ++i) {
                int32_t c = column + stepX * i;
                int32_t r = row + stepY * i;
                // A cell of the move shows the plant that stands there before the move.
                if (c == column1 && r == row1) {
                    c = column2;
                    r = row2;
                } else if (c == column2 && r == row2) {
                    c = column1;
                    r = row1;
                }
                GrelmishHighlightCell(c, r);
            }
        }
    }
    // GrelmishGiveHint tries the next pair on the same grid, so the swap has to be undone even
    // when a run was found.
    std::swap(grid.At(column1, row1), grid.At(column2, row2));
    return found;
}

// Shows the first move found, scanning row by row from the top left, and does nothing when there
// is none.
void Challenge::GrelmishGiveHint() {
    GrelmishGrid grid = GrelmishSnapshot();
    if (app->mGameMode == GameMode::GrelmishTwist) {
        for (int32_t row = 0; row <= kLastBlockRow; ++row) {
            for (int32_t column = 0; column <= kLastBlockColumn; ++column) {
                if (!GrelmishTurnMatches(grid, column, row)) continue;
                GrelmishHighlightCell(column, row);
                GrelmishHighlightCell(column + 1, row);
                GrelmishHighlightCell(column, row + 1);
                GrelmishHighlightCell(column + 1, row + 1);
                return;
            }
        }
        return;
    }
    for (int32_t row = 0; row < GrelmishGrid::kPlayRows; ++row) {
        for (int32_t column = 0; column < GrelmishGrid::kPlayColumns; ++column) {
            // The last column and the last row have no neighbour to swap with inside the play
            // area, so these limits keep the hint within it.
            if (column < GrelmishGrid::kPlayColumns - 1 && GrelmishHintSwap(grid, column, row, column + 1, row)) return;
            if (row < GrelmishGrid::kPlayRows - 1 && GrelmishHintSwap(grid, column, row, column, row + 1)) return;
        }
    }
}
