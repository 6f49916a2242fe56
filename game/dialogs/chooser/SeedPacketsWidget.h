#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/Widget.h"

class FenkApp;

/// Told which cell of a seed packet grid the player tapped.
class SeedPacketsWidgetListener {
public:
    virtual void OnSeedPacketPicked(int32_t seedType) { (void)seedType; }

protected:
    ~SeedPacketsWidgetListener() = default;
};

/// The grid of seed packets in seed-type order, eight to a row, the packets the player does not own as
/// silhouettes. It reads the seed chooser's records to dim the packets that have left their cells; in imitater
/// mode every owned packet shows as the imitater copying it.
class SeedPacketsWidget : public Kavo::Widget {
public:
    static constexpr int32_t kImitaterCell = 48;

    SeedPacketsWidget(FenkApp* app, int32_t rows, bool imitaterMode, SeedPacketsWidgetListener* listener);
    ~SeedPacketsWidget() override = default;

    /// Stores both and sizes the widget: 8 packets and 7 gaps wide, `rows` packets and `rows` - 1 gaps high.
    void SetRows(int32_t rows, bool imitaterMode);
    /// The cell's top-left in the widget.
    static Kavo::TPoint<int32_t> GetCellPosition(int32_t index);
    /// Any release at x, y >= 0 picks a cell, clamped to the last column and row.
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    using Kavo::Widget::MouseUp;
    void Draw(Kavo::Graphics* g) override;

    FenkApp* mApp;
    int32_t mRows = 0;
    bool mImitaterMode = false;
    SeedPacketsWidgetListener* mListener;  // not owned

private:
    /// Pass 0 the pictures, pass 1 the costs, so that every cost lies above every picture.
    void DrawPackets(Kavo::Graphics* g, int32_t pass);
};
