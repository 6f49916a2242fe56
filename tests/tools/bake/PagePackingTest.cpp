#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/bake/CataloguePages.h"

// The page packer on its own: pieces of given sizes, their places checked for the gap, the cap and the order in
// which a full page leaves pieces off.

namespace bake {
namespace {

constexpr int kGap = 2;

struct Sized {
    std::string id;
    int width;
    int height;
};

struct Packed {
    std::vector<std::unique_ptr<ImageLib::Image>> pictures;
    std::vector<PagePiece> pieces;
    std::unique_ptr<ImageLib::Image> page;
};

/// Each picture filled with its own index + 1, so the page shows which one lies where.
Packed Pack(const std::vector<Sized>& sizes, PageLimit limit = {}) {
    Packed packed;
    for (size_t i = 0; i < sizes.size(); ++i) {
        auto picture = std::make_unique<ImageLib::Image>(sizes[i].width, sizes[i].height);
        std::fill(picture->GetBits(), picture->GetBits() + picture->GetPixelCount(), static_cast<uint32_t>(i + 1));
        packed.pieces.push_back({picture.get(), sizes[i].id});
        packed.pictures.push_back(std::move(picture));
    }
    packed.page = PackPage(packed.pieces, limit);
    return packed;
}

/// The pieces on the page lie within it, hold their own pixels and keep the gap from one another.
void ExpectSound(const Packed& packed, PageLimit limit) {
    ASSERT_NE(packed.page, nullptr);
    EXPECT_LE(packed.page->mWidth, limit.width);
    EXPECT_LE(packed.page->mHeight, limit.height);
    for (size_t i = 0; i < packed.pieces.size(); ++i) {
        const PagePiece& a = packed.pieces[i];
        if (!a.onPage) continue;
        const int aw = a.picture->mWidth, ah = a.picture->mHeight;
        ASSERT_LE(a.x + aw, packed.page->mWidth) << a.id;
        ASSERT_LE(a.y + ah, packed.page->mHeight) << a.id;
        EXPECT_EQ(packed.page->GetBits()[size_t(a.y) * packed.page->mWidth + a.x], i + 1) << a.id;
        EXPECT_EQ(packed.page->GetBits()[size_t(a.y + ah - 1) * packed.page->mWidth + a.x + aw - 1], i + 1) << a.id;
        for (size_t j = i + 1; j < packed.pieces.size(); ++j) {
            const PagePiece& b = packed.pieces[j];
            if (!b.onPage) continue;
            const bool apart = a.x + aw + kGap <= b.x || b.x + b.picture->mWidth + kGap <= a.x ||
                               a.y + ah + kGap <= b.y || b.y + b.picture->mHeight + kGap <= a.y;
            EXPECT_TRUE(apart) << a.id << " and " << b.id;
        }
    }
}

TEST(PagePacking, AFullPageFillsTheRoomShelvesWouldLeaveAndLeavesCachedPicturesOffFirst) {
    // A tall piece, two beside it, and three squares that shelves could only put on a row of their own below the
    // tall one's height: the room under the short pieces takes them.
    const std::vector<Sized> sizes = {
        {"IMAGE_TALL", 1000, 960},    {"IMAGE_MID", 600, 840},          {"IMAGE_NARROW", 400, 300},
        {"IMAGE_SQUARE_A", 600, 600}, {"IMAGE_SQUARE_B", 600, 600},     {"IMAGE_SQUARE_C", 600, 600},
        {"IMAGE_SQUARE_D", 600, 600}, {"IMAGE_CACHED_BIG", 2000, 1000},
    };
    const Packed packed = Pack(sizes);
    ExpectSound(packed, {});
    for (const PagePiece& piece : packed.pieces) {
        EXPECT_EQ(piece.onPage, piece.id != "IMAGE_CACHED_BIG") << piece.id;
    }
}

TEST(PagePacking, AFullPageKeepsManySmallPicturesRatherThanOneLargeOne) {
    // Two halves fill the page alone; tallest first, they would leave all forty small pictures off.
    std::vector<Sized> sizes = {{"IMAGE_HALF_A", 2048, 1023}, {"IMAGE_HALF_B", 2048, 1023}};
    for (int i = 0; i < 40; ++i) sizes.push_back({"IMAGE_SMALL_" + std::to_string(100 + i), 40, 40});
    const Packed packed = Pack(sizes);
    ExpectSound(packed, {});
    int halvesOn = 0;
    for (const PagePiece& piece : packed.pieces) {
        if (piece.id.starts_with("IMAGE_HALF")) {
            halvesOn += piece.onPage ? 1 : 0;
        } else {
            EXPECT_TRUE(piece.onPage) << piece.id;
        }
    }
    EXPECT_EQ(halvesOn, 1);
}

TEST(PagePacking, PiecesPassingTheCapAreLeftOffAndALeafThatFitsPacksOnANarrowerPage) {
    struct Case {
        const char* what;
        std::vector<Sized> sizes;
        std::vector<bool> onPage;
        int pageWidth;  // 0: not checked
    };
    const Case cases[] = {
        {"fits", {{"IMAGE_A", 300, 200}, {"IMAGE_B", 200, 100}}, {true, true}, 512},
        {"one wider than the cap", {{"IMAGE_A", 300, 200}, {"IMAGE_B", 2100, 10}}, {true, false}, 2048},
        {"one taller than the cap", {{"IMAGE_A", 10, 2049}, {"IMAGE_B", 20, 20}}, {false, true}, 2048},
        {"two that fill it, then one more",
         {{"IMAGE_A", 2048, 1023}, {"IMAGE_B", 2048, 1023}, {"IMAGE_C", 1, 1}},
         {true, true, false},
         2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Packed packed = Pack(c.sizes);
        ExpectSound(packed, {});
        for (size_t i = 0; i < c.onPage.size(); ++i) EXPECT_EQ(packed.pieces[i].onPage, c.onPage[i]) << i;
        if (c.pageWidth != 0) {
            EXPECT_EQ(packed.page->mWidth, c.pageWidth);
        }
    }
    // Nothing on the page: no page.
    std::vector<Sized> none = {{"IMAGE_A", 3000, 10}};
    EXPECT_EQ(Pack(none).page, nullptr);
}

}  // namespace
}  // namespace bake
