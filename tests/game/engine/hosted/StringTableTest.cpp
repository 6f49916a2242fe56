// The localised string table: the file's form in UTF-8 and UTF-16, translation, tokens, bad files, and the
// application's copy of every entry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/engine/ContentLog.h"
#include "game/engine/StringTable.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"

namespace {

using Kavo::testing::TempFolder;

// Byte for byte as a translator's editor leaves it: a mark, Windows line ends, a comment, a repeated key.
constexpr std::string_view kStrings = "\xEF\xBB\xBF# Strings of the tests\r\n"
                                      "\r\n"
                                      "[HELLO]\r\n"
                                      "Hello,\r\n"
                                      "gr\xC3\xBC\xC3\x9F dich!\r\n"
                                      "\r\n"
                                      "\r\n"
                                      "[SCORE]\r\n"
                                      "{SCORE} points, best {SCORE}\r\n"
                                      "[BRACKET]\r\n"
                                      "\\[not a key]\r\n"
                                      "[HELLO]\r\n"
                                      "a second text\r\n"
                                      "[SEED]\r\n"
                                      "[PEASHOOTER]\r\n"
                                      "Peashooter\r\n";

// The string table, the log sink and the record of logged errors are shared by the whole process,
// so the fixture clears or replaces them at the start and puts the sink back at the end. The tests
// can then count log lines exactly.
class StringFile : public ::testing::Test {
protected:
    StringFile() {
        mPrevious = Kavo::SetLogSink([this](std::string_view line) { mLog.emplace_back(line); });
        StringTable::Clear();
        ResetContentErrorLog();
    }
    ~StringFile() override {
        // The sink refers to this object's log, so it must go before the members are destroyed.
        Kavo::SetLogSink(mPrevious);
        StringTable::Clear();
    }

    std::string Write(const std::string& name, std::string_view bytes) {
        const std::string path = mFolder.Path() + "/" + name;
        // Binary mode keeps line ends and broken bytes as given. The temporary stream closes at
        // the end of the statement, so the file is complete when the path is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    /// The same text as UTF-16 little-endian with its mark, written by iconv.
    std::string WriteUtf16(const std::string& name, std::string_view utf8WithMark) {
        // Drops the three bytes of the UTF-8 mark, so the text passed in must begin with one;
        // iconv writes the UTF-16 mark itself.
        const std::string source = Write(name + ".utf8", utf8WithMark.substr(3));
        const std::string path = mFolder.Path() + "/" + name;
        const std::string command = "iconv -f UTF-8 -t UTF-16 '" + source + "' > '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    int LinesNaming(std::string_view text) const {
        int count = 0;
        // Counts lines, not occurrences: a line naming the text twice adds one.
        for (const std::string& line : mLog) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    TempFolder mFolder;
    std::vector<std::string> mLog;
    Kavo::LogSink mPrevious;
};

// Six headings give five entries, because the first text of a repeated key wins. Windows line ends
// become plain ones, blank lines after a text are dropped, those inside it are joined by a line
// break, and a backslash before a bracket makes it ordinary text.
void ExpectTheSampleTable() {
    EXPECT_EQ(StringTable::Translate(L"[HELLO]"), L"Hello,\ngr\u00FC\u00DF dich!");
    EXPECT_EQ(StringTable::GetString(L"HELLO"), L"Hello,\ngr\u00FC\u00DF dich!");
    EXPECT_EQ(StringTable::Translate(L"[BRACKET]"), L"[not a key]");
    EXPECT_EQ(StringTable::Translate(L"[SEED]"), L"") << "an entry with no lines";
    EXPECT_EQ(StringTable::Translate(L"[PEASHOOTER]"), L"Peashooter");
    EXPECT_EQ(StringTable::GetCount(), 5);
    for (const wchar_t* key : {L"HELLO", L"SCORE", L"BRACKET", L"SEED", L"PEASHOOTER"}) {
        EXPECT_TRUE(StringTable::HasKey(key)) << key;
        // An unknown key would answer a text beginning with "<Missing"; searching backwards from
        // position 0 tests just the beginning.
        EXPECT_EQ(StringTable::GetString(key).rfind(L"<Missing", 0), std::wstring::npos) << key;
    }
}

TEST_F(StringFile, Utf8AndUtf16FilesGiveTheSameTable) {
    const std::string utf8 = Write("utf8.txt", kStrings);
    ASSERT_TRUE(StringTable::Load(nullptr, utf8)) << StringTable::GetErrorText();
    ExpectTheSampleTable();
    EXPECT_EQ(LinesNaming("utf8.txt:12:"), 1) << "the repeated key, named with its file and line";

    // Without this the second half could pass on the entries of the first load.
    StringTable::Clear();
    const std::string utf16 = WriteUtf16("utf16.txt", kStrings);
    ASSERT_TRUE(StringTable::Load(nullptr, utf16)) << StringTable::GetErrorText();
    ExpectTheSampleTable();
}

TEST_F(StringFile, TranslationAndTokens) {
    ASSERT_TRUE(StringTable::Load(nullptr, Write("strings.txt", kStrings)));
    EXPECT_EQ(StringTable::Translate(L"[NOPE]"), L"<Missing NOPE>");
    EXPECT_EQ(StringTable::Translate(L"[NOPE]"), L"<Missing NOPE>");
    EXPECT_EQ(LinesNaming("NOPE"), 1) << "a missing key is logged once";
    EXPECT_FALSE(StringTable::HasKey(L"[NOPE2]"));
    EXPECT_EQ(LinesNaming("NOPE2"), 0) << "asking is no error";
    EXPECT_TRUE(StringTable::HasKey(L"[HELLO]"));
    EXPECT_TRUE(StringTable::HasKey(L"HELLO"));

    EXPECT_EQ(StringTable::Translate(L"ab"), L"ab");
    EXPECT_EQ(StringTable::Translate(L"[]"), L"[]");
    // A text is taken for a key only when the bracket is its first character; one further in stays
    // as written.
    EXPECT_EQ(StringTable::Translate(L"plain [HELLO]"), L"plain [HELLO]");
    // The last character is cut off without being looked at, so a forgotten bracket costs the key
    // its final letter.
    EXPECT_EQ(StringTable::Translate(L"[PEASHOOTER"), L"<Missing PEASHOOTE>") << "the key lies inside the ends";
    EXPECT_EQ(StringTable::TranslateCStr(nullptr), L"");
    EXPECT_EQ(StringTable::TranslateCStr(L"[PEASHOOTER]"), L"Peashooter");

    // The text is translated before the search, and only the first of its two tokens is replaced.
    EXPECT_EQ(ReplaceTokenWithInt(L"[SCORE]", L"{SCORE}", 1200), L"1200 points, best {SCORE}");
    // The replacement is translated too, so a key may be passed as the value.
    EXPECT_EQ(ReplaceTokenWithString(L"Plant a {SEED}!", L"{SEED}", L"[PEASHOOTER]"), L"Plant a Peashooter!");
    EXPECT_EQ(ReplaceTokenWithString(L"[HELLO]", L"{NONE}", L"x"), StringTable::Translate(L"[HELLO]"));
    EXPECT_EQ(ReplaceTokenWithInt(L"{N} left", L"{N}", -3), L"-3 left");

    // The forms that write into a text the caller keeps give what the returning forms give, whatever it held.
    const struct {
        std::wstring text, token, replacement;
    } cases[] = {
        {L"[SCORE]", L"{SCORE}", L"1200"}, {L"Plant a {SEED}!", L"{SEED}", L"[PEASHOOTER]"},
        {L"[HELLO]", L"{NONE}", L"x"},     {L"[NOPE]", L"NOPE", L"[HELLO]"},
        {L"{A}{A}", L"{A}", L"b"},         {L"no token", L"", L"x"},
    };
    // Longer than the results on purpose: if a call failed to shorten the text, the old tail would
    // show.
    std::wstring kept = L"what an earlier frame left, longer than any of these texts";
    for (const auto& c : cases) {
        StringTable::TranslateInto(c.text, kept);
        EXPECT_EQ(kept, StringTable::Translate(c.text));
        // Starts again from the raw text, because replacing in place does its own translation,
        // just as the returning form does.
        kept = c.text;
        ReplaceTokenInPlace(kept, c.token, c.replacement);
        EXPECT_EQ(kept, ReplaceTokenWithString(c.text, c.token, c.replacement));
    }
    EXPECT_EQ(LinesNaming("NOPE"), 1) << "still logged once";
}

TEST_F(StringFile, BadFilesFailWithFileAndLineAndKeepTheTableInUse) {
    ASSERT_TRUE(StringTable::Load(nullptr, Write("good.txt", kStrings)));
    struct Case {
        const char* name;
        std::string bytes;
        const char* where;
    };
    // Three kinds of failure, each with the line it must be found on: a lead byte followed by
    // something other than a continuation byte, text before the first key, and a three-byte
    // character cut short by the end of the file.
    const Case cases[] = {
        {"invalid.txt", "\xEF\xBB\xBF[A]\nfine\nbroken \xC3\x28 here\n", "invalid.txt:3: "},
        {"stray.txt", "# comment\n\nstray text\n[A]\nx\n", "stray.txt:3: "},
        {"truncated.txt", "\xEF\xBB\xBF[A]\nends inside \xE2\x82", "truncated.txt:2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StringTable::Load(nullptr, Write(c.name, c.bytes)));
        // The message must begin with the full path and line number, not merely contain them.
        EXPECT_EQ(StringTable::GetErrorText().rfind(mFolder.Path() + "/" + c.where, 0), 0u)
            << StringTable::GetErrorText();
        EXPECT_EQ(LinesNaming(c.where), 1) << "the failure is logged";
        // A failed load must leave the earlier entries whole, so nothing read from a bad file may
        // reach the table in use.
        ExpectTheSampleTable();
    }
    EXPECT_FALSE(StringTable::Load(nullptr, mFolder.Path() + "/absent.txt"));
    EXPECT_EQ(LinesNaming("absent.txt:0: "), 1) << "a file that cannot be opened is logged as a bad one is";
    ExpectTheSampleTable();
}

TEST_F(StringFile, TheFileOfThePlayersLanguageIsReadFirst) {
    std::filesystem::create_directories(mFolder.Path() + "/resources/lang/en/properties");
    std::filesystem::create_directories(mFolder.Path() + "/resources/properties");
    Write("resources/lang/en/properties/FenkStrings.txt", kStrings);
    // Gives the same key another text, "plain", so the translation shows which of the two files
    // was read.
    Write("resources/properties/FenkStrings.txt", "[PEASHOOTER]\nplain\n");
    host::Options options;
    options.resources = mFolder.Path() + "/resources";
    options.userDir = mFolder.Path() + "/user";
    host::HeadlessHost host(options);
    Kavo::AttachHost(&host);
    const bool loaded = StringTable::Load(nullptr);
    // Detached before the assertion, which leaves the function on failure and would otherwise keep
    // a pointer to a destroyed local host.
    Kavo::AttachHost(nullptr);
    ASSERT_TRUE(loaded) << StringTable::GetErrorText();
    EXPECT_EQ(StringTable::Translate(L"[PEASHOOTER]"), L"Peashooter");
}

TEST_F(StringFile, EveryEntryReachesTheApplicationsStrings) {
    const std::string path = Write("strings.txt", kStrings);
    TempFolder user;
    Kavo::testing::AppRun run(user.Path());
    // Handing over the application is what copies the entries to it; the other tests pass null and
    // fill the table alone.
    ASSERT_TRUE(StringTable::Load(run.mApp.get(), path));
    EXPECT_EQ(run.mApp->GetString("PEASHOOTER"), L"Peashooter");
    EXPECT_EQ(run.mApp->GetString("HELLO"), StringTable::GetString(L"HELLO"));
    EXPECT_EQ(run.mApp->GetString("BRACKET"), L"[not a key]");
}

}  // namespace
