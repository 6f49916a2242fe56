#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/images/AlphaMesh.h"

// The build of one alpha mesh, cel by cel: a coarse coverage grid of the counted pixels, its runs linked into
// regions from row to row, every region made one outline that is monotone from top to bottom, the outlines
// simplified and cut into triangles, the triangles mapped from grid units to the image and its texture. Everything
// after the coverage pass works on the grid alone, so its cost does not grow with the image.

namespace Kavo {

class MemoryImage;

/// Coverage cells across and down one cel, as the memory image builds its meshes.
inline constexpr int32_t kMeshGridCells = 16;
/// A cel whose marked cells pass this share of its grid is left without triangles: drawing it whole is cheaper.
inline constexpr float kMeshFullCelPercent = 85.0f;

/// Pixels read by the coverage pass: rows width words apart, height rows. Pixels outside count as transparent.
struct MeshPixels {
    const uint32_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

/// Which cells of one cel hold counted pixels: 1 marked, 0 not, row by row. No cells means the cel gets no mesh.
struct CoverageGrid {
    std::vector<uint8_t> cells;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;

    bool HasCells() const { return !cells.empty(); }
    bool IsMarked(int32_t column, int32_t row) const { return cells[static_cast<size_t>(row * gridWidth + column)]; }
};

/// A run of marked cells in one grid row.
struct MeshSpan {
    int32_t startColumn = 0;
    int32_t endColumn = 0;  // inclusive
    int32_t firstRow = 0;
    int32_t lastRow = 0;  // always firstRow
    int32_t region = -1;  // -1 until linked
    bool open = true;     // no span of the next row has continued this one's region yet
};

/// The spans of one cel, one list a grid row in column order, and how many regions they were linked into.
struct SpanTable {
    std::vector<std::vector<MeshSpan>> rows;
    int32_t regionCount = 0;
};

/// A region's extent on one row line: the columns of the spans above and below it.
struct MeshSegment {
    int32_t left = 0;
    int32_t right = 0;  // inclusive
    int32_t line = 0;
};

struct MeshRegion {
    std::vector<MeshSegment> segments;  // top to bottom
    const MeshSpan* lastSpan = nullptr;
};

enum class OutlinePointKind : int32_t {
    Plain = 0,
    LowerCorner = 1,  // on the lower row line, where a chain steps outward around another region's cells
    UpperCorner = 2,  // on the upper row line, where a chain steps inward around another region's cells
    ChainHead = 3,
    Removed = 4,  // unlinked: points to itself both ways
    Marked = 5,   // to be removed at the end of a staircase pass
};

/// A point of an outline chain on the grid lines. Chains are circular through their head and run top to bottom.
struct OutlinePoint {
    int32_t x = 0;
    int32_t y = 0;
    OutlinePointKind kind = OutlinePointKind::Plain;
    OutlinePoint* next = nullptr;
    OutlinePoint* prev = nullptr;
    OutlinePoint* chain = nullptr;  // the head of the point's chain; null for a head
};

/// The boundary of one region as a left and a right chain. Left points carry a segment's left column, right points
/// its right column plus one, so the boundary runs along cell edges. Points are only ever unlinked, and all die
/// with the outline, which is why it can be neither copied nor moved.
struct MeshOutline {
    std::deque<OutlinePoint> points;  // every point made, linked or not; a deque keeps their addresses
    OutlinePoint leftChain;
    OutlinePoint rightChain;

    MeshOutline();
    MeshOutline(const MeshOutline&) = delete;
    MeshOutline& operator=(const MeshOutline&) = delete;
};

using MeshOutlineList = std::vector<std::unique_ptr<MeshOutline>>;

class AlphaMeshBuilder {
public:
    /// Fills an empty mesh for the image, whose pixels (or its atlas sheet's) are available. False, with the mesh
    /// left without cels, when there is no mesh or the image has no cels.
    static bool Build(AlphaMesh* mesh, MemoryImage& image, int32_t gridColumns, int32_t gridRows, MeshKind kind);

    /// The grid of the pixels inside rect; no cells when there are no pixels or the marked share passes the
    /// threshold.
    static void MarkCoverage(CoverageGrid& grid, const MeshPixels& source, const TRect<int32_t>& rect,
                             int32_t gridColumns, int32_t gridRows, MeshKind kind, float thresholdPercent);
    static void AddSpans(SpanTable& table, const CoverageGrid& grid);
    static void LinkRegions(SpanTable& table);
    /// Triangles in grid units (u, v = grid position / 16; x, y not yet set), appended.
    static void BuildTriangles(const SpanTable& table, std::vector<AlphaMeshTriangle>& triangles);

    /// One simplified outline a region, in region order.
    static void BuildOutlines(const SpanTable& table, MeshOutlineList& outlines);
    /// True when no span of the row overlaps the columns first .. last.
    static bool RowRangeIsEmpty(const SpanTable& table, int32_t first, int32_t last, int32_t row);
    static OutlinePoint& AddOutlinePoint(MeshOutline& outline, OutlinePoint& chain, int32_t x, int32_t y,
                                         OutlinePointKind kind);
    /// Drops points on straight lines and small staircases until neither pass removes one; the outline only grows.
    static void SimplifyOutline(MeshOutline& outline);
    /// Cuts every outline into triangles: corner ears first, then a top-to-bottom sweep.
    static void TriangulateOutlines(MeshOutlineList& outlines, std::vector<AlphaMeshTriangle>& triangles);
    /// Appends the triangle wound so that its grid orientation is not negative.
    static void EmitTriangle(std::vector<AlphaMeshTriangle>& triangles, const OutlinePoint& p0, const OutlinePoint& p1,
                             const OutlinePoint& p2);
};

}  // namespace Kavo
