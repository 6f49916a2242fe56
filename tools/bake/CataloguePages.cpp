#include "tools/bake/CataloguePages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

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

/// The pictures the page cache fills at run time: the last to claim room on a full page.
constexpr char kCachedPrefix[] = "IMAGE_CACHED_";

/// The landed rule: one page as wide as needed, shelves filled in order, tallest first. False when the page would
/// pass the limit.
bool PackWhole(std::vector<PagePiece>& pieces, PageLimit limit, int64_t* pageWidth, int64_t* pageHeight) {
    std::vector<size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pieces[a].picture->mHeight > pieces[b].picture->mHeight; });
    const int64_t width = PageWidth(pieces);
    if (width > limit.width) return false;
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
        if (y + picture.mHeight > limit.height) return false;
        pieces[index].x = static_cast<int32_t>(x);
        pieces[index].y = static_cast<int32_t>(y);
        pieces[index].onPage = true;
        x += picture.mWidth + kPieceGap;
        shelf = std::max<int64_t>(shelf, picture.mHeight);
    }
    *pageWidth = width;
    *pageHeight = y + shelf;
    return true;
}

/// A stretch of the overflow packing's skyline: the columns from `x` on, `width` wide, free from `top` down.
struct Skyline {
    int64_t x = 0;
    int64_t width = 0;
    int64_t top = 0;
};

/// The lowest top at which a piece `reach` wide (its gap included, cut at the page's edge) fits from the start of
/// stretch `first`.
int64_t TopAt(const std::vector<Skyline>& skyline, size_t first, int64_t reach, int64_t edge) {
    const int64_t from = skyline[first].x;
    const int64_t to = std::min(from + reach, edge);
    int64_t top = 0;
    for (size_t i = first; i < skyline.size() && skyline[i].x < to; ++i) top = std::max(top, skyline[i].top);
    return top;
}

/// Raises the skyline over [x, x + reach) to `top`; `x` starts a stretch.
void Raise(std::vector<Skyline>* skyline, int64_t x, int64_t reach, int64_t top) {
    const int64_t end = x + reach;
    std::vector<Skyline> raised;
    bool placed = false;
    for (const Skyline& stretch : *skyline) {
        const int64_t stretchEnd = stretch.x + stretch.width;
        if (stretchEnd <= x || stretch.x >= end) {
            if (stretch.x >= end && !placed) {
                raised.push_back({x, reach, top});
                placed = true;
            }
            raised.push_back(stretch);
            continue;
        }
        if (!placed) {
            raised.push_back({x, reach, top});
            placed = true;
        }
        if (stretchEnd > end) raised.push_back({end, stretchEnd - end, stretch.top});
    }
    if (!placed) raised.push_back({x, reach, top});
    *skyline = std::move(raised);
}

/// A shelf of the shelf placement: its top, height and the first free column.
struct Shelf {
    int64_t y = 0;
    int64_t height = 0;
    int64_t x = 0;
};

/// The order of a full page: pictures before cached ones, each tallest first with ties in id order.
std::vector<size_t> OverflowOrder(const std::vector<PagePiece>& pieces) {
    std::vector<size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    auto cached = [&](size_t i) { return pieces[i].id.starts_with(kCachedPrefix); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (cached(a) != cached(b)) return cached(b);
        if (pieces[a].picture->mHeight != pieces[b].picture->mHeight)
            return pieces[a].picture->mHeight > pieces[b].picture->mHeight;
        return pieces[a].id < pieces[b].id;
    });
    return order;
}

/// Shelves: each piece goes on the first shelf with room for it, else on a new shelf below, else is left off.
void PlaceOnShelves(std::vector<PagePiece>& pieces, const std::vector<size_t>& order, PageLimit limit,
                    int64_t* pageHeight) {
    std::vector<Shelf> shelves;
    int64_t bottom = 0;  // below the last shelf, gap included
    *pageHeight = 0;
    for (const size_t index : order) {
        PagePiece& piece = pieces[index];
        const int64_t w = piece.picture->mWidth;
        const int64_t h = piece.picture->mHeight;
        piece.onPage = false;
        for (Shelf& shelf : shelves) {
            if (h <= shelf.height && shelf.x + w <= limit.width) {
                piece.x = static_cast<int32_t>(shelf.x);
                piece.y = static_cast<int32_t>(shelf.y);
                piece.onPage = true;
                shelf.x += w + kPieceGap;
                break;
            }
        }
        if (piece.onPage || w > limit.width || bottom + h > limit.height) continue;
        shelves.push_back({bottom, h, w + kPieceGap});
        piece.x = 0;
        piece.y = static_cast<int32_t>(bottom);
        piece.onPage = true;
        bottom += h + kPieceGap;
        *pageHeight = std::max(*pageHeight, shelves.back().y + h);
    }
}

/// A skyline: each piece goes where its top is lowest (the leftmost such place), else is left off. It fills the
/// room that a tall piece leaves beside shorter ones.
void PlaceOnSkyline(std::vector<PagePiece>& pieces, const std::vector<size_t>& order, PageLimit limit,
                    int64_t* pageHeight) {
    std::vector<Skyline> skyline{{0, limit.width, 0}};
    *pageHeight = 0;
    for (const size_t index : order) {
        PagePiece& piece = pieces[index];
        const int64_t w = piece.picture->mWidth;
        const int64_t h = piece.picture->mHeight;
        piece.onPage = false;
        int64_t bestTop = -1;
        int64_t bestX = 0;
        for (size_t i = 0; i < skyline.size(); ++i) {
            if (skyline[i].x + w > limit.width) break;
            const int64_t top = TopAt(skyline, i, w + kPieceGap, limit.width);
            if (top + h > limit.height) continue;
            if (bestTop < 0 || top < bestTop) {
                bestTop = top;
                bestX = skyline[i].x;
            }
        }
        if (bestTop < 0) continue;
        piece.x = static_cast<int32_t>(bestX);
        piece.y = static_cast<int32_t>(bestTop);
        piece.onPage = true;
        Raise(&skyline, bestX, std::min(w + kPieceGap, limit.width - bestX), bestTop + h + kPieceGap);
        *pageHeight = std::max(*pageHeight, bestTop + h);
    }
}

/// What a placement leaves off, worst first: the pictures other than cached ones (each one left off is a texture of
/// its own, bound on its own), their pixels, then the same of all.
std::array<int64_t, 4> LeftOff(const std::vector<PagePiece>& pieces) {
    std::array<int64_t, 4> left{0, 0, 0, 0};
    for (const PagePiece& piece : pieces) {
        if (piece.onPage) continue;
        const int64_t area = int64_t{piece.picture->mWidth} * piece.picture->mHeight;
        if (!piece.id.starts_with(kCachedPrefix)) ++left[0], left[1] += area;
        ++left[2];
        left[3] += area;
    }
    return left;
}

/// The better of the two placements of one order (shelves on a tie).
std::vector<PagePiece> PlaceBest(const std::vector<PagePiece>& pieces, const std::vector<size_t>& order,
                                 PageLimit limit, int64_t* pageHeight) {
    std::vector<PagePiece> shelves = pieces;
    std::vector<PagePiece> skyline = pieces;
    int64_t shelvesHeight = 0;
    int64_t skylineHeight = 0;
    PlaceOnSkyline(skyline, order, limit, &skylineHeight);
    PlaceOnShelves(shelves, order, limit, &shelvesHeight);
    if (LeftOff(skyline) < LeftOff(shelves)) {
        *pageHeight = skylineHeight;
        return skyline;
    }
    *pageHeight = shelvesHeight;
    return shelves;
}

/// The order that puts the most pictures on the page: pictures before cached ones, each smallest first with ties in
/// id order. The first `count` of it are placed tallest first, the rest then in this order where room is left.
std::vector<size_t> CountOrder(const std::vector<PagePiece>& pieces, const std::vector<size_t>& smallest,
                               size_t count) {
    std::vector<size_t> order(smallest.begin(), smallest.begin() + static_cast<long>(count));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (pieces[a].picture->mHeight != pieces[b].picture->mHeight)
            return pieces[a].picture->mHeight > pieces[b].picture->mHeight;
        return pieces[a].id < pieces[b].id;
    });
    order.insert(order.end(), smallest.begin() + static_cast<long>(count), smallest.end());
    return order;
}

/// The overflow rule: a page of the limit's width, filled by whichever placement leaves fewer pictures off, then
/// fewer pixels. The placements tried: all pieces tallest first, and the longest run of the smallest pieces that
/// fits whole, tallest first, with the rest after it. A frame draws many small pictures of a leaf and few large
/// ones, so that keeping the small ones together keeps its binds few.
void PackOverflow(std::vector<PagePiece>& pieces, PageLimit limit, int64_t* pageHeight) {
    std::vector<PagePiece> best = PlaceBest(pieces, OverflowOrder(pieces), limit, pageHeight);

    std::vector<size_t> smallest(pieces.size());
    std::iota(smallest.begin(), smallest.end(), 0);
    auto cached = [&](size_t i) { return pieces[i].id.starts_with(kCachedPrefix); };
    auto area = [&](size_t i) { return int64_t{pieces[i].picture->mWidth} * pieces[i].picture->mHeight; };
    std::stable_sort(smallest.begin(), smallest.end(), [&](size_t a, size_t b) {
        if (cached(a) != cached(b)) return cached(b);
        if (area(a) != area(b)) return area(a) < area(b);
        return pieces[a].id < pieces[b].id;
    });
    // The longest run that fits whole, found by halving: a run that fits has shorter ones that fit too, nearly
    // always, and the placement below keeps whatever else fits either way.
    auto fitsWhole = [&](size_t count) {
        int64_t ignored = 0;
        const std::vector<PagePiece> placed = PlaceBest(pieces, CountOrder(pieces, smallest, count), limit, &ignored);
        for (size_t i = 0; i < count; ++i) {
            if (!placed[smallest[i]].onPage) return false;
        }
        return true;
    };
    size_t low = 0;
    size_t high = pieces.size();
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (fitsWhole(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    int64_t countHeight = 0;
    std::vector<PagePiece> counted = PlaceBest(pieces, CountOrder(pieces, smallest, low), limit, &countHeight);
    if (LeftOff(counted) < LeftOff(best)) {
        best = std::move(counted);
        *pageHeight = countHeight;
    }
    pieces = std::move(best);
}

}  // namespace

std::unique_ptr<ImageLib::Image> PackPage(std::vector<PagePiece>& pieces, PageLimit limit) {
    int64_t width = 0;
    int64_t height = 0;
    if (!PackWhole(pieces, limit, &width, &height)) {
        width = limit.width;
        PackOverflow(pieces, limit, &height);
        if (height == 0) return nullptr;
    }
    auto page = std::make_unique<ImageLib::Image>(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (page->GetBits() == nullptr) return nullptr;
    for (const PagePiece& piece : pieces) {
        if (piece.onPage) Blit(*piece.picture, piece.x, piece.y, page.get());
    }
    return page;
}

}  // namespace bake
