#pragma once

#include "host/core/View.h"
#include "host/headless/SurfacelessContexts.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

/// A frame as the player would see it: the landscape picture in pixels, red, green, blue, alpha bytes, row 0 at
/// the top.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool IsEmpty() const { return rgba.empty(); }
    /// The four bytes of a pixel.
    const uint8_t* At(int x, int y) const { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

/// Whether a headless view draws.
enum class HeadlessGraphics {
    None,         // no GL at all: ES 2.0 false, framebuffer 0, presents only counted; for runs that draw nothing
    Surfaceless,  // OpenGL ES on Mesa's surfaceless platform: every shown frame is read back
};

/// The view of a headless run. Showing it tells the host, which makes the application active on the next turn of
/// the loop. With GL, each frame shown is read back from the system framebuffer and turned upright into the
/// landscape picture, as a window would show it.
class HeadlessView final : public View {
public:
    HeadlessView(const Clock& clock, std::function<void()> shown, HeadlessGraphics graphics = HeadlessGraphics::None);
    ~HeadlessView() override;

    void Show() override;
    void SetTitle(std::string_view title) override { title_ = title; }
    const std::string& Title() const { return title_; }
    bool IsShown() const { return shown_; }
    bool DrawsWithGl() const { return graphics_ == HeadlessGraphics::Surfaceless; }

    /// The last frame shown; empty until one has been.
    const Frame& LastFrame() const { return frame_; }
    int ShownFrameCount() const { return shownFrames_; }
    const SurfacelessContexts& Contexts() const { return contexts_; }

    void DestroyContexts() override { contexts_.Destroy(); }
    void MakeMainContextCurrent() override { contexts_.MakeMainCurrent(); }
    void MakeLoadingContextCurrent() override { contexts_.MakeLoadingCurrent(); }
    bool IsMainContextCurrent() const override { return contexts_.IsMainCurrent(); }
    void ReleaseCurrentContext() override { contexts_.ReleaseCurrent(); }
    ContextBinding CurrentBinding() const override { return contexts_.CurrentBinding(); }
    void RestoreBinding(const ContextBinding& binding) override { contexts_.RestoreBinding(binding); }
    void ShowFramebuffer(const FramebufferPicture& picture) override;
    /// Paints the picture at the landscape pixel size of the view and keeps it.
    void ShowOverlay(const PicturePainter& paint) override;
    /// The last picture shown over everything (0xAARRGGBB, top row first) and its size; empty until one has been.
    const std::vector<uint32_t>& LastOverlay() const { return overlay_; }
    int OverlayWidth() const { return overlayWidth_; }
    int OverlayHeight() const { return overlayHeight_; }
    int ShownOverlayCount() const { return shownOverlays_; }
    /// Whether the last overlay still covers the game, as in a window: from `ShowOverlay` to the next frame shown.
    bool IsOverlayShowing() const { return overlayShowing_; }
    /// What a window would show now, as 0xAARRGGBB pixels of the last frame's size, top row first: the overlay while
    /// it shows (sampled to that size), else the last frame. Empty until a frame has been shown.
    std::vector<uint32_t> ShownPicture() const;

protected:
    bool OpenContexts(GlesVersion version) override;

private:
    std::function<void()> onShown_;
    std::string title_;
    bool shown_ = false;
    HeadlessGraphics graphics_;
    SurfacelessContexts contexts_;
    Frame frame_;
    int shownFrames_ = 0;
    std::vector<uint32_t> overlay_;
    int overlayWidth_ = 0;
    int overlayHeight_ = 0;
    int shownOverlays_ = 0;
    bool overlayShowing_ = false;
};

/// The portrait framebuffer's pixels (GL's row 0 at the bottom of the portrait frame) turned into the landscape
/// picture of interface orientation 3: picture pixel (x, y) is framebuffer pixel (width - 1 - y, height - 1 - x).
Frame TurnUpright(const std::vector<uint8_t>& portrait, int width, int height);

}  // namespace host
