#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/PreFlightManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using KavoTest::RecordingRenderDevice;
using KavoTest::TestDriverDevices;

/// An image that tells when it dies.
class CountedImage : public Image {
public:
    // The counter is shared rather than owned by the application, so a test can still read it
    // after the application and its images are gone.
    explicit CountedImage(std::shared_ptr<std::atomic<int>> alive) : mAlive(std::move(alive)) { ++*mAlive; }
    ~CountedImage() override { --*mAlive; }
    std::shared_ptr<std::atomic<int>> mAlive;  // outlives the application that deletes the image
};

/// Loads every file as a new counted image, slowly, so that a second thread can ask while the first loads; a name
/// containing "missing" loads nothing.
class ImageApp : public TestApp {
public:
    Image* GetImage(const std::string& path, bool commitBits, bool skipFlag128, bool createEmpty,
                    uint32_t alphaColor) override {
        // Empty images go to the real implementation and are not counted, so mLoads stays at the
        // number of file loads.
        if (createEmpty) return KavoAppBase::GetImage(path, commitBits, skipFlag128, createEmpty, alphaColor);
        // The count goes up before the delay, which lets another thread see that a load has begun
        // but not finished.
        ++mLoads;
        mLoadedPaths.push_back(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(mLoadDelayMs));
        if (path.find("missing") != std::string::npos) return nullptr;
        return new CountedImage(mAliveImages);
    }

    std::atomic<int> mLoads{0};
    std::shared_ptr<std::atomic<int>> mAliveImages = std::make_shared<std::atomic<int>>(0);
    std::vector<std::string> mLoadedPaths;
    // A plain int, so set it before starting a second thread.
    int mLoadDelayMs = 0;
};

TEST(SharedImages, NamesDifferingOnlyInCaseShareOneEntryLoadedOnce) {
    ImageApp app;
    bool firstNew = false;
    // Each flag starts as the opposite of what is expected, so a call that does not write it is
    // noticed.
    bool secondNew = true;
    SharedImageHandle first = app.GetSharedImage("images/Foo.png", "", &firstNew);
    SharedImageHandle second = app.GetSharedImage("IMAGES/FOO.PNG", "", &secondNew);
    EXPECT_TRUE(firstNew);
    EXPECT_FALSE(secondNew);
    EXPECT_NE(first.GetImage(), nullptr);
    EXPECT_EQ(first.GetImage(), second.GetImage());
    EXPECT_EQ(app.GetSharedImageCount(), 1u);
    EXPECT_EQ(app.mLoadedPaths, std::vector<std::string>{"images/Foo.png"});  // loaded as the caller wrote it
    // The second argument is part of the key, so the same path with "small" is a separate entry
    // and causes the second load.
    SharedImageHandle otherVariant = app.GetSharedImage("images/foo.png", "small", nullptr);
    EXPECT_NE(otherVariant.GetImage(), first.GetImage());
    // The form without the third argument never loads: a known name gives its image, an unknown
    // one gives null, and the count stays at 2.
    EXPECT_EQ(app.GetSharedImage("images/FOO.png", "").GetImage(), first.GetImage());  // lookup only
    EXPECT_EQ(app.GetSharedImage("images/other.png", "").GetImage(), nullptr);
    EXPECT_EQ(app.mLoads, 2);
}

TEST(SharedImages, TwoThreadsAskingForOneNewPairCauseOneLoadAndGetTheSameImage) {
    ImageApp app;
    // Long enough for the main thread to ask while the loader is still inside GetImage.
    app.mLoadDelayMs = 60;
    SharedImageHandle fromLoader;
    std::thread loader([&] { fromLoader = app.GetSharedImage("Foo.png", "", nullptr); });
    while (app.mLoads == 0) std::this_thread::yield();
    bool isNew = true;
    // The entry exists but its image is still being loaded, so this call has to wait for it rather
    // than load again or return null.
    SharedImageHandle fromMain = app.GetSharedImage("FOO.PNG", "", &isNew);
    // fromLoader is written by the other thread and may be read only after the join.
    loader.join();
    EXPECT_EQ(app.mLoads, 1);
    EXPECT_FALSE(isNew);
    ASSERT_NE(fromMain.GetImage(), nullptr);
    EXPECT_EQ(fromMain.GetImage(), fromLoader.GetImage());
}

TEST(SharedImages, AFailedLoadKeepsAnEmptyEntryUntilItIsCleaned) {
    ImageApp app;
    { SharedImageHandle failed = app.GetSharedImage("missing.png", "", nullptr); }
    // The first handle is already gone, yet its entry remains with a null image, so asking again
    // does not retry the load.
    SharedImageHandle again = app.GetSharedImage("missing.png", "", nullptr);
    EXPECT_EQ(again.GetImage(), nullptr);
    EXPECT_EQ(app.mLoads, 1);
    // The entry must have no holder left before cleaning can remove it; after that, the same name
    // is loaded afresh and the count reaches 2.
    again.Release();
    app.CleanSharedImages();
    EXPECT_EQ(app.GetSharedImageCount(), 0u);
    app.GetSharedImage("missing.png", "", nullptr);
    EXPECT_EQ(app.mLoads, 2);
}

TEST(SharedImages, CleaningDeletesOnlyUnsharedImagesAndOnlyAfterARelease) {
    ImageApp app;
    SharedImageHandle kept = app.GetSharedImage("kept.png", "", nullptr);
    SharedImageHandle dropped = app.GetSharedImage("dropped.png", "", nullptr);
    ASSERT_EQ(*app.mAliveImages, 2);
    // Clearing the flag by hand imitates a cache in which nothing was released since the last
    // cleaning.
    gSharedImagesDirty = false;
    app.CleanSharedImages();
    EXPECT_EQ(app.GetSharedImageCount(), 2u);

    // Releasing the handle sets the flag but deletes nothing yet; the next cleaning removes the
    // image and clears the flag.
    dropped.Release();
    EXPECT_TRUE(gSharedImagesDirty);
    app.CleanSharedImages();
    EXPECT_FALSE(gSharedImagesDirty);
    EXPECT_EQ(app.GetSharedImageCount(), 1u);
    EXPECT_EQ(*app.mAliveImages, 1);
    EXPECT_NE(kept.GetImage(), nullptr);
}

TEST(SharedImages, EmptyAndBangNamedImagesAreMadeWithoutAFileAndTheCacheDeletesItsImagesAtTheEnd) {
    // Declared outside the block, so that the count can be read after the application has been
    // destroyed.
    auto alive = std::make_shared<std::atomic<int>>(0);
    {
        ImageApp app;
        SharedImageHandle bang = app.GetSharedImage("!scratch", "", nullptr);
        ASSERT_NE(bang.GetImage(), nullptr);
        EXPECT_TRUE(bang.GetImage()->HasImageFlag(static_cast<uint32_t>(ImageFlag::NoTriangleRepeat)));
        SharedImageHandle bangNoFlag = app.GetSharedImage("!other", "", nullptr, true, false);
        EXPECT_FALSE(bangNoFlag.GetImage()->HasImageFlag(static_cast<uint32_t>(ImageFlag::NoTriangleRepeat)));
        // Asks to skip the flag as well as to create an empty image; the flag is set all the same.
        SharedImageHandle empty = app.GetSharedImage("made.png", "", nullptr, true, true);
        ASSERT_NE(empty.GetImage(), nullptr);
        EXPECT_TRUE(empty.GetImage()->HasImageFlag(static_cast<uint32_t>(ImageFlag::NoTriangleRepeat)));
        EXPECT_EQ(empty.GetImage()->mFilePath, "made.png");
        EXPECT_EQ(app.mLoads, 0);

        // The cache takes ownership of the image passed in, so the test never deletes it.
        SharedImageHandle set = app.SetSharedImage("set.png", "", new CountedImage(alive));
        bool isNew = true;
        // The name matches the entry despite its case, so the count goes from 1 to 2 and back to 1
        // when the first image is deleted.
        app.SetSharedImage("SET.PNG", "", new CountedImage(alive), &isNew);  // replaces and deletes the first
        EXPECT_FALSE(isNew);
        EXPECT_EQ(*alive, 1);
    }
    EXPECT_EQ(*alive, 0);
}

TEST(SharedImages, TheTextAfterABarNamesAResourceAndTheCacheUsesTheNameBeforeIt) {
    ImageApp app;
    SharedImageHandle plain = app.GetSharedImage("atlas.png", "", nullptr);
    // The name is cut at the bar before the lookup, which leaves "atlas.png" and finds the image
    // already loaded.
    SharedImageHandle barred = app.GetSharedImage("atlas.png|IMAGE_UNKNOWN", "", nullptr);
    EXPECT_EQ(barred.GetImage(), plain.GetImage());
    EXPECT_EQ(app.mLoads, 1);
}

// ---- The warm-up list ---------------------------------------------------------------------------------------------

TEST(PreFlight, CollectsOnlyWhileEnabledAndDrawingEmptiesTheList) {
    PreFlightManager list;
    Image a;
    Image b;
    list.AddImage(&a);
    EXPECT_EQ(list.GetImageCount(), 0u);
    // True means there was nothing left to draw when the call began; a call that finds entries
    // answers false, even though it empties the list.
    EXPECT_TRUE(list.DrawImages(nullptr));

    list.Enable();
    list.AddImage(&a);
    // A null image takes a place in the list like the others, hence the count of 3.
    list.AddImage(nullptr);
    list.AddImage(&b);
    EXPECT_EQ(list.GetImageCount(), 3u);
    EXPECT_FALSE(list.DrawImages(nullptr));
    EXPECT_EQ(list.GetImageCount(), 0u);
    EXPECT_TRUE(list.DrawImages(nullptr));

    list.AddImage(&a);
    // Disabling also drops what was collected, so nothing is left over for a later Enable.
    list.Disable();
    EXPECT_FALSE(list.IsEnabled());
    EXPECT_EQ(list.GetImageCount(), 0u);
}

TEST(PreFlight, AnImageTheCacheDeletesLeavesTheList) {
    ImageApp app;
    ASSERT_NE(app.mPreFlightManager, nullptr);
    PreFlightManager& list = *app.mPreFlightManager;
    list.Enable();
    SharedImageHandle kept = app.GetSharedImage("kept.png", "", nullptr);
    SharedImageHandle dropped = app.GetSharedImage("dropped.png", "", nullptr);
    list.AddImage(kept.GetImage());
    list.AddImage(dropped.GetImage());
    // Listed twice on purpose: deleting the image must remove both entries, taking the count from
    // 3 to 1.
    list.AddImage(dropped.GetImage());

    dropped.Release();
    app.CleanSharedImages();
    EXPECT_EQ(*app.mAliveImages, 1);
    EXPECT_EQ(list.GetImageCount(), 1u) << "a deleted image is still listed";

    // Replacing the cached image deletes the old one too.
    app.SetSharedImage("kept.png", "", new CountedImage(app.mAliveImages));
    // The handle to "kept.png" is still held, but replacing the image deletes the old one
    // regardless, so its pointer must leave the list too.
    EXPECT_EQ(list.GetImageCount(), 0u);
}

TEST(PreFlight, EachListedImageReachesTheDeviceAsOnePixelInTheOrderAdded) {
    RecordingRenderDevice device;
    const TestDriverDevices driver(nullptr, &device);
    Image screen;
    screen.mWidth = 640;
    screen.mHeight = 480;
    Image a;
    a.mWidth = a.mHeight = 8;
    Image tooSmall;  // 0 by 0: a one-pixel source reaches past it, so it is not drawn
    Image b;
    b.mWidth = b.mHeight = 2;

    PreFlightManager list;
    list.Enable();
    list.AddImage(&a);
    list.AddImage(nullptr);
    list.AddImage(&tooSmall);
    list.AddImage(&b);
    Graphics g(&screen);
    // Drops whatever the setup logged, so that the comparison covers the drawing alone.
    device.mLog.clear();
    EXPECT_FALSE(list.DrawImages(&g));
    // Four entries give two calls, because the null and the 0 by 0 image are passed over without
    // stopping the rest.
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Blt(0, 0) (0, 0, 1, 1) Color(255, 255, 255, 255)",
                                                        "Blt(0, 0) (0, 0, 1, 1) Color(255, 255, 255, 255)"}));
    EXPECT_TRUE(list.DrawImages(&g));
}

}  // namespace
}  // namespace Kavo::Testing
