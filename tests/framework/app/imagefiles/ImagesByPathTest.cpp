// Images by path: a file the platform cannot load is decoded by the image library, with its separate alpha image,
// into a device image; empty images and "!" names are device images without pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/foundation/SharedImage.h"
#include "framework/graphics/images/DeviceImage.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

// GetImageFlags returns plain bits, so the enum value is converted once for the comparisons.
constexpr uint32_t kNoTriangleRepeat = static_cast<uint32_t>(ImageFlag::NoTriangleRepeat);

// Makes a test image by running the convert command in a shell, so that tool must be installed. A
// failed assertion ends this helper but not the test that called it.
void ConvertInto(const std::string& arguments, const std::string& relativePath) {
    const std::filesystem::path path = AppTestEnvironment::ResourceFolder() / relativePath;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(std::system(("convert " + arguments + " '" + path.string() + "'").c_str()), 0);
}

// Takes ownership of the image that GetImage returns. It answers null for a missing image or one
// that is not a device image, so callers assert on the result before using it.
std::unique_ptr<DeviceImage> AsDevice(Image* image) {
    EXPECT_NE(image, nullptr);
    EXPECT_NE(image != nullptr ? image->AsDeviceImage() : nullptr, nullptr);
    return std::unique_ptr<DeviceImage>(image != nullptr ? image->AsDeviceImage() : nullptr);
}

TEST(ImagesByPath, AFileBecomesACommittedDeviceImageWithItsAlphaMerged) {
    ConvertInto("-size 2x1 xc:'#336699'", "pics/ball.png");
    // The underscore marks the alpha image for "ball". Its grey level 0x80 becomes the alpha byte
    // over the colour 336699, which gives 0x80336699.
    ConvertInto("-size 2x1 xc:'#808080'", "pics/_ball.png");
    TestApp app;
    // The name has no extension, yet the PNG is found, and mFilePath keeps the name as it was
    // asked for.
    const auto image = AsDevice(app.GetImage("pics/ball", true, false, false));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 2);
    EXPECT_EQ(image->mHeight, 1);
    EXPECT_EQ(image->mFilePath, "pics/ball");
    EXPECT_EQ(image->GetImageFlags(), kNoTriangleRepeat);
    EXPECT_FALSE(image->mBitsChanged);  // committed: the flags say what the pixels are
    EXPECT_TRUE(image->mHasAlpha);
    EXPECT_EQ(image->AccessBits()[0], 0x80336699u);
    EXPECT_EQ(image->AccessBits()[1], 0x80336699u);

    // The second argument is now false, so the pixels still count as changed, and the third is
    // true, so the flag is left off.
    const auto uncommitted = AsDevice(app.GetImage("pics/ball.png", false, true, false));
    ASSERT_NE(uncommitted, nullptr);
    EXPECT_EQ(uncommitted->GetImageFlags(), 0u);
    EXPECT_TRUE(uncommitted->mBitsChanged);
    EXPECT_EQ(app.GetImage("pics/missing", true, false, false), nullptr);
}

TEST(ImagesByPath, EmptyImagesAndBangNamesAreDeviceImagesWithoutPixels) {
    TestApp app;
    const auto empty = AsDevice(app.GetImage("pics/none", true, true, true));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mWidth, 0);
    EXPECT_EQ(empty->mFilePath, "pics/none");
    EXPECT_EQ(empty->GetImageFlags(), kNoTriangleRepeat);  // an empty image ignores the skip

    // For a "!" name the fourth argument does decide the flag, unlike for the empty image above:
    // false sets it and true leaves it off.
    SharedImageHandle marked = app.GetSharedImage("!scratch", "", nullptr, false, false);
    SharedImageHandle unmarked = app.GetSharedImage("!other", "", nullptr, true, false);
    ASSERT_NE(marked.GetImage(), nullptr);
    ASSERT_NE(unmarked.GetImage(), nullptr);
    EXPECT_NE(marked.GetImage()->AsDeviceImage(), nullptr);
    EXPECT_EQ(marked.GetImage()->GetImageFlags(), kNoTriangleRepeat);
    EXPECT_EQ(unmarked.GetImage()->GetImageFlags(), 0u);
    EXPECT_EQ(marked.GetImage()->mWidth, 0);
}

}  // namespace
}  // namespace Kavo::Testing
