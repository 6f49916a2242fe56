/*
 * Parses short inline manifests into the fixture's ResourceManager, loads or references what they
 * declare, and checks reference counts, sound ids, registered globals and error texts. A test
 * first calls Parse, which creates the records, then loads by group, by step or by handle. The
 * fake behind sounds notes what was loaded, released or given a volume and pan, so a test can
 * compare the manager's counts with what reached the sound system. The Locale tests work without
 * the fixture and check language matching and folder names; the matching test shares a
 * program-wide settings registry, so its order of calls matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/resources/support/ResourceTestSupport.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

// A locale is four ASCII letters packed into an integer, first letter in the highest byte: 0x45,
// 0x53, 0x45, 0x53 is ESES, which the folder test below spells ES-ES.
constexpr int32_t kFrFr = 0x46524652;
constexpr int32_t kEsEs = 0x45534553;

std::wstring Manifest(const std::wstring& body) {
    return L"<ResourceManifest version=\"2\">" + body + L"</ResourceManifest>";
}

class GroupLoading : public ResourceTest {
protected:
    // Composite entries are matched against this resolution, so with 1024 an entry marked res 2048
    // is passed over.
    GroupLoading() { resources.mCurArtRes = 1024; }
};

TEST_F(GroupLoading, AFailedSoundStopsTheGroupAndKeepsWhatLoadedBeforeIt) {
    // The fake is asked for the full path, so the name must include the folder that SetDefaults
    // puts before b.caf.
    sounds->mMissing.insert("sounds/b.caf");
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"G\"><SetDefaults path=\"sounds\"/><Sound path=\"a.caf\"/>"
                               L"<Sound path=\"b.caf\"/><Sound path=\"c.caf\"/></Resources>")));
    EXPECT_FALSE(resources.LoadResources("G"));
    EXPECT_EQ(resources.GetErrorText(), "Failed to load sound: sounds/b.caf");
    EXPECT_FALSE(resources.IsGroupLoaded("G"));

    // Ids count up from 0, so 0 is a real sound and -1 means none. The record is found as "a"
    // because a sound without an id takes its path without folder and extension.
    EXPECT_EQ(Sound("a")->mSoundId, 0);
    EXPECT_TRUE(Sound("a")->mDirectLoaded);
    EXPECT_EQ(Sound("b")->mRefCount, 1) << "the group's count is taken even when the load fails";
    EXPECT_EQ(Sound("b")->mSoundId, -1);
    // Loading stops at b, so c is not reached and has neither a count nor a sound.
    EXPECT_EQ(Sound("c")->mRefCount, 0);
    EXPECT_FALSE(Sound("c")->mDirectLoaded);
    EXPECT_EQ(sounds->mLoaded.size(), 1u);
}

TEST_F(GroupLoading, EachStepLoadsOneFileAndPassesOverWhatIsLoaded) {
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"G\"><Sound path=\"a\"/><File path=\"!program\"/><Sound path=\"b\"/>"
                               L"</Resources><Resources id=\"H\"><Sound id=\"x\" path=\"!ref:a\"/></Resources>")));
    // Of the three records in G, the two sounds count. The alias in H belongs to a group that is
    // not started here.
    EXPECT_EQ(resources.GetNumResources("G", false, false), 2) << "program records are not counted";
    resources.StartLoadResources("G", false);
    EXPECT_TRUE(resources.LoadNextResource());
    EXPECT_EQ(sounds->mLoaded.size(), 1u);
    EXPECT_TRUE(resources.LoadNextResource()) << "the program record is passed over within the same step";
    EXPECT_EQ(sounds->mLoaded.size(), 2u);
    // With the list used up, the step returns false; a loop over LoadNextResource ends here.
    EXPECT_FALSE(resources.LoadNextResource());
    // The program record is marked loaded although it used no step and read no sound.
    EXPECT_TRUE(resources.FindResource(ResType_GenericResFile, "!program")->mDirectLoaded);

    // An unknown group loads nothing and succeeds.
    EXPECT_TRUE(resources.LoadResources("NOPE"));
    // After the call even an undeclared name reports as loaded, so this result is no proof that a
    // group exists.
    EXPECT_TRUE(resources.IsGroupLoaded("NOPE"));
}

TEST_F(GroupLoading, ACompositeLoadsEveryEntryThatAppliesAndGivesBackAllOfThem) {
    ASSERT_TRUE(Parse(
        Manifest(L"<Resources id=\"Big\" res=\"2048\"><Sound id=\"S\" path=\"big.caf\"/></Resources>"
                 L"<Resources id=\"Small\" res=\"1024\"><Sound id=\"S\" path=\"small.caf\"/></Resources>"
                 L"<Resources id=\"Common\"><Sound id=\"T\" path=\"common.caf\"/></Resources>"
                 L"<CompositeResources id=\"Pick\"><Group id=\"Big\" res=\"2048\"/><Group id=\"Small\" res=\"1024\"/>"
                 L"</CompositeResources>"
                 L"<CompositeResources id=\"Both\"><Group id=\"Common\"/><Group id=\"Small\" res=\"1024\"/>"
                 L"</CompositeResources>")));
    EXPECT_TRUE(resources.LoadResources("Pick"));
    EXPECT_TRUE(resources.IsGroupLoaded("Pick"));
    // Both sections declare S, kept apart by a resolution suffix. At 1024 only the Small entry of
    // Pick applies, so S|1024 gets the count and S|2048 stays at 0.
    EXPECT_EQ(Sound("S|1024")->mRefCount, 1);
    EXPECT_EQ(Sound("S|2048")->mRefCount, 0);

    // The composite gives back its members whatever their resolution.
    EXPECT_TRUE(resources.LoadResources("Big"));
    // Loading Big by its own name took S|2048 although the current resolution is 1024. Deleting
    // Pick then lowers both records to 0, including the one Pick had not loaded.
    resources.DeleteResources("Pick");
    EXPECT_FALSE(resources.IsGroupLoaded("Pick"));
    EXPECT_EQ(Sound("S|1024")->mRefCount, 0);
    EXPECT_EQ(Sound("S|2048")->mRefCount, 0);
    EXPECT_TRUE(sounds->mLoaded.empty());

    // Common has no resolution and so applies at 1024 as well. Both members load, which shows that
    // the search does not end at the first match.
    EXPECT_TRUE(resources.LoadResources("Both"));
    EXPECT_EQ(Sound("T")->mRefCount, 1);
    EXPECT_EQ(Sound("S|1024")->mRefCount, 1);
}

class References : public ResourceTest {};

TEST_F(References, TheLastReferenceFreesTheSoundAndClearsItsGlobal) {
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"G\"><Sound id=\"S\" path=\"s.caf\" volume=\"0.25\" pan=\"3\"/>"
                               L"</Resources>")));
    // 77 is neither a first sound id nor the -1 for none, so any write by the manager shows.
    int32_t global = 77;
    resources.RegisterGlobalPtr("S", ResType_Sound, &global);
    // Taking the handle loads the sound and writes id 0 to the global; copying the handle adds a
    // second count without loading again.
    ResourceManager::ResourceRef first = resources.GetSoundRef("S");
    ResourceManager::ResourceRef second = first;
    EXPECT_EQ(global, 0);
    EXPECT_EQ(first.GetSoundId(), 0);
    EXPECT_DOUBLE_EQ(sounds->mVolumes.at(0), 0.25);
    EXPECT_EQ(sounds->mPans.at(0), 3);
    EXPECT_EQ(Sound("S")->mRefCount, 2);

    // The count goes from 2 to 1 and the sound stays. The second release brings it to 0, which
    // frees id 0 and sets the global back to -1.
    first.Release();
    EXPECT_EQ(Sound("S")->mRefCount, 1);
    EXPECT_TRUE(sounds->mReleased.empty());
    EXPECT_EQ(second.GetSoundId(), 0);
    second.Release();
    EXPECT_EQ(sounds->mReleased, (std::vector<int>{0}));
    EXPECT_EQ(global, -1);
    EXPECT_FALSE(second.IsSet());
    EXPECT_EQ(second.GetSoundId(), -1);
}

TEST_F(References, EachHandleGetsOnlyItsOwnKindsWrites) {
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"G\"><Sound id=\"X\" path=\"x.caf\"/>"
                               L"<Image id=\"X\" path=\"x.png\"/></Resources>")));
    int32_t soundGlobal = 77;
    // The address of a local image serves as a mark that is neither null nor something the manager
    // loaded.
    Image marker;
    Image* imageGlobal = &marker;
    // One id may name a sound and an image, so a registration is told apart by kind as well as by
    // id.
    resources.RegisterGlobalPtr("X", ResType_Sound, &soundGlobal);
    resources.RegisterGlobalPtr("X", ResType_Image, &imageGlobal);
    EXPECT_EQ(resources.mGlobalPtrIndex.size(), 2u);

    EXPECT_FALSE(resources.LoadResources("G")) << "x.png does not exist";
    // The sound is declared first and is loaded before the image fails. The failed image leaves
    // its global as it was instead of clearing it.
    EXPECT_EQ(soundGlobal, 0);
    EXPECT_EQ(imageGlobal, &marker);

    resources.ReleaseImage("X");
    EXPECT_EQ(imageGlobal, nullptr);
    EXPECT_EQ(soundGlobal, 0);
    resources.DeleteResources("G");
    EXPECT_EQ(soundGlobal, -1);
    EXPECT_EQ(imageGlobal, nullptr);
}

TEST_F(References, AnAliasSoundSharesItsTargetsId) {
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"G\"><Sound id=\"T\" path=\"t.caf\"/>"
                               L"<Sound id=\"A\" path=\"!ref:T\"/></Resources>"
                               L"<Resources id=\"Bad\"><Sound id=\"B\" path=\"!ref:NONE\"/></Resources>")));
    EXPECT_TRUE(resources.LoadResources("G"));
    EXPECT_EQ(Sound("A")->mSoundId, Sound("T")->mSoundId);
    EXPECT_EQ(Sound("T")->mRefCount, 2) << "the group's count and the alias's";
    EXPECT_EQ(sounds->mLoaded.size(), 1u);
    resources.DeleteResources("G");
    EXPECT_TRUE(sounds->mLoaded.empty());
    EXPECT_EQ(sounds->mReleased.size(), 1u) << "only the target frees the id";

    // An alias whose target is not declared fails the load, and its own id stays at -1.
    EXPECT_FALSE(resources.LoadResources("Bad"));
    EXPECT_EQ(resources.GetErrorText(), "Ref sound not found: NONE");
    EXPECT_EQ(Sound("B")->mSoundId, -1);
}

TEST_F(References, CheckedLookupsReportUnlessTheApplicationCloses) {
    resources.mCurArtRes = 1024;
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"G\"><Sound id=\"Q\" path=\"q.caf\"/><Sound id=\"S\" path=\"s.caf\"/>"
                               L"<File id=\"F\" path=\"f.txt\"/></Resources>")));
    // X is declared nowhere, yet a wrong resolution is reported before the missing id, and
    // resolution 0 skips that check. S and F are declared but not loaded, which gives the same
    // "not found" text. A failed sound lookup returns 0, not -1.
    const struct {
        const char* expected;
        std::function<bool()> lookup;
    } cases[] = {
        {"Attempted to load image of incorrect art resolution 2048 (expected 1024): X",
         [&] { return resources.GetImageChecked("X", 2048).GetImage() == nullptr; }},
        {"Attempted to load font of incorrect art resolution 2048 (expected 1024): X",
         [&] { return resources.GetFontChecked("X", 2048) == nullptr; }},
        {"Image resource not found: X", [&] { return resources.GetImageChecked("X", 1024).GetImage() == nullptr; }},
        {"Sound resource not found: S", [&] { return resources.GetSoundChecked("S") == 0; }},
        {"Font resource not found: X", [&] { return resources.GetFontChecked("X", 0) == nullptr; }},
        {"VornAnim resource not found: X", [&] { return resources.GetVornAnimChecked("X") == nullptr; }},
        {"PIEffect resource not found: X", [&] { return resources.GetPIEffectChecked("X") == nullptr; }},
        {"RenderEffectDefinition resource not found: X",
         [&] { return resources.GetRenderEffectChecked("X") == nullptr; }},
        {"GenericResFile resource not found: F", [&] { return resources.GetGenericResFileChecked("F") == nullptr; }},
    };
    for (const auto& c : cases) {
        resources.ResetFailure();
        EXPECT_TRUE(c.lookup()) << c.expected;
        EXPECT_EQ(resources.GetErrorText(), c.expected);
        // While the application closes, the lookup still comes back empty but reports nothing. The
        // failure is reset first, or the error of the first half would still be there; the flag is
        // cleared afterwards so that the next case can report.
        app.mClosing = true;
        resources.ResetFailure();
        EXPECT_TRUE(c.lookup()) << c.expected;
        EXPECT_FALSE(resources.HadError()) << c.expected;
        app.mClosing = false;
    }

    resources.ResetFailure();
    EXPECT_EQ(resources.GetImageChecked("X", 0, true).GetImage(), nullptr);
    EXPECT_FALSE(resources.HadError()) << "an optional image that is not declared is no failure";
    EXPECT_TRUE(resources.LoadResources("G"));
    // Q is loaded first and takes id 0, so S has id 1, which cannot be mistaken for the 0 of a
    // failed lookup.
    EXPECT_EQ(resources.GetSoundChecked("S"), 1);
    ASSERT_NE(resources.GetGenericResFileChecked("F"), nullptr);
    EXPECT_EQ(*resources.GetGenericResFileChecked("F"), "f.txt") << "a generic file's text is its path";
    EXPECT_FALSE(resources.HadError());
}

TEST_F(References, PathsMatchWhateverTheirSeparatorsAndCase) {
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"G\"><File id=\"A\" path=\"images/TITLE.PNG\"/>"
                               L"<File id=\"B\" path=\"texts\\READ.TXT\"/></Resources>")));
    EXPECT_EQ(resources.GetIdByPath("images/title.png"), "A");
    EXPECT_EQ(resources.GetIdByPath("images\\title.png"), "A");
    EXPECT_EQ(resources.GetIdByPath("texts/read.txt"), "B");
    // Case and slashes are ignored but the extension is not: without .txt there is no match.
    EXPECT_EQ(resources.GetIdByPath("texts/read"), "");
    ResourceManager::ResourceRef ref = resources.GetResourceRefByPath("TEXTS/read.txt");
    ASSERT_TRUE(ref.IsSet());
    EXPECT_EQ(ref.GetBaseRes()->mId, "B");
    EXPECT_EQ(ref.GetBaseRes()->mRefCount, 1);
    EXPECT_EQ(ref.GetSoundId(), -1) << "not a sound";
    EXPECT_EQ(ref.GetFont(), nullptr);
}

TEST(Locale, ChoosesTheLongestMatchingPrefixOfTheRegisteredLocales) {
    // This needs a registry without locales, so no earlier test in the program may leave a list
    // behind.
    EXPECT_EQ(ResourceManager::ChooseLocale("fr"), kLocaleEnUs) << "nothing registered, or an empty list";
    GeneratedResourceSettings settings;
    settings.mLocales = {0x44454445, kLocaleEnUs, kEsEs, kFrFr, 0x49544954};
    RegisterGeneratedResourceSettings("properties\\resources.xml", settings);
    // "fr-CA" has no entry of its own and falls back to its "fr" part, while the single letter "f"
    // is too short to match. "ja" gives English although English is not first in the list, so the
    // fallback does not depend on the order.
    const struct {
        const char* language;
        int32_t locale;
    } cases[] = {{"en", kLocaleEnUs}, {"fr-CA", kFrFr},   {"de-DE", 0x44454445}, {"ja", kLocaleEnUs},
                 {"", kLocaleEnUs},   {"f", kLocaleEnUs}, {"ES", kEsEs},         {"it-IT", 0x49544954}};
    for (const auto& c : cases) EXPECT_EQ(ResourceManager::ChooseLocale(c.language), c.locale) << c.language;

    // The registry lives as long as the program: a later run of this test (--gtest_repeat) meets an empty list,
    // which gives English as well.
    RegisterGeneratedResourceSettings("properties/resources.xml", GeneratedResourceSettings());
    EXPECT_EQ(ResourceManager::ChooseLocale("fr"), kLocaleEnUs) << "an empty locale list";
}

TEST(Locale, TheFolderSpellsTheLocale) {
    // Neither the folder name nor the default locale needs an application, so null will do.
    ResourceManager resources(nullptr);
    EXPECT_EQ(resources.GetLocaleFolder(false), "locales/EN-US");
    resources.mCurLocSet = kEsEs;
    EXPECT_EQ(resources.GetLocaleFolder(true), "locales/ES-ES/");
    // Locale 0 gives an empty folder, without the slash that the argument asks for.
    resources.mCurLocSet = 0;
    EXPECT_EQ(resources.GetLocaleFolder(true), "");
}

}  // namespace
}  // namespace Kavo::Testing
