// The news feed client against the loopback TLS server: a day's download with its pictures, the offline copy, the
// failures that must end a download without touching that copy, and the choice of the item to show.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "framework/foundation/Random.h"
#include "framework/foundation/StringUtils.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "game/online/CacheStore.h"
#include "game/online/MoreInfoManager.h"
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

// A missing file reads as an empty string, so a caller that needs the file checks for that.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// What the server answers; tests change it between runs.
struct Feed {
    // Sent as a JSON answer with status 200 unless feedAsIs is set.
    std::string feed;
    Reply feedReply = Reply::Text(200, "OK", "application/json", "");
    // Makes the server send feedReply untouched, which allows error codes, other content types and
    // broken connections.
    bool feedAsIs = false;
    int bPictureStatus = 200;
};

// MakeRun and EndRun stand for the start and end of a process. Both leave the user directory in
// place, so a test can start again on the files of an earlier run.
class NewsFeed : public testonline::LoopbackOnlineTest {
protected:
    void SetUp() override {
        redPng = testonline::ConvertedPng("news", "60x40", "red");
        bluePng = testonline::ConvertedPng("news", "30x20", "blue");
        StartServer("news");
        // The feed mixes forms that must all be accepted: numbers as text, an id as number and as
        // text, and member names in different letter case. The bare text between the two items
        // must be passed over.
        served.feed =
            R"({"frequency": "3", "utcGenerated": "2026-01-01 00:00:00", "qlx2url": "https://store.example/sequel",
                          "ads": [{"id": 7, "IMAGE": ")" +
            server->Url("/a.png") + R"(", "Action": "https://example.org/a"},
                                  "skipped",
                                  {"id": "12", "image": ")" +
            server->Url("/b.png") + R"(", "utcEndTime": "2999-01-01 00:00:00"}]})";
        MakeRun();
    }
    void TearDown() override {
        EndRun();
        fs::remove_all(userDir);
    }
    void MakeRun(host::NetworkReach reach = host::NetworkReach::Direct) {
        StartRun(reach);
        app->SetString("online.news_base_url", Kavo::StringToWString(server->Url("/news/")));
        news = std::make_unique<MoreInfoManager>();
        // The handler writes into the fixture, which outlives the manager holding it.
        news->SetSequelLinkHandler([this](const std::string& link) { sequel = link; });
    }
    void EndRun() {
        // The manager goes first, because it works with the application that StopRun takes down.
        news.reset();
        StopRun();
    }
    Reply Answer(const SeenRequest& request) override {
        if (request.target == "/news/en/banners/orrindel/ios/ipad") {
            if (served.feedAsIs) return served.feedReply;
            return Reply::Text(200, "OK", "application/json", served.feed);
        }
        if (request.target == "/a.png") return Reply::Text(200, "OK", "image/png", redPng);
        if (request.target == "/b.png") {
            if (served.bPictureStatus != 200)
                return Reply::Text(served.bPictureStatus, "Not Found", "text/plain", "no");
            return Reply::Text(200, "OK", "image/png", bluePng);
        }
        return Reply::Text(404, "Not Found", "text/plain", "");
    }
    /// Starts the download and runs the loop until nothing is outstanding.
    bool Download() {
        news->BeginDownload(app.get(), "en");
        return PumpUntil([this] { return !news->HasPendingRequests(); });
    }
    std::string Caches() const { return Kavo::GetCachesPath(); }
    std::string OfflineFeed() const {
        // The address is turned into its offline path in place. A copy that does not exist gives
        // an empty text.
        std::string path = news->GetFeedAddress();
        MoreInfoStore().ToCachePath(path, true, "en");
        return ReadFile(path);
    }

    std::string redPng, bluePng;
    Feed served;
    std::unique_ptr<MoreInfoManager> news;
    std::string sequel;
};

TEST_F(NewsFeed, ADayDownloadKeepsItsItemsPicturesAndMarkerAndServesTheNextOfflineStart) {
    ASSERT_TRUE(Download());
    ASSERT_EQ(news->GetItemCount(), 2);
    EXPECT_EQ(news->GetFrequency(), 3);
    EXPECT_EQ(sequel, "https://store.example/sequel");
    EXPECT_EQ(news->GetItem(0)->mId, 7);
    EXPECT_EQ(news->GetItem(0)->mAction, "https://example.org/a");
    EXPECT_EQ(news->GetItem(1)->mId, 12);
    // An index outside the list gives null at both ends.
    EXPECT_EQ(news->GetItem(-1), nullptr);
    EXPECT_EQ(news->GetItem(2), nullptr);
    for (int i = 0; i < 2; ++i) ASSERT_NE(news->GetItem(i)->mImage, nullptr);
    EXPECT_EQ(news->GetItem(0)->mImage->GetWidth(), 60);

    // Both strings start as addresses and are replaced by cache paths in the two calls below.
    std::string a = server->Url("/a.png");
    std::string b = server->Url("/b.png");
    ASSERT_TRUE(MoreInfoStore().ToCachePath(a, false, ""));
    ASSERT_TRUE(MoreInfoStore().ToCachePath(b, false, ""));
    // The cache holds decoded pixels, not the PNG: 8 bytes of header and 4 per pixel make 9608
    // bytes for this picture and 2408 for the other.
    EXPECT_EQ(fs::file_size(a), 8u + 4u * 60 * 40);
    EXPECT_EQ(fs::file_size(b), 8u + 4u * 30 * 20);
    EXPECT_EQ(fs::file_size(Caches() + "/moreinfo/finish.ok"), 10u);
    EXPECT_EQ(fs::file_size(Caches() + "/moreinfo_offline/en/finish.ok"), 10u);
    const size_t requests = server->RequestCount();
    // One request for the feed and one for each of its two pictures.
    EXPECT_EQ(requests, 3u);

    // A new process without a network loads the same items from the offline copy and asks for nothing.
    EndRun();
    MakeRun(host::NetworkReach::None);
    // The loop is not pumped here: the offline copy has to be loaded by the time this call
    // returns.
    news->BeginDownload(app.get(), "en");
    ASSERT_EQ(news->GetItemCount(), 2);
    EXPECT_FALSE(news->HasPendingRequests());
    EXPECT_EQ(news->GetItem(1)->mId, 12);
    ASSERT_NE(news->GetItem(1)->mImage, nullptr);
    EXPECT_EQ(news->GetItem(1)->mImage->GetHeight(), 20);
    EXPECT_EQ(server->RequestCount(), requests);

    // A complete copy of another language is no copy of this one.
    EndRun();
    MakeRun(host::NetworkReach::None);
    news->BeginDownload(app.get(), "de");
    EXPECT_EQ(news->GetItemCount(), 0);
}

TEST_F(NewsFeed, AFailedLaterDownloadEndsAndLeavesTheOfflineCopyAlone) {
    ASSERT_TRUE(Download());
    const std::string offline = OfflineFeed();
    ASSERT_FALSE(offline.empty());
    // A server error, a page with a successful status, and a connection cut in the middle of a
    // good feed. None of them may become items or reach the offline copy.
    const Reply failures[] = {
        Reply::Text(500, "Internal Server Error", "text/html", "<html>down</html>"),
        Reply::Text(200, "OK", "text/html", "<html>sign in to the hotel network</html>"),
        Reply::Of(Reply::Kind::ResetMidBody, served.feed),
    };
    for (const Reply& failure : failures) {
        EndRun();
        MakeRun();
        served.feedAsIs = true;
        served.feedReply = failure;
        ASSERT_TRUE(Download());  // ends, no hang
        EXPECT_EQ(news->GetItemCount(), 0);
        // The whole text is compared, so a partial overwrite would show as well as a deletion.
        EXPECT_EQ(OfflineFeed(), offline);
    }
}

// A picture that cannot be fetched does not hold back the rest: the set is still marked complete
// and copied for offline use.
TEST_F(NewsFeed, AMissingPictureStillCompletesWithTheOtherItem) {
    served.bPictureStatus = 404;
    ASSERT_TRUE(Download());
    ASSERT_EQ(news->GetItemCount(), 2);
    EXPECT_NE(news->GetItem(0)->mImage, nullptr);
    EXPECT_EQ(news->GetItem(1)->mImage, nullptr);
    EXPECT_TRUE(fs::exists(Caches() + "/moreinfo_offline/en/finish.ok"));
}

TEST_F(NewsFeed, ACachedPictureThatDoesNotHoldItsPixelsIsFetchedAgain) {
    ASSERT_TRUE(Download());
    std::string a = server->Url("/a.png");
    ASSERT_TRUE(MoreInfoStore().ToCachePath(a, false, ""));
    // The first damage declares 0x7FFFFFFF x 2 pixels over 16 bytes. The second is the good file
    // without its last byte; it is read while the list is built, before the loop overwrites the
    // file.
    for (const std::string& damage : {std::string("\xFF\xFF\xFF\x7F\x02\x00\x00\x00", 8) + std::string(16, 'x'),
                                      ReadFile(a).substr(0, 8 + 4 * 60 * 40 - 1)}) {
        EndRun();
        MakeRun();
        std::ofstream(a, std::ios::binary | std::ios::trunc) << damage;
        // The feed itself is fresh, so it comes from the cache; the damaged picture does not.
        const size_t before = server->RequestCount();
        ASSERT_TRUE(Download());
        EXPECT_EQ(news->GetItemCount(), 2);
        ASSERT_NE(news->GetItem(0)->mImage, nullptr);
        EXPECT_GT(server->RequestCount(), before);
        // The full size shows that the fetched picture also replaced the damaged file.
        EXPECT_EQ(fs::file_size(a), 8u + 4u * 60 * 40);
    }
}

TEST_F(NewsFeed, AHugeFeedOfJunkEndsWithOnlyItsObjectsAsItems) {
    // 100000 elements: numbers, texts, nulls, arrays and, one in a hundred, an object whose members are all of the
    // wrong kind. Only the objects become items; none has a picture to fetch.
    std::string ads;
    // The array contains an object of its own, which must not be counted as an item.
    const char* junk[] = {"1", "\"x\"", "null", "[[], {}]", "true", "-7.5"};
    for (int i = 0; i < 100000; ++i) {
        if (!ads.empty()) ads += ",";
        // Every hundredth element is an object, which gives 1000 of them among the 100000. The
        // first is at index 0, and the check above keeps a comma from leading the list.
        ads += i % 100 == 0 ? R"({"id": [], "image": 5, "action": {}, "utcEndTime": 9})" : junk[i % 6];
    }
    served.feed = R"({"frequency": {}, "qlx2url": 5, "ads": [)" + ads + "]}";
    ASSERT_TRUE(Download());
    EXPECT_EQ(news->GetItemCount(), 1000);
    // A frequency of the wrong type falls back to 1.
    EXPECT_EQ(news->GetFrequency(), 1);
    EXPECT_EQ(sequel, "");
    EXPECT_EQ(news->GetItem(999)->mImage, nullptr);
    EXPECT_EQ(news->GetItem(999)->mAction, "");
    EXPECT_EQ(server->RequestCount(), 1u);
    int offers = 0;
    // The callback counts and then reports whether the item could be shown. Without pictures that
    // is false for all of them, so the offers run through the whole list.
    news->MaybeShowNews([&](MoreInfoItem& item) { return ++offers, item.mImage != nullptr; });
    EXPECT_EQ(offers, 1000);
}

TEST(NewsWindows, FollowTheTimeKeysOfTheirBounds) {
    const uint64_t now = NewsTimeKey(L"2026-06-01 12:00:00");
    // The key packs the date as mixed digits, with 12 months to a year and 31 days to a month, so
    // it orders times but does not count real seconds. This one is 64284364800, beyond 32 bits.
    EXPECT_EQ(NewsTimeKey(L"2000-01-01 00:00:00"), (((((2000ull * 12 + 1) * 31 + 1) * 24) * 60) * 60));
    // A text that is not a full date and time has the key 0.
    EXPECT_EQ(NewsTimeKey(L"2012"), 0u);
    struct Case {
        const wchar_t *utcStart, *utcEnd, *localStart, *localEnd;
        bool current;
    };
    // An empty bound is open, but an unreadable one counts as 0: "2012" as a start has long
    // passed, and as an end it is over. One window that holds the time is enough, yet a window
    // with both bounds empty does not rescue an item whose other window has ended.
    const Case cases[] = {
        {L"", L"", L"", L"", true},
        {L"", L"2000-01-01 00:00:00", L"", L"", false},
        {L"2000-01-01 00:00:00", L"", L"", L"", true},
        {L"", L"", L"2012", L"", true},
        {L"", L"", L"", L"2012", false},
        {L"2030-01-01 00:00:00", L"", L"2012", L"", true},  // the local window holds it
        {L"2026-06-01 12:00:00", L"2026-06-01 12:00:01", L"", L"", true},
        {L"", L"2026-06-01 12:00:00", L"", L"", false},  // the end is not ahead
    };
    for (const Case& c : cases) {
        // A new item per case keeps bounds from carrying over.
        MoreInfoItem item;
        item.mUtcStartTime = c.utcStart;
        item.mUtcEndTime = c.utcEnd;
        item.mLocalStartTime = c.localStart;
        item.mLocalEndTime = c.localEnd;
        EXPECT_EQ(IsNewsItemCurrent(item, now), c.current) << Kavo::WStringToString(
            std::wstring(c.utcStart) + L"|" + c.utcEnd + L"|" + c.localStart + L"|" + c.localEnd);
    }
}

TEST_F(NewsFeed, EveryOfferDrawsARandomNumberAndTheFirstItemWithAPictureShows) {
    // Without items nothing shows, but the draw still happens.
    Kavo::MersenneTwister copy;
    // The copy starts from the same state and is advanced by hand. Equal states after two calls
    // and two draws prove that each call draws exactly once, even with no items.
    copy.SetState(Kavo::gRandom.GetState());
    int offers = 0;
    news->MaybeShowNews([&](MoreInfoItem&) { return ++offers > 0; });
    news->MaybeShowNews([&](MoreInfoItem&) { return ++offers > 0; });
    copy.Next();
    copy.Next();
    EXPECT_EQ(Kavo::gRandom.GetState(), copy.GetState());
    EXPECT_EQ(offers, 0);

    // The first item's picture is answered with 404 and the second one's exists. The negative
    // frequency must be raised to 1, so both calls below get as far as offering.
    served.feed = R"({"frequency": -5, "ads": [{"id": 1, "image": ")" + server->Url("/missing.png") +
                  R"("}, {"id": 2, "image": ")" + server->Url("/a.png") + R"("}]})";
    ASSERT_TRUE(Download());
    EXPECT_EQ(news->GetFrequency(), 1);
    std::vector<int32_t> offered;
    // Returning true ends the round. Item 1 is refused for lack of a picture and item 2 is taken.
    const auto show = [&](MoreInfoItem& item) {
        offered.push_back(item.mId);
        return item.mImage != nullptr;
    };
    news->MaybeShowNews(show);
    news->MaybeShowNews(show);
    // The second call begins again at the first item instead of going on after the one shown.
    EXPECT_EQ(offered, (std::vector<int32_t>{1, 2, 1, 2}));
}

}  // namespace
}  // namespace Fenk
