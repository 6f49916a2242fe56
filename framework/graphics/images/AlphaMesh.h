#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/foundation/ValueTypes.h"

// Triangles that cover the visible part of each cel of an image on a coarse grid, so that a sprite cel can be drawn
// as a few triangles instead of its whole rectangle. Built by AlphaMeshBuilder, kept by the memory image in two
// lists, and read through PickAlphaMesh and FindCelTriangles.

namespace Kavo {

class Image;

/// Which pixels a mesh covers.
enum class MeshKind : int32_t {
    Visible = 0,   // alpha above 0
    Additive = 1,  // alpha above 0 and a colour other than black: what an additive draw can change
};

/// x and y are fractions of the whole image (0 its left or top edge, 1 the other), u and v fractions of the texture
/// that holds the pixels: the image itself, or its atlas sheet.
struct AlphaMeshVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;

    bool operator==(const AlphaMeshVertex&) const = default;
};

/// Three vertices wound so that, on the grid, (x1 - x0)(y2 - y0) - (y1 - y0)(x2 - x0) is not negative.
struct AlphaMeshTriangle {
    AlphaMeshVertex vertices[3];

    bool operator==(const AlphaMeshTriangle&) const = default;
};

struct AlphaMeshCel {
    TRect<int32_t> rect;                       // in the image's own pixels
    std::vector<AlphaMeshTriangle> triangles;  // none for an empty or nearly full cel
};

struct AlphaMesh {
    int32_t gridColumns = 0;  // coverage cells across one cel
    int32_t gridRows = 0;
    int32_t celColumns = 0;  // the image's cel grid when the mesh was built
    int32_t celRows = 0;
    std::vector<AlphaMeshCel> cels;  // row by row: index = column + row * celColumns
};

/// The mesh of a list to draw with when the draw covers this fraction of the image, or null.
const AlphaMesh* PickAlphaMesh(const std::vector<AlphaMesh>& meshes, float coverage);

/// The triangles of the whole cel of image that celRect names; empty when the mesh does not match the image's
/// current cel grid, the rectangle is not exactly one cel, or the cel has no triangles.
std::span<const AlphaMeshTriangle> FindCelTriangles(const AlphaMesh* mesh, const Image& image,
                                                    const TRect<int32_t>& celRect);

}  // namespace Kavo
