/*
 * Checks who keeps an image alive when font layers are copied. A rescaled image belongs jointly to
 * the ActiveFontLayer copies that hold it and goes with the last of them, whereas an unscaled
 * layer merely points at an image owned elsewhere. FontLayer copies share a counted image entry
 * but have their own glyph records. CountedImage makes the lifetimes visible by counting its
 * constructions and destructions in an int of the test.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "framework/foundation/SharedImage.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/fonts/ActiveFontLayer.h"
#include "framework/graphics/fonts/FontData.h"

namespace Kavo {
namespace {

/// An image that counts how many of its kind are alive.
class CountedImage : public Image {
public:
    explicit CountedImage(int* alive) : mAlive(alive) { ++*mAlive; }
    ~CountedImage() override { --*mAlive; }
    // Not owned; the counter has to outlive the images, so the tests declare it first.
    int* mAlive;
};

TEST(ActiveFontLayerSharing, RescaledImageLivesUntilItsLastHolderGoes) {
    int alive = 0;
    FontData data;
    FontLayer base(&data);
    // The list sits behind a unique_ptr so that the original can be destroyed before its copies.
    auto source = std::make_unique<std::list<ActiveFontLayer>>(1);
    ActiveFontLayer& layer = source->front();
    layer.mBaseLayer = &base;
    layer.HoldImage(std::make_unique<CountedImage>(&alive));
    layer.mGlyphRects[L'A'] = TRect<int32_t>(1, 2, 3, 4);
    Image* scaled = layer.GetImage();
    ASSERT_EQ(alive, 1);

    // A font copied while its layers are valid copies them: the copies draw from the same image.
    std::list<ActiveFontLayer> copy = *source;
    // A copy made from a copy has to hold the image itself, not depend on the list it came from.
    std::list<ActiveFontLayer> copyOfCopy = copy;
    EXPECT_EQ(copy.front().GetImage(), scaled);
    EXPECT_EQ(copy.front().mBaseLayer, &base);
    EXPECT_EQ(copy.front().mGlyphRects.at(L'A'), TRect<int32_t>(1, 2, 3, 4));
    // The image is kept alive through the shared holder, so the plain image reference in a copy
    // must not claim it as well, or it would be deleted twice.
    EXPECT_FALSE(copy.front().mImage.mOwnsImage);

    source.reset();  // the source font dies first
    EXPECT_EQ(alive, 1);
    // Reading the width touches the object, so a sanitizer build would report an image that had
    // already been freed.
    EXPECT_EQ(copyOfCopy.front().GetImage()->GetWidth(), 0);  // still a live image under the sanitizer
    copy.clear();
    EXPECT_EQ(alive, 1);
    copyOfCopy.clear();  // a rebuild empties the list: the last holder frees the image
    EXPECT_EQ(alive, 0);
}

TEST(ActiveFontLayerSharing, ANewRescaledImageReplacesTheOldForThisHolderOnly) {
    int alive = 0;
    ActiveFontLayer layer;
    layer.HoldImage(std::make_unique<CountedImage>(&alive));
    const ActiveFontLayer keeper = layer;
    layer.HoldImage(std::make_unique<CountedImage>(&alive));
    // keeper still holds the first image while layer has moved on to the second.
    EXPECT_EQ(alive, 2);
    EXPECT_NE(layer.GetImage(), keeper.GetImage());
    layer = keeper;
    // The assignment drops the second image, whose one holder was layer, and both layers share the
    // first again.
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(layer.GetImage(), keeper.GetImage());
}

TEST(ActiveFontLayerSharing, UnscaledLayerSharesTheLayerImageWithoutOwningIt) {
    int alive = 0;
    {
        CountedImage sheet(&alive);
        ActiveFontLayer layer;
        layer.mImage.SetImage(&sheet);
        const ActiveFontLayer copy = layer;
        EXPECT_EQ(copy.GetImage(), &sheet);
        // Nothing is held, so destroying the two layers must leave the sheet alone. They go before
        // it at the end of the block, being declared later.
        EXPECT_EQ(copy.mHeldImage, nullptr);
    }
    EXPECT_EQ(alive, 0);  // destroyed once, by its owner
}

TEST(FontLayerCopy, SharesTheImageEntryAndOwnsItsGlyphs) {
    Image sheet;
    SharedImage entry;
    entry.mImage = &sheet;
    FontData data;
    FontLayer source(&data);
    // Assigning the entry takes a reference, which gives the count of 1 expected below.
    source.mImage = &entry;
    source.mImageFileName = "fonts/sheet.png";
    source.mName = "MAIN";
    source.mKerning = {{'V', -2}};
    source.mExInfo[L"k"] = L"v";
    source.mRequiredTags = {"BOLD"};
    source.mDrawMode = 1;
    source.mUseAlphaCorrection = false;
    source.GetCharData('A').mWidth = 7;
    ASSERT_EQ(entry.mRefCount, 1);
    {
        FontLayer copy(source);
        EXPECT_EQ(entry.mRefCount, 2);
        EXPECT_EQ(copy.mImage.GetImage(), &sheet);
        // The image is shared, but its file name is not carried over to the copy.
        EXPECT_TRUE(copy.mImageFileName.empty());
        EXPECT_EQ(copy.mOwner, &data);
        EXPECT_EQ(copy.mName, "MAIN");
        EXPECT_EQ(copy.mKerning, source.mKerning);
        EXPECT_EQ(copy.mExInfo, source.mExInfo);
        EXPECT_EQ(copy.mRequiredTags, source.mRequiredTags);
        EXPECT_EQ(copy.mDrawMode, 1);
        EXPECT_FALSE(copy.mUseAlphaCorrection);
        EXPECT_EQ(copy.GetCharData('A').mWidth, 7);
        // Creating a glyph in the copy must not add a record to the source, which the next line
        // looks up without creating.
        copy.GetCharData('B').mWidth = 3;
        EXPECT_EQ(source.mGlyphs.Find('B', false), nullptr);
    }
    // The copy has left its scope and given back the reference it took.
    EXPECT_EQ(entry.mRefCount, 1);
    source.mImage.Release();
}

}  // namespace
}  // namespace Kavo
