/*
 * Checks how the folders follow from the options, the environment and the path of the executable,
 * and how the screen's scale follows from the art size and the display. The folder tests use
 * invented paths in a fake environment and compare the resulting strings. An explicit option comes
 * before what the surroundings suggest, in both parts.
 */
#include "host/core/Folders.h"
#include "host/core/Screen.h"
#include "tests/host/core/system/FakeEnvironment.h"

#include <gtest/gtest.h>

#include <map>

namespace host {
namespace {

TEST(Folders, FollowXdgWithItsDefaultsBelowHome) {
    Options options;
    Folders set = ResolveFolders(options,
                                 FakeEnvironment({{"HOME", "/home/ann"},
                                                  {"XDG_DATA_HOME", "/data"},
                                                  {"XDG_CACHE_HOME", "/var/cache/ann/"},
                                                  {"XDG_CONFIG_HOME", "/etc/ann"}}),
                                 "/opt/fenk/bin/fenk");
    EXPECT_EQ(set.documents, "/data/fenk/");
    // The variable already ends in a slash and the others do not, yet each result has single
    // slashes and ends in one.
    EXPECT_EQ(set.caches, "/var/cache/ann/fenk/");
    EXPECT_EQ(set.config, "/etc/ann/fenk/");
    // Resources are found from the executable: /opt/fenk/bin/fenk leads to the resources folder
    // beside bin.
    EXPECT_EQ(set.resources, "/opt/fenk/resources/");

    // Unset, empty and relative variables are ignored, as the XDG rules say.
    Folders defaults = ResolveFolders(
        options, FakeEnvironment({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "relative"}, {"XDG_CACHE_HOME", ""}}),
        "/x/bin/fenk");
    EXPECT_EQ(defaults.documents, "/home/ann/.local/share/fenk/");
    EXPECT_EQ(defaults.caches, "/home/ann/.cache/fenk/");
    EXPECT_EQ(defaults.config, "/home/ann/.config/fenk/");
}

TEST(Folders, UserDirAndResourcesOverrideEverything) {
    Options options;
    options.userDir = "/tmp/run//one/";
    options.resources = "/srv/content";
    Folders set =
        ResolveFolders(options, FakeEnvironment({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}}), "/x/bin/fenk");
    // The doubled slash in the option is folded into one, and XDG_DATA_HOME has no say although it
    // is set.
    EXPECT_EQ(set.documents, "/tmp/run/one/data/");
    EXPECT_EQ(set.caches, "/tmp/run/one/cache/");
    EXPECT_EQ(set.config, "/tmp/run/one/config/");
    EXPECT_EQ(set.resources, "/srv/content/");
}

TEST(Screen, ScaleComesFromTheArtOrTheDisplay) {
    struct Case {
        int art, width, height;
        float scale;
    };
    // An art size of 0 leaves the choice to the display, and a display of 0 by 0 gives 1. Width
    // alone does not decide: 2560x1440 stays at 1, while 2048x1536 gives 2 either way round.
    const Case cases[] = {
        {2048, 0, 0, 2},    {1024, 4096, 2160, 1}, {0, 0, 0, 1},       {0, 1920, 1080, 1},
        {0, 2048, 1536, 2}, {0, 1536, 2048, 2},    {0, 2560, 1440, 1}, {0, 3840, 2160, 2},
    };
    for (const Case& c : cases) {
        // Comparing floats exactly is fine here, as 1 and 2 have exact representations.
        EXPECT_EQ(ChooseScreenScale(c.art, c.width, c.height), c.scale) << c.art << " " << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace host
