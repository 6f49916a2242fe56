#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/files/ImageLib.h"

// An atlas page: one picture into which the pictures of a catalogue leaf are packed, each keeping its own size, so
// that the leaf's images draw from one texture.

namespace bake {

/// One picture on a page and, once packed, its place there.
struct PagePiece {
    const ImageLib::Image* picture = nullptr;
    int32_t x = 0;
    int32_t y = 0;
};

/// Packs the pieces in shelves, tallest first (ties in the given order), with a transparent gap between them, on a
/// page whose width is a power of two; fills each piece's place and returns the page, or null when it would be
/// larger than a picture may be.
std::unique_ptr<ImageLib::Image> PackPage(std::vector<PagePiece>& pieces);

}  // namespace bake
