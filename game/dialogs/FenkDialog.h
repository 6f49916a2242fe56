#pragma once

#include <cstdint>
#include <string>

#include "framework/widgets/Dialog.h"

class FenkApp;
class FenkStoneButton;
class ReanimationWidget;

namespace Kavo {
class Image;
class WidgetManager;
enum class KeyCode : int32_t;
}  // namespace Kavo

/// 0 for a <= 0; else a rounded up to a whole multiple of b (b > 0).
int32_t RoundUpToMultiple(int32_t a, int32_t b);

/// Which stone buttons a game dialog makes.
enum class FenkDialogButtons : int32_t {
    None = 0,
    YesNo = 1,     // "[BUTTON_YES]" and "[BUTTON_NO]"
    OkCancel = 2,  // "[BUTTON_OK]" and "[BUTTON_CANCEL]"
    Footer = 3,    // one button labelled with the footer
};

/// How an owner hears which button of a message box it opened was released: 1000 for the first, 1001 for the
/// second.
class FenkMessageBoxListener {
public:
    virtual void OnMessageBoxButton(int32_t buttonId) = 0;
    virtual ~FenkMessageBoxListener() = default;
};

/// The base of the game's dialogs: the framework dialog in the stone frame with a header plaque, the texts in the
/// game's fonts and colour, one or two stone buttons along the bottom, a reanimation it may play and a delay that
/// holds its buttons inert for a number of updates after it opens.
class FenkDialog : public Kavo::Dialog {
public:
    static constexpr int32_t kYesId = Kavo::Dialog::kYesButtonId;
    static constexpr int32_t kNoId = Kavo::Dialog::kNoButtonId;
    static constexpr int32_t kPauseDialogId = 19;
    static constexpr int32_t kAlmanacDialogId = 3;

    /// The header and lines are translated; the footer only labels the one button of `FenkDialogButtons::Footer`.
    FenkDialog(FenkApp* app, Kavo::Image* buttonImage, int32_t id, bool modal, const std::wstring& header,
               const std::wstring& lines, const std::wstring& footer, FenkDialogButtons buttons);
    ~FenkDialog() override;

    /// Sizes the dialog in place around its texts and buttons, in whole frame tiles; the position is kept.
    void CalcSize(int32_t extraWidth, int32_t extraHeight, int32_t minWidth);
    int32_t GetContentLeft() const;
    int32_t GetContentWidth() const;
    int32_t GetContentTop() const;
    /// Where the message text starts, and the height left for it above the buttons.
    int32_t GetLinesTop() const;
    int32_t GetLinesAreaHeight() const;

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    using Kavo::Dialog::Resize;
    void KeyDown(Kavo::KeyCode key) override;
    void MouseDrag(int32_t x, int32_t y) override;
    void ButtonPress(int32_t id) override;
    using Kavo::Dialog::ButtonPress;
    /// Answers only once the update count has passed the button delay.
    void ButtonDepress(int32_t id) override;

    /// The buttons stay disabled until update `updateCount` and releases are ignored through it.
    virtual void SetButtonDelay(int32_t updateCount);
    virtual void CheckboxChecked(int32_t id, bool checked);

    FenkApp* mApp;
    int32_t mButtonDelay = -1;
    ReanimationWidget* mReanimationWidget;  // owned
    bool mDrawFrame = true;
    FenkStoneButton* mYesButton = nullptr;  // owned; id 1000
    FenkStoneButton* mNoButton = nullptr;   // owned; id 1001
    bool mTallBottom = false;
    bool mCenterLines = true;
    /// The owner of a message box, told of its button before the application's answer; not owned.
    FenkMessageBoxListener* mMessageBoxListener = nullptr;

private:
    int32_t LinesSpacing() const;
    Kavo::Image* BottomLeft() const;
};
