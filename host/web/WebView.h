#pragma once

#include <string>
#include <string_view>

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

/// A web view shown over the game after the widget tree: its frame in the window's portrait points, a transform
/// and a layer scale. This host lays out no pages: `CanShowPages` is false and the page a caller would load here
/// goes to the system's browser instead.
class WebView {
public:
    static constexpr bool CanShowPages() { return false; }

    void SetFrame(const ViewFrame& frame) { frame_ = frame; }
    const ViewFrame& Frame() const { return frame_; }
    void SetTransform(const ViewTransform& transform) { transform_ = transform; }
    const ViewTransform& Transform() const { return transform_; }
    void SetLayerScale(float scale) { scale_ = scale; }
    float LayerScale() const { return scale_; }
    /// In the window (over the game) or not.
    void SetShown(bool shown) { shown_ = shown; }
    bool Shown() const { return shown_; }

private:
    ViewFrame frame_;
    ViewTransform transform_;
    float scale_ = 1.0f;
    bool shown_ = false;
};

}  // namespace host
