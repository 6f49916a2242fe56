#pragma once

#include <cstdint>
#include <optional>

#include "framework/foundation/Touch.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/screens/buttons/MenuButtons.h"

namespace Kavo {
class KavoAppBase;
}

namespace Fenk {

class MoreInfoManager;
struct MoreInfoItem;

/// The small stone button with a cross that closes the news widget.
class ExitButton final : public FenkStoneButton {
public:
    ExitButton(Kavo::Image* componentImage, int32_t id, Kavo::ButtonListener* listener);
    ~ExitButton() override;
    void Draw(Kavo::Graphics* g) override;
};

/// One news item over everything else: the screen dimmed, the item's picture as large as fits with a close button
/// on its top-right corner, and a tap on the picture opening the item's link outside the game. It covers the
/// screen, so it takes every touch. It removes itself from the widget manager when it closes; its manager deletes it.
class MoreInfoWidget final : public Kavo::Widget, public Kavo::ButtonListener {
public:
    static constexpr int32_t kExitButtonId = 0;
    /// The dimmer's black alpha and the pressed picture's additive highlight.
    static constexpr int32_t kDimmerAlpha = 160;
    static constexpr int32_t kHighlightAlpha = 64;

    MoreInfoWidget(MoreInfoManager* manager, MoreInfoItem* item, Kavo::KavoAppBase* app);
    ~MoreInfoWidget() override;

    /// Creates the close button and centres it on the picture's top-right corner. Called once, after the widget
    /// was added to the widget manager.
    void AddExitButton();
    static int32_t GetExitButtonWidth();
    static int32_t GetExitButtonHeight();
    bool IsInImage(const Kavo::Touch& touch) const;

    const Kavo::TRect<int32_t>& GetImageRect() const { return mImageRect; }
    ExitButton* GetExitButton() const { return mExitButton; }
    bool IsPressed() const { return mPressedTouch.has_value(); }

    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    void TouchBegan(const Kavo::Touch& touch) override;
    void TouchMoved(const Kavo::Touch& touch) override;
    void TouchEnded(const Kavo::Touch& touch) override;
    void TouchesCanceled(const Kavo::Touch& touch) override;
    void ButtonDepress(int32_t id) override;

private:
    void Layout();
    void DrawDimmer(Kavo::Graphics* g) const;
    void Close();

    // The touch that went down inside the picture. Touch records live only for their callback, so it is a copy.
    std::optional<Kavo::Touch> mPressedTouch;
    MoreInfoItem* mItem;
    Kavo::TRect<int32_t> mImageRect{0, 0, 0, 0};
    Kavo::KavoAppBase* mApp;
    ExitButton* mExitButton = nullptr;
    MoreInfoManager* mManager;
};

}  // namespace Fenk
