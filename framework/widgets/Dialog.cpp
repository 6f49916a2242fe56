#include "framework/widgets/Dialog.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetAppLink.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int32_t id, bool isModal,
               const std::wstring& dialogHeader, const std::wstring& dialogLines, const std::wstring& dialogFooter,
               DialogButtons buttonMode)
    : mId(id), mIsModal(isModal), mButtonMode(buttonMode), mDialogHeader(dialogHeader), mDialogLines(dialogLines),
      mDialogFooter(dialogFooter), mComponentImage(componentImage), mButtonComponentImage(buttonComponentImage),
      mButtonHeight(buttonComponentImage != nullptr ? buttonComponentImage->GetCelHeight() : kDefaultButtonHeight) {}

Dialog::~Dialog() = default;

bool Dialog::HasButtonRow() const {
    return mButtonMode == DialogButtons::YesNo || mButtonMode == DialogButtons::OkCancel ||
           mButtonMode == DialogButtons::Footer;
}

int32_t Dialog::GetPreferredHeight(int32_t) {
    // The header, the wrapped lines and the footer take the height of their fonts' lines; with no font set they
    // take none, and neither does the footer of a dialog whose one button carries it.
    int32_t height = mBackgroundInsets.mTop + mContentInsets.mTop;
    if (!mDialogHeader.empty()) height += mSpaceAfterHeader;
    if (HasButtonRow()) height += kButtonRowGap + mButtonHeight + kButtonRowGap;
    return height + mContentInsets.mBottom + mBackgroundInsets.mBottom;
}

DialogListener* Dialog::GetDialogListener() const {
    if (mDialogListener != nullptr) return mDialogListener;
    if (mWidgetManager == nullptr || mWidgetManager->GetApp() == nullptr) return nullptr;
    return mWidgetManager->GetApp()->GetDialogListener();
}

void Dialog::ButtonPress(int32_t id) {
    if (!IsOwnButton(id)) return;
    if (DialogListener* listener = GetDialogListener()) listener->DialogButtonPress(mId, id);
}

void Dialog::ButtonDepress(int32_t id) {
    if (!IsOwnButton(id)) return;
    mResult = id;
    if (DialogListener* listener = GetDialogListener()) listener->DialogButtonDepress(mId, id);
}

}  // namespace Kavo
