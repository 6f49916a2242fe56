// Emptying and copying folder trees on real folders, with links that must never be followed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "framework/foundation/DirectoryUtils.h"
#include "tests/framework/platform/ios/files/FileTestSupport.h"

using namespace Kavo;
using FileTest::ListFolder;
using FileTest::Pattern;
using FileTest::ScratchFolder;
using FileTest::WriteBytes;
using FileTest::WriteText;

namespace fs = std::filesystem;

namespace {

// Three levels with files at each, an empty folder, and a hidden file.
void MakeTree(const std::string& root) {
    // Names are appended straight to the root, so it must end in a separator.
    WriteBytes(root + "top.bin", Pattern(9000, 1));
    WriteText(root + ".hidden", "h");
    WriteText(root + "one/a.txt", "a");
    WriteBytes(root + "one/two/b.bin", Pattern(20000, 2));
    WriteText(root + "one/two/three/c.txt", "c");
    // Made by itself, because no file write would ever bring an empty folder into being.
    fs::create_directories(root + "one/empty");
}

// Gives 0 only when both trees hold the same names with the same bytes, since diff exits with a
// non-zero status on a difference or an error. The single quotes let a path contain spaces, but a
// path with a quote of its own would break the command.
int DiffTrees(const std::string& a, const std::string& b) {
    return std::system(("diff -r '" + a + "' '" + b + "' > /dev/null").c_str());
}

}  // namespace

TEST(CopyDirectoryTree, ACopyOfAThreeLevelTreeEqualsItsSource) {
    ScratchFolder folder;
    MakeTree(folder.File("source/"));
    // Neither "copies" nor "copies/copy" exists yet, so the call has to create both levels itself.
    EXPECT_TRUE(CopyDirectoryTree(folder.File("source"), folder.File("copies/copy")));
    EXPECT_EQ(DiffTrees(folder.File("source"), folder.File("copies/copy")), 0);

    // Files that exist are overwritten.
    WriteText(folder.File("source/one/a.txt"), "changed");
    // This copy lands on top of the first one, and the trees match again only if the old "a" gives
    // way to "changed". Both paths end in a separator this time, which must make no difference.
    EXPECT_TRUE(CopyDirectoryTree(folder.File("source/"), folder.File("copies/copy/")));
    EXPECT_EQ(DiffTrees(folder.File("source"), folder.File("copies/copy")), 0);
}

TEST(CopyDirectoryTree, ASourceHoldingALinkOrADeviceIsRefused) {
    ScratchFolder folder;
    WriteText(folder.File("outside/secret.txt"), "s");
    WriteText(folder.File("source/a.txt"), "a");
    fs::create_directory_symlink(folder.File("outside"), folder.File("source/link"));
    EXPECT_FALSE(CopyDirectoryTree(folder.File("source"), folder.File("copy")));
    // Only the linked file is looked for. The result is false, but whether a.txt was copied before
    // the refusal is left open.
    EXPECT_FALSE(fs::exists(folder.File("copy/link/secret.txt")));

    // A link back up the tree would otherwise make the copy recurse without end.
    fs::remove(folder.File("source/link"));
    fs::create_directory_symlink(folder.File("source"), folder.File("source/loop"));
    EXPECT_FALSE(CopyDirectoryTree(folder.File("source"), folder.File("copy2")));

    // The entries here are device nodes, neither plain files nor folders.
    EXPECT_FALSE(CopyDirectoryTree("/dev", folder.File("devices")));
}

TEST(CopyDirectoryTree, AMissingSourceCreatesNothingAndAnEmptyOneCreatesTheDestination) {
    ScratchFolder folder;
    EXPECT_FALSE(CopyDirectoryTree(folder.File("missing"), folder.File("copy")));
    EXPECT_FALSE(fs::exists(folder.File("copy")));

    fs::create_directories(folder.File("empty"));
    // The parents "a" and "a/b" are missing too and get created along with the copy.
    EXPECT_TRUE(CopyDirectoryTree(folder.File("empty"), folder.File("a/b/copy")));
    EXPECT_TRUE(fs::is_directory(folder.File("a/b/copy")));
    EXPECT_TRUE(ListFolder(folder.File("a/b/copy")).empty());
}

TEST(DeleteDirectoryContents, EmptiesTheFolderButRemovesOnlyTheLinksNotWhatTheyPointTo) {
    ScratchFolder folder;
    MakeTree(folder.File("cache/"));
    WriteText(folder.File("outside/keep.txt"), "keep");
    // Three kinds of link go in: one to a folder, one to a file a level further down, and one
    // whose target does not exist. A check that follows links would take the last for missing and
    // leave it behind.
    fs::create_directory_symlink(folder.File("outside"), folder.File("cache/link-to-folder"));
    fs::create_symlink(folder.File("outside/keep.txt"), folder.File("cache/one/link-to-file"));
    fs::create_symlink(folder.File("nowhere"), folder.File("cache/dangling"));

    EXPECT_TRUE(DeleteDirectoryContents(folder.File("cache")));
    EXPECT_TRUE(fs::is_directory(folder.File("cache")));
    EXPECT_TRUE(ListFolder(folder.File("cache")).empty());
    // Both live links led here, so a delete that followed either of them would have lost keep.txt.
    EXPECT_EQ(ListFolder(folder.File("outside")), std::vector<std::string>{"keep.txt"});
}

TEST(DeleteDirectoryContents, ATrailingSeparatorChangesNothingAndAnEmptyFolderStays) {
    ScratchFolder folder;
    WriteText(folder.File("a/x.txt"), "x");
    WriteText(folder.File("b/x.txt"), "x");
    EXPECT_TRUE(DeleteDirectoryContents(folder.File("a")));
    // A backslash counts as a trailing separator as well.
    EXPECT_TRUE(DeleteDirectoryContents(folder.Path() + "b\\"));
    EXPECT_TRUE(ListFolder(folder.File("a")).empty());
    EXPECT_TRUE(ListFolder(folder.File("b")).empty());
    // The folder is already empty here, and having nothing to delete still counts as success.
    EXPECT_TRUE(DeleteDirectoryContents(folder.File("a/")));
    EXPECT_TRUE(fs::is_directory(folder.File("a")));
}

TEST(DeleteDirectoryContents, TheRootAnEmptyPathAndAMissingFolderAreRefused) {
    ScratchFolder folder;
    EXPECT_FALSE(DeleteDirectoryContents(""));
    // This runs on the real root, so the refusal has to come before anything is removed.
    EXPECT_FALSE(DeleteDirectoryContents("/"));
    EXPECT_FALSE(DeleteDirectoryContents(folder.File("missing")));
}

TEST(PathExists, FilesAndFoldersExist) {
    ScratchFolder folder;
    WriteText(folder.File("f.txt"), "x");
    EXPECT_TRUE(PathExists(folder.File("f.txt")));
    EXPECT_TRUE(PathExists(folder.Path()));
    EXPECT_FALSE(PathExists(folder.File("missing")));
}
