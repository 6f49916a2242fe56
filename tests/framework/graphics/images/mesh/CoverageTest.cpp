/*
 * Checks the first two stages of mesh building: marking which grid cells a picture covers, and
 * joining the marked runs of each row into regions. The coverage tests paint a Picture, run
 * MarkCoverage on a 16 by 16 grid and compare the marked cells as a list. The region tests start
 * from grids drawn as text and compare the linked spans row by row. Lists are compared in order,
 * so expected cells must be written row by row, left to right.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/framework/graphics/images/mesh/MeshGrids.h"

namespace Kavo {
namespace {

using Testing::GridFrom;
using Testing::GridPoints;
using Testing::LinkedSpans;

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// Gives (column, row) pairs with the rows in the outer loop, which fixes the order of every
// expected list.
GridPoints MarkedCells(const CoverageGrid& grid) {
    GridPoints cells;
    for (int32_t r = 0; r < grid.gridHeight; ++r) {
        for (int32_t c = 0; c < grid.gridWidth; ++c) {
            if (grid.IsMarked(c, r)) cells.emplace_back(c, r);
        }
    }
    return cells;
}

struct Picture {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;

    Picture(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    void Set(int32_t x, int32_t y, uint32_t p = kOpaqueWhite) { pixels[static_cast<size_t>(y * width + x)] = p; }
    // In a 64-pixel cel a grid cell is 4 pixels; a pixel inside it, away from its borders, marks that cell only.
    void MarkCell(int32_t c, int32_t r) { Set(4 * c + 1, 4 * r + 1); }
    // The view points into the picture's own pixels, so it must not outlive the picture.
    MeshPixels View() const { return {pixels.data(), width, height}; }

    // Treats the whole picture as one cel, so a cell covers width / 16 by height / 16 pixels.
    CoverageGrid Coverage(MeshKind kind = MeshKind::Visible, float threshold = kMeshFullCelPercent) const {
        CoverageGrid grid;
        AlphaMeshBuilder::MarkCoverage(grid, View(), TRect<int32_t>(0, 0, width, height), 16, 16, kind, threshold);
        return grid;
    }
};

// With one pixel a cell, the neighbours show up as separate cells. At the corners the neighbours
// off the grid are dropped, so (0, 0) marks three cells and nothing wraps to another row.
TEST(MeshCoverage, ACountedPixelAlsoMarksItsFourNeighbourCells) {
    struct Case {
        int32_t x, y;
        GridPoints cells;  // row by row
    };
    const Case cases[] = {
        {5, 7, {{5, 6}, {4, 7}, {5, 7}, {6, 7}, {5, 8}}},
        {0, 0, {{0, 0}, {1, 0}, {0, 1}}},
        {15, 15, {{15, 14}, {14, 15}, {15, 15}}},
    };
    for (const Case& c : cases) {
        Picture picture(16, 16);  // one pixel a cell
        picture.Set(c.x, c.y);
        EXPECT_EQ(MarkedCells(picture.Coverage()), c.cells) << c.x << ", " << c.y;
    }
}

// Column 2 has rows 4 and 6 marked and gains row 5. Column 5 keeps rows 5 and 6 open, and row 10
// keeps column 10 open.
TEST(MeshCoverage, SingleGapsFillDownColumnsOnly) {
    Picture picture(64, 64);
    for (int32_t r : {4, 6}) picture.MarkCell(2, r);    // gap of one: filled
    for (int32_t r : {4, 7}) picture.MarkCell(5, r);    // gap of two: left
    for (int32_t c : {9, 11}) picture.MarkCell(c, 10);  // gap across a row: left
    EXPECT_EQ(MarkedCells(picture.Coverage()), (GridPoints{{2, 4}, {5, 4}, {2, 5}, {2, 6}, {5, 7}, {9, 10}, {11, 10}}));
}

TEST(MeshCoverage, ANearlyFullOrEmptySourceGivesNoMesh) {
    EXPECT_FALSE(Picture(16, 16, kOpaqueWhite).Coverage().HasCells());

    // A wholly transparent picture still gets its grid, with no cell marked. HasCells therefore
    // tells whether a grid was kept, not whether anything in it is marked.
    const CoverageGrid empty = Picture(16, 16).Coverage();
    ASSERT_TRUE(empty.HasCells());
    EXPECT_TRUE(MarkedCells(empty).empty());

    // 217 of 256 cells is 84.8 percent, 218 is 85.2.
    for (const auto& [marked, kept] : {std::pair{217, true}, std::pair{218, false}}) {
        Picture picture(64, 64);
        // Filling in reading order leaves no gap inside a column, so gap filling adds no cells and
        // the count stays exactly the number marked.
        for (int32_t i = 0; i < marked; ++i) picture.MarkCell(i % 16, i / 16);
        EXPECT_EQ(picture.Coverage().HasCells(), kept) << marked;
    }

    // A view without pixels gives no grid at all, even though the rectangle has a size.
    CoverageGrid none;
    AlphaMeshBuilder::MarkCoverage(none, MeshPixels{}, TRect<int32_t>(0, 0, 16, 16), 16, 16, MeshKind::Visible, 85);
    EXPECT_FALSE(none.HasCells());
}

TEST(MeshCoverage, TheAdditiveKindLeavesOutBlackAndTransparentPixels) {
    Picture picture(16, 16);
    picture.Set(2, 2, 0xFF000000);    // opaque black
    picture.Set(8, 8, 0x00FFFFFF);    // transparent white
    picture.Set(13, 13, 0x01000001);  // barely visible, barely coloured
    EXPECT_EQ(MarkedCells(picture.Coverage(MeshKind::Additive)),
              (GridPoints{{13, 12}, {12, 13}, {13, 13}, {14, 13}, {13, 14}}));
    // Opaque black counts for this kind, so two crosses of five cells are marked; transparent
    // white still adds none.
    EXPECT_EQ(MarkedCells(picture.Coverage(MeshKind::Visible)).size(), 10u);
}

// Summing 16 / 100000 a hundred thousand times in float passes 16; the last pixel still lands in the last cell.
TEST(MeshCoverage, AVeryWideCelKeepsItsCellsOnTheGrid) {
    // A cell is 6250 pixels wide here. The last pixel belongs to cell 15, as does its left
    // neighbour, and its other neighbours lie outside the picture, so one cell is expected.
    Picture picture(100000, 1);
    picture.Set(99999, 0);
    EXPECT_EQ(MarkedCells(picture.Coverage()), (GridPoints{{15, 0}}));
}

// An atlas rectangle may reach past its sheet; what lies outside reads as transparent.
TEST(MeshCoverage, PixelsOutsideTheSourceCountAsTransparent) {
    const Picture sheet(8, 8, kOpaqueWhite);
    CoverageGrid grid;
    // The rectangle starts at (4, 4), so sheet pixels 4 to 7 land in cells 0 to 3 both ways and
    // the rest of the 16 by 16 area is off the sheet.
    AlphaMeshBuilder::MarkCoverage(grid, sheet.View(), TRect<int32_t>(4, 4, 16, 16), 16, 16, MeshKind::Visible, 85);
    GridPoints expected;
    for (int32_t r = 0; r <= 4; ++r) {
        for (int32_t c = 0; c <= 4; ++c) {
            // The border pixels mark column 4 and row 4 as neighbours, but (4, 4) touches the
            // block only diagonally and stays clear.
            if (c < 4 || r < 4) expected.emplace_back(c, r);
        }
    }
    EXPECT_EQ(MarkedCells(grid), expected);
}

struct SpanView {
    int32_t start, end, region;
    bool operator==(const SpanView&) const = default;
};

// Reduces the table to comparable values and checks on the way that each span covers a single row,
// the one it is stored in. The row is appended before its spans are read, so its index is
// rows.size() - 1.
std::vector<std::vector<SpanView>> Spans(const SpanTable& table) {
    std::vector<std::vector<SpanView>> rows;
    for (const auto& row : table.rows) {
        auto& out = rows.emplace_back();
        for (const MeshSpan& s : row) {
            EXPECT_EQ(s.firstRow, s.lastRow);
            EXPECT_EQ(s.firstRow, static_cast<int32_t>(rows.size() - 1));
            out.push_back({s.startColumn, s.endColumn, s.region});
        }
    }
    return rows;
}

// A span above can be continued once. In the branch case the left run takes region 0 and closes
// it, so the right run opens region 1. In the ring, the bottom run overlaps both sides, joins the
// first, region 0, and region 1 ends there.
TEST(MeshRegions, SpansLinkToTheFirstOpenOverlappingSpanAbove) {
    struct Case {
        const char* name;
        CoverageGrid grid;
        std::vector<std::vector<SpanView>> spans;
        int32_t regions;
    };
    const Case cases[] = {
        {"a gap across a row stays", GridFrom({"#.#"}), {{{0, 0, 0}, {2, 2, 1}}}, 2},
        {"a run to the row's end", GridFrom({".###"}), {{{1, 3, 0}}}, 1},
        {"a branch starts a region on its right",
         GridFrom({"#####", "##.##"}),
         {{{0, 4, 0}}, {{0, 1, 0}, {3, 4, 1}}},
         2},
        {"a ring is an open ring and its right side",
         GridFrom({"######", "#....#", "#....#", "######"}),
         {{{0, 5, 0}}, {{0, 0, 0}, {5, 5, 1}}, {{0, 0, 0}, {5, 5, 1}}, {{0, 5, 0}}},
         2},
        {"an empty row ends a region", GridFrom({"##", "..", "##"}), {{{0, 1, 0}}, {}, {{0, 1, 1}}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpanTable table = LinkedSpans(c.grid);
        EXPECT_EQ(Spans(table), c.spans);
        EXPECT_EQ(table.regionCount, c.regions);
    }
}

}  // namespace
}  // namespace Kavo
