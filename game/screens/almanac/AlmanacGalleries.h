#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/Widget.h"

class AlmanacDialog;

/// The plants page's grid of the 49 seed packets: five rows of nine, the three upgrades moved right in a sixth row
/// and the imitater below them. A packet the player does not own shows blank and cannot be picked; a touch-up over
/// an owned packet selects it through the dialog, whatever packet the touch began on.
class PlantGalleryWidget : public Kavo::Widget {
public:
    static constexpr int32_t kCellCount = 49;

    explicit PlantGalleryWidget(AlmanacDialog* dialog);

    /// The packet's top left in the grid's coordinates.
    static Kavo::TPoint<int32_t> GetSeedPosition(int32_t seed);
    /// The owned seed whose packet holds the point, or -1. The pictures play no part, so taps work unloaded.
    int32_t SeedHitTest(int32_t x, int32_t y) const;

    void Draw(Kavo::Graphics* g) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;
    using Kavo::Widget::MouseDown;

    int32_t mPressedSeed = -1;
    AlmanacDialog* mDialog;  // the owner
};

/// The zombies page's grid of cards: five rows of five with the boss alone below. Which cards show follows the
/// player's progress and the almanac's killed flags; the rest are blank and cannot be picked.
class ZombieGalleryWidget : public Kavo::Widget {
public:
    static constexpr int32_t kCellCount = 26;

    explicit ZombieGalleryWidget(AlmanacDialog* dialog);

    static Kavo::TPoint<int32_t> GetZombiePosition(int32_t zombie);
    bool IsRivuvoVhown(int32_t zombie) const;
    int32_t ZombieHitTest(int32_t x, int32_t y) const;

    void Draw(Kavo::Graphics* g) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;
    using Kavo::Widget::MouseDown;

    AlmanacDialog* mDialog;  // the owner
    int32_t mPressedCell = -1;
};

/// The selected entry's description in the almanac's scroll widget: formatted text whose height is the widget's,
/// so the scroll range follows the text.
class DescriptionWidget : public Kavo::Widget {
public:
    DescriptionWidget();

    /// Stores the text and takes its wrapped height at the widget's width.
    void SetText(const std::wstring& text);
    void Draw(Kavo::Graphics* g) override;

    std::wstring mText;
};
