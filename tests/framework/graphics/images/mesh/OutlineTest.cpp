/*
 * Turns coverage grids into outlines and outlines into triangles, and checks both stages. An
 * outline has a left and a right chain of points that run down the rows. Chain points lie on grid
 * lines, so cell (c, r) reaches from (c, r) to (c + 1, r + 1), while triangle vertices hold the
 * same positions divided by 16. Chains and small triangle lists are compared exactly; larger
 * shapes are judged by counting the triangles over a cell's centre. Empty cells may end up
 * covered, but marked ones may not be left out.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>
#include <vector>

#include "tests/framework/graphics/images/mesh/MeshGrids.h"

namespace Kavo {
namespace {

using Testing::ChainPoints;
using Testing::CoverCount;
using Testing::FullGridWith;
using Testing::GridFrom;
using Testing::GridPoints;
using Testing::LinkedSpans;
using Testing::TrianglesOf;

// A triangle as grid points, in stored order.
using GridTriangle = std::array<std::pair<float, float>, 3>;

// Scaling by 16 undoes the division exactly in floating point, so the results can be compared with
// ==. The vertex order is kept, so a comparison also pins the winding and the starting corner.
std::vector<GridTriangle> OnGrid(const std::vector<AlphaMeshTriangle>& triangles) {
    std::vector<GridTriangle> out;
    for (const AlphaMeshTriangle& t : triangles) {
        GridTriangle g;
        for (int i = 0; i < 3; ++i) g[static_cast<size_t>(i)] = {t.vertices[i].u * 16.0f, t.vertices[i].v * 16.0f};
        out.push_back(g);
    }
    return out;
}

// Stops before triangulation so that a test can look at the chains. They come back already
// simplified: a rectangle four rows high has two points a side.
MeshOutlineList OutlinesOf(const CoverageGrid& grid) {
    MeshOutlineList outlines;
    AlphaMeshBuilder::BuildOutlines(LinkedSpans(grid), outlines);
    return outlines;
}

TEST(MeshOutlines, ARegionOfOneCellIsTwoTriangles) {
    const CoverageGrid grid = FullGridWith({{3, 5}});
    const MeshOutlineList outlines = OutlinesOf(grid);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(ChainPoints(outlines[0]->leftChain), (GridPoints{{3, 5}, {3, 6}}));
    EXPECT_EQ(ChainPoints(outlines[0]->rightChain), (GridPoints{{4, 5}, {4, 6}}));

    const std::vector<AlphaMeshTriangle> triangles = TrianglesOf(grid);
    EXPECT_EQ(OnGrid(triangles), (std::vector<GridTriangle>{{{{3, 5}, {4, 5}, {3, 6}}}, {{{4, 5}, {4, 6}, {3, 6}}}}));
    // Reads u and v directly, so the factor of 16 in OnGrid is itself checked once.
    EXPECT_EQ(triangles[0].vertices[1].u, 4.0f / 16.0f);
    EXPECT_EQ(triangles[0].vertices[1].v, 5.0f / 16.0f);
}

TEST(MeshOutlines, ARectangleKeepsOnlyItsCorners) {
    GridPoints cells;
    // Columns 2 to 6 and rows 1 to 4 give edges at x = 2 and 7 and y = 1 and 5: the far edge is
    // the last cell plus one.
    for (int32_t r = 1; r <= 4; ++r) {
        for (int32_t c = 2; c <= 6; ++c) cells.emplace_back(c, r);
    }
    const CoverageGrid grid = FullGridWith(cells);
    const MeshOutlineList outlines = OutlinesOf(grid);
    EXPECT_EQ(ChainPoints(outlines[0]->leftChain), (GridPoints{{2, 1}, {2, 5}}));
    EXPECT_EQ(ChainPoints(outlines[0]->rightChain), (GridPoints{{7, 1}, {7, 5}}));
    EXPECT_EQ(OnGrid(TrianglesOf(grid)),
              (std::vector<GridTriangle>{{{{2, 1}, {7, 1}, {2, 5}}}, {{{7, 1}, {7, 5}, {2, 5}}}}));
}

TEST(MeshOutlines, SimplifyingDropsStraightPointsAndSmallStaircases) {
    struct Case {
        const char* name;
        // Picks the chain the points go into. The same points can simplify differently on each
        // side, because outward is left for one chain and right for the other.
        bool left;
        GridPoints chain;
        GridPoints simplified;
    };
    const Case cases[] = {
        {"equal slopes", true, {{0, 0}, {3, 1}, {9, 3}}, {{0, 0}, {9, 3}}},
        {"between two vertical edges", true, {{0, 0}, {0, 2}, {0, 5}}, {{0, 0}, {0, 5}}},
        {"a vertical edge meets a slanted one", true, {{0, 0}, {0, 2}, {3, 5}}, {{0, 0}, {0, 2}, {3, 5}}},
        {"step of 2, run of 3", true, {{0, 0}, {2, 2}, {2, 5}}, {{0, 0}, {2, 5}}},
        {"step of 2, run of 5", true, {{0, 0}, {2, 2}, {2, 7}}, {{0, 0}, {2, 2}, {2, 7}}},
        {"run of 4, step left", true, {{3, 0}, {3, 4}, {1, 6}}, {{3, 0}, {1, 6}}},
        {"right: step left, run of 3", false, {{5, 0}, {3, 2}, {3, 5}}, {{5, 0}, {3, 5}}},
        {"right: run of 2, step right", false, {{3, 0}, {3, 2}, {5, 4}}, {{3, 0}, {5, 4}}},
        {"right: the left chain's step stays", false, {{0, 0}, {2, 2}, {2, 5}}, {{0, 0}, {2, 2}, {2, 5}}},
        {"ends are never removed", true, {{0, 0}, {0, 3}}, {{0, 0}, {0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshOutline outline;
        // Must be a reference: the head is the ring's sentinel, and the walk along a chain ends on
        // reaching its address.
        OutlinePoint& head = c.left ? outline.leftChain : outline.rightChain;
        for (auto [x, y] : c.chain) AlphaMeshBuilder::AddOutlinePoint(outline, head, x, y, OutlinePointKind::Plain);
        AlphaMeshBuilder::SimplifyOutline(outline);
        EXPECT_EQ(ChainPoints(head), c.simplified);
        // Removed points stay in the outline's storage, marked and linked to themselves, so they
        // are found here but not by walking the chain.
        for (const OutlinePoint& p : outline.points) {
            if (p.kind == OutlinePointKind::Removed) {
                EXPECT_TRUE(p.next == &p && p.prev == &p);
            }
        }
    }
}

TEST(MeshOutlines, AFreeStandingDiagonalBandTakesInItsEmptyCorners) {
    const CoverageGrid grid = GridFrom({"####....", ".####...", "..####..", "...####."});
    const MeshOutlineList outlines = OutlinesOf(grid);
    ASSERT_EQ(outlines.size(), 1u);
    // The edge from (0, 1) to (3, 4) touches the band's inner corners (1, 2) and (2, 3), and so
    // takes in half of the empty cells (0, 1), (1, 2) and (2, 3).
    EXPECT_EQ(ChainPoints(outlines[0]->leftChain), (GridPoints{{0, 0}, {0, 1}, {3, 4}}));
}

// The open ring (top band, left side, bottom band) goes around the right side along cell edges.
TEST(MeshOutlines, ARingsOuterRegionLeavesItsRightSideToTheOther) {
    const CoverageGrid grid = GridFrom({"######", "#....#", "#....#", "######"});
    MeshOutlineList outlines = OutlinesOf(grid);
    ASSERT_EQ(outlines.size(), 2u);
    std::vector<std::pair<GridPoints::value_type, OutlinePointKind>> corners;
    const OutlinePoint& head = outlines[0]->rightChain;
    for (const OutlinePoint* p = head.next; p != &head; p = p->next) {
        if (p->kind != OutlinePointKind::Plain) corners.push_back({{p->x, p->y}, p->kind});
    }
    EXPECT_EQ(corners, (std::vector<std::pair<GridPoints::value_type, OutlinePointKind>>{
                           {{1, 1}, OutlinePointKind::UpperCorner}, {{1, 3}, OutlinePointKind::LowerCorner}}));

    std::vector<AlphaMeshTriangle> outer;
    MeshOutlineList first;
    // Only the first outline is triangulated. With the second in the list, its triangles would
    // cover the right side and hide what the first one does there.
    first.push_back(std::move(outlines[0]));
    AlphaMeshBuilder::TriangulateOutlines(first, outer);
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 6; ++c) {
            // Cells (5, 1) and (5, 2) belong to the second region. The empty cells of the hole
            // match neither branch below, so nothing is asked of them.
            const bool rightSide = c == 5 && (r == 1 || r == 2);
            const bool own = !rightSide && grid.IsMarked(c, r);
            const int32_t covered = CoverCount(outer, static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f);
            if (own) {
                EXPECT_GE(covered, 1) << c << ", " << r;
            } else if (rightSide) {
                EXPECT_EQ(covered, 0) << c << ", " << r;
            }
        }
    }
}

// A region whose span narrows for one row keeps the wide extent on both row lines; the second region's cells in
// the gap are then covered twice.
TEST(MeshOutlines, ANarrowRowKeepsTheWideExtentAndOverlapsItsNeighbour) {
    const CoverageGrid grid = GridFrom({"##########", "###....###", "##########"});
    const MeshOutlineList outlines = OutlinesOf(grid);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(ChainPoints(outlines[0]->leftChain), (GridPoints{{0, 0}, {0, 3}}));
    EXPECT_EQ(ChainPoints(outlines[0]->rightChain), (GridPoints{{10, 0}, {10, 3}}));
    const std::vector<AlphaMeshTriangle> triangles = TrianglesOf(grid);
    EXPECT_EQ(CoverCount(triangles, 7.25f, 1.25f), 2);  // off both diagonals
    // Cell (5, 1) is in the empty gap, so the one triangle over it comes from the first region's
    // full-width rectangle.
    EXPECT_EQ(CoverCount(triangles, 5.5f, 1.5f), 1);
}

// Where a chain turns inward the sweep must stop short of it, or its triangles would bridge the notch.
TEST(MeshOutlines, TheSweepLeavesANotchInEitherChainUncovered) {
    struct Case {
        const char* name;
        CoverageGrid grid;
        GridPoints chain;  // the notched chain after simplifying
        // Cells, not points, that must stay uncovered. In the left case columns 2 and 3 of row 2
        // are empty too, but they lie inside the chain at x = 2 and so are not listed.
        GridPoints outside;
    };
    const Case cases[] = {
        {"left",
         GridFrom({"########", "..######", "....####", "..######", "########"}),
         {{0, 0}, {0, 1}, {2, 2}, {2, 3}, {0, 4}, {0, 5}},
         {{0, 2}, {1, 2}}},
        {"right",
         GridFrom({"########", "######..", "####....", "######..", "########"}),
         {{8, 0}, {8, 1}, {6, 2}, {6, 3}, {8, 4}, {8, 5}},
         {{6, 2}, {7, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshOutlineList outlines = OutlinesOf(c.grid);
        ASSERT_EQ(outlines.size(), 1u);
        // The case name's first letter selects the chain, so renaming a case can change what is
        // checked.
        const bool left = c.name[0] == 'l';
        EXPECT_EQ(ChainPoints(left ? outlines[0]->leftChain : outlines[0]->rightChain), c.chain);
        std::vector<AlphaMeshTriangle> triangles;
        AlphaMeshBuilder::TriangulateOutlines(outlines, triangles);
        for (auto [x, y] : c.outside) {
            EXPECT_EQ(CoverCount(triangles, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0)
                << x << ", " << y;
        }
    }
}

// Over many shapes: every marked cell is covered, and every triangle keeps the promised winding.
TEST(MeshOutlines, TrianglesCoverEveryMarkedCellOfRandomGrids) {
    // The fixed seed repeats the same grids from run to run, though bernoulli_distribution may
    // give others under another standard library.
    std::mt19937 random(11);
    for (int trial = 0; trial < 400; ++trial) {
        // The five densities are 0.15, 0.3, 0.45, 0.6 and 0.75, each used for 80 trials, from
        // scattered cells to nearly solid shapes.
        std::bernoulli_distribution marked(0.15 + 0.6 * (trial % 5) / 4.0);
        CoverageGrid grid = FullGridWith({});
        for (uint8_t& cell : grid.cells) cell = marked(random) ? 1 : 0;
        const std::vector<AlphaMeshTriangle> triangles = TrianglesOf(grid);
        // Zero is allowed because a triangle may be degenerate; only a reversed one is negative.
        for (const AlphaMeshTriangle& t : triangles) ASSERT_GE(Testing::Orientation(t), 0.0f);
        for (int32_t r = 0; r < 16; ++r) {
            for (int32_t c = 0; c < 16; ++c) {
                if (!grid.IsMarked(c, r)) continue;
                ASSERT_GE(CoverCount(triangles, static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f), 1)
                    << "trial " << trial << " cell " << c << ", " << r;
            }
        }
    }
}

TEST(MeshOutlines, EmittedTrianglesAreWoundOneWay) {
    std::vector<AlphaMeshTriangle> triangles;
    OutlinePoint a{.x = 0, .y = 0}, b{.x = 4, .y = 0}, c{.x = 0, .y = 4};
    AlphaMeshBuilder::EmitTriangle(triangles, a, b, c);
    // Handed over the other way round, this triangle must be stored like the first, with its last
    // two corners swapped.
    AlphaMeshBuilder::EmitTriangle(triangles, a, c, b);
    AlphaMeshBuilder::EmitTriangle(triangles, a, b, OutlinePoint{.x = 8, .y = 0});  // collinear: as it comes
    EXPECT_EQ(OnGrid(triangles),
              (std::vector<GridTriangle>{
                  {{{0, 0}, {4, 0}, {0, 4}}}, {{{0, 0}, {4, 0}, {0, 4}}}, {{{0, 0}, {4, 0}, {8, 0}}}}));
}

}  // namespace
}  // namespace Kavo
