/*
 * Keeps what a window would have had on screen. A frame is read from the framebuffer, turned and
 * stored; an overlay is painted into a buffer of its own and leaves the frame untouched. A flag
 * tells which of the two is on top, and the shown picture is built from that one on request.
 */
#include "host/headless/HeadlessView.h"

#include "host/core/Bundle.h"

namespace host {

HeadlessView::HeadlessView(const Clock& clock, std::function<void()> shown, HeadlessGraphics graphics)
    : View(clock), onShown_(std::move(shown)), title_(DefaultTitle()), graphics_(graphics) {}

HeadlessView::~HeadlessView() {
    // Done here because in the base destructor virtual calls no longer reach this class's
    // overrides, and `contexts_` is gone.
    DestroyRenderer();
}

void HeadlessView::Show() {
    if (shown_) return;
    // Set before the layout and the callback, so that a `Show` called from either returns at once.
    shown_ = true;
    LayoutSubviews();
    onShown_();
}

bool HeadlessView::OpenContexts(GlesVersion version) {
    return DrawsWithGl() && contexts_.Make(version);
}

void HeadlessView::ShowFramebuffer(const FramebufferPicture& picture) {
    frame_ = TurnUpright(contexts_.ReadPixels(picture.framebuffer, picture.width, picture.height), picture.width,
                         picture.height);
    ++shownFrames_;
    overlayShowing_ = false;
}

void HeadlessView::ShowOverlay(const PicturePainter& paint) {
    // The landscape picture's pixels: the portrait view turned.
    overlayWidth_ = PixelHeight();
    overlayHeight_ = PixelWidth();
    // Zeros leave every pixel the painter doesn't touch fully transparent.
    overlay_.assign(size_t(overlayWidth_) * size_t(overlayHeight_), 0);
    if (paint) paint(overlay_.data(), overlayWidth_, overlayHeight_);
    ++shownOverlays_;
    overlayShowing_ = true;
}

std::vector<uint32_t> HeadlessView::ShownPicture() const {
    std::vector<uint32_t> picture(size_t(frame_.width) * size_t(frame_.height));
    const bool overlay = overlayShowing_ && overlayWidth_ > 0 && overlayHeight_ > 0;
    for (int y = 0; y < frame_.height; ++y) {
        for (int x = 0; x < frame_.width; ++x) {
            uint32_t& pixel = picture[size_t(y) * size_t(frame_.width) + size_t(x)];
            if (overlay) {
                // Rounding down keeps the index inside the overlay: from 2048 columns to 1024, x =
                // 1023 reads column 2046.
                const size_t ox = size_t(x) * size_t(overlayWidth_) / size_t(frame_.width);
                const size_t oy = size_t(y) * size_t(overlayHeight_) / size_t(frame_.height);
                pixel = overlay_[oy * size_t(overlayWidth_) + ox];
            } else {
                const uint8_t* rgba = frame_.At(x, y);
                pixel = uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
            }
        }
    }
    return picture;
}

Frame TurnUpright(const std::vector<uint8_t>& portrait, int width, int height) {
    Frame frame{height, width, std::vector<uint8_t>(portrait.size())};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // For a framebuffer 2 wide and 3 high, picture pixel (0, 0) reads column 1 of row 2,
            // at byte (2 * 2 + 1) * 4 = 20, the last of the six pixels.
            const size_t from = (size_t(height - 1 - x) * size_t(width) + size_t(width - 1 - y)) * 4;
            const size_t to = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
            for (int channel = 0; channel < 4; ++channel) frame.rgba[to + channel] = portrait[from + channel];
        }
    }
    return frame;
}

}  // namespace host
