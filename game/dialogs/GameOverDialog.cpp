/*
 * Builds the modal panel for a lost level and carries out the player's choice. The constructor
 * settles the dialog's size and position first, then places an extra menu button relative to them
 * and hides the board's own. That button joins and leaves the widget tree along with the dialog.
 * ButtonDepress either tears down the board for the main menu or restarts the level.
 */
#include "game/dialogs/GameOverDialog.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/DialogButton.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

GameOverDialog::GameOverDialog(FenkApp* app, const std::wstring& message)
    : FenkDialog(app, nullptr, kDialogId, true, L"[GAME_OVER]", message, L"", FenkDialogButtons::Footer) {
    if (mYesButton != nullptr) mYesButton->SetLabel(L"[TRY_AGAIN]");
    if (message.empty()) mBackgroundInsets.mTop += GameOverEmptyMessageExtra;
    CalcSize(GameOverDialogExtraSize.x, GameOverDialogExtraSize.y, 0);
    // Moving left by one margin while widening by two keeps the dialog centred: in a layout of
    // 800, a width of 400 at x 200 becomes 420 at 190 for a margin of 10.
    Resize((LayoutWidth - mWidth) / 2 - kScreenMarginX, (LayoutHeight - mHeight) / 2, mWidth + 2 * kScreenMarginX,
           mHeight);
    // The menu button sits in the screen's corner, outside the dialog's rectangle, where clipping
    // would cut it off.
    SetClip(false);

    mMenuButton = new Kavo::DialogButton(nullptr, kMenuButtonId, this);
    mMenuButton->mButtonImage = IMAGE_BOARD_MENU_BUTTON;
    const int32_t pictureWidth = IMAGE_BOARD_MENU_BUTTON != nullptr ? IMAGE_BOARD_MENU_BUTTON->GetWidth() : 0;
    const int32_t pictureHeight = IMAGE_BOARD_MENU_BUTTON != nullptr ? IMAGE_BOARD_MENU_BUTTON->GetHeight() : 0;
    const Kavo::TRect<int32_t> whole(0, 0, pictureWidth, pictureHeight);
    mMenuButton->mNormalRect = whole;
    mMenuButton->mOverRect = whole;
    mMenuButton->mDownRect = whole;
    mMenuButton->mDisabledRect = whole;
    mMenuButton->mTranslateY = -1;
    const int32_t screenWidth = app != nullptr ? app->mWidth : LayoutWidth;
    // The position is relative to the dialog, so this needs the final mX and mY from the Resize
    // above. On a screen 800 wide with mX 190, a picture 100 wide goes to 508, which is 698 on
    // screen and ends 2 short of the edge.
    mMenuButton->Resize(screenWidth - pictureWidth - kCornerInset - mX, kCornerInset - mY, pictureWidth, pictureHeight);

    // The dialog's own menu button stands in for the board's, which no touch reaches while the dialog is up.
    if (BoardButton* boardMenu =
            app != nullptr && app->mBoard != nullptr ? app->mBoard->GetButton(BoardButtonRole::Menu) : nullptr) {
        boardMenu->mLocked = true;
        boardMenu->Show(false);
    }
}

GameOverDialog::~GameOverDialog() {
    delete mMenuButton;
}

void GameOverDialog::AddedToManager(Kavo::WidgetManager* manager) {
    FenkDialog::AddedToManager(manager);
    if (mMenuButton != nullptr) AddWidget(mMenuButton);
}

void GameOverDialog::RemovedFromManager(Kavo::WidgetManager* manager) {
    FenkDialog::RemovedFromManager(manager);
    if (mMenuButton != nullptr) RemoveWidget(mMenuButton);
}

void GameOverDialog::ButtonDepress(int32_t id) {
    if (mApp == nullptr) return;
    if (id == kMenuButtonId) {
        mApp->KillDialog(kDialogId);
        mApp->DestroyBoard();
        mApp->OpenMainMenu();
    } else if (id == kYesId) {
        mApp->KillDialog(kDialogId);
        mApp->RestartLevel();
    }
}
