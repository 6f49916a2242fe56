/*
 * Lays out a grid of seed packets, reports a release on it to the listener as a cell number, and
 * paints it from the seed chooser's records. A cell's number is also its seed type, so one index
 * serves for position, ownership and record. The records are read afresh from the app's chooser on
 * each draw and are not changed here; the row count and imitater mode come from SetRows, which the
 * constructor also goes through.
 */
#include "game/dialogs/chooser/SeedPacketsWidget.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/modes/bank/SeedPacket.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kLeftCellGrey = 55;  // the dark place-holder of a packet that left its cell
constexpr int32_t kUnusableGrey = 115;
constexpr int32_t kFullColour = 255;

}  // namespace

SeedPacketsWidget::SeedPacketsWidget(FenkApp* app, int32_t rows, bool imitaterMode, SeedPacketsWidgetListener* listener)
    : mApp(app), mListener(listener) {
    SetRows(rows, imitaterMode);
}

void SeedPacketsWidget::SetRows(int32_t rows, bool imitaterMode) {
    mRows = rows;
    mImitaterMode = imitaterMode;
    const int32_t width = SeedChooserColumns * kSeedPacketWidth + (SeedChooserColumns - 1) * SeedPacketGapX;
    const int32_t height = rows * kSeedPacketHeight + (rows - 1) * SeedPacketGapY;
    Resize(mX, mY, width, height);
}

// Cells run row by row: with eight columns, index 10 gives column 2 of row 1.
Kavo::TPoint<int32_t> SeedPacketsWidget::GetCellPosition(int32_t index) {
    return {(index % SeedChooserColumns) * (kSeedPacketWidth + SeedPacketGapX),
            (index / SeedChooserColumns) * (kSeedPacketHeight + SeedPacketGapY)};
}

void SeedPacketsWidget::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    Kavo::Widget::MouseUp(x, y, clickCount);
    // Negative values must go before the divisions, which round toward zero: a release just left
    // of the grid would otherwise pick column 0.
    if (x < 0 || y < 0 || mListener == nullptr) return;
    // The divisor includes the gap, so a release in the gap right of or below a packet counts for
    // that packet.
    const int32_t column = std::min(x / (kSeedPacketWidth + SeedPacketGapX), SeedChooserColumns - 1);
    const int32_t row = std::min(y / (kSeedPacketHeight + SeedPacketGapY), mRows - 1);
    // Unowned cells and the imitater's are reported too; the listener has to sort them out.
    mListener->OnSeedPacketPicked(column + row * SeedChooserColumns);
}

void SeedPacketsWidget::Draw(Kavo::Graphics* g) {
    if (!mApp->AreResourceGroupsLoaded({"SeedPackets"})) return;
    DrawPackets(g, 0);
    DrawPackets(g, 1);
}

void SeedPacketsWidget::DrawPackets(Kavo::Graphics* g, int32_t pass) {
    const SeedChooserScreen* chooser = mApp->mSeedChooser;
    if (chooser == nullptr) return;
    const bool pictures = pass == 0;
    const auto draw = [&](int32_t cell, SeedType type, SeedType imitated, int32_t grey) {
        const Kavo::TPoint<int32_t> at = GetCellPosition(cell);
        g->PushState();
        DrawSeedPacket(*g, static_cast<float>(at.x), static_cast<float>(at.y), type, imitated, 0.0f, grey, !pictures,
                       false, pictures, false);
        g->PopState();
    };
    // In imitater mode cell 3 is drawn as type IMITATER copying type 3; otherwise as type 3 with
    // its record's own imitated seed.
    const auto shown = [this](SeedType type) { return mImitaterMode ? SeedType::IMITATER : type; };
    const auto copied = [this](SeedType type, SeedType imitated) { return mImitaterMode ? type : imitated; };

    const int32_t cells = mRows * SeedChooserColumns;
    for (int32_t cell = 0; cell < cells; ++cell) {
        if (cell == kImitaterCell) continue;
        if (!mApp->HasSeedType(cell)) {
            if (pictures && IMAGE_SEEDPACKETSILHOUETTE != nullptr) {
                const Kavo::TPoint<int32_t> at = GetCellPosition(cell);
                g->DrawImage(IMAGE_SEEDPACKETSILHOUETTE, at.x, at.y);
            }
            continue;
        }
        // Keeps the index inside the 54 records: a seventh row would run up to cell 55.
        if (cell >= SeedChooserScreen::kOfferedTypes) continue;
        const ChosenSeed& seed = chooser->mChosenSeeds[static_cast<size_t>(cell)];
        if (seed.state != ChosenSeedState::InGrid) {
            const auto type = static_cast<SeedType>(cell);
            draw(cell, shown(type), copied(type, SeedType::None), kLeftCellGrey);
        }
    }
    for (int32_t cell = 0; cell < SeedChooserScreen::kOfferedTypes && cell < cells; ++cell) {
        if (cell == kImitaterCell || !mApp->HasSeedType(cell)) continue;
        const ChosenSeed& seed = chooser->mChosenSeeds[static_cast<size_t>(cell)];
        if (seed.IsFlying() || seed.state == ChosenSeedState::Hidden) continue;
        // In imitater mode a seed resting in the bank can still be shown, so it is painted over
        // its dark place-holder.
        if (!mImitaterMode && seed.state == ChosenSeedState::InBank) continue;
        const auto type = static_cast<SeedType>(cell);
        const bool unusable = chooser->GetSeedDisabledReasons(type) != 0 || chooser->IsSeedLockedForMode(type);
        draw(cell, shown(type), copied(type, seed.imitaterType), unusable ? kUnusableGrey : kFullColour);
    }
}
