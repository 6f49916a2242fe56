// The driver's folders, queries and folder operations on real files, folders and links.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "framework/platform/ios/files/iPhoneOSFileDriver.h"
#include "tests/framework/platform/ios/files/FileTestSupport.h"

using namespace Kavo;
using FileTest::FreshFolders;
using FileTest::ListFolder;
using FileTest::Pattern;
using FileTest::ReadBytes;
using FileTest::ScratchFolder;
using FileTest::WriteText;

namespace fs = std::filesystem;

// GetFileDriver() has to run first here: that use fixes both folders, which is why the two setters
// further down answer false. With the setters called first, the test would be checking something
// else.
TEST(DriverFolders, TheFirstUseSettlesTheFoldersTheHostGave) {
    IFileDriver* driver = GetFileDriver();
    EXPECT_EQ(driver->GetResourceFolder(), FreshFolders::Resources());
    EXPECT_EQ(driver->GetUserDataFolder(), FreshFolders::Documents());
    EXPECT_TRUE(fs::is_directory(FreshFolders::Documents()));  // made when missing
    // The mask keeps the nine permission bits and drops set-id and sticky bits. The result must be
    // exactly 0700, so a folder that its group or others could read fails here.
    EXPECT_EQ(fs::status(FreshFolders::Documents()).permissions() & fs::perms::all, fs::perms::owner_all);

    // Too late now: the folders stay, and a later Init only records the application.
    EXPECT_FALSE(SetBundleResourceFolder("/elsewhere/"));
    EXPECT_FALSE(SetDocumentsFolder("/elsewhere/"));
    EXPECT_TRUE(driver->Init(nullptr));
    EXPECT_EQ(driver->GetResourceFolder(), FreshFolders::Resources());

    // A driver made again after the application deleted it finds the same folders.
    DestroyFileDriver();
    // The pointer in `driver` belongs to the destroyed driver and must not be used past this
    // point, so the new one is fetched by a fresh call.
    EXPECT_EQ(GetFileDriver()->GetUserDataFolder(), FreshFolders::Documents());
}

TEST(DriverFolders, CurrentDirectoryAndNormalisedPaths) {
    IFileDriver* driver = GetFileDriver();
    EXPECT_EQ(driver->GetCurrentDirectory(), fs::current_path().string());
    // Each backslash turns into one slash and nothing is collapsed: the two backslashes before
    // d.txt come out as two slashes.
    EXPECT_EQ(driver->NormalizePath(std::string("a\\b/c\\\\d.txt")), "a/b/c//d.txt");
    EXPECT_EQ(driver->NormalizePath(std::wstring(L"a\\\u00e9")), L"a/\u00e9");
}

TEST(DriverQueries, SizesTimesAndExistence) {
    ScratchFolder folder;
    WriteText(folder.File("f.txt"), "12345");
    // utimensat takes the access time first and the modification time second. The two differ on
    // purpose, so the 1600000000 expected below proves that GetFileTime reports the modification
    // time.
    timespec times[2] = {{1700000000, 0}, {1600000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.File("f.txt").c_str(), times, 0), 0);
    IFileDriver* driver = GetFileDriver();

    EXPECT_EQ(driver->GetFileSize(folder.File("f.txt")), 5u);
    EXPECT_EQ(driver->GetFileTime(folder.File("f.txt")), 1600000000);
    // A missing file answers 0 for both queries without any error. An empty file also has size 0,
    // so a caller who must tell the two apart needs FileExists.
    EXPECT_EQ(driver->GetFileSize(folder.File("missing")), 0u);
    EXPECT_EQ(driver->GetFileTime(folder.File("missing")), 0);

    // Starts as the opposite of what the first call should store, so the check after it fails if
    // FileExists leaves the flag alone for a plain file.
    bool isFolder = true;
    EXPECT_TRUE(driver->FileExists(folder.File("f.txt"), &isFolder));
    EXPECT_FALSE(isFolder);
    EXPECT_TRUE(driver->FileExists(folder.Path(), &isFolder));
    EXPECT_TRUE(isFolder);
    EXPECT_FALSE(driver->FileExists(folder.File("missing"), &isFolder));
    EXPECT_TRUE(isFolder);  // left as it was
}

TEST(DriverQueries, WideFormsCutEachCharacterToItsLowByte) {
    ScratchFolder folder;
    WriteText(folder.File("a.txt"), "wide");
    // Widens the path byte by byte, with no UTF-8 decoding. Cutting each character back to its low
    // byte then gives exactly the original path, whatever bytes the scratch folder's name holds.
    const std::wstring wideFolder(folder.Path().begin(), folder.Path().end());
    IFileDriver* driver = GetFileDriver();
    EXPECT_TRUE(driver->FileExists(wideFolder + L"\u0161.txt"));  // U+0161 narrows to 'a'
    EXPECT_EQ(driver->GetFileSize(wideFolder + L"a.txt"), 4u);
    // LoadFile hands back a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<IFile> file(driver->LoadFile(wideFolder + L"a.txt"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->WaitForLoad());
}

TEST(DriverFolderOperations, MakeDirectoriesMakesEveryLevelAndAnswersTrueAgain) {
    ScratchFolder folder;
    IFileDriver* driver = GetFileDriver();
    // Mixes both separators and ends in one, with none of the three levels present yet.
    EXPECT_TRUE(driver->MakeDirectories(folder.File("docs\\a/b/")));
    EXPECT_TRUE(fs::is_directory(folder.File("docs/a/b")));
    // Checks the middle level, not the last: without all three owner bits on docs/a, nothing could
    // be made or listed inside it.
    EXPECT_EQ(fs::status(folder.File("docs/a")).permissions() & fs::perms::owner_all, fs::perms::owner_all);
    EXPECT_TRUE(driver->MakeDirectories(folder.File("docs/a/b/")));
    // With no slash at the end, the last part is still made as a folder and not taken for a file
    // name.
    EXPECT_TRUE(driver->MakeDirectories(folder.File("docs/a/b/c")));
    EXPECT_TRUE(fs::is_directory(folder.File("docs/a/b/c")));
}

TEST(DriverFolderOperations, DeleteDirectoryTreeRemovesATreeButNeverFollowsALink) {
    ScratchFolder folder;
    WriteText(folder.File("outside/keep.txt"), "keep");
    WriteText(folder.File("tree/a/b/deep.txt"), "deep");
    WriteText(folder.File("tree/top.txt"), "top");
    // This link sits inside the tree that is deleted below. Removing the tree has to unlink it as
    // an entry; descending through it would delete outside/keep.txt.
    fs::create_directory_symlink(folder.File("outside"), folder.File("tree/a/link"));
    fs::create_directory_symlink(folder.File("outside"), folder.File("link-to-outside"));
    IFileDriver* driver = GetFileDriver();

    EXPECT_FALSE(driver->DeleteDirectoryTree(folder.File("link-to-outside")));
    // The slash matters: POSIX resolves a link followed by a slash to the folder behind it, so
    // even an lstat of this exact text would report a folder. The refusal must hold for this
    // spelling too.
    EXPECT_FALSE(driver->DeleteDirectoryTree(folder.File("link-to-outside/")));
    EXPECT_TRUE(fs::exists(folder.File("outside/keep.txt")));

    EXPECT_TRUE(driver->DeleteDirectoryTree(folder.File("tree/")));
    EXPECT_FALSE(fs::exists(folder.File("tree")));
    // The tree is gone, link included, yet the folder the link pointed to still has its one file.
    EXPECT_EQ(ListFolder(folder.File("outside")), std::vector<std::string>{"keep.txt"});

    EXPECT_FALSE(driver->DeleteDirectoryTree(folder.File("outside/keep.txt")));  // a file is no folder
    EXPECT_TRUE(fs::exists(folder.File("outside/keep.txt")));
    EXPECT_FALSE(driver->DeleteDirectoryTree(folder.File("missing")));
    EXPECT_FALSE(driver->DeleteDirectoryTree(""));
}

TEST(DriverFileOperations, DeleteAndRename) {
    ScratchFolder folder;
    WriteText(folder.File("old.txt"), "old");
    WriteText(folder.File("target.txt"), "target");
    IFileDriver* driver = GetFileDriver();

    EXPECT_FALSE(driver->DeleteFile(folder.File("missing")));

    // A new name does not exist yet, so the rename is refused and both paths stay as they were.
    EXPECT_FALSE(driver->RenameFile(folder.File("old.txt"), folder.File("new.txt")));
    EXPECT_TRUE(fs::exists(folder.File("old.txt")));
    EXPECT_FALSE(fs::exists(folder.File("new.txt")));
    // The target exists here, so the empty source alone is what makes the rename fail.
    EXPECT_FALSE(driver->RenameFile("", folder.File("target.txt")));

    // An existing target is the case that works: its content is replaced, and the old name
    // disappears. The three bytes read back show that nothing of the six-byte "target" is left.
    EXPECT_TRUE(driver->RenameFile(folder.File("old.txt"), folder.File("target.txt")));
    EXPECT_FALSE(fs::exists(folder.File("old.txt")));
    EXPECT_EQ(ReadBytes(folder.File("target.txt")), FileTest::Bytes({'o', 'l', 'd'}));

    EXPECT_TRUE(driver->DeleteFile(folder.File("target.txt")));
    EXPECT_FALSE(fs::exists(folder.File("target.txt")));
}
