/*
 * Tracks a pointer over a rectangle and draws the matching button picture and label. Update turns
 * the widget manager's pointer into the parent's coordinates and hands it to Track, which sets the
 * hover, press and fade state; Draw reads that state, so the picture shows the last update. State
 * pictures are either separate images or rectangles cut from mNormalImage. The free functions at
 * the end tile and stretch images, and DrawStoneButton is the alternative look that Draw picks
 * with mStoneLook.
 */
#include "game/screens/GameButton.h"

#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/StringTable.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Pointer-button bits that count as a press: the left button (every touch) and the middle one.
constexpr int32_t kPressButtons = (1 << 0) | (1 << 2);

const Kavo::Color kStoneLabelColor{21, 175, 0};

}  // namespace

// The application pointer is copied from the global once; a button built while that is null keeps
// null, and Update then lets it react to nothing.
GameButton::GameButton(int id)
    : mApp(gFenkApp), mColors{Kavo::Color(0, 0, 0, 255),       Kavo::Color(0, 0, 0, 255),
                              Kavo::Color(0, 0, 0, 255),       Kavo::Color(255, 255, 255, 255),
                              Kavo::Color(132, 132, 132, 255), Kavo::Color(212, 212, 212, 255)},
      mId(id) {}

GameButton::~GameButton() {
    delete mFont;
}

// The button owns a duplicate, freed here and in the destructor, so the caller keeps its own font.
// With null, Draw skips the text.
void GameButton::SetFont(Kavo::Font* font) {
    delete mFont;
    mFont = font != nullptr ? font->Duplicate() : nullptr;
}

void GameButton::SetLabel(const std::wstring& key) {
    mLabel = StringTable::Translate(key);
}

void GameButton::Resize(int x, int y, int width, int height) {
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
}

void GameButton::Update() {
    Kavo::WidgetManager* manager = mApp != nullptr ? mApp->mWidgetManager : nullptr;
    if (manager == nullptr) {
        // Without a manager there is no pointer: hover and press are cleared, while a running
        // fade-out can still finish.
        Track(0, 0, 0, false);
        return;
    }
    Kavo::Widget* focus = manager->GetFocusWidget();
    // While a dialog is open, the button reacts only if its parent widget holds the focus.
    const bool mayReact = (focus != nullptr && focus == mParentWidget) || mApp->GetDialogCount() <= 0;
    int px = manager->mLastMouseX;
    int py = manager->mLastMouseY;
    if (mParentWidget != nullptr) {
        px -= mParentWidget->mX;
        py -= mParentWidget->mY;
    }
    Track(px, py, manager->mDownButtons, mayReact);
}

void GameButton::Track(int px, int py, int32_t downButtons, bool mayReact) {
    // Right and bottom edges are exclusive: with mX 10 and mWidth 50, 10 to 59 count as over and
    // 60 does not.
    mOver = mayReact && mX <= px && px < mX + mWidth && mY <= py && py < mY + mHeight;
    // Reports a held button wherever the pointer is; IsDown adds the mOver test.
    mPressed = mayReact && (downButtons & kPressButtons) != 0;

    // Fading out waits until the pointer is off and no button is held. A speed of 0.25 takes 1.0
    // to zero in four updates; a speed of 0 drops it at once. Without a fade-in speed mOverAlpha
    // stays at 0 and Draw uses its unfaded highlight branch.
    if (!mPressed && !mOver && mOverAlpha > 0.0) {
        if (mOverAlphaFadeOutSpeed > 0.0) {
            mOverAlpha = std::max(0.0, mOverAlpha - mOverAlphaFadeOutSpeed);
        } else {
            mOverAlpha = 0.0;
        }
    } else if (mOver && mOverAlphaFadeInSpeed > 0.0 && mOverAlpha < 1.0) {
        mOverAlpha = std::min(1.0, mOverAlpha + mOverAlphaFadeInSpeed);
    }
}

// A rectangle with a width counts as a picture even when the image is null, because DrawStateImage
// then cuts it from mNormalImage.
bool GameButton::HasStateImage(Kavo::Image* image, const Kavo::TRect<int32_t>& rect) const {
    return image != nullptr || rect.width != 0;
}

void GameButton::DrawStateImage(Kavo::Graphics* g, Kavo::Image* image, const Kavo::TRect<int32_t>& rect, int dx,
                                int dy) const {
    const int x = mImageOffsetX + dx;
    const int y = mImageOffsetY + dy;
    if (rect.width != 0) {
        if (mNormalImage != nullptr) {
            g->DrawImage(mNormalImage, x, y, rect);
        }
    } else if (image != nullptr) {
        g->DrawImage(image, x, y);
    }
}

void GameButton::Draw(Kavo::Graphics* g) {
    if (mHidden) {
        return;
    }
    const bool down = IsDown();
    const bool highlighted = IsHighlighted();
    // Returns before the translation below, since DrawStoneButton takes the position itself; it
    // also uses its own font, not mFont.
    if (mStoneLook) {
        DrawStoneButton(g, mX, mY, mWidth, mHeight, down, highlighted, mLabel);
        return;
    }

    g->Translate(mX, mY);
    int labelX = mLabelOffsetX;
    int labelY = mLabelOffsetY;
    if (mFont != nullptr) {
        const int textWidth = mFont->StringWidth(mLabel);
        if (mLabelJustify == kJustifyCentre) {
            labelX += (mWidth - textWidth) / 2;
        } else if (mLabelJustify == kJustifyRight) {
            labelX += mWidth - textWidth;
        }
        const int ascent = mFont->GetAscent();
        // Centres the baseline, leaving out a sixth of the ascent: height 40 and ascent 18 give
        // (40 + 18 - 3 - 1) / 2 = 27.
        labelY += (mHeight + ascent - ascent / 6 - 1) / 2;
    }
    g->SetFont(mFont);

    // Without a down picture the over or normal one stands in, moved one pixel right and down like
    // the label. mInverted flips IsDown, so an inverted button comes here while it is not pressed.
    if (down) {
        if (HasStateImage(mDownImage, mDownRect)) {
            DrawStateImage(g, mDownImage, mDownRect, 0, 0);
        } else if (HasStateImage(mOverImage, mOverRect)) {
            DrawStateImage(g, mOverImage, mOverRect, 1, 1);
        } else if (HasStateImage(mNormalImage, mNormalRect)) {
            DrawStateImage(g, mNormalImage, mNormalRect, 1, 1);
        }
        g->SetColor(mColors[1]);
        if (mFont != nullptr) {
            g->DrawString(mLabel, labelX + 1, labelY + 1);
        }
    } else {
        const bool hasNormal = HasStateImage(mNormalImage, mNormalRect);
        const bool hasOver = HasStateImage(mOverImage, mOverRect);
        if (mDisabled && HasStateImage(mDisabledImage, mDisabledRect)) {
            DrawStateImage(g, mDisabledImage, mDisabledRect, 0, 0);
        } else if (mOverAlpha > 0.0 && hasOver) {
            // The normal picture shows through a partly faded over picture, so it goes underneath;
            // at full alpha it is left out.
            if (hasNormal && mOverAlpha < 1.0) {
                DrawStateImage(g, mNormalImage, mNormalRect, 0, 0);
            }
            g->SetColorizeImages(true);
            // The colour's alpha carries the fade: mOverAlpha 0.5 gives 127. Colorizing is
            // switched off again so that later images are not tinted.
            g->SetColor(Kavo::Color(255, 255, 255, static_cast<int32_t>(mOverAlpha * 255.0)));
            DrawStateImage(g, mOverImage, mOverRect, 0, 0);
            g->SetColorizeImages(false);
        } else if (highlighted && hasOver) {
            DrawStateImage(g, mOverImage, mOverRect, 0, 0);
        } else if (hasNormal) {
            DrawStateImage(g, mNormalImage, mNormalRect, 0, 0);
        }
        g->SetColor(highlighted ? mColors[1] : mColors[0]);
        if (mFont != nullptr) {
            g->DrawString(mLabel, labelX, labelY);
        }
    }

    if (highlighted && mOverOverlayImage != nullptr) {
        g->SetDrawMode(Kavo::DrawMode::Additive);
        DrawStateImage(g, mOverOverlayImage, mNormalRect, 0, 0);
        g->SetDrawMode(Kavo::DrawMode::Normal);
    }
    g->Translate(-mX, -mY);
}

void DrawImageTiledX(Kavo::Graphics* g, Kavo::Image* image, int x, int y, int width, int height) {
    // A piece width of 0 would never shrink the remainder, and the loop would not end.
    if (image == nullptr || image->GetWidth() <= 0) {
        return;
    }
    const int pieceWidth = image->GetWidth();
    for (int remaining = width; remaining > 0; remaining -= pieceWidth, x += pieceWidth) {
        g->DrawImage(image, x, y, std::min(remaining, pieceWidth), height);
    }
}

void DrawImageTiledY(Kavo::Graphics* g, Kavo::Image* image, int x, int y, int width, int height) {
    if (image == nullptr || image->GetHeight() <= 0) {
        return;
    }
    const int pieceHeight = image->GetHeight();
    for (int remaining = height; remaining > 0; remaining -= pieceHeight, y += pieceHeight) {
        g->DrawImage(image, x, y, width, std::min(remaining, pieceHeight));
    }
}

void DrawImageBox(Kavo::Graphics* g, const Kavo::TRect<int32_t>& dest, Kavo::Image* image, bool drawCentre) {
    if (image == nullptr) {
        return;
    }
    // The division's remainder goes to the middle: a 32 pixel side gives corners of 10 and a
    // middle of 12, with source cells starting at 0, 10 and 22.
    const int cw = image->GetWidth() / 3;
    const int ch = image->GetHeight() / 3;
    const int mw = image->GetWidth() - 2 * cw;
    const int mh = image->GetHeight() - 2 * ch;
    const int x = dest.x;
    const int y = dest.y;
    const int w = dest.width;
    const int h = dest.height;
    const int right = x + w - cw;
    const int bottom = y + h - ch;
    // Source cells: columns at 0, cw and cw + mw; rows at 0, ch and ch + mh.
    const auto cell = [&](int column, int row) {
        const int sx = column == 0 ? 0 : column == 1 ? cw : cw + mw;
        const int sy = row == 0 ? 0 : row == 1 ? ch : ch + mh;
        return Kavo::TRect<int32_t>(sx, sy, column == 1 ? mw : cw, row == 1 ? mh : ch);
    };
    g->DrawImage(image, Kavo::TRect<int32_t>(x, y, cw, ch), cell(0, 0));
    g->DrawImage(image, Kavo::TRect<int32_t>(right, y, cw, ch), cell(2, 0));
    g->DrawImage(image, Kavo::TRect<int32_t>(x, bottom, cw, ch), cell(0, 2));
    g->DrawImage(image, Kavo::TRect<int32_t>(right, bottom, cw, ch), cell(2, 2));
    g->DrawImage(image, Kavo::TRect<int32_t>(x, y + ch, cw, h - 2 * ch), cell(0, 1));
    g->DrawImage(image, Kavo::TRect<int32_t>(right, y + ch, cw, h - 2 * ch), cell(2, 1));
    g->DrawImage(image, Kavo::TRect<int32_t>(x + cw, y, w - 2 * cw, ch), cell(1, 0));
    g->DrawImage(image, Kavo::TRect<int32_t>(x + cw, bottom, w - 2 * cw, ch), cell(1, 2));
    if (drawCentre) {
        g->DrawImage(image, Kavo::TRect<int32_t>(x + cw, y + ch, w - 2 * cw, h - 2 * ch), cell(1, 1));
    }
}

void DrawStoneButton(Kavo::Graphics* g, int x, int y, int width, int height, bool down, bool /*highlighted*/,
                     const std::wstring& label) {
    Kavo::Image* left = down ? IMAGE_BUTTON_DOWN_LEFT : IMAGE_BUTTON_LEFT;
    Kavo::Image* middle = down ? IMAGE_BUTTON_DOWN_MIDDLE : IMAGE_BUTTON_MIDDLE;
    Kavo::Image* right = down ? IMAGE_BUTTON_DOWN_RIGHT : IMAGE_BUTTON_RIGHT;
    int pieceX = x;
    int labelX = x;
    int labelY = y;
    // Pressed pieces shift right only, while the label shifts right and down.
    if (down) {
        ++pieceX;
        ++labelX;
        ++labelY;
    }
    const int leftWidth = left != nullptr ? left->GetWidth() : 0;
    const int rightWidth = right != nullptr ? right->GetWidth() : 0;
    // A missing end piece counts as zero width. Width 120 with ends of 20 leaves 80; if the ends
    // exceed the width, the value is negative and the tiling loop draws nothing.
    const int middleWidth = width - leftWidth - rightWidth;
    if (left != nullptr) {
        g->DrawImage(left, pieceX, y, leftWidth, height);
    }
    pieceX += leftWidth;
    DrawImageTiledX(g, middle, pieceX, y, middleWidth, height);
    pieceX += middleWidth;
    if (right != nullptr) {
        g->DrawImage(right, pieceX, y, rightWidth, height);
    }

    Kavo::Font* font = FONT_DWARVENVOSKCRAFT18;
    g->SetFont(font);
    g->SetColor(kStoneLabelColor);
    if (font != nullptr) {
        const int ascent = font->GetAscent();
        labelX += (width - font->StringWidth(label)) / 2 + ScaleByArtScale(1);
        labelY += ((height + ascent - ascent / 6) - ScaleByArtScale(1)) / 2 - ScaleByArtScale(4);
        g->DrawString(label, labelX, labelY);
    }
    // Leaves white as the current colour, so the label's green does not carry over into later
    // drawing.
    g->SetColor(Kavo::Color::White);
}
