#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/foundation/WallClock.h"
#include "framework/online/KavoTracker.h"
#include "framework/online/NotificationManager.h"
#include "framework/online/TarvixSharing.h"
#include "framework/platform/ios/KavoDevice.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/Host.h"
#include "tests/framework/online/support/OnlineTest.h"

namespace Kavo::Testing {
namespace {

namespace fs = std::filesystem;
using Bytes = TarvixSharing::Bytes;

class SharedStore : public OnlineTest {
protected:
    TarvixSharingImpl Store(const std::string& group = "QLX9.TarvixSharing") {
        return TarvixSharingImpl((userDir / "shared/").string(), group);
    }
};

TEST_F(SharedStore, ASecondWriteReplacesTheEntryAndReadsBack) {
    TarvixSharingImpl store = Store();
    ASSERT_TRUE(store.SetItemText("Notification", "local", "https://a.invalid/push/1.0", {}));
    ASSERT_TRUE(store.SetItemText("Notification", "local", "https://b.invalid/push/1.0", {1, 2, 3}));
    std::string text = "kept";
    Bytes data;
    ASSERT_TRUE(store.GetItemText("Notification", "local", &text, &data));
    EXPECT_EQ(text, "https://b.invalid/push/1.0");
    EXPECT_EQ(data, (Bytes{1, 2, 3}));
    text = "kept";
    EXPECT_FALSE(store.GetItemText("Notification", "other", &text, &data));
    EXPECT_EQ(text, "kept");
}

TEST_F(SharedStore, FoldersAndFilesAreTheOwnersAlone) {
    TarvixSharingImpl store = Store();
    ASSERT_TRUE(store.SetItem("Quillmarch", "device", {}, {9}));
    const fs::path file = store.EntryPath("Quillmarch", "device");
    EXPECT_EQ(file.filename().string(), "5175696c6c6d61726368_646576696365");  // hex of service, "_", hex of account
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SharedStore, WithoutAnIdentifierPrefixNothingIsStored) {
    EXPECT_EQ(TarvixSharing::AccessGroup(""), "");
    EXPECT_EQ(TarvixSharing::AccessGroup("QLX9"), "QLX9.TarvixSharing");
    TarvixSharingImpl store = Store("");
    std::string text;
    EXPECT_FALSE(store.SetItemText("Notification", "local", "x", {}));
    EXPECT_FALSE(store.GetItemText("Notification", "local", &text, nullptr));
    EXPECT_FALSE(fs::exists(userDir / "shared"));
    EXPECT_FALSE(TarvixSharing::Instance()->SetItemText("Notification", "local", "x", {}));
}

TEST_F(SharedStore, AnEntryWhoseLengthRunsPastItsEndIsNoEntry) {
    TarvixSharingImpl store = Store();
    ASSERT_TRUE(store.SetItem("s", "a", {1, 2}, {3}));
    const std::vector<uint8_t> good = EncodeSharedEntry({{1, 2}, {3}});
    ASSERT_TRUE(DecodeSharedEntry(good.data(), good.size()));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> longer = good;
    longer[4] = 200;  // the generic block claims 200 bytes
    std::vector<uint8_t> huge = good;
    huge[7] = 0x7F;
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    for (const Case& c : {Case{"length past the end", longer}, Case{"length past the limit", huge},
                          Case{"bytes after the data", trailing}, Case{"another kind", {'K', 'S', 'I', '2', 0}}}) {
        EXPECT_FALSE(DecodeSharedEntry(c.bytes.data(), c.bytes.size())) << c.name;
        std::ofstream(store.EntryPath("s", "a"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        Bytes generic{7};
        EXPECT_FALSE(store.GetItem("s", "a", &generic, nullptr)) << c.name;
        EXPECT_EQ(generic, Bytes{7}) << c.name;
    }
}

int64_t FixedNow() {
    return 1'700'000'000;
}

class Tracker : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        previous = SetWallClockSource(&FixedNow);
    }
    void TearDown() override {
        SetWallClockSource(previous);
        OnlineTest::TearDown();
    }
    host::Preferences& Prefs() { return runHost->GetPreferences(); }
    std::string Domain() const { return GetBundleIdentifier(); }
    WallClockReader previous = nullptr;
};

TEST_F(Tracker, TheFirstLaunchOfANewVersionCountsOneAndClearsTheRatingFlags) {
    KavoTracker::appLaunched();
    KavoTracker::appLaunched();
    EXPECT_EQ(KavoTracker::sharedInstance().launchCount(), 2);
    KavoTracker::appDidRate("https://example.invalid/rate");
    KavoTracker::appDidDeclineToRate();
    EXPECT_FALSE(KavoTracker::isAppReadyToRate());
    Prefs().WriteNarrow(Domain(), "kKavoAppCurrentVersion", "0.0.1");
    KavoTracker::appLaunched();
    EXPECT_EQ(KavoTracker::sharedInstance().launchCount(), 1);
    EXPECT_EQ(KavoTracker::sharedInstance().executionCount(), 1);
    EXPECT_TRUE(KavoTracker::isAppReadyToRate());
    EXPECT_EQ(Prefs().ReadNarrow(Domain(), "kKavoAppCurrentVersion"), GetBundleVersionString());
    EXPECT_EQ(Prefs().ReadNarrow(Domain(), "kKavoAppFirstLaunchDate"), "1700000000");
    EXPECT_EQ(runHost->OpenedUrls(), std::vector<std::string>{"https://example.invalid/rate"});
}

TEST_F(Tracker, AnEventAfterAnUpdateClearsTheFirstLaunchDateAndTheLaunchCount) {
    KavoTracker::appLaunched();
    Prefs().WriteNarrow(Domain(), "kKavoAppCurrentVersion", "0.0.1");
    KavoTracker::eventTriggered();
    EXPECT_EQ(KavoTracker::sharedInstance().eventCount(), 1);
    EXPECT_EQ(Prefs().ReadInteger(Domain(), "kKavoAppLaunchCount"), 0);
    EXPECT_EQ(Prefs().ReadNarrow(Domain(), "kKavoAppFirstLaunchDate"), "0");
    KavoTracker::eventTriggered();
    EXPECT_EQ(KavoTracker::sharedInstance().eventCount(), 2);
}

TEST_F(Tracker, GameCenterFlagsAndTheSignInResultAreStored) {
    EXPECT_FALSE(Prefs().ReadBoolean(Domain(), "kGameCenterAliasLoaded"));
    EXPECT_FALSE(KavoTracker::isGameCenterAliasLoaded());
    EXPECT_EQ(Prefs().ReadBoolean(Domain(), "kGameCenterAliasLoaded"), false);
    KavoTracker::appDidLoadGameCenterAlias();
    KavoTracker::appDidLoadGameCenterLeaderboards();  // a new load forgets the aliases
    EXPECT_TRUE(KavoTracker::isGameCenterLeaderboardsLoaded());
    EXPECT_FALSE(KavoTracker::isGameCenterAliasLoaded());
    EXPECT_EQ(KavoTracker::getGameCenterAuthenticationStatus(), 0);
    KavoTracker::appGameCenterAuthenticationFinished(std::nullopt);
    EXPECT_EQ(Prefs().ReadInteger(Domain(), "kGameCenterAuthError"), 1);
    KavoTracker::appGameCenterAuthenticationFinished(GameCenterError{-1009, "offline"});
    EXPECT_EQ(KavoTracker::getGameCenterAuthenticationStatus(), -1009);
}

struct StatusLog : INetworkStatusListener {
    std::vector<int> heard;
    void OnNetworkStatusChanged(int status) override { heard.push_back(status); }
};

class Reachability : public OnlineTest {};

TEST_F(Reachability, ListenersHearTheStatusAtOnceAndThenEachChange) {
    StatusLog first;
    StatusLog second;
    Driver().AddNetworkStatusListener(&first);
    Driver().AddNetworkStatusListener(&first);  // kept once, told twice
    Driver().AddNetworkStatusListener(&second);
    EXPECT_EQ(first.heard, (std::vector<int>{3, 3}));
    for (uint64_t at : {10, 20}) runHost->At(at, host::script::Reachability{host::NetworkReach::Direct});
    runHost->At(30, host::script::Reachability{host::NetworkReach::None});
    runHost->RunFor(50);
    EXPECT_EQ(first.heard, (std::vector<int>{3, 3, 2, 0}));
    EXPECT_EQ(second.heard, (std::vector<int>{3, 2, 0}));
    Driver().RemoveNetworkStatusListener(&first);
    Driver().RemoveNetworkStatusListener(&first);
    runHost->At(60, host::script::Reachability{host::NetworkReach::Direct});
    runHost->RunFor(20);
    EXPECT_EQ(first.heard.size(), 4u);
    EXPECT_EQ(second.heard.back(), 2);
    EXPECT_EQ(Driver().GetNetworkStatus(), 2);
}

TEST_F(Reachability, TheNetworkCheckSendsItsProbeOnlyToAnHttpsAddress) {
    testnet::LoopbackServer server(
        [](const testnet::SeenRequest&) { return testnet::Reply::Text(200, "OK", "text/html", "<p>up</p>"); });
    KavoDevice::connectedToNetwork();
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(server.RequestCount(), 0u);  // no address, no probe
    app->SetString(kNetworkProbeUrlKey, L"http://127.0.0.1/");
    KavoDevice::connectedToNetwork();
    PumpFor(std::chrono::milliseconds(100));
    app->SetString(kNetworkProbeUrlKey, StringToWString(server.Url("/probe")));
    KavoDevice::connectedToNetwork();
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    EXPECT_EQ(server.Requests().front().target, "/probe");
    EXPECT_EQ(server.Requests().front().method, "GET");
    // The probe's transaction goes with its answer; let it come before the driver does.
    EXPECT_TRUE(PumpUntil([] { return KavoDevice::ProbesInFlight() == 0; }));
}

TEST_F(Reachability, AProbeStillWaitingWhenTheDriverGoesIsReleasedWithIt) {
    testnet::LoopbackServer server(
        [](const testnet::SeenRequest&) { return testnet::Reply::Of(testnet::Reply::Kind::NeverAnswer); });
    app->SetString(kNetworkProbeUrlKey, StringToWString(server.Url("/probe")));
    KavoDevice::connectedToNetwork();
    KavoDevice::connectedToNetwork();
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 2; }));
    EXPECT_EQ(KavoDevice::ProbesInFlight(), 2);
    EndRun();
    EXPECT_EQ(KavoDevice::ProbesInFlight(), 0);
    MakeRun();
}

TEST_F(Reachability, ALocalNotificationFallsDueAndIsRecorded) {
    JsonDocument now;
    now.BeginObject();
    now.AddString("alertBody", "Your garden is thirsty");
    now.EndObject();
    JsonDocument later;
    later.BeginObject();
    later.AddInt64("fireDate", 4'000'000'000);
    later.AddString("alertBody", "much later");
    later.BeginObject("userInfo");
    later.BeginArray("sst");
    later.AddString("a");
    later.EndArray();
    later.EndObject();
    later.EndObject();
    NotificationManager::Instance()->ScheduleLocalNotification(now);
    NotificationManager::Instance()->ScheduleLocalNotification(later);
    runHost->RunFor(1500);
    const host::LocalNotifications& notes = runHost->GetLocalNotifications();
    ASSERT_EQ(notes.Fired().size(), 1u);
    EXPECT_EQ(notes.Fired().front().alertBody, "Your garden is thirsty");
    ASSERT_EQ(notes.Pending().size(), 1u);
    EXPECT_EQ(notes.Pending().front().userInfoJson, "{\"sst\":[\"a\"]}");
    NotificationManager::DestroyInstance();
}

}  // namespace
}  // namespace Kavo::Testing
