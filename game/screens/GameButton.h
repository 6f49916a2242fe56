#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {
class Font;
class Graphics;
class Image;
class Widget;
}  // namespace Kavo

class FenkApp;

/// The game's lightweight button. Not a widget: its owner places it in its own coordinates, updates it each tick,
/// asks `IsMouseOver` when a tap ends and draws it from its own draw.
class GameButton {
public:
    explicit GameButton(int id);
    ~GameButton();
    GameButton(const GameButton&) = delete;
    GameButton& operator=(const GameButton&) = delete;

    void SetFont(Kavo::Font* font);
    void SetLabel(const std::wstring& key);
    void Resize(int x, int y, int width, int height);
    void SetDisabled(bool disabled) { mDisabled = disabled; }
    bool IsMouseOver() const { return mOver && !mDisabled && !mHidden; }
    void Update();
    /// One update from a pointer already in the parent's coordinates: its position, its pointer-button bits and
    /// whether the owner may react at all (no dialog above it, or the owner holds the focus).
    void Track(int px, int py, int32_t downButtons, bool mayReact);
    void Draw(Kavo::Graphics* g);

    bool IsDown() const { return (mPressed && mOver && !mDisabled) != mInverted; }
    bool IsHighlighted() const { return mOver && !mDisabled; }

    FenkApp* mApp = nullptr;
    Kavo::Widget* mParentWidget = nullptr;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mOver = false;
    bool mPressed = false;
    bool mDisabled = false;
    std::array<Kavo::Color, 6> mColors;
    int mId = 0;
    std::wstring mLabel;
    int mLabelJustify = kJustifyCentre;
    Kavo::Font* mFont = nullptr;
    Kavo::Image* mNormalImage = nullptr;
    Kavo::Image* mOverImage = nullptr;
    Kavo::Image* mDownImage = nullptr;
    Kavo::Image* mDisabledImage = nullptr;
    Kavo::Image* mOverOverlayImage = nullptr;
    Kavo::TRect<int32_t> mNormalRect;
    Kavo::TRect<int32_t> mOverRect;
    Kavo::TRect<int32_t> mDownRect;
    Kavo::TRect<int32_t> mDisabledRect;
    bool mInverted = false;
    bool mHidden = false;
    double mOverAlpha = 0.0;
    double mOverAlphaFadeOutSpeed = 0.0;
    double mOverAlphaFadeInSpeed = 0.0;
    bool mStoneLook = false;
    int mLabelOffsetX = 0;
    int mLabelOffsetY = 0;
    int mImageOffsetX = 0;
    int mImageOffsetY = 0;

    static constexpr int kJustifyCentre = 0;
    static constexpr int kJustifyRight = 1;

private:
    bool HasStateImage(Kavo::Image* image, const Kavo::TRect<int32_t>& rect) const;
    void DrawStateImage(Kavo::Graphics* g, Kavo::Image* image, const Kavo::TRect<int32_t>& rect, int dx, int dy) const;
};

/// Draws the three-piece stone button; `highlighted` does not change the picture.
void DrawStoneButton(Kavo::Graphics* g, int x, int y, int width, int height, bool down, bool highlighted,
                     const std::wstring& label);

/// Whole copies of `image` side by side across `width`, the last one squeezed into what remains, all at `height`.
void DrawImageTiledX(Kavo::Graphics* g, Kavo::Image* image, int x, int y, int width, int height);
/// The same downwards: whole copies stacked across `height`, the last one squeezed, all at `width`.
void DrawImageTiledY(Kavo::Graphics* g, Kavo::Image* image, int x, int y, int width, int height);

/// The picture cut into a 3x3 grid (corner cells a third of each side, the remainder in the middle cells) and
/// stretched over `dest`: corners unscaled, edges stretched along their side, the centre only when `drawCentre`.
void DrawImageBox(Kavo::Graphics* g, const Kavo::TRect<int32_t>& dest, Kavo::Image* image, bool drawCentre);
