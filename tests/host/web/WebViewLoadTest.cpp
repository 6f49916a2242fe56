// The web view's loads over a loopback TLS server: a page with a picture, redirects weighed hop by hop, a tap on a
// link, and the failures a delegate hears.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "host/web/WebView.h"
#include "tests/host/net/support/LoopbackServer.h"
#include "tests/host/web/support/SolidPng.h"

namespace {

using testnet::LoopbackServer;
using testnet::Reply;
using testnet::SeenRequest;

/// Every question and notice, in order; refuses the addresses it is told to.
struct Recorder final : host::WebViewDelegate {
    // The question is written down before the refusal is decided, so a refused address still shows
    // in the lines. The number after "ask" is the navigation type's value.
    bool ShouldStartLoad(const std::string& url, host::PageNavigation type) override {
        lines.push_back("ask " + std::to_string(int(type)) + " " + url);
        // A refusal matches any part of the address, so tests can name a path without knowing the
        // server's port.
        for (const std::string& refused : refuse) {
            if (url.find(refused) != std::string::npos) return false;
        }
        return true;
    }
    void DidStartLoad() override { lines.push_back("start"); }
    void DidFinishLoad() override { lines.push_back("finish"); }
    void DidFailLoad(int code, const std::string& description) override {
        lines.push_back("fail " + std::to_string(code) + " " + description);
    }
    std::vector<std::string> lines;
    std::vector<std::string> refuse;
};

// Joins a headless host's run loop, a TLS server on its own threads and the view under test.
// Nothing moves on the client's side unless RunLoad turns the loop, so a test starts a load, runs
// it to its end and then reads the delegate's lines.
class WebViewLoads : public ::testing::Test {
protected:
    void SetUp() override {
        // A proxy named in the environment could draw the loopback requests away from the test
        // server, so the names are cleared before the client is made.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        // Answer runs on the server's threads while the test's thread turns the loop, so it should
        // use nothing that a test changes during a load.
        server = std::make_unique<LoopbackServer>([this](const SeenRequest& request) { return Answer(request); });
        client = std::make_unique<host::HttpClient>(runHost.GetRunLoop());
        view.SetFrame({0.0f, 0.0f, 320.0f, 240.0f});
        view.SetDelegate(&delegate);
        // The view gets a bare pointer to the client, which the fixture owns. The last function
        // reads the status anew at each call, so a test can change it between loads.
        view.SetTransport({client.get(), testnet::TestCertificates::Get().caFile, false, [this] { return status; }});
    }
    // The order matters: the view stops using the client before the client goes, and the client
    // goes while the run loop it was given still exists.
    void TearDown() override {
        view.StopLoading();
        client.reset();
    }

    Reply Answer(const SeenRequest& request) {
        const std::string& t = request.target;
        if (t == "/page") {
            return Reply::Text(200, "OK", "text/html",
                               "<html><body style=\"margin:0\"><img src=\"green.png\" width=\"10\" height=\"10\">"
                               "<div style=\"font-size:40px\"><a href=\"/next\">Go</a></div></body></html>");
        }
        if (t == "/green.png") return Reply::Text(200, "OK", "image/png", webtest::SolidPng(10, 10, 0, 1, 0));
        if (t == "/next") return Reply::Text(200, "OK", "text/html", "<p>next</p>");
        if (t == "/moved") return Reply::Redirect(302, server->Url("/elsewhere"));
        if (t == "/to-plain") return Reply::Redirect(302, "http://127.0.0.1/page");
        // The address leads to itself, so only the view's own count of hops can end this load.
        if (t == "/loop") return Reply::Redirect(302, "/loop");
        if (t == "/deep") return Reply::Text(200, "OK", "text/html", Deep());
        if (t == "/silent") return Reply::Of(Reply::Kind::NeverAnswer);
        return Reply::Text(404, "Not Found", "text/plain", "no");
    }
    // 300 open blocks are past the nesting limit of 256, so the page arrives whole and is then
    // refused as too complex.
    static std::string Deep() {
        std::string html;
        for (int i = 0; i < 300; ++i) html += "<div>";
        return html;
    }

    /// Runs the loop until the load has ended, told or not.
    bool RunLoad() {
        // Each turn runs the loop for at most 20 ms of the host's clock and then looks again.
        // PumpUntil gives up after its default ten seconds, and the result is then false.
        return testnet::PumpUntil([this] { runHost.GetRunLoop().RunOnce(runHost.Clock().NowNs() + 20'000'000); },
                                  [this] { return !view.IsLoading(); });
    }

    // Members are destroyed from the last to the first, so the view goes before the delegate it
    // points to, and the host with its run loop goes last.
    host::HeadlessHost runHost;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<host::HttpClient> client;
    Recorder delegate;
    host::WebView view;
    // With 2 a failed transfer is told as -1, with 0 as -1009.
    int status = 2;
};

TEST_F(WebViewLoads, APageLoadsWithItsPictureAndATapOnItsLinkAsksBeforeLoading) {
    const std::string page = server->Url("/page");
    view.LoadRequest(page);
    ASSERT_TRUE(RunLoad());
    // The delegate is asked once, with type 5 for a load the program starts. The picture is
    // fetched without a question, although it is the second of the two requests counted below.
    EXPECT_EQ(delegate.lines, (std::vector<std::string>{"ask 5 " + page, "start", "finish"}));
    const host::Picture& picture = view.LastPicture();
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 240);
    EXPECT_EQ(picture.At(5, 5), 0xFF00FF00u) << "the picture came over the network and was drawn";
    EXPECT_EQ(server->RequestCount(), 2u);

    // Find the link's blue text and tap its middle; the delegate is asked with type 0 and the link loads.
    long sx = 0, sy = 0, n = 0;
    for (int y = 10; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint32_t p = picture.At(x, y);
            // The same test for blue as in the page engine's tests: white fails on its red, and
            // the sums give the middle of the link's text.
            if ((p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 100) sx += x, sy += y, ++n;
        }
    }
    ASSERT_GT(n, 20);
    delegate.lines.clear();
    view.TouchDown(float(sx / n), float(sy / n));
    // The finger lifts 3 points away on both axes and must still count as a tap.
    view.TouchUp(float(sx / n) + 3.0f, float(sy / n) + 3.0f);
    // The loop has not run since the touch, so the question must be asked within TouchUp itself.
    EXPECT_EQ(delegate.lines.front(), "ask 0 " + server->Url("/next"));
    ASSERT_TRUE(RunLoad());
    EXPECT_EQ(view.RequestUrl(), server->Url("/next"));
    EXPECT_EQ(delegate.lines.back(), "finish");

    // A drag is no tap.
    delegate.lines.clear();
    // Here the finger travels 40 points before it lifts.
    view.TouchDown(10.0f, 100.0f);
    view.TouchMoved(10.0f, 60.0f);
    view.TouchUp(10.0f, 60.0f);
    EXPECT_TRUE(delegate.lines.empty());
}

TEST_F(WebViewLoads, EachRedirectIsAskedBeforeItIsFetchedAndMustBeHttps) {
    // Refused: the delegate's own action stands, no failure is told and the hop is never fetched.
    delegate.refuse = {"/elsewhere"};
    view.LoadRequest(server->Url("/moved"));
    ASSERT_TRUE(RunLoad());
    EXPECT_EQ(delegate.lines, (std::vector<std::string>{"ask 5 " + server->Url("/moved"), "start",
                                                        "ask 5 " + server->Url("/elsewhere")}));
    EXPECT_EQ(server->RequestCount(), 1u);

    struct Case {
        const char* path;
        const char* failure;
    };
    // Four ways to fail share code -1 and differ in their text. Only the last line is compared,
    // since the number of questions before it varies: the loop asks again at each hop.
    for (const Case& c :
         {Case{"/to-plain", "fail -1 The page moved to an address that is not https."},
          Case{"/loop", "fail -1 The page moved too many times."}, Case{"/deep", "fail -1 Page too complex."},
          Case{"/missing", "fail -1 The server answered 404."}}) {
        delegate.lines.clear();
        view.LoadRequest(server->Url(c.path));
        ASSERT_TRUE(RunLoad()) << c.path;
        EXPECT_EQ(delegate.lines.back(), c.failure);
    }
    // In order: /moved, /to-plain, /loop, /deep and /missing. The loop costs 11 requests, the
    // first one and ten followed hops.
    EXPECT_EQ(server->RequestCount(), 1u + 1u + 11u + 1u + 1u) << "ten hops are followed, the eleventh is not";
}

TEST_F(WebViewLoads, AServerThatNeverAnswersTimesOut) {
    // This transport also carries the run loop and a limit of 0.5. The server reads the request
    // and stays silent, so the limit is what ends the load, well before RunLoad would give up.
    view.SetTransport(
        {client.get(), testnet::TestCertificates::Get().caFile, false, [] { return 2; }, &runHost.GetRunLoop(), 0.5});
    view.LoadRequest(server->Url("/silent"));
    ASSERT_TRUE(RunLoad());
    EXPECT_EQ(delegate.lines.back(), std::string("fail -1 ") + host::WebView::kTimedOutText);
}

TEST_F(WebViewLoads, AFailedTransferIsNotConnectedOnlyWhenTheNetworkIsDown) {
    // The port was bound and closed again, so nobody accepts there and the connection fails
    // without any server.
    const std::string nobody = "https://127.0.0.1:" + std::to_string(testnet::ClosedPort()) + "/";
    for (int reach : {2, 0}) {
        status = reach;
        delegate.lines.clear();
        view.LoadRequest(nobody);
        ASSERT_TRUE(RunLoad());
        // A search backwards from position 0 finds the text only at the very start, so 0 means
        // "begins with". The space after the code matters: without it "fail -1" would also match
        // "fail -1009".
        EXPECT_EQ(delegate.lines.back().rfind(reach == 0 ? "fail -1009 " : "fail -1 ", 0), 0u) << delegate.lines.back();
    }
    delegate.lines.clear();
    view.LoadRequest("http://127.0.0.1/");
    // The loop is not run after this request, so the refusal must be told before LoadRequest
    // returns.
    EXPECT_EQ(delegate.lines.back(), "fail -1 Only https pages are shown.");
}

}  // namespace
