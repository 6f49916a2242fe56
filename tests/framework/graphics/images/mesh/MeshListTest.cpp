/*
 * Follows alpha meshes from an image's pixels to the triangles used for drawing. Most tests paint
 * a MemoryImage with Fill, build its visible and additive mesh lists through CommitChanges or
 * BuildMesh, and then look at cels, vertices or list sizes. The rest cover when a list is rebuilt
 * or left empty, which builds fail, and how a mesh and a cel's triangles are looked up. The column
 * and row counts must be set before the build, because they decide how the image is cut into cels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/graphics/images/AlphaMeshBuilder.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo {
namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// A memory image without an application, its pixels set by a painter over (x, y).
template <typename Paint>
void Fill(MemoryImage& image, int32_t width, int32_t height, Paint paint) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y * width + x)] = paint(x, y);
    }
    image.AssignBits(pixels.data(), width, height, false);
}

// Lists three vertices per triangle in triangle order, so a corner shared by two triangles appears
// more than once.
std::vector<AlphaMeshVertex> VerticesOf(const AlphaMeshCel& cel) {
    std::vector<AlphaMeshVertex> vertices;
    for (const AlphaMeshTriangle& t : cel.triangles) vertices.insert(vertices.end(), t.vertices, t.vertices + 3);
    return vertices;
}

TEST(MeshList, CelsAreLaidOutRowByRowInTheImagesOwnPixels) {
    MemoryImage image(nullptr);
    // Two columns cut the 64 by 32 image into two cels of 32 by 32.
    image.mColumns = 2;
    // Left cel opaque, right cel transparent but for a block that reaches its right edge.
    Fill(image, 64, 32,
         [](int32_t x, int32_t y) { return x < 32 || (x >= 48 && y >= 8 && y < 24) ? kOpaqueWhite : 0u; });
    image.CommitChanges();
    ASSERT_EQ(image.mVisibleMeshes.size(), 1u);
    const AlphaMesh& mesh = image.mVisibleMeshes[0];
    EXPECT_EQ(mesh.gridColumns, 16);
    EXPECT_EQ(mesh.gridRows, 16);
    EXPECT_EQ(mesh.celColumns, 2);
    EXPECT_EQ(mesh.celRows, 1);
    ASSERT_EQ(mesh.cels.size(), 2u);
    EXPECT_EQ(mesh.cels[0].rect, TRect<int32_t>(0, 0, 32, 32));
    EXPECT_EQ(mesh.cels[1].rect, TRect<int32_t>(32, 0, 32, 32));
    EXPECT_TRUE(mesh.cels[0].triangles.empty());  // opaque: cheaper drawn whole

    const std::vector<AlphaMeshVertex> right = VerticesOf(mesh.cels[1]);
    ASSERT_FALSE(right.empty());
    // Positions are fractions of the whole image, not of the cel: the right cel covers x from 0.5
    // to 1. The painted block ends at pixel 63, so its outline must reach exactly 1.
    const auto [minX, maxX] =
        std::minmax_element(right.begin(), right.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    EXPECT_EQ(maxX->x, 1.0f);
    EXPECT_GE(minX->x, 0.5f);
    for (const AlphaMeshVertex& v : right) {
        EXPECT_EQ(v.u, v.x);  // the image is its own texture
        EXPECT_EQ(v.v, v.y);
    }
}

// An L along the left and bottom edges of the cel puts vertices on both of its far corners.
TEST(MeshList, AnAtlasImageMapsItsTexturePositionsIntoTheSheet) {
    MemoryImage sheet(nullptr);
    // The atlas area is 64 by 64 pixels, which makes a grid cell 4 pixels. The L is therefore one
    // cell thick: columns 100 to 103 and rows 110 to 113.
    Fill(sheet, 256, 256, [](int32_t x, int32_t y) {
        const bool inside = x >= 100 && x < 164 && y >= 50 && y < 114;
        return inside && (x < 104 || y >= 110) ? kOpaqueWhite : 0u;
    });
    MemoryImage image(nullptr);
    image.Reset(64, 64);
    image.mAtlasImage = &sheet;
    image.mAtlasLeft = 100;
    image.mAtlasTop = 50;
    // Right and bottom are exclusive: 164 - 100 = 64, the image's own width.
    image.mAtlasRight = 164;
    image.mAtlasBottom = 114;
    // The image itself is never filled or committed, so the build is asked for directly and reads
    // the sheet's pixels.
    ASSERT_TRUE(image.BuildMesh(image.mVisibleMeshes, MeshKind::Visible, true));
    ASSERT_EQ(image.mVisibleMeshes.size(), 1u);
    const std::vector<AlphaMeshVertex> vertices = VerticesOf(image.mVisibleMeshes[0].cels[0]);
    // Compares all four numbers exactly. That works because the sheet is 256 pixels wide and high:
    // 100 / 256 = 0.390625 and the other fractions have exact float values too.
    auto has = [&](AlphaMeshVertex want) {
        return std::find(vertices.begin(), vertices.end(), want) != vertices.end();
    };
    EXPECT_TRUE(has({0.0f, 0.0f, 100.0f / 256.0f, 50.0f / 256.0f}));
    EXPECT_TRUE(has({1.0f, 1.0f, 164.0f / 256.0f, 114.0f / 256.0f}));
}

// Three reasons for an empty list: the image is too small, nothing is gained over drawing it
// whole, or the image was told to skip meshes.
TEST(MeshList, ListsStayEmptyWhereAMeshIsNotWanted) {
    MemoryImage narrow(nullptr);
    Fill(narrow, 31, 100, [](int32_t x, int32_t) { return x < 4 ? kOpaqueWhite : 0u; });
    narrow.CommitChanges();
    // A width of 31 gets no mesh even when forced, and that still counts as success. The first
    // test shows that a side of 32 pixels is enough.
    EXPECT_TRUE(narrow.BuildMeshes(true));
    EXPECT_TRUE(narrow.mVisibleMeshes.empty());
    EXPECT_TRUE(narrow.mAdditiveMeshes.empty());

    MemoryImage opaque(nullptr);
    Fill(opaque, 64, 64, [](int32_t, int32_t) { return kOpaqueWhite; });
    opaque.CommitChanges();
    EXPECT_TRUE(opaque.mVisibleMeshes.empty());
    // The two lists differ for an opaque image: the visible one stays empty, while the additive
    // one holds a mesh whose cel has no triangles. Code that finds an additive mesh must therefore
    // still expect an empty cel.
    ASSERT_EQ(opaque.mAdditiveMeshes.size(), 1u);
    EXPECT_TRUE(opaque.mAdditiveMeshes[0].cels[0].triangles.empty());

    MemoryImage skipped(nullptr);
    // Set before the commit, since that is when the lists are built. The same strip without this
    // setting gives a mesh in the next test.
    skipped.SetSkipMeshes(true);
    Fill(skipped, 64, 64, [](int32_t x, int32_t) { return x < 8 ? kOpaqueWhite : 0u; });
    skipped.CommitChanges();
    EXPECT_TRUE(skipped.mVisibleMeshes.empty());
    EXPECT_TRUE(skipped.mAdditiveMeshes.empty());
}

TEST(MeshList, ARebuildHappensOnlyWhenForcedOrEmpty) {
    MemoryImage image(nullptr);
    Fill(image, 64, 64, [](int32_t x, int32_t) { return x < 8 ? kOpaqueWhite : 0u; });
    image.CommitChanges();
    ASSERT_EQ(image.mVisibleMeshes.size(), 1u);
    ASSERT_FALSE(image.mVisibleMeshes[0].cels[0].triangles.empty());

    image.mVisibleMeshes[0].cels.clear();  // a mark that a rebuild would wipe
    // Not forced and the list is not empty, so the call succeeds and leaves the mesh alone.
    EXPECT_TRUE(image.BuildMesh(image.mVisibleMeshes, MeshKind::Visible, false));
    EXPECT_TRUE(image.mVisibleMeshes[0].cels.empty());

    // This flag wins over a forced rebuild: the call reports success, but the emptied cels show
    // that nothing was built.
    image.mFlags = static_cast<uint32_t>(ImageFlag::NoTriangleRepeat);
    EXPECT_TRUE(image.BuildMesh(image.mVisibleMeshes, MeshKind::Visible, true));
    EXPECT_TRUE(image.mVisibleMeshes[0].cels.empty());

    // With the flag gone the forced build replaces the marked mesh, and its single cel is back.
    image.mFlags = 0;
    EXPECT_TRUE(image.BuildMesh(image.mVisibleMeshes, MeshKind::Visible, true));
    EXPECT_EQ(image.mVisibleMeshes[0].cels.size(), 1u);

    // Changed pixels make the old triangles wrong, so the list is emptied at once and not at the
    // next build.
    image.MarkBitsChanged();
    EXPECT_TRUE(image.mVisibleMeshes.empty());
}

TEST(MeshList, ABuildWithoutPixelsOrCelsFails) {
    Image plainSheet;
    MemoryImage image(nullptr);
    image.Reset(64, 64);
    image.mAtlasImage = &plainSheet;  // not a memory image: no pixels to read
    EXPECT_FALSE(image.BuildMesh(image.mVisibleMeshes, MeshKind::Visible, true));
    EXPECT_TRUE(image.mVisibleMeshes.empty());

    MemoryImage noCels(nullptr);
    noCels.Reset(64, 64);
    // Zero columns leave no cels to lay out, and the builder has to refuse before it divides by
    // the count.
    noCels.mColumns = 0;
    AlphaMesh mesh;
    EXPECT_FALSE(AlphaMeshBuilder::Build(&mesh, noCels, 16, 16, MeshKind::Visible));
    EXPECT_TRUE(mesh.cels.empty());
    EXPECT_FALSE(AlphaMeshBuilder::Build(nullptr, noCels, 16, 16, MeshKind::Visible));
    // BuildMesh and the builder answer differently here: the builder fails on an image without
    // cels, while BuildMesh reports success and leaves the list empty.
    EXPECT_TRUE(noCels.BuildMesh(noCels.mVisibleMeshes, MeshKind::Visible, true));
    EXPECT_TRUE(noCels.mVisibleMeshes.empty());
}

// The limit itself is excluded: 0.001 gives no mesh, while 0.0011 gives the second of the two. An
// empty list gives null at full share too.
TEST(MeshList, AMeshIsPickedOnlyForAVisibleShare) {
    std::vector<AlphaMesh> meshes;
    EXPECT_EQ(PickAlphaMesh(meshes, 1.0f), nullptr);
    meshes.resize(2);
    EXPECT_EQ(PickAlphaMesh(meshes, 0.001f), nullptr);
    EXPECT_EQ(PickAlphaMesh(meshes, 0.0011f), &meshes[1]);
}

TEST(MeshList, CelTrianglesAnswerOnlyForOneWholeCelOfTheCurrentGrid) {
    MemoryImage image(nullptr);
    image.mColumns = 2;
    image.mRows = 2;
    // Both cels of the upper row get a strip 6 pixels wide; both of the lower row stay transparent
    // and have no triangles.
    Fill(image, 64, 64, [](int32_t x, int32_t y) { return (x % 32) < 6 && y < 32 ? kOpaqueWhite : 0u; });
    image.CommitChanges();
    const AlphaMesh* mesh = PickAlphaMesh(image.mVisibleMeshes, 1.0f);
    ASSERT_NE(mesh, nullptr);
    // The rectangle at (32, 0) is column 1 of row 0, so cel 1.
    const std::span<const AlphaMeshTriangle> second = FindCelTriangles(mesh, image, TRect<int32_t>(32, 0, 32, 32));
    ASSERT_FALSE(second.empty());
    // The span must point at the mesh's own triangles and not at a copy, so it is good only while
    // the mesh stays unchanged.
    EXPECT_EQ(second.data(), mesh->cels[1].triangles.data());
    EXPECT_EQ(second.size(), mesh->cels[1].triangles.size());

    struct Case {
        const char* name;
        TRect<int32_t> rect;
    };
    // Each rectangle breaks one condition: it must have the exact size of a cel, lie on the grid,
    // and belong to a cel with triangles.
    const Case misses[] = {
        {"one pixel narrower", {32, 0, 31, 32}},
        {"past the grid", {64, 0, 32, 32}},
        {"a cel without triangles", {0, 32, 32, 32}},
    };
    for (const Case& c : misses) EXPECT_TRUE(FindCelTriangles(mesh, image, c.rect).empty()) << c.name;
    EXPECT_TRUE(FindCelTriangles(nullptr, image, TRect<int32_t>(0, 0, 32, 32)).empty());

    image.mColumns = 4;  // the grid changed since the build
    // This is a whole cel of the new grid, 64 / 4 = 16 pixels wide, but the mesh still has two
    // columns, so its triangles would belong to another area.
    EXPECT_TRUE(FindCelTriangles(mesh, image, TRect<int32_t>(0, 0, 16, 32)).empty());
    image.mColumns = 128;  // cels of no pixels
    // 64 / 128 gives a cel width of 0, which the rectangle matches. The lookup must give nothing
    // without dividing by that width.
    EXPECT_TRUE(FindCelTriangles(mesh, image, TRect<int32_t>(0, 0, 0, 32)).empty());
}

TEST(MeshList, AGraphicsDriverCanForbidMeshes) {
    Testing::TestApp app;
    app.SetGraphicsDriver(new iPhoneOSGraphicsDriver(nullptr, &app, nullptr));
    // Declared after the application so that it is destroyed first. Unlike the other images here
    // it has an application, and through it a graphics driver that can refuse.
    MemoryImage image(&app);
    Fill(image, 64, 64, [](int32_t x, int32_t) { return x < 8 ? kOpaqueWhite : 0u; });
    image.CommitChanges();
    EXPECT_EQ(image.mVisibleMeshes.size(), 1u);

    app.mGraphicsDriver->SetRenderModeFlags(0x10);
    // The commit above filled the lists, so they are cleared first; otherwise finding them empty
    // after the refusal would not show that nothing was built.
    image.mVisibleMeshes.clear();
    image.mAdditiveMeshes.clear();
    // A refusal by the driver returns false even when forced, unlike the image that is too narrow,
    // for which BuildMeshes returns true.
    EXPECT_FALSE(image.BuildMeshes(true));
    EXPECT_TRUE(image.mVisibleMeshes.empty());
    EXPECT_TRUE(image.mAdditiveMeshes.empty());
}

}  // namespace
}  // namespace Kavo
