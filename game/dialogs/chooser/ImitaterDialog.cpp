/*
 * Builds a dialog around a seed grid in imitater mode and turns a tap there into a bank pick. The
 * constructor makes the dialog the grid's listener, so OnSeedPacketPicked receives the tapped
 * type, checks it and stores it in the chooser's imitater record. That record, not the dialog,
 * holds the choice, and the chooser's AddToBank then gives it a slot and a flight.
 */
#include "game/dialogs/chooser/ImitaterDialog.h"

#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/screens/buttons/MenuButtons.h"

ImitaterDialog::ImitaterDialog(FenkApp* app)
    : FenkDialog(app, nullptr, kDialogId, true, L"[CHOOSE_SEED_TO_COPY]", L"", L"[DIALOG_BUTTON_OK]",
                 FenkDialogButtons::Footer),
      mSeedPacketsWidget(nullptr) {
    CalcSize(ImitaterDialogSize.x, ImitaterDialogSize.y, 0);
    mSeedPacketsWidget = new SeedPacketsWidget(app, ImitaterGridRows, true, this);
    Resize(mX, mY, ImitaterDialogSize.x, ImitaterDialogSize.y);
    AddWidget(mSeedPacketsWidget);
    mSeedPacketsWidget->Move(ImitaterGridPos.x, ImitaterGridPos.y);
    SetClip(false);
    if (mYesButton != nullptr) mYesButton->SetLabel(L"[DIALOG_BUTTON_CANCEL]");
}

ImitaterDialog::~ImitaterDialog() {
    // The grid is taken out of the child list before it is deleted, so the dialog holds no child
    // that is already gone.
    if (HasWidget(mSeedPacketsWidget)) RemoveWidget(mSeedPacketsWidget);
    delete mSeedPacketsWidget;
}

void ImitaterDialog::OnSeedPacketPicked(int32_t seedType) {
    SeedChooserScreen* chooser = mApp->mSeedChooser;
    // The range test must come first, since the number is cast to a SeedType and used for the
    // lookups below.
    if (chooser == nullptr || seedType < 0 || seedType >= SeedChooserScreen::kOfferedTypes) return;
    const auto type = static_cast<SeedType>(seedType);
    // A seed the player does not own shows as a silhouette and cannot be copied.
    if (chooser->IsSeedLockedForMode(type) || !mApp->HasSeedType(seedType)) return;
    ChosenSeed& imitater = chooser->Record(SeedType::IMITATER);
    imitater.state = ChosenSeedState::InGrid;
    imitater.imitaterType = type;
    const Kavo::TPoint<int32_t> at = chooser->GetSeedPositionInChooser(SeedPacketsWidget::kImitaterCell);
    imitater.x = at.x;
    imitater.y = at.y;
    chooser->AddToBank(imitater);
    chooser->UpdateImitaterButton();
    mApp->KillDialog(kDialogId);
}
