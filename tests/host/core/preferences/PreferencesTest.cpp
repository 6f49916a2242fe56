/*
 * Checks that Preferences stores typed values in one JSON file per domain, and that ReplaceFile
 * beneath it swaps files whole. Tests write through one Preferences object and read through a
 * second, or from a forked process, to show that values come from the disk. Damaged files,
 * unusable domain names and failing writes must leave predictable values behind and a single log
 * line. The fixture keeps the folder and the captured log lines.
 */
#include "host/core/Preferences.h"
#include "host/core/Log.h"
#include "host/core/ReplaceFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {
namespace {

constexpr std::string_view kDomain = "com.tarvix.orrindel";

// A missing file reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// A config folder of its own and every line logged meanwhile.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("host-prefs-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        // The folder is not created here: the first successful write has to make it. The closing
        // slash lets `FileOf` append the file name directly.
        config = (folder / "config").string() + "/";
        previousSink = SetLogSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so the previous one has to be back before the fixture is
        // gone.
        SetLogSink(previousSink);
        fs::remove_all(folder);
    }
    std::string FileOf(std::string_view domain) const { return config + std::string(domain) + ".json"; }
    int LinesMentioning(const std::string& text) const {
        int count = 0;
        for (const std::string& line : logged) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    fs::path folder;
    std::string config;
    std::vector<std::string> logged;
    std::function<void(std::string_view)> previousSink;
};

TEST_F(PreferencesTest, EveryKindReadsBackAsWrittenFromTheDomainsOwnFile) {
    Preferences prefs(config);
    // Text that strains the encoding: a letter beyond ASCII, a surrogate pair, and quotes and a
    // backslash that JSON must escape.
    const std::u16string wide = u"Zo\u00eb \U0001F33B \"q\"\\";
    // Half of a surrogate pair is not valid UTF-16, yet it has to come back unchanged.
    const std::u16string loneSurrogate(1, char16_t(0xD800));
    const std::vector<uint8_t> data = {0, 1, 2, 254, 255};
    ASSERT_TRUE(prefs.WriteNarrow(kDomain, "CurUser", "Ann"));
    ASSERT_TRUE(prefs.WriteWide(kDomain, "Name", wide));
    ASSERT_TRUE(prefs.WriteWide(kDomain, "Odd", loneSurrogate));
    ASSERT_TRUE(prefs.WriteInteger(kDomain, "MusicVolume", 85));
    ASSERT_TRUE(prefs.WriteInteger(kDomain, "Low", INT32_MIN));
    ASSERT_TRUE(prefs.WriteBoolean(kDomain, "Muted", true));
    ASSERT_TRUE(prefs.WriteData(kDomain, "Blob", data));
    EXPECT_TRUE(fs::is_regular_file(FileOf(kDomain)));

    // A fresh object knows nothing of the writes above and must take every value from the file.
    Preferences reread(config);
    EXPECT_EQ(reread.ReadNarrow(kDomain, "CurUser"), "Ann");
    EXPECT_EQ(reread.ReadWide(kDomain, "Name"), wide);
    EXPECT_EQ(reread.ReadWide(kDomain, "Odd"), loneSurrogate);
    EXPECT_EQ(reread.ReadInteger(kDomain, "MusicVolume"), 85);
    EXPECT_EQ(reread.ReadInteger(kDomain, "Low"), INT32_MIN);
    EXPECT_EQ(reread.ReadBoolean(kDomain, "Muted"), true);
    EXPECT_EQ(reread.ReadData(kDomain, "Blob"), data);
    // Keys come back sorted, not in the order of writing.
    EXPECT_EQ(reread.Keys(kDomain),
              (std::vector<std::string>{"Blob", "CurUser", "Low", "MusicVolume", "Muted", "Name", "Odd"}));
    EXPECT_TRUE(logged.empty());
}

TEST_F(PreferencesTest, EachReadAnswersOnlyForItsKindButStringsReadEitherWay) {
    Preferences prefs(config);
    prefs.WriteInteger(kDomain, "k", 7);
    prefs.WriteBoolean(kDomain, "b", true);
    prefs.WriteWide(kDomain, "w", u"\u0141x");
    prefs.WriteNarrow(kDomain, "n", "abc");
    EXPECT_EQ(prefs.ReadInteger(kDomain, "k"), 7);
    EXPECT_FALSE(prefs.ReadNarrow(kDomain, "k"));
    EXPECT_FALSE(prefs.ReadBoolean(kDomain, "k"));
    // Kinds are not converted: a boolean does not answer as 1, nor an integer as text.
    EXPECT_FALSE(prefs.ReadInteger(kDomain, "b"));
    EXPECT_FALSE(prefs.ReadData(kDomain, "n"));
    EXPECT_EQ(prefs.ReadNarrow(kDomain, "w"), "\x41x");  // U+0141 cut to its low byte, 0x41
    EXPECT_EQ(prefs.ReadWide(kDomain, "n"), u"abc");
    EXPECT_FALSE(prefs.ReadInteger(kDomain, "missing"));
}

TEST_F(PreferencesTest, AKeyOrNarrowValueBeyondAsciiStoresNothing) {
    Preferences prefs(config);
    // The value is refused whole; storing just "caf" would change it silently. As nothing is
    // stored, not even the file appears.
    EXPECT_FALSE(prefs.WriteNarrow(kDomain, "k", "caf\xC3\xA9"));
    EXPECT_FALSE(prefs.WriteInteger(kDomain, "k\xC3\xA9", 1));
    EXPECT_FALSE(fs::exists(FileOf(kDomain)));
    EXPECT_FALSE(prefs.ReadNarrow(kDomain, "k"));
}

TEST_F(PreferencesTest, ADomainThatNamesNoFileStoresNothingAndIsLoggedOnce) {
    Preferences prefs(config);
    // The domain becomes a file name, so a slash or a name of dots would lead out of the folder or
    // to no file.
    for (std::string_view domain : {"a/b", "..", ".", ""}) {
        EXPECT_FALSE(prefs.WriteInteger(domain, "k", 1)) << domain;
        EXPECT_FALSE(prefs.WriteInteger(domain, "k", 2)) << domain;
        EXPECT_FALSE(prefs.ReadInteger(domain, "k")) << domain;
    }
    EXPECT_EQ(LinesMentioning("\"a/b\""), 1);
    EXPECT_EQ(LinesMentioning("\"..\""), 1);
    // Four domains with two writes and one read apiece give four lines: one per domain, not one
    // per call.
    EXPECT_EQ(logged.size(), 4u);
    EXPECT_FALSE(fs::exists(config));
    EXPECT_TRUE(prefs.WriteInteger("com.x..y", "k", 1));  // dots among other characters are a name
}

TEST_F(PreferencesTest, AnUnreadableFileIsEmptyLoggedOnceByNameAndReplacedWholeByTheNextWrite) {
    std::string good;
    {
        // The inner scope ends this object before its file is damaged; the good bytes serve as raw
        // material for two of the cases.
        Preferences prefs(config);
        prefs.WriteNarrow(kDomain, "CurUser", "Ann");
        prefs.WriteInteger(kDomain, "MusicVolume", 85);
        good = ReadAll(FileOf(kDomain));
    }
    // The damage lies in the syntax or in a single value. 2147483648 is 2^31, one more than a
    // 32-bit integer holds, and "AB=C" has its padding in the middle. With trailing text the first
    // part is still a complete document, but nothing of it may be used.
    const std::pair<const char*, std::string> damage[] = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe garbage"},
        {"empty", ""},
        {"unknown kind", R"({"a": {"float": 1.5}})"},
        {"narrow beyond ascii", R"({"a": {"narrow": "\u00e9"}})"},
        {"integer beyond 32 bits", R"({"a": {"integer": 2147483648}})"},
        {"bad base64", R"({"a": {"data": "AB=C"}})"},
        {"trailing text", good + "x"},
    };
    for (const auto& [name, bytes] : damage) {
        SCOPED_TRACE(name);
        logged.clear();
        WriteAll(FileOf(kDomain), bytes);
        // A new object for each case, so that the damaged bytes are read and not values remembered
        // from before.
        Preferences prefs(config);
        EXPECT_FALSE(prefs.ReadNarrow(kDomain, "CurUser"));
        EXPECT_FALSE(prefs.ReadInteger(kDomain, "MusicVolume"));
        EXPECT_TRUE(prefs.Keys(kDomain).empty());
        // Two reads and a listing share a single log line.
        EXPECT_EQ(logged.size(), 1u);
        EXPECT_EQ(LinesMentioning(FileOf(kDomain)), 1);
        ASSERT_TRUE(prefs.WriteInteger(kDomain, "k", 7));
        // The exact text fixes the format, and shows that neither the damage nor older keys
        // survive the write.
        EXPECT_EQ(ReadAll(FileOf(kDomain)), "{\n  \"k\": {\"integer\": 7}\n}\n");
    }
}

TEST_F(PreferencesTest, ASecondProcessReadsWhatTheFirstWrote) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through `_exit`, so it does not run `TearDown`, which would delete the
    // folder before the parent reads it. Its exit status tells whether all three writes succeeded.
    if (child == 0) {
        Preferences prefs(config);
        bool written = prefs.WriteInteger(kDomain, "MusicVolume", 85) && prefs.WriteBoolean(kDomain, "Muted", true) &&
                       prefs.WriteWide(kDomain, "Name", u"Zo\u00eb");
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Preferences prefs(config);
    EXPECT_EQ(prefs.ReadInteger(kDomain, "MusicVolume"), 85);
    EXPECT_EQ(prefs.ReadBoolean(kDomain, "Muted"), true);
    EXPECT_EQ(prefs.ReadWide(kDomain, "Name"), u"Zo\u00eb");
}

TEST_F(PreferencesTest, AFailedWriteAnswersFalseAndKeepsFileAndValues) {
    Preferences prefs(config);
    ASSERT_TRUE(prefs.WriteInteger(kDomain, "k", 1));
    std::string before = ReadAll(FileOf(kDomain));
    // The temporary file cannot be made once the folder is a file: every step after that must hold back.
    fs::rename(config, folder / "moved");
    // A plain file now bears the folder's name, so no path below it can be created.
    WriteAll(folder / "config", "not a folder");
    EXPECT_FALSE(prefs.WriteInteger(kDomain, "k", 2));
    // Memory changes only along with the file: after the failed write of 2 the value is still 1.
    EXPECT_EQ(prefs.ReadInteger(kDomain, "k"), 1);
    EXPECT_EQ(LinesMentioning("could not write"), 1);
    EXPECT_EQ(ReadAll((folder / "moved" / (std::string(kDomain) + ".json")).string()), before);
}

TEST(ReplaceFile, ReplacesWholeOrLeavesTheOldFileAndNoTemporaryBehind) {
    fs::path folder = fs::temp_directory_path() / ("host-replace-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string path = (folder / "file").string();
    ASSERT_TRUE(ReplaceFile(path, std::string_view("first")));
    ASSERT_TRUE(ReplaceFile(path, std::string_view("second, longer")));
    EXPECT_EQ(ReadAll(path), "second, longer");
    // Nobody but the owner may read or write the file.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A folder in the file's place: the rename fails after a complete write.
    std::string blocked = (folder / "blocked").string();
    // The folder has something in it, so a rename cannot replace it.
    fs::create_directories(folder / "blocked" / "inside");
    std::string error;
    EXPECT_FALSE(ReplaceFile(blocked, std::string_view("x"), &error));
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder / "blocked" / "inside"));
    // A missing folder: nothing can be made.
    EXPECT_FALSE(ReplaceFile((folder / "missing" / "file").string(), std::string_view("x"), &error));
    // The same string still held the rename message, so this also shows that each failure writes
    // its own text.
    EXPECT_NE(error.find("temporary"), std::string::npos) << error;

    // The failed rename came after a complete temporary file, which has to be cleaned up again.
    auto entries = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    EXPECT_EQ(entries, 2);  // "file" and "blocked"
    fs::remove_all(folder);
}

}  // namespace
}  // namespace host
