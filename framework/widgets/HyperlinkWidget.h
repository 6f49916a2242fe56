#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/ButtonWidget.h"

namespace Kavo {

/// An underlined text link: its label centred in its rectangle in its own font, in the over colour while the
/// finger is over it, with underline lines below the baseline. It reports through the button protocol.
class HyperlinkWidget : public ButtonWidget {
public:
    HyperlinkWidget(int32_t id, ButtonListener* listener);

    /// The colour the label and the underline are drawn in now.
    const Color& GetTextColor() const { return mIsOver ? mOverColor : mColor; }

    /// The label centred across the width, its baseline halfway down by the ascent, then the underline.
    void Draw(Graphics* g) override;

    Color mColor = Color::White;
    Color mOverColor = Color::White;
    int32_t mUnderlineSize = 1;    // lines of one pixel, stacked downwards
    int32_t mUnderlineOffset = 3;  // pixels from the baseline to the first line
};

}  // namespace Kavo
