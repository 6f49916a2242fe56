#include "host/web/WebView.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace host {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string FieldOf(const HttpHead& head, std::string_view name) {
    for (const auto& [field, value] : head.fields) {
        if (EqualsNoCase(field, name)) return value;
    }
    return {};
}

/// Layouts of one page: the first, then one for each round of style sheets a sheet imported.
constexpr int kMaxLayouts = PageLimits::kMaxImportDepth + 2;

}  // namespace

std::string AddressHost(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    const std::string_view rest = url.substr(scheme + 3);
    return std::string(rest.substr(0, rest.find_first_of("/?#")));
}

bool IsAllowedPageAddress(std::string_view url, std::string_view host) {
    if (host.empty() || url.size() < 8 || !EqualsNoCase(url.substr(0, 8), "https://")) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    const std::string named = AddressHost(url);
    if (named.find('@') != std::string::npos) return false;
    return !named.empty() && EqualsNoCase(named, host);
}

/// One transfer of the view: the page itself (redirects weighed by the view) or one of its subresources.
struct WebView::Transfer final : HttpSink {
    Transfer(WebView* view, std::string url, Stage stage) : view(view), url(std::move(url)), stage(stage) {}

    void OnHead(const HttpHead& head) override {
        status = head.status;
        if (stage == Stage::Page) view->OnPageHead(head);
    }
    void OnBody(const uint8_t* bytes, size_t length) override {
        const size_t limit = stage == Stage::Page ? PageLimits::kMaxPageBytes : PageLimits::kMaxSubresourceBytes;
        if (body.size() + length > limit) {
            tooLarge = true;
            body.clear();
            // A page past its size fails at once; a subresource's further bytes are dropped.
            if (stage == Stage::Page) view->Fail(kFailed, kPageTooComplexText);
            return;
        }
        if (tooLarge) return;
        body.append(reinterpret_cast<const char*>(bytes), length);
    }
    void OnEnd() override {
        if (stage == Stage::Page) {
            view->OnPageEnd();
        } else {
            view->OnSubresourceDone(url, status >= 200 && status < 300 && !tooLarge, std::move(body));
        }
    }
    void OnFailure(HttpFailure failure, const std::string& text) override {
        if (stage == Stage::Page) {
            view->FailForTransfer(failure, text);
        } else {
            view->OnSubresourceDone(url, false, {});
        }
    }

    WebView* view;
    std::string url;
    Stage stage;
    TransferId id = TransferId::None;
    int status = 0;
    std::string body;
    bool tooLarge = false;
};

static std::vector<WebView*>& WindowViews() {
    static std::vector<WebView*> views;
    return views;
}

WebView::WebView() : decoder_(DecodePng) {}

WebView::~WebView() {
    SetShown(false);
    CancelTransfers();
}

const std::vector<WebView*>& WebView::ViewsInWindow() {
    return WindowViews();
}

void WebView::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    std::vector<WebView*>& views = WindowViews();
    std::erase(views, this);
    if (shown) views.push_back(this);
}

bool WebView::WindowToView(float wx, float wy, float* vx, float* vy) const {
    // window = centre + t + M (S (view - half)), with S the layer scale and the squeeze.
    const double sx = double(scale_) * double(squeeze_);
    const double sy = double(scale_);
    const double a = double(transform_.a) * sx, b = double(transform_.b) * sx;
    const double c = double(transform_.c) * sy, d = double(transform_.d) * sy;
    const double det = a * d - b * c;
    if (std::fabs(det) < 1e-9) return false;
    const double px = double(wx) - (double(frame_.x) + double(frame_.width) / 2.0 + double(transform_.tx));
    const double py = double(wy) - (double(frame_.y) + double(frame_.height) / 2.0 + double(transform_.ty));
    *vx = float((d * px - c * py) / det + double(frame_.width) / 2.0);
    *vy = float((-b * px + a * py) / det + double(frame_.height) / 2.0);
    return true;
}

void WebView::ViewToWindow(float vx, float vy, float* wx, float* wy) const {
    const double qx = (double(vx) - double(frame_.width) / 2.0) * double(scale_) * double(squeeze_);
    const double qy = (double(vy) - double(frame_.height) / 2.0) * double(scale_);
    *wx = float(double(frame_.x) + double(frame_.width) / 2.0 + double(transform_.tx) + double(transform_.a) * qx +
                double(transform_.c) * qy);
    *wy = float(double(frame_.y) + double(frame_.height) / 2.0 + double(transform_.ty) + double(transform_.b) * qx +
                double(transform_.d) * qy);
}

bool WebView::CoversWindowPoint(float wx, float wy) const {
    if (!shown_ || hidden_) return false;
    float x = 0.0f;
    float y = 0.0f;
    if (!WindowToView(wx, wy, &x, &y)) return false;
    return x >= 0.0f && y >= 0.0f && x < frame_.width && y < frame_.height;
}

void WebView::StartTimeout() {
    StopTimeout();
    if (transport_.loop == nullptr || transport_.timeoutSeconds <= 0.0) return;
    timeout_ = transport_.loop->AddTimer(transport_.timeoutSeconds, [this] { Fail(kFailed, kTimedOutText); });
}

void WebView::StopTimeout() {
    if (timeout_ == TimerId::None) return;
    if (transport_.loop != nullptr) transport_.loop->RemoveTimer(timeout_);
    timeout_ = TimerId::None;
}

void WebView::CancelTransfers() {
    StopTimeout();
    for (auto& [id, transfer] : transfers_) {
        if (transport_.client != nullptr) transport_.client->Cancel(id);
    }
    transfers_.clear();
}

void WebView::StopLoading() {
    CancelTransfers();
    ++generation_;
    loading_ = false;
}

void WebView::LoadRequest(const std::string& url) {
    if (delegate_ != nullptr && !delegate_->ShouldStartLoad(url, PageNavigation::Other)) return;
    StopLoading();
    requestUrl_ = url;
    hops_ = 0;
    loading_ = true;
    if (delegate_ != nullptr) delegate_->DidStartLoad();
    if (!loading_) return;  // the delegate stopped it
    if (ResolveHttpsAddress(url, url).empty()) {
        Fail(kFailed, "Only https pages are shown.");
        return;
    }
    Fetch(url);
}

void WebView::LoadHtml(const std::string& html, const std::string& url) {
    StopLoading();
    requestUrl_ = url;
    loading_ = true;
    if (delegate_ != nullptr) delegate_->DidStartLoad();
    if (!loading_) return;
    pageBytes_ = html;
    pageStatus_ = 0;
    resources_ = std::make_unique<PageResources>();
    layouts_ = 0;
    scrollY_ = 0;
    Layout();
}

void WebView::Fetch(const std::string& url) {
    if (transport_.client == nullptr) {
        Fail(kFailed, "The network cannot be reached from here.");
        return;
    }
    fetchUrl_ = url;
    if (timeout_ == TimerId::None) StartTimeout();
    HttpRequest request;
    request.url = url;
    request.caFile = transport_.caFile;
    request.slackCerts = transport_.slackCerts;
    request.followRedirects = false;
    auto transfer = std::make_unique<Transfer>(this, url, Stage::Page);
    Transfer* sink = transfer.get();
    sink->id = transport_.client->Start(std::move(request), sink);
    transfers_.emplace(sink->id, std::move(transfer));
}

void WebView::OnPageHead(const HttpHead& head) {
    if (head.status < 300 || head.status >= 400) return;
    const std::string location = FieldOf(head, "Location");
    if (location.empty()) return;  // a 3xx with nowhere to go is the page itself
    CancelTransfers();
    const std::string next = ResolveHttpsAddress(fetchUrl_, location);
    if (next.empty()) {
        Fail(kFailed, "The page moved to an address that is not https.");
        return;
    }
    if (++hops_ > kMaxRedirects) {
        Fail(kFailed, "The page moved too many times.");
        return;
    }
    const uint64_t generation = generation_;
    if (delegate_ != nullptr && !delegate_->ShouldStartLoad(next, PageNavigation::Other)) {
        // The delegate has dealt with the address (opened it elsewhere, or closed the view).
        if (generation == generation_) loading_ = false;
        return;
    }
    if (generation != generation_) return;
    requestUrl_ = next;
    Fetch(next);
}

void WebView::OnPageEnd() {
    auto found = std::find_if(transfers_.begin(), transfers_.end(),
                              [](const auto& entry) { return entry.second->stage == Stage::Page; });
    if (found == transfers_.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    if (transfer->tooLarge) {
        Fail(kFailed, kPageTooComplexText);
        return;
    }
    if (transfer->status < 200 || transfer->status >= 300) {
        Fail(kFailed, "The server answered " + std::to_string(transfer->status) + ".");
        return;
    }
    pageBytes_ = std::move(transfer->body);
    pageStatus_ = transfer->status;
    resources_ = std::make_unique<PageResources>();
    layouts_ = 0;
    scrollY_ = 0;
    Layout();
}

void WebView::Layout() {
    if (!IsPageWithinLimits(pageBytes_)) {
        Fail(kFailed, kPageTooComplexText);
        return;
    }
    const int width = std::max(1, int(frame_.width));
    const int height = std::max(1, int(frame_.height));
    ++layouts_;
    document_ = std::make_unique<PageDocument>(pageBytes_, requestUrl_, width, height, *resources_, decoder_);
    if (layouts_ < kMaxLayouts && transport_.client != nullptr) {
        FetchMissing();
        if (!transfers_.empty()) return;
    }
    Finish();
}

void WebView::FetchMissing() {
    if (timeout_ == TimerId::None) StartTimeout();
    for (const std::string& url : resources_->TakeMissing()) {
        HttpRequest request;
        request.url = url;
        request.caFile = transport_.caFile;
        request.slackCerts = transport_.slackCerts;
        auto transfer = std::make_unique<Transfer>(this, url, Stage::Subresources);
        Transfer* sink = transfer.get();
        sink->id = transport_.client->Start(std::move(request), sink);
        transfers_.emplace(sink->id, std::move(transfer));
    }
}

void WebView::OnSubresourceDone(const std::string& address, bool ok, std::string bytes) {
    const std::string url = address;  // the transfer that holds `address` goes first
    auto found =
        std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& entry) { return entry.second->url == url; });
    if (found != transfers_.end()) transfers_.erase(found);
    if (ok && resources_->Bytes() + bytes.size() <= PageLimits::kMaxSubresourceBytes) {
        resources_->Add(url, std::move(bytes));
    } else {
        resources_->MarkUnavailable(url);
    }
    if (transfers_.empty()) Layout();
}

void WebView::Finish() {
    StopTimeout();
    loading_ = false;
    Redraw();
    if (delegate_ != nullptr) delegate_->DidFinishLoad();
}

void WebView::FailForTransfer(HttpFailure failure, const std::string& text) {
    const int status = transport_.networkStatus ? transport_.networkStatus() : 2;
    const int code = status == 0 ? kNotConnected : kFailed;
    if (failure == HttpFailure::TooLarge) {
        Fail(kFailed, kPageTooComplexText);
        return;
    }
    Fail(code, text.empty() ? "The page did not load." : text);
}

void WebView::Fail(int code, const std::string& text) {
    CancelTransfers();
    loading_ = false;
    if (delegate_ != nullptr) delegate_->DidFailLoad(code, text);
}

void WebView::Redraw() {
    ++pictureVersion_;
    picture_.width = std::max(1, int(frame_.width));
    picture_.height = std::max(1, int(frame_.height));
    if (!document_) {
        picture_.pixels.assign(size_t(picture_.width) * size_t(picture_.height) * 4, 0xFF);
        return;
    }
    document_->Draw(picture_, scrollY_);
}

void WebView::Scroll(float dy) {
    if (!document_ || !scrollEnabled_) return;
    const int room = std::max(0, document_->Height() - int(frame_.height));
    const int next = std::clamp(scrollY_ + int(std::lround(dy)), 0, room);
    if (next == scrollY_) return;
    scrollY_ = next;
    Redraw();
}

std::string WebView::LinkAt(float x, float y) const {
    if (!document_) return {};
    return document_->LinkAt(int(x), int(y) + scrollY_);
}

void WebView::TouchDown(float x, float y) {
    touching_ = true;
    dragged_ = false;
    downX_ = x;
    downY_ = y;
    lastY_ = y;
}

void WebView::TouchMoved(float x, float y) {
    if (!touching_) return;
    if (std::fabs(x - downX_) > kTapSlop || std::fabs(y - downY_) > kTapSlop) dragged_ = true;
    if (!dragged_) return;
    Scroll(lastY_ - y);
    lastY_ = y;
}

void WebView::TouchUp(float x, float y) {
    if (!touching_) return;
    TouchMoved(x, y);
    touching_ = false;
    if (dragged_) return;
    const std::string link = LinkAt(x, y);
    if (link.empty()) return;
    if (delegate_ != nullptr && !delegate_->ShouldStartLoad(link, PageNavigation::LinkClicked)) return;
    StopLoading();
    requestUrl_ = link;
    hops_ = 0;
    loading_ = true;
    if (delegate_ != nullptr) delegate_->DidStartLoad();
    if (!loading_) return;
    if (ResolveHttpsAddress(link, link).empty()) {
        Fail(kFailed, "Only https pages are shown.");
        return;
    }
    Fetch(link);
}

}  // namespace host
