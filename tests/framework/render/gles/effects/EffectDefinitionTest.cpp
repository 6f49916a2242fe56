/*
 * Loads render effects through a resource manifest and checks what the resource manager then
 * holds: the file's bytes, its paths and format, the pointers handed out, and the error text of a
 * failed load. Each test writes the files it needs, parses a manifest into the fixture's manager
 * and loads the group "Fx". The steps must come in that order, as loading goes by the ids that
 * parsing declared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/render/gles/RenderEffectDefinition.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

// The group id is fixed to Fx, the name the tests pass to LoadResources and DeleteResources.
std::wstring Manifest(const std::wstring& body) {
    return L"<ResourceManifest version=\"2\"><Resources id=\"Fx\">" + body + L"</Resources></ResourceManifest>";
}

class EffectDefinitions : public ::testing::Test {
protected:
    // Gives null both when the manager has no such record and when the record holds no definition.
    // The record keeps ownership, so look the definition up again after a delete.
    RenderEffectDefinition* Loaded(const std::string& id) {
        auto* record = static_cast<ResourceManager::RenderEffectRes*>(resources.FindResource(ResType_RenderEffect, id));
        return record != nullptr ? record->mRenderEffectDefinition.get() : nullptr;
    }

    // Must stay above the manager, which is built with its address; members are destroyed in
    // reverse order.
    TestApp app;
    ResourceManager resources{&app};
};

TEST_F(EffectDefinitions, LoadTheVornfxFileOfTheManifestPathsFolderAndBaseName) {
    AppTestEnvironment::WriteResource("fx/glow.fx", "the source, never read");
    // The length of 9 keeps the zero byte and the four letters after it; without it the string
    // would end at "GLOW".
    AppTestEnvironment::WriteResource("fx/glow.vornfx", std::string("GLOW\0data", 9));
    AppTestEnvironment::WriteResource("plain.vornfx", "PLAIN");
    ASSERT_TRUE(
        resources.ParseResourcesText(Manifest(L"<RenderEffect id=\"Glow\" path=\"fx/glow.fx\" srcpath=\"g.src\"/>"
                                              L"<RenderEffect id=\"Plain\" path=\"plain\"/>")));
    RenderEffectDefinition* global = nullptr;
    resources.RegisterGlobalPtr("Glow", ResType_RenderEffect, &global);
    ASSERT_TRUE(resources.LoadResources("Fx")) << resources.GetErrorText();

    struct Expected {
        const char* id;
        std::string data;
        const char* file;
        const char* sourcePath;
    };
    for (const Expected& expected : {Expected{"Glow", std::string("GLOW\0data", 9), "fx/glow.vornfx", "g.src"},
                                     Expected{"Plain", "PLAIN", "plain.vornfx", ""}}) {
        SCOPED_TRACE(expected.id);
        const RenderEffectDefinition* definition = Loaded(expected.id);
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(std::string(definition->mData.begin(), definition->mData.end()), expected.data);
        EXPECT_EQ(definition->mFilePath, expected.file);
        EXPECT_EQ(definition->mFormat, "vornfx");
        EXPECT_EQ(definition->mSrcFilePath, expected.sourcePath);
        EXPECT_EQ(resources.GetRenderEffectChecked(expected.id), definition);
    }
    EXPECT_EQ(global, Loaded("Glow"));

    resources.DeleteResources("Fx");
    EXPECT_EQ(Loaded("Glow"), nullptr);
    EXPECT_EQ(global, nullptr);
}

TEST_F(EffectDefinitions, AMissingFileFailsItsLoadByTheManifestPath) {
    ASSERT_TRUE(resources.ParseResourcesText(Manifest(L"<RenderEffect id=\"Gone\" path=\"fx/gone.fx\"/>")));
    EXPECT_FALSE(resources.LoadResources("Fx"));
    // The text names the path as the manifest writes it, not the fx/gone.vornfx that is looked
    // for.
    EXPECT_EQ(resources.GetErrorText(), "RenderEffect loading error on file fx/gone.fx");
    EXPECT_EQ(Loaded("Gone"), nullptr);
}

}  // namespace
}  // namespace Kavo::Testing
