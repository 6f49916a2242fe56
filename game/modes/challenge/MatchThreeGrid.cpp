/*
 * Finds lines of equal kinds by measuring each one from its first cell only, so HasRun can pass
 * over the play area once and stop at the first line that is long enough.
 */
#include "game/modes/challenge/MatchThreeGrid.h"

namespace {

constexpr int32_t kShortestRun = 3;

}  // namespace

int32_t GrelmishGrid::RunAcross(int32_t column, int32_t row) const {
    const int32_t kind = Cell(column, row);
    // Cell gives -1 beyond the edges, so column 0 can start a run. Equal kinds in columns 3 to 5
    // give 3, 0 and 0.
    if (kind == kEmpty || Cell(column - 1, row) == kind) return 0;
    int32_t length = 1;
    while (Cell(column + length, row) == kind) ++length;
    return length;
}

int32_t GrelmishGrid::RunDown(int32_t column, int32_t row) const {
    const int32_t kind = Cell(column, row);
    if (kind == kEmpty || Cell(column, row - 1) == kind) return 0;
    int32_t length = 1;
    while (Cell(column, row + length) == kind) ++length;
    return length;
}

bool GrelmishGrid::HasRun() const {
    for (int32_t row = 0; row < kPlayRows; ++row) {
        for (int32_t column = 0; column < kPlayColumns; ++column) {
            if (RunAcross(column, row) >= kShortestRun || RunDown(column, row) >= kShortestRun) return true;
        }
    }
    return false;
}
