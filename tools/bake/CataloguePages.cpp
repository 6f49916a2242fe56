#include "tools/bake/CataloguePages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace bake {

namespace {

/// Transparent pixels between pieces, so that a piece drawn scaled takes nothing of its neighbour.
constexpr int32_t kPieceGap = 2;

/// The page width: a power of two, at least the widest piece and at least the side of a square of all the pieces.
int64_t PageWidth(const std::vector<PagePiece>& pieces) {
    int64_t widest = 1;
    int64_t area = 0;
    for (const PagePiece& piece : pieces) {
        widest = std::max<int64_t>(widest, piece.picture->mWidth);
        area += int64_t{piece.picture->mWidth + kPieceGap} * (piece.picture->mHeight + kPieceGap);
    }
    const auto side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(area))));
    return static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(std::max(widest, side))));
}

void Blit(const ImageLib::Image& piece, int32_t x, int32_t y, ImageLib::Image* page) {
    for (int32_t row = 0; row < piece.mHeight; ++row) {
        const uint32_t* from = piece.GetBits() + static_cast<size_t>(row) * piece.mWidth;
        std::copy(from, from + piece.mWidth, page->GetBits() + static_cast<size_t>(y + row) * page->mWidth + x);
    }
}

}  // namespace

std::unique_ptr<ImageLib::Image> PackPage(std::vector<PagePiece>& pieces) {
    std::vector<size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pieces[a].picture->mHeight > pieces[b].picture->mHeight; });
    const int64_t width = PageWidth(pieces);
    int64_t x = 0;
    int64_t y = 0;
    int64_t shelf = 0;  // the height of the shelf being filled
    for (const size_t index : order) {
        const ImageLib::Image& picture = *pieces[index].picture;
        if (x > 0 && x + picture.mWidth > width) {
            x = 0;
            y += shelf + kPieceGap;
            shelf = 0;
        }
        if (!ImageLib::IsAcceptedSize(width, y + picture.mHeight)) return nullptr;
        pieces[index].x = static_cast<int32_t>(x);
        pieces[index].y = static_cast<int32_t>(y);
        x += picture.mWidth + kPieceGap;
        shelf = std::max<int64_t>(shelf, picture.mHeight);
    }
    auto page = std::make_unique<ImageLib::Image>(static_cast<int32_t>(width), static_cast<int32_t>(y + shelf));
    if (page->GetBits() == nullptr) return nullptr;
    for (const PagePiece& piece : pieces) Blit(*piece.picture, piece.x, piece.y, page.get());
    return page;
}

}  // namespace bake
