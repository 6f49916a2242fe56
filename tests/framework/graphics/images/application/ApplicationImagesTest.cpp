/*
 * Ties memory images to an application and checks what each does to the other: the set of live
 * images, the events passed on to them, the discarding of pixel data, and the pixel operations run
 * on an image. Each test starts with a fresh application from the fixture, and its images are gone
 * before that application is. An image can hold its pixels as bits, as a palette with indices or
 * as a premultiplied copy, so several tests drive it from one form to another and then read the
 * pixels back to see what survived.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

/// The application with the tablet's graphics driver (no render devices), its display layout set to 5-6-5 so that
/// the premultiplied copy has channels to lose.
class MemoryImagesOfTheApplication : public ::testing::Test {
protected:
    void SetUp() override {
        mApp = std::make_unique<TestApp>();
        auto* driver = new iPhoneOSGraphicsDriver(&mApp->Driver(), mApp.get(), nullptr);
        // The masks, bit counts and shifts describe one layout and must agree: 0xF800 is 5 bits
        // from bit 11, 0x07E0 is 6 bits from bit 5, and 0x1F is 5 bits from bit 0.
        driver->mRedMask = 0xF800;
        driver->mGreenMask = 0x07E0;
        driver->mBlueMask = 0x1F;
        driver->mRedBits = 5;
        driver->mGreenBits = 6;
        driver->mBlueBits = 5;
        driver->mRedShift = 11;
        driver->mGreenShift = 5;
        mApp->SetGraphicsDriver(driver);
    }

    // Destroyed with the fixture, after the locals of the test body, so no image here outlives the
    // application it points to.
    std::unique_ptr<TestApp> mApp;
};

TEST_F(MemoryImagesOfTheApplication, EveryImageIsInTheSetFromConstructionToDestruction) {
    EXPECT_EQ(mApp->GetMemoryImageCount(), 0u);
    {
        MemoryImage global;  // of the global application
        MemoryImage given(mApp.get());
        EXPECT_EQ(global.mApp, mApp.get());
        EXPECT_EQ(mApp->GetMemoryImageCount(), 2u);
    }
    EXPECT_EQ(mApp->GetMemoryImageCount(), 0u);

    // With the driver taken away, an image made for the application stays out of the set: the
    // count remains 0 although the image is alive.
    mApp->SetGraphicsDriver(nullptr);
    MemoryImage unregistered(mApp.get());
    EXPECT_EQ(mApp->GetMemoryImageCount(), 0u);
}

TEST_F(MemoryImagesOfTheApplication, DeviceEventsReachEveryImage) {
    MemoryImage image(mApp.get());
    const std::vector<uint32_t> pixels = {0xFFFFFFFF, 0x80FF0000};
    image.AssignBits(pixels.data(), 2, 1, true);
    ASSERT_TRUE(image.ConvertToPalette());
    image.AccessBits();  // the palette form is given up while the bits are needed
    ASSERT_NE(image.GetAlphaRuns(), nullptr);

    // Alpha runs can be worked out again from the pixels, so they may go. ReInitImages then brings
    // back the palette that AccessBits gave up, and the pixels must come through both steps
    // unchanged.
    mApp->DeleteExtraImageBuffers();
    EXPECT_EQ(image.mAlphaRuns, nullptr);
    mApp->ReInitImages();
    EXPECT_NE(image.mPalette, nullptr);
    EXPECT_EQ(PixelsOf(image), pixels);
}

TEST_F(MemoryImagesOfTheApplication, BitsRebuiltFromThePremultipliedCopyUseTheDisplayLayout) {
    MemoryImage image(mApp.get());
    const std::vector<uint32_t> pixels = {0xFFFFFFFF, 0x00FFFFFF, 0x80FF8040};
    image.AssignBits(pixels.data(), 3, 1, true);
    const uint32_t* premultiplied = image.GetPremultipliedData(*mApp->mGraphicsDriver->GetNativeDisplay());
    // 0x80FF8040: red 128 * (31 + 1) >> 8 = 16, green 128 * (32 + 1) >> 8 = 16, blue 128 * (8 + 1) >> 8 = 4.
    EXPECT_EQ(std::vector<uint32_t>(premultiplied, premultiplied + 3),
              (std::vector<uint32_t>{0xFF00FFFF, 0, 0x80008204}));
    // No palette was made, so without the bits the pixels can only come from the premultiplied
    // copy. For the third pixel, red 16 << 3 = 128 gives 128 * 255 / 128 = 255, green 16 << 2 = 64
    // gives 127, and blue 4 << 3 = 32 gives 63.
    image.mBits.reset();
    // Each channel back to 8 bits and divided by the alpha; alpha 0 loses its colour.
    EXPECT_EQ(PixelsOf(image), (std::vector<uint32_t>{0xFFF8FCF8, 0, 0x80FF7F3F}));
    // Index 3 is the word just past the three pixels: a rebuilt buffer must carry the guard word
    // too.
    EXPECT_EQ(image.AccessBits()[3], kGuardWord);
}

TEST_F(MemoryImagesOfTheApplication, AnAcceleratedApplicationDiscardsOnlyWhatADeviceHolds) {
    MemoryImage image(mApp.get());
    const std::vector<uint32_t> pixels = {0xFFFFFFFF, 0x80FF0000};
    image.AssignBits(pixels.data(), 2, 1, true);
    // No device holds the image yet, so its own pixels are the only copy: the wish is noted and
    // nothing is freed.
    image.DiscardBits();
    EXPECT_TRUE(image.mDiscardWanted);
    EXPECT_NE(image.mBits, nullptr);

    int deviceRecord = 0;
    // A non-null mRenderData makes the image count as held by a device, so the same call now frees
    // the palette and its indices.
    image.mRenderData = &deviceRecord;
    ASSERT_TRUE(image.ConvertToPalette());
    image.DiscardBits();
    EXPECT_EQ(image.mPalette, nullptr);
    EXPECT_EQ(image.mColorIndices, nullptr);
    // The image was declared first and is destroyed last, so the pointer is cleared before
    // deviceRecord goes out of scope.
    image.mRenderData = nullptr;
}

TEST_F(MemoryImagesOfTheApplication, AContextOverAMemoryImageDrawsIntoIt) {
    MemoryImage dest(mApp.get());
    dest.Reset(4, 4);
    auto sprite = MakeFilled(2, 2, 0xFFFFFFFF);
    {
        Graphics g(&dest);
        // Over transparent each channel becomes (c * 255) >> 8, so 200, 100 and 50 end as 199, 99
        // and 49, with the alpha kept at 128.
        g.SetColor(Color(200, 100, 50, 128));
        g.FillRect(0, 0, 4, 1);
        // The colour set above does not tint the sprite: white stays grey-free at 254 in each
        // channel. It covers columns 1 and 2 of rows 2 and 3, which leaves (3, 3) clear.
        g.DrawImage(sprite.get(), 1, 2);
    }
    EXPECT_EQ(PixelAt(dest, 3, 0), 0x80C76331u);
    EXPECT_EQ(PixelAt(dest, 1, 2), 0xFFFEFEFEu);
    EXPECT_EQ(PixelAt(dest, 3, 3), 0u);
}

TEST_F(MemoryImagesOfTheApplication, ThePixelOperationsChangeEveryPixelAndMarkTheChange) {
    struct Case {
        const char* name;
        uint32_t pixel;
        uint32_t expected;
        // A plain function pointer, so the lambdas below can capture nothing and get the
        // application and the image as arguments.
        void (*operation)(TestApp&, MemoryImage&);
    };
    const std::vector<Case> cases = {
        // (c * k) >> 8 turns 255 into 254; a channel above 255 multiplies by k / 255, capped.
        {"colorize white", 0xFFFFFFFF, 0xFEFEFEFE,
         [](TestApp& app, MemoryImage& image) { app.ColorizeImage(&image, Color(255, 255, 255, 255)); }},
        {"colorize bright", 0xFF808080, 0xFF800000,
         [](TestApp& app, MemoryImage& image) { app.ColorizeImage(&image, Color(256, 0, 0, 255)); }},
        // Pure red has hue 256, which wraps to 0, and lightness 127: V = 127 * 511 / 255 = 254.
        {"hue 0", 0xFFFF0000, 0xFFFE0000, [](TestApp& app, MemoryImage& image) { app.RotateImageHue(&image, 0); }},
        {"hue -256", 0xFFFF0000, 0xFFFE0000,
         [](TestApp& app, MemoryImage& image) { app.RotateImageHue(&image, -256); }},
        // A third of a turn: sextant 1, the falling channel below 0 raised to 0.
        {"hue 85", 0x80FF0000, 0x8000FE00, [](TestApp& app, MemoryImage& image) { app.RotateImageHue(&image, 85); }},
        {"grey stays grey", 0xFF808080, 0xFF808080,
         [](TestApp& app, MemoryImage& image) { app.RotateImageHue(&image, 40); }},
    };
    for (const Case& c : cases) {
        MemoryImage image(mApp.get());
        image.AssignBits(&c.pixel, 1, 1, true);
        // Read after AssignBits, so that only the mark made by the operation itself is counted.
        const int32_t count = image.mChangeCount;
        c.operation(*mApp, image);
        EXPECT_EQ(PixelAt(image, 0, 0), c.expected) << c.name;
        EXPECT_EQ(image.mChangeCount, count + 1) << c.name;
    }

    // In palette form the colours are changed in the palette itself. Entry 1 is the second pixel:
    // (128 * 255) >> 8 = 127 for alpha, red and blue, and green times 0 is 0.
    MemoryImage palette(mApp.get());
    const std::vector<uint32_t> pixels = {0xFFFFFFFF, 0x80808080};
    palette.AssignBits(pixels.data(), 2, 1, true);
    ASSERT_TRUE(palette.ConvertToPalette());
    mApp->ColorizeImage(&palette, Color(255, 0, 255, 255));
    EXPECT_EQ(palette.mPalette[1], 0x7F7F007Fu);
}

// The odd width leaves the middle column in place (2 and 5), and the second row shows that each
// row is reversed by itself.
TEST_F(MemoryImagesOfTheApplication, MirroringReversesEveryRowAndTwiceRestoresTheImage) {
    MemoryImage image(mApp.get());
    const std::vector<uint32_t> pixels = {1, 2, 3, 4, 5, 6};
    image.AssignBits(pixels.data(), 3, 2, true);
    mApp->MirrorImage(&image);
    EXPECT_EQ(PixelsOf(image), (std::vector<uint32_t>{3, 2, 1, 6, 5, 4}));
    mApp->MirrorImage(&image);
    EXPECT_EQ(PixelsOf(image), pixels);
    Image plain;
    mApp->MirrorImage(&plain);  // no memory form: nothing happens
}

}  // namespace
}  // namespace Kavo::Testing
