/*
 * Turns the spans of numbered coverage regions into outlines and then into triangles with u and v
 * from 0 to 1. BuildOutlines joins neighbouring rows into one segment a line, walks the segments
 * downward to append points to a left and a right chain, and thins both chains.
 * TriangulateOutlines runs afterwards on that list: it cuts the ears at the corners and sweeps
 * what remains, unlinking points as it goes, so an outline can be triangulated once. A chain is a
 * ring through a head that is no vertex, and walks stop at the head's address.
 */
#include <algorithm>
#include <cmath>

#include "framework/graphics/images/AlphaMeshBuilder.h"

// Outlines of the coverage regions and their triangulation. Everything is on the grid lines (0 to 16 each way), so
// no product here can overflow.

namespace Kavo {

namespace {

// Only absorbs float rounding: two different slopes with runs of at most 16 are at least 1/240
// apart.
constexpr float kSlopeTolerance = 0.000001f;
// A 45-degree step followed by a vertical run of at most this many rows is cut off by the staircase pass.
constexpr int32_t kLongestStaircaseRun = 4;

bool IsPlain(const OutlinePoint& p) {
    return p.kind == OutlinePointKind::Plain;
}

// The point stays in outline.points and only leaves the ring. It then links to itself, so a loop
// must read p.next before the call or it would never get on.
void Unlink(OutlinePoint& p) {
    p.prev->next = p.next;
    p.next->prev = p.prev;
    p.next = &p;
    p.prev = &p;
    p.kind = OutlinePointKind::Removed;
}

int32_t Orientation(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Collinear(const OutlinePoint& prev, const OutlinePoint& p, const OutlinePoint& next) {
    const int32_t dx1 = next.x - p.x;
    const int32_t dx0 = p.x - prev.x;
    // A vertical edge has no slope, so it is collinear only with another vertical one; this also
    // keeps the divisions below from dividing by zero.
    if (dx1 == 0 || dx0 == 0) return dx1 == 0 && dx0 == 0;
    const float slope1 = static_cast<float>(next.y - p.y) / static_cast<float>(dx1);
    const float slope0 = static_cast<float>(p.y - prev.y) / static_cast<float>(dx0);
    return std::fabs(static_cast<double>(slope1) - static_cast<double>(slope0)) < static_cast<double>(kSlopeTolerance);
}

int32_t RemoveStraightPoints(OutlinePoint& head) {
    int32_t removed = 0;
    for (OutlinePoint* p = head.next; p != &head;) {
        OutlinePoint* const next = p->next;
        // The chain's first and last points stay, as they hold the region's top and bottom edges.
        // A run collapses in one pass because p->prev is already the surviving point: of (0,0),
        // (0,1), (0,2), (0,3) the middle two go.
        if (IsPlain(*p) && p->prev != &head && next != &head && Collinear(*p->prev, *p, *next)) {
            Unlink(*p);
            ++removed;
        }
        p = next;
    }
    return removed;
}

// Whether q, between p and r, is the corner of a 45-degree step and a short vertical run on this chain; cutting it
// replaces the two edges by one outside the old outline.
bool IsSmallStaircase(const OutlinePoint& p, const OutlinePoint& q, const OutlinePoint& r, bool leftChain) {
    const int32_t d1x = q.x - p.x;
    const int32_t d1y = q.y - p.y;
    const int32_t d2x = r.x - q.x;
    const int32_t d2y = r.y - q.y;
    if (leftChain) {
        return (d1x >= 1 && d1y == d1x && d2x == 0 && d2y <= kLongestStaircaseRun) ||
               (d2x < 0 && d2y == -d2x && d1x == 0 && d1y <= kLongestStaircaseRun);
    }
    return (d1x < 0 && d1y == -d1x && d2x == 0 && d2y <= kLongestStaircaseRun) ||
           (d2x > 0 && d2y == d2x && d1x == 0 && d1y <= kLongestStaircaseRun);
}

int32_t RemoveSmallStaircases(OutlinePoint& head, bool leftChain) {
    // Marks first and unlinks later, so that the tests see the chain's old edges. A marked point
    // is no longer plain and fails as p in the next turn, so two neighbours never go in the same
    // pass.
    for (OutlinePoint* p = head.next; p != &head; p = p->next) {
        OutlinePoint* const q = p->next;
        if (q == &head || q->next == &head) break;
        OutlinePoint* const r = q->next;
        if (IsPlain(*p) && IsPlain(*q) && IsPlain(*r) && IsSmallStaircase(*p, *q, *r, leftChain)) {
            q->kind = OutlinePointKind::Marked;
        }
    }
    int32_t removed = 0;
    for (OutlinePoint* p = head.next; p != &head;) {
        OutlinePoint* const next = p->next;
        if (p->kind == OutlinePointKind::Marked) {
            Unlink(*p);
            ++removed;
        }
        p = next;
    }
    return removed;
}

// Left and right chain points of one step down from segment a to segment b, with a corner where the slanted edge
// would pass over another region's cells in the row between them.
void AddStep(const SpanTable& table, MeshOutline& outline, const MeshSegment& a, const MeshSegment& b) {
    // Row n lies between lines n and n + 1. Segment a already includes the region's own span in
    // this row, so a span found beyond a's ends belongs to another region.
    const int32_t row = a.line;
    if (b.left < a.left && !AlphaMeshBuilder::RowRangeIsEmpty(table, b.left, a.left - 1, row)) {
        AlphaMeshBuilder::AddOutlinePoint(outline, outline.leftChain, a.left, b.line, OutlinePointKind::LowerCorner);
    } else if (a.left < b.left && !AlphaMeshBuilder::RowRangeIsEmpty(table, a.left, b.left - 1, row)) {
        AlphaMeshBuilder::AddOutlinePoint(outline, outline.leftChain, b.left, a.line, OutlinePointKind::UpperCorner);
    }
    AlphaMeshBuilder::AddOutlinePoint(outline, outline.leftChain, b.left, b.line, OutlinePointKind::Plain);

    if (a.right < b.right && !AlphaMeshBuilder::RowRangeIsEmpty(table, a.right + 1, b.right, row)) {
        AlphaMeshBuilder::AddOutlinePoint(outline, outline.rightChain, a.right + 1, b.line,
                                          OutlinePointKind::LowerCorner);
    } else if (b.right < a.right && !AlphaMeshBuilder::RowRangeIsEmpty(table, b.right + 1, a.right, row)) {
        AlphaMeshBuilder::AddOutlinePoint(outline, outline.rightChain, b.right + 1, a.line,
                                          OutlinePointKind::UpperCorner);
    }
    AlphaMeshBuilder::AddOutlinePoint(outline, outline.rightChain, b.right + 1, b.line, OutlinePointKind::Plain);
}

// Every region gets one segment a row line: its extent over the spans above and below the line.
std::vector<MeshRegion> CollectSegments(const SpanTable& table) {
    std::vector<MeshRegion> regions(static_cast<size_t>(std::max(table.regionCount, 0)));
    for (const std::vector<MeshSpan>& row : table.rows) {
        for (const MeshSpan& span : row) {
            // A span numbered outside the table's regions is skipped, which also guards the index
            // below.
            if (span.region < 0 || span.region >= table.regionCount) continue;
            MeshRegion& region = regions[static_cast<size_t>(span.region)];
            const MeshSpan* last = region.lastSpan;
            if (last != nullptr) {
                region.segments.push_back({std::min(span.startColumn, last->startColumn),
                                           std::max(span.endColumn, last->endColumn), span.firstRow});
            } else {
                region.segments.push_back({span.startColumn, span.endColumn, span.firstRow});
            }
            region.lastSpan = &span;
        }
    }
    return regions;
}

// The ear of a corner point: the corner and the two points beyond it on the side it was made for. The corner
// becomes plain once its ear is cut.
void CutCornerEars(OutlinePoint& head, std::vector<AlphaMeshTriangle>& triangles) {
    for (OutlinePoint* p = head.next; p != &head; p = p->next) {
        if (p->kind != OutlinePointKind::LowerCorner && p->kind != OutlinePointKind::UpperCorner) continue;
        const bool lower = p->kind == OutlinePointKind::LowerCorner;
        // The lower corner (5,4) followed by (2,4) and (2,5) gives that triangle and drops (2,4),
        // leaving the edge (5,4) to (2,5). An upper corner looks backwards, and its points are
        // passed in reverse to keep chain order.
        OutlinePoint* const middle = lower ? p->next : p->prev;
        OutlinePoint* const far = lower ? middle->next : middle->prev;
        if (middle == &head || far == &head) continue;
        if (lower) {
            AlphaMeshBuilder::EmitTriangle(triangles, *p, *middle, *far);
        } else {
            AlphaMeshBuilder::EmitTriangle(triangles, *far, *middle, *p);
        }
        Unlink(*middle);
        p->kind = OutlinePointKind::Plain;
    }
}

bool Adjacent(const OutlinePoint& u, const OutlinePoint* p) {
    return p == u.next || p == u.prev;
}

// Triangulates the outline from top to bottom; the stack holds points whose triangles are still
// open. For the rectangle (0,0), (4,0), (0,2), (4,2), the point (0,2) closes a triangle with the
// first two, and (4,2) one with (4,0) and (0,2).
void Sweep(MeshOutline& outline, std::vector<AlphaMeshTriangle>& triangles) {
    std::vector<OutlinePoint*> points;
    for (OutlinePoint* head : {&outline.leftChain, &outline.rightChain}) {
        for (OutlinePoint* p = head->next; p != head; p = p->next) points.push_back(p);
    }
    if (points.size() < 3) return;
    std::stable_sort(points.begin(), points.end(), [](const OutlinePoint* a, const OutlinePoint* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });

    std::vector<OutlinePoint*> stack = {points[0], points[1]};
    for (size_t i = 2; i < points.size(); ++i) {
        OutlinePoint* const u = points[i];
        const bool nextToBottom = Adjacent(*u, stack.front());
        const bool nextToTop = Adjacent(*u, stack.back());
        if (nextToBottom && !nextToTop) {
            // u continues the bottom's chain, across from the top: fan it to the whole stack.
            for (size_t k = 1; k < stack.size(); ++k)
                AlphaMeshBuilder::EmitTriangle(triangles, *stack[k - 1], *stack[k], *u);
            stack = {stack.back(), u};
        } else if (nextToTop && !nextToBottom) {
            const bool onLeft = u->chain == &outline.leftChain;
            while (stack.size() >= 2) {
                const OutlinePoint& a = *stack[stack.size() - 2];
                const OutlinePoint& top = *stack.back();
                const int32_t c = Orientation(a, top, *u);
                // Stops where the chain bends inward, as that triangle would lie outside the
                // outline. On the left, (2,0), (0,1), (2,2) gives -4 and is cut; with (3,1) in the
                // middle it gives 2 and waits for the other chain.
                if ((onLeft && c > 0) || (!onLeft && c < 0)) break;
                AlphaMeshBuilder::EmitTriangle(triangles, a, top, *u);
                stack.pop_back();
            }
            stack.push_back(u);
        }
    }
}

}  // namespace

// Both ends of the range are inclusive, so a span 3-6 meets the range 6-8. Rows outside the table
// count as empty.
bool AlphaMeshBuilder::RowRangeIsEmpty(const SpanTable& table, int32_t first, int32_t last, int32_t row) {
    if (row < 0 || static_cast<size_t>(row) >= table.rows.size()) return true;
    for (const MeshSpan& span : table.rows[static_cast<size_t>(row)]) {
        if (span.startColumn <= last && span.endColumn >= first) return false;
    }
    return true;
}

OutlinePoint& AlphaMeshBuilder::AddOutlinePoint(MeshOutline& outline, OutlinePoint& chain, int32_t x, int32_t y,
                                                OutlinePointKind kind) {
    OutlinePoint& p = outline.points.emplace_back();
    p.x = x;
    p.y = y;
    p.kind = kind;
    p.chain = &chain;
    // Appends before the head, whose prev is the chain's last point; an empty chain's head must
    // link to itself. The old last point has to be linked to p before chain.prev is overwritten.
    p.prev = chain.prev;
    p.next = &chain;
    chain.prev->next = &p;
    chain.prev = &p;
    return p;
}

void AlphaMeshBuilder::BuildOutlines(const SpanTable& table, MeshOutlineList& outlines) {
    std::vector<MeshRegion> regions = CollectSegments(table);
    for (MeshRegion& region : regions) {
        // Points store the addresses of the heads inside the outline, so it is held by pointer and
        // stays put when the list grows. A region without spans still adds an empty outline.
        auto& outline = *outlines.emplace_back(std::make_unique<MeshOutline>());
        const MeshSpan* last = region.lastSpan;
        if (last == nullptr) continue;  // a region number no span took
        // Closes the region below its last row, where only that row's span counts, so even a
        // single span yields two segments.
        region.segments.push_back({last->startColumn, last->endColumn, last->firstRow + 1});

        const MeshSegment& first = region.segments.front();
        AddOutlinePoint(outline, outline.leftChain, first.left, first.line, OutlinePointKind::Plain);
        AddOutlinePoint(outline, outline.rightChain, first.right + 1, first.line, OutlinePointKind::Plain);
        for (size_t k = 1; k < region.segments.size(); ++k) {
            AddStep(table, outline, region.segments[k - 1], region.segments[k]);
        }
        SimplifyOutline(outline);
    }
}

void AlphaMeshBuilder::SimplifyOutline(MeshOutline& outline) {
    int32_t removed = 0;
    // Cutting steps can line points up: the left chain (0,0), (1,1), (1,2), (2,3), (2,4) loses
    // (1,1) and (2,3), and the next round removes (1,2) as straight. It ends because a further
    // round needs a removed point.
    do {
        removed = RemoveStraightPoints(outline.leftChain) + RemoveStraightPoints(outline.rightChain);
        removed += RemoveSmallStaircases(outline.leftChain, true) + RemoveSmallStaircases(outline.rightChain, false);
    } while (removed > 0);
}

void AlphaMeshBuilder::TriangulateOutlines(MeshOutlineList& outlines, std::vector<AlphaMeshTriangle>& triangles) {
    for (const std::unique_ptr<MeshOutline>& outline : outlines) {
        CutCornerEars(outline->leftChain, triangles);
        CutCornerEars(outline->rightChain, triangles);
        Sweep(*outline, triangles);
    }
}

void AlphaMeshBuilder::EmitTriangle(std::vector<AlphaMeshTriangle>& triangles, const OutlinePoint& p0,
                                    const OutlinePoint& p1, const OutlinePoint& p2) {
    // Swaps the last two points when the area is negative, so callers may pass either winding and
    // the output has one. Zero-area triangles are emitted too.
    const bool clockwise = Orientation(p0, p1, p2) < 0;
    const OutlinePoint* const ordered[3] = {&p0, clockwise ? &p2 : &p1, clockwise ? &p1 : &p2};
    AlphaMeshTriangle& triangle = triangles.emplace_back();
    for (int32_t i = 0; i < 3; ++i) {
        triangle.vertices[i].u = static_cast<float>(ordered[i]->x) / static_cast<float>(kMeshGridCells);
        triangle.vertices[i].v = static_cast<float>(ordered[i]->y) / static_cast<float>(kMeshGridCells);
    }
}

}  // namespace Kavo
