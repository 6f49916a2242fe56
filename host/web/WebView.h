#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/net/HttpClient.h"
#include "host/web/PageDocument.h"

namespace host {

/// A view transform as the six numbers (a, b, c, d, tx, ty): x' = a x + c y + tx, y' = b x + d y + ty.
struct ViewTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
};

struct ViewFrame {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

/// Whether a page address may be shown for the game: https (scheme in any case), a host equal to `host` (compared
/// without case), no user part, and no space or control byte anywhere. An empty `host` allows none.
bool IsAllowedPageAddress(std::string_view url, std::string_view host);

/// The host part of an http or https address ("" when it has none): what lies between "//" and the next "/", "?"
/// or "#", with any port.
std::string AddressHost(std::string_view url);

/// Why a page asks to load, as the view's delegate hears it.
enum class PageNavigation : int32_t {
    LinkClicked = 0,
    Other = 5,  // the first load of an address, and every redirect hop
};

/// What a web view asks and tells its owner, on the run loop's thread.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    /// Whether the view may load `url` itself; a refusal leaves what to do with it to the delegate.
    virtual bool ShouldStartLoad(const std::string& url, PageNavigation type) = 0;
    virtual void DidStartLoad() = 0;
    virtual void DidFinishLoad() = 0;
    /// `code` -1009 when the network is not reachable, else -1.
    virtual void DidFailLoad(int code, const std::string& description) = 0;
};

/// How the view reaches the network: the transfers of the run loop, the trusted authorities, and the network's
/// reachability (0 not reachable), which tells an offline failure from any other.
struct WebTransport {
    HttpClient* client = nullptr;
    std::string caFile;
    bool slackCerts = false;
    std::function<int()> networkStatus;
    /// The loop whose timer ends a load that takes longer than `timeoutSeconds`; none: no time-out.
    RunLoop* loop = nullptr;
    double timeoutSeconds = 60.0;
};

/// A web view shown over the game after the widget tree: its frame in the window's portrait points, a transform
/// and a layer scale. It loads https pages (no scripts), lays them out and draws them into a BGRA picture of its
/// frame's size; a taller page scrolls. Redirects are never followed blindly: each hop must be https and is
/// asked of the delegate first. Run-loop thread only.
class WebView {
public:
    static constexpr int kMaxRedirects = 10;
    /// A touch that moves no further than this (points) between down and up is a tap.
    static constexpr float kTapSlop = 10.0f;
    static constexpr int kFailed = -1;
    static constexpr int kNotConnected = -1009;
    static constexpr const char* kTimedOutText = "The page took too long to load.";

    WebView();
    virtual ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    void SetFrame(const ViewFrame& frame) { frame_ = frame; }
    const ViewFrame& Frame() const { return frame_; }
    void SetTransform(const ViewTransform& transform) { transform_ = transform; }
    const ViewTransform& Transform() const { return transform_; }
    void SetLayerScale(float scale) { scale_ = scale; }
    float LayerScale() const { return scale_; }
    /// The horizontal squeeze of a flip (1 at rest).
    void SetHorizontalScale(float scale) { squeeze_ = scale; }
    float HorizontalScale() const { return squeeze_; }
    /// In the window (over the game) or not.
    void SetShown(bool shown);
    bool Shown() const { return shown_; }
    /// The views in the window, the one added last on top.
    static const std::vector<WebView*>& ViewsInWindow();

    /// A point of the window (portrait points) in the view's own points, through the frame, the transform, the
    /// layer scale and the squeeze, all about the frame's centre; false when the view is squeezed to nothing.
    bool WindowToView(float wx, float wy, float* vx, float* vy) const;
    /// Whether the view shows at a window point: in the window, not hidden, and the point inside its frame.
    bool CoversWindowPoint(float wx, float wy) const;
    void SetHidden(bool hidden) { hidden_ = hidden; }
    bool Hidden() const { return hidden_; }

    void SetDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }
    WebViewDelegate* Delegate() const { return delegate_; }
    void SetTransport(WebTransport transport) { transport_ = std::move(transport); }
    /// Pictures of other formats than PNG; PNG alone without one.
    void SetPictureDecoder(PictureDecoder decoder) { decoder_ = std::move(decoder); }

    /// Asks the delegate (type 5) and, when it agrees, loads the page.
    void LoadRequest(const std::string& url);
    /// Shows a page whose bytes are at hand (a kept reply) as if it had loaded from `url`.
    void LoadHtml(const std::string& html, const std::string& url);
    /// Stops the page's transfers; the delegate hears nothing more of that load.
    void StopLoading();
    bool IsLoading() const { return loading_; }
    /// The address of the page shown or loading ("" before the first).
    const std::string& RequestUrl() const { return requestUrl_; }
    /// The bytes of the page last loaded whole, and the status they came with (0 for bytes given by hand).
    const std::string& PageBytes() const { return pageBytes_; }
    int PageStatus() const { return pageStatus_; }

    /// A touch in the frame's points (the page's own coordinates, before the transform). A tap on a link asks
    /// the delegate (type 0) and, when it agrees, loads the link; a drag scrolls.
    void TouchDown(float x, float y);
    void TouchMoved(float x, float y);
    void TouchUp(float x, float y);
    /// Scrolls by that many points (positive: further down the page), unless scrolling is switched off.
    void Scroll(float dy);
    void SetScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool ScrollEnabled() const { return scrollEnabled_; }
    int ScrollY() const { return scrollY_; }
    int PageHeight() const { return document_ ? document_->Height() : 0; }
    /// The absolute address of the link at a point of the frame, or "".
    std::string LinkAt(float x, float y) const;

    /// The page as last drawn, the frame's size in points, and a count that moves each time it is drawn again.
    const Picture& LastPicture() const { return picture_; }
    uint64_t PictureVersion() const { return pictureVersion_; }
    /// A point of the view's own in window points: the forward form of `WindowToView`.
    void ViewToWindow(float vx, float vy, float* wx, float* wy) const;

private:
    struct Transfer;
    enum class Stage { Page, Subresources };

    void Fetch(const std::string& url);
    void FetchMissing();
    void OnPageHead(const HttpHead& head);
    void OnPageEnd();
    void OnSubresourceDone(const std::string& url, bool ok, std::string bytes);
    void Fail(int code, const std::string& text);
    void FailForTransfer(HttpFailure failure, const std::string& text);
    void Layout();
    void Finish();
    void Redraw();
    void CancelTransfers();
    void StartTimeout();
    void StopTimeout();

    ViewFrame frame_;
    ViewTransform transform_;
    float scale_ = 1.0f;
    float squeeze_ = 1.0f;
    bool shown_ = false;
    bool hidden_ = false;

    WebViewDelegate* delegate_ = nullptr;
    WebTransport transport_;
    PictureDecoder decoder_;

    bool loading_ = false;
    uint64_t generation_ = 0;  // a load's number: events of an earlier one are dropped
    std::string requestUrl_;
    std::string fetchUrl_;
    int hops_ = 0;
    std::string pageBytes_;
    int pageStatus_ = 0;
    bool scrollEnabled_ = true;
    std::map<TransferId, std::unique_ptr<Transfer>> transfers_;
    TimerId timeout_ = TimerId::None;
    std::unique_ptr<PageResources> resources_;
    std::unique_ptr<PageDocument> document_;
    int layouts_ = 0;
    Picture picture_;
    uint64_t pictureVersion_ = 0;
    int scrollY_ = 0;

    bool touching_ = false;
    float downX_ = 0.0f, downY_ = 0.0f, lastY_ = 0.0f;
    bool dragged_ = false;
};

}  // namespace host
