/*
 * Loads effects through the resource manager, from loose files and from a packed bundle, and
 * checks that unloading a group clears its record. The fixture puts its own ResourceManager into
 * the application for the length of a test, and the bundle test does the same with a streams
 * manager. Checksums tie the two sources together, as equal sums mean that the same bytes were
 * read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "framework/effects/PIEffect.h"
#include "framework/effects/PIFileSync.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/effects/support/EffectsFixture.h"
#include "tests/framework/resources/support/MemoryStreamsDriver.h"

namespace Kavo::Testing {
namespace {

class EffectResources : public EffectsTest {
protected:
    // Only the address of resources is taken here, since that member is constructed after
    // appResources. The destructor puts the old pointer back before resources is destroyed.
    EffectResources() : appResources(std::exchange(app.mResourceManager, &resources)) {}
    ~EffectResources() override { app.mResourceManager = appResources; }

    ResourceManager::PIEffectRes& Record(const std::string& id) {
        // The id must exist in the parsed manifest, because the result is dereferenced without a
        // check.
        return *static_cast<ResourceManager::PIEffectRes*>(resources.FindResource(ResType_PIEffect, id));
    }

    ResourceManager* appResources;
    ResourceManager resources{&app};
};

TEST_F(EffectResources, AMissingFileIsReportedAndStaysUnloaded) {
    ASSERT_TRUE(resources.ParseResourcesText(
        L"<ResourceManifest version=\"2\"><Resources id=\"G\"><PIEffect id=\"A\" path=\"fx/a.ppf\"/></Resources>"
        L"</ResourceManifest>"));
    EXPECT_FALSE(resources.LoadResources("G"));
    // The path appears twice: once in the effect's own error and once added by the manager.
    EXPECT_EQ(resources.GetErrorText(), "PIEffect loading error: Unable to open file: fx/a.ppf on file fx/a.ppf");
    EXPECT_EQ(Record("A").mPIEffect, nullptr);
}

TEST_F(EffectResources, TheLooseFilesAndTheBundleLoadTheSameEffectAndUnloadingFreesIt) {
    ASSERT_TRUE(resources.ParseResourcesFile("properties/resources.xml")) << resources.GetErrorText();
    ASSERT_TRUE(resources.LoadResources("Fx")) << resources.GetErrorText();
    PIEffect* loose = resources.GetPIEffectChecked("SPARKS");
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(loose->mLoaded);
    // Copied now, because the effect is gone once the group is deleted.
    const int32_t looseChecksum = loose->mChecksum;
    // Lookup by path ignores case and takes backslashes for slashes.
    EXPECT_EQ(resources.GetResourceRefByPath("FX\\SPARKS.PPF").GetPIEffect(), loose);
    resources.DeleteResources("Fx");
    EXPECT_EQ(Record("SPARKS").mPIEffect, nullptr) << "unloading the group deletes the effect";

    // The same group from main.rsb, with the loose effect out of the way.
    MemoryStreamsDriver driver;
    ResStreamsManager bundle(&app);
    bundle.SetDriver(&driver);
    ResStreamsManager* appBundle = std::exchange(app.mResStreamsManager, &bundle);
    const fs::path file = AppTestEnvironment::ResourceFolder() / "fx/sparks.ppf";
    const fs::path aside = AppTestEnvironment::ResourceFolder() / "fx/sparks.ppf.aside";
    // With the loose file renamed, the effect can come only from the bundle.
    fs::rename(file, aside);
    ASSERT_TRUE(bundle.Open("main.rsb"));
    ASSERT_TRUE(bundle.ForceLoadGroup("Fx"));
    ASSERT_TRUE(resources.LoadResources("Fx")) << resources.GetErrorText();
    PIEffect* packed = resources.GetPIEffectChecked("SPARKS");
    fs::rename(aside, file);
    ASSERT_NE(packed, nullptr);
    EXPECT_TRUE(packed->mLoaded) << packed->mError;
    EXPECT_EQ(packed->mChecksum, looseChecksum);
    EXPECT_EQ(packed->mDef->mEmitterTypes.size(), 3u);
    resources.DeleteResources("Fx");
    EXPECT_EQ(Record("SPARKS").mPIEffect, nullptr);
    app.mResStreamsManager = appBundle;
}

TEST_F(EffectResources, ABakedFilesChecksumIsTheSumOfItsBytes) {
    const std::vector<uint8_t> bytes = ReadBytes(AppTestEnvironment::ResourceFolder() / "fx/sparks.ppf");
    auto effect = Load("fx/sparks.ppf");
    // mChecksum is signed, hence the cast. The running sum matches the sum of the whole file only
    // if loading read through to the last block.
    EXPECT_EQ(static_cast<uint32_t>(effect->mChecksum), PIFileSync::ChecksumOf(bytes.data(), bytes.size()));
}

}  // namespace
}  // namespace Kavo::Testing
