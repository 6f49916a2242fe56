#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/framework/resources/support/TextureTestSupport.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using Api = GlesContext::Api;

// Mesa reads the override once, at its first context: this runs before main.
[[maybe_unused]] const bool gExtensionsHidden =
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_OES_texture_npot -GL_EXT_texture_format_BGRA8888", 1) == 0;

constexpr int kWidth = 100;
constexpr int kHeight = 60;
constexpr int kPowerOfTwoWidth = 128;
constexpr int kPowerOfTwoHeight = 64;

const std::vector<BakedImage> kImages = {
    {"images/bgra.png", kWidth, kHeight, "bgra8888", 0},
    {"images/rgba.png", kWidth, kHeight, "rgba4444", 1},
};

// ES 1.1 only: the override takes textures of any size from ES 2.0 contexts too, which no ES 2.0 lacks.
class LimitedGl : public StreamedTextureTest {
protected:
    LimitedGl() : StreamedTextureTest(Api::ES11) {}

    static void SetUpTestSuite() {
        Content() = MakeTemporaryFolder("kavo-limited-gl");
        uint32_t seed = 7;
        for (const BakedImage& image : kImages) {
            const fs::path path = Content() / image.path;
            WritePngs(path.parent_path(), path.filename().string(), image.width, image.height,
                      NoisePixels(static_cast<size_t>(image.width) * image.height, seed++));
        }
        Bake(Content(), GroupSection("Art", kImages, true));
    }
    static void TearDownTestSuite() { fs::remove_all(Content()); }

    void SetUp() override {
        ASSERT_TRUE(gl.IsCurrent());
        ASSERT_EQ(gl.Extensions().find("GL_EXT_texture_format_BGRA8888"), std::string::npos);
        ASSERT_EQ(gl.Extensions().find("GL_OES_texture_npot"), std::string::npos);
        ASSERT_TRUE(bundle.Open("main.rsb"));
    }

    static fs::path& Content() {
        static fs::path content;
        return content;
    }
};

TEST_F(LimitedGl, BlueFirstPixelsAreTurnedRedFirstAndTexturesGrowToPowersOfTwo) {
    EXPECT_TRUE(driver.IsOpenGLES11());
    EXPECT_FALSE(driver.TakesBgra());
    EXPECT_TRUE(driver.NeedsPowerOfTwo());
    ASSERT_TRUE(bundle.ForceLoadGroup("Art"));
    // Drawn 1:1 at 128x64, the image sits in the texture's top-left corner; a texture of another size would come
    // out scaled.
    ExpectExact("Art", Content(), kImages, kPowerOfTwoWidth, kPowerOfTwoHeight);
}

}  // namespace
}  // namespace Kavo::Testing
