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

/// The side of the largest page: a member must come from one texture, and the OpenGL ES 2.0 device takes textures
/// up to 2048 a side whatever the art size, so a page of either art is capped there.
inline constexpr int32_t kMaxPageSide = 2048;

struct PageLimit {
    int32_t width = kMaxPageSide;
    int32_t height = kMaxPageSide;
};

/// Packs the pieces in shelves with a transparent gap between them, on a page whose width is a power of two. A leaf
/// that fits within the limit is packed tallest first, ties in the given order. One that does not is packed on a page
/// of the limit's width, the cached pictures after all others, so as to leave the fewest pictures off and then the
/// fewest pixels: tallest first with ties in id order, or the most of the smallest pieces first; a piece that fits
/// nowhere is left off (`onPage` false). Fills each piece's place and returns the page; null only when no piece went
/// on it.
std::unique_ptr<ImageLib::Image> PackPage(std::vector<PagePiece>& pieces, PageLimit limit = {});

}  // namespace bake
