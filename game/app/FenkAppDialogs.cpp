// The application's dialog operations: every dialog it makes is a game dialog; the message boxes, the pause,
// game-over and level-jump dialogs; and the answers of the dialogs' buttons.
#include <string>

#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/dialogs/CheatDialog.h"
#include "game/dialogs/ContinueDialog.h"
#include "game/dialogs/FenkDialog.h"
#include "game/dialogs/GameOverDialog.h"
#include "game/dialogs/LegalDialog.h"
#include "game/dialogs/NewOptionsDialog.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/ReanimationWidget.h"
#include "game/dialogs/UserDialog.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/FoleyManager.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/PurchaseItemDialog.h"
#include "game/modes/GameMusic.h"
#include "game/modes/bank/SeedBank.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/menu/GameSelector.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Both ranges are 1000 ids wide, so a dialog id has to lie between 0 and 999 to be recovered from
// an answer. Dialog 22 answers 2022 for its first button and 3022 for its second.
constexpr int kYesAnswers = 2000;  // dialog n's first button answers n + 2000
constexpr int kNoAnswers = 3000;   // and its second n + 3000
constexpr int kAnswerRange = 1000;
// These two repeat kYesButtonId and kNoButtonId in FenkAppNarrator.cpp, which creates the links
// with them. A change to one pair has to be made to the other.
constexpr int32_t kNarratorYesId = 100;
constexpr int32_t kNarratorNoId = 101;

constexpr int kPauseDialogId = FenkDialog::kPauseDialogId;
constexpr int kSeedSlotDialogId = 51;
constexpr int32_t kSeedSlotOfferX = 480;
// Art coordinates, scaled by ScaleByArtScale when the offer is placed.
constexpr int32_t kSeedSlotOfferY = 340;
// The narrator's lines around the seed-slot offers and its answers to them.
constexpr int32_t kLineFirstOffer = 1503;
constexpr int32_t kLineSecondOffer = 1553;
constexpr int32_t kLineBoughtLowOnCoins = 1510;
constexpr int32_t kLineBought = 1511;
constexpr int32_t kLineBoughtSecond = 1560;
constexpr int32_t kLineDeclined = 1520;
constexpr int32_t kLineDeclinedSecond = 1570;
// Compared with the balance that is left after the purchase, not with the one before it.
constexpr int32_t kLowCoins = 500;

constexpr int kOptionsDialogId = NewOptionsDialog::kDialogId;
// An open dialog is found by its id and its answers are computed from it, so each id here has to
// differ from those of the dialog classes.
constexpr int kLeaveDialogId = 22;
constexpr int kRestartDialogId = 23;
constexpr int kDeleteUserDialogId = 31;

}  // namespace

Kavo::Dialog* FenkApp::NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                                 const std::wstring& footer, int buttonMode) {
    // The button mode arrives as an int because the framework's signature knows nothing of
    // FenkDialogButtons; DoDialog below makes the opposite cast.
    return new FenkDialog(this, nullptr, id, isModal, header, lines, footer,
                          static_cast<FenkDialogButtons>(buttonMode));
}

FenkDialog* FenkApp::DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, FenkDialogButtons buttons) {
    // The cast is unchecked. It holds as long as the dialogs the framework base creates come from
    // NewDialog above and are FenkDialog objects.
    return static_cast<FenkDialog*>(
        Kavo::KavoAppBase::DoDialog(id, isModal, header, lines, footer, static_cast<int>(buttons)));
}

// Builds the box itself instead of going through DoDialog, because the labels and the gap have to
// be in place before the box is measured, centred and added. The returned box is already
// registered under the id.
FenkDialog* FenkApp::FenkMessageBox(int id, const std::wstring& header, const std::wstring& lines,
                                    const std::wstring& yesKey, const std::wstring& noKey, FenkDialogButtons buttons,
                                    FenkMessageBoxListener* listener, int headerGap) {
    // A box still open under the same id goes first, so a repeated request replaces it.
    KillDialog(id);
    // yesKey is handed over as the footer text. With Footer buttons that is its whole use, and
    // noKey is ignored.
    auto* dialog = new FenkDialog(this, nullptr, id, true, header, lines, yesKey, buttons);
    if (buttons != FenkDialogButtons::Footer) {
        if (dialog->mYesButton != nullptr) dialog->mYesButton->SetLabel(yesKey);
        if (dialog->mNoButton != nullptr) dialog->mNoButton->SetLabel(noKey);
    }
    // The listener is called when a button answers, so it has to live at least as long as the box.
    // With a null listener the answer goes to the switch in DialogButtonHandler.
    dialog->mMessageBoxListener = listener;
    // A gap of 0 means the dialog keeps its own spacing.
    if (headerGap != 0) dialog->mSpaceAfterHeader = headerGap;
    // Sized again for the gap and the buttons' own labels.
    dialog->CalcSize(0, 0, 0);
    // Has to follow CalcSize, since it uses the width and height just computed.
    CenterDialog(dialog, dialog->mWidth, dialog->mHeight);
    AddDialog(id, dialog);
    return dialog;
}

// Halves the spare space on each axis with integer division: 179 spare units put 89 on the left
// and 90 on the right. A dialog larger than the layout gets a negative position.
void FenkApp::CenterDialog(Kavo::Dialog* dialog, int width, int height) {
    if (dialog == nullptr) return;
    dialog->Resize((LayoutWidth - width) / 2, (LayoutHeight - height) / 2, width, height);
}

// Returns false when the framework closed nothing. Otherwise it hands the keyboard focus back,
// which is why the code here closes dialogs through this overload.
bool FenkApp::KillDialog(int id) {
    if (!Kavo::KavoAppBase::KillDialog(id, true, true)) return false;
    // Focus moves only once the last dialog is gone; while another is open, it is left alone. The
    // board is preferred to the selector.
    if (GetDialogCount() == 0 && mWidgetManager != nullptr) {
        if (mBoard != nullptr) {
            mWidgetManager->SetFocus(mBoard);
        } else if (mGameSelector != nullptr) {
            mWidgetManager->SetFocus(mGameSelector);
        }
    }
    return true;
}

void FenkApp::DoPauseDialog() {
    FenkDialog* dialog =
        DoDialog(kPauseDialogId, true, L"[GAME_PAUSED]", L"", L"[RESUME_GAME]", FenkDialogButtons::Footer);
    if (dialog == nullptr) return;
    // The reanimation starts at the left edge of the dialog's content, so the dialog has to exist
    // and be sized first.
    dialog->mReanimationWidget->AddReanimation(static_cast<float>(dialog->GetContentLeft()), 0.0f,
                                               ReanimationType::ZOMBIE);
    // The bounds are the dialog's own, so it neither moves nor grows. The call follows
    // AddReanimation so that the layout done in Resize can take the new reanimation into account.
    dialog->Resize(dialog->mX, dialog->mY, dialog->mWidth, dialog->mHeight);
}

// The saved game is deleted as soon as the dialog is up and not when it is answered, so leaving
// the application at this point does not bring the ended level back.
void FenkApp::OpenGameOverDialog(const std::wstring& message) {
    auto* dialog = new GameOverDialog(this, message);
    AddDialog(GameOverDialog::kDialogId, dialog);
    DeleteSavedGameAfterLevel();
}

void FenkApp::DeleteSavedGameAfterLevel() {
    DeleteSavedGame();
}

void FenkApp::OpenSeedChooser() {
    // Any earlier chooser is closed even when there is no board and no new one will follow.
    KillSeedChooser();
    if (mBoard == nullptr) return;
    mSeedChooser = new SeedChooserScreen();
    mSeedChooser->Resize(0, 0, mWidth, mHeight);
    if (mWidgetManager != nullptr) mWidgetManager->AddWidget(mSeedChooser);
}

void FenkApp::SkipSeedChooserTransition() {
    if (mSeedChooser != nullptr) mSeedChooser->SkipTransition();
}

// Does nothing when no chooser is open, so OpenSeedChooser can call it without a check.
void FenkApp::KillSeedChooser() {
    SeedChooserScreen* chooser = mSeedChooser;
    if (chooser == nullptr) return;
    // Cleared before the removal, so code that runs during it already finds no chooser and a
    // second call returns at the test above.
    mSeedChooser = nullptr;
    // An endless last stand offers the chooser once a run. The board is marked here, while it is alive: the chooser
    // itself is deleted later, when the board it chose for may be gone.
    if (IsLastStandLevelMode() && IsLastStandLevelEndless() && chooser->mBoard != nullptr) {
        chooser->mBoard->lastStandSeedChooserShown = true;
    }
    // The chooser may never have been added, as OpenSeedChooser skips that step without a widget
    // manager.
    if (mWidgetManager != nullptr && mWidgetManager->HasWidget(chooser)) mWidgetManager->RemoveWidget(chooser);
    SafeDeleteWidget(chooser);
}

void FenkApp::OpenSeedSlotOffer() {
    FenkDialog* dialog =
        DoDialog(kSeedSlotDialogId, true, mSeedSlotOfferHeader, mSeedSlotOfferBody, L"", FenkDialogButtons::YesNo);
    // DoDialog has already placed the dialog; this moves it to the offer's own spot.
    if (dialog != nullptr) dialog->Move(ScaleByArtScale(kSeedSlotOfferX), ScaleByArtScale(kSeedSlotOfferY));
}

/// The offer's answer: yes buys the slot when the player is there; the narrator replies to either.
void FenkApp::AnswerSeedSlotOffer(bool yes) {
    // The narrator's current line tells which of the two offers is being answered. It is read
    // first because NarratorTalkIndex overwrites it. With another line the answer still takes
    // effect, but the narrator makes no reply.
    const int32_t offerLine = mNarratorMessage;
    KillDialog(kSeedSlotDialogId);
    if (mPlayerInfo == nullptr) return;
    if (yes) {
        const auto item = static_cast<size_t>(StoreItemType::SeedSlotUpgrade);
        // The cost is worked out from the profile, so it is taken before the purchase count below
        // changes.
        mPlayerInfo->AddCoins(-GetStoreItemCost(StoreItemType::SeedSlotUpgrade, *mPlayerInfo));
        ++mPlayerInfo->purchases[item];
        // A bank already on the board is resized at once to match the new purchase count.
        if (mBoard != nullptr && mBoard->seedBank != nullptr) mBoard->seedBank->UpdateWidth();
        SaveProfileAndReport();
        if (offerLine == kLineFirstOffer) {
            NarratorTalkIndex(mPlayerInfo->GetCoins(false) < kLowCoins ? kLineBoughtLowOnCoins : kLineBought);
        } else if (offerLine == kLineSecondOffer) {
            NarratorTalkIndex(kLineBoughtSecond);
        }
        return;
    }
    // Refusals are counted in the profile and saved, so the count outlasts this session.
    ++mPlayerInfo->progressWords[kDeclinedSeedSlotOffers];
    SaveProfileAndReport();
    if (offerLine == kLineFirstOffer) {
        NarratorTalkIndex(kLineDeclined);
    } else if (offerLine == kLineSecondOffer) {
        NarratorTalkIndex(kLineDeclinedSecond);
    }
}

void FenkApp::OpenLevelJumpDialog() {
    KillDialog(CheatDialog::kDialogId);
    auto* dialog = new CheatDialog(this);
    CenterDialog(dialog, dialog->mWidth, dialog->mHeight);
    AddDialog(CheatDialog::kDialogId, dialog);
}

void FenkApp::LevelJumpDialogDone(bool ok) {
    // The cast gives null both when no dialog is open and when the id belongs to another kind, so
    // a stray answer is dropped.
    auto* dialog = dynamic_cast<CheatDialog*>(GetDialog(CheatDialog::kDialogId));
    if (dialog == nullptr) return;
    // A rejected code leaves the dialog open for another try. The code has to be applied before
    // KillDialog, because it is the dialog that holds it.
    if (ok && !dialog->ApplyLevelCode()) return;
    KillDialog(CheatDialog::kDialogId);
    if (!ok) return;
    if (mMusic != nullptr) mMusic->StopMusic();
    mLevelExitReason = LevelExitReason::LevelJump;
    BeginGameOrResume(mGameMode, false);
}

void FenkApp::OpenOptionsDialog(bool fromMenu) {
    auto* dialog = new NewOptionsDialog(this, fromMenu);
    // The dialog takes the size of its background picture. Its own size is used only while that
    // picture is not loaded.
    const int width = IMAGE_OPTIONS_MENUBACK != nullptr ? IMAGE_OPTIONS_MENUBACK->GetWidth() : dialog->mWidth;
    const int height = IMAGE_OPTIONS_MENUBACK != nullptr ? IMAGE_OPTIONS_MENUBACK->GetHeight() : dialog->mHeight;
    CenterDialog(dialog, width, height);
    AddDialog(kOptionsDialogId, dialog);
    if (mWidgetManager != nullptr) mWidgetManager->SetFocus(dialog);
}

// Returns false when the dialog is not open, so AnswerRestartLevel can call it whether or not the
// restart was asked for from the options.
bool FenkApp::CloseOptionsDialog() {
    if (GetDialog(kOptionsDialogId) == nullptr) return false;
    if (mGameSelector != nullptr) mGameSelector->RefreshModeButtons();
    return KillDialog(kOptionsDialogId);
}

void FenkApp::OpenLegalDialog() {
    auto* dialog = new LegalDialog(this);
    AddDialog(LegalDialog::kDialogId, dialog);
    if (mWidgetManager != nullptr) mWidgetManager->SetFocus(dialog);
}

void FenkApp::ConfirmLeaveGame() {
    // No listener is given, so the answers reach the switch in DialogButtonHandler: 2022 saves and
    // leaves, while 3022 falls to the default case and just closes the box.
    FenkMessageBox(kLeaveDialogId, L"[LEAVE_GAME_HEADER]", L"[LEAVE_GAME]", L"[LEAVE_BUTTON]",
                   L"[DIALOG_BUTTON_CANCEL]", FenkDialogButtons::YesNo);
}

void FenkApp::AnswerRestartLevel(bool yes) {
    KillDialog(kRestartDialogId);
    if (!yes) return;
    if (mMusic != nullptr) mMusic->StopMusic();
    if (mFoleyManager != nullptr) mFoleyManager->StopAll();
    // The options dialog is closed before the new game begins, so it does not stay open over the
    // restarted level.
    CloseOptionsDialog();
    mLevelExitReason = LevelExitReason::Restart;
    BeginGameOrResume(mGameMode, false);
}

// Called when the pause ends, to bring back the rain and the zombies' looping sounds.
void FenkApp::RestartLevelSounds() {
    EnsureRainSound();
    if (mBoard != nullptr) mBoard->RestartZombieLoopSounds();
}

void FenkApp::ButtonDepress(int32_t id) {
    // Ids 100 and 101 lie below the dialog range, so they have to be caught before the next test,
    // which would pass them to the framework.
    if (id == kNarratorYesId || id == kNarratorNoId) {
        // The narrator's answer links are his offer to buy a garden plant back.
        if (mZenGarden != nullptr) mZenGarden->SellPlant(id == kNarratorYesId);
        return;
    }
    // Ids 2000 to 3999 are dialog answers; 1999 and 4000 go to the framework.
    if (id < kYesAnswers || id >= kNoAnswers + kAnswerRange) {
        Kavo::KavoApp::ButtonDepress(id);
        return;
    }
    DialogButtonHandler(id);
}

void FenkApp::DialogButtonHandler(int32_t id) {
    // The range is tested again here, so a caller that does not come through ButtonDepress gets
    // the same limits.
    if (id < kYesAnswers || id >= kNoAnswers + kAnswerRange) return;
    const bool yes = id < kNoAnswers;
    // Undoes the offset: 3023 gives yes = false and dialog 23, which ends in
    // AnswerRestartLevel(false).
    const int dialogId = id - (yes ? kYesAnswers : kNoAnswers);

    // A message box's owner hears first; the box then closes unless the owner put another in its place.
    if (auto* box = dynamic_cast<FenkDialog*>(GetDialog(dialogId)); box != nullptr && box->mMessageBoxListener) {
        box->mMessageBoxListener->OnMessageBoxButton(yes ? FenkDialog::kYesId : FenkDialog::kNoId);
        // The listener may have closed the box, so the pointer is compared here but no longer
        // followed.
        if (GetDialog(dialogId) == box) KillDialog(dialogId);
        return;
    }

    // The store's purchase dialogs get the full answer id, offset included, and return true when
    // it was one of theirs.
    if (AnswerPurchaseDialogs(this, id)) return;
    switch (id) {
        case kYesAnswers + kOptionsDialogId:
            CloseOptionsDialog();
            EnsureRainSound();
            return;
        case kYesAnswers + kLeaveDialogId:
            KillDialog(kLeaveDialogId);
            // The reason is set and the board saved before ReturnToMenu, while the level is still
            // in place.
            mLevelExitReason = LevelExitReason::ToMenu;
            if (mBoard != nullptr) mBoard->SaveGame(true);
            ReturnToMenu(true);
            return;
        case kYesAnswers + kRestartDialogId:
        case kNoAnswers + kRestartDialogId:
            AnswerRestartLevel(yes);
            return;
        case kYesAnswers + UserDialog::kDialogId:
        case kNoAnswers + UserDialog::kDialogId:
            UserDialogDone(yes);
            return;
        case kYesAnswers + NewUserDialog::kNewDialogId:
        case kNoAnswers + NewUserDialog::kNewDialogId:
            NewUserDialogDone(yes);
            return;
        case kYesAnswers + kDeleteUserDialogId:
        case kNoAnswers + kDeleteUserDialogId:
            DeleteUserDialogDone(yes);
            return;
        case kYesAnswers + NewUserDialog::kRenameDialogId:
        case kNoAnswers + NewUserDialog::kRenameDialogId:
            RenameUserDialogDone(yes);
            return;
        // These two boxes have one answer between them in the handler; the dialog id passed on
        // tells a new name from a rename.
        case kYesAnswers + NewUserDialog::kNewMessageId:
        case kYesAnswers + NewUserDialog::kRenameMessageId:
            NameMessageDone(dialogId);
            return;
        case kYesAnswers + kPauseDialogId:
            RestartLevelSounds();
            KillDialog(kPauseDialogId);
            return;
        case kYesAnswers + CheatDialog::kDialogId:
            LevelJumpDialogDone(true);
            return;
        case kNoAnswers + CheatDialog::kDialogId:
            LevelJumpDialogDone(false);
            return;
        case kYesAnswers + ContinueDialog::kDialogId:
            KillDialog(ContinueDialog::kDialogId);
            return;
        // The yeti flag is copied from the board into mBoardCarry before DestroyBoard, since the
        // board's state goes with it. Both dialogs close before the level begins again in the same
        // mode.
        case kYesAnswers + ContinueDialog::kConfirmDialogId:
            // A yeti killed before the restart does not come again in the level played anew.
            if (mBoard != nullptr && mBoardCarry != nullptr) mBoardCarry->yetiFlag = mBoard->state.yetiKilled;
            KillDialog(ContinueDialog::kDialogId);
            KillDialog(ContinueDialog::kConfirmDialogId);
            DestroyBoard();
            BeginGameOrResume(mGameMode, false);
            return;
        case kYesAnswers + kSeedSlotDialogId:
            AnswerSeedSlotOffer(true);
            return;
        case kNoAnswers + kSeedSlotDialogId:
            AnswerSeedSlotOffer(false);
            return;
        // Closes just the confirmation, so the continue dialog stays open and can be answered
        // again.
        case kNoAnswers + ContinueDialog::kConfirmDialogId:
            KillDialog(ContinueDialog::kConfirmDialogId);
            return;
        // Catches the answers that need nothing more than closing, such as the refusal to leave
        // the game, 3022.
        default:
            KillDialog(dialogId);
            return;
    }
}

// The leading :: reaches the free function of the same name. Without it, name lookup would stop at
// this member, which takes no argument.
void FenkApp::ShowMalletPurchaseDialog() {
    ::ShowMalletPurchaseDialog(this);
}

void FenkApp::OpenYesNoBox(int32_t id, const std::wstring& header, const std::wstring& text,
                           FenkMessageBoxListener* listener) {
    // With a null listener the answer is looked up by id in DialogButtonHandler, where an id
    // without a case of its own just closes the box.
    FenkMessageBox(id, header, text, L"[DIALOG_BUTTON_YES]", L"[DIALOG_BUTTON_NO]", FenkDialogButtons::YesNo, listener);
}
