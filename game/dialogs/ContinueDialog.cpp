/*
 * Asks what to do with a saved level and carries out the answer on the spot. Continuing deletes
 * the saved file, with one exception, and closes the dialog; starting over only opens a
 * confirmation; the remaining button closes the dialog and returns to the menu with the file
 * untouched. That last button is the base's yes button, which the base places first so that the
 * two buttons made here can be lined up with it.
 */
#include "game/dialogs/ContinueDialog.h"

#include "framework/graphics/Image.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/SavedLevelFiles.h"
#include "game/board/Board.h"
#include "game/engine/StringTable.h"
#include "game/modes/challenge/Challenge.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kMiddleTiles = 3;  // the two upper buttons are three middle tiles wide
/// A survival level at this stage counter keeps its saved level when continued.
constexpr int32_t kKeepFileSurvivalStage = 1;

// Adventure and quick play speak of restarting a level, the other modes of a new game. The
// constructor and ButtonDepress both ask here, so the offer and its confirmation use matching
// words. A null application counts as a new game.
bool RestartsRatherThanRenews(const FenkApp* app) {
    return app != nullptr && (app->IsAdventureMode() || app->IsQuickPlayMode());
}

}  // namespace

ContinueDialog::ContinueDialog(FenkApp* app)
    : FenkDialog(app, nullptr, kDialogId, true, L"[CONTINUE_GAME_HEADER]", L"", L"[DIALOG_BUTTON_CANCEL]",
                 FenkDialogButtons::Footer) {
    const bool restart = RestartsRatherThanRenews(app);
    mDialogLines = StringTable::Translate(restart ? L"[CONTINUE_GAME_OR_RESTART]" : L"[CONTINUE_GAME]");
    mContinueButton = MakeFenkStoneButton(kContinueId, this, L"[CONTINUE_BUTTON]");
    mStartOverButton = MakeFenkStoneButton(kStartOverId, this, restart ? L"[RESTART_BUTTON]" : L"[NEW_GAME_BUTTON]");
    // Set before CalcSize, which depends on it for the frame's least height and, through Resize,
    // for the button row.
    mTallBottom = true;
    CalcSize(ContinueDialogExtraSize.x, ContinueDialogExtraSize.y, 0);
}

ContinueDialog::~ContinueDialog() {
    delete mContinueButton;
    delete mStartOverButton;
}

void ContinueDialog::AddedToManager(Kavo::WidgetManager* manager) {
    FenkDialog::AddedToManager(manager);
    if (mContinueButton != nullptr) AddWidget(mContinueButton);
    if (mStartOverButton != nullptr) AddWidget(mStartOverButton);
}

void ContinueDialog::RemovedFromManager(Kavo::WidgetManager* manager) {
    FenkDialog::RemovedFromManager(manager);
    if (mContinueButton != nullptr) RemoveWidget(mContinueButton);
    if (mStartOverButton != nullptr) RemoveWidget(mStartOverButton);
}

int32_t ContinueDialog::GetPreferredHeight(int32_t width) {
    return FenkDialog::GetPreferredHeight(width) + ContinueDialogExtraHeight;
}

void ContinueDialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    FenkDialog::Resize(x, y, width, height);
    if (mYesButton == nullptr || mContinueButton == nullptr || mStartOverButton == nullptr) return;
    const auto imageWidth = [](const Kavo::Image* image) { return image != nullptr ? image->GetWidth() : 0; };
    const int32_t bw =
        imageWidth(IMAGE_BUTTON_LEFT) + kMiddleTiles * imageWidth(IMAGE_BUTTON_MIDDLE) + imageWidth(IMAGE_BUTTON_RIGHT);
    const int32_t bh = mYesButton->mHeight;
    const int32_t row = mYesButton->mY - bh;
    // The edges the base chose are kept because the upper buttons line up with them, while the
    // cancel button itself gets the width bw at the end. End pieces of 20 and middle tiles of 40
    // make bw 20 + 3 * 40 + 20 = 160.
    const int32_t leaveX = mYesButton->mX;
    const int32_t leaveWidth = mYesButton->mWidth;
    mContinueButton->Resize(leaveX - ContinueDialogButtonShiftLeft, row, bw, bh);
    mStartOverButton->Resize(leaveX + leaveWidth - bw + ContinueDialogButtonShiftRight, row, bw, bh);
    mYesButton->Resize(width / 2 - bw / 2, mYesButton->mY, bw, bh);
}

void ContinueDialog::ButtonDepress(int32_t id) {
    if (mApp == nullptr) return;
    if (id == kContinueId) {
        // Without a board or a challenge this is false, and the saved file is deleted.
        const bool keepFile = mApp->mBoard != nullptr && mApp->mBoard->challenge != nullptr &&
                              mApp->mBoard->challenge->stageCount == kKeepFileSurvivalStage;
        if (!keepFile && mApp->mPlayerInfo != nullptr) {
            mApp->GetPlayerFiles().Delete(SavedGameFileName(mApp->mPlayerInfo->id, ModeNumber(mApp->mGameMode)));
        }
        mApp->RestartLevelSounds();
        mApp->KillDialog(kDialogId);
        return;
    }
    if (id == kStartOverId) {
        const bool restart = RestartsRatherThanRenews(mApp);
        FenkDialog* confirm =
            mApp->DoDialog(kConfirmDialogId, true, restart ? L"[RESTART_LEVEL_HEADER]" : L"[NEW_GAME_HEADER]",
                           restart ? L"[RESTART_LEVEL]" : L"[NEW_GAME]", L"", FenkDialogButtons::OkCancel);
        if (confirm == nullptr) return;
        if (confirm->mYesButton != nullptr) {
            // OkCancel labelled this button as ok; it is renamed after the action it confirms.
            confirm->mYesButton->SetLabel(restart ? L"[RESTART_BUTTON]" : L"[NEW_GAME_BUTTON]");
        }
        // Draw uses the gap to place the text. The fixed size, centred on the screen, replaces the
        // one CalcSize worked out in the constructor.
        confirm->mSpaceAfterHeader = ConfirmDialogHeaderGap;
        confirm->Resize(mApp->mWidth / 2 - ConfirmDialogSize.x / 2, mApp->mHeight / 2 - ConfirmDialogSize.y / 2,
                        ConfirmDialogSize.x, ConfirmDialogSize.y);
        return;
    }
    mApp->KillDialog(kDialogId);
    mApp->ReturnToMenu(false);
}
