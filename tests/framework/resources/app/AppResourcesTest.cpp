/*
 * Checks how the application reads its properties and its resource manifest: the fallback to a
 * locale's folder, and what happens when the manifest does not parse. Effects that no return value
 * shows are looked up in the log kept by the test driver.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/resources/ResourceManager.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

// As the current locale set, this makes the fallback look in locales/ES-ES.
constexpr int32_t kEsEs = 0x45534553;

// Matches whole lines only, so the expected text must be complete.
bool Logged(TestApp& app, const std::string& line) {
    const auto& log = app.Driver().mLog;
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(AppResources, PropertiesFallBackToTheLocaleFolderOnlyWhenAsked) {
    AppTestEnvironment::WriteResource("locales/ES-ES/properties/strings.xml",
                                      "<Properties><String id=\"Hello\">Hola</String></Properties>");
    TestApp app;
    ASSERT_NE(app.mResourceManager, nullptr);
    app.mResourceManager->mCurLocSet = kEsEs;
    // The file exists only in the locale folder, so the last argument alone decides between
    // failure and success.
    EXPECT_FALSE(app.LoadProperties("properties/strings.xml", true, false, false));
    EXPECT_TRUE(app.LoadProperties("properties/strings.xml", true, false, true));
    EXPECT_EQ(app.GetString("Hello"), L"Hola");
}

TEST(AppResources, ABadManifestShowsTheManagersErrorAndAsksToExit) {
    AppTestEnvironment::WriteResource("properties/resources.xml",
                                      "<ResourceManifest version=\"2\">\n<Resources id=\"G\"><Sprite/></Resources>\n"
                                      "</ResourceManifest>\n");
    TestApp app;
    app.LoadResourceManifest();
    EXPECT_TRUE(Logged(app, "ShowMessage properties/resources.xml:2: Invalid Section 'Sprite'"));
    EXPECT_TRUE(Logged(app, "RequestExit 0"));

    AppTestEnvironment::WriteResource("properties/resources.xml",
                                      "<ResourceManifest version=\"2\"><Resources id=\"G\"><File path=\"a.txt\"/>"
                                      "</Resources></ResourceManifest>");
    // A second application, so its log starts without the first one's exit request.
    TestApp good;
    good.LoadResourceManifest();
    EXPECT_FALSE(Logged(good, "RequestExit 0"));
    // With no id given, the id is the file's name without its extension.
    EXPECT_NE(good.mResourceManager->FindResource(ResType_GenericResFile, "a"), nullptr);
}

}  // namespace
}  // namespace Kavo::Testing
