/*
 * Shows one edit box for a player's name and passes the return key to the application as the
 * dialog's OK. Typed characters are filtered one at a time by AllowChar, while spacing is only put
 * right when GetName reads the box through CleanName. The same class serves both dialogs, which
 * differ in id and title.
 */
#include "game/dialogs/NewUserDialog.h"

#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/dialogs/DialogHelpers.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kEditId = 0;
constexpr int32_t kCapitalizeWords = 1;
constexpr int32_t kOkAnswers = 2000;  // the application hears dialog n's OK as this + n

}  // namespace

NewUserDialog::NewUserDialog(FenkApp* app, bool rename)
    : FenkDialog(app, nullptr, rename ? kRenameDialogId : kNewDialogId, true, rename ? L"[RENAME_USER]" : L"[NEW_USER]",
                 L"[PLEASE_ENTER_NAME]", L"", FenkDialogButtons::None) {
    mCenterLines = false;
    mEditBox = CreateEditWidget(kEditId, this, this);
    mEditBox->mMaxChars = kMaxNameChars;
    mEditBox->mReturnKeyAlwaysOn = true;
    mEditBox->mAutocapitalization = kCapitalizeWords;
    mEditBox->SetFont(FONT_ONDRELVOSK16);
    mEditBox->mLayoutCoordinates = true;
    // Comes after the box is made, so that a layout it sets off finds the box to place.
    CalcSize(NewUserDialogExtraSize.x, NewUserDialogExtraSize.y, 0);
}

NewUserDialog::~NewUserDialog() {
    delete mEditBox;
}

bool NewUserDialog::IsNameChar(wchar_t character) {
    // The C locale's letters and digits whatever locale the process runs in, so names narrow to bytes unharmed.
    const bool letter = (character >= L'A' && character <= L'Z') || (character >= L'a' && character <= L'z');
    const bool digit = character >= L'0' && character <= L'9';
    return letter || digit || character == L' ';
}

std::wstring NewUserDialog::CleanName(const std::wstring& text) {
    std::wstring name;
    // Starting as if a space had gone before drops leading spaces by the same test that shortens
    // runs: "  Ann   Lee " becomes "Ann Lee ", and the step after the loop takes off the last
    // space. Text of spaces alone ends up empty.
    wchar_t previous = L' ';
    for (const wchar_t c : text) {
        if (c != L' ' || previous != L' ') name.push_back(c);
        previous = c;
    }
    if (!name.empty() && name.back() == L' ') name.pop_back();
    return name;
}

std::wstring NewUserDialog::GetName() const {
    return CleanName(mEditBox->GetText());
}

void NewUserDialog::SetName(const std::wstring& name) {
    mEditBox->SetText(name);
}

void NewUserDialog::AddedToManager(Kavo::WidgetManager* manager) {
    FenkDialog::AddedToManager(manager);
    AddWidget(mEditBox);
    if (manager != nullptr) manager->SetFocus(mEditBox);
}

void NewUserDialog::RemovedFromManager(Kavo::WidgetManager* manager) {
    FenkDialog::RemovedFromManager(manager);
    RemoveWidget(mEditBox);
}

void NewUserDialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    FenkDialog::Resize(x, y, width, height);
    if (mEditBox == nullptr) return;
    // The rectangle's width is an amount taken off the dialog, not the width of the box: 400 wide
    // with insets of 30 and a value of 40 leaves 300.
    mEditBox->Resize(mBackgroundInsets.mLeft + NewUserEditBoxRect.x, NewUserEditBoxRect.y,
                     width - mBackgroundInsets.mLeft - mBackgroundInsets.mRight - NewUserEditBoxRect.width,
                     NewUserEditBoxRect.height);
}

void NewUserDialog::Draw(Kavo::Graphics* g) {
    FenkDialog::Draw(g);
    // Drawn after the dialog, so the box lies on top of its background.
    DrawEditBox(g, mEditBox);
}

int32_t NewUserDialog::GetPreferredHeight(int32_t width) {
    return Kavo::Dialog::GetPreferredHeight(width) + NewUserDialogHeightExtra;
}

void NewUserDialog::EditEntered(int32_t /*editId*/, const std::wstring& /*text*/) {
    // The new-player dialog answers as 2030 and the rename dialog as 2032. The text is not passed
    // on, so the receiver has to ask GetName.
    if (mApp != nullptr) mApp->DialogButtonHandler(kOkAnswers + mId);
}

bool NewUserDialog::AllowChar(int32_t /*editId*/, wchar_t character) {
    return IsNameChar(character);
}
