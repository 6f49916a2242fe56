// The application's side of the player dialogs: the player list, creating, renaming and deleting a player, and
// the messages about an empty or taken name.
#include <string>

#include "framework/foundation/StringUtils.h"
#include "framework/widgets/TextFieldBridge.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/ProfileMgr.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/dialogs/FenkDialog.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/UserDialog.h"
#include "game/engine/StringTable.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/menu/MenuTypes.h"

namespace {

// Runs the player dialogs from opening to answer and keeps mPlayerInfo, the current player, in
// step with the profile manager. Each opener first kills any dialog with its id, then adds a new
// one; the matching Done method finds that dialog again by id and cast, reads it and closes it.
// Rename and delete work on the line selected in the player list, so the list stays open beneath
// them. Changes to the profiles are saved before the dialogs close, and the widgets and game
// selector are then refreshed. A refused name leaves the entry dialog open under a message, and
// NameMessageDone returns the focus to it.
constexpr int kDeleteUserDialogId = 31;
constexpr int kNewDialogId = NewUserDialog::kNewDialogId;
constexpr int kRenameDialogId = NewUserDialog::kRenameDialogId;

// Does nothing where no text field bridge exists, so callers need no check of their own.
void HideTextView() {
    if (Kavo::TextFieldBridge* bridge = Kavo::TextFieldBridge::Instance()) bridge->Hide();
}

void ShowTextView(const std::wstring& text) {
    if (Kavo::TextFieldBridge* bridge = Kavo::TextFieldBridge::Instance()) bridge->Show(text);
}

}  // namespace

// Accepts null so that the result of DoDialog can be passed straight in.
void FenkApp::Centred(FenkDialog* dialog) {
    if (dialog != nullptr) CenterDialog(dialog, dialog->mWidth, dialog->mHeight);
}

void FenkApp::OpenUserDialog() {
    KillDialog(UserDialog::kDialogId);
    auto* dialog = new UserDialog(this);
    CenterDialog(dialog, dialog->mWidth, dialog->mHeight);
    AddDialog(UserDialog::kDialogId, dialog);
    if (mWidgetManager != nullptr) mWidgetManager->SetFocus(dialog);
}

// With ok, the selected name is looked up and becomes the current player. If no profile has that
// name, the current player stays as it was. The list closes in every case.
void FenkApp::UserDialogDone(bool ok) {
    auto* dialog = dynamic_cast<UserDialog*>(GetDialog(UserDialog::kDialogId));
    if (dialog != nullptr && ok) {
        if (PlayerProfile* player = mProfileMgr->GetProfile(dialog->GetSelectedName())) {
            mPlayerInfo = player;
            if (mWidgetManager != nullptr) mWidgetManager->MarkAllDirty();
            if (mGameSelector != nullptr) mGameSelector->SyncProfile(true);
        }
    }
    KillDialog(UserDialog::kDialogId);
}

void FenkApp::ConfirmDeleteUser(const std::string& name) {
    KillDialog(kDeleteUserDialogId);
    // The warning is translated first, because the {PLAYER_NAME} token stands in the translated
    // text; the name goes in afterwards and is not itself translated.
    const std::wstring warning = ReplaceTokenWithString(StringTable::TranslateCStr(L"[DELETE_USER_WARNING]"),
                                                        L"{PLAYER_NAME}", Kavo::StringToWString(name));
    Centred(DoDialog(kDeleteUserDialogId, true, L"[ARE_YOU_SURE]", warning, L"", FenkDialogButtons::YesNo));
}

// Handles both answers to the delete question. A refusal just gives the focus back to the list. A
// confirmed delete acts on the line selected now, not on a name kept from ConfirmDeleteUser.
void FenkApp::DeleteUserDialogDone(bool confirmed) {
    KillDialog(kDeleteUserDialogId);
    auto* list = dynamic_cast<UserDialog*>(GetDialog(UserDialog::kDialogId));
    if (list == nullptr) return;
    if (mWidgetManager != nullptr) mWidgetManager->SetFocus(list);
    if (!confirmed) return;

    const std::string current = mPlayerInfo != nullptr ? mPlayerInfo->name : std::string();
    // Copied before RemoveSelectedLine, after which the list's selection is no longer the deleted
    // player.
    const std::string selected = list->GetSelectedName();
    // Cleared before the profile is deleted, so mPlayerInfo does not point at a deleted profile.
    // The null also tells the code below to choose a successor; deleting some other player leaves
    // the current one in place.
    if (mPlayerInfo != nullptr && selected == current) mPlayerInfo = nullptr;
    mProfileMgr->DeleteProfile(selected);
    list->RemoveSelectedLine();
    if (mPlayerInfo == nullptr) {
        // The successor is the player the list selects after the removal, or failing that any
        // profile. With Ann current and Bob the other player, deleting Ann makes Bob current;
        // deleting Bob next leaves null, and the new player dialog opens.
        mPlayerInfo = mProfileMgr->GetProfile(list->GetSelectedName());
        if (mPlayerInfo == nullptr) mPlayerInfo = mProfileMgr->GetAnyProfile();
    }
    mProfileMgr->Save();
    if (mPlayerInfo == nullptr) OpenNewUserDialog();
    mGameMode = GameMode::Adventure;
    if (mWidgetManager != nullptr) mWidgetManager->MarkAllDirty();
    if (mGameSelector != nullptr) mGameSelector->SyncProfile(true);
}

// Returns false, with nothing opened or closed, while mNewUserDialogBlocked is set; otherwise
// returns true with a fresh, empty dialog.
bool FenkApp::OpenNewUserDialog() {
    if (mNewUserDialogBlocked) return false;
    KillDialog(kNewDialogId);
    auto* dialog = new NewUserDialog(this, false);
    dialog->Move(LayoutWidth / 2 - dialog->mWidth / 2, NewUserDialog::kDialogY);
    AddDialog(kNewDialogId, dialog);
    return true;
}

// Differs from the new player dialog in its id, in the true passed to the constructor and in
// starting with the given name in the box.
void FenkApp::OpenRenameUserDialog(const std::wstring& name) {
    KillDialog(kRenameDialogId);
    auto* dialog = new NewUserDialog(this, true);
    dialog->Move(LayoutWidth / 2 - dialog->mWidth / 2, NewUserDialog::kDialogY);
    dialog->SetName(name);
    AddDialog(kRenameDialogId, dialog);
}

// The outcome depends on ok, on the name and on whether a current player exists. With a player,
// cancelling or confirming an empty name closes the dialog. Without one, either of these keeps it
// open under a message. A confirmed name goes on to AddProfile.
void FenkApp::NewUserDialogDone(bool ok) {
    auto* dialog = dynamic_cast<NewUserDialog*>(GetDialog(kNewDialogId));
    if (dialog == nullptr) return;
    const std::wstring name = dialog->GetName();
    if (ok && name.empty() && mPlayerInfo != nullptr) {
        KillDialog(kNewDialogId);
        return;
    }
    if (mPlayerInfo == nullptr && (!ok || name.empty())) {
        // No way on without a player: the box is emptied and the message asks for a name over it.
        if (Kavo::TextFieldBridge* bridge = Kavo::TextFieldBridge::Instance()) {
            bridge->ClearFocusedText();
        } else {
            dialog->SetName(L"");
        }
        FenkDialog* message = DoDialog(NewUserDialog::kNewMessageId, true, L"[ENTER_YOUR_NAME]", L"[ENTER_NEW_USER]",
                                       L"[DIALOG_BUTTON_OK]", FenkDialogButtons::Footer);
        if (message != nullptr) message->mSpaceAfterHeader = EnterNameHeaderGap;
        Centred(message);
        return;
    }
    // Reached with a current player, since a cancel without one has returned above; the dialog can
    // therefore close.
    if (!ok) {
        KillDialog(kNewDialogId);
        return;
    }
    PlayerProfile* player = mProfileMgr->AddProfile(Kavo::WStringToString(name));
    // Null from AddProfile is treated as a taken name. The entry dialog stays open, and the
    // refused name goes back to the text field for editing.
    if (player == nullptr) {
        Centred(DoDialog(NewUserDialog::kNewMessageId, true, L"[NAME_CONFLICT]", L"[ENTER_UNIQUE_PLAYER_NAME]",
                         L"[DIALOG_BUTTON_OK]", FenkDialogButtons::Footer));
        ShowTextView(name);
        return;
    }
    mProfileMgr->Save();
    mPlayerInfo = player;
    // The player list closes too, as the new player is already the current one; a rename leaves
    // the list open.
    KillDialog(UserDialog::kDialogId);
    KillDialog(kNewDialogId);
    if (mWidgetManager != nullptr) mWidgetManager->MarkAllDirty();
    mGameMode = GameMode::Adventure;
    mDevelopmentFlag = false;
    if (mGameSelector != nullptr) mGameSelector->SyncProfile(true);
    if (mGameSelector != nullptr && mGameSelector->mSignState == SignState::Up) mGameSelector->DropSign();
    HideTextView();
}

// Needs both the list, which supplies the old name, and the rename dialog, which supplies the new
// one. Cancelling or giving an empty name closes the rename dialog without touching the profile.
void FenkApp::RenameUserDialogDone(bool ok) {
    auto* list = dynamic_cast<UserDialog*>(GetDialog(UserDialog::kDialogId));
    // The list can be missing on the cancel path, which runs before the null check below, so the
    // lambda tests it itself.
    const auto focusList = [this, list] {
        if (list != nullptr && mWidgetManager != nullptr) mWidgetManager->SetFocus(list);
    };
    if (!ok) {
        KillDialog(kRenameDialogId);
        focusList();
        return;
    }
    auto* dialog = dynamic_cast<NewUserDialog*>(GetDialog(kRenameDialogId));
    if (list == nullptr || dialog == nullptr) return;
    const std::string oldName = list->GetSelectedName();
    const std::string newName = Kavo::WStringToString(dialog->GetName());
    if (newName.empty()) {
        KillDialog(kRenameDialogId);
        focusList();
        return;
    }
    const PlayerProfile* renamed = mProfileMgr->GetProfile(oldName);
    // Worked out before the rename, while the old name still finds the profile. Comparing pointers
    // tells whether the renamed player is the current one.
    const bool wasCurrent = renamed != nullptr && renamed == mPlayerInfo;
    if (!mProfileMgr->RenameProfile(oldName, newName)) {
        Centred(DoDialog(NewUserDialog::kRenameMessageId, true, L"[NAME_CONFLICT]", L"[ENTER_UNIQUE_PLAYER_NAME]",
                         L"[DIALOG_BUTTON_OK]", FenkDialogButtons::Footer));
        ShowTextView(dialog->GetName());
        return;
    }
    mProfileMgr->Save();
    // Looked up again under the new name, so that mPlayerInfo does not rely on the old pointer
    // surviving the rename.
    if (wasCurrent) mPlayerInfo = mProfileMgr->GetProfile(newName);
    list->SetSelectedName(Kavo::StringToWString(newName));
    if (mWidgetManager != nullptr) mWidgetManager->MarkAllDirty();
    KillDialog(kRenameDialogId);
    focusList();
    HideTextView();
}

// Closes the message and puts the focus in the edit box of the dialog it covered. The message id
// tells which one: kNewMessageId means the new player dialog, and any other id the rename dialog.
void FenkApp::NameMessageDone(int32_t messageId) {
    HideTextView();
    KillDialog(messageId);
    const int beneath = messageId == NewUserDialog::kNewMessageId ? kNewDialogId : kRenameDialogId;
    if (auto* dialog = dynamic_cast<NewUserDialog*>(GetDialog(beneath)); dialog != nullptr && mWidgetManager) {
        mWidgetManager->SetFocus(dialog->mEditBox);
    }
}
