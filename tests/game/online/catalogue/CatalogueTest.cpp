// The cross-promotion catalogue client against the loopback TLS server: its addresses, a complete download with
// its version, marker and offline copy, and the failures that keep or discard a partial one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "framework/foundation/StringUtils.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/resources/ResourceManager.h"
#include "game/online/CacheStore.h"
#include "game/online/MoreGamesManager.h"
#include "game/online/MoreGamesWidget.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/game/online/support/LoopbackOnlineTest.h"
#include "tests/host/net/support/LoopbackServer.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Fenk {
namespace {

namespace fs = std::filesystem;
using testnet::Reply;
using testnet::SeenRequest;

// Counts what the manager reports and keeps the completion codes in order. Tests clear it by
// assignment, which leaves the address registered with the manager valid.
struct Heard final : MoreGamesListener {
    void ImageLoaded(Kavo::Image*) override { ++images; }
    void Cleared() override { ++cleared; }
    void ItemRemoved(MoreGamesItem*) override { ++removed; }
    void Complete(int32_t code) override { completes.push_back(code); }
    int images = 0, cleared = 0, removed = 0;
    std::vector<int32_t> completes;
};

class Catalogue : public testonline::LoopbackOnlineTest {
protected:
    void SetUp() override {
        // Made before the server starts, so the picture is ready for the first request. The
        // catalogue text is read when a request arrives, so a test may set it later.
        png = testonline::ConvertedPng("catalogue", "30x20", "green");
        StartServer("catalogue");
        StartRun(host::NetworkReach::Direct, "Tests\\Catalogue");
        app->SetString("online.more_games_catalogue_url", Kavo::StringToWString(server->Url("/")));
    }
    void TearDown() override {
        // The manager was given a pointer to the application, so it has to go before the run is
        // stopped.
        games.reset();
        StopRun();
        fs::remove_all(userDir);
    }
    Reply Answer(const SeenRequest& request) override {
        if (request.target == "/games/morvane3/ios/ipad") return Reply::Text(200, "OK", "application/json", catalogue);
        // The prefix serves /p1.png, /p3.png and /pbg.png alike. "/missing.png" does not match and
        // falls through to the 404.
        if (request.target.rfind("/p", 0) == 0) return Reply::Text(200, "OK", "image/png", png);
        return Reply::Text(404, "Not Found", "text/plain", "");
    }
    // The two alignments differ on purpose: "Center" is understood and "middle" is not.
    std::string Item(const std::string& picture) const {
        return R"({"display_name": "Game", "url": "https://store.example/g", "image": ")" + server->Url(picture) +
               R"(", "image_x": "Center", "image_y": "middle", "width": 100})";
    }
    // False means that the request was refused or the loop ran out of time. A download that failed
    // still returns true, because it too ends with the manager no longer busy.
    bool Download(const std::string& language = "en") {
        // The new manager is constructed before the assignment destroys the previous one, so for a
        // moment both exist.
        games = std::make_unique<MoreGamesManager>(app.get(), "morvane3", language);
        games->AddListener(&heard);
        if (!games->RequestCatalogue()) return false;
        return PumpUntil([this] { return !games->IsBusy(); });
    }
    // Reads the registry directly instead of asking the manager, and gives -1 when no version was
    // stored.
    int CachedVersion() {
        int value = -1;
        app->RegistryReadInteger(MoreGamesManager::kCachedVersionKey, &value);
        return value;
    }

    std::string png, catalogue;
    std::unique_ptr<MoreGamesManager> games;
    Heard heard;
};

// English is the default and adds nothing to the path; another language becomes its first part, as
// in "fr/games/".
TEST_F(Catalogue, TheAddressLeavesEnglishOutAndNamesOtherLanguages) {
    const std::string base = server->Url("/");
    EXPECT_EQ(MoreGamesManager(app.get(), "morvane3", "en").BuildRequestPath(), base + "games/morvane3/ios/ipad");
    EXPECT_EQ(MoreGamesManager(app.get(), "morvane3", "fr").BuildRequestPath(), base + "fr/games/morvane3/ios/ipad");
}

TEST_F(Catalogue, ACompleteDownloadKeepsItsVersionMarkerAndOfflineCopy) {
    // Numbers may come as text, as with the version "12" and the gap "8", or as plain numbers like
    // the width. The 7 among the items is skipped, so two items remain.
    catalogue = R"({"manual_version_id": "12", "default_item_width": 300, "default_item_gap": "8",
                    "default_item_bg": ")" +
                server->Url("/pbg.png") + R"(", "skus": [)" + Item("/p1.png") + ", 7, " + Item("/p2.png") + "]}";
    ASSERT_TRUE(Download());
    ASSERT_EQ(games->GetItemCount(), 2);
    EXPECT_EQ(games->GetCachedVersion(), 12);
    EXPECT_EQ(CachedVersion(), 12);
    EXPECT_EQ(games->GetDefaultItemWidth(), 300);
    EXPECT_EQ(games->GetDefaultItemGap(), 8);
    const MoreGamesItem* item = games->GetItem(0);
    EXPECT_EQ(item->mUrl, "https://store.example/g");
    EXPECT_EQ(item->mAlignX, MoreGamesAlignment::Centre);
    // "middle" is not a known alignment, so the item keeps the unspecified value instead of
    // failing.
    EXPECT_EQ(item->mAlignY, MoreGamesAlignment::Unspecified);
    ASSERT_NE(item->mImage, nullptr);
    EXPECT_EQ(item->mImage->GetWidth(), 30);
    EXPECT_EQ(item->mBackgroundKind, MoreGamesBackground::Default);
    // An item without a background of its own points at the manager's default image; it does not
    // load a second one.
    EXPECT_EQ(item->mBackground, games->GetDefaultBackground());
    EXPECT_NE(item->mBackground, nullptr);
    const std::string caches = Kavo::GetCachesPath();
    EXPECT_EQ(fs::file_size(caches + "/moregames_offline/en/finish.ok"), 10u);
    // Two item pictures and the default background make three.
    EXPECT_EQ(heard.images, 3);
    ASSERT_FALSE(heard.completes.empty());
    EXPECT_EQ(heard.completes.back(), 0);
    EXPECT_GT(games->GetUpdateTime(), 0);

    // A second run finds every picture in the cache and asks the network for the catalogue only.
    const size_t before = server->RequestCount();
    ASSERT_TRUE(Download());
    EXPECT_EQ(server->RequestCount(), before + 1);
    EXPECT_NE(games->GetItem(1)->mImage, nullptr);
}

// A failed picture costs the item its image but not its place, as long as another item loads. When
// no item is left with a picture, the manager empties itself and reports the removal but no
// completion.
TEST_F(Catalogue, OneMissingPictureStillCompletesButTheOnlyItemFailingResets) {
    catalogue = R"({"skus": [)" + Item("/p1.png") + ", " + Item("/missing.png") + ", " + Item("/p3.png") + "]}";
    ASSERT_TRUE(Download());
    EXPECT_EQ(games->GetItemCount(), 3);
    EXPECT_EQ(games->GetItem(1)->mImage, nullptr);
    // The failed request stays listed with its item, so an item without an image can be told from
    // one that never asked for any.
    EXPECT_FALSE(games->GetItem(1)->mPendingRequests.empty());
    EXPECT_EQ(heard.completes.size(), 1u);
    EXPECT_FALSE(games->HasFailed());

    catalogue = R"({"manual_version_id": 13, "skus": [)" + Item("/missing.png") + "]}";
    // The first half left a completion behind, which would hide whether the reset reports one.
    heard = Heard{};
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Download());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("MOREGAMES: MoreGamesManager Reset()\n"), std::string::npos);
    EXPECT_EQ(games->GetItemCount(), 0);
    EXPECT_EQ(heard.removed, 1);
    EXPECT_TRUE(heard.completes.empty());
    EXPECT_NE(CachedVersion(), 13) << "the version is kept only by a complete download";
}

TEST_F(Catalogue, APageOrAServerErrorInPlaceOfTheCatalogueFails) {
    // The first body is not JSON at all. The second is valid JSON, but an array where an object is
    // expected.
    for (const std::string& body : {std::string("<html>portal</html>"), std::string("[1, 2]")}) {
        catalogue = body;
        heard = Heard{};
        // Ending is required here as well: a bad answer must not leave the manager busy.
        ASSERT_TRUE(Download());
        EXPECT_EQ(games->GetItemCount(), 0);
        EXPECT_TRUE(heard.completes.empty()) << body;
    }
}

// A member of the wrong type is treated as absent and its field keeps the default. The object
// still counts as an item, while the bare 6 and "seven" do not.
TEST_F(Catalogue, NumbersWhereTextsBelongAreSkipped) {
    catalogue = R"({"manual_version_id": 12.0, "default_item_gap": [1], "default_item_width": {}, "default_item_bg": 5,
                    "skus": [{"display_name": 1, "url": 2, "image": 3, "image_x": 4, "bg": 5}, 6, "seven"]})";
    ASSERT_TRUE(Download());
    ASSERT_EQ(games->GetItemCount(), 1);
    const MoreGamesItem* item = games->GetItem(0);
    EXPECT_EQ(item->mUrl, "");
    EXPECT_EQ(item->mDisplayName, L"");
    EXPECT_EQ(item->mImage, nullptr);
    EXPECT_EQ(item->mAlignX, MoreGamesAlignment::Unspecified);
    EXPECT_EQ(item->mBackgroundKind, MoreGamesBackground::None);
    EXPECT_EQ(server->RequestCount(), 1u) << "no picture address was given";
    EXPECT_NE(CachedVersion(), 12) << "12.0 is no version";
}

TEST_F(Catalogue, WithoutAnAddressOrANetworkNothingIsSent) {
    // The two reasons are tried one at a time: first an address without a network, then a network
    // without an address. In both cases RequestCatalogue itself refuses, so there is nothing to
    // pump.
    runHost->GetReachability().Report(host::NetworkReach::None);
    EXPECT_FALSE(Download());
    runHost->GetReachability().Report(host::NetworkReach::Direct);
    app->SetString("online.more_games_catalogue_url", L"");
    EXPECT_FALSE(Download());
    EXPECT_EQ(server->RequestCount(), 0u);
}

}  // namespace
}  // namespace Fenk

namespace Fenk {
namespace {

// The machine text overrides the size: 768 x 1024 is "ipad" on one machine and "ipadmini" on
// "iPad2,6", and 1536 x 2048 splits the same way. The phones here are told apart by their size
// alone.
TEST(MoreGamesPage, TheDeviceIsNamedByItsPortraitDisplay) {
    struct Case {
        int32_t width, height;
        const char* machine;
        const char* name;
    };
    for (const Case& c : {
             Case{768, 1024, "x86_64", "ipad"},
             Case{768, 1024, "iPad2,6", "ipadmini"},
             Case{1536, 2048, "x86_64", "ipad3"},
             Case{1536, 2048, "iPad2,7", "ipadmini"},
             Case{640, 1136, "x86_64", "iphone5"},
             Case{640, 960, "x86_64", "iphone4"},
             Case{320, 480, "x86_64", "iphone3g"},
         }) {
        EXPECT_EQ(MoreGamesWidget::DeviceName(c.width, c.height, c.machine), c.name) << c.width << " " << c.machine;
    }
}

}  // namespace
}  // namespace Fenk
