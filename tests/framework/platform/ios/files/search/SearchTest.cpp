// Both folder walks: the driver's search with its FileFindData and the free-standing one with its find record.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "framework/foundation/FileDriver.h"
#include "tests/framework/platform/ios/files/FileTestSupport.h"

using namespace Kavo;
using FileTest::ScratchFolder;
using FileTest::WriteText;

namespace fs = std::filesystem;

namespace {

// docs/ holds two text files, a hidden file and a folder.
void MakeDocs(const ScratchFolder& folder) {
    WriteText(folder.File("docs/a.txt"), "a");
    WriteText(folder.File("docs/b.txt"), "bb");
    WriteText(folder.File("docs/.hidden"), "h");
    fs::create_directories(folder.File("docs/sub"));
}

std::set<std::string> DriverNames(const std::string& pattern) {
    std::set<std::string> names;
    IFileDriver* driver = GetFileDriver();
    FileFindData found;
    // A successful first call already fills `found`, which is why the loop below stores a name
    // before it asks for the next one. Null means there is nothing to walk and nothing to close.
    IFileSearch* search = driver->FindFirstFile(pattern, &found);
    if (search == nullptr) return names;
    do names.insert(found.name);
    while (driver->FindNextFile(search, &found));
    // Running out of entries does not end the search; it still has to be closed, once.
    EXPECT_TRUE(driver->FindClose(search));
    return names;
}

std::map<std::string, FileFindRecord> FreeRecords(const std::string& pattern) {
    std::map<std::string, FileFindRecord> records;
    FileFindRecord record;
    // Same pattern as the driver's walk, but with an integer handle: failure is kNoFindHandle, not
    // null, and that value is never passed on to the close call. The single record is refilled on
    // each step, so the loop copies it into the map.
    const intptr_t handle = FileFindFirst(pattern.c_str(), &record);
    if (handle == kNoFindHandle) return records;
    do records[record.name] = record;
    while (FileFindNext(handle, &record));
    EXPECT_TRUE(FileFindClose(handle));
    return records;
}

const std::set<std::string> kAllDocs = {".", "..", ".hidden", "a.txt", "b.txt", "sub"};

}  // namespace

TEST(DriverSearch, StarDotStarAndAnEmptyNameListEveryEntryWithDotAndDotDot) {
    ScratchFolder folder;
    MakeDocs(folder);
    // "*.*" follows the Windows meaning and lists everything. As an ordinary wildcard it would
    // demand a dot and miss "sub".
    EXPECT_EQ(DriverNames(folder.File("docs/*.*")), kAllDocs);
    // Nothing after the last slash counts as a request for every entry.
    EXPECT_EQ(DriverNames(folder.File("docs/")), kAllDocs);
    EXPECT_EQ(DriverNames(folder.File("docs\\*.*")), kAllDocs);
    EXPECT_EQ(DriverNames(folder.File("docs/*.txt")), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST(DriverSearch, APatternWithoutAFolderOrWithoutAMatchFindsNothing) {
    ScratchFolder folder;
    MakeDocs(folder);
    FileFindData found;
    // A bare pattern is not looked up in the current directory; without a folder part the search
    // simply fails.
    EXPECT_EQ(GetFileDriver()->FindFirstFile("*.txt", &found), nullptr);
    EXPECT_EQ(GetFileDriver()->FindFirstFile(folder.File("docs/*.png"), &found), nullptr);
    EXPECT_EQ(GetFileDriver()->FindFirstFile(folder.File("missing/*"), &found), nullptr);
    // Both calls accept a null search and answer false, so a failed FindFirstFile can be passed on
    // without a crash.
    EXPECT_FALSE(GetFileDriver()->FindNextFile(nullptr, &found));
    EXPECT_FALSE(GetFileDriver()->FindClose(nullptr));
}

TEST(DriverSearch, RecordsDescribeWhatTheLinkPointsTo) {
    ScratchFolder folder;
    WriteText(folder.File("docs/b.txt"), "bb");
    timespec times[2] = {{1600000000, 0}, {1700000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.File("docs/b.txt").c_str(), times, 0), 0);
    // The link points back to the folder that contains docs. This makes a loop, but a search lists
    // a single folder and does not descend, so it still ends.
    fs::create_directory_symlink(folder.Path(), folder.File("docs/up"));

    FileFindData found;
    IFileSearch* search = GetFileDriver()->FindFirstFile(folder.File("docs/b.*"), &found);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(found.name, "b.txt");
    EXPECT_FALSE(found.isFolder);
    EXPECT_EQ(found.size, 2);
    EXPECT_EQ(found.writeTime, 1700000000);
    EXPECT_EQ(found.accessTime, 1600000000);
    // "b.*" matches one entry, so the second step already reports the end.
    EXPECT_FALSE(GetFileDriver()->FindNextFile(search, &found));
    GetFileDriver()->FindClose(search);

    // A name without wildcards finds just that entry. It is a link, and isFolder is true because
    // the driver's records describe the target; the free-standing search marks the link itself.
    search = GetFileDriver()->FindFirstFile(folder.File("docs/up"), &found);
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(found.isFolder);
    GetFileDriver()->FindClose(search);
}

TEST(FreeSearch, ListsEveryEntryAndMarksHiddenFoldersAndDevices) {
    ScratchFolder folder;
    MakeDocs(folder);
    const auto records = FreeRecords(folder.File("docs/*.*"));
    std::set<std::string> names;
    for (const auto& [name, record] : records) names.insert(name);
    EXPECT_EQ(names, kAllDocs);

    const auto attributes = [&](const std::string& name) { return records.at(name).attributes; };
    EXPECT_EQ(attributes(".hidden"), 0x02u);
    EXPECT_EQ(attributes("a.txt"), 0u);
    // S_IFBLK (0x6000) contains the bit of S_IFDIR (0x4000), so testing a mode with a plain AND
    // would take a folder for a block device. The file type has to be compared as a whole, under
    // S_IFMT.
    EXPECT_EQ(attributes("sub"), 0x10u);  // a folder, never a device
    // The folder bit 0x10 and the hidden bit 0x02 together: the name starts with a dot, so "."
    // counts as hidden too.
    EXPECT_EQ(attributes("."), 0x12u);
    EXPECT_EQ(FreeRecords("/dev/null").at("null").attributes, 0x40u);
    EXPECT_EQ(records.at("b.txt").sizeLow, 2u);
    EXPECT_EQ(records.at("b.txt").alternateName[0], '\0');
}

TEST(FreeSearch, ALinkIsMarkedAsALinkAndNotAsWhatItPointsTo) {
    ScratchFolder folder;
    fs::create_directories(folder.File("docs/real"));
    fs::create_directory_symlink(folder.File("docs/real"), folder.File("docs/to-folder"));
    // The target is never created. Following the link would fail, so the entry can only be
    // described from the link itself.
    fs::create_symlink(folder.File("docs/nowhere"), folder.File("docs/dangling"));
    const auto records = FreeRecords(folder.File("docs\\*"));
    // 0x400 comes without the folder bit 0x10, so a caller that descends wherever 0x10 is set
    // stays out of the linked folder.
    EXPECT_EQ(records.at("to-folder").attributes, 0x400u);
    EXPECT_EQ(records.at("dangling").attributes, 0x400u);  // still listed, so it can be removed
    EXPECT_EQ(records.at("real").attributes, 0x10u);
}

TEST(FreeSearch, TimesAndLargeSizesFillTheWindowsShapedRecord) {
    ScratchFolder folder;
    const std::string path = folder.File("big.bin");
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(descriptor, 0);
    // The off_t matters: 5 << 30 does not fit in a 32-bit int.
    ASSERT_EQ(ftruncate(descriptor, (off_t{5} << 30) + 7), 0);  // sparse: 5 GiB and 7 bytes
    close(descriptor);
    timespec times[2] = {{0, 0}, {1700000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    const FileFindRecord record = FreeRecords(path).at("big.bin");
    EXPECT_EQ(record.lastWriteTime, 133444736000000000u);
    EXPECT_EQ(record.lastAccessTime, 116444736000000000u);
    // The size is split into two 32-bit halves: 5 GiB + 7 = 1 * 2^32 + 2^30 + 7, so the high half
    // is 1 and the low half is 2^30 + 7.
    EXPECT_EQ(record.sizeHigh, 1u);
    EXPECT_EQ(record.sizeLow, (1u << 30) + 7);
}

TEST(FreeSearch, NoMatchGivesNoHandleAndENOENT) {
    ScratchFolder folder;
    MakeDocs(folder);
    FileFindRecord record;
    // Cleared first, so that the ENOENT seen below can't be left over from an earlier call.
    errno = 0;
    EXPECT_EQ(FileFindFirst(folder.File("docs/*.png").c_str(), &record), kNoFindHandle);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(FileFindFirst(folder.File("missing/*").c_str(), &record), kNoFindHandle);
    EXPECT_EQ(FileFindFirst("*.txt", &record), kNoFindHandle);
    EXPECT_EQ(FileFindFirst(nullptr, &record), kNoFindHandle);

    EXPECT_FALSE(FileFindNext(kNoFindHandle, &record));
    // Zero is no valid handle either, so a handle variable that was merely zeroed is turned away
    // just like kNoFindHandle.
    EXPECT_FALSE(FileFindNext(0, &record));
    EXPECT_FALSE(FileFindClose(kNoFindHandle));
    EXPECT_FALSE(FileFindClose(0));
}
