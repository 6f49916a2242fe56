#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/files/ImageLib.h"

// An atlas page: one picture into which the pictures of a catalogue leaf are packed, each keeping its own size, so
// that the leaf's images draw from one texture.

namespace bake {

/// One picture on a page and, once packed, its place there.
struct PagePiece {
    const ImageLib::Image* picture = nullptr;
    std::string id;  // orders ties when the leaf overflows its page; "IMAGE_CACHED_" ones go last
    int32_t x = 0;
    int32_t y = 0;
    bool onPage = true;  // false: left off, to be its own texture
};

/// The largest page: a member must come from one texture. The tablet that shows 1024 art takes textures up to 2048 a
/// side and the one that shows 2048 art up to 4096, so a leaf's page may cover the same layout at both art sizes
/// (four full-screen menu grounds at 2048 art need more than 2048 a side).
struct PageLimit {
    int32_t width = 2048;
    int32_t height = 2048;
};

/// The page limit for a leaf of the given art size (0 for a leaf of no art size).
PageLimit PageLimitForArt(int32_t art);

/// Packs the pieces in shelves with a transparent gap between them, on a page whose width is a power of two. A leaf
/// that fits within the limit is packed tallest first, ties in the given order. One that does not is packed on a page
/// of the limit's width in two passes, the cached pictures after all others, each tallest first with ties in id
/// order; a piece that fits on no shelf is left off (`onPage` false). Fills each piece's place and returns the page;
/// null only when no piece went on it.
std::unique_ptr<ImageLib::Image> PackPage(std::vector<PagePiece>& pieces, PageLimit limit = {});

}  // namespace bake
