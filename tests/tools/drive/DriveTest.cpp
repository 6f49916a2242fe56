#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/Input.h"
#include "tests/host/net/support/LoopbackServer.h"
#include "tools/drive/DriveScript.h"

namespace fs = std::filesystem;

namespace {

struct DriveResult {
    int exitCode;
    std::string out;
    std::string err;
};

/// Runs the drive program over a script in a folder of its own, as a player of the tool would.
DriveResult Drive(const fs::path& folder, const std::string& script, const std::string& options = {}) {
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << script;
    // The program draws through Mesa, which unloads its driver at the end with what it keeps for the process, so a
    // leak check of the child could not name (or set aside) those blocks: the child runs without one.
    const std::string command = "cd " + folder.string() + " && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                                FENK_DRIVE_PROGRAM + " --user-dir " + (folder / "user").string() + " " + options +
                                " script.txt > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    auto read = [&](const char* name) {
        std::ifstream file(folder / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    return {WEXITSTATUS(status), read("out.txt"), read("err.txt")};
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DriveRun : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("drive-" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(DriveRun, AScriptRunTwiceGivesTheSameStateAndTheSamePicture) {
    // The loading thread runs on the wall clock, the script on ticks: the wait is long enough for the loading to
    // have finished on a busy machine, so that both runs compare the same loaded title.
    const std::string script = "wait 1500\ntype xbristlog\nkey Escape\nstate\nshot a.png\nquit\n";
    const DriveResult first = Drive(root / "one", script);
    const DriveResult second = Drive(root / "two", script);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.out.rfind("{\"tick\":", 0), 0u) << first.out;
    EXPECT_NE(first.out.find("\"mode\":0,\"scene\":0"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\"loading\":1.000"), std::string::npos) << first.out;
    const std::string picture = Bytes(root / "one" / "a.png");
    ASSERT_GT(picture.size(), 24u);
    EXPECT_EQ(picture, Bytes(root / "two" / "a.png"));
    // The PNG's header: 1024 by 768.
    EXPECT_EQ(picture.substr(16, 8), std::string("\0\0\x04\0\0\0\x03\0", 8));
}

TEST_F(DriveRun, APlayerMadeByTheScriptStartsTheFirstLevelAndIsThereNextRun) {
    const DriveResult made = Drive(root / "p", "state\nplayer Ann\nstate\nstart 0 1\nwait 50\nstate\nquit\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::istringstream lines(made.out);
    std::string before, after, playing;
    std::getline(lines, before);
    std::getline(lines, after);
    std::getline(lines, playing);
    EXPECT_NE(before.find("\"player\":null"), std::string::npos) << before;
    EXPECT_NE(after.find("\"player\":\"Ann\""), std::string::npos) << after;
    EXPECT_NE(playing.find("\"level\":1,\"player\":\"Ann\""), std::string::npos) << playing;
    EXPECT_EQ(playing.find("\"scene\":0"), std::string::npos) << "the level is on: " << playing;
    EXPECT_NE(playing.find("\"screen\":\"board\""), std::string::npos) << "the menu went: " << playing;
    // The player list was saved: the next run names the same player again, and makes no second one.
    const DriveResult again = Drive(root / "p", "player ann\nstate\nquit\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("\"player\":\"Ann\""), std::string::npos) << again.out;
}

TEST_F(DriveRun, AutoplayTakesTheFirstLevelToItsAwardAlikeTwiceAndStopsAtOnceInAModeWithoutMoves) {
    const std::string script = "player Ann\nwait 600\nstart 0 1\nautoplay\nstate\nquit\n";
    const DriveResult first = Drive(root / "one", script);
    const DriveResult second = Drive(root / "two", script);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    // One line when the award is taken, one for the script's own state: the same board, in play, still on level 1.
    std::istringstream lines(first.out);
    std::string ended, after;
    std::getline(lines, ended);
    std::getline(lines, after);
    EXPECT_EQ(ended.substr(ended.find(',')), after.substr(after.find(','))) << "nothing moves between the two";
    EXPECT_NE(ended.find("\"mode\":0,\"scene\":3,\"level\":1,"), std::string::npos) << ended;
    EXPECT_NE(ended.find("\"tutorial\":4,"), std::string::npos) << ended;
    EXPECT_NE(ended.find("\"intro\":-1,"), std::string::npos) << ended;

    const DriveResult none = Drive(root / "none", "player Ann\nwait 600\nstart 70\nautoplay\nstate\nquit\n");
    EXPECT_EQ(none.exitCode, 2) << none.err;
    EXPECT_NE(none.err.find("autoplay: no moves for mode 70 yet"), std::string::npos) << none.err;
    EXPECT_EQ(none.out, "") << "the script stops at the autoplay line";
}

TEST_F(DriveRun, AFirstStartAsksForANameUntilOneIsGivenAndKeepsThePlayer) {
    // The title hands over, the menu opens the name box once its opening has played; an empty name brings the
    // message up over it.
    const DriveResult first =
        Drive(root / "f", "wait 600\nkey Enter\nwait 200\nstate\nkey Enter\nwait 5\nstate\nkey Enter\nwait 5\n"
                          "state\ntype Bob\nkey Enter\nwait 100\nstate\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::istringstream lines(first.out);
    std::string opened, asked, again, named;
    std::getline(lines, opened);
    std::getline(lines, asked);
    std::getline(lines, again);
    std::getline(lines, named);
    EXPECT_NE(opened.find("\"dialogs\":[30]"), std::string::npos) << opened;
    EXPECT_NE(opened.find("\"player\":null"), std::string::npos) << opened;
    EXPECT_NE(asked.find("\"dialogs\":[30,33]"), std::string::npos) << asked;
    EXPECT_NE(again.find("\"dialogs\":[30]"), std::string::npos) << again;
    EXPECT_NE(again.find("\"name\":\"\""), std::string::npos) << "the box was emptied: " << again;
    EXPECT_NE(named.find("\"dialogs\":[]"), std::string::npos) << named;
    EXPECT_NE(named.find("\"player\":\"Bob\""), std::string::npos) << named;
    EXPECT_NE(named.find("\"sign\":0"), std::string::npos) << "the sign dropped again: " << named;
    EXPECT_EQ(fs::file_size(root / "f" / "user" / "data" / "userdata" / "users.dat"), 23u);

    const DriveResult next = Drive(root / "f", "wait 600\nkey Enter\nwait 20\nstate\nquit\n");
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.out.find("\"dialogs\":[],"), std::string::npos) << next.out;
    EXPECT_NE(next.out.find("\"player\":\"Bob\""), std::string::npos) << next.out;
}

TEST_F(DriveRun, ABadLineStopsTheScriptBeforeAnythingRuns) {
    const DriveResult run = Drive(root / "bad", "state\ntap 10\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("script.txt:2: tap takes 2 arguments"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(root / "bad" / "user"));
}

TEST_F(DriveRun, ThePushSecretStaysOutOfTheLogTheErrorStreamAndTheState) {
    // The service refuses the credentials once, then drops the connection of the next registration.
    std::atomic<int> seen = 0;
    testnet::LoopbackServer server([&](const testnet::SeenRequest&) {
        if (seen++ == 0) return testnet::Reply::Text(401, "Unauthorized", "application/json", R"({"error":"no"})");
        return testnet::Reply::Of(testnet::Reply::Kind::ResetMidBody, std::string(400, 'x'));
    });
    const std::string secret = "Zq81mVe0Lk3TsW9";
    const DriveResult run =
        Drive(root / "push", "wait 30\ntoken 01abff\nwait 120\nstate\ntoken 02cdee\nwait 120\nstate\nquit\n",
              "--set online.push_url=" + server.Url("/push/1.0") + " --set online.ca_file=" +
                  testnet::TestCertificates::Get().caFile + " --set online.push_client_secret=" + secret);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests().front().target, "/push/1.0/registration");
    EXPECT_NE(run.out.find("\"tick\""), std::string::npos);
    for (const std::string& word : {secret, std::string("4Q7mWx2093LBd8K"), std::string("tulipgardenz417#8")}) {
        EXPECT_EQ(run.out.find(word), std::string::npos) << word;
        EXPECT_EQ(run.err.find(word), std::string::npos) << word;
    }
}

TEST(DriveScript, EachCommandIsCheckedWhole) {
    struct Case {
        const char* line;
        const char* error;  // empty: accepted
    };
    for (const Case& c : {
             Case{"wait 5", ""},
             Case{"wait -1", "TICKS must be 0 to 100000000"},
             Case{"tap 1023 767", ""},
             Case{"tap 1024 0", "X must be 0 to 1023"},
             Case{"drag 1 2 3", "drag takes 4 arguments"},
             Case{"type glimmer box", ""},
             Case{"type", "type takes a text"},
             Case{"key Escape", ""},
             Case{"key q", ""},
             Case{"key Esc", "no key is named Esc"},
             Case{"shot a.bmp", "shot takes a file name ending in .png"},
             Case{"start 0 12", ""},
             Case{"start 128", "MODE must be 0 to 127"},
             Case{"autopilot", "unknown command autopilot"},
             Case{"state now", "state takes 0 arguments"},
             Case{"player Ann Lee", ""},
             Case{"player  ", "player takes a name"},
             Case{"token 01abFF", ""},
             Case{"completions 2", ""},
             Case{"completions -1", "COUNT must be 0 to 2147483647"},
             Case{"token 01a", "token takes 2 to 512 hex digits"},
             Case{"token 0g", "token takes 2 to 512 hex digits"},
         }) {
        try {
            drive::ParseLine(c.line, 7);
            EXPECT_STREQ(c.error, "") << c.line;
        } catch (const drive::ScriptError& error) {
            EXPECT_EQ(error.line, 7);
            EXPECT_EQ(error.reason, c.error) << c.line;
        }
    }
    const std::vector<drive::Command> script =
        drive::ParseScript("# comment\n\ntype glimmer box  \nkey Left\nplayer Ann Lee \n");
    ASSERT_EQ(script.size(), 3u);
    EXPECT_EQ(script[0].text, "glimmer box");
    EXPECT_EQ(script[0].line, 3);
    EXPECT_EQ(script[1].key, static_cast<uint8_t>(host::Key::Left));
    EXPECT_EQ(script[2].text, "Ann Lee");
    EXPECT_EQ(drive::ParseLine("token 01abFF", 1)->text, std::string("\x01\xAB\xFF", 3));
}

}  // namespace

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// The cross-promotion pages over loopback TLS: the English page holds three links stacked 100 points high, each a
/// block of its own colour; below "/moved" the page moves to another loopback page, below "/plain" to http.
testnet::Reply GamesPage(const testnet::SeenRequest& request, const std::string& base) {
    if (request.target.rfind("/moved/", 0) == 0) return testnet::Reply::Redirect(302, base + "/elsewhere");
    if (request.target.rfind("/plain/", 0) == 0) return testnet::Reply::Redirect(302, "http://127.0.0.1/x");
    if (request.target == "/games/en/orrindel/ios/ipad") {
        return testnet::Reply::Text(
            200, "OK", "text/html",
            "<html><body style=\"margin:0;background:#ffffff\">"
            "<a href=\"/x/TARVIX_BACK\" style=\"display:block;height:100px;background:#ff0000\">Back</a>"
            "<a href=\"https://other.example/\" style=\"display:block;height:100px;background:#00ff00\">Other</a>"
            "<a href=\"/games/en/orrindel/ios/ipad\" style=\"display:block;height:100px;background:#0000ff\">"
            "Again</a></body></html>");
    }
    return testnet::Reply::Text(404, "Not Found", "text/plain", "no");
}

std::string PixelHex(const fs::path& png, int x, int y) {
    const std::string command =
        "convert " + png.string() + " -format '%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]' info:";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    return out.substr(0, 6);
}

TEST_F(DriveRun, TheMoreGamesPageOpensInTheWebViewItsLinksChooseTheirWayAndTheBackLinkCloses) {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    std::string base;
    testnet::LoopbackServer server([&](const testnet::SeenRequest& request) { return GamesPage(request, base); });
    base = server.Url("");
    const std::string page = base + "/games/en/orrindel/ios/ipad";
    const std::string options =
        "--set online.more_games_page_url=" + base + " --set online.ca_file=" + testnet::TestCertificates::Get().caFile;
    // The sign at the menu's left edge; then, over the page: the foreign link, the page's own address, and the
    // back link.
    const std::string script = "network on\nplayer Ann\nwait 600\nkey Enter\nwait 300\ntap 90 530\nwait 10\nstate\n"
                               "wait 100\nstate\nshot page.png\n"
                               "tap 500 150\nwait 50\nstate\ntap 500 250\nwait 50\nstate\n"
                               "tap 500 50\nwait 150\nstate\nquit\n";
    const DriveResult run = Drive(root / "m", script, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    // Growing: the view is in, part way, and nothing has been asked for yet.
    EXPECT_NE(lines[0].find("\"open\":true"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"view\":true,\"scale\":0."), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"shown\":\"\""), std::string::npos) << lines[0];
    // Grown and loaded inside: the spinner is gone and nothing left the game.
    EXPECT_NE(lines[1].find("\"scale\":1.000,\"spinner\":false,\"complete\":false,\"error\":false"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find("\"shown\":\"" + page + "\",\"loading\":false"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"opened\":[]"), std::string::npos) << lines[1];
    // The shot shows the page upright over the menu: its red, green and blue bands from the top.
    EXPECT_EQ(PixelHex(root / "m" / "page.png", 900, 50), "FF0000");
    EXPECT_EQ(PixelHex(root / "m" / "page.png", 900, 150), "00FF00");
    EXPECT_EQ(PixelHex(root / "m" / "page.png", 900, 250), "0000FF");
    // A foreign link goes to the opener and the overlay stays.
    EXPECT_NE(lines[2].find("\"opened\":[\"https://other.example/\"]"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("\"view\":true"), std::string::npos) << lines[2];
    // The page's own address loads inside, and nothing more leaves the game.
    EXPECT_NE(lines[3].find("\"shown\":\"" + page +
                            "\",\"loading\":false},\"badge\":false,\"news\":false,"
                            "\"opened\":[\"https://other.example/\"]"),
              std::string::npos)
        << lines[3];
    // Back: the page closed and the menu returned to its main page.
    EXPECT_NE(lines[4].find("\"open\":false,\"overlay\":{\"view\":false"), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find("\"x\":-1024,"), std::string::npos) << lines[4];

    // A page that moves to another loopback page: the hop is asked about and reaches the opener unfetched; a page
    // that moves to http loads nothing and fails.
    const std::string open =
        "network on\nplayer Ann\nwait 600\nkey Enter\nwait 300\ntap 90 530\nwait 100\nstate\nquit\n";
    const std::string authority = " --set online.ca_file=" + testnet::TestCertificates::Get().caFile;
    const DriveResult moved =
        Drive(root / "mv", open, "--set online.more_games_page_url=" + base + "/moved" + authority);
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_NE(moved.out.find("\"opened\":[\"" + base + "/elsewhere\"]"), std::string::npos) << moved.out;
    const DriveResult plain =
        Drive(root / "pl", open, "--set online.more_games_page_url=" + base + "/plain" + authority);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("\"error\":true"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("\"opened\":[]"), std::string::npos) << plain.out;
    for (const testnet::SeenRequest& request : server.Requests()) {
        EXPECT_NE(request.target, "/elsewhere") << "a refused hop is never fetched";
    }

    // Without a page address the sign only says it cannot connect.
    const DriveResult unset = Drive(root / "n", "network on\nplayer Ann\nwait 600\nkey Enter\nwait 300\n"
                                                "tap 90 530\nwait 10\nstate\nquit\n");
    ASSERT_EQ(unset.exitCode, 0) << unset.err;
    EXPECT_NE(unset.out.find("\"dialogs\":[58]"), std::string::npos) << unset.out;
    EXPECT_NE(unset.out.find("\"open\":false"), std::string::npos) << unset.out;
}

TEST_F(DriveRun, APageThatNeverComesStepsAsideForTheMenusBackButton) {
    const std::string script = "network on\nplayer Ann\nwait 600\nkey Enter\nwait 300\ntap 90 530\nwait 100\n"
                               "state\ntap 900 100\nwait 150\nstate\nquit\n";
    const std::string nobody = "https://127.0.0.1:" + std::to_string(testnet::ClosedPort());
    const DriveResult run = Drive(root / "f", script, "--set online.more_games_page_url=" + nobody);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_NE(lines[0].find("\"complete\":true,\"error\":true"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"open\":false,\"overlay\":{\"view\":false"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"x\":-1024,"), std::string::npos) << lines[1];
}

TEST_F(DriveRun, ThePageAddressNamesThePreferredLanguageAndTheDisplay) {
    struct Case {
        const char* locale;
        const char* art;
        const char* ending;
    };
    const std::string nobody = "https://127.0.0.1:" + std::to_string(testnet::ClosedPort());
    const std::string script =
        "network on\nplayer Ann\nwait 600\nkey Enter\nwait 300\ntap 90 530\nwait 10\nstate\nquit\n";
    int run = 0;
    for (const Case& c : {Case{"fr_FR.UTF-8", "2048", "/games/fr/orrindel/ios/ipad3"},
                          Case{"C.UTF-8", "1024", "/games/en/orrindel/ios/ipad"}}) {
        unsetenv("LANGUAGE");
        setenv("LC_ALL", c.locale, 1);
        const DriveResult result = Drive(root / std::to_string(run++), script,
                                         std::string("--art ") + c.art + " --set online.more_games_page_url=" + nobody);
        unsetenv("LC_ALL");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("\"page\":\"" + nobody + c.ending + "\""), std::string::npos) << result.out;
    }
}

TEST_F(DriveRun, APlayerWhoFinishedTheAdventureTwiceLandsOnTheAwardForTheSecondLife) {
    const DriveResult run =
        Drive(root / "c", "player Ann\ncompletions 2\nwait 600\nkey Enter\nwait 800\nstate\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"screen\":\"award\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"rows\":1,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"achievements\":[28]"), std::string::npos) << run.out;
}

/// The number after a key of a state line, such as "\"money\":".
int64_t NumberAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size()));
}

TEST_F(DriveRun, TheShopsFirstVisitOpensFromTheAwardOfThePresentAndIsPlayedThroughAsAPlayerWould) {
#ifdef FENK_SANITIZED_BUILD
    GTEST_SKIP() << "a whole level played twice takes too long under the sanitizers; the debug build plays it";
#endif
    // Level 24 played to its end: the narrator's seed-slot offer declined, six seeds chosen, the water warning
    // passed, the field filled and every wave sent by the development key, the rest played by the automatic player;
    // the last zombie drops the present where it falls. The first run finds it, the second taps it there: its award
    // screen's continue opens the shop on its introduction.
    std::string level = "player Ann\nwait 600\nstart 0 24\nwait 1500\ntap 500 300\nwait 100\ntap 500 300\nwait 100\n"
                        "tap 629 581\nwait 300\ntap 500 300\nwait 700\n";
    for (const int x : {150, 215, 282, 350, 417, 484}) level += "tap " + std::to_string(x) + " 225\nwait 60\n";
    level += "wait 40\ntap 544 24\nwait 500\ntap 422 459\nwait 800\ntype q\nautoplay\n";
    const DriveResult found = Drive(root / "one", level + "quit\n", "--dev-keys");
    ASSERT_EQ(found.exitCode, 0) << found.err;
    const std::string key = "\"coins\":[[25,";
    const size_t at = found.out.find(key);
    ASSERT_NE(at, std::string::npos) << "the present lies on the lawn: " << found.out;
    int presentX = 0;
    int presentY = 0;
    ASSERT_EQ(std::sscanf(found.out.c_str() + at + key.size(), "%d,%d]]", &presentX, &presentY), 2) << found.out;

    std::string script = level + "tap " + std::to_string(presentX) + " " + std::to_string(presentY) +
                         "\nwait 900\nstate\n"              // the present collected: the award screen
                         "tap 512 690\nwait 400\nstate\n";  // its continue: the shop, the narrator's first remark
    for (int i = 0; i < 8; ++i) script += "tap 600 300\nwait 5\n";
    script += "state\ntap 600 300\nwait 1\nstate\n"                         // the ninth tap reaches the gift
              "tap 600 300\nwait 200\ntap 600 300\nwait 30\nstate\n"        // the conversation over, the car open
              "tap 570 320\nwait 30\nstate\n"                               // the slot machine tapped: the offer
              "tap 361 555\nwait 30\nstate\n"                               // bought: the notice
              "tap 506 442\nwait 30\ntap 534 655\nwait 30\nstate\nquit\n";  // the notice closed, the shop left
    const DriveResult first = Drive(root / "two", script, "--dev-keys");
    ASSERT_EQ(first.exitCode, 0) << first.err;

    std::istringstream lines(first.out);
    std::vector<std::string> states;
    for (std::string line; std::getline(lines, line);) states.push_back(line);
    ASSERT_EQ(states.size(), 9u) << first.out;
    // The same script plays the level alike both times.
    EXPECT_EQ(states[0] + "\n", found.out);
    const std::string& award = states[1];
    EXPECT_NE(award.find("\"screen\":\"award\""), std::string::npos) << award;
    EXPECT_NE(award.find("\"level\":25,"), std::string::npos) << award;
    EXPECT_NE(award.find("\"award\":{\"type\":0,\"continue\":\"Continue\""), std::string::npos) << award;
    EXPECT_NE(award.find("\"moreWaysState\":0,"), std::string::npos) << award;

    const std::string& remark = states[2];
    EXPECT_NE(remark.find("\"dialogs\":[4]"), std::string::npos) << remark;
    EXPECT_NE(remark.find("\"moreWaysState\":1,"), std::string::npos) << "the introduction is due: " << remark;
    EXPECT_NE(remark.find("\"shop\":{\"page\":4,\"mode\":0,\"message\":301,"), std::string::npos) << remark;
    EXPECT_NE(remark.find("\"slots\":[\"31:ok\","), std::string::npos) << remark;
    EXPECT_NE(remark.find("\"introMessage\":-1,\"pulse\":-1,\"back\":false,\"prev\":false,\"next\":false,"
                          "\"notice\":false,\"moneyFalls\":false,\"slotMachinePurchases\":0}"),
              std::string::npos)
        << remark;
    EXPECT_NE(states[3].find("\"message\":309,"), std::string::npos) << "a tap a line: " << states[3];

    const std::string& gift = states[4];
    EXPECT_NE(gift.find("\"message\":310,"), std::string::npos) << gift;
    EXPECT_EQ(NumberAfter(gift, "\"money\":"), NumberAfter(remark, "\"money\":") + 1000) << gift;
    EXPECT_NE(gift.find("\"moneyFalls\":true"), std::string::npos) << gift;
    EXPECT_GE(NumberAfter(gift, "\"pulse\":"), 0) << "the slot machine pulses: " << gift;
    EXPECT_GT(NumberAfter(gift, "\"hatch\":"), 0) << "the car opens: " << gift;

    const std::string& open = states[5];
    EXPECT_NE(open.find("\"message\":-1,\"hatch\":0,"), std::string::npos) << open;
    EXPECT_GT(NumberAfter(open, "\"pulse\":"), 0) << open;
    EXPECT_NE(open.find("\"back\":false,\"prev\":false,\"next\":false,"), std::string::npos)
        << "the conversation's end turns nothing on in the introduction: " << open;
    EXPECT_NE(states[6].find("\"dialogs\":[4,63]"), std::string::npos) << states[6];
    EXPECT_NE(states[6].find("\"purchase\":31,"), std::string::npos) << states[6];

    const std::string& bought = states[7];
    EXPECT_NE(bought.find("\"dialogs\":[4,49]"), std::string::npos) << bought;
    EXPECT_NE(bought.find("\"mode\":1,"), std::string::npos) << bought;
    EXPECT_NE(bought.find("\"31:sold\""), std::string::npos) << bought;
    EXPECT_NE(bought.find("\"pulse\":-1,\"back\":true,\"prev\":false,\"next\":false,\"notice\":true,"),
              std::string::npos)
        << bought;
    EXPECT_NE(bought.find("\"slotMachinePurchases\":1}"), std::string::npos) << bought;
    EXPECT_EQ(NumberAfter(bought, "\"money\":"), NumberAfter(gift, "\"money\":") - 1000) << bought;

    const std::string& left = states[8];
    EXPECT_NE(left.find("\"screen\":\"board\",\"dialogs\":[],"), std::string::npos) << "the next level: " << left;
    EXPECT_NE(left.find("\"level\":25,"), std::string::npos) << left;
    EXPECT_NE(left.find("\"moreWaysState\":3,"), std::string::npos) << left;
    EXPECT_NE(left.find("\"shop\":null"), std::string::npos) << left;
}

TEST_F(DriveRun, TheCreditsMovieCoversTheShotUntilItsExitAndTheGameShowsAgain) {
    // From the award's Continue to the menu, its options dialog and the credits, which play their movie for a player
    // who has finished the adventure; Escape is the viewer's exit.
    const std::string script = "player Ann\ncompletions 2\nwait 600\nkey Enter\nwait 800\ntap 512 530\nwait 200\n"
                               "tap 884 487\nwait 150\ntap 512 454\nwait 300\nstate\nshot movie.png\n"
                               "key Escape\nwait 100\nstate\nshot text.png\nquit\n";
    const DriveResult run = Drive(root / "v", script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    // Under the movie the credits wait with no tune; the movie's sky is in the shot, not the black screen below it.
    EXPECT_NE(lines[0].find("\"screen\":\"credits\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"tune\":-1,"), std::string::npos) << lines[0];
    EXPECT_NE(PixelHex(root / "v" / "movie.png", 100, 50), "000000");
    // After the exit the text credits run to the day tune, and the shot is the game's frame again.
    EXPECT_NE(lines[1].find("\"tune\":1,"), std::string::npos) << lines[1];
    EXPECT_EQ(PixelHex(root / "v" / "text.png", 100, 50), "000000");
}

TEST(DriveScript, TheNetworkIsOnOrOff) {
    EXPECT_TRUE(drive::ParseLine("network on", 1)->online);
    EXPECT_FALSE(drive::ParseLine("network off", 1)->online);
    try {
        drive::ParseLine("network maybe", 3);
        ADD_FAILURE() << "accepted";
    } catch (const drive::ScriptError& error) {
        EXPECT_EQ(error.reason, "network takes on or off");
    }
}

}  // namespace
