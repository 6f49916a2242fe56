/*
 * Checks which addresses may be opened and how an accepted one reaches the system's xdg-open. The
 * fixture puts a script of that name first on PATH, so the real opener spawns the script, which
 * writes its arguments to a file that the test waits for. PATH belongs to the whole process, so it
 * has to be changed before an opener spawns anything and put back afterwards. The last test covers
 * the opener that only notes addresses.
 */
#include "host/core/UrlOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {
namespace {

TEST(UrlOpener, OnlyPlainWebAddressesMayLeaveTheGame) {
    // Accepted are http and https in any letter case, including characters a shell would act on
    // and bytes beyond ASCII.
    for (const char* url : {"https://example.org/a;b$(id)", "http://example.org", "HTTPS://EXAMPLE.ORG/x?y=1&z=`2`",
                            "https://example.org/caf\xC3\xA9"}) {
        EXPECT_TRUE(IsOpenableUrl(url)) << url;
    }
    // Refused are other schemes, an address with nothing after the slashes, and blanks or control
    // characters anywhere, a leading blank included.
    for (const char* url : {"file:///etc/passwd", "-h", "gamecenter:", "https://", "https://a b", "https://a\tb",
                            "https://a\nb", "https://a\x7F", "javascript:alert(1)", " https://example.org", ""}) {
        EXPECT_FALSE(IsOpenableUrl(url)) << url;
    }
}

/// A recording xdg-open first on PATH: it writes its argument count and each argument, ended by a zero byte.
class RecordingXdgOpen : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("host-xdg-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        record = folder / "record";
        std::ofstream script(folder / "xdg-open");
        // The script writes to a .part file and renames it when done, so whoever polls for the
        // record never reads half of it.
        script << "#!/bin/sh\n"
                  "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$0.part\"\n"
                  "mv \"$0.part\" '"
               << record.string() << "'\n";
        // The script must be closed before it is run: its text has to be flushed, and Linux
        // refuses to execute a file still open for writing.
        script.close();
        fs::permissions(folder / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        oldPath = path != nullptr ? path : "";
        ::setenv("PATH", (folder.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(folder);
    }
    /// Waits for the script's record; empty after ten seconds without one.
    std::string AwaitRecord() {
        // At most 1000 rounds of 10 ms, which makes the ten seconds; the loop ends early once the
        // record exists.
        for (int i = 0; i < 1000 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path folder;
    fs::path record;
    std::string oldPath;
};

TEST_F(RecordingXdgOpen, AnAddressReachesXdgOpenAsOneUnchangedArgumentAndTheChildIsReaped) {
    SystemUrlOpener opener;
    const std::string url = "https://example.org/a;b$(id)";
    ASSERT_TRUE(opener.Open(url));
    // One argument, then its bytes and the zero byte. That byte is added as a sized string, since
    // a "\0" literal would append nothing.
    EXPECT_EQ(AwaitRecord(), "1\n" + url + std::string(1, '\0'));
    EXPECT_EQ(opener.SpawnCount(), 1);
    // The record appears before the script has exited, so the child may still be running here.
    // ReapFinished is therefore called repeatedly until no child is left.
    for (int i = 0; i < 1000 && opener.ChildrenLeft() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opener.ReapFinished();
    }
    EXPECT_EQ(opener.ChildrenLeft(), 0);
}

TEST_F(RecordingXdgOpen, RefusedAddressesSpawnNothing) {
    SystemUrlOpener opener;
    for (const char* url : {"file:///etc/passwd", "-h", "gamecenter:"}) EXPECT_FALSE(opener.Open(url)) << url;
    EXPECT_EQ(opener.SpawnCount(), 0);
    EXPECT_FALSE(fs::exists(record));
}

TEST(UrlOpener, TheRecordingOpenerKeepsWhatItWouldHaveOpened) {
    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.Open("https://example.org/news"));
    EXPECT_FALSE(opener.Open("gamecenter:"));
    // The refused address is not kept, only the accepted one.
    EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://example.org/news"}));
}

}  // namespace
}  // namespace host
