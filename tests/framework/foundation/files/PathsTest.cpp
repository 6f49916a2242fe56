// Taking paths apart and joining them, and the path helpers that forward to the driver.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "framework/foundation/Paths.h"
#include "tests/framework/platform/ios/files/FileTestSupport.h"

using namespace Kavo;
using FileTest::FreshFolders;
using FileTest::ScratchFolder;
using FileTest::WriteText;

namespace fs = std::filesystem;

namespace {

// The fields stand in the order of ResolveRelativePath's arguments, the relative path before the
// base.
struct JoinCase {
    const char* relative;
    const char* base;
    const char* joined;
};

class ResolveRelative : public ::testing::TestWithParam<JoinCase> {};

// What the flag means depends on the test: for GetFileName it drops the extension, for GetFileDir
// it keeps the trailing separator.
struct NameCase {
    const char* path;
    bool flag;
    const char* result;
};

}  // namespace

TEST_P(ResolveRelative, JoinsAndFoldsLeadingDotComponents) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(ResolveRelativePath(c.relative, c.base), c.joined) << c.relative << " against " << c.base;
}

// Each leading ".." takes one folder off the base: "../x.txt" against "/a/b/" drops "b" and gives
// "/a/x.txt". A ".." with no separator after it is not folded and stays at the end. A backslash in
// the base turns all separators of the result into backslashes, so "x" against "/a\b" gives
// "\a\b\x". An absolute path or one with a drive replaces the base.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveRelative,
    ::testing::Values(JoinCase{"images/a.png", "/res", "/res/images/a.png"}, JoinCase{"../x.txt", "/a/b/", "/a/x.txt"},
                      JoinCase{"./x", "/a", "/a/x"},
                      JoinCase{"a/../b", "/r/", "/r/a/../b"},  // only leading components fold
                      JoinCase{"/x", "/a/", "/x"}, JoinCase{"C:\\y", "/a", "C:\\y"},
                      JoinCase{"x/y", "C:\\base", "C:\\base\\x\\y"},
                      JoinCase{"../../x", "/a/", "x"},   // the second ".." removes the root itself
                      JoinCase{"/x", "C:\\a", "C:\\x"},  // a leading separator keeps only the drive
                      JoinCase{"..\\x", "C:\\a\\b", "C:\\a\\x"}, JoinCase{"x", "/a\\b", "\\a\\b\\x"},
                      // ".." beyond an empty working copy climbs out of it
                      JoinCase{"../x", "", "../x"}, JoinCase{"../../x", "a/", "../x"},
                      JoinCase{"../../x", "../", "../../../x"}, JoinCase{"..", "/a/b/", "/a/b/.."},
                      JoinCase{"", "/a", "/a/"}, JoinCase{"*.*", "/cache/moregames", "/cache/moregames/*.*"}));

TEST(FileNames, NameAfterTheLastSeparatorWithOrWithoutItsExtension) {
    const NameCase cases[] = {
        {"a/b\\c.txt", false, "c.txt"}, {"a/b\\c.txt", true, "c"},
        {"c.txt", true, "c"},           {"a.b/c", true, "c"},  // a '.' before the last separator is no extension
        {"dir/.cfg", true, ""},         {"x.tar.gz", true, "x.tar"},
        {"noext", true, "noext"},       {"a/b/", false, ""},
    };
    // Only the part from the last '.' on counts as the extension, so "x.tar.gz" leaves "x.tar". A
    // name that starts with its only '.', such as ".cfg", is all extension and leaves nothing.
    for (const NameCase& c : cases) EXPECT_EQ(GetFileName(c.path, c.flag), c.result) << c.path << " " << c.flag;
}

TEST(FileNames, FolderBeforeTheLastSeparatorWithOrWithoutIt) {
    const NameCase cases[] = {
        {"a/b/c.txt", false, "a/b"}, {"a/b/c.txt", true, "a/b/"}, {"c.txt", false, ""}, {"c.txt", true, ""},
        {"a\\b/c", false, "a\\b"},   {"/x", false, ""},           {"/x", true, "/"},
    };
    // For "/x" the folder is the root, which is only its separator, so dropping the separator
    // leaves an empty string. A name without any separator has no folder either way.
    for (const NameCase& c : cases) EXPECT_EQ(GetFileDir(c.path, c.flag), c.result) << c.path << " " << c.flag;
}

TEST(FileNames, RemoveTrailingSlashDropsOneSeparator) {
    // Just one separator goes, so a doubled one at the end leaves the other behind.
    EXPECT_EQ(RemoveTrailingSlash("a/b//"), "a/b/");
    EXPECT_EQ(RemoveTrailingSlash("a\\"), "a");
    EXPECT_EQ(RemoveTrailingSlash("a"), "a");
    EXPECT_EQ(RemoveTrailingSlash(""), "");
}

TEST(PathForwarders, ResolveAgainstTheWorkingAndResourceFolders) {
    EXPECT_EQ(GetCurrentDirectory(), fs::current_path().string());
    EXPECT_EQ(MakeAbsolutePath("x/y.txt"), fs::current_path().string() + "/x/y.txt");
    EXPECT_EQ(MakeResourcePath("images/a.png"), FreshFolders::Resources() + "images/a.png");
    // The ".." climbs from the resource folder to its parent. The expected value drops the
    // trailing separator first, since GetFileDir would otherwise return the folder itself:
    // "/r/app/" becomes "/r/app", then "/r/".
    EXPECT_EQ(MakeResourcePath("../up.txt"),
              GetFileDir(RemoveTrailingSlash(FreshFolders::Resources()), true) + "up.txt");
    EXPECT_EQ(GetUserDataFolder(), FreshFolders::Documents());
}

TEST(PathForwarders, FolderOperationsGoThroughTheDriver) {
    ScratchFolder folder;
    EXPECT_TRUE(MakeDirectories(folder.File("docs/a/b/")));
    EXPECT_TRUE(fs::is_directory(folder.File("docs/a/b")));
    // Folders that already exist count as success.
    EXPECT_TRUE(MakeDirectories(folder.File("docs/a/b/")));
    WriteText(folder.File("docs/a/file.txt"), "x");

    bool isFolder = false;
    // The flag starts as false, so true can only come from the call. The argument may also be left
    // out, as below.
    EXPECT_TRUE(FileExists(folder.File("docs\\a"), &isFolder));
    EXPECT_TRUE(isFolder);
    EXPECT_TRUE(FileExists(folder.File("docs/a/file.txt")));
    // A path to a plain file is refused, although the file exists.
    EXPECT_FALSE(DeleteDirectoryTree(folder.File("docs/a/file.txt")));
    // The folder goes together with its contents, where DeleteDirectoryContents would keep the
    // folder itself.
    EXPECT_TRUE(DeleteDirectoryTree(folder.File("docs")));
    EXPECT_FALSE(FileExists(folder.File("docs")));
}
