/*
 * Checks the two steps from the environment to a localised file: first an ordered list of wanted
 * languages, then the choice of a folder below lang/ and of a file in it. The first step runs on
 * fake environments, the second on a small real tree in the temporary folder. In that tree de_AT
 * has only a video and there is no plain de folder, which lets the tests tell a fallback from a
 * direct hit.
 */
#include "host/core/Language.h"
#include "tests/host/core/system/FakeEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {
namespace {

TEST(Language, ComesFromTheEnvironmentInItsOrderOfPrecedence) {
    using List = std::vector<std::string>;
    struct Case {
        std::map<std::string, std::string> environment;
        List languages;
    };
    // Encoding and modifier are cut off, and C and POSIX count as English. LC_MESSAGES and LC_ALL
    // each win over LANG, and an empty variable counts as unset. LANGUAGE is a list that goes
    // first: fr:de_AT:fr with LANG it_IT gives fr, de_AT, it_IT, the repeated fr being dropped.
    const Case cases[] = {
        {{}, {"en"}},
        {{{"LANG", "en_GB.UTF-8"}}, {"en_GB"}},
        {{{"LANG", "C"}}, {"en"}},
        {{{"LANG", "C.UTF-8"}}, {"en"}},
        {{{"LANG", "POSIX"}}, {"en"}},
        {{{"LANG", "de_DE@euro"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR"}},
        {{{"LANG", "de_DE"}, {"LC_ALL", "C"}}, {"en"}},
        {{{"LANGUAGE", "fr:de_AT:fr"}, {"LANG", "it_IT.UTF-8"}}, {"fr", "de_AT", "it_IT"}},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "es_ES"}}, {"es_ES"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreferredLanguages(FakeEnvironment(c.environment)), c.languages)
            << ::testing::PrintToString(c.environment);
    }
}

class Localisations : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart; the removal clears what
        // an earlier process with the same id may have left.
        root = fs::temp_directory_path() / ("host-lang-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* file : {"lang/en/properties/FenkStrings.txt", "lang/fr/properties/FenkStrings.txt",
                                 "lang/de_AT/video/credits.mp4"}) {
            // An ofstream creates a file but not its folders, so these must exist first.
            fs::create_directories((root / file).parent_path());
            std::ofstream(root / file) << file;
        }
        resources = root.string() + "/";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    std::string resources;
};

TEST_F(Localisations, TheFirstLanguageTheResourcesHaveWinsLanguagePartIncluded) {
    EXPECT_EQ(PreferredLocalization({"en_GB"}, resources), "en");
    // Neither it_IT nor it has a folder, so fr_CA is tried next and its language part fr matches
    // before en gets a turn.
    EXPECT_EQ(PreferredLocalization({"it_IT", "fr_CA", "en"}, resources), "fr");
    EXPECT_EQ(PreferredLocalization({"de_AT"}, resources), "de_AT");
    // With no match at all the answer is en.
    EXPECT_EQ(PreferredLocalization({"ja_JP"}, resources), "en");
}

TEST_F(Localisations, ALocalisedPathFallsBackToTheLanguagePartThenEnglish) {
    EXPECT_EQ(LocalizedResourcePath(resources, "properties/FenkStrings.txt", "en_GB"),
              resources + "lang/en/properties/FenkStrings.txt");
    // Backslashes in the asked path are taken as folder separators.
    EXPECT_EQ(LocalizedResourcePath(resources, "properties\\FenkStrings.txt", "fr_FR"),
              resources + "lang/fr/properties/FenkStrings.txt");
    EXPECT_EQ(LocalizedResourcePath(resources, "video/credits.mp4", "de_AT"),
              resources + "lang/de_AT/video/credits.mp4");
    // The fallback only shortens a name: de does not lead to de_AT, and English has no such video,
    // so the result is empty.
    EXPECT_EQ(LocalizedResourcePath(resources, "video/credits.mp4", "de"), "");
    EXPECT_EQ(LocalizedResourcePath(resources, "properties", "en"), "");  // a folder is no file
}

}  // namespace
}  // namespace host
