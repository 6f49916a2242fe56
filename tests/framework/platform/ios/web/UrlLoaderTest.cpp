// The URL loader and the web host's glue: what a loader reports, how it keeps replies for the cache policies, and
// the glue's silence without a host.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/platform/ios/UrlLoader.h"
#include "framework/platform/ios/WebHost.h"

namespace Kavo {
namespace {

/// A transaction the test answers by hand.
class HandTransaction final : public IHttpTransaction {
public:
    // Adds itself to the driver's list, and the destructor takes it out again, so the list's size
    // is the number of transactions not yet released. The list has to outlive each transaction in
    // it.
    explicit HandTransaction(std::vector<HandTransaction*>* live) : mLive(live) { mLive->push_back(this); }
    ~HandTransaction() override { std::erase(*mLive, this); }
    void SetListener(IHttpListener* listener) override { mListener = listener; }
    void SetUserData(uintptr_t) override {}
    void SetHeader(const std::string&, const std::string&) override {}
    void SetBody(const void*, int32_t) override {}
    void SetTimeout(int seconds) override { mTimeout = seconds; }
    void SetSlackCerts(bool) override {}
    void SetBasicAuth(const std::string&, const std::string&) override {}
    void Start() override { mStarted = true; }
    // Release frees the object, so the pointer is dead once it returns.
    void Release() override { delete this; }
    std::string GetUrl() override { return {}; }
    uintptr_t GetUserData() override { return 0; }
    int GetStatusCode() override { return mStatus; }
    std::string GetStatusLine() override { return {}; }
    int GetContentLength() override { return -1; }
    std::string GetResponseHeader(const std::string&) override { return {}; }
    std::string GetSerializedRequest() override { return {}; }
    std::string GetErrorText() override { return mError; }

    // Plays a whole reply in one go: one data call, then completion. The status is stored first so
    // that the listener can read it from either callback. A listener must have been set, as the
    // pointer is used unchecked. It may release the transaction from OnHttpComplete, after which
    // nothing here is touched, but not from OnHttpData, because mListener is read once more after
    // that.
    void Answer(int status, const std::string& body) {
        mStatus = status;
        mListener->OnHttpData(this, reinterpret_cast<const uint8_t*>(body.data()), int32_t(body.size()));
        mListener->OnHttpComplete(this);
    }
    // The text is stored before the callback so that GetErrorText already returns it while the
    // listener handles the error.
    void FailWith(const std::string& text) {
        mError = text;
        mListener->OnHttpError(this);
    }

    IHttpListener* mListener = nullptr;
    bool mStarted = false;
    int mTimeout = 0;
    int mStatus = 0;
    std::string mError;

private:
    std::vector<HandTransaction*>* mLive;
};

// Hands out hand-answered transactions whatever the arguments. A test reaches a pending request
// through `live`, while `created` counts those ever made and does not go down on release, which is
// how a test shows that no new request was asked for.
class HandDriver final : public IHttpDriver {
public:
    void Init() override {}
    IHttpTransaction* CreateTransaction(const std::string&, const std::string&) override {
        ++created;
        // The caller owns the result and ends it with Release; the driver keeps just the list
        // entry.
        return new HandTransaction(&live);
    }
    int GetNetworkStatus() override { return 2; }
    void AddNetworkStatusListener(INetworkStatusListener*) override {}
    void RemoveNetworkStatusListener(INetworkStatusListener*) override {}
    std::vector<HandTransaction*> live;
    int created = 0;
};

// Host and listener in one object, so a single SetWebHost call both answers the glue's questions
// and records its reports. The order of `lines` is the order of the reports, and " view" marks
// those that came from a web view.
struct Heard final : WebHost, WebEventListener {
    WebEventListener* Listener() override { return this; }
    bool IsOrientationAllowed(int orientation) override { return orientation == 3; }
    bool ShowsLoadErrors() override { return true; }
    void LoadStarted(const std::string& url, bool fromWebView) override {
        lines.push_back("started " + url + (fromWebView ? " view" : ""));
    }
    void LoadFinished(const std::string& url, bool fromWebView) override {
        lines.push_back("finished " + url + (fromWebView ? " view" : ""));
    }
    void LoadFailed(const std::string& url, const std::string& message) override {
        lines.push_back("failed " + url + ": " + message);
    }
    void TransitionStarted(bool) override {}
    void TransitionFinished(bool) override {}
    void UrlCacheCleared() override {}
    void UrlCacheOverCapacity() override {}
    std::vector<std::string> lines;
};

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        SetWebHost(&heard);
        // The cache is shared by the whole process, so it is emptied on both sides of each test; a
        // reply left behind would answer a cache-first loader in another one.
        WebResponseCache::Shared().Clear();
    }
    void TearDown() override {
        // The host is detached here because `heard` is destroyed right after TearDown and the glue
        // would be left with a dangling pointer.
        SetWebHost(nullptr);
        WebResponseCache::Shared().Clear();
    }
    HandDriver driver;
    Heard heard;
    const std::string url = "https://games.example/page";
};

TEST_F(Loader, AGetStaysAtNoProgressUntilItFinishesAndKeepsItsReply) {
    UrlLoader loader(&driver, url, 7, UrlCachePolicy::UseProtocolPolicy, 60);
    loader.startLoad();
    ASSERT_EQ(driver.live.size(), 1u);
    EXPECT_TRUE(driver.live[0]->mStarted);
    EXPECT_EQ(driver.live[0]->mTimeout, 60);
    // The request is under way, yet progress is still zero and the loader does not count as in
    // progress; the reply then takes it straight to 1.
    EXPECT_EQ(loader.GetProgress(), 0.0f);
    EXPECT_FALSE(loader.isInProgress());
    driver.live[0]->Answer(200, "<p>hi</p>");
    EXPECT_EQ(loader.GetProgress(), 1.0f);
    EXPECT_TRUE(loader.isSuccessfull());
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"started " + url, "finished " + url}));
    ASSERT_NE(WebResponseCache::Shared().Find(url), nullptr);
    EXPECT_EQ(*WebResponseCache::Shared().Find(url), "<p>hi</p>");

    // The cache-first policies answer from the kept reply without a new request.
    UrlLoader again(&driver, url, 8, UrlCachePolicy::ReturnCacheElseLoad, 60);
    again.startLoad();
    EXPECT_TRUE(again.isSuccessfull());
    // The count still stands at the first loader's request, so the second one finished from the
    // cache alone.
    EXPECT_EQ(driver.created, 1);
}

TEST_F(Loader, CancellingReportsItEvenWhenIdleAndFailuresAreKept) {
    UrlLoader idle(&driver, url, 1, UrlCachePolicy::UseProtocolPolicy, 60);
    idle.cancelLoad();
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"failed " + url + ": URL Load was cancelled"}));

    UrlLoader failing(&driver, url, 2, UrlCachePolicy::ReloadIgnoringCache, 60);
    failing.startLoad();
    // The idle loader made no transaction when it was cancelled, so the first live entry belongs
    // to `failing`.
    driver.live[0]->FailWith("Connection refused.");
    EXPECT_FALSE(failing.isComplete());
    ASSERT_TRUE(failing.GetError().has_value());
    EXPECT_EQ(heard.lines.back(), "failed " + url + ": Connection refused.");
    EXPECT_EQ(WebResponseCache::Shared().Find(url), nullptr);

    // Only the cache, and nothing kept: it fails without a request.
    UrlLoader cacheOnly(&driver, url, 3, UrlCachePolicy::ReturnCacheDontLoad, 60);
    cacheOnly.startLoad();
    EXPECT_TRUE(cacheOnly.GetError().has_value());
    // One request in total, made by `failing`: neither cancelling an idle loader nor the
    // cache-only policy asked the driver for anything.
    EXPECT_EQ(driver.created, 1);

    // Without a driver there is no connection: nothing happens at all.
    const size_t before = heard.lines.size();
    UrlLoader none(nullptr, url, 4, UrlCachePolicy::UseProtocolPolicy, 60);
    none.startLoad();
    none.cancelLoad();
    EXPECT_EQ(heard.lines.size(), before);
}

TEST_F(Loader, ALoaderGoingAwayMidTransferStopsIt) {
    {
        UrlLoader loader(&driver, url, 1, UrlCachePolicy::UseProtocolPolicy, 60);
        loader.startLoad();
        EXPECT_EQ(driver.live.size(), 1u);
    }
    // Leaving the scope destroyed the loader, which must have released its transaction: the list
    // shrinks only in the transaction's destructor. Otherwise the transaction would keep a
    // listener pointer to a loader that is gone.
    EXPECT_TRUE(driver.live.empty());
}

TEST(ResponseCache, KeepsTheNewestRepliesWithinItsCapacity) {
    WebResponseCache& cache = WebResponseCache::Shared();
    cache.Clear();
    // Rounded down, so three bodies fit and a fourth does not. With a capacity of 10 each body
    // would be 3 bytes: three take 9, a fourth would make 12, and the oldest has to go.
    const std::string third(WebResponseCache::kCapacityBytes / 3, 'x');
    for (int i = 0; i < 4; ++i) cache.Store("https://h/" + std::to_string(i), third);
    EXPECT_EQ(cache.Find("https://h/0"), nullptr);
    EXPECT_NE(cache.Find("https://h/3"), nullptr);
    EXPECT_LE(cache.Bytes(), WebResponseCache::kCapacityBytes);
    // One byte more than the whole cache can hold. It is turned away without pushing out what is
    // already kept, so entry 3 is still found.
    cache.Store("https://h/big", std::string(WebResponseCache::kCapacityBytes + 1, 'y'));
    EXPECT_EQ(cache.Find("https://h/big"), nullptr);
    EXPECT_NE(cache.Find("https://h/3"), nullptr);
    cache.Clear();
}

TEST(WebHostGlue, WithoutAHostAnswersNoAndReportsNothing) {
    SetWebHost(nullptr);
    EXPECT_FALSE(WebHostIsOrientationAllowed(3));
    EXPECT_FALSE(WebHostShowsLoadErrors());
    // The missing host is the case under test here: the call has to return quietly.
    WebHostLoadStarted("https://h/", true);  // reaches no one, and does not fail
    Heard heard;
    SetWebHost(&heard);
    // The same question got a no above; the yes can come only from the host now set, which allows
    // 3 and nothing else.
    EXPECT_TRUE(WebHostIsOrientationAllowed(3));
    EXPECT_FALSE(WebHostIsOrientationAllowed(1));
    WebHostLoadFinished("https://h/", true);
    EXPECT_EQ(heard.lines, std::vector<std::string>{"finished https://h/ view"});
    // `heard` is a local of this test, so it is detached before it goes out of scope.
    SetWebHost(nullptr);
}

}  // namespace
}  // namespace Kavo
