/*
 * Checks how settings travel between the application's fields and the registry, which the
 * recording driver keeps as a store in memory. WriteToRegistry and ReadFromRegistry are compared
 * with that store key by key, including value kinds, call order and the hook that runs last. A
 * registry key must be set for anything to be read or kept. Later runs of the program are imitated
 * by copying one application's store into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

/// An application whose settings live under a registry key, as the game's do.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() { app.mRegKey = "Tarvix\\Orrindel"; }

    // Uses at, which throws for a key that was never written, so a missing setting fails the test
    // instead of comparing as a default.
    RecordingAppDriver::Value Stored(const std::string& key) { return app.Driver().mStore.at(key); }

    TestApp app;
};

TEST_F(SettingsTest, WritingStoresEveryFrameworkSettingOfItsKind) {
    // 0.857 x 100 is 85.7 and is stored as 85; rounding would give 86.
    app.mMusicVolume = 0.857;
    app.mSfxVolume = 0.5;
    // Three mutes, one of them automatic, leave two of the player's own. They are stored as the
    // switch 1, not as the count 2.
    app.mMuteCount = 3;
    app.mAutoMuteCount = 1;
    app.mWindowed = false;
    app.mPreferredX = 10;
    app.mPreferredHeight = 600;
    app.mCustomCursors = true;
    app.mWaitForVSync = true;
    app.WriteToRegistry();

    using V = RecordingAppDriver::Value;
    EXPECT_EQ(Stored("MusicVolume"), V(85));  // x100, truncated
    EXPECT_EQ(Stored("SfxVolume"), V(50));
    EXPECT_EQ(Stored("Muted"), V(1));
    // The stored mode is the inverse of mWindowed: 1 means full screen and 0 windowed.
    EXPECT_EQ(Stored("ScreenMode"), V(1));
    EXPECT_EQ(Stored("PreferredX"), V(10));
    // Positions and sizes that were never set are written as -1.
    EXPECT_EQ(Stored("PreferredY"), V(-1));
    EXPECT_EQ(Stored("PreferredWidth"), V(-1));
    EXPECT_EQ(Stored("PreferredHeight"), V(600));
    EXPECT_EQ(Stored("CustomCursors"), V(1));
    EXPECT_EQ(Stored("InProgress"), V(0));
    // Stored as a boolean, whereas CustomCursors above is stored as the integer 1; reading depends
    // on the kind.
    EXPECT_EQ(Stored("WaitForVSync"), V(true));
    // Comparing the whole list also catches a setting written twice or an extra one.
    EXPECT_EQ(
        app.Driver().mWriteOrder,
        (std::vector<std::string>{"MusicVolume", "SfxVolume", "Muted", "ScreenMode", "PreferredX", "PreferredY",
                                  "PreferredWidth", "PreferredHeight", "CustomCursors", "InProgress", "WaitForVSync",
                                  "LastVerCheckQueryTime"}));  // the framework layer adds the last
    EXPECT_EQ(app.Driver().mLog.back(), "AfterWritingSettings");
}

TEST_F(SettingsTest, OnlyThePlayersOwnMutesAreSavedAndReadingGivesThemBackAlone) {
    // With 2 of 2 mutes automatic nothing is the player's own, so 0 is stored; with 3 and 1 the
    // remainder of 2 is stored as 1.
    struct Case {
        int muteCount;
        int autoMuteCount;
        int stored;
    };
    for (const Case& c : {Case{2, 2, 0}, Case{3, 1, 1}, Case{0, 0, 0}}) {
        app.mMuteCount = c.muteCount;
        app.mAutoMuteCount = c.autoMuteCount;
        app.WriteToRegistry();
        EXPECT_EQ(Stored("Muted"), RecordingAppDriver::Value(c.stored)) << c.muteCount << "/" << c.autoMuteCount;
    }
    app.Driver().mStore["Muted"] = 1;
    app.mMuteCount = 3;
    app.mAutoMuteCount = 1;
    // The stored 1 replaces the total of 3, while the automatic count is not touched.
    app.ReadFromRegistry();
    EXPECT_EQ(app.mMuteCount, 1);
    EXPECT_EQ(app.mAutoMuteCount, 1);
}

TEST_F(SettingsTest, ReadingTakesStoredValuesAndLeavesMissingOnesAlone) {
    // A reference to the driver's own store, so entries set here are what the read will find.
    auto& store = app.Driver().mStore;
    store["MusicVolume"] = 85;
    store["ScreenMode"] = 0;
    store["PreferredWidth"] = 800;
    store["CustomCursors"] = 1;
    store["WaitForVSync"] = true;
    // Starts as full screen so that the stored 0 has to change it to windowed.
    app.mWindowed = false;
    app.ReadFromRegistry();

    EXPECT_TRUE(app.mReadFromRegistry);
    // The reverse of the write: 85 / 100.
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.85);  // not stored: unchanged
    EXPECT_TRUE(app.mWindowed);
    EXPECT_EQ(app.mPreferredWidth, 800);
    EXPECT_EQ(app.mPreferredX, -1);
    EXPECT_TRUE(app.Driver().mCustomCursors);
    EXPECT_TRUE(app.mCustomCursors);  // so that the next write keeps the switch
    EXPECT_TRUE(app.mWaitForVSync);
    // The list includes keys that were asked for but not found. InProgress comes last, after every
    // setting has been read.
    EXPECT_EQ(
        app.Driver().mReadOrder,
        (std::vector<std::string>{"MusicVolume", "SfxVolume", "Muted", "ScreenMode", "PreferredX", "PreferredY",
                                  "PreferredWidth", "PreferredHeight", "CustomCursors", "WaitForVSync", "InProgress"}));
    EXPECT_EQ(app.Driver().mLog.back(), "AfterReadingSettings");
}

TEST_F(SettingsTest, AStoredWindowedModeIsIgnoredWhileFullScreenIsForced) {
    // Without the forcing, this 0 would switch the application to windowed mode.
    app.Driver().mStore["ScreenMode"] = 0;
    app.mForceFullscreen = true;
    app.ReadFromRegistry();
    EXPECT_FALSE(app.mWindowed);
}

TEST_F(SettingsTest, TheInProgressMarkerTellsWhetherTheLastRunEndedCleanly) {
    // Reading also sets the marker: it looks at the old value first, then stores 1 to say that a
    // run has begun.
    app.ReadFromRegistry();
    EXPECT_TRUE(app.mLastShutdownWasGraceful);  // nothing stored yet
    EXPECT_EQ(Stored("InProgress"), RecordingAppDriver::Value(1));

    TestApp nextRun;  // a run that ended without writing its settings
    nextRun.mRegKey = app.mRegKey;
    // Copies the store with the marker still at 1, which is what a run that never wrote its
    // settings leaves behind.
    nextRun.Driver().mStore = app.Driver().mStore;
    nextRun.ReadFromRegistry();
    EXPECT_FALSE(nextRun.mLastShutdownWasGraceful);

    // Writing resets the marker to 0, so the next run sees a proper end.
    nextRun.WriteToRegistry();
    EXPECT_EQ(nextRun.Driver().mStore.at("InProgress"), RecordingAppDriver::Value(0));
    TestApp cleanRun;
    cleanRun.mRegKey = app.mRegKey;
    cleanRun.Driver().mStore = nextRun.Driver().mStore;
    // Suppression stops only the writing of the marker; the old value is still read and judged.
    cleanRun.mSuppressInProgressMarker = true;
    cleanRun.ReadFromRegistry();
    EXPECT_TRUE(cleanRun.mLastShutdownWasGraceful);
    EXPECT_EQ(cleanRun.Driver().mStore.at("InProgress"), RecordingAppDriver::Value(0));  // suppressed
}

TEST_F(SettingsTest, TheRegistryKeyComesFromItsPropertyAndWithoutOneNothingIsReadOrKept) {
    // The property takes precedence over the key that the fixture has already set.
    app.SetString("RegistryKey", L"Maker\\Product");
    app.ReadFromRegistry();
    EXPECT_EQ(app.mRegKey, "Maker\\Product");

    TestApp keyless;
    // Had this been read, the music volume would be 0.1; it stays at 0.85 because there is no key
    // to read under.
    keyless.Driver().mStore["MusicVolume"] = 10;
    keyless.ReadFromRegistry();
    EXPECT_TRUE(keyless.mReadFromRegistry);
    EXPECT_DOUBLE_EQ(keyless.mMusicVolume, 0.85);
    EXPECT_EQ(keyless.Driver().mStore.size(), 1u);  // no marker written
    keyless.WriteToRegistry();                      // still writes; the store keeps nothing
    EXPECT_EQ(keyless.Driver().mLog.back(), "AfterWritingSettings");
    EXPECT_EQ(keyless.Driver().mStore.size(), 1u);
}

TEST_F(SettingsTest, RegistryValuesKeepTheirKind) {
    int number = 0;
    std::string text = "unchanged";
    bool flag = false;
    ASSERT_TRUE(app.RegistryWriteInteger("k", 7));
    EXPECT_TRUE(app.RegistryReadInteger("k", &number));
    EXPECT_EQ(number, 7);
    // A read of the wrong kind fails and leaves the output alone, so callers can pass in a
    // variable that already holds their default.
    EXPECT_FALSE(app.RegistryReadString("k", &text));
    EXPECT_EQ(text, "unchanged");
    // An absent key behaves the same way as one of another kind.
    EXPECT_FALSE(app.RegistryReadBoolean("absent", &flag));
    ASSERT_TRUE(app.RegistryWriteBoolean("b", true));
    ASSERT_TRUE(app.RegistryWriteString("s", "text"));
    EXPECT_TRUE(app.RegistryReadBoolean("b", &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(app.RegistryReadString("s", &text));
    EXPECT_EQ(text, "text");
}

}  // namespace
}  // namespace Kavo::Testing
