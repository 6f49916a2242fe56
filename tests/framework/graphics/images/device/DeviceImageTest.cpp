// The device image on the tablet's driver (accelerated, no surfaces: every draw is the memory image's, after a
// commit) and on a driver of plain-memory surfaces, where it draws with its own pixel routines. Expected surface
// words are worked out by hand from the routines' formulas.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "framework/foundation/DataSync.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/graphics/images/device/SurfaceDriver.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

const Color kWhite(255, 255, 255, 255);
const TRect<int32_t> kOnePixel(0, 0, 1, 1);

std::unique_ptr<DeviceImage> MakeDeviceImage(KavoAppBase* app, int32_t width, int32_t height,
                                             const std::vector<uint32_t>& pixels, bool commit = true) {
    auto image = std::make_unique<DeviceImage>(app);
    image->AssignBits(pixels.data(), width, height, commit);
    return image;
}

// ---- On the tablet's driver --------------------------------------------------------------------------------------

class DeviceImageOnTheHost : public ::testing::Test {
protected:
    void SetUp() override {
        mApp = std::make_unique<TestApp>();
        mApp->SetGraphicsDriver(new iPhoneOSGraphicsDriver(&mApp->Driver(), mApp.get(), nullptr));
    }

    // Opaque pixels over an image whose flags still say transparent: the last commit was of a Reset image.
    template <typename T>
    void Prepare(T& image) {
        image.Reset(4, 2);
        image.CommitChanges();
        const std::vector<uint32_t> opaque(8, 0xFF204060);
        image.AssignBits(opaque.data(), 4, 2, false);
    }

    std::unique_ptr<TestApp> mApp;
};

TEST_F(DeviceImageOnTheHost, DrawsExactlyAsAMemoryImageThatWasCommittedFirst) {
    const auto source = MakeImage(2, 1, {0xFFFFFFFF, 0x80FF0000});
    struct Draw {
        const char* name;
        void (*draw)(MemoryImage& dest, MemoryImage& source);
        bool commitsFirst;
    };
    const std::vector<Draw> draws = {
        {"fill",
         [](MemoryImage& d, MemoryImage&) {
             d.FillRect(TRect<int32_t>(1, 0, 2, 2), Color(200, 100, 50, 128), DrawMode::Normal);
         },
         true},
        {"blit",
         [](MemoryImage& d, MemoryImage& s) { d.Blt(&s, 1, 1, TRect<int32_t>(0, 0, 2, 1), kWhite, DrawMode::Normal); },
         true},
        {"mirror",
         [](MemoryImage& d, MemoryImage& s) {
             d.BltMirror(&s, 0, 0, TRect<int32_t>(0, 0, 2, 1), kWhite, DrawMode::Normal);
         },
         true},
        {"line", [](MemoryImage& d, MemoryImage&) { d.DrawLine(0.0, 0.0, 3.0, 1.0, kWhite, DrawMode::Normal, true); },
         false},
    };
    for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.name);
        DeviceImage device(mApp.get());
        MemoryImage memory(mApp.get());
        Prepare(device);
        Prepare(memory);
        if (draw.commitsFirst) memory.CommitChanges();
        draw.draw(device, *source);
        draw.draw(memory, *source);
        device.CommitChanges();
        EXPECT_EQ(PixelsOf(device), PixelsOf(memory));
        EXPECT_EQ(device.GetSurface(), nullptr);
    }
    // The commit matters: uncommitted, the blit takes the blend path and writes 0xFFFEFEFE instead of a copy.
    DeviceImage device(mApp.get());
    Prepare(device);
    device.Blt(source.get(), 0, 0, kOnePixel, kWhite, DrawMode::Normal);
    EXPECT_EQ(PixelAt(device, 0, 0), 0xFFFFFFFFu);
}

TEST_F(DeviceImageOnTheHost, ResetKeepsTheFlagsAndScreenImagesRefuseTheSurface) {
    const auto image = MakeDeviceImage(mApp.get(), 2, 1, {0xFF000000, 0xFF000000});
    ASSERT_FALSE(image->mHasTransparency);
    image->Reset(3, 3);
    EXPECT_FALSE(image->mHasTransparency);
    EXPECT_FALSE(image->mHasAlpha);
    image->CommitChanges();  // no bits, no palette
    EXPECT_TRUE(image->mHasTransparency);
    EXPECT_FALSE(image->mHasAlpha);

    image->AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
    EXPECT_FALSE(image->LockSurface());
    EXPECT_FALSE(image->UnlockSurface());
    EXPECT_EQ(image->GetLockCount(), 0);
    // Without the flag the lock fails too: the tablet's driver makes no surfaces.
    const auto plain = MakeDeviceImage(mApp.get(), 1, 1, {0xFF000000});
    EXPECT_FALSE(plain->LockSurface());
    EXPECT_FALSE(plain->ConvertToPalette());
}

// ---- On a driver of memory surfaces -------------------------------------------------------------------------------

class DeviceImageOnSurfaces : public ::testing::Test {
protected:
    SurfaceDriver& Use(const SurfaceLayout& layout) {
        mApp = std::make_unique<TestApp>();
        auto* driver = new SurfaceDriver(layout);
        mApp->SetGraphicsDriver(driver);
        return *driver;
    }
    std::unique_ptr<DeviceImage> Opaque(int32_t width, int32_t height, uint32_t word = 0xFF000000) {
        return MakeDeviceImage(mApp.get(), width, height,
                               std::vector<uint32_t>(static_cast<size_t>(width) * height, word));
    }

    std::unique_ptr<TestApp> mApp;
};

TEST_F(DeviceImageOnSurfaces, NestedLocksLockTheSurfaceOnce) {
    SurfaceDriver& driver = Use(kLayout888);
    const auto image = Opaque(2, 2);
    EXPECT_EQ(driver.mCounts.imagesAdded, 1);
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    EXPECT_EQ(driver.mCounts.locks, 1);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(driver.mCounts.unlocks, 0);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(driver.mCounts.unlocks, 1);
    EXPECT_EQ(image->GetLockCount(), 0);
}

TEST_F(DeviceImageOnSurfaces, FillsAndLinesWriteTheSurfaceWordsOfTheirFormulas) {
    struct Case {
        const char* name;
        SurfaceLayout layout;
        Color color;
        uint32_t before;  // the surface word under the fill
        uint32_t after;
    };
    const std::vector<Case> cases = {
        // (X c >> 8) AND X of 255: 254 a channel, and no alpha byte.
        {"opaque white, 32 bits", kLayout888, kWhite, 0x00000000, 0x00FEFEFE},
        // ((X + X c) >> 8) AND X of 255 keeps every bit.
        {"opaque white, 5-6-5", kLayout565, kWhite, 0x0000, 0xFFFF},
        {"opaque white, 5-5-5", kLayout555, kWhite, 0x0000, 0x7FFF},
        // Alpha 0 leaves the colour channels and clears the top byte.
        {"alpha 0, 32 bits", kLayout888, Color(10, 20, 30, 0), 0xAB123456, 0x00123456},
        // 50 % of (200, 100, 50) over black: ((X + X ((c 128 + 127) >> 8)) >> 8) AND X gives 100, 50, 25.
        {"translucent, 32 bits", kLayout888, Color(200, 100, 50, 128), 0x00000000, 0x00643219},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.layout);
        const auto image = Opaque(2, 1);
        ASSERT_TRUE(image->LockSurface());
        SurfaceOf(*image).Put(0, c.before);
        image->UnlockSurface();
        image->FillRect(kOnePixel, c.color, DrawMode::Normal);
        EXPECT_EQ(SurfaceOf(*image).At(0, 0), c.after);
    }
    // A line of opaque white writes the same 254s: ((X / 2 + X c) >> 8) AND X.
    Use(kLayout888);
    const auto lined = Opaque(4, 4);
    lined->DrawLine(0.0, 0.0, 3.0, 3.0, kWhite, DrawMode::Normal, false);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(SurfaceOf(*lined).At(i, i), 0x00FEFEFEu);
    EXPECT_EQ(SurfaceOf(*lined).At(1, 0), 0u);
    // A horizontal line from 5.7 to 2.2 is a fill of x 2 to 5.
    const auto horizontal = Opaque(8, 1);
    horizontal->DrawLine(5.7, 0.0, 2.2, 0.0, kWhite, DrawMode::Normal, false);
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(SurfaceOf(*horizontal).At(x, 0), x >= 2 && x <= 5 ? 0x00FEFEFEu : 0u);
    // Additively, each channel is the add table's entry for the sum: (200 + 100, 250 + 50, 10 + 25) saturates.
    const auto added = Opaque(1, 1, 0xFFC8FA0A);
    added->FillRect(kOnePixel, Color(100, 50, 25, 255), DrawMode::Additive);
    EXPECT_EQ(SurfaceOf(*added).At(0, 0), 0x00FFFF23u);
}

TEST_F(DeviceImageOnSurfaces, GreyColoursBlendWithOneMultiplyOnSixteenBits) {
    Use(kLayout565);
    // The grey source's premultiplied 5-6-5 word is 0x8410 (16, 32, 16).
    const auto source = MakeImage(1, 1, {0xFF808080});
    const auto grey = Opaque(1, 1);
    grey->Blt(source.get(), 0, 0, kOnePixel, Color(128, 128, 128, 255), DrawMode::Normal);
    // k = 128 >> 3 = 16: fold(((16 spread(0x8410)) >> 5) AND M) = 0x4208.
    EXPECT_EQ(SurfaceOf(*grey).At(0, 0), 0x4208u);
    const auto tinted = Opaque(1, 1);
    tinted->Blt(source.get(), 0, 0, kOnePixel, Color(128, 128, 127, 255), DrawMode::Normal);
    // Per channel, ((c' (N AND X)) >> 8) AND X: 0x4000 + 0x200 + (127 0x10 >> 8 = 7).
    EXPECT_EQ(SurfaceOf(*tinted).At(0, 0), 0x4207u);
}

TEST_F(DeviceImageOnSurfaces, BlitsCopyRunsAndMirrorRightToLeft) {
    Use(kLayout888);
    const auto row = MakeImage(3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
    const auto mirrored = Opaque(16, 1);
    mirrored->BltMirror(row.get(), 10, 0, TRect<int32_t>(0, 0, 3, 1), kWhite, DrawMode::Normal);
    EXPECT_EQ(SurfaceOf(*mirrored).At(10, 0), 0xFF0000FFu);
    EXPECT_EQ(SurfaceOf(*mirrored).At(11, 0), 0xFF00FF00u);
    EXPECT_EQ(SurfaceOf(*mirrored).At(12, 0), 0xFFFF0000u);
    EXPECT_EQ(SurfaceOf(*mirrored).At(9, 0), 0u);

    // An opaque row of 300 has runs of 255 and 45; a translucent pixel in the source keeps it off the copy path.
    std::vector<uint32_t> wide(301, 0xFF336699);
    wide[300] = 0x80FFFFFF;
    const auto source = MakeImage(301, 1, wide);
    const auto dest = Opaque(301, 1);
    dest->Blt(source.get(), 0, 0, TRect<int32_t>(0, 0, 300, 1), kWhite, DrawMode::Normal);
    for (int32_t x = 0; x < 300; ++x) ASSERT_EQ(SurfaceOf(*dest).At(x, 0), 0xFF336699u) << x;
    EXPECT_EQ(SurfaceOf(*dest).At(300, 0), 0u);

    const auto clear = MakeImage(2, 1, {0x00FFFFFF, 0x00FFFFFF});
    const auto untouched = Opaque(2, 1, 0xFF102030);
    untouched->Blt(clear.get(), 0, 0, TRect<int32_t>(0, 0, 2, 1), kWhite, DrawMode::Normal);
    EXPECT_EQ(SurfaceOf(*untouched).At(0, 0), 0x102030u);
    EXPECT_EQ(SurfaceOf(*untouched).At(1, 0), 0x102030u);
}

TEST_F(DeviceImageOnSurfaces, AnAntiAliasedLinePlotsItsEndsAndOnePairAColumn) {
    Use(kLayout888);
    const auto image = Opaque(12, 5);
    image->DrawLine(0.0, 0.0, 10.0, 3.0, kWhite, DrawMode::Normal, true);
    std::set<std::pair<int32_t, int32_t>> drawn;
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            if (SurfaceOf(*image).At(x, y) != 0) drawn.insert({x, y});
        }
    }
    // The error steps by 0.3 a column: rows 0, 0, 0, 1, 1, 1, 2, 2, 2 for columns 1 to 9, each with the row below.
    std::set<std::pair<int32_t, int32_t>> expected = {{0, 0}, {10, 3}};
    const int32_t rows[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (int32_t x = 1; x <= 9; ++x) {
        expected.insert({x, rows[x - 1]});
        expected.insert({x, rows[x - 1] + 1});
    }
    EXPECT_EQ(drawn, expected);
    // The start pixel at full intensity: ((c 255 + d) >> 8) of the 254s.
    EXPECT_EQ(SurfaceOf(*image).At(0, 0), 0x00FDFDFDu);
}

TEST_F(DeviceImageOnSurfaces, OtherBitDepthsLockAndDrawNothing) {
    for (const SurfaceLayout& layout : {kLayout8, kLayout24}) {
        SurfaceDriver& driver = Use(layout);
        const auto image = Opaque(2, 2);
        ASSERT_TRUE(image->LockSurface());
        const std::vector<uint8_t> before = SurfaceOf(*image).mBytes;
        image->UnlockSurface();
        const int locks = driver.mCounts.locks;
        image->FillRect(TRect<int32_t>(0, 0, 2, 2), kWhite, DrawMode::Normal);
        EXPECT_EQ(driver.mCounts.locks, locks + 1);
        EXPECT_EQ(driver.mCounts.unlocks, locks + 1);
        EXPECT_EQ(SurfaceOf(*image).mBytes, before);
    }
}

TEST_F(DeviceImageOnSurfaces, TheLastWrittenCopyIsTheTrueOne) {
    SurfaceDriver& driver = Use(kLayout888);
    const auto image = Opaque(2, 1, 0xFF102030);
    image->FillRect(kOnePixel, kWhite, DrawMode::Normal);
    // The draw went to the surface and every memory copy went.
    EXPECT_EQ(image->mBits, nullptr);
    ASSERT_NE(image->GetSurface(), nullptr);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0xFFFEFEFE, 0xFF102030}));
    EXPECT_EQ(driver.mCounts.reads, 1);
    // Edited in memory, the surface is dropped unread.
    image->MarkBitsChanged();
    EXPECT_EQ(image->GetSurface(), nullptr);
    EXPECT_EQ(driver.mCounts.reads, 1);
    // Freed while the surface holds the only pixels, it reads them back first.
    image->FillRect(kOnePixel, Color(0, 0, 0, 255), DrawMode::Normal);
    ASSERT_EQ(image->mBits, nullptr);
    image->FreeAllDerivedData();
    EXPECT_EQ(driver.mCounts.reads, 2);
    EXPECT_EQ(image->GetSurface(), nullptr);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0xFF000000, 0xFF102030}));
    // Where no surface can be made the draw stays in memory, rather than dropping the pixels for nothing.
    driver.mMakesSurfaces = false;
    const auto unsurfaced = Opaque(1, 1);
    unsurfaced->FillRect(kOnePixel, kWhite, DrawMode::Normal);
    EXPECT_EQ(PixelsOf(*unsurfaced), std::vector<uint32_t>{0xFFFFFFFF});
    // A transparent destination stays in memory.
    const auto translucent = MakeDeviceImage(mApp.get(), 1, 1, {0x80000000});
    translucent->FillRect(kOnePixel, kWhite, DrawMode::Normal);
    EXPECT_EQ(translucent->GetSurface(), nullptr);
    EXPECT_NE(translucent->mBits, nullptr);
}

TEST_F(DeviceImageOnSurfaces, AMirroredStretchIsLaidDownRightToLeft) {
    Use(kLayout888);
    const auto source = MakeImage(3, 1, {0xFFFF0000, 0xFF0000FF, 0xFF00FF00});
    const auto image = Opaque(6, 1);
    // Fast, two columns to 4 wide at x 1: samples int((j + 1) 0.5) = 0, 1, 1, 2 into the scratch image, where each
    // lands over transparent (255 becomes 254), then laid down from the right.
    image->StretchBlt(source.get(), TRect<int32_t>(1, 0, 4, 1), TRect<int32_t>(0, 0, 2, 1), TRect<int32_t>(0, 0, 6, 1),
                      kWhite, DrawMode::Normal, true, true);
    const MemorySurface& surface = SurfaceOf(*image);
    const std::vector<uint32_t> expected = {0, 0xFF00FE00, 0xFF0000FE, 0xFF0000FE, 0xFFFE0000, 0};
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(surface.At(x, 0), expected[static_cast<size_t>(x)]) << x;
}

TEST_F(DeviceImageOnTheHost, MirroredDrawsIntoSoftwareImagesAreEmpty) {
    const auto source = MakeImage(2, 1, {0xFFFF0000, 0xFF0000FF});
    const auto image = MakeDeviceImage(mApp.get(), 4, 1, std::vector<uint32_t>(4, 0xFF000000));
    const int32_t changes = image->mChangeCount;
    image->StretchBlt(source.get(), TRect<int32_t>(0, 0, 4, 1), TRect<int32_t>(0, 0, 2, 1), TRect<int32_t>(0, 0, 4, 1),
                      kWhite, DrawMode::Normal, true, true);
    image->BltMirror(source.get(), 0, 0, TRect<int32_t>(0, 0, 2, 1), kWhite, DrawMode::Normal);
    EXPECT_EQ(PixelsOf(*image), std::vector<uint32_t>(4, 0xFF000000));
    EXPECT_EQ(image->mChangeCount, changes);
}

TEST_F(DeviceImageOnTheHost, TheCacheRecordRoundTripsAndRefusesADamagedOne) {
    const auto original = MakeDeviceImage(mApp.get(), 3, 2, {0xFF000000, 0x80FF0000, 0, 0xFFFFFFFF, 0x80FF0000, 0});
    ASSERT_TRUE(original->BuildMeshes(true));
    original->mSkipMeshes = true;
    original->mSpareFlag = true;
    AlphaMesh mesh;
    mesh.gridColumns = 16;
    mesh.gridRows = 16;
    mesh.celColumns = 1;
    mesh.celRows = 1;
    AlphaMeshTriangle triangle;
    triangle.vertices[1] = AlphaMeshVertex{0.5f, 0.25f, 0.125f, 1.0f};
    mesh.cels.push_back(AlphaMeshCel{TRect<int32_t>(0, 0, 3, 2), {triangle}});
    original->mVisibleMeshes = {mesh};
    const auto palette = MakeDeviceImage(mApp.get(), 2, 1, {0xFF112233, 0x00000000});
    palette->MemoryImage::ConvertToPalette();
    ASSERT_NE(palette->mPalette, nullptr);

    for (DeviceImage* image : {original.get(), palette.get()}) {
        DataWriter writer;
        writer.OpenMemory();
        DataSync out(writer);
        ASSERT_TRUE(image->SyncCacheRecord(out));
        DataReader reader;
        reader.OpenMemory(writer.GetDataPtr(), writer.GetDataLen(), false);
        DataSync in(reader);
        DeviceImage copy(mApp.get());
        ASSERT_TRUE(copy.SyncCacheRecord(in));
        EXPECT_EQ(copy.mWidth, image->mWidth);
        EXPECT_EQ(PixelsOf(copy), PixelsOf(*image));
        EXPECT_EQ(copy.mHasTransparency, image->mHasTransparency);
        EXPECT_EQ(copy.mHasAlpha, image->mHasAlpha);
        EXPECT_EQ(copy.mSkipMeshes, image->mSkipMeshes);
        EXPECT_EQ(copy.mSpareFlag, image->mSpareFlag);
        ASSERT_EQ(copy.mVisibleMeshes.size(), image->mVisibleMeshes.size());
        for (size_t m = 0; m < copy.mVisibleMeshes.size(); ++m) {
            ASSERT_EQ(copy.mVisibleMeshes[m].cels.size(), image->mVisibleMeshes[m].cels.size());
            for (size_t c = 0; c < copy.mVisibleMeshes[m].cels.size(); ++c) {
                EXPECT_EQ(copy.mVisibleMeshes[m].cels[c].triangles, image->mVisibleMeshes[m].cels[c].triangles);
            }
        }
        EXPECT_EQ(copy.mAdditiveMeshes.size(), image->mAdditiveMeshes.size());

        // Cut short anywhere, the record is refused.
        DataReader shortReader;
        shortReader.OpenMemory(writer.GetDataPtr(), writer.GetDataLen() - 1, false);
        DataSync shortIn(shortReader);
        DeviceImage damaged(mApp.get());
        EXPECT_FALSE(damaged.SyncCacheRecord(shortIn));
    }
    EXPECT_EQ(DeviceImage::CacheKey("images/ball"), "DDImage5:images/ball");
    EXPECT_EQ(DeviceImage::ReadCache("/abs/images/ball", "GetImage"), nullptr);
    EXPECT_FALSE(original->WriteCache("/abs/images/ball", "GetImage"));
}

}  // namespace
}  // namespace Kavo::Testing
