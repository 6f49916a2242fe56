/*
 * Bakes PNG images of known pixels into a resource bundle, loads its groups through the streaming
 * manager and compares the textures read back from GL with the reference images. The content is
 * built once for the whole suite, while the bundle is opened again before each test, which runs
 * once on an ES 2.0 context and once on an ES 1.1 context. The groups differ in what they strain:
 * raw against compressed storage, one large flat image, and many small ones. The last test works
 * on damaged copies of the bundle and checks that file reads fall back to the loose files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "framework/foundation/Buffer.h"
#include "framework/resources/BundleLayout.h"
#include "tests/framework/resources/support/TextureTestSupport.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using Api = GlesContext::Api;

// Every format, in groups whose streams do not line up with the driver's buffers: the 100-pixel rows of the first
// two images end mid-row at the 128 KiB reads of a raw stream, and their noise keeps a compressed stream as long, so
// its inflated outputs end inside a pixel. The 32x32 tiled image takes two units, the second of them padding; the
// image after it must not take that padding for its own.
const std::vector<BakedImage> ShapesIn(const std::string& folder) {
    // The first image has 400 rows of 400 bytes, 160,000 in all, and the second 700 rows of 200
    // bytes, 140,000 in all. Both exceed the 131,072 bytes of one read, so a read boundary falls
    // inside each of them wherever it starts in the stream. Shrinking them below that size would
    // lose the case.
    return {
        {folder + "/0.png", 100, 400, "bgra8888", 0},     {folder + "/1.png", 100, 700, "rgba4444", 1},
        {folder + "/2.png", 37, 11, "rgb565", 2},         {folder + "/3.png", 100, 90, "rgba5551", 3},
        {folder + "/4.png", 32, 32, "rgba4444tiles", 21}, {folder + "/5.png", 64, 32, "rgb565tiles", 22},
        {folder + "/6.png", 32, 64, "rgba5551tiles", 23}, {folder + "/7.png", 3, 1, "bgra8888", 0},
    };
}

constexpr int kFlatSide = 1024;  // 4 MiB of pixels from a chunk of a few KiB: a chain of continuations
// At 4096 bytes each they come to 819,200 bytes, more than one 524,288-byte output: 128 images fit
// the first and 72 are left for the next.
constexpr int kSmallImages = 200;
constexpr int kSmallSide = 32;  // each exactly one 4096-byte stream unit: a 512 KiB output holds 128 of them

class TextureUpload : public StreamedTextureTest, public ::testing::WithParamInterface<Api> {
protected:
    TextureUpload() : StreamedTextureTest(GetParam()) {}

    // GoogleTest runs this once per instantiated suite, so both contexts share the files and no
    // test may leave them changed. The PNGs have to be on disk before Bake(), which is given their
    // paths.
    static void SetUpTestSuite() {
        Content() = MakeTemporaryFolder("kavo-textures");
        const fs::path& content = Content();
        // Raised for each noise image, so no two share a seed, not even the raw and packed images
        // of the same shape. A texture that received another image's pixels then shows up as a
        // difference.
        uint32_t seed = 1;
        for (const char* folder : {"raw", "packed"}) {
            for (const BakedImage& image : ShapesIn(folder)) {
                const fs::path path = content / image.path;
                WritePngs(path.parent_path(), path.filename().string(), image.width, image.height,
                          NoisePixels(static_cast<size_t>(image.width) * image.height, seed++));
            }
        }
        // One repeated pixel makes these 4 MiB compress to very little, the opposite of the noise
        // images.
        std::vector<uint8_t> flat(static_cast<size_t>(kFlatSide) * kFlatSide * 4);
        for (size_t i = 0; i < flat.size(); i += 4) {
            const uint8_t pixel[] = {200, 100, 50, 128};
            std::copy(std::begin(pixel), std::end(pixel), flat.begin() + static_cast<ptrdiff_t>(i));
        }
        WritePngs(content / "flat", "big.png", kFlatSide, kFlatSide, flat);
        // A single noise buffer is cut into 200 numbered files. The number pattern must stay the
        // same as in SmallImage(), which supplies the paths for the manifest.
        WritePngs(content / "many", "m-%03d.png", kSmallSide, kSmallSide,
                  NoisePixels(static_cast<size_t>(kSmallImages) * kSmallSide * kSmallSide, seed++));
        WritePngs(content / "images", "a.png", 100, 60, NoisePixels(100 * 60, seed++));
        WriteText(content / "texts/a.txt", "packed");

        std::string many = "<Resources id=\"Many\">";
        for (int i = 0; i < kSmallImages; ++i) {
            many += "<Image id=\"M" + std::to_string(i) + "\" path=\"" + SmallImage(i) + "\"/>";
        }
        many += "</Resources>";
        // The ids given here are the names the tests pass to ForceLoadGroup(), and the flag of
        // GroupSection() tells the raw group from the compressed one.
        Bake(content, GroupSection("Raw", ShapesIn("raw"), false) + GroupSection("Packed", ShapesIn("packed"), true) +
                          "<Resources id=\"Flat\"><Image id=\"BIG\" path=\"flat/big.png\"/></Resources>" + many +
                          "<Resources id=\"Art\"><File path=\"texts/a.txt\"/><Image id=\"A\" path=\"images/a.png\"/>"
                          "</Resources>");
        // The loose copy differs from the packed one, so a reader shows which it took.
        WriteText(Resources() / "texts/a.txt", "disk");
    }
    static void TearDownTestSuite() { fs::remove_all(Content()); }

    // A fatal failure here makes GoogleTest skip the test body, so the tests may take a current
    // context and an open bundle for granted.
    void SetUp() override {
        ASSERT_TRUE(gl.IsCurrent());
        ASSERT_TRUE(bundle.Open("main.rsb"));
    }

    // Returned by reference so that SetUpTestSuite() can assign it. It has to be static, since the
    // fixture object is made anew for each test while the folder serves them all.
    static fs::path& Content() {
        static fs::path content;
        return content;
    }
    static std::string SmallImage(int i) {
        char name[32];
        std::snprintf(name, sizeof name, "many/m-%03d.png", i);
        return name;
    }
};

INSTANTIATE_TEST_SUITE_P(Contexts, TextureUpload, ::testing::Values(Api::ES20, Api::ES11),
                         [](const auto& info) { return info.param == Api::ES20 ? "ES20" : "ES11"; });

// Guards the other tests: if both parameters ended up on the same API, the rest could pass without
// having covered the second one. The power-of-two check matters because sizes such as 37x11 and
// 100x400 are uploaded.
TEST_P(TextureUpload, TheContextIsTheOneAskedFor) {
    EXPECT_EQ(driver.IsOpenGLES11(), GetParam() == Api::ES11) << gl.Version();
    EXPECT_FALSE(driver.NeedsPowerOfTwo()) << "Mesa offers textures of any size: " << gl.Extensions();
    EXPECT_TRUE(driver.TakesBgra()) << gl.Extensions();
}

TEST_P(TextureUpload, EveryFormatArrivesExactFromARawAndACompressedGroup) {
    // Both groups are loaded into the same open bundle, one after the other, so the second load
    // also shows that the first left the manager usable.
    for (const char* group : {"Raw", "Packed"}) {
        ASSERT_TRUE(bundle.ForceLoadGroup(group)) << group;
        ExpectExact(group, Content(), ShapesIn(group == std::string("Raw") ? "raw" : "packed"));
    }
    EXPECT_FALSE(bundle.IsStopped());
}

TEST_P(TextureUpload, AFlatImageInflatesThroughAChainOfContinuations) {
    ASSERT_TRUE(bundle.ForceLoadGroup("Flat"));
    ExpectExact("Flat", Content(), {{"flat/big.png", kFlatSide, kFlatSide, "bgra8888", 0}});
}

TEST_P(TextureUpload, TwoHundredSmallImagesOfACompressedGroupAreEachExact) {
    // 128 images' decodes wait on one inflated output at once, four times the decode tasks' own pool.
    ASSERT_TRUE(bundle.ForceLoadGroup("Many"));
    const ResStreamsManager::Group* group = GroupNamed("Many");
    ASSERT_NE(group, nullptr);
    // Fatal, because the loop below indexes textureNames by image number.
    ASSERT_EQ(group->textureNames.size(), static_cast<size_t>(kSmallImages));
    // The references arrive as one buffer, 32 * 32 * 4 = 4096 bytes per image, so image 3 occupies
    // bytes 12288 to 16383. This relies on the files being taken in number order, which the
    // zero-padded names give when sorted.
    const std::vector<uint8_t> all = ReferenceRgba(Content() / "many/m-*.png");
    const size_t imageBytes = static_cast<size_t>(kSmallSide) * kSmallSide * 4;
    ASSERT_EQ(all.size(), imageBytes * kSmallImages);
    for (int i = 0; i < kSmallImages; ++i) {
        const std::vector<uint8_t> reference(all.begin() + static_cast<ptrdiff_t>(imageBytes * i),
                                             all.begin() + static_cast<ptrdiff_t>(imageBytes * (i + 1)));
        EXPECT_EQ(FirstDifference(reference, gl.ReadTexture(group->textureNames[i], kSmallSide, kSmallSide), 0,
                                  kSmallSide, kSmallSide, kSmallSide),
                  "")
            << SmallImage(i);
    }
}

// ---- Damaged streams -----------------------------------------------------------------------------------------------

uint32_t Word(const std::vector<uint8_t>& file, uint32_t offset) {
    return Bundle::LoadU32(&file[offset]);
}

/// The header offset of the named group's record.
uint32_t GroupRecord(const std::vector<uint8_t>& file, const std::string& name) {
    // The header holds the position of the first record and the distance between records, so
    // record i lies at position + i * stride. A record begins with its name as a zero-terminated
    // string, which is what the comparison reads.
    for (uint32_t i = 0; i < Word(file, Bundle::kGroupCount); ++i) {
        const uint32_t record = Word(file, Bundle::kGroupOffset) + i * Word(file, Bundle::kGroupStride);
        if (name == reinterpret_cast<const char*>(&file[record])) return record;
    }
    ADD_FAILURE() << "no group " << name;
    return 0;
}

// Covers two kinds of damage to the compressed group: bytes spoilt inside the stream, and a stream
// declared shorter than it is. In both cases the load must report failure and the manager must
// stop.
TEST_P(TextureUpload, ADamagedCompressedStreamFailsTheLoadAtOnceAndReadersTakeTheDiskCopy) {
    const std::vector<uint8_t> good = ReadBytes(Resources() / "main.rsb");
    const uint32_t record = GroupRecord(good, "Art");
    // The compressed stream follows the group's resident part, so its start is the data offset
    // plus the sizes of the resident head and the resident files.
    const uint32_t stream = Word(good, record + Bundle::kGroupDataOffset) +
                            Word(good, record + Bundle::kGroupResidentHead) +
                            Word(good, record + Bundle::kGroupResidentFiles);
    const uint32_t length = Word(good, record + Bundle::kGroupStreamLength);
    ASSERT_EQ(Word(good, record + Bundle::kGroupCompressed), 1u);
    // The baseline: with the intact bundle the text comes from the pack, so "disk" further down
    // can only be the effect of the failed load.
    Buffer buffer;
    ASSERT_TRUE(app.ReadBufferFromFile("texts/a.txt", &buffer));
    EXPECT_EQ(std::string(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen()), "packed");
    // The first case overwrites eight bytes in the middle of the stream and keeps the lengths; the
    // second leaves the data alone and halves the length in the group's record.
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>*)> damage;
    } cases[] = {
        {"corrupted.rsb",
         [&](std::vector<uint8_t>* file) { std::fill_n(file->begin() + stream + length / 2, 8, 0xA5); }},
        {"truncated.rsb",
         [&](std::vector<uint8_t>* file) {
             Bundle::StoreU32(&(*file)[record + Bundle::kGroupStreamLength], length / 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied afresh for each case, so the damage of one does not carry over into the next.
        std::vector<uint8_t> file = good;
        c.damage(&file);
        WriteText(Resources() / c.name, std::string(file.begin(), file.end()));
        // A failed task keeps what it holds, so each damaged bundle gets a driver of its own.
        iPhoneOSResStreamsDriver ownDriver;
        ownDriver.Init(&app);
        ownDriver.SetGraphicsDriver(nullptr);
        ResStreamsManager damaged(&app);
        damaged.SetDriver(&ownDriver);
        // ReadBufferFromFile() is called on the application, so the damaged manager has to be
        // installed there for the fallback to be seen.
        app.mResStreamsManager = &damaged;
        ASSERT_TRUE(damaged.Open(c.name));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(damaged.ForceLoadGroup("Art"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("main.rsb"), std::string::npos);
        EXPECT_TRUE(damaged.IsStopped());
        // Emptied so that the earlier "packed" content cannot be mistaken for the result of this
        // read.
        buffer = Buffer();
        ASSERT_TRUE(app.ReadBufferFromFile("texts/a.txt", &buffer));
        EXPECT_EQ(std::string(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen()), "disk");
        // Has to happen before the end of this pass, where the damaged manager and its driver are
        // destroyed while the application lives on.
        app.mResStreamsManager = &bundle;
        fs::remove(Resources() / c.name);
    }
}

}  // namespace
}  // namespace Kavo::Testing
