/*
 * Bakes small content folders into main.rsb, opens that bundle and checks what comes back: file
 * lookups, group states, exact image bytes, the refusal of damaged bundles, and agreement with the
 * loose files. A test writes its content, calls Bake, which replaces the whole resource folder,
 * then OpenBundle, and then loads groups. The fixture lends its own resource manager and bundle
 * manager to the application and puts the application's own back at the end. Tests that install a
 * local bundle manager must take it out again before that local dies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <utility>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/readers/EncodingParser.h"
#include "framework/resources/BundleLayout.h"
#include "framework/resources/ResStreamsManager.h"
#include "tests/framework/resources/support/MemoryStreamsDriver.h"
#include "tests/framework/resources/support/PixelStreamsDriver.h"
#include "tests/framework/resources/support/ResourceTestSupport.h"
#include "tests/tools/bake/support/BakeFixture.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

/// An application whose resource folder holds what the baker made of a content folder, and a bundle manager over
/// it with a driver whose textures are bytes.
class BundleTest : public ResourceTest {
protected:
    // The bundle asks the application's resource manager for the art resolution and locale: the test's own stands
    // in for it while the test runs.
    BundleTest()
        : appResources(std::exchange(app.mResourceManager, &resources)),
          appBundle(std::exchange(app.mResStreamsManager, nullptr)) {}
    // The application gets its own managers back here, while the fixture's are still alive; the
    // members die only after this body, so the application is never left pointing at a dead
    // manager.
    ~BundleTest() override {
        app.mResStreamsManager = appBundle;
        app.mResourceManager = appResources;
        fs::remove_all(content);
    }

    static fs::path Resources() { return AppTestEnvironment::ResourceFolder(); }

    // Content files must be written before this call, since the baker reads them here. The ASSERT
    // leaves only this function, so a failed bake shows up again when the test opens the bundle.
    void Bake(const std::string& sections) {
        WriteText(content / "resources.xml", Manifest(sections));
        // The folder is emptied first so that no loose file or bundle from an earlier bake can
        // answer in place of the new ones.
        for (const auto& entry : fs::directory_iterator(Resources())) fs::remove_all(entry.path());
        const BakeResult result = RunBake(content, Resources());
        ASSERT_EQ(result.exitCode, 0) << result.errors;
    }

    /// Opens main.rsb and makes it the application's bundle, as the game's start-up does.
    bool OpenBundle() {
        // The driver is set before opening, because the bundle makes its pools and textures
        // through it. Installing the bundle in the application is what lets file reads and the
        // resource manager find it.
        bundle.SetDriver(&driver);
        app.mResStreamsManager = &bundle;
        return bundle.Open("main.rsb");
    }

    // Searches the plain groups and answers an index that GetGroup takes. GetGroupIndex is no
    // substitute: it can answer a composite's index, which carries kCompositeFlag. An unknown name
    // gives kNoGroup.
    int32_t GroupNamed(const std::string& name) const {
        for (uint32_t i = 0; i < bundle.GetGroupCount(); ++i) {
            if (bundle.GetGroup(i).name == name) return static_cast<int32_t>(i);
        }
        return ResStreamsManager::kNoGroup;
    }

    // The application's own resource manager, swapped out by the constructor and put back by the
    // destructor.
    ResourceManager* appResources;
    ResStreamsManager* appBundle;  // the application's own, put back at the end
    fs::path content = MakeTemporaryFolder("kavo-content");
    // Must stay declared before bundle: members are destroyed in reverse order, and the bundle
    // still frees its pools through the driver while it is being destroyed.
    MemoryStreamsDriver driver;
    ResStreamsManager bundle{&app};
};

// ---- File lookups ------------------------------------------------------------------------------------------------

TEST_F(BundleTest, FileNamesMatchWholeNamesWhateverTheirCaseAndSlashes) {
    WriteText(content / "texts/foo.txt", "hello");
    MakePng(content / "images/pic.png", 40, 30);
    Bake("<Resources id=\"Texts\"><File path=\"texts/foo.txt\"/><Image id=\"PIC\" path=\"images/pic.png\"/>"
         "</Resources>");
    ASSERT_TRUE(OpenBundle());
    const int32_t texts = GroupNamed("Texts");
    ASSERT_NE(texts, ResStreamsManager::kNoGroup);

    // The misses are a name cut short, a name with one letter more, a folder and the empty name.
    // They show that a lookup must end exactly where a stored name ends, not merely share its
    // beginning.
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"texts/foo.txt", true}, {"TEXTS\\FOO.TXT", true},  {"Texts/Foo.Txt", true},
        {"texts/fo", false},     {"texts/foo.txtx", false}, {"", false},
        {"texts", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bundle.GetGroupForFile(c.name), c.found ? texts : ResStreamsManager::kNoGroup) << c.name;
    }
    // A name far longer than any in the bundle has to miss like the others.
    EXPECT_EQ(bundle.GetGroupForFile(std::string(1100, 'a')), ResStreamsManager::kNoGroup);

    // GetGroupForFile says where a file is packed even before loading; this lookup answers only
    // once the group is in memory.
    EXPECT_EQ(bundle.FindResidentGroupForFile("texts/foo.txt"), ResStreamsManager::kNoGroup) << "not resident yet";
    ASSERT_TRUE(bundle.ForceLoadGroup("Texts"));
    EXPECT_EQ(bundle.FindResidentGroupForFile("texts/foo.txt"), texts);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    // With kNoGroup the bundle finds the resident group by itself; the calls below name the group
    // instead.
    ASSERT_TRUE(bundle.GetFileData(ResStreamsManager::kNoGroup, "texts/foo.txt", &data, &length));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "hello");

    // The image is listed under its path with ".ptx" added. That name exists in the group, so what
    // refuses it here is its kind and not a failed lookup.
    EXPECT_FALSE(bundle.GetFileData(texts, "images/pic.png.ptx", &data, &length)) << "an image is not a file";
    Image* image = nullptr;
    EXPECT_FALSE(bundle.GetImage(texts, "texts/foo.txt", &image)) << "a file is not an image";
    // The refused GetImage must not have reached the driver; this also makes the request found
    // below the first one.
    EXPECT_TRUE(driver.mImageRequests.empty());
    // The answer is not checked, because what matters is the request the driver recorded: its
    // texture and its entry words.
    bundle.GetImage(texts, "images/pic.png.ptx", &image);
    ASSERT_EQ(driver.mImageRequests.size(), 1u);
    EXPECT_NE(driver.FindTexture(driver.mImageRequests[0].texture), nullptr);
    // The entry carries the picture's own size, 40x30 as made above.
    EXPECT_EQ(driver.mImageRequests[0].entry[Bundle::kEntryImageWidth], 40u);
    EXPECT_EQ(driver.mImageRequests[0].entry[Bundle::kEntryImageHeight], 30u);
}

TEST_F(BundleTest, AnEmptyContentGivesABundleThatKnowsNoFile) {
    // A manifest without sections still bakes to a bundle that opens, so lookups must cope with
    // tables that hold no names.
    Bake("");
    ASSERT_TRUE(OpenBundle());
    EXPECT_EQ(bundle.GetGroupCount(), 0u);
    for (const char* name : {"a.txt", "properties/resources.xml", ""}) {
        EXPECT_EQ(bundle.GetGroupForFile(name), ResStreamsManager::kNoGroup) << name;
    }
    EXPECT_EQ(bundle.GetGroupIndex("Anything"), ResStreamsManager::kNoGroup);
}

TEST_F(BundleTest, ACompositeWithNoMemberForThisArtIsResidentAndQueuesNothing) {
    WriteText(content / "big.txt", "big");
    Bake("<Resources id=\"Big\" res=\"2048\"><File path=\"big.txt\"/></Resources>"
         "<CompositeResources id=\"Art\"><Group id=\"Big\" res=\"2048\"/></CompositeResources>");
    ASSERT_TRUE(OpenBundle());
    // The composite's only member is for art resolution 2048, so at 1024 it has nothing to load.
    // That counts as Resident, and LoadGroup succeeds at once.
    resources.mCurArtRes = 1024;
    const int32_t art = bundle.GetGroupIndex("Art");
    ASSERT_NE(art & ResStreamsManager::kCompositeFlag, 0);
    EXPECT_EQ(bundle.GetGroupState(art), GroupState::Resident);
    EXPECT_TRUE(bundle.LoadGroup(art));
    // A pass that would begin any queued load; the member staying NotResident shows that nothing
    // was queued.
    bundle.Update();
    EXPECT_EQ(bundle.GetGroup(static_cast<uint32_t>(GroupNamed("Big"))).state.load(), GroupState::NotResident);

    // The composite's state follows the current art resolution: without reopening, the same index
    // now stands for Big, which is not loaded yet.
    resources.mCurArtRes = 2048;
    EXPECT_EQ(bundle.GetGroupState(art), GroupState::NotResident);
    EXPECT_TRUE(bundle.ForceLoadGroup(art));
    EXPECT_EQ(bundle.GetGroup(static_cast<uint32_t>(GroupNamed("Big"))).state.load(), GroupState::Resident);
    // Unloading by the composite's name reaches the member that the current art resolution
    // selects.
    EXPECT_TRUE(bundle.UnloadGroup("Art"));
    EXPECT_EQ(bundle.GetGroupState(art), GroupState::NotResident);
}

// ---- The image stream --------------------------------------------------------------------------------------------

struct StreamedImage {
    // The format's name as the manifest spells it.
    const char* format;
    // The number given to ExpectedPixels for the same format; it has to agree with the name beside
    // it.
    uint32_t code;
    int width;
    int height;
};

// 100-pixel rows end mid-chunk with the test driver's 1001-byte reads, which split units too; 2999-byte inflate
// buffers make every image a chain of continuations; the 32x32 tiled image takes two units, only the first of which
// holds pixels.
constexpr StreamedImage kStreamedImages[] = {
    {"bgra8888", 0, 100, 30},      {"rgba4444", 1, 100, 20},    {"rgb565", 2, 37, 11},         {"rgba5551", 3, 100, 9},
    {"rgba4444tiles", 21, 32, 32}, {"rgb565tiles", 22, 64, 32}, {"rgba5551tiles", 23, 32, 64}, {"bgra8888", 0, 3, 1},
};

/// Groups "Packed" (compressed) and "Raw" of kStreamedImages, their PNGs written into the content folder.
std::string StreamedImageGroups(const fs::path& content) {
    // Writes the PNGs as it builds the text, so it must run before the bake; as an argument of
    // Bake it does. Both groups hold the same list of formats and sizes, with ids and file names
    // made of the group and the index, such as Packed0 and images/Packed0.png.
    std::string sections;
    for (const char* group : {"Packed", "Raw"}) {
        sections += std::string("<Resources id=\"") + group + "\"" +
                    (std::string(group) == "Raw" ? " compress=\"false\"" : "") + ">";
        for (size_t i = 0; i < std::size(kStreamedImages); ++i) {
            const StreamedImage& image = kStreamedImages[i];
            const std::string path = std::string("images/") + group + std::to_string(i) + ".png";
            MakePng(content / path, image.width, image.height, static_cast<int>(i));
            sections += "<Image id=\"" + std::string(group) + std::to_string(i) + "\" path=\"" + path + "\" format=\"" +
                        image.format + "\"/>";
        }
        sections += "</Resources>";
    }
    return sections;
}

TEST_F(BundleTest, EveryImageOfACompressedAndARawGroupArrivesExactInItsTexture) {
    Bake(StreamedImageGroups(content));
    ASSERT_TRUE(OpenBundle());
    for (const char* group : {"Packed", "Raw"}) {
        ASSERT_TRUE(bundle.ForceLoadGroup(group)) << group;
        const ResStreamsManager::Group& loaded = bundle.GetGroup(static_cast<uint32_t>(GroupNamed(group)));
        // One texture for each image, in the manifest's order, so index i means the same image in
        // textureNames and in kStreamedImages.
        ASSERT_EQ(loaded.textureNames.size(), std::size(kStreamedImages));
        for (size_t i = 0; i < std::size(kStreamedImages); ++i) {
            const auto* texture = driver.FindTexture(loaded.textureNames[i]);
            ASSERT_NE(texture, nullptr);
            const fs::path png = content / (std::string("images/") + group + std::to_string(i) + ".png");
            // Compares whole byte arrays, so a wrong length fails as well as a wrong pixel. The
            // expected bytes are worked out from the PNG, not from the bundle.
            EXPECT_EQ(texture->bytes, ExpectedPixels(ReferenceRgba(png), kStreamedImages[i].code))
                << group << " image " << i << " (" << kStreamedImages[i].format << ")";
        }
    }
    // A stream error would have stopped the manager, even if the textures looked right.
    EXPECT_FALSE(bundle.IsStopped());
}

TEST_F(BundleTest, ALoadingThreadWaitsWhileTheMainThreadBeginsTheLoadAndDecodes) {
    MakePng(content / "a.png", 100, 60);
    Bake("<Resources id=\"G\"><Image id=\"A\" path=\"a.png\" format=\"rgba5551\"/></Resources>");
    ASSERT_TRUE(OpenBundle());
    // Atomic because the main thread polls it while the loader runs. The plain loaded is written
    // before it and read only after the join.
    std::atomic<bool> done{false};
    bool loaded = false;
    std::thread loader([&] {
        // Blocks the loader until the group is resident or has failed, so it depends on the main
        // thread calling Update meanwhile.
        loaded = bundle.ForceLoadGroup("G");
        done = true;
    });
    // The loader's own passes may read and inflate, but only this thread begins the request and uploads.
    while (!done) bundle.Update();
    loader.join();
    ASSERT_TRUE(loaded);
    const auto* texture = driver.FindTexture(bundle.GetGroup(0).textureNames.at(0));
    ASSERT_NE(texture, nullptr);
    // Code 3 is the rgba5551 entry of kStreamedImages, the format that this manifest asks for.
    EXPECT_EQ(texture->bytes, ExpectedPixels(ReferenceRgba(content / "a.png"), 3));
}

TEST_F(BundleTest, AGroupLoadedAgainIntoItsSlotKeepsOneSetOfTextures) {
    MakePng(content / "a.png", 8, 8);
    Bake("<Resources id=\"G\"><Image id=\"A\" path=\"a.png\"/></Resources>");
    ASSERT_TRUE(OpenBundle());
    ASSERT_TRUE(bundle.ForceLoadGroup("G"));
    // Kept so that the texture can be looked up after the unload; the group's own list may have
    // changed by then.
    const uint32_t first = bundle.GetGroup(0).textureNames.at(0);
    EXPECT_TRUE(bundle.UnloadGroup("G"));
    EXPECT_EQ(driver.FindTexture(first), nullptr) << "the pool's memory went with its last group, and the textures";
    ASSERT_TRUE(bundle.ForceLoadGroup("G"));
    // The second load must replace the old name: two entries here would mean that the list had
    // only grown.
    EXPECT_EQ(bundle.GetGroup(0).textureNames.size(), 1u);
}

TEST_F(BundleTest, APoolThatCannotBeMadeStopsTheLoad) {
    WriteText(content / "a.txt", "a");
    Bake("<Resources id=\"G\"><File path=\"a.txt\"/></Resources>");
    ASSERT_TRUE(OpenBundle());
    // Set after opening, since opening has to succeed here; the pool is first needed when the
    // group loads.
    driver.mFailAllocation = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(bundle.ForceLoadGroup("G"));
    // The message must name the bundle, so that a reader of the log can tell which file failed.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("main.rsb"), std::string::npos);
    EXPECT_TRUE(bundle.IsStopped());
}

// ---- Damaged bundles ---------------------------------------------------------------------------------------------

using Patch = void (*)(std::vector<uint8_t>* file);

// Reads the word at a byte offset, not at a word index. The offset is not checked, so a caller
// must stay inside the file.
uint32_t Word(const std::vector<uint8_t>& file, uint32_t offset) {
    return Bundle::LoadU32(&file[offset]);
}
void SetWord(std::vector<uint8_t>* file, uint32_t offset, uint32_t value) {
    Bundle::StoreU32(&(*file)[offset], value);
}

// Each patch breaks one rule of a good bundle. The first sets a table's size to that of the whole
// header, so a table that starts anywhere after byte 0 ends past it. The lambdas capture nothing,
// which is what lets them convert to the plain function pointer Patch.
const struct {
    const char* fault;
    Patch patch;
} kDamage[] = {
    {"a table past the header",
     [](std::vector<uint8_t>* file) { SetWord(file, Bundle::kGroupNamesSize, Word(*file, Bundle::kHeaderSize)); }},
    {"a backward trie alternative",
     [](std::vector<uint8_t>* file) {
         // Group names "Music" and "Sounds": the node of 'S' is the alternative of 'M'; point it back at itself's
         // predecessor.
         const uint32_t table = Word(*file, Bundle::kGroupNamesOffset);
         // A trie node is one word: the low 8 bits hold the character and the upper 24 the index
         // of its alternative.
         const uint32_t alternative = Word(*file, table) >> 8;
         // The alternative must lie beyond node 1, or the link to node 1 written next would not
         // point backward.
         ASSERT_GT(alternative, 1u);
         // Nodes are 4 bytes each, hence the factor. The character in the low byte is kept and
         // only the link changes, to node 1.
         SetWord(file, table + alternative * 4, (Word(*file, table + alternative * 4) & 0xFF) | 1u << 8);
     }},
    {"a pool index past the pools",
     [](std::vector<uint8_t>* file) {
         // Pools are numbered from 0, so an index equal to their count is the first one out of
         // range.
         SetWord(file, Word(*file, Bundle::kGroupOffset) + Bundle::kGroupPoolIndex, Word(*file, Bundle::kPoolCount));
     }},
    {"a header longer than the file",
     [](std::vector<uint8_t>* file) { SetWord(file, Bundle::kHeaderSize, static_cast<uint32_t>(file->size() + 1)); }},
    {"a file shorter than a header", [](std::vector<uint8_t>* file) { file->resize(60); }},
    {"a resident block shorter than its head",
     [](std::vector<uint8_t>* file) {
         // The offset of the first group's record. Both parts of its resident block get size 0,
         // which leaves no room for the block's head.
         const uint32_t group = Word(*file, Bundle::kGroupOffset);
         SetWord(file, group + Bundle::kGroupResidentHead, 0);
         SetWord(file, group + Bundle::kGroupResidentFiles, 0);
     }},
};

TEST_F(BundleTest, ADamagedBundleStaysClosedWithOneLineAndTheManifestServes) {
    WriteText(content / "sounds/a.caf", "a");
    WriteText(content / "music/m.caf", "m");
    Bake("<Resources id=\"Sounds\"><Sound id=\"A\" path=\"sounds/a.caf\"/></Resources>"
         "<Resources id=\"Music\"><File path=\"music/m.caf\"/></Resources>");
    const std::vector<uint8_t> good = ReadBytes(Resources() / "main.rsb");
    for (const auto& damage : kDamage) {
        SCOPED_TRACE(damage.fault);
        // Starts again from the good bytes, so the faults do not add up.
        std::vector<uint8_t> file = good;
        damage.patch(&file);
        WriteText(Resources() / "main.rsb", std::string(file.begin(), file.end()));
        // A new manager for each fault, so nothing left from the last failed opening can affect
        // this one.
        ResStreamsManager damaged(&app);
        damaged.SetDriver(&driver);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(damaged.Open("main.rsb"));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(damaged.IsOpen());
        EXPECT_NE(log.find("main.rsb"), std::string::npos) << log;
        // Exactly one line break means exactly one message for each refused bundle.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    // The last damaged file is still on disk. This manager fails to open it too, but stays
    // installed in the application, so that loading has to pass by a closed bundle and use the
    // manifest and the loose files.
    ResStreamsManager damaged(&app);
    damaged.SetDriver(&driver);
    app.mResStreamsManager = &damaged;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(damaged.Open("main.rsb"));
    // Ends the capture and drops the text, which the loop above has already checked.
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(resources.ParseResourcesFile("properties/resources.xml")) << resources.GetErrorText();
    EXPECT_TRUE(resources.LoadResources("Sounds")) << resources.GetErrorText();
    EXPECT_NE(Sound("A")->mSoundId, -1);
    // The manager is a local, so the application must let go of it before the test returns.
    app.mResStreamsManager = nullptr;
}

TEST_F(BundleTest, ABrokenImageStreamFailsTheLoadAndReadersTakeTheDiskCopy) {
    WriteText(content / "texts/a.txt", "packed");
    MakePng(content / "images/a.png", 100, 60);
    Bake("<Resources id=\"Art\"><File path=\"texts/a.txt\"/><Image id=\"A\" path=\"images/a.png\"/></Resources>");
    // The bundle holds "packed" and the disk now "disk", so the text that comes back tells where
    // it was read.
    WriteText(Resources() / "texts/a.txt", "disk");
    const std::vector<uint8_t> good = ReadBytes(Resources() / "main.rsb");
    const uint32_t record = Word(good, Bundle::kGroupOffset);
    // The image stream follows the group's resident block, so its start is the group's data offset
    // plus the sizes of the block's head and files.
    const uint32_t stream = Word(good, record + Bundle::kGroupDataOffset) +
                            Word(good, record + Bundle::kGroupResidentHead) +
                            Word(good, record + Bundle::kGroupResidentFiles);
    const uint32_t length = Word(good, record + Bundle::kGroupStreamLength);
    const struct {
        const char* fault;
        std::function<void(std::vector<uint8_t>*)> patch;
    } cases[] = {
        {"corrupted", [&](std::vector<uint8_t>* file) { std::fill_n(file->begin() + stream + length / 2, 8, 0xA5); }},
        {"truncated",
         [&](std::vector<uint8_t>* file) { SetWord(file, record + Bundle::kGroupStreamLength, length / 2); }},
    };
    // One fault overwrites 8 bytes in the middle of the stream, the other halves its recorded
    // length. Neither touches the header's tables, so the bundle still opens and the fault shows
    // only when the group loads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::vector<uint8_t> file = good;
        c.patch(&file);
        WriteText(Resources() / "main.rsb", std::string(file.begin(), file.end()));
        // Declared before the manager so that it is destroyed after it; the manager frees its
        // pools through this driver.
        MemoryStreamsDriver ownDriver;
        ResStreamsManager broken(&app);
        broken.SetDriver(&ownDriver);
        app.mResStreamsManager = &broken;
        ASSERT_TRUE(broken.Open("main.rsb"));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(broken.ForceLoadGroup("Art"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("main.rsb"), std::string::npos);
        Buffer buffer;
        // Read through the application with the broken bundle installed: the group holds the file
        // but never became resident, so the disk copy has to serve.
        ASSERT_TRUE(app.ReadBufferFromFile("texts/a.txt", &buffer));
        EXPECT_EQ(std::string(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen()), "disk");
        // The manager dies at the end of this pass, so the application must not keep its address.
        app.mResStreamsManager = nullptr;
    }
}

// ---- Both roads --------------------------------------------------------------------------------------------------

/// What a manager's tables say, kind by kind: each id with its path and group; the groups' lists; the composites
/// that the manifest declares.
std::vector<std::string> Describe(const ResourceManager& manager, const ResourceManager& manifest) {
    // Turns the tables into lines of text, so that two managers can be compared with one check and
    // a difference shows as a readable line.
    std::vector<std::string> lines;
    for (size_t kind = 0; kind < manager.mResMaps.size(); ++kind) {
        for (const auto& [id, record] : manager.mResMaps[kind]) {
            lines.push_back(std::to_string(kind) + " " + id + " " + record->mPath + " " + record->mResGroup);
        }
    }
    for (const auto& [group, list] : manager.mResGroupMap) {
        // The members are listed in the group's own order, so a changed order counts as a
        // difference.
        std::string line = "group " + group + ":";
        for (const ResourceManager::BaseRes* record : list) line += " " + record->mId;
        lines.push_back(line);
    }
    for (const auto& [name, entries] : manager.mCompositeResGroupMap) {
        // The bundle holds every plain group as a composite of its own as well.
        if (manifest.mCompositeResGroupMap.count(name) == 0) continue;
        std::string line = "composite " + name + ":";
        for (const auto& entry : entries) {
            line += " " + entry.mGroupName + "/" + std::to_string(entry.mArtRes) + "/" + std::to_string(entry.mLocSet);
        }
        lines.push_back(line);
    }
    return lines;
}

TEST_F(BundleTest, BothRoadsDeclareTheSameResourcesAndServeTheSameBytes) {
    WriteText(content / "sounds/hit.caf", "hit");
    WriteText(content / "sounds/miss.caf", "miss");
    // The length is given by hand: two lines of 9 characters and 3 bytes that are not text make
    // 21. Those last bytes would expose a reader that treats the file as text.
    WriteText(content / "texts/readme.txt", std::string("line one\nline two\n\x01\x02\xff", 21));
    MakePng(content / "images/small.png", 50, 40, 1);
    MakePng(content / "images/big.png", 100, 80, 2);
    MakePng(content / "images/title.png", 64, 32, 3);
    // The images come first: the defaults that the later sections set carry on to what follows them.
    Bake(StreamedImageGroups(content) +
         "<Resources id=\"Texts\"><File path=\"texts/readme.txt\"/></Resources>"
         "<Resources id=\"Sounds\"><SetDefaults path=\"sounds\" idprefix=\"SOUND_\"/>"
         "<Sound path=\"hit.caf\" volume=\"0.5\" pan=\"-20\"/><Sound path=\"miss.caf\"/>"
         "<Sound id=\"ECHO\" path=\"!ref:SOUND_hit\"/></Resources>"
         "<Resources id=\"Small\" res=\"1024\"><SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>"
         "<Image id=\"X\" path=\"small.png\" format=\"rgb565\"/></Resources>"
         "<Resources id=\"Big\" res=\"2048\" compress=\"false\"><Image id=\"X\" path=\"big.png\" rows=\"2\"/>"
         "</Resources>"
         "<Resources id=\"English\" loc=\"ENUS\" res=\"2048\"><Image id=\"X\" path=\"title.png\" anim=\"LOOP\" "
         "framemap=\"0,1,1,0\" cols=\"2\" nobits=\"\"/></Resources>"
         "<CompositeResources id=\"Art\"><Group id=\"Small\" res=\"1024\"/><Group id=\"Big\" res=\"2048\"/>"
         "<Group id=\"English\" loc=\"ENUS\"/></CompositeResources>"
         // The bundle meets the records of a group listed twice twice: the first wins, the second adds nothing.
         "<CompositeResources id=\"Twice\"><Group id=\"Texts\"/><Group id=\"Texts\"/></CompositeResources>");

    // Parsed before OpenBundle, while the application has no bundle manager, so these tables come
    // from the manifest on disk.
    ResourceManager loose(&app);
    ASSERT_TRUE(loose.ParseResourcesFile("properties/resources.xml")) << loose.GetErrorText();
    // The bundle road, with every loose copy gone.
    for (const char* path : {"sounds", "images", "texts", "properties/resources.xml"})
        fs::remove_all(Resources() / path);
    // With the loose files removed, whatever is declared or served from here on must come out of
    // main.rsb.
    ASSERT_TRUE(OpenBundle());
    ASSERT_TRUE(resources.ParseResourcesFile("properties/resources.xml")) << resources.GetErrorText();
    EXPECT_EQ(Describe(resources, loose), Describe(loose, loose));
    // The key holds the art resolution and the locale besides the id, which lets the three images
    // named X stand side by side.
    EXPECT_NE(resources.mResMaps[ResType_Image].count("IMAGE_X|2048||454e5553"), 0u);
    EXPECT_EQ(resources.mResGroupMap.at("Packed").size(), std::size(kStreamedImages));
    EXPECT_EQ(resources.mResGroupMap.at("Raw").size(), std::size(kStreamedImages));

    const auto* title =
        static_cast<ResourceManager::ImageRes*>(resources.mResMaps[ResType_Image].at("IMAGE_X|2048||454e5553").get());
    // Describe compares only ids, paths and lists, so attributes such as animation, columns,
    // volume and panning are checked one by one.
    EXPECT_EQ(title->mAnimInfo.mType, AnimType::Loop);
    EXPECT_EQ(title->mCols, 2);
    EXPECT_EQ(title->mAnimInfo.mFrameMap, (std::vector<int32_t>{0, 1, 1, 0}));
    EXPECT_TRUE(title->mPurgeBits) << "a bare nobits sets the flag";
    EXPECT_DOUBLE_EQ(Sound("SOUND_hit")->mVolume, 0.5);
    EXPECT_EQ(Sound("SOUND_hit")->mPanning, -20);

    EXPECT_TRUE(resources.LoadResources("Sounds")) << resources.GetErrorText();
    EXPECT_NE(Sound("SOUND_hit")->mSoundId, -1);
    ASSERT_NE(Sound("SOUND_ECHO"), nullptr);
    // A "!ref:" sound has no file of its own; it must end up with the sound id of the record it
    // names.
    EXPECT_EQ(Sound("SOUND_ECHO")->mSoundId, Sound("SOUND_hit")->mSoundId);
    // The loose manager's files are gone too, but it reads through the same application and so is
    // served by the bundle.
    EXPECT_TRUE(loose.LoadResources("Sounds")) << loose.GetErrorText();

    const std::vector<uint8_t> original = ReadBytes(content / "texts/readme.txt");
    Buffer buffer;
    ASSERT_TRUE(app.ReadBufferFromFile("texts/readme.txt", &buffer));
    EXPECT_EQ(std::vector<uint8_t>(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen()), original);

    EncodingParser parser;
    // One byte gives one character, so each can be cast back to the byte it came from, even those
    // that are not text.
    parser.SetEncoding(EncodingParser::EncodingType::SingleByte);
    // Upper case and a backslash, so the parser's road to the bundle must match names as freely as
    // the bundle's own lookup.
    ASSERT_TRUE(parser.OpenFile("TEXTS\\README.TXT"));
    std::vector<uint8_t> read;
    wchar_t c;
    while (parser.GetChar(&c) == EncodingParser::GetCharResult::Delivered) read.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(read, original);
}

// ---- Images through the resource manager -----------------------------------------------------------------------

TEST_F(BundleTest, ImagesWithSeparateAlphaFilesLoadWithEqualPixelsFromLooseFilesAndFromTheBundle) {
    MakePng(content / "images/ball.png", 8, 4, 1);
    // Needs ImageMagick's convert on the machine; any other exit status than 0 stops the test. The
    // gradient runs from white in the top row to black in the bottom row.
    ASSERT_EQ(std::system(("convert -size 8x4 gradient:white-black -colorspace gray '" +
                           (content / "images/_ball.png").string() + "'")
                              .c_str()),
              0);
    MakePng(content / "images/shade.png", 6, 2, 2);
    MakePng(content / "images/shade_mask.png", 6, 2, 3);
    // Two ways to name an alpha file: BALL gives none, so "_ball.png" has to be found by its name
    // beside the picture, while SHADE names its mask outright.
    Bake("<Resources id=\"G\"><Image id=\"BALL\" path=\"images/ball\"/>"
         "<Image id=\"SHADE\" path=\"images/shade.png\" alphaimage=\"images/shade_mask.png\"/></Resources>");
    // The "_name" alpha file goes out beside its picture, so the loose road finds it too.
    EXPECT_TRUE(fs::is_regular_file(Resources() / "images/_ball.png"));

    // Copies the pixels, because the image belongs to its manager and goes with it. A missing
    // record or image gives an empty list, which the size checks below turn into a failure.
    const auto pixelsOf = [](ResourceManager& manager, const std::string& id) {
        auto* record = static_cast<ResourceManager::ImageRes*>(manager.FindResource(ResType_Image, id));
        MemoryImage* image = record != nullptr && record->mImage.GetImage() != nullptr
                                 ? record->mImage.GetImage()->AsMemoryImage()
                                 : nullptr;
        if (image == nullptr) return std::vector<uint32_t>();
        const uint32_t* bits = image->AccessBits();
        return std::vector<uint32_t>(bits, bits + size_t(image->mWidth) * size_t(image->mHeight));
    };
    std::map<std::string, std::vector<uint32_t>> loosePixels;
    {
        // A separate application in a scope of its own: no bundle is installed there by the test,
        // and its images are gone before the bundle opens.
        TestApp looseApp;
        ResourceManager loose(&looseApp);
        ASSERT_TRUE(loose.ParseResourcesFile("properties/resources.xml")) << loose.GetErrorText();
        ASSERT_TRUE(loose.LoadResources("G")) << loose.GetErrorText();
        for (const char* id : {"BALL", "SHADE"}) loosePixels[id] = pixelsOf(loose, id);
    }
    // This driver's images keep their pixels in memory, which pixelsOf needs. It is a local, so it
    // has to be replaced before the test ends.
    PixelStreamsDriver pixels;
    bundle.SetDriver(&pixels);
    app.mResStreamsManager = &bundle;
    ASSERT_TRUE(bundle.Open("main.rsb"));
    ASSERT_TRUE(resources.ParseResourcesFile("properties/resources.xml")) << resources.GetErrorText();
    ASSERT_TRUE(resources.LoadResources("G")) << resources.GetErrorText();
    // Equal pixels alone would not prove the source, since the loose files are still on disk; the
    // two requests do.
    EXPECT_EQ(pixels.mImageRequests.size(), 2u);  // both came out of main.rsb
    for (const char* id : {"BALL", "SHADE"}) EXPECT_EQ(pixelsOf(resources, id), loosePixels[id]) << id;

    // The gradient's rows give the ball's alpha: opaque on top, clear at the bottom.
    const std::vector<uint8_t> colour = ReferenceRgba(content / "images/ball.png");
    const std::vector<uint32_t> ball = loosePixels["BALL"];
    ASSERT_EQ(ball.size(), 32u);
    // In an 8x4 picture these are the ends of the top row, 0 and 7, and of the bottom row, 24 and
    // 31, where the gradient is fully white or fully black.
    for (size_t i : {size_t{0}, size_t{7}, size_t{24}, size_t{31}}) {
        // The reference bytes come as red, green, blue, alpha; the image holds 0xAARRGGBB words,
        // so the order is turned here.
        const uint32_t rgb = uint32_t{colour[i * 4]} << 16 | uint32_t{colour[i * 4 + 1]} << 8 | colour[i * 4 + 2];
        EXPECT_EQ(ball[i], (i < 8 ? 0xFF000000u : 0u) | rgb) << i;
    }
    const std::vector<uint8_t> mask = ReferenceRgba(content / "images/shade_mask.png");
    const std::vector<uint32_t> shade = loosePixels["SHADE"];
    ASSERT_EQ(shade.size(), 12u);
    // The top byte of each pixel is its alpha, and it must equal the mask's third byte, which is
    // blue.
    for (size_t i = 0; i < shade.size(); ++i) EXPECT_EQ(shade[i] >> 24, mask[i * 4 + 2]) << i;
    // The bundle frees its pools through its driver as it goes: the fixture's outlives it.
    bundle.SetDriver(&driver);
}

}  // namespace
}  // namespace Kavo::Testing
