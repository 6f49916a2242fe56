#include <algorithm>
#include <optional>

#include "framework/app/KavoAppBase.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"

// The dialog registry: at most one dialog per id, placed when it has no size, added to the tree and, when modal,
// to the modal stack. The application is every dialog's listener and turns their buttons into its own button ids.

namespace Kavo {

namespace {

constexpr int kYesButtonOffset = 2000;  // dialog n's first button arrives as n + 2000
constexpr int kNoButtonOffset = 3000;   // and its second as n + 3000
constexpr int kAutoWidthDivisor = 2;    // an unsized dialog takes half the application's width
constexpr int kAutoTopDivisor = 5;      // and sits a fifth of the way down

/// The application button id of a dialog's own button; none for any other button.
std::optional<int> AppButtonId(int dialogId, int buttonId) {
    if (buttonId == Dialog::kYesButtonId) return dialogId + kYesButtonOffset;
    if (buttonId == Dialog::kNoButtonId) return dialogId + kNoButtonOffset;
    return std::nullopt;
}

}  // namespace

Dialog* KavoAppBase::NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int buttonMode) {
    return new Dialog(nullptr, nullptr, id, isModal, header, lines, footer, static_cast<DialogButtons>(buttonMode));
}

Dialog* KavoAppBase::DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode) {
    KillDialog(id);
    Dialog* dialog = NewDialog(id, isModal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* KavoAppBase::GetDialog(int id) {
    const auto found = mDialogMap.find(id);
    return found == mDialogMap.end() ? nullptr : found->second;
}

void KavoAppBase::AddDialog(int id, Dialog* dialog, const FlagsMod& modalFlags) {
    KillDialog(id);
    if (dialog->mWidth == 0) {
        const int width = mWidth / kAutoWidthDivisor;
        dialog->Resize((mWidth - width) / 2, mHeight / kAutoTopDivisor, width, dialog->GetPreferredHeight(width));
    }
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    if (dialog->IsModal()) {
        mWidgetManager->AddBaseModal(dialog, modalFlags);
        ModalOpen();
    }
}

void KavoAppBase::AddDialog(int id, Dialog* dialog) {
    AddDialog(id, dialog, mWidgetManager->mDefaultBelowModalFlagsMod);
}

void KavoAppBase::AddDialog(Dialog* dialog) {
    AddDialog(dialog->GetId(), dialog);
}

bool KavoAppBase::KillDialog(int id, bool removeWidget, bool deleteWidget) {
    const auto found = mDialogMap.find(id);
    if (found == mDialogMap.end()) return false;
    Dialog* dialog = found->second;
    if (dialog->mResult == Dialog::kNoResult) dialog->mResult = 0;
    mDialogList.erase(std::find(mDialogList.begin(), mDialogList.end(), dialog));
    mDialogMap.erase(found);
    if (removeWidget || deleteWidget) {
        if (WidgetContainer* parent = dialog->GetParentContainer()) parent->RemoveWidget(dialog);
    }
    if (dialog->IsModal()) {
        ModalClose();
        mWidgetManager->RemoveBaseModal(dialog);
    }
    if (deleteWidget) SafeDeleteWidget(dialog);
    return true;
}

bool KavoAppBase::KillDialog(int id) {
    return KillDialog(id, true, true);
}

bool KavoAppBase::KillDialog(Dialog* dialog) {
    return KillDialog(dialog->GetId());
}

int KavoAppBase::GetDialogCount() {
    return static_cast<int>(mDialogMap.size());
}

void KavoAppBase::DialogButtonPress(int dialogId, int buttonId) {
    if (const std::optional<int> appButton = AppButtonId(dialogId, buttonId)) ButtonPress(*appButton);
}

void KavoAppBase::DialogButtonDepress(int dialogId, int buttonId) {
    if (const std::optional<int> appButton = AppButtonId(dialogId, buttonId)) ButtonDepress(*appButton);
}

}  // namespace Kavo
