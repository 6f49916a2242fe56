/*
 * Carries one HTTP request from its address to a single end, either completion or an error, and
 * turns failures into readable text. The constructor normalises and parses the address, the
 * setters fill in the request, and Start hands a copy of it to the driver's client. The client
 * then reports back through OnHead, OnBody, and OnEnd or OnFailure, which move the inactivity
 * timer and pass the news to the listener. Failures, time-outs included, meet in Fail, and Close
 * is the common way to let go of timer and transfer.
 */
#include "framework/online/CoreFoundationHttpTransaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "framework/foundation/StringUtils.h"
#include "framework/online/CoreFoundationHttpDriver.h"
#include "framework/online/OnlineSettings.h"
#include "host/net/ResponseHead.h"

namespace Kavo {

namespace {

constexpr const char* kTimedOutText = "HTTP transaction timed out.";
constexpr const char* kNotHttpsText = "Only https addresses are allowed.";
constexpr const char* kBadAddressText = "Bad address.";
constexpr const char* kConnectionLostText = "The connection failed because the network connection was lost.";
constexpr const char* kUnknownLookupText = "unknown getaddrinfo(3) error";
constexpr const char* kMaskedCredentials = "Basic ********";

// The platform's getaddrinfo texts, codes 1 to 14.
constexpr std::array<const char*, 14> kLookupTexts = {
    "address family for hostname not supported",
    "temporary failure in name resolution",
    "invalid value for ai_flags",
    "non-recoverable failure in name resolution",
    "ai_family not supported",
    "memory allocation failure",
    "no address associated with hostname",
    "hostname nor servname provided, or not known",
    "servname not supported for ai_socktype",
    "ai_socktype not supported",
    "system error returned in errno",
    "invalid value for hints",
    "resolved protocol is unknown",
    "argument buffer overflow",
};

// The sizes are compared first because std::equal takes only the start of b and would read past a
// shorter one. The casts matter since tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A percent sign is not listed, because whether it may stay depends on the two characters after
// it; NormaliseUrl decides that.
bool MayNotStandInUrl(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return true;
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '}':
        case '|':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string HttpErrorText(const std::optional<HttpError>& error) {
    if (!error) return {};
    if (error->domain == HttpErrorDomain::Network) {
        if (error->code == int(HttpNetworkError::HostLookupFailed) && error->lookupCode) {
            const int32_t code = *error->lookupCode;
            // The table starts at code 1, so code 8 reads entry 7; 0 and 15 both fall outside and
            // get the unknown text.
            if (code < 1 || code > int32_t(kLookupTexts.size())) return kUnknownLookupText;
            return kLookupTexts[size_t(code - 1)];
        }
        if (error->code == int(HttpNetworkError::NetworkConnectionLost)) return kConnectionLostText;
    }
    return error->description;
}

std::string NormaliseUrl(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Escapes already in place are kept, so normalising twice changes nothing more: "a
        // b%2F%zz" becomes "a%20b%2F%25zz", and that stays as it is.
        const bool validEscape = c == '%' && i + 2 < url.size() && IsHexDigit(url[i + 1]) && IsHexDigit(url[i + 2]);
        if ((c == '%' && !validEscape) || MayNotStandInUrl(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string CFStringToString(const PlatformString* text) {
    if (text == nullptr || text->empty()) return kConversionFailure;
    std::string out;
    out.reserve(text->size());
    for (size_t i = 0; i < text->size(); ++i) {
        uint32_t code = (*text)[i];
        // A high surrogate must be followed by a low one, and the two make one code point: 0xD83D
        // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Half a pair fails the whole text,
        // not just that character.
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= text->size()) return kConversionFailure;
            const uint32_t low = (*text)[i + 1];
            if (low < 0xDC00 || low > 0xDFFF) return kConversionFailure;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return kConversionFailure;
        }
        AppendUtf8Char(out, code);
    }
    return out;
}

CoreFoundationHttpTransaction::CoreFoundationHttpTransaction(CoreFoundationHttpDriver* driver,
                                                             const std::string& method, const std::string& url)
    : mDriver(driver) {
    // Done before the address is parsed, so that a transaction without a request is also orphaned
    // when the driver goes.
    if (mDriver != nullptr) mDriver->Attach(this);
    const std::string normal = NormaliseUrl(url);
    std::optional<host::HttpAddress> address = host::ParseHttpAddress(normal);
    // With mRequest left empty, SetHeader, SetBody and SetBasicAuth do nothing, and the bad
    // address is reported only by Start.
    if (!address) return;
    mRequest = Request{method, normal, std::move(address), {}, {}, {}};
}

CoreFoundationHttpTransaction::~CoreFoundationHttpTransaction() {
    *mAlive = false;
    Close();
    if (mDriver != nullptr) mDriver->Detach(this);
}

// The object lives on here, so work already posted can still find mAlive and must read false in
// it. mDriver is dropped last because Close needs it to reach the loop and the client; afterwards
// the destructor has no driver to detach from.
void CoreFoundationHttpTransaction::Orphan() {
    *mAlive = false;
    Close();
    mDriver = nullptr;
}

// A name already set, in whatever case, keeps its place and its first spelling and only gets the
// new value.
void CoreFoundationHttpTransaction::SetHeader(const std::string& name, const std::string& value) {
    if (!mRequest) return;
    for (auto& field : mRequest->fields) {
        if (EqualsIgnoringCase(field.first, name)) {
            field.second = value;
            return;
        }
    }
    mRequest->fields.emplace_back(name, value);
}

void CoreFoundationHttpTransaction::SetBody(const void* bytes, int32_t length) {
    if (!mRequest) return;
    // The bytes are copied, so the caller's buffer is free again on return; a negative length
    // gives an empty body.
    mRequest->body.assign(static_cast<const char*>(bytes), size_t(std::max(length, 0)));
}

void CoreFoundationHttpTransaction::SetBasicAuth(const std::string& user, const std::string& password) {
    if (!mRequest) return;
    mRequest->basicAuth = std::make_pair(user, password);
}

std::string CoreFoundationHttpTransaction::GetUrl() {
    return mRequest ? mRequest->url : std::string();
}

int CoreFoundationHttpTransaction::GetContentLength() {
    if (!mResponse) return -1;
    for (const auto& [name, value] : mResponse->fields) {
        // The first matching field decides, even if more follow.
        if (EqualsIgnoringCase(name, "Content-Length")) return host::ParseContentLength(value);
    }
    return -1;
}

std::string CoreFoundationHttpTransaction::GetResponseHeader(const std::string& name) {
    if (!mResponse) return {};
    std::string joined;
    bool found = false;
    for (const auto& [field, value] : mResponse->fields) {
        if (!EqualsIgnoringCase(field, name)) continue;
        // The flag, not an empty joined text, tells whether a value came before, so the values ""
        // and "b" give ", b".
        if (found) joined += ", ";
        joined += value;
        found = true;
    }
    return joined;
}

std::string CoreFoundationHttpTransaction::GetSerializedRequest() {
    if (!mRequest) return {};
    const Request& r = *mRequest;
    std::string text = r.method + " " + r.address->pathAndQuery + " HTTP/1.1\r\n";
    text += "Host: " + r.address->host + "\r\n";
    for (const auto& [name, value] : r.fields) {
        // The whole value is replaced, scheme included, so the text says Basic whatever scheme was
        // set. The request that Start sends carries the real value.
        text += name + ": " + (EqualsIgnoringCase(name, "Authorization") ? kMaskedCredentials : value) + "\r\n";
    }
    if (r.basicAuth) text += std::string("Authorization: ") + kMaskedCredentials + "\r\n";
    text += "\r\n";
    text += r.body;
    return text;
}

// Reads mRequest unchecked, so it may be called only once a request is known to exist, as in
// Start. Relaxed checks need the transaction's wish, the online flag and no credentials from
// SetBasicAuth.
bool CoreFoundationHttpTransaction::SlackAllowed() const {
    if (!mSlackCerts) return false;
    if (GetOnlineFlag(OnlineSetting::AllowSlackCerts) && !mRequest->basicAuth) return true;
    LogOnce("slack-certs", "A request asked for relaxed certificate checks; they stay on.");
    return false;
}

void CoreFoundationHttpTransaction::Start() {
    if (mStarted) return;
    // Set before the checks, so a transaction that was refused cannot be started again either.
    mStarted = true;
    if (!mRequest) {
        FailSoon(HttpFrameworkError::BadAddress, kBadAddressText);
        return;
    }
    if (mRequest->address->scheme != "https") {
        FailSoon(HttpFrameworkError::NotHttps, kNotHttpsText);
        return;
    }
    host::HttpClient* client = mDriver != nullptr ? mDriver->Client() : nullptr;
    if (client == nullptr) return;  // no host, so no loop to report on
    // The client gets copies; setters called after this point change what GetSerializedRequest
    // shows, not what is sent.
    host::HttpRequest request;
    request.method = mRequest->method;
    request.url = mRequest->url;
    request.fields = mRequest->fields;
    request.body = mRequest->body;
    request.basicAuth = mRequest->basicAuth;
    request.caFile = GetOnlineSetting(OnlineSetting::CaFile);
    request.slackCerts = SlackAllowed();
    mTransfer = client->Start(std::move(request), this);
    RestartTimeout();
}

// Posting lets Start return before the listener hears of the error. Only the pointer to the text
// is kept, so it must outlive the call, as the string constants passed here do.
void CoreFoundationHttpTransaction::FailSoon(HttpFrameworkError code, const char* text) {
    host::RunLoop* loop = mDriver != nullptr ? mDriver->Loop() : nullptr;
    if (loop == nullptr) return;
    loop->Post([this, alive = std::weak_ptr<bool>(mAlive), code, text] {
        const std::shared_ptr<bool> still = alive.lock();
        // The pointer no longer locks once the transaction is deleted; the flag is false when it
        // was orphaned.
        if (!still || !*still) return;
        Fail(HttpError{HttpErrorDomain::Framework, int(code), std::nullopt, text});
    });
}

// The error is stored first so that the listener can read it. The callback comes last because the
// listener may call Release, which deletes this object.
void CoreFoundationHttpTransaction::Fail(HttpError error) {
    mError = std::move(error);
    Close();
    if (mListener != nullptr) mListener->OnHttpError(this);
}

void CoreFoundationHttpTransaction::RestartTimeout() {
    host::RunLoop* loop = mDriver != nullptr ? mDriver->Loop() : nullptr;
    // A limit of zero or less starts no timer. A new limit from SetTimeout counts from the next
    // restart.
    if (loop == nullptr || mTimeout <= 0) return;
    if (mTimer != host::TimerId::None) loop->RemoveTimer(mTimer);
    // With the default 30 seconds, a block arriving at second 29 moves the deadline to second 59,
    // so a long transfer is not cut off while data keeps coming.
    mTimer = loop->AddTimer(mTimeout, [this] { TimedOut(); });
}

void CoreFoundationHttpTransaction::TimedOut() {
    Fail(HttpError{HttpErrorDomain::Framework, int(HttpFrameworkError::TimedOut), std::nullopt, kTimedOutText});
}

// May be called repeatedly, as Fail and then the destructor do: both ids go back to None, so a
// second call finds nothing to stop.
void CoreFoundationHttpTransaction::Close() {
    host::RunLoop* loop = mDriver != nullptr ? mDriver->Loop() : nullptr;
    if (mTimer != host::TimerId::None && loop != nullptr) loop->RemoveTimer(mTimer);
    mTimer = host::TimerId::None;
    if (mTransfer != host::TransferId::None) {
        // mDriver cannot be null here: a transfer is only started through a driver, and Orphan
        // closes before it drops the pointer.
        if (host::HttpClient* client = mDriver->Client()) client->Cancel(mTransfer);
        mTransfer = host::TransferId::None;
    }
}

void CoreFoundationHttpTransaction::OnHead(const host::HttpHead& head) {
    // Only the first head is kept and announced; a later one does not restart the timer either.
    if (mResponse) return;
    mResponse = head;
    RestartTimeout();
    if (mListener != nullptr) mListener->OnHttpStarted(this);
}

void CoreFoundationHttpTransaction::OnBody(const uint8_t* bytes, size_t length) {
    RestartTimeout();
    if (mListener != nullptr) mListener->OnHttpData(this, bytes, int32_t(length));
}

void CoreFoundationHttpTransaction::OnEnd() {
    mTransfer = host::TransferId::None;  // the client is done with it
    // With the transfer id already cleared, this only removes the timer and cancels nothing.
    Close();
    if (mListener != nullptr) mListener->OnHttpComplete(this);
}

void CoreFoundationHttpTransaction::OnFailure(host::HttpFailure failure, const std::string& text) {
    // Cleared before Fail, whose Close would otherwise cancel a transfer that has already ended.
    mTransfer = host::TransferId::None;
    // Starts as Other in the network domain, for which HttpErrorText returns the client's own
    // text.
    HttpError error{HttpErrorDomain::Network, int(HttpNetworkError::Other), std::nullopt, text};
    switch (failure) {
        case host::HttpFailure::Resolve:
            error.code = int(HttpNetworkError::HostLookupFailed);
            // Code 8 makes HttpErrorText use the lookup table instead of the client's text.
            error.lookupCode = kLookupNoName;
            break;
        case host::HttpFailure::ConnectionLost:
            error.code = int(HttpNetworkError::NetworkConnectionLost);
            break;
        case host::HttpFailure::TooLarge:
            // Leaving the network domain makes HttpErrorText skip the platform wordings and return
            // the description.
            error.domain = HttpErrorDomain::Framework;
            error.code = int(HttpFrameworkError::TooLarge);
            break;
        default:
            break;
    }
    Fail(std::move(error));
}

}  // namespace Kavo
