/*
 * Builds a box of text with up to two child buttons, lays it out, draws it and passes its buttons'
 * events on. The constructor sets the colours and creates the buttons, which get their place only
 * when Resize runs LayoutButtons. GetPreferredHeight and Draw walk the same sequence of header,
 * gap, lines and footer, so a change to one needs the matching change in the other. Button events
 * come in through the ButtonListener side and go out through GetDialogListener with the dialog's
 * id added.
 */
#include "framework/widgets/Dialog.h"

#include <array>
#include <cstddef>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetAppLink.h"
#include "framework/widgets/WidgetDrawing.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

namespace {

// By DialogColor: header, lines, footer, button text, highlighted button text, background, outline.
constexpr std::array kDefaultColors = {
    Color(255, 255, 255), Color(255, 255, 0), Color(255, 255, 255), Color(255, 255, 255),
    Color(255, 255, 255), Color(80, 80, 80),  Color(255, 255, 255),
};

}  // namespace

Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int32_t id, bool isModal,
               const std::wstring& dialogHeader, const std::wstring& dialogLines, const std::wstring& dialogFooter,
               DialogButtons buttonMode)
    : mId(id), mIsModal(isModal), mButtonMode(buttonMode), mDialogHeader(dialogHeader), mDialogLines(dialogLines),
      mDialogFooter(dialogFooter), mComponentImage(componentImage), mButtonComponentImage(buttonComponentImage),
      mButtonHeight(buttonComponentImage != nullptr ? buttonComponentImage->GetCelHeight() : kDefaultButtonHeight) {
    // The colours come first because MakeButtons hands two of them to each button it makes.
    for (size_t i = 0; i < kDefaultColors.size(); ++i) SetColor(static_cast<int32_t>(i), kDefaultColors[i]);
    MakeButtons();
}

// A button that was taken out earlier has been set to null by RemoveWidget, so it is not deleted a
// second time here.
Dialog::~Dialog() {
    // Each button's destructor takes it out of the dialog.
    delete mYesButton;
    delete mNoButton;
    delete mHeaderFont;
    delete mLinesFont;
}

void Dialog::SetHeaderFont(Font* font) {
    ReplaceFontCopy(mHeaderFont, font);
    MarkDirty();
}

void Dialog::SetLinesFont(Font* font) {
    ReplaceFontCopy(mLinesFont, font);
    MarkDirty();
}

void Dialog::MakeButtons() {
    switch (mButtonMode) {
        case DialogButtons::None:
            return;
        case DialogButtons::YesNo:
            mYesButton = MakeButton(kYesButtonId, L"Yes");
            mNoButton = MakeButton(kNoButtonId, L"No");
            return;
        case DialogButtons::OkCancel:
            mYesButton = MakeButton(kYesButtonId, L"OK");
            mNoButton = MakeButton(kNoButtonId, L"Cancel");
            return;
        case DialogButtons::Footer:
            // The label is a copy of the footer taken now; a later change to mDialogFooter does
            // not reach the button.
            mYesButton = MakeButton(kYesButtonId, mDialogFooter);
            return;
    }
}

// The dialog passes itself as the button's listener, which is how the button's events reach
// ButtonPress and ButtonDepress.
DialogButton* Dialog::MakeButton(int32_t id, const std::wstring& label) {
    auto* button = new DialogButton(mButtonComponentImage, id, this);
    button->mLabel = label;
    button->SetColor(static_cast<int32_t>(ButtonColor::Label), GetColor(static_cast<int32_t>(DialogColor::ButtonText)));
    button->SetColor(static_cast<int32_t>(ButtonColor::LabelHighlighted),
                     GetColor(static_cast<int32_t>(DialogColor::ButtonTextHighlighted)));
    AddWidget(button);
    return button;
}

void Dialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    Widget::Resize(x, y, width, height);
    LayoutButtons();
}

// The pointers are only compared and cleared here, never followed, since the button may be in the
// middle of its own destruction.
void Dialog::RemoveWidget(Widget* widget) {
    if (widget == mYesButton) mYesButton = nullptr;
    if (widget == mNoButton) mNoButton = nullptr;
    Widget::RemoveWidget(widget);
}

// With a 300 by 200 dialog, insets adding up to 24 on each side and 24 pixel buttons, the row is
// 252 wide and starts at y = 200 - 24 - 8 - 24 = 144. Two buttons get (252 - 8) / 2 = 122 each, at
// x 24 and 154. The second is placed from the right edge, so an odd pixel widens the gap and both
// edges stay aligned.
void Dialog::LayoutButtons() {
    const int32_t left = mBackgroundInsets.mLeft + mContentInsets.mLeft;
    const int32_t right = mBackgroundInsets.mRight + mContentInsets.mRight;
    const int32_t bottom = mBackgroundInsets.mBottom + mContentInsets.mBottom;
    const int32_t rowWidth = mWidth - left - right;
    const int32_t buttonY = mHeight - bottom - kButtonRowGap - mButtonHeight;
    if (mYesButton != nullptr && mNoButton != nullptr) {
        const int32_t buttonWidth = (rowWidth - kButtonGap) / 2;
        mYesButton->Resize(left, buttonY, buttonWidth, mButtonHeight);
        mNoButton->Resize(left + rowWidth - buttonWidth, buttonY, buttonWidth, mButtonHeight);
        return;
    }
    // One button, whichever is left, takes the whole row.
    if (DialogButton* only = mYesButton != nullptr ? mYesButton : mNoButton) {
        only->Resize(left, buttonY, rowWidth, mButtonHeight);
    }
}

bool Dialog::HasButtonRow() const {
    return mButtonMode == DialogButtons::YesNo || mButtonMode == DialogButtons::OkCancel ||
           mButtonMode == DialogButtons::Footer;
}

// Needs mLinesFont; both callers check it for null first.
int32_t Dialog::GetLinesSpacing() const {
    return mLinesFont->GetLineSpacing() + mLineSpacingOffset;
}

TRect<int32_t> Dialog::GetTextArea() const {
    const int32_t left = mBackgroundInsets.mLeft + mContentInsets.mLeft;
    const int32_t top = mBackgroundInsets.mTop + mContentInsets.mTop;
    const int32_t right = mBackgroundInsets.mRight + mContentInsets.mRight;
    const int32_t bottom = mBackgroundInsets.mBottom + mContentInsets.mBottom;
    return TRect<int32_t>(left, top, mWidth - left - right, mHeight - top - bottom);
}

// Works from the width passed in and not from mWidth, so the height can be asked for before
// Resize. A header without a font adds no line height but still adds its gap, just as in Draw.
int32_t Dialog::GetPreferredHeight(int32_t width) {
    int32_t height = mBackgroundInsets.mTop + mContentInsets.mTop;
    if (!mDialogHeader.empty()) {
        if (mHeaderFont != nullptr) height += mHeaderFont->GetHeight();
        height += mSpaceAfterHeader;
    }
    if (!mDialogLines.empty() && mLinesFont != nullptr) {
        // Measured on a context that draws nowhere, at the width the lines get inside the insets.
        Graphics scratch;
        scratch.SetFont(mLinesFont);
        const int32_t wrapWidth =
            width - mBackgroundInsets.mLeft - mContentInsets.mLeft - mBackgroundInsets.mRight - mContentInsets.mRight;
        height += GetWordWrappedHeight(&scratch, wrapWidth, mDialogLines, GetLinesSpacing());
    }
    if (ShowsFooter() && mHeaderFont != nullptr) height += mHeaderFont->GetHeight();
    // A 24 pixel button adds 8 + 24 + 8 = 40. LayoutButtons leaves the lower gap between the
    // button and the bottom insets, and the upper one keeps the texts off the row.
    if (HasButtonRow()) height += kButtonRowGap + mButtonHeight + kButtonRowGap;
    return height + mContentInsets.mBottom + mBackgroundInsets.mBottom;
}

void Dialog::Draw(Graphics* g) {
    if (mComponentImage != nullptr) {
        g->DrawImageBox(TRect<int32_t>(0, 0, mWidth, mHeight), mComponentImage);
    } else {
        g->SetColor(GetColor(static_cast<int32_t>(DialogColor::Background)));
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(GetColor(static_cast<int32_t>(DialogColor::Outline)));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }

    const TRect<int32_t> area = GetTextArea();
    int32_t y = area.y;
    if (!mDialogHeader.empty()) y = WriteTextLine(g, y, mDialogHeader, DialogColor::Header) + mSpaceAfterHeader;
    if (!mDialogLines.empty() && mLinesFont != nullptr) {
        g->SetFont(mLinesFont);
        g->SetColor(GetColor(static_cast<int32_t>(DialogColor::Lines)));
        // The result is the height of the wrapped lines, so adding it moves y to the top of the
        // footer.
        y += WriteWordWrapped(g, TRect<int32_t>(area.x, y, area.width, 0), mDialogLines, GetLinesSpacing(),
                              static_cast<Justification>(mTextAlign));
    }
    if (ShowsFooter()) WriteTextLine(g, y, mDialogFooter, DialogColor::Footer);
}

// Text is placed by its baseline, so the ascent is added to the top: with an ascent of 12 and a
// height of 16, y = 34 writes at 46 and returns 50. Without a font y comes back unchanged.
int32_t Dialog::WriteTextLine(Graphics* g, int32_t y, const std::wstring& text, DialogColor color) {
    if (mHeaderFont == nullptr) return y;
    g->SetFont(mHeaderFont);
    g->SetColor(GetColor(static_cast<int32_t>(color)));
    WriteCenteredLine(g, y + mHeaderFont->GetAscent(), text);
    return y + mHeaderFont->GetHeight();
}

// Looked up again for each event, so a listener set after construction takes effect from the next
// one.
DialogListener* Dialog::GetDialogListener() const {
    if (mDialogListener != nullptr) return mDialogListener;
    if (mWidgetManager == nullptr || mWidgetManager->GetApp() == nullptr) return nullptr;
    return mWidgetManager->GetApp()->GetDialogListener();
}

void Dialog::ButtonPress(int32_t id) {
    if (!IsOwnButton(id)) return;
    if (DialogListener* listener = GetDialogListener()) listener->DialogButtonPress(mId, id);
}

// The result is stored before the call so that the listener can already read it, and no member is
// touched after the call.
void Dialog::ButtonDepress(int32_t id) {
    if (!IsOwnButton(id)) return;
    mResult = id;
    if (DialogListener* listener = GetDialogListener()) listener->DialogButtonDepress(mId, id);
}

}  // namespace Kavo
