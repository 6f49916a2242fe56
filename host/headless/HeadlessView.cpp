#include "host/headless/HeadlessView.h"

#include "host/core/Bundle.h"

namespace host {

HeadlessView::HeadlessView(const Clock& clock, std::function<void()> shown, HeadlessGraphics graphics)
    : View(clock), onShown_(std::move(shown)), title_(DefaultTitle()), graphics_(graphics) {}

HeadlessView::~HeadlessView() {
    DestroyRenderer();
}

void HeadlessView::Show() {
    if (shown_) return;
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
}

void HeadlessView::ShowOverlay(const PicturePainter& paint) {
    // The landscape picture's pixels: the portrait view turned.
    overlayWidth_ = PixelHeight();
    overlayHeight_ = PixelWidth();
    overlay_.assign(size_t(overlayWidth_) * size_t(overlayHeight_), 0);
    if (paint) paint(overlay_.data(), overlayWidth_, overlayHeight_);
    ++shownOverlays_;
}

Frame TurnUpright(const std::vector<uint8_t>& portrait, int width, int height) {
    Frame frame{height, width, std::vector<uint8_t>(portrait.size())};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const size_t from = (size_t(height - 1 - x) * size_t(width) + size_t(width - 1 - y)) * 4;
            const size_t to = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
            for (int channel = 0; channel < 4; ++channel) frame.rgba[to + channel] = portrait[from + channel];
        }
    }
    return frame;
}

}  // namespace host
