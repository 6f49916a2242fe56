// The catalogue's build settings reach the resource manager's registry before main, in a program that links the
// catalogue's archive as the game does: through ExtractResourcesByName.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/resources/ResourceManager.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

constexpr int32_t kDeDe = 0x44454445;
constexpr int32_t kEnUs = 0x454E5553;
constexpr int32_t kEsEs = 0x45534553;
constexpr int32_t kFrFr = 0x46524652;
constexpr int32_t kItIt = 0x49544954;
const std::vector<int32_t> kLanguages = {kDeDe, kEnUs, kEsEs, kFrFr, kItIt};

void ExpectCatalogueSettings(const Kavo::GeneratedResourceSettings& settings) {
    EXPECT_EQ(settings.mLocales, kLanguages);
    EXPECT_EQ(settings.mToolPath, "generated/resources/generator");
    EXPECT_EQ(settings.mFirstNumber, 3);
    EXPECT_EQ(settings.mSecondNumber, 0);
    EXPECT_EQ(settings.mPropertiesFile, "resprops/resprops_ipad.txt");
    EXPECT_EQ(settings.mRelativeRoot, "../../../../../../../../../");
    EXPECT_EQ(settings.mPlatform, "ipad");
    EXPECT_EQ(settings.mOutputRoot, "../../");
}

TEST(BuildSettings, AreRegisteredBeforeMain) {
    const Kavo::GeneratedResourceSettings* registered = Kavo::FindGeneratedResourceSettings("properties/resources.xml");
    ASSERT_NE(registered, nullptr);
    ExpectCatalogueSettings(*registered);

    // The game's only way into the catalogue's group binding, and what keeps the registration in the program.
    Kavo::ResourceManager manager(nullptr);
    EXPECT_FALSE(ExtractResourcesByName(&manager, "NoSuchGroup"));
}

TEST(BuildSettings, AreFilledOnceHoweverOftenTheyAreAskedFor) {
    const Kavo::GeneratedResourceSettings& first = GetCatalogueBuildSettings();
    const Kavo::GeneratedResourceSettings& second = GetCatalogueBuildSettings();
    EXPECT_EQ(&first, &second);
    ExpectCatalogueSettings(second);
    EXPECT_EQ(Kavo::FindGeneratedResourceSettings("properties/resources.xml")->mLocales, kLanguages);
}

TEST(BuildSettings, TheManagerChoosesItsLocaleFromThem) {
    const struct {
        const char* language;
        int32_t locale;
    } cases[] = {{"fr-CA", kFrFr}, {"de-DE", kDeDe}, {"DE", kDeDe},   {"pt", kEnUs},
                 {"e", kEnUs},     {"it", kItIt},    {"es-MX", kEsEs}};
    for (const auto& c : cases) EXPECT_EQ(Kavo::ResourceManager::ChooseLocale(c.language), c.locale) << c.language;
}

}  // namespace
