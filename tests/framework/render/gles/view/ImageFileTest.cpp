/*
 * Writes small PNG files and loads them through the graphics driver of a running headless
 * application, checking the texture format chosen, the size limit and a load made on another
 * thread. Loads are queued with At, and the results go into locals that are checked after Run
 * returns. GL calls are observed through a GlCallRecorder that lives just around the load in
 * question, while drawn results are read from the view's last frame.
 */
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "tests/framework/render/gles/view/ViewRun.h"

namespace Kavo::test {
namespace {

constexpr uint64_t kLoadMs = 100;
constexpr uint64_t kCloseMs = 300;

/// Writes a PNG of the pixels (0xAARRGGBB, row after row) and answers its path.
std::string WritePng(const std::filesystem::path& folder, const std::string& name, int width, int height,
                     const std::vector<uint32_t>& pixels) {
    // The copy is not bounded by the picture, so pixels must hold no more than width * height
    // values; fewer would leave the rest of the picture unset by this function.
    ImageLib::Image picture(width, height);
    std::copy(pixels.begin(), pixels.end(), picture.GetBits());
    const std::string path = (folder / name).string();
    EXPECT_TRUE(ImageLib::WritePNGImage(path, picture));
    return path;
}

std::string WriteFilled(const std::filesystem::path& folder, const std::string& name, int width, int height,
                        uint32_t pixel) {
    return WritePng(folder, name, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), pixel));
}

class ImageFiles : public ViewRun, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ViewRun::SetUp();
        std::filesystem::create_directories(userDir);
    }
};

// ---- Formats ----------------------------------------------------------------------------------------------------

struct Upload {
    GLenum format;
    GLenum type;
};

TEST_P(ImageFiles, AnyPixelThatIsNotOpaqueMakesTheWholeTextureRgba4444AndAMainThreadLoadKeepsTheMainContext) {
    std::vector<uint32_t> pixels(16 * 8, 0xFF336699);
    const std::string opaque = WritePng(userDir, "opaque.png", 16, 8, pixels);
    // Index 37 is column 5 of row 2 (2 * 16 + 5). Its alpha drops from 255 to 254, the smallest
    // step away from opaque, while the colour stays the same.
    pixels[37] = 0xFE336699;
    const std::string oneTranslucent = WritePng(userDir, "translucent.png", 16, 8, pixels);
    std::vector<std::optional<Upload>> uploads;
    std::vector<bool> mainStaysCurrent;
    std::vector<std::array<int32_t, 2>> sizes;
    At(kLoadMs, [&] {
        for (const std::string& path : {opaque, oneTranslucent}) {
            // A new recorder for each picture keeps the uploads apart, so exactly one glTexImage2D
            // is expected in each pass.
            GlCallRecorder recorder;
            std::unique_ptr<Image> image(app->GetGraphics()->CreateImageFromFile(path, false, false));
            mainStaysCurrent.push_back(View().IsMainContextCurrent());
            ASSERT_NE(image, nullptr) << path;
            sizes.push_back({image->GetWidth(), image->GetHeight()});
            const std::vector<GlCall> made = recorder.Named("glTexImage2D");
            ASSERT_EQ(made.size(), 1u);
            const std::vector<GlValue>& arguments = made[0].arguments;
            // (target, level, internal format, width, height, border, format, type, pixels)
            EXPECT_EQ(arguments[2], arguments[6]) << "the internal format is the format";
            uploads.push_back(Upload{GLenum(std::get<int64_t>(arguments[6])), GLenum(std::get<int64_t>(arguments[7]))});
        }
    });
    ASSERT_EQ(Run(GetParam(), {}, kCloseMs), 0);
    // A failed ASSERT inside the lambda leaves only the lambda, so the list may be short here; the
    // size is checked before it is indexed.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0]->format, GLenum(GL_RGB));
    EXPECT_EQ(uploads[0]->type, GLenum(GL_UNSIGNED_SHORT_5_6_5));
    EXPECT_EQ(uploads[1]->format, GLenum(GL_RGBA));
    EXPECT_EQ(uploads[1]->type, GLenum(GL_UNSIGNED_SHORT_4_4_4_4));
    EXPECT_EQ(mainStaysCurrent, (std::vector<bool>{true, true}));
    EXPECT_EQ(sizes[0], (std::array<int32_t, 2>{16, 8}));
}

// A plain TEST_F has no parameter to read, so this test passes true to Run itself and covers ES
// 2.0 alone.
TEST_F(ImageFiles, TheLimitItselfLoadsAndOnePixelMoreIsRefusedWithoutATexture) {
    const std::string atLimit = WriteFilled(userDir, "limit.png", 2048, 2048, 0xFF102030);
    const std::string wider = WriteFilled(userDir, "wider.png", 2049, 2048, 0xFF102030);
    bool limitLoaded = false;
    // Starts at 1 so that the check for 0 fails if the lambda never reaches the count.
    size_t texturesForWider = 1;
    bool widerRefused = false;
    bool mainStaysCurrent = false;
    At(kLoadMs, [&] {
        std::unique_ptr<Image> limit(app->GetGraphics()->CreateImageFromFile(atLimit, false, false));
        limitLoaded = limit != nullptr && limit->GetWidth() == 2048;
        // Created after the first load, so the texture made for the picture at the limit is not
        // counted.
        GlCallRecorder recorder;
        std::unique_ptr<Image> refused(app->GetGraphics()->CreateImageFromFile(wider, false, false));
        widerRefused = refused == nullptr;
        texturesForWider = recorder.Count("glGenTextures");
        mainStaysCurrent = View().IsMainContextCurrent();
    });
    ASSERT_EQ(Run(true, {}, kCloseMs), 0);
    EXPECT_TRUE(limitLoaded);
    EXPECT_TRUE(widerRefused);
    EXPECT_EQ(texturesForWider, 0u);
    EXPECT_TRUE(mainStaysCurrent);
}

// ---- The loading thread -----------------------------------------------------------------------------------------

constexpr uint32_t kPattern[2][4] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
                                     {0xFF000000, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF}};
constexpr int kDrawX = 100;
constexpr int kDrawY = 120;

TEST_P(ImageFiles, AnImageLoadedOnTheLoadingThreadDrawsOnTheMainThreadAtTheNextFrame) {
    std::vector<uint32_t> pixels;
    // Flattens the table row after row, the order WritePng expects: the pixel at x, y lands at
    // index y * 4 + x.
    for (const auto& row : kPattern) pixels.insert(pixels.end(), std::begin(row), std::end(row));
    const std::string path = WritePng(userDir, "pattern.png", 4, 2, pixels);
    std::unique_ptr<Image> loaded;
    bool threadLeftWithoutContext = false;
    host::Frame frame;
    At(kLoadMs, [&] {
        std::thread loader([&] {
            loaded.reset(app->GetGraphics()->CreateImageFromFile(path, false, false));
            threadLeftWithoutContext = eglGetCurrentContext() == EGL_NO_CONTEXT;
        });
        // The join holds the main thread until the load is done, so loaded and the flag need no
        // lock, and the next paint finds the image complete.
        loader.join();
    });
    At(kLoadMs + 100, [&] {
        // The frame is taken 100 ms after the load, giving the paint callback time to draw the
        // image. The image is then freed while the application still runs, and later paints skip
        // it because the pointer is null.
        frame = View().LastFrame();
        loaded.reset();
    });
    ASSERT_EQ(Run(
                  GetParam(),
                  [&](Graphics& g) {
                      // Painting begins before the load at 100 ms, so there may be no image yet.
                      if (loaded) g.DrawImage(loaded.get(), kDrawX, kDrawY);
                  },
                  kCloseMs),
              0);
    EXPECT_TRUE(threadLeftWithoutContext) << "the loading thread had no context before the load";
    ASSERT_EQ(frame.width, 1024);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t want = kPattern[y][x];
            // Unpacks 0xAARRGGBB; the shift binds tighter than the mask. At x 1, y 1 the value
            // 0xFFFFFF00 gives 255, 255, 0. The pattern uses just 0 and 255 in its channels, which
            // an opaque picture's 5-6-5 texture keeps exactly, so the comparison needs no
            // tolerance.
            const std::array<int, 4> expected{int(want >> 16 & 0xFF), int(want >> 8 & 0xFF), int(want & 0xFF), 255};
            EXPECT_EQ(PixelOf(frame, kDrawX + x, kDrawY + y), expected) << "pixel " << x << "," << y;
        }
    }
    // Column 104 is the first one right of the four pixel wide image; black there shows that the
    // image was not stretched.
    EXPECT_EQ(PixelOf(frame, kDrawX + 4, kDrawY), (std::array<int, 4>{0, 0, 0, 255})) << "beside the image";
}

// The parameter goes to Run as the choice of ES 2.0, and the generator names the two runs after
// it.
INSTANTIATE_TEST_SUITE_P(Versions, ImageFiles, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ES20" : "ES11"; });

}  // namespace
}  // namespace Kavo::test
