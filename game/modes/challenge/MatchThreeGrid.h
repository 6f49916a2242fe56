#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// A scratch copy of the match-three board: the seed type of each cell's plant (column * 6 + row), -1 for none.
/// Rules make one on the stack, change single cells to test a move and put them back.
struct GrelmishGrid {
    static constexpr int32_t kColumns = 9;
    static constexpr int32_t kRows = 6;
    /// The play area: columns 0..7 and rows 0..4; column 8 and row 5 stay empty.
    static constexpr int32_t kPlayColumns = 8;
    static constexpr int32_t kPlayRows = 5;
    static constexpr int32_t kEmpty = -1;

    std::array<int32_t, kColumns * kRows> cells{};

    static bool Inside(int32_t column, int32_t row) {
        return column >= 0 && column < kColumns && row >= 0 && row < kRows;
    }
    /// The cell's kind; -1 outside the grid.
    int32_t Cell(int32_t column, int32_t row) const {
        return Inside(column, row) ? cells[static_cast<size_t>(column * kRows + row)] : kEmpty;
    }
    int32_t& At(int32_t column, int32_t row) { return cells[static_cast<size_t>(column * kRows + row)]; }
    void Clear() { cells.fill(kEmpty); }

    /// The run's length rightwards from its first cell; 0 when the cell is empty or not the run's first.
    int32_t RunAcross(int32_t column, int32_t row) const;
    /// The same downwards.
    int32_t RunDown(int32_t column, int32_t row) const;
    /// A run of 3 or more anywhere in the play area.
    bool HasRun() const;
};
