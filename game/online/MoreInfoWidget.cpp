/*
 * Shows one news item as a scaled picture over a dimmed screen and turns touches into opening its
 * link or closing. The constructor works out mImageRect, which drawing, hit testing and the
 * placing of the close button then share. A release on the picture and a press of the button both
 * go through Close, which leaves the widget manager and tells MoreInfoManager but deletes nothing.
 * The item is borrowed and must outlive its use here.
 */
#include "game/online/MoreInfoWidget.h"

#include <algorithm>
#include <limits>

#include "framework/app/KavoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/online/MoreInfoManager.h"
#include "generated/resources/ResourceHandles.h"

namespace Fenk {

namespace {

/// The board's horizontal offset on the screen, which widens the dimmer; none on this screen shape.
constexpr int32_t kBoardOffsetX = 0;

/// The short screen sides at which news pictures may be drawn at twice their size.
constexpr int32_t kDoubleScaleShortSides[] = {1536, 640};

// A missing image counts as 0 wide, so the layout still works without the button's pictures.
int32_t Width(const Kavo::Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}

int32_t Height(const Kavo::Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

}  // namespace

ExitButton::ExitButton(Kavo::Image* componentImage, int32_t id, Kavo::ButtonListener* listener)
    : FenkStoneButton(componentImage, id, listener) {}

ExitButton::~ExitButton() = default;

void ExitButton::Draw(Kavo::Graphics* g) {
    FenkStoneButton::Draw(g);
    Kavo::Image* cross = IMAGE_ALMANAC_CLOSEBUTTON_X;
    if (cross == nullptr || mHidden) return;
    int32_t x = int32_t((mWidth - cross->GetWidth()) / 2.0);
    int32_t y = int32_t((mHeight - cross->GetHeight()) / 2.0);
    // The cross moves by the button's press offset, so a press shows on it too.
    if (IsPressed()) {
        x += mTranslateX;
        y += mTranslateY;
    }
    g->DrawImage(cross, x, y);
}

MoreInfoWidget::MoreInfoWidget(MoreInfoManager* manager, MoreInfoItem* item, Kavo::KavoAppBase* app)
    : mItem(item), mApp(app), mManager(manager) {
    if (mItem != nullptr && mItem->mImage != nullptr) Layout();
}

MoreInfoWidget::~MoreInfoWidget() {
    // Children are not deleted by the widget base; the close button is this widget's own.
    if (mExitButton != nullptr) {
        RemoveWidget(mExitButton);
        delete mExitButton;
        mExitButton = nullptr;
    }
}

int32_t MoreInfoWidget::GetExitButtonWidth() {
    return Width(IMAGE_BUTTON_LEFT) + Width(IMAGE_BUTTON_RIGHT);
}

int32_t MoreInfoWidget::GetExitButtonHeight() {
    return Height(IMAGE_BUTTON_LEFT);
}

// Needs an item with a picture. Half the button is reserved at the right and top, because the
// button is centred on that corner and must stay on screen. A 400x280 picture with an 80x60 button
// on a 960x640 screen gets scale 2, as 960/440 and 640/310 are both larger; the picture is then
// 800x560 at x (960-840)/2 = 60 and y (640-590)/2+30 = 55.
void MoreInfoWidget::Layout() {
    const int32_t iw = mItem->mImage->GetWidth();
    const int32_t ih = mItem->mImage->GetHeight();
    const int32_t hw = GetExitButtonWidth() / 2;
    const int32_t hh = GetExitButtonHeight() / 2;
    // The longer side is taken as the width, whichever way round the app reports its size.
    const int32_t sw = std::max(mApp->mWidth, mApp->mHeight);
    const int32_t sh = std::min(mApp->mWidth, mApp->mHeight);
    const bool doubled = std::find(std::begin(kDoubleScaleShortSides), std::end(kDoubleScaleShortSides), sh) !=
                         std::end(kDoubleScaleShortSides);
    const float limit = doubled ? 2.0f : 1.0f;
    // A picture of no size (or a button wider than the screen) would divide by zero; it then keeps the limit.
    float scale = limit;
    if (iw + hw > 0) scale = std::min(scale, float(sw) / float(iw + hw));
    if (ih + hh > 0) scale = std::min(scale, float(sh) / float(ih + hh));
    const int32_t width = int32_t(float(iw) * scale);
    const int32_t height = int32_t(float(ih) * scale);
    mImageRect = {(sw - (width + hw)) / 2, (sh - (height + hh)) / 2 + hh, width, height};
    Resize(0, 0, sw, sh);
}

void MoreInfoWidget::AddExitButton() {
    if (mExitButton != nullptr) return;
    mExitButton = new ExitButton(nullptr, kExitButtonId, this);
    AddWidget(mExitButton);
    mExitButton->SetVisible(true);
    const int32_t bw = GetExitButtonWidth();
    const int32_t bh = GetExitButtonHeight();
    // With a picture 800 wide at (60, 55) and an 80x60 button, this gives x 820 and y 25.
    mExitButton->Resize(mImageRect.x + mImageRect.width - bw / 2, mImageRect.y - bh / 2, bw, bh);
}

// The right and bottom edges are outside: a picture at x 60 and 800 wide takes 60 to 859. Without
// a layout the rectangle is empty and nothing hits.
bool MoreInfoWidget::IsInImage(const Kavo::Touch& touch) const {
    const Kavo::TRect<int32_t>& r = mImageRect;
    return r.x <= touch.mX && touch.mX < r.x + r.width && r.y <= touch.mY && touch.mY < r.y + r.height;
}

void MoreInfoWidget::Update() {
    Widget::Update();
    // Redrawing on each update lets the press highlight come and go without the touch handlers
    // asking for it.
    MarkDirty();
}

// Clears the translation and widens the clip so the black covers the whole screen, then puts both
// back for the picture. The colour is not restored; Draw sets its own afterwards.
void MoreInfoWidget::DrawDimmer(Kavo::Graphics* g) const {
    const float transX = g->mTransX;
    const float transY = g->mTransY;
    const Kavo::TRect<int32_t> clip = g->mClipRect;
    g->mTransX = 0.0f;
    g->mTransY = 0.0f;
    const int32_t width = mApp->mWidth + 2 * kBoardOffsetX;
    const int32_t height = mApp->mHeight;
    g->SetClipRect(0, 0, width, height);
    g->SetColor(Kavo::Color(0, 0, 0, kDimmerAlpha));
    g->FillRect(0, 0, width, height);
    g->mClipRect = clip;
    g->mTransX = transX;
    g->mTransY = transY;
}

void MoreInfoWidget::Draw(Kavo::Graphics* g) {
    if (mItem == nullptr || !mItem->mPendingRequests.empty()) return;
    DrawDimmer(g);
    Kavo::Image* picture = mItem->mImage.get();
    if (picture != nullptr) {
        g->SetColorizeImages(true);
        g->SetDrawMode(Kavo::DrawMode::Normal);
        g->SetColor(Kavo::Color::White);
        g->DrawImage(picture, mImageRect.x, mImageRect.y, mImageRect.width, mImageRect.height);
        if (mPressedTouch) {
            // The same picture is added over itself, which brightens it while the touch is held.
            g->SetDrawMode(Kavo::DrawMode::Additive);
            g->SetColor(Kavo::Color(255, 255, 255, kHighlightAlpha));
            g->DrawImage(picture, mImageRect.x, mImageRect.y, mImageRect.width, mImageRect.height);
        }
    }
    g->SetDrawMode(Kavo::DrawMode::Normal);
    g->SetColor(Kavo::Color::White);
}

void MoreInfoWidget::TouchBegan(const Kavo::Touch& touch) {
    if (IsInImage(touch)) mPressedTouch = touch;
}

void MoreInfoWidget::TouchMoved(const Kavo::Touch& /*touch*/) {}

// The release point alone decides; mPressedTouch serves only the highlight.
void MoreInfoWidget::TouchEnded(const Kavo::Touch& touch) {
    mPressedTouch.reset();
    if (!IsInImage(touch)) return;
    // The link is copied first, so nothing after Close has to reach the item. mApp is still read
    // afterwards, so Close must not delete this widget.
    const std::string action = mItem != nullptr ? mItem->mAction : std::string();
    Close();
    mApp->OpenURL(action, false);
}

void MoreInfoWidget::TouchesCanceled(const Kavo::Touch& /*touch*/) {
    mPressedTouch.reset();
}

void MoreInfoWidget::ButtonDepress(int32_t id) {
    if (id == kExitButtonId) Close();
}

// The object lives on until the manager's DeleteWidget, since this runs inside the widget's own
// callbacks.
void MoreInfoWidget::Close() {
    if (mApp->mWidgetManager != nullptr) mApp->mWidgetManager->RemoveWidget(this);
    if (mManager != nullptr) mManager->WidgetClosed();
}

}  // namespace Fenk
