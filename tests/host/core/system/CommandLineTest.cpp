/*
 * Feeds argument lists to the command line parser and checks both the options it fills in and the
 * exit code it returns. An empty result goes with arguments that were accepted; a value is the
 * code to leave with, zero for help and something else for a refusal. Each case starts from fresh
 * options, so nothing carries over from one list to the next.
 */
#include "host/core/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

// Puts a program name in front, as argv has one, and discards what the parser prints. Both
// captures must be ended before the next call, since googletest allows one capture of a stream at
// a time.
std::optional<int> Parse(std::vector<const char*> args, Options& options) {
    args.insert(args.begin(), "fenk");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto exit = ParseCommandLine(int(args.size()), args.data(), options, "Fenk");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return exit;
}

TEST(CommandLine, ReadsEveryOptionOfTheHost) {
    Options options;
    auto exit = Parse({"--art", "2048", "--fullscreen", "--gles1", "--user-dir", "/tmp/u", "--resources", "/r", "--set",
                       "drivers.ios.use_displaylink=0", "--set", "Title=a=b", "--set", "Empty=", "--dev-keys",
                       "https://example.org/x"},
                      options);
    EXPECT_FALSE(exit);
    EXPECT_EQ(options.art, 2048);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_TRUE(options.gles1);
    EXPECT_EQ(options.userDir, "/tmp/u");
    EXPECT_EQ(options.resources, "/r");
    using Pair = std::pair<std::string, std::string>;
    // A setting is split at its first equals sign, so Title=a=b gives the value a=b, and Empty=
    // gives an empty value. The order of the command line is kept.
    EXPECT_EQ(options.settings,
              (std::vector<Pair>{{"drivers.ios.use_displaylink", "0"}, {"Title", "a=b"}, {"Empty", ""}}));
    EXPECT_TRUE(options.devKeys);
    EXPECT_EQ(options.url, "https://example.org/x");
}

TEST(CommandLine, LeavesTheDefaultsWithoutOptions) {
    Options options;
    EXPECT_FALSE(Parse({}, options));
    EXPECT_EQ(options.art, 0);
    EXPECT_FALSE(options.fullscreen || options.gles1 || options.devKeys);
    EXPECT_TRUE(options.userDir.empty() && options.resources.empty() && options.url.empty());
    EXPECT_TRUE(options.settings.empty());
}

TEST(CommandLine, RefusesWhatItCannotTakeAndAnswersHelpWithZero) {
    // In turn: an art size that is not accepted, a setting without an equals sign, one without a
    // name, an unknown option, and two addresses where one is the limit.
    const std::vector<std::vector<const char*>> bad = {
        {"--art", "800"}, {"--set", "novalue"}, {"--set", "=v"}, {"--frobnicate"}, {"a", "b"},
    };
    for (const auto& args : bad) {
        Options options;
        auto exit = Parse(args, options);
        ASSERT_TRUE(exit) << args[0];
        EXPECT_NE(*exit, 0) << args[0];
    }
    Options options;
    // An empty optional does not equal 0, so this also checks that help asks to leave.
    EXPECT_EQ(Parse({"--help"}, options), 0);
}

}  // namespace
}  // namespace host
