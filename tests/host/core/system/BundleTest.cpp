/*
 * Checks the answers of the bundle lookup and the build text stamped into the binary. The second
 * test asks git for the commit count at run time and holds the stamped count against it, so its
 * course depends on whether the sources lie in a work tree.
 */
#include "host/core/Bundle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace host {
namespace {

TEST(Bundle, AnswersTheKeysThePlatformAsksFor) {
    EXPECT_EQ(BundleValue("CFBundleName"), "Fenk");
    EXPECT_EQ(BundleValue("UIInterfaceOrientation"), "UIInterfaceOrientationLandscapeRight");
    // An assertion that ends the test, because the lines below dereference this optional.
    ASSERT_TRUE(BundleValue("CFBundleVersion"));
    EXPECT_TRUE(std::regex_match(std::string(*BundleValue("CFBundleVersion")), std::regex(R"(\d+\.\d+(\.\d+)?)")));
    EXPECT_EQ(BundleValue("CFBundleShortVersionString"), BundleValue("CFBundleVersion"));
    EXPECT_EQ(DefaultTitle(), "Fenk " + std::string(*BundleValue("CFBundleVersion")));
    EXPECT_FALSE(BundleValue("CFBundleExecutable"));
}

/// The commit count of the work tree, asked of git itself; -1 outside a work tree.
long CommitCount() {
    std::string command = "git -C '" FENK_SOURCE_DIR "' rev-list --count HEAD 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char line[32] = {};
    bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    // The status tells whether git itself succeeded, so a failed command gives -1 even if a line
    // was read.
    int status = ::pclose(pipe);
    return read && status == 0 ? std::strtol(line, nullptr, 10) : -1;
}

TEST(Bundle, TheBuildTextIsStampedWithTheCommitCountAndDate) {
    std::string text(BuildText());
    long commits = CommitCount();
    if (commits < 0) {
        EXPECT_EQ(text, "00000000unstamped");
        return;
    }
    // The matches point into text, which therefore has to be a named string that outlives them.
    std::smatch parts;
    // Eight digits, then month, day and year. The day must start with 1 to 9, so one padded as 05
    // or with a second space does not match.
    ASSERT_TRUE(std::regex_match(text, parts, std::regex(R"((\d{8})([A-Z][a-z]{2} [1-9]\d? \d{4}))"))) << text;
    long stamped = std::stol(parts[1]);
    EXPECT_GT(stamped, 0);
    EXPECT_LE(stamped, commits);  // the tree may have moved on since the build
}

}  // namespace
}  // namespace host
