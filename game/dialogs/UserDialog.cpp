#include "game/dialogs/UserDialog.h"

#include "framework/foundation/StringUtils.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/Widget.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/ProfileMgr.h"
#include "game/engine/StringTable.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Background, outline, line text, highlighted text, selection bar.
constexpr int32_t kListColors[][3] = {
    {23, 24, 35}, {0, 0, 0}, {235, 225, 180}, {255, 255, 255}, {20, 180, 15},
};

}  // namespace

UserDialog::UserDialog(FenkApp* app)
    : FenkDialog(app, nullptr, kDialogId, true, L"[WHO_ARE_YOU]", L"", L"", FenkDialogButtons::OkCancel) {
    mCenterLines = false;
    mPlayerList = new Kavo::ListWidget(0, FONT_ONDRELVOSK16, this);
    mPlayerList->SetColors(kListColors, static_cast<int32_t>(std::size(kListColors)));
    mPlayerList->mJustify = Kavo::ListWidget::kJustifyCentre;
    mPlayerList->mDrawOutline = true;
    mPlayerList->mItemHeight = UserListLineHeight;
    mRenameButton = MakeFenkStoneButton(kRenameId, this, L"[RENAME_BUTTON]");
    mDeleteButton = MakeFenkStoneButton(kDeleteId, this, L"[DELETE_BUTTON]");

    const PlayerProfile* current = app->mPlayerInfo;
    if (current != nullptr) {
        mPlayerList->AddLine(Kavo::StringToWString(current->name), false);
        mPlayerList->SetSelect(0);
        mPlayerCount = 1;
    }
    // The manager keeps its players in case-insensitive order; they follow the current one unsorted.
    for (const auto& [name, profile] : app->mProfileMgr->GetProfiles()) {
        if (current != nullptr && profile.name == current->name) continue;
        mPlayerList->AddLine(Kavo::StringToWString(profile.name), false);
        ++mPlayerCount;
    }
    if (mPlayerCount < kMaxPlayers) AddCreateLine();
    // Set before the Resize that follows, so that the first layout already knows of it.
    mTallBottom = true;
    Resize(UserDialogRect.x, UserDialogRect.y, UserDialogRect.width, UserDialogRect.height);
}

UserDialog::~UserDialog() {
    delete mPlayerList;
    delete mRenameButton;
    delete mDeleteButton;
}

void UserDialog::AddCreateLine() {
    mPlayerList->AddLine(StringTable::TranslateCStr(L"[CREATE_NEW_USER]"), false);
}

// Answers an empty name when nothing or the create line is selected, which ButtonDepress takes as
// nothing to act on.
std::string UserDialog::GetSelectedName() const {
    const int32_t selected = mPlayerList->GetSelect();
    if (selected < 0 || selected >= mPlayerCount) return {};
    return Kavo::WStringToString(mPlayerList->GetStringAt(selected));
}

void UserDialog::SetSelectedName(const std::wstring& name) {
    const int32_t selected = mPlayerList->GetSelect();
    if (selected >= 0 && selected < mPlayerCount) mPlayerList->SetLine(selected, name);
}

void UserDialog::RemoveSelectedLine() {
    const int32_t selected = mPlayerList->GetSelect();
    mPlayerList->RemoveLine(selected);
    if (mPlayerList->GetLineCount() > 1) mPlayerList->SetSelect(selected - 1 < 0 ? 0 : selected - 1);
    --mPlayerCount;
    // Only a full list lacks the create line, so it is added just when the count falls from
    // kMaxPlayers to one less. At lower counts it is already there.
    if (mPlayerCount == kMaxPlayers - 1) AddCreateLine();
}

void UserDialog::AddedToManager(Kavo::WidgetManager* manager) {
    FenkDialog::AddedToManager(manager);
    AddWidget(mPlayerList);
    AddWidget(mDeleteButton);
    AddWidget(mRenameButton);
}

void UserDialog::RemovedFromManager(Kavo::WidgetManager* manager) {
    FenkDialog::RemovedFromManager(manager);
    RemoveWidget(mPlayerList);
    RemoveWidget(mDeleteButton);
    RemoveWidget(mRenameButton);
}

void UserDialog::Draw(Kavo::Graphics* g) {
    FenkDialog::Draw(g);
}

// The base call has to come first: the list is measured from the dialog's content area, and the
// two stone buttons are placed over the yes and no buttons, whose size and left edge they copy.
void UserDialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    FenkDialog::Resize(x, y, width, height);
    mPlayerList->Resize(GetContentLeft() + UserListSideMargin, GetContentTop() + UserListTopOffset,
                        GetContentWidth() - 2 * UserListSideMargin, UserListHeight);
    const uint32_t above = Kavo::LayoutBit(Kavo::LayoutFlag::SameWidth) |
                           Kavo::LayoutBit(Kavo::LayoutFlag::SameHeight) | Kavo::LayoutBit(Kavo::LayoutFlag::SameLeft) |
                           Kavo::LayoutBit(Kavo::LayoutFlag::Above);
    mRenameButton->Layout(above, mYesButton, 0, -UserButtonGap, 0, 0);
    mDeleteButton->Layout(above, mNoButton, 0, -UserButtonGap, 0, 0);
}

int32_t UserDialog::GetPreferredHeight(int32_t width) {
    return Kavo::Dialog::GetPreferredHeight(width) + UserDialogExtraHeight;
}

// The base class handles OK and Cancel; rename and delete go on to the application only with a
// player selected.
void UserDialog::ButtonDepress(int32_t id) {
    FenkDialog::ButtonDepress(id);
    const std::string name = GetSelectedName();
    if (name.empty()) return;
    if (id == kRenameId) {
        mApp->OpenRenameUserDialog(Kavo::StringToWString(name));
    } else if (id == kDeleteId) {
        mApp->ConfirmDeleteUser(name);
    }
}

void UserDialog::ListClicked(int32_t /*listId*/, int32_t line, int32_t clickCount) {
    if (line == mPlayerCount) {
        mApp->OpenNewUserDialog();
        return;
    }
    mPlayerList->SetSelect(line);
    // A double click selects the player and confirms the dialog in one go.
    if (clickCount == 2) mApp->UserDialogDone(true);
}

// The return key in an edit box counts as the yes button.
void UserDialog::EditEntered(int32_t /*editId*/, const std::wstring& /*text*/) {
    Kavo::Dialog::ButtonDepress(kYesId);
}

// Lets digits through and nothing else, unlike the name box, which also takes letters and spaces.
bool UserDialog::AllowChar(int32_t /*editId*/, wchar_t character) {
    return character >= L'0' && character <= L'9';
}
