#include "framework/foundation/Matrices.h"
#include "tests/framework/render/gles/device/DeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace Kavo {
namespace {

using Testing::DeviceNames;
using Testing::DeviceTest;
using Testing::Near;

const Color kRed(255, 0, 0);
const Color kBlue(0, 0, 255);
const Color kClear(0, 0, 0, 0);

/// Drawing into a 64 x 64 target that starts transparent black.
template <typename Device>
class Device2D : public DeviceTest<Device> {
protected:
    static constexpr int32_t kSide = 64;

    void SetUp() override {
        DeviceTest<Device>::SetUp();
        if (this->HasFatalFailure()) return;
        mTarget = &this->MakeTarget(kSide, kSide);
        this->BeginFrame(*mTarget);
        this->mDevice->ClearTargetColor(kClear);
    }
    void TearDown() override {
        if (this->mDevice) this->EndFrame();
        DeviceTest<Device>::TearDown();
    }

    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, const Color& color, DrawMode mode = DrawMode::Normal) {
        this->mDevice->FillRect(TRect<int32_t>(x, y, w, h), color, mode);
    }

    /// An 8 x 8 red picture whose left column is blue, to see where a blit puts and turns its source.
    MemoryImage& MakeImageWithBlueLeftColumn() {
        std::vector<uint32_t> pixels(8 * 8, 0xFFFF0000u);
        for (int32_t y = 0; y < 8; ++y) pixels[static_cast<size_t>(y * 8)] = 0xFF0000FFu;
        MemoryImage& image = this->MakeImage(8, 8, 0);
        image.AssignBits(pixels.data(), 8, 8, true);
        return image;
    }

    DeviceImage* mTarget = nullptr;
};
TYPED_TEST_SUITE(Device2D, Testing::BothDevices, DeviceNames);

TYPED_TEST(Device2D, FillsCoverExactlyTheirPixels) {
    this->Fill(10, 20, 4, 3, kRed);
    struct Probe {
        int32_t x, y;
        bool inside;
    };
    const Probe probes[] = {{10, 20, true},  {13, 22, true},  {9, 20, false}, {14, 20, false},
                            {10, 19, false}, {10, 23, false}, {13, 23, false}};
    for (const Probe& probe : probes) {
        EXPECT_EQ(this->ReadPixel(probe.x, probe.y), probe.inside ? kRed : kClear) << probe.x << ", " << probe.y;
    }
}

TYPED_TEST(Device2D, AnOutlineOfTenByFiveCoversElevenBySixPixels) {
    this->mDevice->DrawRect(TRect<int32_t>(2, 2, 10, 5), kBlue, DrawMode::Normal);
    for (const auto& [x, y] : std::array<std::pair<int, int>, 6>{{{2, 2}, {12, 2}, {2, 7}, {12, 7}, {7, 2}, {2, 5}}}) {
        EXPECT_EQ(this->ReadPixel(x, y), kBlue) << x << ", " << y;
    }
    EXPECT_EQ(this->ReadPixel(7, 4), kClear);
    EXPECT_EQ(this->ReadPixel(13, 7), kClear);
    EXPECT_EQ(this->ReadPixel(2, 8), kClear);
}

TYPED_TEST(Device2D, DrawModesBlendByAlphaOrAdd) {
    this->Fill(0, 0, 8, 8, kBlue);
    this->Fill(0, 0, 4, 8, kRed, DrawMode::Additive);
    this->Fill(4, 0, 4, 8, Color(255, 0, 0, 0));  // fully transparent: leaves the blue
    EXPECT_EQ(this->ReadPixel(1, 1), Color(255, 0, 255));
    EXPECT_EQ(this->ReadPixel(5, 1), kBlue);
}

TYPED_TEST(Device2D, ABlendOverrideCopiesTheColourUntilItIsReset) {
    this->Fill(0, 0, 8, 8, kBlue);
    this->mDevice->SetBlendOverride(BlendFactor::One, BlendFactor::Zero);
    this->Fill(0, 0, 4, 8, Color(255, 0, 0, 0));
    this->mDevice->SetBlendOverride(BlendFactor::NoOverride, BlendFactor::NoOverride);
    this->Fill(4, 0, 4, 8, Color(255, 0, 0, 0));
    EXPECT_EQ(this->ReadPixel(1, 1), Color(255, 0, 0, 0));
    EXPECT_EQ(this->ReadPixel(5, 1), kBlue);
}

TYPED_TEST(Device2D, PolygonsAreFilledAsFansAndClipped) {
    // A convex pentagon: a fan from its first corner covers all of it.
    const std::array<TPoint<int32_t>, 5> pentagon = {{{20, 10}, {30, 20}, {26, 30}, {14, 30}, {10, 20}}};
    this->mDevice->FillPoly(pentagon.data(), 5, TRect<int32_t>(0, 0, 64, 64), kRed, DrawMode::Normal, 0, 0);
    EXPECT_EQ(this->ReadPixel(20, 20), kRed);
    EXPECT_EQ(this->ReadPixel(12, 20), kRed);
    EXPECT_EQ(this->ReadPixel(24, 27), kRed);
    EXPECT_EQ(this->ReadPixel(11, 12), kClear);

    // Two points are no polygon; the clip keeps a 20 x 20 corner of a 100 x 100 square, moved by the offsets.
    this->mDevice->FillPoly(pentagon.data(), 2, TRect<int32_t>(0, 0, 64, 64), kBlue, DrawMode::Normal, 0, 0);
    const std::array<TPoint<int32_t>, 4> square = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}};
    this->mDevice->FillPoly(square.data(), 4, TRect<int32_t>(40, 40, 20, 20), kBlue, DrawMode::Normal, -10, -10);
    EXPECT_EQ(this->mDevice->GetBatchedVertexCount(), 6);  // the clipped square is a quadrilateral: two triangles
    EXPECT_EQ(this->ReadPixel(40, 40), kBlue);
    EXPECT_EQ(this->ReadPixel(59, 59), kBlue);
    EXPECT_EQ(this->ReadPixel(39, 45), kClear);
    EXPECT_EQ(this->ReadPixel(60, 45), kClear);
    EXPECT_EQ(this->ReadPixel(20, 20), kRed);
}

TYPED_TEST(Device2D, LinesAreDrawnAboveWhatIsBatched) {
    this->Fill(0, 0, 32, 8, kBlue);
    this->mDevice->DrawLine(0.0, 4.5, 32.0, 4.5, kRed, DrawMode::Normal, false);
    EXPECT_EQ(this->ReadPixel(16, 4), kRed);
    EXPECT_EQ(this->ReadPixel(16, 2), kBlue);
}

TYPED_TEST(Device2D, TheTopOfTheTransformStackAppliesToFills) {
    KavoTransform2D turn;  // a quarter turn about (16, 16)
    turn.Translate(-16.0f, -16.0f);
    turn.RotateRad(3.14159265f / 2.0f);
    turn.Translate(16.0f, 16.0f);
    this->mDevice->PushTransform(turn, false);
    this->Fill(16, 16, 12, 4, kRed);  // a bar to the right of the centre turns upwards
    this->mDevice->RemoveTransform();
    EXPECT_EQ(this->ReadPixel(17, 6), kRed);
    EXPECT_EQ(this->ReadPixel(22, 17), kClear);
}

TYPED_TEST(Device2D, ClippedBlitsDrawOnlyWhatTheClipShows) {
    MemoryImage& image = this->MakeImage(16, 16, 0xFFFF0000u);
    const TRect<int32_t> source(0, 0, 16, 16);
    const Color white(255, 255, 255);
    this->mDevice->BltF(&image, 4.0f, 4.0f, source, TRect<int32_t>(0, 0, 64, 64), white, DrawMode::Normal);
    this->mDevice->BltF(&image, 40.0f, 4.0f, source, TRect<int32_t>(0, 40, 64, 24), white, DrawMode::Normal);
    this->mDevice->BltF(&image, 4.0f, 40.0f, source, TRect<int32_t>(0, 48, 64, 16), white, DrawMode::Normal);
    EXPECT_EQ(this->ReadPixel(4, 4), kRed);
    EXPECT_EQ(this->ReadPixel(19, 19), kRed);
    EXPECT_EQ(this->ReadPixel(45, 10), kClear);  // the clip misses the second
    EXPECT_EQ(this->ReadPixel(10, 45), kClear);  // the third shows only from row 48
    EXPECT_EQ(this->ReadPixel(10, 50), kRed);
}

TYPED_TEST(Device2D, ABigImageWithTransparentPixelsStillBlends) {
    // Above 40000 pixels an opaque picture is drawn without blending; a transparent hole must still show through.
    auto& target = this->MakeTarget(320, 320);
    this->EndFrame();
    this->BeginFrame(target);
    this->Fill(0, 0, 320, 320, kRed);
    MemoryImage& image = this->MakeImage(300, 300, 0xFF0000FFu);
    image.mBits[150 * 300 + 150] = 0x00000000u;
    image.MarkBitsChanged();
    image.CommitChanges();
    ASSERT_TRUE(image.mHasTransparency);
    ASSERT_FALSE(image.mHasAlpha);
    this->mDevice->BltRotated(&image, 0.0f, 0.0f, TRect<int32_t>(0, 0, 300, 300), TRect<int32_t>(0, 0, 320, 320),
                              Color(255, 255, 255), DrawMode::Normal, 0.0, 0.0f, 0.0f);
    EXPECT_EQ(this->ReadPixel(150, 150), kRed);
    EXPECT_EQ(this->ReadPixel(10, 10), kBlue);
}

TYPED_TEST(Device2D, AFlushForOutsideGlKeepsBothQuadsOfTheSameImage) {
    MemoryImage& image = this->MakeImage(8, 8, 0xFF0000FFu);
    MemoryImage& other = this->MakeImage(8, 8, 0xFF00FF00u);
    const TRect<int32_t> source(0, 0, 8, 8);
    const Color white(255, 255, 255);
    this->mDevice->Blt(&other, 40, 40, source, white, DrawMode::Normal);
    this->mDevice->Blt(&image, 0, 0, source, white, DrawMode::Normal);
    // What the streaming driver does before it binds textures of its own.
    this->mDevice->Flush(FlushFlag::kStates);
    this->mDevice->SetTexture(0, nullptr);
    if constexpr (TypeParam::kApi == GlesApi::ES20) {
        Gles2().BindTexture(GL_TEXTURE_2D, this->TextureOf(other));
    } else {
        Gles1().BindTexture(GL_TEXTURE_2D, this->TextureOf(other));
    }
    this->mDevice->Blt(&image, 16, 0, source, white, DrawMode::Normal);
    EXPECT_EQ(this->ReadPixel(2, 2), kBlue);
    EXPECT_EQ(this->ReadPixel(18, 2), kBlue);
}

TYPED_TEST(Device2D, MirroredAndStretchedBlitsKeepTheirDestination) {
    MemoryImage& image = this->MakeImageWithBlueLeftColumn();
    const TRect<int32_t> source(0, 0, 8, 8);
    const Color white(255, 255, 255);
    this->mDevice->BltMirror(&image, 0, 0, source, white, DrawMode::Normal);
    this->mDevice->StretchBlt(&image, TRect<int32_t>(16, 0, 16, 16), source, TRect<int32_t>(0, 0, 64, 64), white,
                              DrawMode::Normal, true, false);
    this->mDevice->StretchBlt(&image, TRect<int32_t>(40, 0, 16, 16), source, TRect<int32_t>(0, 0, 64, 64), white,
                              DrawMode::Normal, true, true);
    EXPECT_EQ(this->ReadPixel(7, 3), kBlue);
    EXPECT_EQ(this->ReadPixel(0, 3), kRed);
    EXPECT_EQ(this->ReadPixel(8, 3), kClear);
    // Stretched twice, pixels 16 and 17 show texel 0, filtered: 16 samples only it, 19 only texels 1 and 2.
    EXPECT_EQ(this->ReadPixel(16, 10), kBlue);
    EXPECT_EQ(this->ReadPixel(19, 10), kRed);
    EXPECT_EQ(this->ReadPixel(31, 15), kRed);
    EXPECT_EQ(this->ReadPixel(32, 15), kClear);
    EXPECT_EQ(this->ReadPixel(55, 10), kBlue);
    EXPECT_EQ(this->ReadPixel(40, 10), kRed);
}

TYPED_TEST(Device2D, MatrixBlitsAreCentredAndRotatedBlitsTurnAboutTheirCentre) {
    MemoryImage& image = this->MakeImageWithBlueLeftColumn();
    const TRect<int32_t> source(0, 0, 8, 8);
    const TRect<int32_t> whole(0, 0, this->kSide, this->kSide);
    const Color white(255, 255, 255);
    const auto draw = [&] {
        // The matrix blit puts the source's middle on (12, 12): pixels 8 to 15.
        this->mDevice->BltMatrix(&image, 12.0f, 12.0f, KavoTransform2D(), whole, white, DrawMode::Normal, source,
                                 false);
        // A quarter turn about the middle takes (1, 0) to (0, -1): the left column becomes the bottom row.
        this->mDevice->BltRotated(&image, 24.0f, 0.0f, source, whole, white, DrawMode::Normal, 3.14159265 / 2.0, 4.0f,
                                  4.0f);
    };
    draw();
    // Under a transform both go through it: the matrix blit with its own position, the turn without one.
    KavoTransform2D down;
    down.Translate(0.0f, 32.0f);
    this->mDevice->PushTransform(down, false);
    draw();
    this->mDevice->RemoveTransform();

    struct Probe {
        int32_t x, y;
        Color color;
    };
    for (const int32_t dy : {0, 32}) {
        const Probe probes[] = {
            {8, 10 + dy, kBlue}, {15, 10 + dy, kRed},  {7, 10 + dy, kClear}, {16, 10 + dy, kClear},
            {28, 7 + dy, kBlue}, {28, 6 + dy, kRed},   {28, 0 + dy, kRed},   {24, 7 + dy, kBlue},
            {31, 7 + dy, kBlue}, {32, 3 + dy, kClear}, {12, 7 + dy, kClear},
        };
        // Near: the ES 1.1 vertex truncates a turned corner at 7.9999997 to 7.9375, and filtering then mixes in a
        // sixteenth of the neighbouring texel.
        for (const Probe& probe : probes) {
            EXPECT_TRUE(Near(this->ReadPixel(probe.x, probe.y), probe.color)) << probe.x << ", " << probe.y;
        }
    }
    EXPECT_EQ(this->ReadPixel(28, 8), kClear);
}

/// Two triangles covering (0, 0, 16, 16) with u and v from 0 to 1 over the drawn image.
std::array<TriVertexTriangle, 2> Square(uint32_t argb) {
    const auto corner = [argb](float x, float y) {
        TriVertex vertex;
        vertex.x = x * 16.0f;
        vertex.y = y * 16.0f;
        vertex.color = argb;
        vertex.u = x;
        vertex.v = y;
        return vertex;
    };
    return {{{corner(0, 0), corner(1, 0), corner(0, 1)}, {corner(1, 0), corner(1, 1), corner(0, 1)}}};
}

TYPED_TEST(Device2D, TexturedTrianglesOfAnAtlasEntryShowTheEntryOnEveryPath) {
    // A sheet whose left half is red and right half blue; the entry is the right half.
    std::vector<uint32_t> pixels(16 * 16, 0xFFFF0000u);
    for (int32_t y = 0; y < 16; ++y) std::fill_n(pixels.begin() + y * 16 + 8, 8, 0xFF0000FFu);
    MemoryImage& sheet = this->MakeImage(16, 16, 0);
    sheet.AssignBits(pixels.data(), 16, 16, true);
    sheet.mFlags = ImageFlag::Atlas | ImageFlag::MinSubdivide;
    Image& entry = this->MakeAtlasEntry(sheet, 8, 0, 8, 16);
    const Color white(255, 255, 255);

    // Plain, clipped, and under a transform: the sub-image's coordinates go through its place on the sheet.
    const auto square = Square(0);
    this->mDevice->BltTrianglesTex(&entry, square.data(), 2, white, DrawMode::Normal, 0.0f, 0.0f, false, nullptr);
    const TRect<int32_t> clip(20, 0, 8, 16);
    this->mDevice->BltTrianglesTex(&entry, square.data(), 2, white, DrawMode::Normal, 20.0f, 0.0f, false, &clip);
    KavoTransform2D shift;
    shift.Translate(40.0f, 0.0f);
    this->mDevice->PushTransform(shift, false);
    this->mDevice->BltTrianglesTex(&entry, square.data(), 2, white, DrawMode::Normal, 0.0f, 0.0f, false, nullptr);
    this->mDevice->RemoveTransform();

    for (const int32_t x : {2, 13, 21, 27, 42, 53}) EXPECT_EQ(this->ReadPixel(x, 8), kBlue) << x;
    EXPECT_EQ(this->ReadPixel(29, 8), kClear);  // beyond the clip

    // A vertex colour (0xAARRGGBB) replaces the draw colour for that vertex.
    const auto tinted = Square(0xFF000000u);
    this->mDevice->BltTrianglesTex(&sheet, tinted.data(), 2, white, DrawMode::Normal, 0.0f, 32.0f, false, nullptr);
    EXPECT_EQ(this->ReadPixel(4, 40), Color(0, 0, 0));
}

TYPED_TEST(Device2D, TexturedTrianglesOfAnImageOfSeveralPiecesDrawNothing) {
    const int32_t wide = this->mDevice->GetMaxTextureWidth() + 8;
    MemoryImage& image = this->MakeImage(wide, 1, 0xFFFF0000u);
    const auto square = Square(0);
    this->mDevice->BltTrianglesTex(&image, square.data(), 2, Color(255, 255, 255), DrawMode::Normal, 0.0f, 0.0f, false,
                                   nullptr);
    EXPECT_EQ(this->mDevice->GetBatchedVertexCount(), 0);
    EXPECT_EQ(this->ReadPixel(4, 4), kClear);
}

}  // namespace
}  // namespace Kavo
