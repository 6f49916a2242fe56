#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Item {
    std::string kind;
    std::string name;
};

std::vector<Item> ReadItems(const fs::path& list) {
    std::vector<Item> items;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Item item;
        words >> item.kind >> item.name;
        items.push_back(item);
    }
    return items;
}

/// The first two words of every line that is not a comment: a report's kind and name, or the missing list's id.
std::set<std::string> FirstWords(const fs::path& file, bool withKind) {
    std::set<std::string> found;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        found.insert(withKind ? first + " " + second : first);
    }
    return found;
}

const fs::path kBuild = FENK_BAKED_REPORTS;

/// Every item of the list is baked where the game reads it, and neither bake report names it; a picture that found
/// no room on its leaf's page and stands as an image of its own counts as baked: the game loads and draws it alike.
/// Pages are capped at 2048 a side at 2048 art too, so the largest leaves (the board's, the dialogs' and the
/// translated menu's) leave pictures off.
void ExpectAllBaked(const fs::path& list, size_t atLeast) {
    const std::vector<Item> items = ReadItems(list);
    ASSERT_GE(items.size(), atLeast) << list;
    ASSERT_TRUE(fs::exists(kBuild / "resources-missing.txt"));
    ASSERT_TRUE(fs::exists(kBuild / "resources-report.txt"));
    const std::set<std::string> missing = FirstWords(kBuild / "resources-missing.txt", false);
    const std::set<std::string> reported = FirstWords(kBuild / "resources-report.txt", true);
    // Any report line naming the item by itself.
    std::set<std::string> reportedNames;
    for (const std::string& line : reported) reportedNames.insert(line.substr(line.find(' ') + 1));
    std::set<std::string> reportedLines;
    std::ifstream report(kBuild / "resources-report.txt");
    for (std::string line; std::getline(report, line);) {
        if (line.starts_with("outside-page ")) {
            std::istringstream words(line);
            std::string kind, name;
            words >> kind >> name;
            reportedNames.erase(name);
            continue;
        }
        reportedLines.insert(line);
    }
    for (const Item& item : items) {
        if (item.kind == "image" || item.kind == "font" || item.kind == "sound") {
            EXPECT_EQ(missing.count(item.name), 0u) << item.kind << " " << item.name << " is missing";
            EXPECT_EQ(reportedNames.count(item.name), 0u) << item.kind << " " << item.name << " is reported";
        } else if (item.kind == "text") {
            for (const char* language : {"DEDE", "ENUS", "ESES", "FRFR", "ITIT"}) {
                EXPECT_EQ(reportedLines.count("text " + item.name + " - " + language), 0u)
                    << item.name << " " << language;
            }
        } else {
            EXPECT_EQ(reported.count(item.kind + " " + item.name), 0u) << item.kind << " " << item.name;
        }
    }
    // And each kind is where the game reads it.
    for (const Item& item : items) {
        if (item.kind == "tune") {
            EXPECT_TRUE(fs::exists(kBuild / "resources/music" / (item.name + ".caf"))) << item.name;
        } else if (item.kind == "definition") {
            const fs::path source(item.name);
            const std::string compiled = item.name.starts_with("reanim/")
                                             ? (source.parent_path() / source.stem()).string() + ".reanim.compiled"
                                             : item.name + ".compiled";
            EXPECT_TRUE(fs::exists(kBuild / "resources/compiled" / compiled)) << compiled;
        }
    }
}

TEST(DayLevelsContent, NothingOfTheFirstTwoLevelsIsMissingFromTheBake) {
    ExpectAllBaked(FENK_DAY_LEVELS, 300);
}

TEST(FrontScreensContent, NothingOfTheTitleMenuAndAwardPanelIsMissingFromTheBake) {
    // Four full-screen menu grounds and their gaps pass any page; the game draws those left off as images of their
    // own.
    ExpectAllBaked(FENK_FRONT_SCREENS, 80);
}

TEST(ModesAndGardenContent, NothingOfTheVasesBrainsGardenAndFirstNewPlantsIsMissingFromTheBake) {
    ExpectAllBaked(FENK_MODES_AND_GARDEN, 100);
}

}  // namespace
