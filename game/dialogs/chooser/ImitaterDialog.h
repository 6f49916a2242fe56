#pragma once

#include <cstdint>

#include "game/dialogs/FenkDialog.h"
#include "game/dialogs/chooser/SeedPacketsWidget.h"

/// The imitater's dialog: the grid in imitater mode; the seed tapped there is the one the imitater copies, and the
/// imitater packet then flies into the bank.
class ImitaterDialog : public FenkDialog, public SeedPacketsWidgetListener {
public:
    static constexpr int32_t kDialogId = 50;

    explicit ImitaterDialog(FenkApp* app);
    ~ImitaterDialog() override;

    void OnSeedPacketPicked(int32_t seedType) override;

    SeedPacketsWidget* mSeedPacketsWidget;  // owned; a child while the dialog is shown
};
