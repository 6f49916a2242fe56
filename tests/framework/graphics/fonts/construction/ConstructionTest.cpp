/*
 * Constructs fonts from nothing, from an image, from a description file, from a width list and
 * from another font, and checks the state each starts in. Parsing a description hands the driver a
 * twin, a 16-byte MD5 digest of the description followed by the compiled body. The tests take
 * those bytes, put them on disk intact or damaged, and construct the font again. Whether the twin
 * was read or the description parsed shows in mLayersValid, false after a read and true after a
 * parse, and in what the driver has recorded since it was last cleared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Paths.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/graphics/fonts/support/Md5Sum.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path WriteFile(const std::string& relativePath, const Bytes& bytes) {
    const std::filesystem::path path = AppTestEnvironment::Root() / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and is
    // complete before a font opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

using KavoTest::Md5SumOf;

// Names no image, so the plain TestApp is enough. The tests look for its numbers again: point size
// 12, ascent 9, height 14. The layer's name is found later as MAIN, in capitals.
const char* const kDescription =
    "SetDefaultPointSize 12;\n"
    "CreateLayer Main; LayerSetAscent Main 9; LayerSetHeight Main 14; LayerSetCharWidths Main ('a') (5);\n";

class ImageFontConstruction : public ::testing::Test {
protected:
    ImageFontConstruction() {
        // Gives each test a folder of its own (f1, f2 and so on), so a twin that one test leaves
        // on disk is not found by the next.
        static int serial = 0;
        mPath = WriteFile("fonts/f" + std::to_string(++serial) + "/Body.txt", BytesOf(kDescription)).string();
        // mPath is a full path and goes into the key whole, after the cache folder. This must
        // match the name the font writes under, or WrittenTwin comes back empty.
        mUserTwin = GetUserDataFolder() + ImageFont::kCacheFolder + mPath + ImageFont::kCompiledExtension;
    }

    /// The twin the first parse of the description wrote, as the driver received it.
    Bytes WrittenTwin() { return mApp.Driver().mWrittenFiles[mUserTwin]; }

    TestApp mApp;
    std::string mPath;
    std::string mUserTwin;
};

TEST_F(ImageFontConstruction, EmptyAndImageFontsStartFromAFreshFontData) {
    const ImageFont empty;
    ASSERT_NE(empty.mFontData, nullptr);
    EXPECT_EQ(empty.mFontData->mRefCount, 1);
    EXPECT_FALSE(empty.mFontData->mLoaded);
    EXPECT_TRUE(empty.mFontData->mLayers.empty());
    EXPECT_EQ(empty.mScale, 1.0);
    EXPECT_EQ(empty.mSourceImage, nullptr);
    EXPECT_FALSE(empty.mLayersValid);

    Image sheet;
    sheet.mHeight = 16;
    ImageFont font(&sheet);
    EXPECT_TRUE(font.mFontData->mLoaded);
    EXPECT_EQ(font.mSourceImage, &sheet);
    EXPECT_FALSE(font.mLayersValid || font.mWhiten || font.mIgnoreTags);
    ASSERT_EQ(font.mFontData->mLayers.size(), 1u);
    const FontLayer& layer = font.mFontData->mLayers.front();
    EXPECT_EQ(font.mFontData->FindLayer(""), &layer);
    EXPECT_TRUE(layer.mName.empty());
    EXPECT_EQ(layer.mImage.GetImage(), &sheet);
    // The sheet is a local variable here, so a font that owned it would delete an object that was
    // never allocated with new.
    EXPECT_FALSE(layer.mImage.mOwnsImage);
    EXPECT_EQ(layer.mAscent, 16);
    EXPECT_EQ(layer.mDefaultHeight, 16);
    EXPECT_TRUE(layer.mGlyphs.Records().empty());
    EXPECT_EQ(font.AsImageFont(), &font);
}

TEST_F(ImageFontConstruction, DescriptionIsParsedAndPreparedAndItsTwinWritten) {
    ImageFont font(&mApp, mPath, "");
    EXPECT_TRUE(font.mFontData->mLoaded);
    EXPECT_EQ(font.mPointSize, 12);
    EXPECT_EQ(font.GetDefaultPointSize(), 12);
    EXPECT_TRUE(font.mLayersValid);
    EXPECT_EQ(font.mActiveLayers.size(), 1u);
    EXPECT_EQ(font.mAscent, 9);
    EXPECT_EQ(font.mHeight, 14);

    // WrittenTwin looks up with operator[], which adds an empty entry when there is none. Call it
    // before clearing mWrittenFiles, never ahead of a check that the map is empty.
    const Bytes twin = WrittenTwin();
    // Has to end the test on failure, since the slices below reach up to byte 28.
    ASSERT_GE(twin.size(), 32u);
    EXPECT_EQ(Bytes(twin.begin(), twin.begin() + 16), Md5SumOf(mPath));
    // The metrics of the first rebuild head the body.
    EXPECT_EQ(Bytes(twin.begin() + 16, twin.begin() + 24), (Bytes{9, 0, 0, 0, 0, 0, 0, 0}));
    // Height is the third 4-byte metric, after ascent and ascent padding: 16 + 2 * 4 = 24, low
    // byte first.
    EXPECT_EQ(Bytes(twin.begin() + 24, twin.begin() + 28), (Bytes{14, 0, 0, 0}));
}

TEST_F(ImageFontConstruction, NothingIsWrittenWithoutTheFontCacheAndAMissingFileStillCompletes) {
    mApp.mUseFontCache = false;
    const ImageFont font(&mApp, mPath, "");
    EXPECT_TRUE(font.mFontData->mLoaded);
    EXPECT_TRUE(mApp.Driver().mWrittenFiles.empty());

    mApp.mUseFontCache = true;
    // A description that cannot be found still gives a usable object with no layers, and no twin
    // is written for it although the cache is on again.
    const ImageFont missing(&mApp, mPath + ".gone", "art/");
    EXPECT_FALSE(missing.mFontData->mLoaded);
    EXPECT_EQ(missing.mFontData->mImageFolder, "art/");
    EXPECT_TRUE(missing.mActiveLayers.empty());
    EXPECT_EQ(missing.mAscent, 0);
    EXPECT_TRUE(mApp.Driver().mWrittenFiles.empty());
}

TEST_F(ImageFontConstruction, CurrentTwinIsReadAndShortOnesArePassedOver) {
    { const ImageFont parsed(&mApp, mPath, ""); }
    // The driver only keeps written twins in memory, so this one is put on disk by hand. The
    // substr cuts off the test root and the separator after it, as WriteFile puts the root back in
    // front.
    WriteFile(mUserTwin.substr(AppTestEnvironment::Root().string().size() + 1), WrittenTwin());
    // 15 bytes, one less than a digest. The search must go past this twin beside the description
    // and on to the one in the user's folder.
    WriteFile(mPath.substr(AppTestEnvironment::Root().string().size() + 1) + ".cfw2", Bytes(15, 0));
    mApp.Driver().mWrittenFiles.clear();

    const ImageFont font(&mApp, mPath, "");
    EXPECT_FALSE(font.mLayersValid);  // read from the body: the layers are built on first use
    EXPECT_TRUE(font.mFontData->mLoaded);
    EXPECT_EQ(font.mAscent, 9);
    EXPECT_TRUE(mApp.Driver().mWrittenFiles.empty());
}

TEST_F(ImageFontConstruction, StaleOrDamagedTwinBesideTheDescriptionMakesItParsedAgain) {
    { const ImageFont parsed(&mApp, mPath, ""); }
    const Bytes current = WrittenTwin();
    Bytes stale = current;
    stale[0] ^= 0xFF;
    // 16 bytes of digest and 24 of the body, which takes at least 55.
    Bytes cut(current.begin(), current.begin() + 40);  // the right digest, a body cut short
    // The right digest, but the glyph of a claims a kerning run in its layer's empty table.
    constexpr size_t kGlyphCode = 16 + 53;
    // The body's first glyph is at 53: 21 bytes up to the map count, 4 for it, 4 for the layer
    // count, 8 for the name MAIN, and four empty or one-entry counts of 4. The kerning count lies
    // 28 bytes into the glyph record.
    constexpr size_t kGlyphKerningCount = kGlyphCode + 28;
    ASSERT_EQ(current.at(kGlyphCode), 'a');
    Bytes kerned = current;
    kerned[kGlyphKerningCount] = 1;
    for (const Bytes& twin : {stale, cut, kerned}) {
        WriteFile(mPath.substr(AppTestEnvironment::Root().string().size() + 1) + ".cfw2", twin);
        mApp.Driver().mWrittenFiles.clear();
        const ImageFont font(&mApp, mPath, "");
        // True only after a parse, so none of the three twins was accepted.
        EXPECT_TRUE(font.mLayersValid);
        EXPECT_TRUE(font.mFontData->mLoaded);
        EXPECT_EQ(font.mFontData->mLayers.size(), 1u);
        EXPECT_EQ(font.mAscent, 9);
        EXPECT_EQ(WrittenTwin(), current);  // the user-data twin is rewritten
    }
}

TEST_F(ImageFontConstruction, CopiesShareTheFontDataAndOutliveTheirSource) {
    auto source = std::make_unique<ImageFont>(&mApp, mPath, "");
    source->AddTag("bold");
    source->SetScale(1.0);
    source->Prepare();
    // A plain pointer that holds no reference. Reading mRefCount through it after source is gone
    // works because copy and invalid still hold the data.
    FontData* data = source->mFontData;
    std::unique_ptr<Font> copy(source->Duplicate());
    ImageFont* image = copy->AsImageFont();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mFontData, data);
    EXPECT_EQ(data->mRefCount, 2);
    EXPECT_EQ(image->mTags, source->mTags);
    EXPECT_EQ(image->mPointSize, source->mPointSize);
    EXPECT_TRUE(image->mLayersValid);
    EXPECT_EQ(image->mActiveLayers.size(), source->mActiveLayers.size());
    EXPECT_EQ(image->mAscent, source->mAscent);

    source->SetPointSize(20);
    // The new point size made the source's layers invalid, and a copy made in that state starts
    // without active layers. The earlier copy, taken while they were valid, received them.
    const ImageFont invalid(*source);
    EXPECT_TRUE(invalid.mActiveLayers.empty());  // not valid: the copy prepares its own
    EXPECT_EQ(invalid.mPointSize, 20);
    EXPECT_EQ(data->mRefCount, 3);

    source.reset();
    EXPECT_EQ(data->mRefCount, 2);
    EXPECT_EQ(image->mFontData->mLayers.front().mName, "MAIN");  // alive under the sanitizer
}

TEST_F(ImageFontConstruction, WidthListFontIsPreparedAndNotWhitened) {
    const std::string list = WriteFile("lists/w.txt", BytesOf("4 10 a 3")).string();
    Image sheet;
    sheet.mHeight = 12;
    const ImageFont font(&sheet, list);
    EXPECT_TRUE(font.mFontData->mLoaded);
    EXPECT_FALSE(font.mWhiten);
    // Prepared at once, unlike the font built from an image alone, whose layers wait for first
    // use.
    EXPECT_TRUE(font.mLayersValid);
    EXPECT_EQ(font.mPointSize, 0);
    EXPECT_EQ(font.mActiveLayers.size(), 1u);
}

}  // namespace
}  // namespace Kavo::Testing
