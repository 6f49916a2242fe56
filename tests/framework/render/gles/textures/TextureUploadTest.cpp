/*
 * Uploads memory images through the device and compares the resulting textures, render data and GL
 * calls with what the source pixels demand. CreateImageTexture is the centre of it: it makes the
 * textures, refills them after a change, or does nothing when the image is unchanged. Further
 * tests cover atlas coordinates, padding to powers of two and images that need two textures.
 * Texture read-back draws without the device's state caches knowing, so it is the last step of a
 * test that uses it.
 */
#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/ImageRenderData.h"
#include "tests/framework/render/gles/textures/TextureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Textures made from memory images on both devices on Mesa: what reaches GL, read back texel for texel.

namespace Kavo::Testing {
namespace {

const Color kRed(255, 0, 0);

template <typename Device>
class Textures : public TextureTest<Device> {};
TYPED_TEST_SUITE(Textures, BothDevices, DeviceNames);

// Column 3 is half transparent and row 5 is zero in all channels apart from that column. The rest
// is opaque and differs from pixel to pixel, so a shifted row or column is noticed as well.
TYPED_TEST(Textures, EveryPixelReachesTheTextureAsItIs) {
    MemoryImage& image = this->MakePicture(100, 60, [](int32_t x, int32_t y) {
        // Translucent and transparent pixels too: they must not be premultiplied or dropped on the way.
        return x == 3 ? (PixelColor(x, y) & 0x00FFFFFFu) | 0x80000000u : y == 5 ? 0u : PixelColor(x, y);
    });
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&image));
    EXPECT_EQ(this->Error(), static_cast<GLenum>(GL_NO_ERROR));

    const ImageRenderData& data = this->DataOf(image);
    ASSERT_EQ(data.mPieces.size(), 1u);
    EXPECT_EQ(data.mPieces[0].mWidth, 100);
    EXPECT_EQ(data.mPieces[0].mHeight, 60);
    EXPECT_FLOAT_EQ(data.mExtentU, 1.0f);
    EXPECT_FLOAT_EQ(data.mExtentV, 1.0f);
    EXPECT_EQ(data.mFormat, TextureFormat::Translucent);
    // The expected texels are copied from the image's own bits, so the comparison also covers what
    // AssignBits stored.
    const std::vector<uint32_t> expected(image.mBits.get(), image.mBits.get() + 100 * 60);
    EXPECT_EQ(this->ReadTexture(this->TextureOf(image), 100, 60), expected);
}

// The two images differ in alpha alone, so alpha decides between the opaque and the translucent
// format.
TYPED_TEST(Textures, OpaquePiecesRecordTheInternalFormatOfTheirDevice) {
    MemoryImage& opaque = this->MakeImage(20, 20, 0xFF336699);
    MemoryImage& translucent = this->MakeImage(20, 20, 0x80336699);
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&opaque));
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&translucent));
    EXPECT_EQ(this->DataOf(opaque).mFormat, TextureFormat::Opaque);
    // ES 1.1 keeps 16-bit opaque storage for its render targets alone.
    const GLenum opaqueFormat = TypeParam::kApi == GlesApi::ES20 ? GL_RGB : GL_RGBA;
    EXPECT_EQ(this->DataOf(opaque).mPieces[0].mInternalFormat, opaqueFormat);
    EXPECT_EQ(this->DataOf(translucent).mPieces[0].mInternalFormat, static_cast<GLenum>(GL_RGBA));
}

TYPED_TEST(Textures, ChangedPixelsGoIntoTheSameTexturesAndANewSizeIntoNewOnes) {
    MemoryImage& image = this->MakeImage(20, 20, 0xFF0000FF);
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&image));
    const GLuint first = this->TextureOf(image);
    // Starts after the first upload, so the counts below cover repeated requests alone.
    GlCallRecorder recorder;

    // Nothing moved: asking again costs no GL call.
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&image));
    EXPECT_TRUE(recorder.Calls().empty());

    std::fill_n(image.mBits.get(), 20 * 20, 0xFF00FF00u);
    // The pixels were written straight through the pointer, which the image cannot notice. Without
    // this mark the next request would count the texture as current and upload nothing.
    image.MarkBitsChanged();
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&image));
    EXPECT_EQ(this->TextureOf(image), first);
    EXPECT_EQ(recorder.Count("glGenTextures"), 0u);
    EXPECT_EQ(recorder.Count("glDeleteTextures"), 0u);
    // One glTexImage2D into the existing name replaces the contents, with no texture generated or
    // deleted.
    EXPECT_EQ(recorder.Count("glTexImage2D"), 1u);

    recorder.Clear();
    const std::vector<uint32_t> wider(30 * 10, 0xFFFF0000u);
    // New pixels through AssignBits need no separate mark. The size goes from 20 x 20 to 30 x 10,
    // so the old piece no longer fits and its texture is replaced.
    image.AssignBits(wider.data(), 30, 10, true);
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&image));
    EXPECT_EQ(recorder.Named("glDeleteTextures").size(), 1u);
    EXPECT_EQ(recorder.Count("glGenTextures"), 1u);
    EXPECT_EQ(this->DataOf(image).mPieces[0].mWidth, 30);
    EXPECT_EQ(this->ReadTexture(this->TextureOf(image), 30, 10), wider);
}

// The blit is still batched and refers to the image's texture. Deleting the texture before the
// batch is drawn would leave the draw without its picture.
TYPED_TEST(Textures, RemovingTheTexturesDrawsTheBatchFirstAndForgetsTheRenderData) {
    DeviceImage& target = this->MakeTarget(32, 32);
    MemoryImage& image = this->MakeImage(16, 16, 0xFFFF0000);
    this->BeginFrame(target);
    this->mDevice->Blt(&image, 0, 0, TRect<int32_t>(0, 0, 16, 16), Color::White, DrawMode::Normal);
    GlCallRecorder recorder;

    this->mDevice->RemoveImageTexture(&image);

    EXPECT_EQ(image.mRenderData, nullptr);
    const std::vector<GlCall> calls = recorder.Calls();
    // Returns the first call with the given name, or the end of the list when there is none.
    const auto named = [&calls](const char* name) {
        return std::find_if(calls.begin(), calls.end(), [name](const GlCall& call) { return call.name == name; });
    };
    ASSERT_NE(named("glDrawArrays"), calls.end());
    // A missing delete would give the end iterator, which compares as later than the draw and
    // would let the order check pass. Both calls therefore have to be found first.
    ASSERT_NE(named("glDeleteTextures"), calls.end());
    EXPECT_LT(named("glDrawArrays"), named("glDeleteTextures"));
    EXPECT_TRUE(Near(this->ReadPixel(8, 8), kRed));
    // Drawing the image again makes its textures anew.
    EXPECT_TRUE(this->mDevice->CreateImageTexture(&image));
    this->EndFrame();
}

TYPED_TEST(Textures, CubeMapsNeverGetATexture) {
    MemoryImage& image = this->MakeImage(16, 96, 0xFFFFFFFF);
    image.mRows = 6;
    image.mFlags = static_cast<uint32_t>(ImageFlag::CubeMap);
    GlCallRecorder recorder;
    EXPECT_FALSE(this->mDevice->CreateImageTexture(&image));
    // Asked a second time to show that the refusal is repeated and leaves no half-made texture
    // behind.
    EXPECT_FALSE(this->mDevice->CreateImageTexture(&image));
    EXPECT_EQ(recorder.Count("glGenTextures"), 0u);
}

// ---- Atlas sub-images -----------------------------------------------------------------------------------------

struct AtlasCase {
    const char* name;
    // A top greater than the bottom marks a sub-image that is stored turned by a quarter.
    int32_t left, top, right, bottom;  // in the 200 x 100 sheet
    float u, v;                        // a texture coordinate of the sub-image
    float sheetU, sheetV;              // where it lands on the sheet
};

// Upright: u 0.5 is column 50 + 0.5 * 100 = 100 of 200, and v 0.25 is row 20 + 0.25 * 50 = 32.5 of
// 100. Turned: u 0.5 gives row 20 + 0.5 * 50 = 45 of 100, and v 0.25 gives column 50 + 0.25 * 100
// = 75 of 200, hence 0.375 and 0.45.
const AtlasCase kAtlasCases[] = {
    {"Upright", 50, 20, 150, 70, 0.5f, 0.25f, 0.5f, 0.325f},
    // Stored turned: u runs down the sheet from the top, v across it.
    {"Turned", 50, 70, 150, 20, 0.5f, 0.25f, 0.375f, 0.45f},
};

template <typename Device>
class AtlasTransform : public TextureTest<Device> {};
TYPED_TEST_SUITE(AtlasTransform, BothDevices, DeviceNames);

TYPED_TEST(AtlasTransform, MapsSubImageCoordinatesOntoTheSheet) {
    MemoryImage& sheet = this->MakeImage(200, 100, 0xFFFFFFFF);
    for (const AtlasCase& c : kAtlasCases) {
        SCOPED_TRACE(c.name);
        Image& entry = this->MakeAtlasEntry(sheet, c.left, c.top, 100, 50);
        // The edges are written over what the helper set, since it takes a size and so cannot
        // describe a turned entry.
        entry.mAtlasRight = c.right;
        entry.mAtlasBottom = c.bottom;
        // Resolving the entry returns the sheet to bind and also sets up the transform for stage
        // 0, so it has to come before ApplyTextureTransform.
        EXPECT_EQ(this->mDevice->ResolveAtlasImage(0, &entry), &sheet);

        // Float texture coordinates at byte 12 of a 20-byte vertex, and 16-bit ones with 13 fraction bits.
        float floats[5] = {0, 0, 0, c.u, c.v};
        // The coordinates are changed in place, and the returned 12 is the byte offset at which
        // they lie.
        EXPECT_EQ(this->mDevice->ApplyTextureTransform(0, floats, 1, VertexFormat::kGL20Vertex, 20, 12), 12);
        EXPECT_NEAR(floats[3], c.sheetU, 1e-6);
        EXPECT_NEAR(floats[4], c.sheetV, 1e-6);
        // With 13 fraction bits 1.0 is 8192, so u 0.5 is stored as 4096. Byte 8 of the 12-byte
        // vertex is element 4 of the array.
        int16_t fixed[6] = {0, 0, 0, 0, static_cast<int16_t>(c.u * 8192), static_cast<int16_t>(c.v * 8192)};
        this->mDevice->ApplyTextureTransform(0, fixed, 1, VertexFormat::kGL11Vertex, 12, 8);
        // Rounding to 16-bit steps may cost a little, so two steps of 1 / 8192 are allowed.
        EXPECT_NEAR(fixed[4] / 8192.0, c.sheetU, 2.0 / 8192);
        EXPECT_NEAR(fixed[5] / 8192.0, c.sheetV, 2.0 / 8192);
    }
    // An image of its own switches the transform off.
    EXPECT_EQ(this->mDevice->ResolveAtlasImage(0, &sheet), &sheet);
    float floats[5] = {0, 0, 0, 0.5f, 0.5f};
    // The result -1 means no transform is active for the stage, and the vertex data stays
    // untouched.
    EXPECT_EQ(this->mDevice->ApplyTextureTransform(0, floats, 1, VertexFormat::kGL20Vertex, 20, 12), -1);
    EXPECT_EQ(floats[3], 0.5f);
}

// ---- Power-of-two textures ------------------------------------------------------------------------------------

class TexturesWithoutNonPowerOfTwo : public TextureTest<iPhoneOSRenderDeviceES11>,
                                     public ::testing::WithParamInterface<bool> {
protected:
    // The extension list is overridden through the environment before the process starts, so a
    // test cannot switch it itself. The check precedes the base SetUp so that a skipped run sets
    // up no device, and the skip also keeps the test body from running.
    void SetUp() override {
        if (!WithoutNonPowerOfTwo()) {
            GTEST_SKIP() << "runs under MESA_EXTENSION_OVERRIDE=-GL_OES_texture_npot";
        }
        TextureTest::SetUp();
        // Confirms that the device really noticed the missing extension. Otherwise the image would
        // keep its own size and the padding would go untested.
        ASSERT_TRUE(mDevice->TexturesMustBePow2());
    }
};

TEST_P(TexturesWithoutNonPowerOfTwo, PadTheOnePieceWithTheImagesEdges) {
    const bool palette = GetParam();
    // The palette run needs a picture of at most 256 colours. PaletteColor has 16 * 16 = 256,
    // while PixelColor gives far more and would not convert.
    MemoryImage& image = MakePicture(100, 60, palette ? PixelRule(PaletteColor) : PixelRule(PixelColor));
    if (palette) {
        ASSERT_TRUE(image.ConvertToPalette());
    }
    // Worked out from the rule again, because the palette form has no 32-bit pixels left to
    // compare with.
    const std::vector<uint32_t> pixels = [&] {
        std::vector<uint32_t> all;
        for (int32_t y = 0; y < 60; ++y) {
            for (int32_t x = 0; x < 100; ++x) all.push_back(palette ? PaletteColor(x, y) : PixelColor(x, y));
        }
        return all;
    }();
    ASSERT_TRUE(mDevice->CreateImageTexture(&image));

    const ImageRenderData& data = DataOf(image);
    ASSERT_EQ(data.mPieces.size(), 1u);
    EXPECT_EQ(data.mPieces[0].mWidth, 128);
    EXPECT_EQ(data.mPieces[0].mHeight, 64);
    EXPECT_FLOAT_EQ(data.mExtentU, 0.78125f);
    EXPECT_FLOAT_EQ(data.mExtentV, 0.9375f);
    const std::vector<uint32_t> texels = ReadTexture(TextureOf(image), 128, 64);
    // The loop below indexes 128 x 64 texels without a bounds check, so the size has to be right
    // first.
    ASSERT_EQ(texels.size(), 128u * 64u);
    int32_t wrong = 0;
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 128; ++x) {
            // Texels beyond the image clamp to its last column and row: texel (120, 62) must equal
            // pixel (99, 59).
            const uint32_t edge = pixels[static_cast<size_t>(std::min(y, 59) * 100 + std::min(x, 99))];
            // Mismatches are counted and reported once, since one failure per texel could mean
            // thousands of messages.
            if (texels[static_cast<size_t>(y * 128 + x)] != edge) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "texels that do not repeat the image's edge";
}

INSTANTIATE_TEST_SUITE_P(Es11, TexturesWithoutNonPowerOfTwo, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Palette" : "Bits");
                         });

// ---- Images wider than a texture ------------------------------------------------------------------------------

class WideImage : public TextureTest<iPhoneOSRenderDeviceES20> {};

// A seam would show as a wrong colour around column 2048. ColumnColor gives neighbouring columns
// different colours the target can hold exactly, so the row can be compared without tolerance.
TEST_F(WideImage, DrawsAsQuadsOf2048And952PixelsWithNoSeam) {
    DeviceImage& target = MakeTarget(3000, 100);
    MemoryImage& image = MakePicture(3000, 100, ColumnColor);
    BeginFrame(target);
    GlCallRecorder recorder;
    mDevice->Blt(&image, 0, 0, TRect<int32_t>(0, 0, 3000, 100), Color::White, DrawMode::Normal);
    // ReadRow flushes the batch before reading, so both draws are on record when they are
    // inspected below.
    const std::vector<uint32_t> row = ReadRow(50, 3000);

    const ImageRenderData& data = DataOf(image);
    ASSERT_EQ(data.mPieces.size(), 2u);
    EXPECT_EQ(data.mPieces[0].mWidth, 2048);
    EXPECT_EQ(data.mPieces[1].mWidth, 952);
    // One quad a piece, each drawn with its own texture.
    std::vector<int64_t> drawn;
    // The third argument of glDrawArrays is the vertex count, and a quad made of two triangles has
    // 6.
    for (const GlCall& call : recorder.Named("glDrawArrays")) drawn.push_back(std::get<int64_t>(call.arguments[2]));
    EXPECT_EQ(drawn, (std::vector<int64_t>{6, 6}));
    std::vector<uint32_t> expected(3000);
    for (int32_t x = 0; x < 3000; ++x) expected[static_cast<size_t>(x)] = ColumnColor(x, 50);
    EXPECT_EQ(row, expected);
    EndFrame();
}

}  // namespace
}  // namespace Kavo::Testing
