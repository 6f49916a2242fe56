// The file helpers beside the driver, and the platform clock read through its default source.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>

#include "framework/foundation/FileDriver.h"
#include "tests/framework/platform/ios/files/FileTestSupport.h"

using namespace Kavo;
using FileTest::Bytes;
using FileTest::ListFolder;
using FileTest::Pattern;
using FileTest::ReadBytes;
using FileTest::ScratchFolder;
using FileTest::WriteBytes;
using FileTest::WriteText;

namespace fs = std::filesystem;

namespace {

// Whatever a test does, the seam is off again afterwards.
struct SeamOff {
    // The chosen step stays set after the call that chose it. Resetting it in a destructor keeps
    // it from failing ReplaceFile in a later test, even when an ASSERT leaves the current one
    // early.
    ~SeamOff() { FailReplaceFileAt(ReplaceFileStep::None); }
};

}  // namespace

TEST(CopyFile, CopiesInChunksIntoAnOwnerOnlyFile) {
    ScratchFolder folder;
    const Bytes bytes = Pattern(20000, 4);  // more than two chunks
    WriteBytes(folder.File("source.bin"), bytes);
    EXPECT_TRUE(CopyFile(folder.File("source.bin"), folder.File("copy.bin"), true));
    EXPECT_EQ(ReadBytes(folder.File("copy.bin")), bytes);
    EXPECT_EQ(fs::status(folder.File("copy.bin")).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(CopyFile, OnlyIfMissingKeepsAnExistingFileAndWithoutItReplacesIt) {
    ScratchFolder folder;
    WriteText(folder.File("source.txt"), "new");
    WriteText(folder.File("dest.txt"), "older and longer");
    // An ordinary user can't open a 0400 file for writing, so the replacing copy below has to get
    // past the old mode as well as the old content.
    fs::permissions(folder.File("dest.txt"), fs::perms::owner_read);

    EXPECT_FALSE(CopyFile(folder.File("source.txt"), folder.File("dest.txt"), true));
    EXPECT_EQ(ReadBytes(folder.File("dest.txt")),
              Bytes({'o', 'l', 'd', 'e', 'r', ' ', 'a', 'n', 'd', ' ', 'l', 'o', 'n', 'g', 'e', 'r'}));
    EXPECT_TRUE(CopyFile(folder.File("source.txt"), folder.Path() + "dest.txt", false));
    // Sixteen old bytes give way to three. Without truncation the file would read "newer and
    // longer".
    EXPECT_EQ(ReadBytes(folder.File("dest.txt")), Bytes({'n', 'e', 'w'}));  // truncated
    EXPECT_EQ(fs::status(folder.File("dest.txt")).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(CopyFile, FailsWithoutASourceOrAPlaceForTheCopy) {
    ScratchFolder folder;
    WriteText(folder.File("source.txt"), "x");
    EXPECT_FALSE(CopyFile(folder.File("missing"), folder.File("copy"), false));
    // A missing source must be noticed before the destination is created, or an empty copy would
    // be left behind.
    EXPECT_FALSE(fs::exists(folder.File("copy")));
    // CopyFile makes no folders on the way to its destination, whereas ReplaceFile does.
    EXPECT_FALSE(CopyFile(folder.File("source.txt"), folder.File("no/such/folder/copy"), false));
    EXPECT_FALSE(CopyFile(folder.Path(), folder.File("copy"), false));  // a folder reads as an error
}

TEST(CopyFile, ACopyOntoTheSourceItselfIsRefusedAndKeepsItsBytes) {
    ScratchFolder folder;
    const Bytes bytes = Pattern(10000, 5);
    WriteBytes(folder.File("sub/save.dat"), bytes);
    fs::create_hard_link(folder.File("sub/save.dat"), folder.File("hard.dat"));
    fs::create_symlink(folder.File("sub/save.dat"), folder.File("soft.dat"));
    // Opening the destination with truncation would empty the source before a byte was read. Only
    // the first spelling equals the source's text; the others reach the same file by a backslash,
    // a detour through "..", a hard link and a symbolic link, so comparing path strings would not
    // be enough. The hard link does not even resolve to the source's path.
    for (const std::string& destination :
         {folder.File("sub/save.dat"), folder.Path() + "sub\\save.dat", folder.File("sub/../sub/save.dat"),
          folder.File("hard.dat"), folder.File("soft.dat")}) {
        EXPECT_FALSE(CopyFile(folder.File("sub/save.dat"), destination, false)) << destination;
        EXPECT_EQ(ReadBytes(folder.File("sub/save.dat")), bytes) << destination;
    }
}

TEST(RemoveFile, AMissingPathCountsAsRemoved) {
    ScratchFolder folder;
    WriteText(folder.File("f.txt"), "x");
    // The inner folder is what makes "full" non-empty, and so what makes its removal fail below.
    fs::create_directories(folder.File("full/inner"));
    EXPECT_TRUE(RemoveFile(folder.File("f.txt")));
    EXPECT_FALSE(fs::exists(folder.File("f.txt")));
    // The same call again: the file is already gone, and the answer is still true.
    EXPECT_TRUE(RemoveFile(folder.File("f.txt")));
    EXPECT_FALSE(RemoveFile(folder.File("full")));  // a folder that is not empty stays
    EXPECT_EQ(ResetFileAttributes(folder.File("full")), 0);
}

TEST(FileTimes, SecondsSince1970BecomeHundredNanosecondsSince1601) {
    // The result is (seconds + 11644473600) * 10,000,000, where 11644473600 is the number of
    // seconds from 1601 to 1970. For 1700000000 that is 13344473600 * 10,000,000 =
    // 133444736000000000.
    EXPECT_EQ(TimeToFileTime(0), 116444736000000000u);
    EXPECT_EQ(TimeToFileTime(1700000000), 133444736000000000u);
    EXPECT_EQ(TimeToFileTime(-11644473600), 0u);  // 1601-01-01
}

TEST(ReplaceFile, WritesANewFileAndTheFoldersOnTheWay) {
    ScratchFolder folder;
    const Bytes bytes = Pattern(5000, 8);
    ASSERT_TRUE(ReplaceFile(folder.Path() + "userdata\\deep\\user1.dat", bytes.data(), bytes.size()));
    EXPECT_EQ(ReadBytes(folder.File("userdata/deep/user1.dat")), bytes);
    // The listing must hold the finished file alone, so a temporary left beside it would be caught
    // even though the content is right.
    EXPECT_EQ(ListFolder(folder.File("userdata/deep")), std::vector<std::string>{"user1.dat"});

    // A null pointer is accepted when the length is 0, and the result is an existing but empty
    // file.
    ASSERT_TRUE(ReplaceFile(folder.File("userdata/deep/user1.dat"), nullptr, 0));
    EXPECT_TRUE(ReadBytes(folder.File("userdata/deep/user1.dat")).empty());
    // A path that ends in a separator names no file, so it is refused although the folder exists.
    EXPECT_FALSE(ReplaceFile(folder.File("userdata/"), bytes.data(), bytes.size()));
}

TEST(ReplaceFile, AFailureAtAnyStepBeforeTheRenameLeavesTheOldFileAndNoTemporary) {
    SeamOff seamOff;
    ScratchFolder folder;
    const Bytes old = Pattern(3000, 1);
    const Bytes replacement = Pattern(4000, 2);
    WriteBytes(folder.File("save.dat"), old);

    // These are the steps up to and including the rename; SyncFolder comes after it and has its
    // own test. The old file is written once, before the loop, because each failed round must
    // leave it intact for the next.
    for (const ReplaceFileStep step : {ReplaceFileStep::Write, ReplaceFileStep::Sync, ReplaceFileStep::Rename}) {
        FailReplaceFileAt(step);
        EXPECT_FALSE(ReplaceFile(folder.File("save.dat"), replacement.data(), replacement.size()))
            << static_cast<int>(step);
        EXPECT_EQ(ReadBytes(folder.File("save.dat")), old) << static_cast<int>(step);
        EXPECT_EQ(ListFolder(folder.Path()), std::vector<std::string>{"save.dat"}) << static_cast<int>(step);
    }
    // With the seam off, the same call on the same file succeeds, so the failures above came from
    // the chosen steps and not from the path or the data.
    FailReplaceFileAt(ReplaceFileStep::None);
    EXPECT_TRUE(ReplaceFile(folder.File("save.dat"), replacement.data(), replacement.size()));
    EXPECT_EQ(ReadBytes(folder.File("save.dat")), replacement);
}

TEST(ReplaceFile, AFailedFolderSyncIsReportedThoughTheNewBytesAreInPlace) {
    SeamOff seamOff;
    ScratchFolder folder;
    WriteText(folder.File("save.dat"), "old");
    const Bytes replacement = Pattern(10, 3);
    FailReplaceFileAt(ReplaceFileStep::SyncFolder);
    // False does not always mean that nothing changed: by this step the rename has happened. A
    // caller must not conclude from it that the old bytes are still there.
    EXPECT_FALSE(ReplaceFile(folder.File("save.dat"), replacement.data(), replacement.size()));
    EXPECT_EQ(ReadBytes(folder.File("save.dat")), replacement);
    EXPECT_EQ(ListFolder(folder.Path()), std::vector<std::string>{"save.dat"});
}

TEST(ReplaceFile, ARealShortWriteFromTheFileSizeLimitLeavesTheOldFile) {
    ScratchFolder folder;
    const Bytes old = Pattern(1000, 1);
    const Bytes replacement = Pattern(100000, 2);
    WriteBytes(folder.File("save.dat"), old);

    // The limit and the signal handler apply to the whole process, so both are put back before the
    // result is checked. An ASSERT between setting and restoring them would leave later tests
    // under the limit.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit limited = saved;
    // Of the 100000 bytes only 65536 fit, so the write starts well and then falls short. Only the
    // soft limit is lowered, since an unprivileged process could not raise a lowered hard limit
    // again.
    limited.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool replaced = ReplaceFile(folder.File("save.dat"), replacement.data(), replacement.size());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(ReadBytes(folder.File("save.dat")), old);
    EXPECT_EQ(ListFolder(folder.Path()), std::vector<std::string>{"save.dat"});
}

TEST(PlatformClock, TicksAreMillisecondsOfTheMonotonicClock) {
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const uint64_t tick = GetTickMs();
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &after);
    // Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345. The bounds below are
    // inclusive because all three readings can fall within the same millisecond.
    const auto ms = [](const timespec& t) { return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000; };
    EXPECT_GE(tick, ms(before));
    EXPECT_LE(tick, ms(after));
    EXPECT_GE(GetTickMs(), tick);
}
