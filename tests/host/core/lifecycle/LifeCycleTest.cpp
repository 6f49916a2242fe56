/*
 * Feeds window events to LifeCycle and compares the complete list of application events that come
 * out. The parameterised test runs sequences that begin after launch; the single tests cover what
 * happens before launch and the launch address. Repeated window events must add nothing, because
 * events follow changes of state and not calls.
 */
#include "host/core/LifeCycle.h"
#include "tests/host/headless/Recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// The window events as values, so that a case can list them in order and the test can replay them
// through the matching calls.
enum class Feed : uint8_t { Shown, Hidden, FocusGained, FocusLost, Close };

struct Case {
    // Also becomes the end of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::vector<Feed> feeds;
    std::vector<std::string> events;  // after "launch"
};

class LifeCycleFeeds : public ::testing::TestWithParam<Case> {};

TEST_P(LifeCycleFeeds, GiveEachEventOncePerChangeOfState) {
    LifeRecorder recorder;
    int cancels = 0;
    // The cancel callback writes into the recorder's own list, which fixes its place in the order:
    // touches are cancelled before the application resigns.
    LifeCycle life([&] {
        ++cancels;
        recorder.events.push_back("cancel");
    });
    // Launching comes before the feeds, so nothing can be active yet and each case's list starts
    // after "launch".
    life.Launch(recorder);
    for (Feed feed : GetParam().feeds) {
        switch (feed) {
            case Feed::Shown:
                life.WindowShown();
                break;
            case Feed::Hidden:
                life.WindowHidden();
                break;
            case Feed::FocusGained:
                life.FocusGained();
                break;
            case Feed::FocusLost:
                life.FocusLost();
                break;
            case Feed::Close:
                life.Close();
                break;
        }
    }
    std::vector<std::string> expected{"launch"};
    expected.insert(expected.end(), GetParam().events.begin(), GetParam().events.end());
    // The whole list is compared, so an extra or repeated event fails as surely as a missing one.
    // Shown, FocusLost, FocusLost, FocusGained must give active, cancel, resign, active: the
    // second loss adds nothing.
    EXPECT_EQ(recorder.events, expected);
}

// SDL's own sequences: a shown window also gains the focus; an unmapped one is hidden, minimised and loses it;
// mapped again it is restored and shown.
INSTANTIATE_TEST_SUITE_P(
    Windows, LifeCycleFeeds,
    ::testing::Values(Case{"ShownWindowIsActiveWithoutAWindowManager", {Feed::Shown, Feed::FocusGained}, {"active"}},
                      Case{"FocusLostResignsAndFocusBackActivates",
                           {Feed::Shown, Feed::FocusLost, Feed::FocusLost, Feed::FocusGained},
                           {"active", "cancel", "resign", "active"}},
                      Case{"MinimisedResignsAndGoesToTheBackground",
                           {Feed::Shown, Feed::Hidden, Feed::Hidden, Feed::FocusLost},
                           {"active", "cancel", "resign", "background"}},
                      Case{"RestoredComesToTheForegroundAndActivates",
                           {Feed::Shown, Feed::Hidden, Feed::Shown, Feed::Shown, Feed::FocusGained},
                           {"active", "cancel", "resign", "background", "foreground", "active"}},
                      Case{"HiddenWhileInactiveOnlyGoesToTheBackground",
                           {Feed::Shown, Feed::FocusLost, Feed::Hidden},
                           {"active", "cancel", "resign", "background"}},
                      Case{"FocusWithoutAShownWindowChangesNothing", {Feed::FocusLost}, {}},
                      Case{"CloseTerminatesOnceAndEndsEverything",
                           {Feed::Shown, Feed::Close, Feed::Close, Feed::Hidden, Feed::Shown},
                           {"active", "terminate"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(LifeCycle, AWindowShownBeforeLaunchActivatesRightAfterIt) {
    LifeRecorder recorder;
    // No cancel callback is given. The next test loses the focus with a null callback too, so
    // resigning has to work without one.
    LifeCycle life(nullptr);
    // Nobody listens yet; the state is remembered and reported by `Launch`, after "launch" itself.
    life.WindowShown();
    life.Launch(recorder);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"launch", "active"}));
}

TEST(LifeCycle, TheLaunchAddressOpensAfterTheFirstActivationOnly) {
    LifeRecorder recorder;
    LifeCycle life(nullptr);
    // Held until the first "active", then handed over once: the second activation below comes
    // without it.
    life.SetLaunchUrl("https://example.org/news");
    life.Launch(recorder);
    life.WindowShown();
    life.FocusLost();
    life.FocusGained();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"launch", "active", "url https://example.org/news", "resign", "active"}));
}

TEST(LifeCycle, ACloseBeforeLaunchTellsNobody) {
    LifeRecorder recorder;
    LifeCycle life(nullptr);
    life.Close();
    // Launching after a close reports neither a launch nor a termination; the closed state is
    // visible through `IsTerminated` alone.
    life.Launch(recorder);
    EXPECT_TRUE(life.IsTerminated());
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
}  // namespace host
