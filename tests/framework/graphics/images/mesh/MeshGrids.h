#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/graphics/images/AlphaMeshBuilder.h"

namespace Kavo::Testing {

using GridPoints = std::vector<std::pair<int32_t, int32_t>>;

/// A coverage grid drawn as text, one string a row: '#' marked, anything else not.
inline CoverageGrid GridFrom(std::initializer_list<std::string_view> rows) {
    CoverageGrid grid;
    grid.gridHeight = static_cast<int32_t>(rows.size());
    grid.gridWidth = static_cast<int32_t>(rows.begin()->size());
    for (std::string_view row : rows) {
        for (char c : row) grid.cells.push_back(c == '#' ? 1 : 0);
    }
    return grid;
}

/// A 16 by 16 grid with the given cells marked.
inline CoverageGrid FullGridWith(const GridPoints& cells) {
    CoverageGrid grid;
    grid.gridWidth = kMeshGridCells;
    grid.gridHeight = kMeshGridCells;
    grid.cells.assign(static_cast<size_t>(kMeshGridCells * kMeshGridCells), 0);
    for (auto [c, r] : cells) grid.cells[static_cast<size_t>(r * kMeshGridCells + c)] = 1;
    return grid;
}

inline SpanTable LinkedSpans(const CoverageGrid& grid) {
    SpanTable table;
    AlphaMeshBuilder::AddSpans(table, grid);
    AlphaMeshBuilder::LinkRegions(table);
    return table;
}

inline GridPoints ChainPoints(const OutlinePoint& head) {
    GridPoints points;
    for (const OutlinePoint* p = head.next; p != &head; p = p->next) points.emplace_back(p->x, p->y);
    return points;
}

/// How many of the triangles (in grid units, before mapping) hold the point strictly inside or on an edge.
inline int32_t CoverCount(const std::vector<AlphaMeshTriangle>& triangles, float x, float y) {
    int32_t count = 0;
    for (const AlphaMeshTriangle& t : triangles) {
        const auto edge = [&](int a, int b) {
            const float ax = t.vertices[a].u * 16.0f, ay = t.vertices[a].v * 16.0f;
            const float bx = t.vertices[b].u * 16.0f, by = t.vertices[b].v * 16.0f;
            return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        };
        if (edge(0, 1) >= 0.0f && edge(1, 2) >= 0.0f && edge(2, 0) >= 0.0f) ++count;
    }
    return count;
}

/// The orientation the mesh promises for every triangle, in grid units.
inline float Orientation(const AlphaMeshTriangle& t) {
    const auto& v = t.vertices;
    return (v[1].u - v[0].u) * (v[2].v - v[0].v) - (v[1].v - v[0].v) * (v[2].u - v[0].u);
}

inline std::vector<AlphaMeshTriangle> TrianglesOf(const CoverageGrid& grid) {
    std::vector<AlphaMeshTriangle> triangles;
    AlphaMeshBuilder::BuildTriangles(LinkedSpans(grid), triangles);
    return triangles;
}

}  // namespace Kavo::Testing
