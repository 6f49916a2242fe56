/*
 * Turns the counted pixels of an image's cels into triangles and finds those triangles again from
 * a cel rectangle. Build goes through the cels row by row: MarkCoverage lays a coarse grid over
 * the pixels, AddSpans cuts the grid rows into runs, LinkRegions chains runs of neighbouring rows
 * into regions, and BuildTriangles outlines and triangulates them. Each step reads what the one
 * before left in the grid or span table, so their order is fixed. MapToImage then converts the
 * vertices for drawing. FindCelTriangles depends on Build storing the cels in row order without
 * leaving any out.
 */
#include "framework/graphics/images/AlphaMesh.h"

#include <algorithm>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/images/AlphaMeshBuilder.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

constexpr float kLeastMeshCoverage = 0.001f;  // a draw covering no more of the image than this takes no mesh

// Alpha is the top byte, and a pixel with none never counts. Other kinds than Visible also need
// some colour: 0xFF000000, opaque black, counts for Visible alone, and 0x00FFFFFF for neither.
bool Counts(uint32_t pixel, MeshKind kind) {
    if ((pixel >> 24) == 0) return false;
    return kind == MeshKind::Visible || (pixel & 0xFFFFFF) != 0;
}

// Where a cel's pixels come from: the image itself, or its place in the atlas sheet.
struct MeshSource {
    MeshPixels pixels;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// For an image in an atlas the origin and size come from its place on the sheet, while the pixels
// and their row width are the whole sheet's. Rectangles into these pixels must therefore include
// the origin.
MeshSource ChooseSource(MemoryImage& image) {
    MeshSource source;
    MemoryImage* texture = &image;
    source.width = image.GetWidth();
    source.height = image.GetHeight();
    if (image.mAtlasImage != nullptr) {
        texture = image.mAtlasImage->AsMemoryImage();
        source.originX = image.mAtlasLeft;
        source.originY = image.mAtlasTop;
        source.width = image.mAtlasRight - image.mAtlasLeft;
        source.height = image.mAtlasBottom - image.mAtlasTop;
    }
    if (texture != nullptr) source.pixels = {texture->mBits.get(), texture->GetWidth(), texture->GetHeight()};
    return source;
}

// The grid cell of a float grid position; a float sum over a very wide cel can pass the last cell.
int32_t CellIndex(float position, int32_t cells) {
    return std::clamp(SaturatingToInt(position), 0, cells - 1);
}

// From grid units, normalised to the cel, to the whole image (x, y) and to the texture (u, v).
void MapToImage(AlphaMeshVertex& vertex, const MeshSource& source, const TRect<int32_t>& cel, const Image& image) {
    const auto w = static_cast<float>(cel.width);
    const auto h = static_cast<float>(cel.height);
    const auto x0 = static_cast<float>(cel.x);
    const auto y0 = static_cast<float>(cel.y);
    const auto ox = static_cast<float>(source.originX);
    const auto oy = static_cast<float>(source.originY);
    const auto imageWidth = static_cast<float>(image.GetWidth());
    const auto imageHeight = static_cast<float>(image.GetHeight());
    const auto textureWidth = static_cast<float>(source.pixels.width);
    const auto textureHeight = static_cast<float>(source.pixels.height);
    const float u = vertex.u;
    const float v = vertex.v;
    // Position is relative to the image, so the atlas origin comes off; texture coordinates keep
    // it. Take a 32 wide image at 64 on a 256 wide sheet, and its second 16 wide cel, at x0 = 80.
    // The cel's middle, u = 0.5, gives x = 0.25 + 16/32 = 0.75 and u = 8/256 + 80/256 = 0.34375,
    // which is sheet pixel 88.
    vertex.x = u * (w / imageWidth) + (x0 - ox) / imageWidth;
    vertex.y = v * (h / imageHeight) + (y0 - oy) / imageHeight;
    vertex.u = u * (w / textureWidth) + x0 / textureWidth;
    vertex.v = v * (h / textureHeight) + y0 / textureHeight;
}

// Marks a cell whose neighbours above and below are both marked. A gap of two rows stays open, and
// filling in place cannot cascade, because the row below a filled cell was marked already. The
// first and last rows are never filled.
void FillSingleGapsDown(CoverageGrid& grid) {
    if (grid.gridHeight < 3) return;
    for (int32_t row = 1; row <= grid.gridHeight - 2; ++row) {
        for (int32_t column = 0; column < grid.gridWidth; ++column) {
            if (!grid.IsMarked(column, row) && grid.IsMarked(column, row - 1) && grid.IsMarked(column, row + 1)) {
                grid.cells[static_cast<size_t>(row * grid.gridWidth + column)] = 1;
            }
        }
    }
}

}  // namespace

const AlphaMesh* PickAlphaMesh(const std::vector<AlphaMesh>& meshes, float coverage) {
    // Written as a negated comparison so that a NaN coverage also gets no mesh.
    if (meshes.empty() || !(coverage > kLeastMeshCoverage)) return nullptr;
    return &meshes.back();
}

// An empty result means that no triangles fit this request. The span looks into the mesh's own
// storage, so it holds only while the mesh and its cels stay unchanged.
std::span<const AlphaMeshTriangle> FindCelTriangles(const AlphaMesh* mesh, const Image& image,
                                                    const TRect<int32_t>& celRect) {
    if (mesh == nullptr || mesh->cels.empty()) return {};
    if (mesh->celColumns != image.mColumns || mesh->celRows != image.mRows) return {};
    // A mesh read back from a cache may claim cels for an empty grid; a cel of no pixels has no rectangle to name.
    if (image.mColumns <= 0 || image.mRows <= 0) return {};
    const int32_t celWidth = image.GetWidth() / image.mColumns;
    const int32_t celHeight = image.GetHeight() / image.mRows;
    if (celWidth <= 0 || celHeight <= 0) return {};
    // Only a rectangle of exactly one cel's size can use the stored triangles; a part of a cel or
    // a stretch over several gets none.
    if (celRect.width != celWidth || celRect.height != celHeight) return {};
    const int32_t column = celRect.x / celWidth;
    const int32_t row = celRect.y / celHeight;
    if (column < 0 || column >= mesh->celColumns || row < 0 || row >= mesh->celRows) return {};
    // Same order as Build's loops: in a mesh of 4 columns, column 2 of row 1 is cel 6.
    const auto index = static_cast<size_t>(column + row * mesh->celColumns);
    if (index >= mesh->cels.size()) return {};
    return mesh->cels[index].triangles;
}

// An empty chain is a ring of just its head, so a point can be linked in without testing for null
// neighbours.
MeshOutline::MeshOutline() {
    for (OutlinePoint* head : {&leftChain, &rightChain}) {
        head->kind = OutlinePointKind::ChainHead;
        head->next = head;
        head->prev = head;
    }
}

bool AlphaMeshBuilder::Build(AlphaMesh* mesh, MemoryImage& image, int32_t gridColumns, int32_t gridRows,
                             MeshKind kind) {
    if (mesh == nullptr) return false;
    mesh->gridColumns = gridColumns;
    mesh->gridRows = gridRows;
    mesh->celColumns = image.mColumns;
    mesh->celRows = image.mRows;
    if (image.mColumns <= 0 || image.mRows <= 0) return false;
    mesh->cels.reserve(static_cast<size_t>(image.mColumns) * static_cast<size_t>(image.mRows));

    const MeshSource source = ChooseSource(image);
    // Whole division: a width of 100 in 3 columns gives cels of 33, and the last pixel column
    // belongs to no cel.
    const int32_t celWidth = source.width / image.mColumns;
    const int32_t celHeight = source.height / image.mRows;
    for (int32_t row = 0; row < image.mRows; ++row) {
        for (int32_t column = 0; column < image.mColumns; ++column) {
            const TRect<int32_t> rect(source.originX + column * celWidth, source.originY + row * celHeight, celWidth,
                                      celHeight);
            // Added before the coverage is known, so a cel without triangles still takes its place
            // and the indices of later cels hold.
            AlphaMeshCel& cel = mesh->cels.emplace_back();
            // Stored relative to the image, whereas rect above is in sheet pixels.
            cel.rect = TRect<int32_t>(rect.x - source.originX, rect.y - source.originY, celWidth, celHeight);

            CoverageGrid grid;
            MarkCoverage(grid, source.pixels, rect, gridColumns, gridRows, kind, kMeshFullCelPercent);
            if (!grid.HasCells()) continue;
            SpanTable table;
            AddSpans(table, grid);
            LinkRegions(table);
            BuildTriangles(table, cel.triangles);
            for (AlphaMeshTriangle& triangle : cel.triangles) {
                for (AlphaMeshVertex& vertex : triangle.vertices) MapToImage(vertex, source, rect, image);
            }
        }
    }
    // True as soon as there are cels, even when none of them has triangles.
    return !mesh->cels.empty();
}

void AlphaMeshBuilder::MarkCoverage(CoverageGrid& grid, const MeshPixels& source, const TRect<int32_t>& rect,
                                    int32_t gridColumns, int32_t gridRows, MeshKind kind, float thresholdPercent) {
    grid = CoverageGrid();
    if (source.bits == nullptr || gridColumns <= 0 || gridRows <= 0) return;
    grid.gridWidth = gridColumns;
    grid.gridHeight = gridRows;
    grid.cells.assign(static_cast<size_t>(gridColumns) * static_cast<size_t>(gridRows), 0);
    auto mark = [&](float gx, float gy) {
        grid.cells[static_cast<size_t>(CellIndex(gy, gridRows) * gridColumns + CellIndex(gx, gridColumns))] = 1;
    };

    const int32_t n = rect.width;
    const int32_t m = rect.height;
    if (n > 0 && m > 0) {
        // The grid distance one pixel step covers, accumulated pixel by pixel as floats.
        const float cw = static_cast<float>(gridColumns) / static_cast<float>(n);
        const float ch = static_cast<float>(gridRows) / static_cast<float>(m);
        float gy = 0.0f;
        for (int32_t i = 0; i < m; ++i, gy += ch) {
            const int64_t py = static_cast<int64_t>(rect.y) + i;
            const bool rowInside = py >= 0 && py < source.height;
            float gx = 0.0f;
            for (int32_t j = 0; j < n; ++j, gx += cw) {
                const int64_t px = static_cast<int64_t>(rect.x) + j;
                // The cel may reach past the source; pixels out there count as empty and are never
                // read.
                if (!rowInside || px < 0 || px >= source.width) continue;
                if (!Counts(source.bits[py * source.width + px], kind)) continue;
                // A pixel at a cell border also marks the neighbouring cell.
                mark(gx, gy);
                // With 32 pixels over 8 columns a step is 0.25. Pixel 4 sits at 1.0 in cell 1, and
                // its left step, 0.75, marks cell 0 too; pixel 5 reaches 1.0 and 1.5 and marks
                // only cell 1. The tests on j and i keep the steps within the cel.
                if (j > 0) mark(gx - cw, gy);
                if (j < n - 1) mark(gx + cw, gy);
                if (i > 0) mark(gx, gy - ch);
                if (i < m - 1) mark(gx, gy + ch);
            }
        }
    }

    FillSingleGapsDown(grid);
    const auto marked = static_cast<float>(std::count(grid.cells.begin(), grid.cells.end(), uint8_t{1}));
    // A cel that is nearly full gives up its grid, and Build then leaves it without triangles. The
    // filled gaps count as well: at a threshold of 90, 58 of 64 cells (90.6) clears the grid and
    // 57 (89.1) keeps it.
    if (marked / static_cast<float>(grid.cells.size()) * 100.0f > thresholdPercent) grid.cells.clear();
}

// Spans of a row come out left to right with at least one unmarked cell between them, and both end
// columns are inclusive: cells 0 1 1 0 1 give 1 to 2 and 4 to 4.
void AlphaMeshBuilder::AddSpans(SpanTable& table, const CoverageGrid& grid) {
    table.rows.assign(static_cast<size_t>(grid.gridHeight), {});
    for (int32_t row = 0; row < grid.gridHeight; ++row) {
        std::vector<MeshSpan>& spans = table.rows[static_cast<size_t>(row)];
        int32_t column = 0;
        while (column < grid.gridWidth) {
            if (!grid.IsMarked(column, row)) {
                ++column;
                continue;
            }
            MeshSpan span;
            span.startColumn = column;
            while (column < grid.gridWidth && grid.IsMarked(column, row)) ++column;
            span.endColumn = column - 1;
            span.firstRow = row;
            span.lastRow = row;
            spans.push_back(span);
        }
    }
}

// A region holds at most one span per row, in consecutive rows. Where a shape forks, the leftmost
// branch keeps the region and the others start new ones; where branches join, the span below
// continues the first it meets and the other regions end.
void AlphaMeshBuilder::LinkRegions(SpanTable& table) {
    int32_t nextRegion = 0;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        for (MeshSpan& span : table.rows[row]) {
            MeshSpan* continued = nullptr;
            if (row > 0) {
                for (MeshSpan& above : table.rows[row - 1]) {
                    // The spans must share a column; touching at a corner is not enough, so 0 to 1
                    // above 2 to 3 stays apart.
                    if (above.open && above.startColumn <= span.endColumn && span.startColumn <= above.endColumn) {
                        continued = &above;
                        break;
                    }
                }
            }
            if (continued != nullptr) {
                span.region = continued->region;
                // Closed so that a later span of this row cannot continue the same region.
                continued->open = false;
            } else {
                span.region = nextRegion++;
            }
        }
    }
    table.regionCount = nextRegion;
}

void AlphaMeshBuilder::BuildTriangles(const SpanTable& table, std::vector<AlphaMeshTriangle>& triangles) {
    MeshOutlineList outlines;
    BuildOutlines(table, outlines);
    TriangulateOutlines(outlines, triangles);
}

}  // namespace Kavo
