// The application driver's services: URLs, keys and typed text, files and the settings store.

#include <sys/wait.h>
#include <unistd.h>

#include <spawn.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/FileDriver.h"
#include "host/core/Log.h"
#include "host/core/Preferences.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"

namespace Kavo::testing {
namespace {

// Exercises the driver's services on an opened application with a temporary folder of its own,
// declared first because the run is built from its path. The restart tests go further and start
// this program again as a child, handing over phase and folder through the environment. Their
// phases must run in order on one folder, since each checks what the one before left on disk. The
// thread through them is the InProgress marker: opening the application sets it to 1,
// WriteToRegistry sets it to 0, and a 1 found at the next start means that the last run did not
// end properly.
class Services : public ::testing::Test {
protected:
    Services() : mRun(mFolder.Path()) { mRun.Open(); }

    TempFolder mFolder;
    AppRun mRun;
};

TEST_F(Services, OnlyWebAddressesLeaveTheGameAndEachAnswerReachesTheApplication) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/a;b$(id)", true}, {"file:///etc/passwd", false}, {"-h", false}, {"gamecenter:", false}};
    std::vector<std::string> opened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        mRun.mApp->mLog.clear();
        EXPECT_EQ(mRun.mDriver->OpenURL(c.url, false), c.opened);
        // The host's list grows over the whole test, so the expected one does too, while the
        // application's log is emptied for each case. The address must arrive unchanged, with its
        // ";" and "$(id)".
        if (c.opened) opened.push_back(c.url);
        EXPECT_EQ(mRun.mHost->OpenedUrls(), opened);
        const std::vector<std::string> told = {std::string(c.opened ? "opened " : "failed ") + c.url};
        EXPECT_EQ(mRun.mApp->mLog, told);
        // The answer has already come when OpenURL returns, so the application is no longer
        // waiting for one.
        EXPECT_FALSE(mRun.mApp->mIsOpeningURL);
    }
}

TEST_F(Services, TypedTextGoesToTheTogglesFirstAndThenToTheFocusAsCharactersOnly) {
    RecordingWidget& widget = *mRun.mApp->mWidget;
    mRun.mApp->mWidgetManager->SetFocus(&widget);
    // '?' flips the first toggle and ',' the second, and neither reaches the widget; of the five
    // characters it receives only the two letters.
    mRun.mDriver->TextTyped(U'?');
    mRun.mDriver->TextTyped(U'a');
    mRun.mDriver->TextTyped(U',');
    mRun.mDriver->TextTyped(U'?');
    mRun.mDriver->TextTyped(U'\u00e9');
    EXPECT_FALSE(mRun.mDriver->GetKeyToggle1());  // flipped twice
    EXPECT_TRUE(mRun.mDriver->GetKeyToggle2());
    EXPECT_EQ(widget.mChars, L"a\u00e9");
    EXPECT_TRUE(widget.mKeys.empty());
    // Keys take the other path: Enter arrives as key 13 and adds no character.
    mRun.mDriver->KeyDown(KeyCode::Enter);
    mRun.mDriver->KeyUp(KeyCode::Enter);
    EXPECT_EQ(widget.mKeys, std::vector<int>{13});
    EXPECT_EQ(widget.mChars, L"a\u00e9");
}

TEST_F(Services, FilesAreWrittenWholeOrNotAtAllAndReadOnlyWhole) {
    // The driver is given backslashes; the file must turn up under the same path with slashes.
    const std::string path = mFolder.Path() + "\\saves\\player.dat";
    const std::string onDisk = mFolder.Path() + "/saves/player.dat";
    ASSERT_TRUE(mRun.mDriver->WriteBytesToFile(path, "old", 3));
    // Whichever step fails, the old content has to survive complete: "newer" or a part of it must
    // not show before the replacement has succeeded.
    for (const ReplaceFileStep step : {ReplaceFileStep::Write, ReplaceFileStep::Sync, ReplaceFileStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        FailReplaceFileAt(step);
        EXPECT_FALSE(mRun.mDriver->WriteBytesToFile(path, "newer", 5));
        // Disarmed at once, since the setting would otherwise carry over to later writes.
        FailReplaceFileAt(ReplaceFileStep::None);
        // Read with a plain stream, to see what is on disk independently of the driver's own
        // reading.
        std::ifstream file(onDisk);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), "old");
    }
    Buffer buffer;
    ASSERT_TRUE(mRun.mDriver->ReadBufferFromFile(onDisk, &buffer));
    EXPECT_EQ(buffer.GetDataLen(), 3);
    EXPECT_FALSE(mRun.mDriver->ReadBufferFromFile(mFolder.Path() + "/missing", &buffer));
    EXPECT_EQ(buffer.GetDataLen(), 3);  // untouched
}

TEST_F(Services, EachSettingKeepsItsKind) {
    iPhoneOSAppDriver& driver = *mRun.mDriver;
    int number = 0;
    std::string text = "unchanged";
    ASSERT_TRUE(driver.WriteInteger("k", 7));
    EXPECT_TRUE(driver.ReadInteger("k", &number));
    EXPECT_EQ(number, 7);
    // "k" holds an integer, so reading it as a string fails and leaves the output as it was.
    EXPECT_FALSE(driver.ReadString("k", &text));
    EXPECT_EQ(text, "unchanged");

    std::wstring wide;
    ASSERT_TRUE(driver.WriteWideString("name", L"Gr\u00fc\u00dfe"));
    EXPECT_TRUE(driver.ReadWideString("name", &wide));
    EXPECT_EQ(wide, L"Gr\u00fc\u00dfe");
    EXPECT_FALSE(driver.WriteString("narrow", "caf\xc3\xa9"));  // no ASCII form: nothing stored
    EXPECT_FALSE(driver.ReadString("narrow", &text));

    std::vector<uint8_t> block;
    const uint8_t bytes[] = {1, 2, 3};
    // Blocks of bytes are refused: the write answers false and a later read finds nothing.
    EXPECT_FALSE(driver.WriteData("block", bytes, sizeof bytes));
    EXPECT_FALSE(driver.ReadData("block", &block));
    EXPECT_EQ(driver.GetPrefsDomain(), "com.tarvix.orrindel");
}

// ---- Settings across a restart ------------------------------------------------------------------------------------

// Each run is a process of its own: this program again, running only the disabled test below with the phase and
// the user folder in its environment. (A plain fork would inherit a file layer whose asynchronous reads belong to
// the parent.)
constexpr const char* kPhaseVariable = "APPDRIVER_RESTART_PHASE";
constexpr const char* kFolderVariable = "APPDRIVER_RESTART_FOLDER";

// Runs one phase to its end and answers the raw wait status, to be taken apart with the W...
// macros. If the child cannot be started the answer is -1, which on Linux counts neither as an
// exit nor as a signal, so both kinds of check fail.
int RunPhase(const std::string& userDir, int phase) {
    const std::string filter = "--gtest_filter=SettingsRestartChild.DISABLED_Phase";
    const std::string phaseText = std::string(kPhaseVariable) + "=" + std::to_string(phase);
    const std::string folderText = std::string(kFolderVariable) + "=" + userDir;
    // The two variables come first, because getenv usually answers the first match and the
    // inherited environment may already have them.
    std::vector<std::string> environment = {phaseText, folderText};
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    // Pointers are taken only once the vector is complete: growing it moves the strings, and a
    // short string keeps its characters inside the object.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Linux's link to the running program, so the child is this same binary wherever it lies.
    std::string program = "/proc/self/exe";
    std::string also = "--gtest_also_run_disabled_tests";
    std::string filterArg = filter;
    char* argv[] = {program.data(), filterArg.data(), also.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    // Waiting matters for the files too: the child has finished with them before the caller reads
    // the marker.
    waitpid(child, &status, 0);
    return status;
}

int ReadMarker(const std::string& userDir) {
    // A store opened afresh reads the file and not some run's memory. -1 stands for a missing
    // marker, distinct from 0 and 1.
    host::Preferences preferences(userDir + "/config/");
    return preferences.ReadInteger("com.tarvix.orrindel", "InProgress").value_or(-1);
}

bool ExitedCleanly(int status) {
    // Exit code 0 also means that the child's checks passed, as a googletest program with failures
    // returns another code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SettingsRestart, SettingsSurviveARestartAndAKilledRunIsNoticed) {
    TempFolder folder;
    const std::string dir = folder.Path();

    ASSERT_TRUE(ExitedCleanly(RunPhase(dir, 1)));
    EXPECT_TRUE(std::filesystem::exists(dir + "/config/com.tarvix.orrindel.json"));
    EXPECT_EQ(ReadMarker(dir), 0);

    const int killed = RunPhase(dir, 2);
    // Phase 2 kills itself only if its checks held, so an ordinary exit here points to a failed
    // check in the child.
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
    EXPECT_EQ(ReadMarker(dir), 1);

    ASSERT_TRUE(ExitedCleanly(RunPhase(dir, 3)));
    EXPECT_EQ(ReadMarker(dir), 0);
}

/// The child side of the restart test; it runs only when the test above starts it.
TEST(SettingsRestartChild, DISABLED_Phase) {
    const char* phaseText = std::getenv(kPhaseVariable);
    const char* folder = std::getenv(kFolderVariable);
    ASSERT_NE(phaseText, nullptr);
    ASSERT_NE(folder, nullptr);
    const int phase = std::atoi(phaseText);
    AppRun run(folder);
    run.Open();
    TestApp& app = *run.mApp;
    switch (phase) {
        case 1:
            // Phase 2 expects 0.85 back: the value is cut down, as rounding to hundredths would
            // give 0.86.
            app.SetMusicVolume(0.857);
            // The counts are not kept as such: 3, with 1 of them automatic, comes back as 1.
            app.mMuteCount = 3;
            app.mAutoMuteCount = 1;
            app.WriteToRegistry();
            EXPECT_TRUE(run.mDriver->WriteInteger("k", 7));
            break;
        case 2: {
            int k = 0;
            std::string text;
            EXPECT_EQ(app.mMusicVolume, 0.85);
            EXPECT_EQ(app.mMuteCount, 1);
            EXPECT_TRUE(app.mLastShutdownWasGraceful);
            EXPECT_TRUE(run.mDriver->ReadInteger("k", &k));
            EXPECT_EQ(k, 7);
            EXPECT_FALSE(run.mDriver->ReadString("k", &text));
            // An unclean end: the marker stays as the start wrote it. A failed check above ends the test instead.
            if (!::testing::Test::HasFailure()) raise(SIGKILL);
            break;
        }
        default:
            // Phase 3: the killed run left its marker at 1. Writing the registry next brings it to
            // the 0 that the parent looks for.
            EXPECT_FALSE(app.mLastShutdownWasGraceful);
            app.WriteToRegistry();
            break;
    }
}

TEST(SettingsRestart, ABrokenPreferenceFileReadsAsEmptyIsLoggedOnceAndIsReplacedWhole) {
    // Two kinds of damage: JSON that breaks off inside a string, and bytes that were never JSON.
    const char* const broken[] = {"{\"InProgress\": {\"kind\": \"int", "\x01garbage\xff not json at all"};
    for (const char* content : broken) {
        SCOPED_TRACE(content);
        TempFolder folder;
        const std::string file = folder.Path() + "/config/com.tarvix.orrindel.json";
        std::filesystem::create_directories(folder.Path() + "/config");
        // The stream is a temporary and closes at the end of the statement, so the content is on
        // disk before the application opens it.
        std::ofstream(file) << content;
        std::vector<std::string> logged;
        // The sink refers to a local vector, so the previous one is put back before that vector
        // goes.
        const auto previous = host::SetLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
        {
            // A block of its own, so that the run is over before the file is read again.
            AppRun run(folder.Path());
            run.Open();
            int value = 0;
            EXPECT_FALSE(run.mDriver->ReadInteger("Missing", &value));
            EXPECT_TRUE(run.mDriver->WriteInteger("k", 7));
        }
        host::SetLogSink(previous);
        const auto naming = std::count_if(logged.begin(), logged.end(), [&file](const std::string& line) {
            return line.find(file) != std::string::npos;
        });
        // Opening, reading and writing all use the store, yet only one line may name the file.
        EXPECT_EQ(naming, 1);
        host::Preferences preferences(folder.Path() + "/config/");
        EXPECT_EQ(preferences.ReadInteger("com.tarvix.orrindel", "k"), 7);
        // The marker is 1 because this run never called WriteToRegistry. Finding both keys shows
        // that the file is readable again.
        EXPECT_EQ(preferences.ReadInteger("com.tarvix.orrindel", "InProgress"), 1);
    }
}

}  // namespace
}  // namespace Kavo::testing
