// The file access layer over disk files (through the real driver) and memory files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "framework/foundation/PakInterface.h"
#include "tests/framework/platform/ios/files/FileTestSupport.h"

using FileTest::Bytes;
using FileTest::FreshFolders;
using FileTest::Pattern;
using FileTest::ScratchFolder;
using FileTest::WriteBytes;
using FileTest::WriteText;

namespace {

struct Closer {
    void operator()(PakFile* file) const { PakFClose(file); }
};
using Handle = std::unique_ptr<PakFile, Closer>;

// The default order -1 asks the archives first, but the default interface has no entries, so the
// disk answers.
Handle Open(const std::string& path, int32_t order = -1) {
    return Handle(PakFOpen(path.c_str(), "rb", order));
}

// Puts the default interface back whatever a test installed.
struct DefaultInterfaceAfterwards {
    // Being a destructor, this also runs when a failed ASSERT leaves the test early.
    ~DefaultInterfaceAfterwards() { ReplacePakInterface(std::make_unique<PakInterface>()); }
};

}  // namespace

TEST(PakDisk, ReadsOnlyWholeItemsAndTheNextByteFollows) {
    ScratchFolder folder;
    const Bytes bytes = Pattern(10, 1);
    WriteBytes(folder.File("ten.bin"), bytes);
    Handle file = Open(folder.File("ten.bin"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->record, nullptr);
    EXPECT_FALSE(file->OwnsData());  // the driver's file owns the bytes

    uint8_t buffer[40];
    // The fill value shows which bytes the read left alone.
    std::memset(buffer, 0xEE, sizeof buffer);
    // Ten bytes hold two whole items of 4. Unlike an archive entry, a disk file leaves the last 2
    // bytes uncopied and unread, so the position is 8 and buffer[8] keeps its fill.
    EXPECT_EQ(PakFRead(buffer, 4, 10, file.get()), 2);
    EXPECT_EQ(Bytes(buffer, buffer + 8), Bytes(bytes.begin(), bytes.begin() + 8));
    EXPECT_EQ(buffer[8], 0xEE);
    EXPECT_EQ(PakFTell(file.get()), 8);
    EXPECT_EQ(PakFGetC(file.get()), bytes[8]);
}

TEST(PakDisk, AnItemSizeBelowOneOrANegativeCountCopiesNothing) {
    ScratchFolder folder;
    WriteBytes(folder.File("ten.bin"), Pattern(10));
    Handle file = Open(folder.File("ten.bin"));
    ASSERT_NE(file, nullptr);
    uint8_t buffer[16] = {};
    EXPECT_EQ(PakFRead(buffer, 0, 10, file.get()), 0);
    // A size of zero or less, or a negative count, is turned down before anything moves, so the
    // position is still 0 afterwards.
    EXPECT_EQ(PakFRead(buffer, -4, 10, file.get()), 0);
    EXPECT_EQ(PakFRead(buffer, 1, -1, file.get()), 0);
    EXPECT_EQ(PakFTell(file.get()), 0);
    // Sixteen items are asked for and ten are there, so the count is 10. The read after it starts
    // at the end and gets 0.
    EXPECT_EQ(PakFRead(buffer, 1, 16, file.get()), 10);
    EXPECT_EQ(PakFRead(buffer, 1, 1, file.get()), 0);
}

TEST(PakDisk, SeeksStayWithinTheFileAndUnGetCStopsAtTheStart) {
    ScratchFolder folder;
    WriteBytes(folder.File("ten.bin"), Pattern(10));
    Handle file = Open(folder.File("ten.bin"));
    ASSERT_NE(file, nullptr);
    PakFile* f = file.get();

    // For a disk file the seek gives the new position, where an archive entry gives 0.
    EXPECT_EQ(PakFSeek(f, 0, SEEK_END), 10);
    EXPECT_TRUE(PakFEof(f));
    EXPECT_EQ(PakFGetC(f), -1);
    // 10 - 3 = 7, and moving back from the end clears the end-of-file state.
    EXPECT_EQ(PakFSeek(f, -3, SEEK_CUR), 7);
    EXPECT_FALSE(PakFEof(f));
    EXPECT_EQ(PakFSeek(f, 100, SEEK_SET), 10);
    EXPECT_EQ(PakFSeek(f, -5, SEEK_SET), 0);
    // 10 + 2147483647 does not fit in 32 signed bits, so the target has to be clamped without
    // wrapping round to a negative number.
    EXPECT_EQ(PakFSeek(f, 2147483647, SEEK_END), 10);  // no overflow past the end
    // The smallest 32-bit value is written as a difference because 2147483648 by itself does not
    // fit in an int.
    EXPECT_EQ(PakFSeek(f, -2147483647 - 1, SEEK_CUR), 0);

    // At the start there is nothing to step back over: the character is returned all the same and
    // the position stays 0.
    EXPECT_EQ(PakUnGetC('x', f), 'x');
    EXPECT_EQ(PakFTell(f), 0);
    PakFGetC(f);
    PakFGetC(f);
    // Two reads lead to position 2 and this steps back to 1. The character passed in does not have
    // to be the one that was read.
    PakUnGetC(0, f);
    EXPECT_EQ(PakFTell(f), 1);
}

TEST(PakDisk, CarriageReturnsComeThroughOnDisk) {
    ScratchFolder folder;
    WriteText(folder.File("crlf.txt"), "a\r\nb");
    Handle file = Open(folder.File("crlf.txt"));
    ASSERT_NE(file, nullptr);
    // The same text in an archive entry would lose its carriage return on the way through
    // PakFGetC. Here every byte arrives, then -1 at the end.
    for (const int expected : {int{'a'}, int{'\r'}, int{'\n'}, int{'b'}, -1}) EXPECT_EQ(PakFGetC(file.get()), expected);
}

TEST(PakDisk, AFileOnlyUnderTheResourceFolderOpensByItsRelativePathButNotFromArchives) {
    WriteText(FreshFolders::Resources() + "properties/only-here.txt", "resource");
    EXPECT_NE(Open("properties/only-here.txt"), nullptr);
    // Order 3 looks on disk only, and the backslash is taken as a separator there too.
    EXPECT_NE(Open("properties\\only-here.txt", 3), nullptr);
    EXPECT_NE(Open("properties/only-here.txt", 1), nullptr);
    // Order 2 never reaches the disk, so the file is not found although it exists.
    EXPECT_EQ(Open("properties/only-here.txt", 2), nullptr);
    EXPECT_EQ(Open("properties/not-here.txt"), nullptr);
}

TEST(PakDisk, FilesTheDriverCannotLoadOpenNothing) {
    ScratchFolder folder;
    EXPECT_EQ(Open(folder.File("missing.bin")), nullptr);
    EXPECT_EQ(Open(folder.Path()), nullptr);  // a folder fails its read
    EXPECT_EQ(PakFOpen(nullptr, "rb", -1), nullptr);
}

TEST(PakDisk, WholeFileLoadsKeepTheirBytesUntilTheHandleCloses) {
    ScratchFolder folder;
    const Bytes bytes = Pattern(3000, 6);
    WriteBytes(folder.File("whole.bin"), bytes);

    const uint8_t* data = nullptr;
    // Starts at -1 so that a size the call failed to set would show.
    int32_t size = -1;
    PakFile* handle = nullptr;
    ASSERT_TRUE(PakInterface::LoadFileData(folder.File("whole.bin"), &data, &size, &handle));
    ASSERT_NE(handle, nullptr);
    // The bytes must be compared before the handle closes, because data points into memory the
    // handle keeps alive.
    EXPECT_EQ(Bytes(data, data + size), bytes);
    PakFClose(handle);

    // All three variables still hold values from the closed load. The checks below show that a
    // failed load resets them, so a caller is not left with a stale pointer.
    EXPECT_FALSE(GetPakInterface()->LoadFileDataInOrder(folder.File("whole.bin"), &data, &size, &handle, 2));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(PakInterface::LoadFileData(folder.File("missing"), &data, &size, &handle));
    EXPECT_EQ(handle, nullptr);
}

TEST(PakDisk, FileExistsTellsTheTimeAndCountsATimeOfZeroAsMissing) {
    ScratchFolder folder;
    WriteText(folder.File("dated.txt"), "x");
    WriteText(folder.File("epoch.txt"), "x");
    WriteText(FreshFolders::Resources() + "dated-resource.txt", "x");
    // The first entry of each pair is the access time and the second the modification time, both
    // in seconds and nanoseconds since 1970.
    const timespec dated[2] = {{1700000000, 0}, {1700000000, 0}};
    const timespec epoch[2] = {{0, 0}, {0, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.File("dated.txt").c_str(), dated, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, folder.File("epoch.txt").c_str(), epoch, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, (FreshFolders::Resources() + "dated-resource.txt").c_str(), dated, 0), 0);
    PakInterface* pak = GetPakInterface();

    int64_t time = -1;
    EXPECT_TRUE(pak->FileExists(&time, folder.File("dated.txt").c_str(), -1));
    EXPECT_EQ(time, 1700000000);
    // A relative name is looked up under the resource folder as well.
    EXPECT_TRUE(pak->FileExists(&time, "dated-resource.txt", 3));
    EXPECT_EQ(time, 1700000000);
    EXPECT_FALSE(pak->FileExists(&time, folder.File("dated.txt").c_str(), 2));
    // A failed lookup sets the time to 0 and does not leave the earlier 1700000000 standing.
    EXPECT_EQ(time, 0);
    // The file is there, but its time of 0 cannot be told from "not found", so the answer is
    // false.
    EXPECT_FALSE(pak->FileExists(&time, folder.File("epoch.txt").c_str(), 3));
    EXPECT_FALSE(pak->FileExists(&time, folder.File("missing").c_str(), 3));
}

TEST(PakMemory, AMemoryFileReadsBytesItDoesNotOwn) {
    const Bytes bytes = {'x', '\r', 'y', 0xFF};
    PakFile* file = PakOpenMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PakFGetC(file), 'x');
    // Memory files keep carriage returns, as disk files do.
    EXPECT_EQ(PakFGetC(file), '\r');
    uint8_t two[2];
    // One item of two bytes takes the rest, so the result is 1 and not 2.
    EXPECT_EQ(PakFRead(two, 2, 1, file), 1);
    EXPECT_EQ(two[1], 0xFF);
    EXPECT_TRUE(PakFEof(file));
    EXPECT_EQ(PakFSeek(file, 0, SEEK_SET), 0);
    PakFClose(file);
    EXPECT_EQ(bytes[0], 'x');  // still the caller's

    // A null pointer is accepted when the size is 0 and gives a file that is at its end from the
    // start. With a size of 4, or with a negative size, the open is refused.
    PakFile* empty = PakOpenMemory(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(PakFEof(empty));
    EXPECT_EQ(PakFRead(two, 1, 2, empty), 0);
    PakFClose(empty);
    EXPECT_EQ(PakOpenMemory(bytes.data(), -1), nullptr);
    EXPECT_EQ(PakOpenMemory(nullptr, 4), nullptr);
}

TEST(PakMemory, ANullHandleReadsNothing) {
    uint8_t buffer[4];
    EXPECT_EQ(PakFRead(buffer, 1, 4, nullptr), 0);
    EXPECT_EQ(PakFGetC(nullptr), -1);
    EXPECT_TRUE(PakFEof(nullptr));
    // 0 is a valid position, so a seek without a file answers -1. Closing null does nothing.
    EXPECT_EQ(PakFSeek(nullptr, 0, SEEK_SET), -1);
    PakFClose(nullptr);
}

TEST(PakWithoutInterface, FilesOpenStraightFromDisk) {
    // Declared first and so destroyed last: the file handle below closes while there is still no
    // interface, and only then does the default one return.
    DefaultInterfaceAfterwards restore;
    ScratchFolder folder;
    WriteBytes(folder.File("plain.bin"), Pattern(5));
    ReplacePakInterface(nullptr);
    ASSERT_EQ(GetPakInterface(), nullptr);

    Handle file = Open(folder.File("plain.bin"), 2);  // no archives to look in: disk it is
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PakFSeek(file.get(), 0, SEEK_END), 5);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    PakFile* handle = nullptr;
    // LoadFileData is static, so it can be called without an interface object and reads from disk
    // in that case.
    EXPECT_TRUE(PakInterface::LoadFileData(folder.File("plain.bin"), &data, &size, &handle));
    EXPECT_EQ(size, 5);
    PakFClose(handle);
}
