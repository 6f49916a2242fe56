/*
 * Ties the web views to the game: it gives them network access and picture decoding, and draws
 * their pages and a busy wheel with the game's graphics. A page travels from the view's last
 * picture through a cached game image to the screen, and is converted again only when its version
 * changes. The image cache and the set of wheel owners are function-local statics that live across
 * frames; DrawWebViews drops the images of views that have left the window.
 */
#include "framework/platform/ios/WebViewSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "framework/app/HttpDriver.h"
#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/FileDriver.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/online/CoreFoundationHttpDriver.h"
#include "framework/online/OnlineSettings.h"
#include "host/core/Geometry.h"

namespace Kavo {

bool DecodeWebPicture(const std::string& bytes, host::Picture* picture) {
    Buffer buffer;
    buffer.SetData(bytes.data(), bytes.size());
    buffer.SeekFront();
    std::unique_ptr<::ImageLib::Image> image = ::ImageLib::GetImageFromBuffer(buffer);
    if (!image || image->GetBits() == nullptr) return false;
    picture->width = image->GetWidth();
    picture->height = image->GetHeight();
    const size_t count = size_t(picture->width) * size_t(picture->height);
    picture->pixels.resize(count * 4);
    const uint32_t* bits = image->GetBits();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t argb = bits[i];
        const uint32_t a = argb >> 24;
        uint8_t* out = picture->pixels.data() + i * 4;
        // Colours are multiplied by alpha and written as blue, green, red, alpha. Adding 127
        // rounds the division to the nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        out[0] = uint8_t(((argb & 0xFF) * a + 127) / 255);
        out[1] = uint8_t((((argb >> 8) & 0xFF) * a + 127) / 255);
        out[2] = uint8_t((((argb >> 16) & 0xFF) * a + 127) / 255);
        out[3] = uint8_t(a);
    }
    return true;
}

void ConnectWebView(host::WebView& view) {
    host::WebTransport transport;
    // The cast gives null for any other driver class, and the view is then connected without a
    // client or loop. These two are read once here, unlike the network status below, which looks
    // the driver up on each call.
    auto* driver = gAppBase != nullptr ? dynamic_cast<CoreFoundationHttpDriver*>(gAppBase->mHttpDriver) : nullptr;
    transport.client = driver != nullptr ? driver->Client() : nullptr;
    transport.loop = driver != nullptr ? driver->Loop() : nullptr;
    transport.caFile = GetOnlineSetting(OnlineSetting::CaFile);
    // Pages never relax the certificate checks.
    transport.slackCerts = false;
    transport.networkStatus = [] {
        IHttpDriver* http = gAppBase != nullptr ? gAppBase->mHttpDriver : nullptr;
        return http != nullptr ? http->GetNetworkStatus() : int(NetworkStatus::NetworkStatusUnknown);
    };
    view.SetTransport(std::move(transport));
    view.SetPictureDecoder(DecodeWebPicture);
}

namespace {

/// The page pictures as images of the game, one a view in the window, made again when the page is drawn again.
struct WebViewImage {
    std::unique_ptr<MemoryImage> image;
    uint64_t version = 0;
};

std::map<const host::WebView*, WebViewImage>& WebViewImages() {
    static std::map<const host::WebView*, WebViewImage> images;
    return images;
}

void Refresh(WebViewImage& entry, const host::WebView& view) {
    const host::Picture& picture = view.LastPicture();
    // The conversion touches every pixel of the page, so it runs only for a view's first image or
    // a new picture version.
    if (entry.image && entry.version == view.PictureVersion()) return;
    if (!entry.image) entry.image = std::make_unique<MemoryImage>();
    std::vector<uint32_t> pixels(size_t(picture.width) * size_t(picture.height));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = picture.pixels.data() + i * 4;
        // Dividing alpha back out rounds to the nearest: 100 at alpha 128 gives (25500 + 64) / 128
        // = 199. Alpha 0 would divide by zero, and a colour above its alpha, such as 130 at 128,
        // would give 259, hence the cap at 255.
        const uint32_t a = p[3];
        // The page is premultiplied; the game's images are not.
        auto channel = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
        pixels[i] = a << 24 | channel(p[2]) << 16 | channel(p[1]) << 8 | channel(p[0]);
    }
    entry.image->AssignBits(pixels.data(), picture.width, picture.height, true);
    entry.version = view.PictureVersion();
}

std::set<const void*>& IndicatorOwners() {
    static std::set<const void*> owners;
    return owners;
}

constexpr int kSpokes = 12;
constexpr double kSpokeTurnSeconds = 1.0;

/// Twelve spokes round the picture's middle, the leading one darkest; the wheel steps a spoke at a time.
void DrawActivityIndicator(Graphics& g, float perPoint) {
    const double turn = std::fmod(double(GetTickMs()) / 1000.0 / kSpokeTurnSeconds, 1.0);
    const int lead = int(turn * kSpokes) % kSpokes;
    const double cx = host::kPictureWidth / 2.0 * perPoint;
    const double cy = host::kPictureHeight / 2.0 * perPoint;
    const double inner = 8.0 * perPoint;
    const double outer = 18.0 * perPoint;
    const double half = 1.5 * perPoint;
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2.0 * 3.14159265358979 * double(i) / kSpokes;
        const double dx = std::sin(angle);
        const double dy = -std::cos(angle);
        // Adding kSpokes keeps the remainder from going negative. A quarter of a second into a
        // turn spoke 3 leads with age 0 and alpha 255; spoke 2 has age 1 and alpha 238, spoke 4
        // age 11 and alpha 68.
        const int age = (lead - i + kSpokes) % kSpokes;
        g.SetColor(Color(128, 128, 128, 255 - age * 17));
        // (-dy, dx) is the spoke's direction turned by a right angle, so stepping half to either
        // side gives a bar 3 points wide, from 8 to 18 points off the middle.
        const TPoint<int32_t> corners[4] = {
            {int32_t(std::lround(cx + dx * inner - dy * half)), int32_t(std::lround(cy + dy * inner + dx * half))},
            {int32_t(std::lround(cx + dx * outer - dy * half)), int32_t(std::lround(cy + dy * outer + dx * half))},
            {int32_t(std::lround(cx + dx * outer + dy * half)), int32_t(std::lround(cy + dy * outer - dx * half))},
            {int32_t(std::lround(cx + dx * inner + dy * half)), int32_t(std::lround(cy + dy * inner - dx * half))},
        };
        g.PolyFill(corners, 4, true);
    }
}

}  // namespace

// Owners form a set, not a count: showing twice for one owner needs one hide, and the wheel stays
// until the last owner has gone. The pointer is only a key and is never dereferenced.
void ShowActivityIndicator(const void* owner, bool shown) {
    if (shown) {
        IndicatorOwners().insert(owner);
    } else {
        IndicatorOwners().erase(owner);
    }
}

bool ActivityIndicatorShown() {
    return !IndicatorOwners().empty();
}

void DrawWebViews(Graphics& g) {
    std::map<const host::WebView*, WebViewImage>& images = WebViewImages();
    const std::vector<host::WebView*>& views = host::WebView::ViewsInWindow();
    // This runs before the early return, so images of views that left the window are freed even
    // while gAppBase is null. Only the key's address is compared, since the view behind it may be
    // gone.
    std::erase_if(images,
                  [&](const auto& entry) { return std::find(views.begin(), views.end(), entry.first) == views.end(); });
    if (gAppBase == nullptr) return;
    const float perPoint = float(gAppBase->mWidth) / float(host::kPictureWidth);
    for (const host::WebView* view : views) {
        if (view->Hidden() || view->LastPicture().Empty() || view->LayerScale() * view->HorizontalScale() <= 0.0f) {
            continue;
        }
        // The picture's rectangle: the bounds of the frame's corners as the window shows them.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        // The window may show the frame turned, which puts the corners in another order, so
        // minimum and maximum are taken over all four.
        for (const auto& [vx, vy] :
             {std::pair{0.0f, 0.0f}, std::pair{view->Frame().width, 0.0f}, std::pair{0.0f, view->Frame().height},
              std::pair{view->Frame().width, view->Frame().height}}) {
            float wx = 0.0f;
            float wy = 0.0f;
            view->ViewToWindow(vx, vy, &wx, &wy);
            const host::PicturePoint at = host::ViewToPicture({wx, wy});
            left = std::min(left, at.x);
            right = std::max(right, at.x);
            top = std::min(top, at.y);
            bottom = std::max(bottom, at.y);
        }
        const int32_t x = int32_t(std::lround(left * perPoint));
        const int32_t y = int32_t(std::lround(top * perPoint));
        const int32_t width = int32_t(std::lround((right - left) * perPoint));
        const int32_t height = int32_t(std::lround((bottom - top) * perPoint));
        if (width <= 0 || height <= 0) continue;
        // Only a view that gets this far receives an entry, so hidden or edge-on ones cost no
        // conversion.
        WebViewImage& entry = images[view];
        Refresh(entry, *view);
        g.DrawImage(entry.image.get(), x, y, width, height);
    }
    if (ActivityIndicatorShown()) DrawActivityIndicator(g, perPoint);
}

}  // namespace Kavo
