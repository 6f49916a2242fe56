#include "framework/foundation/Matrices.h"
#include "framework/graphics/RenderDevice.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/GLStateManager.h"
#include "tests/framework/render/gles/support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

constexpr uint32_t kTransformedFormat = 0x1C4;  // x, y, z, w; 0xAARRGGBB at 16; spare word; u, v at 24
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

/// The two triangles of the quad from (x0, y0) to (x1, y1) in one colour word.
void AddQuad(std::vector<TriVertex>& vertices, float x0, float y0, float x1, float y1, uint32_t argb) {
    const auto vertex = [argb](float x, float y) {
        TriVertex v;
        v.x = x;
        v.y = y;
        v.color = argb;
        return v;
    };
    for (const TriVertex& v :
         {vertex(x0, y0), vertex(x1, y0), vertex(x0, y1), vertex(x1, y0), vertex(x1, y1), vertex(x0, y1)}) {
        vertices.push_back(v);
    }
}

/// The picture of a black target with rectangles of pixels in their colours: x0 to x1 - 1 by y0 to y1 - 1.
struct PixelRect {
    int32_t x0, y0, x1, y1;
    Rgba color;
};
std::vector<Rgba> Picture(int32_t width, int32_t height, const std::vector<PixelRect>& rects) {
    std::vector<Rgba> pixels(size_t(width) * size_t(height), kBlack);
    for (const PixelRect& rect : rects) {
        for (int32_t y = rect.y0; y < rect.y1; ++y) {
            for (int32_t x = rect.x0; x < rect.x1; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = rect.color;
        }
    }
    return pixels;
}

/// The first pixel that differs, for a readable failure.
::testing::AssertionResult SamePicture(const std::vector<Rgba>& actual, const std::vector<Rgba>& expected,
                                       int32_t width) {
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        return ::testing::AssertionFailure() << "pixel (" << i % size_t(width) << ", " << i / size_t(width) << ") is "
                                             << actual[i] << ", expected " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

class Device3D : public DeviceTest {};

TEST_P(Device3D, PreTransformedVerticesTakeTheDrawColourForWordZeroAndLandOffsetPlusHalfAPixel) {
    DeviceImage* target = NewTarget(64, 40);
    DrawInto(target);
    std::vector<TriVertex> vertices;
    // Edges a quarter pixel past whole numbers: moved by (10.5, 20.5) they cross the pixel centres only where
    // the half pixel is added.
    AddQuad(vertices, 0.25f, 0.25f, 8.25f, 8.25f, 0);
    AddQuad(vertices, 30.25f, 0.25f, 38.25f, 4.25f, 0xFFFF0000);
    const Color drawColor(0, 0, 255);
    Device()->DrawPrimitive(kTransformedFormat, PrimitiveType::TriangleList, vertices.data(), 4, &drawColor,
                            DrawMode::Normal, 10.0f, 20.0f, false, true);
    EXPECT_TRUE(SamePicture(Pixels(64, 40), Picture(64, 40, {{11, 21, 19, 29, kBlue}, {41, 21, 49, 25, kRed}}), 64));
}

TEST_P(Device3D, WithANormalThePreTransformedColourWordIsTheOneAfterIt) {
    struct LitVertex {
        float x, y, z, w;
        float normal[3];
        uint32_t argb;
    };
    static_assert(sizeof(LitVertex) == 32);
    constexpr uint32_t kLitFormat = 0x0004 | 0x0010 | 0x0040;
    DeviceImage* target = NewTarget(32, 16);
    DrawInto(target);
    std::vector<LitVertex> vertices;
    for (const auto& [x0, argb] : {std::pair{0.0f, 0xFFFF0000u}, std::pair{16.0f, 0u}}) {
        std::vector<TriVertex> quad;
        AddQuad(quad, x0, 0.0f, x0 + 8.0f, 8.0f, argb);
        for (const TriVertex& v : quad) vertices.push_back({v.x, v.y, 0.0f, 1.0f, {0.0f, 0.0f, 1.0f}, argb});
    }
    const Color drawColor(0, 255, 0);
    Device()->DrawPrimitive(kLitFormat, PrimitiveType::TriangleList, vertices.data(), 4, &drawColor, DrawMode::Normal,
                            -0.5f, -0.5f, false, true);
    EXPECT_TRUE(SamePicture(Pixels(32, 16), Picture(32, 16, {{0, 0, 8, 8, kRed}, {16, 0, 24, 8, kGreen}}), 32));
}

TEST_P(Device3D, AnArrayLargerThanTheScratchAreaDrawsWhole) {
    // 30 x 20 quads of 2 x 2 pixels: 3600 vertices of 32 bytes, three and a half times the 32768 bytes the device
    // starts with. Vertices on whole pixels less the half pixel the device adds, as the particle batch sends them.
    DeviceImage* target = NewTarget(60, 40);
    DrawInto(target);
    const uint32_t colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const Rgba pixelColors[] = {kRed, kGreen, kBlue};
    std::vector<TriVertex> vertices;
    std::vector<PixelRect> expected;
    for (int32_t row = 0; row < 20; ++row) {
        for (int32_t column = 0; column < 30; ++column) {
            const int32_t kind = (row + column) % 3;
            const auto x = float(2 * column);
            const auto y = float(2 * row);
            AddQuad(vertices, x, y, x + 2.0f, y + 2.0f, colors[kind]);
            expected.push_back({2 * column, 2 * row, 2 * column + 2, 2 * row + 2, pixelColors[kind]});
        }
    }
    ASSERT_GT(vertices.size() * sizeof(TriVertex), 3u * 32768u);
    // A small array first, of the same format: the large one then lies elsewhere in a grown scratch area.
    std::vector<TriVertex> small;
    AddQuad(small, 0.0f, 0.0f, 60.0f, 40.0f, 0xFFFFFFFF);
    Device()->DrawPrimitive(kTransformedFormat, PrimitiveType::TriangleList, small.data(), 2, nullptr, DrawMode::Normal,
                            -0.5f, -0.5f, false, true);
    Device()->DrawPrimitive(kTransformedFormat, PrimitiveType::TriangleList, vertices.data(),
                            int32_t(vertices.size() / 3), nullptr, DrawMode::Normal, -0.5f, -0.5f, false, true);
    EXPECT_TRUE(SamePicture(Pixels(60, 40), Picture(60, 40, expected), 60));
}

TEST_P(Device3D, TheTopOfTheTransformStackMovesPreTransformedVertices) {
    DeviceImage* target = NewTarget(32, 32);
    DrawInto(target);
    KavoTransform2D shift;
    shift.Translate(16.0f, 8.0f);
    Device()->PushTransform(shift, false);
    std::vector<TriVertex> vertices;
    AddQuad(vertices, 0.0f, 0.0f, 4.0f, 4.0f, 0xFF00FF00);
    Device()->DrawPrimitive(kTransformedFormat, PrimitiveType::TriangleList, vertices.data(), 2, nullptr,
                            DrawMode::Normal, -0.5f, -0.5f, false, true);
    Device()->RemoveTransform();
    EXPECT_TRUE(SamePicture(Pixels(32, 32), Picture(32, 32, {{16, 8, 20, 12, kGreen}}), 32));
}

TEST_P(Device3D, TakeTransformAnswersTheTopAndRemovesItAndTheIdentityWhenEmpty) {
    KavoTransform2D outer;
    outer.Translate(5.0f, 0.0f);
    KavoTransform2D inner;
    inner.Scale(2.0f, 3.0f);
    Device()->PushTransform(outer, false);
    Device()->PushTransform(inner, false);  // pushed as it is, not onto the outer one
    Device()->PushTransform(inner, true);   // top x matrix
    KavoMatrix3 taken;
    Device()->TakeTransform(&taken);
    EXPECT_EQ(taken, inner * inner);
    Device()->TakeTransform(&taken);
    EXPECT_EQ(taken, inner);
    Device()->TakeTransform(&taken);
    EXPECT_EQ(taken, outer);
    Device()->TakeTransform(&taken);
    EXPECT_EQ(taken, KavoTransform2D());
    Device()->RemoveTransform();  // on an empty stack: nothing
}

TEST_P(Device3D, TheColourClearKeepsToASmallerViewportOnlyOnES11) {
    DeviceImage* target = NewTarget(32, 32);
    DrawInto(target);
    Device()->SetViewport(4, 8, 10, 6, 0.0f, 1.0f);
    Device()->ClearTargetColor(Color(255, 0, 0));
    const std::vector<Rgba> whole = Picture(32, 32, {{0, 0, 32, 32, kRed}});
    const std::vector<Rgba> viewport = Picture(32, 32, {{4, 8, 14, 14, kRed}});
    EXPECT_TRUE(SamePicture(Pixels(32, 32), IsES20() ? whole : viewport, 32));

    // The scissor went with the clear: a clear over the whole target reaches every pixel again.
    Device()->SetViewport(0, 0, 32, 32, 0.0f, 1.0f);
    Device()->ClearTargetColor(Color(0, 255, 0));
    EXPECT_TRUE(SamePicture(Pixels(32, 32), Picture(32, 32, {{0, 0, 32, 32, kGreen}}), 32));
}

TEST_P(Device3D, TheColourWriteMaskKeepsTheChannelsItLeavesOut) {
    DeviceImage* target = NewTarget(8, 8);
    DrawInto(target);
    Device()->ClearTargetColor(Color(0, 0, 255));
    Device()->SetColorWriteMask(true, false, false, true);
    Device()->FillRect(TRect<int32_t>(0, 0, 8, 8), Color(255, 255, 0), DrawMode::Normal);
    EXPECT_EQ(Pixel(3, 3), (Rgba{255, 0, 255, 255}));
}

TEST_P(Device3D, PerFragmentStatesReachGLAsTheComparisonsAndFlagsSay) {
    struct Case {
        const char* what;
        void (*set)(RenderDevice3D& device);
        GLenum capability;
        bool enabled;
        bool es11Only;  // ES 2.0 has no alpha test
    };
    const Case cases[] = {
        {"depth always, writing", [](RenderDevice3D& d) { d.SetDepthState(CompareFunction::Always, true); },
         GL_DEPTH_TEST, true, false},
        {"depth always, not writing", [](RenderDevice3D& d) { d.SetDepthState(CompareFunction::Always, false); },
         GL_DEPTH_TEST, false, false},
        {"depth less, not writing", [](RenderDevice3D& d) { d.SetDepthState(CompareFunction::Less, false); },
         GL_DEPTH_TEST, true, false},
        {"cull back faces", [](RenderDevice3D& d) { d.SetCullMode(true, true); }, GL_CULL_FACE, true, false},
        {"cull nothing", [](RenderDevice3D& d) { d.SetCullMode(false, false); }, GL_CULL_FACE, false, false},
        {"alpha above 128", [](RenderDevice3D& d) { d.SetAlphaTest(CompareFunction::Greater, 128); }, GL_ALPHA_TEST,
         true, true},
        {"alpha always", [](RenderDevice3D& d) { d.SetAlphaTest(CompareFunction::Always, 128); }, GL_ALPHA_TEST, false,
         true},
    };
    DrawInto(NewTarget(8, 8));
    for (const Case& c : cases) {
        if (c.es11Only && IsES20()) continue;
        c.set(*Device());
        Device()->Flush(FlushFlag::kStates);
        const bool enabled = IsES20() ? Gles2().IsEnabled(c.capability) : Gles1().IsEnabled(c.capability);
        EXPECT_EQ(enabled, c.enabled) << c.what;
    }
    const auto culledFaces = [&](bool back, bool front) {
        Device()->SetCullMode(back, front);
        Device()->Flush(FlushFlag::kStates);
        GLint faces = 0;
        if (IsES20()) {
            Gles2().GetIntegerv(GL_CULL_FACE_MODE, &faces);
        } else {
            Gles1().GetIntegerv(GL_CULL_FACE_MODE, &faces);
        }
        return faces;
    };
    EXPECT_EQ(culledFaces(true, false), GL_BACK);
    EXPECT_EQ(culledFaces(false, true), GL_FRONT);
}

// The streaming driver binds textures of its own between two draws of the device: it flushes, clears stage 0,
// and binds. The device must then bind again whatever its next draw wants, a texture or none.
TEST_P(Device3D, AfterStageZeroIsClearedTheNextDrawsBindWhatTheyWantWhateverGLHasBound) {
    DeviceImage* target = NewTarget(48, 16);
    MemoryImage* blue = NewImage(8, 8, 0xFF0000FF);
    MemoryImage* green = NewImage(8, 8, 0xFF00FF00);
    DrawInto(target);
    ASSERT_TRUE(Device()->CreateImageTexture(green));
    const GLuint outside = ImageRenderData::Of(*green)->mPieces.front().mTexture2D.mName;
    const TRect<int32_t> all(0, 0, 8, 8);
    const Color white(255, 255, 255);

    const auto handOver = [&] {
        Device()->Flush(FlushFlag::kStates);
        ASSERT_TRUE(Device()->SetTexture(0, nullptr));
        // Bound and made complete as a streamed texture would be.
        if (IsES20()) {
            Gles2().BindTexture(GL_TEXTURE_2D, outside);
            Gles2().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        } else {
            Gles1().BindTexture(GL_TEXTURE_2D, outside);
            Gles1().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        }
    };
    Device()->Blt(blue, 0, 0, all, white, DrawMode::Normal);
    handOver();
    Device()->Blt(blue, 16, 0, all, white, DrawMode::Normal);  // the texture the device had bound before
    handOver();
    Device()->FillRect(TRect<int32_t>(32, 0, 8, 8), Color(255, 0, 0), DrawMode::Normal);

    EXPECT_EQ(Pixel(4, 4), kBlue);
    EXPECT_EQ(Pixel(20, 4), kBlue);
    EXPECT_EQ(Pixel(36, 4), kRed);  // untextured, not tinted by the outside texture
}

INSTANTIATE_TEST_SUITE_P(BothApis, Device3D, ::testing::Values(GlesApi::ES20, GlesApi::ES11), ApiName);

}  // namespace
}  // namespace Kavo::Testing
