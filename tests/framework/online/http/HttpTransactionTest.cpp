/*
 * Runs real HTTPS transactions against loopback servers and checks what their listener hears, then
 * tests the address, length and error-text helpers directly. In the server tests a handler chooses
 * the reply, the driver creates a GET, and the test pumps until the Recorder has heard a
 * completion or an error. Callbacks arrive through that pumping, so expectations on them come
 * after it. The Recorder releases the transaction at its end, so a test must not touch the pointer
 * afterwards. A recorder has to outlive its transaction, which is given only its address.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/online/CoreFoundationHttpTransaction.h"
#include "host/net/ResponseHead.h"
#include "tests/framework/online/support/OnlineTest.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using testnet::LoopbackServer;
using testnet::Reply;
using Kind = testnet::Reply::Kind;
using Clock = std::chrono::steady_clock;

/// Every callback of one transaction, which it releases at its end.
struct Recorder : IHttpListener {
    // Counters rather than flags, so that a repeated callback shows as 2 and fails a comparison
    // with 1.
    int starts = 0;
    int completes = 0;
    int errors = 0;
    // The length of each data callback in order of arrival; the same bytes are joined in body.
    std::vector<int> blocks;
    std::string body;
    // Read when the start is reported, so it stays 0 for a transaction that fails before that.
    int status = 0;
    std::string errorText;
    std::string finalField;
    // Set only by End, so it may be subtracted from only once Ended() is true. The steady clock
    // keeps changes of the wall clock out of the measurement.
    Clock::time_point endedAt;

    void OnHttpStarted(IHttpTransaction* t) override {
        ++starts;
        status = t->GetStatusCode();
    }
    void OnHttpData(IHttpTransaction*, const uint8_t* bytes, int32_t length) override {
        blocks.push_back(length);
        body.append(reinterpret_cast<const char*>(bytes), size_t(length));
    }
    // The field is read before End, because the transaction may be gone once it has been released.
    void OnHttpComplete(IHttpTransaction* t) override {
        ++completes;
        finalField = t->GetResponseHeader("X-Final");
        End(t);
    }
    void OnHttpError(IHttpTransaction* t) override {
        ++errors;
        errorText = t->GetErrorText();
        End(t);
    }
    // Gives up the test's reference from inside the transaction's own callback; the caller must
    // not use t after this returns.
    void End(IHttpTransaction* t) {
        endedAt = Clock::now();
        t->Release();
    }
    // Stays true however many endings arrive, so tests compare the counters as well.
    bool Ended() const { return completes + errors > 0; }
};

class HttpTransaction : public OnlineTest {
protected:
    // Listener and time-out (in seconds) are set before Start. The returned pointer is good until
    // the recorder hears an end; a caller may release it only if no end has come.
    IHttpTransaction* Begin(const std::string& url, Recorder& recorder, int timeout = 30) {
        IHttpTransaction* t = Driver().CreateTransaction("GET", url);
        t->SetListener(&recorder);
        t->SetTimeout(timeout);
        t->Start();
        return t;
    }
    void RunToEnd(const std::string& url, Recorder& recorder, int timeout = 30) {
        Begin(url, recorder, timeout);
        // A failed ASSERT leaves this helper only, so the calling test goes on to its own
        // expectations.
        ASSERT_TRUE(PumpUntil([&] { return recorder.Ended(); }));
        PumpFor(std::chrono::milliseconds(100));  // nothing may follow the end
    }
};

TEST_F(HttpTransaction, ABodyArrivesInBlocksOfAtMost2048BytesThenOneCompletion) {
    std::string body(5000, '\0');
    // 2048 is not a multiple of 26, so each full block starts at a different letter and swapped or
    // lost blocks change the text.
    for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i % 26);
    // The same body is sent once without and once with chunked framing, and the listener must see
    // no difference.
    for (bool chunked : {false, true}) {
        LoopbackServer server([&](const testnet::SeenRequest&) {
            Reply reply = Reply::Text(200, "OK", "text/plain", body);
            reply.chunked = chunked;
            return reply;
        });
        Recorder recorder;
        RunToEnd(server.Url("/five"), recorder);
        EXPECT_EQ(recorder.starts, 1);
        EXPECT_EQ(recorder.completes, 1);
        EXPECT_EQ(recorder.errors, 0);
        EXPECT_EQ(recorder.status, 200);
        EXPECT_EQ(recorder.body, body) << "chunked " << chunked;
        // 5000 bytes are 2048 + 2048 + 904, so three blocks at least; smaller reads may make more.
        EXPECT_GE(recorder.blocks.size(), 3u);
        for (int block : recorder.blocks) EXPECT_LE(block, 2048);
    }
}

TEST_F(HttpTransaction, ARedirectChainReportsTheFinalStatusAndFields) {
    // Every 3xx with a "Location" is followed, not only the usual five.
    for (const int code : {302, 300, 305, 307}) {
        SCOPED_TRACE(code);
        LoopbackServer server([code](const testnet::SeenRequest& request) {
            // The target is a path without a host, so it has to be resolved against the address of
            // the first request.
            if (request.target == "/first") return Reply::Redirect(code, "/second");
            Reply reply = Reply::Text(200, "OK", "text/plain", "there");
            reply.fields.emplace_back("X-Final", "yes");
            return reply;
        });
        Recorder recorder;
        RunToEnd(server.Url("/first"), recorder);
        // One start for two responses: the head of the redirect itself is not reported to the
        // listener.
        EXPECT_EQ(recorder.starts, 1);
        EXPECT_EQ(recorder.status, 200);
        EXPECT_EQ(recorder.finalField, "yes");
        EXPECT_EQ(recorder.body, "there");
        EXPECT_EQ(server.RequestCount(), 2u);
    }
}

TEST_F(HttpTransaction, SilenceAfterTheHeadTimesOutAfterAboutOneRealSecond) {
    LoopbackServer server([](const testnet::SeenRequest&) { return Reply::Of(Kind::HeadThenSilence); });
    Recorder recorder;
    const Clock::time_point start = Clock::now();
    RunToEnd(server.Url(), recorder, 1);
    const double seconds = std::chrono::duration<double>(recorder.endedAt - start).count();
    // The start proves that the head had arrived, so the time-out fired while waiting for the
    // body.
    EXPECT_EQ(recorder.starts, 1);
    EXPECT_EQ(recorder.errors, 1);
    EXPECT_EQ(recorder.completes, 0);
    EXPECT_EQ(recorder.errorText, "HTTP transaction timed out.");
    // The lower bound allows for timer rounding; the upper one is wide so that a busy machine does
    // not fail the test.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 5.0);
}

TEST_F(HttpTransaction, AByteEvery100MsKeepsAOneSecondTimeOutFromFiring) {
    // At one byte every 100 ms the fifteen bytes take about 1.5 seconds, longer than the time-out,
    // so the test passes only if arriving data restarts the count.
    LoopbackServer server([](const testnet::SeenRequest&) { return Reply::Of(Kind::Trickle, "fifteen bytes!!"); });
    Recorder recorder;
    RunToEnd(server.Url(), recorder, 1);
    EXPECT_EQ(recorder.errors, 0) << recorder.errorText;
    EXPECT_EQ(recorder.completes, 1);
    EXPECT_EQ(recorder.body, "fifteen bytes!!");
}

TEST_F(HttpTransaction, HostileServersAndRefusedAddressesEachGiveExactlyOneError) {
    struct Case {
        const char* name;
        Kind kind;
        testnet::Leaf leaf;
    };
    const Case cases[] = {
        {"reset mid-body", Kind::ResetMidBody, testnet::Leaf::Good},
        {"length past the body", Kind::LongerLength, testnet::Leaf::Good},
        {"bad chunk size", Kind::BadChunk, testnet::Leaf::Good},
        {"expired certificate", Kind::Plain, testnet::Leaf::Expired},
        {"wrong name", Kind::Plain, testnet::Leaf::WrongName},
    };
    for (const Case& c : cases) {
        LoopbackServer server([&](const testnet::SeenRequest&) { return Reply::Of(c.kind, std::string(6000, 'b')); },
                              c.leaf);
        Recorder recorder;
        RunToEnd(server.Url(), recorder);
        EXPECT_EQ(recorder.errors, 1) << c.name;
        EXPECT_EQ(recorder.completes, 0) << c.name;
        EXPECT_FALSE(recorder.errorText.empty()) << c.name;
    }
    // The first address is well formed but nobody listens on its port; the other three are not
    // https addresses at all.
    const std::string refused[] = {
        "https://127.0.0.1:" + std::to_string(testnet::ClosedPort()) + "/",
        "http://127.0.0.1:" + std::to_string(testnet::ClosedPort()) + "/",
        "HTTP://127.0.0.1/",
        "not an address",
    };
    for (const std::string& url : refused) {
        Recorder recorder;
        Begin(url, recorder);
        // No pumping has happened yet. An error delivered inside Start would make the recorder
        // release the transaction while Start was still running, and Begin would return a dead
        // pointer.
        EXPECT_EQ(recorder.errors, 0) << "never inside Start: " << url;
        ASSERT_TRUE(PumpUntil([&] { return recorder.Ended(); })) << url;
        PumpFor(std::chrono::milliseconds(100));
        EXPECT_EQ(recorder.errors, 1) << url;
        EXPECT_EQ(recorder.completes, 0) << url;
    }
}

TEST_F(HttpTransaction, RefusedAddressesNameWhyTheyWereRefused) {
    struct Case {
        const char* url;
        const char* text;
    };
    // A foreign scheme gets the first text. An allowed scheme without a host, or no scheme at all,
    // gets the second.
    for (const Case& c : {Case{"http://127.0.0.1/", "Only https addresses are allowed."},
                          Case{"ftp://127.0.0.1/", "Only https addresses are allowed."},
                          Case{"https://", "Bad address."}, Case{"nothing", "Bad address."}}) {
        Recorder recorder;
        Begin(c.url, recorder);
        ASSERT_TRUE(PumpUntil([&] { return recorder.Ended(); }));
        EXPECT_EQ(recorder.errorText, c.text) << c.url;
    }
}

TEST_F(HttpTransaction, ARedirectLoopEndsAfterTenHopsAndARedirectToHttpIsNotFollowed) {
    LoopbackServer loop([](const testnet::SeenRequest&) { return Reply::Redirect(302, "/again"); });
    Recorder looping;
    RunToEnd(loop.Url("/again"), looping);
    EXPECT_EQ(looping.errors, 1);
    EXPECT_EQ(looping.completes, 0);
    EXPECT_EQ(loop.RequestCount(), 11u);  // the first request and ten redirects

    // A listener that really accepts connections: with a closed port, a redirect that was followed
    // and then failed would also give one error and look the same.
    testnet::PlainListener plain;
    LoopbackServer downgrade([&](const testnet::SeenRequest&) {
        return Reply::Redirect(302, "http://127.0.0.1:" + std::to_string(plain.Port()) + "/");
    });
    Recorder downgraded;
    RunToEnd(downgrade.Url(), downgraded);
    EXPECT_EQ(downgraded.errors, 1);
    EXPECT_EQ(downgraded.completes, 0);
    EXPECT_EQ(plain.Connections(), 0);
}

TEST_F(HttpTransaction, SlackCertificatesNeedTheSettingAndNoBasicAuthentication) {
    LoopbackServer server([](const testnet::SeenRequest&) { return Reply::Text(200, "OK", "text/plain", "ok"); },
                          testnet::Leaf::Expired);
    // Slack certificates are requested in every run, so only the setting and the authentication
    // vary. The recorder is local, so the transaction must end before the lambda returns.
    auto run = [&](bool withAuth) {
        Recorder recorder;
        IHttpTransaction* t = Driver().CreateTransaction("GET", server.Url());
        t->SetListener(&recorder);
        t->SetSlackCerts(true);
        if (withAuth) t->SetBasicAuth("user", "secret");
        t->Start();
        EXPECT_TRUE(PumpUntil([&] { return recorder.Ended(); }));
        return recorder.completes == 1;
    };
    // The order matters: this run needs the setting still off, and the last differs from the
    // second by the authentication alone.
    EXPECT_FALSE(run(false));
    app->SetBoolean("online.allow_slack_certs", true);
    EXPECT_TRUE(run(false));
    EXPECT_FALSE(run(true));
}

TEST_F(HttpTransaction, EndlessRepliesEndAtTheTransfersLimits) {
    for (Kind kind : {Kind::EndlessBody, Kind::EndlessHeaderLine}) {
        LoopbackServer server([&](const testnet::SeenRequest&) { return Reply::Of(kind); });
        Recorder recorder;
        RunToEnd(server.Url(), recorder);
        EXPECT_EQ(recorder.errors, 1);
        EXPECT_EQ(recorder.errorText, "Reply too large.");
        // Nothing beyond the limit may have been handed to the listener before the error.
        EXPECT_LE(recorder.body.size(), host::HttpClient::kMaxBodyBytes);
    }
}

TEST_F(HttpTransaction, AReleasedTransactionIsSilentAndItsConnectionCloses) {
    LoopbackServer server([](const testnet::SeenRequest&) { return Reply::Of(Kind::NeverAnswer); });
    Recorder recorder;
    IHttpTransaction* t = Begin(server.Url(), recorder);
    // Waits until the request has reached the server, so that the release hits a transfer under
    // way.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    // No callback has come, so the recorder has not released the transaction and the test does so
    // itself.
    t->Release();
    // The close seen by the server shows that the transfer was cancelled and not merely muted.
    EXPECT_TRUE(PumpUntil([&] { return server.ClosedByClient() == 1; }, std::chrono::seconds(5)));
    PumpFor(std::chrono::seconds(2));
    // The counters never go down, so a sum of 0 means that none of the three callbacks ran.
    EXPECT_EQ(recorder.starts + recorder.completes + recorder.errors, 0);
}

TEST_F(HttpTransaction, GettersAnswerEmptyBeforeTheHeadAndReadTheResponseAfter) {
    struct Case {
        const char* length;
        int expected;
    };
    for (const Case& c : {Case{"12ab", -1}, Case{"", -1}, Case{"5", 5}}) {
        LoopbackServer server([&](const testnet::SeenRequest&) {
            Reply reply = Reply::Of(Kind::ShorterLength, "0123456789");
            // The empty case sends no such field, so it also checks that a missing field reads as
            // empty text.
            if (c.length[0] != '\0') reply.fields.emplace_back("X-Length", c.length);
            return reply;
        });
        // Reads the getters inside the start callback, when the head is known; the base is called
        // first to keep its counting.
        struct Probe : Recorder {
            int length = 0;
            std::string lengthField;
            void OnHttpStarted(IHttpTransaction* t) override {
                Recorder::OnHttpStarted(t);
                lengthField = t->GetResponseHeader("X-Length");
                length = t->GetContentLength();
            }
        } probe;
        IHttpTransaction* t = Driver().CreateTransaction("GET", server.Url("/p?q=1"));
        EXPECT_EQ(t->GetStatusCode(), 0);
        EXPECT_EQ(t->GetStatusLine(), "");
        // -1 means that no length is known, which keeps it apart from a stated length of 0.
        EXPECT_EQ(t->GetContentLength(), -1);
        EXPECT_EQ(t->GetUrl(), server.Url("/p?q=1"));
        t->SetListener(&probe);
        t->Start();
        ASSERT_TRUE(PumpUntil([&] { return probe.Ended(); }));
        // Stays 5 whatever X-Length holds, since only the real length field counts.
        EXPECT_EQ(probe.length, 5);  // the server's own field: half the body
        EXPECT_EQ(probe.lengthField, c.length);
        EXPECT_EQ(probe.body, "01234");  // what follows the stated length is not body
    }
}

TEST_F(HttpTransaction, TheSerializedRequestMasksCredentials) {
    IHttpTransaction* t = Driver().CreateTransaction("POST", "https://example.invalid/push/1.0/registration?x=1");
    t->SetHeader("Content-Type", "text/plain");
    // Differs from the name above only in case, so it replaces that value; the serialized text
    // keeps the first spelling with the second value.
    t->SetHeader("content-type", "application/json");
    t->SetBasicAuth("qlx1-client", "S3CRET");
    t->SetBody("{}", 2);
    EXPECT_EQ(t->GetSerializedRequest(), "POST /push/1.0/registration?x=1 HTTP/1.1\r\nHost: example.invalid\r\n"
                                         "Content-Type: application/json\r\nAuthorization: Basic ********\r\n\r\n{}");
    // Never started and without a listener, so nobody else would release it.
    t->Release();
}

TEST(HttpAddresses, AnAddressKeepsItsEscapesAndEscapesWhatMayNotStandInIt) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A valid escape such as %2B stays, since escaping it again would change its meaning. In %zz
    // and %4 no two hex digits follow, so the percent sign itself becomes %25. Other characters
    // are escaped byte by byte, é as its two UTF-8 bytes.
    for (const Case& c :
         {Case{"https://h/?v=a%2Bb%26c", "https://h/?v=a%2Bb%26c"}, Case{"https://h/a b", "https://h/a%20b"},
          Case{"https://h/%zz%4", "https://h/%25zz%254"}, Case{"https://h/\xC3\xA9", "https://h/%C3%A9"},
          Case{"https://h/{|}^`\"<>\\", "https://h/%7B%7C%7D%5E%60%22%3C%3E%5C"},
          Case{"https://h/p?a=1&b=2#f", "https://h/p?a=1&b=2#f"}}) {
        EXPECT_EQ(NormaliseUrl(c.in), c.out) << c.in;
    }
}

TEST(HttpAddresses, AContentLengthIsAWholeNumberThatIsNeverNegative) {
    struct Case {
        const char* value;
        int length;
    };
    // Spaces around the digits are accepted. Signs, trailing letters, no digits, or a value past
    // the int maximum of 2147483647 give -1.
    for (const Case& c : {Case{"12", 12}, Case{" 7 ", 7}, Case{"12ab", -1}, Case{"", -1}, Case{"-4", -1},
                          Case{"99999999999", -1}, Case{"+3", -1}}) {
        EXPECT_EQ(host::ParseContentLength(c.value), c.length) << c.value;
    }
}

TEST(HttpErrors, TheTextOfAFailureFollowsThePlatformsWording) {
    struct Case {
        HttpError error;
        const char* text;
    };
    using D = HttpErrorDomain;
    // The third field, when present, decides the text and the words in the fourth are ignored; 0
    // and 15 have no text of their own and share the unknown one. Without it the error's own words
    // are used, except that -1005 replaces them with a fixed sentence.
    const Case cases[] = {
        {{D::Network, 2, 8, "lookup"}, "hostname nor servname provided, or not known"},
        {{D::Network, 2, 1, "lookup"}, "address family for hostname not supported"},
        {{D::Network, 2, 14, "lookup"}, "argument buffer overflow"},
        {{D::Network, 2, 0, "lookup"}, "unknown getaddrinfo(3) error"},
        {{D::Network, 2, 15, "lookup"}, "unknown getaddrinfo(3) error"},
        {{D::Network, 2, std::nullopt, "own words"}, "own words"},
        {{D::Network, -1005, std::nullopt, "recv failure"},
         "The connection failed because the network connection was lost."},
        {{D::Framework, 100, std::nullopt, "HTTP transaction timed out."}, "HTTP transaction timed out."},
    };
    for (const Case& c : cases) EXPECT_EQ(HttpErrorText(c.error), c.text);
    EXPECT_EQ(HttpErrorText(std::nullopt), "");
}

TEST(HttpErrors, PlatformStringsConvertOrNameTheirFailure) {
    // The last character takes two UTF-16 units but must become one four-byte UTF-8 sequence;
    // converting each unit alone would give wrong bytes.
    const PlatformString text = u"caf\u00e9 \U0001F600";
    const PlatformString empty;
    // A high surrogate must be followed by a low one, so this is not valid UTF-16.
    const PlatformString broken = {char16_t(0xD800), u'a'};
    EXPECT_EQ(CFStringToString(&text), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(CFStringToString(nullptr), "<CFStringRef conversion failure>");
    // An empty string gives the same failure text as a null pointer, so callers cannot tell the
    // two apart.
    EXPECT_EQ(CFStringToString(&empty), "<CFStringRef conversion failure>");
    EXPECT_EQ(CFStringToString(&broken), "<CFStringRef conversion failure>");
}

}  // namespace
}  // namespace Kavo::Testing
