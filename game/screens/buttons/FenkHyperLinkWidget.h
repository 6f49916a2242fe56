#pragma once

#include <cstdint>

#include "framework/widgets/HyperlinkWidget.h"

namespace Kavo {

/// The game's underlined text link: a hyperlink drawn in a system font that it makes on its first draw when it has
/// none, its label raised by `mLabelRaise` above the middle.
class FenkHyperLinkWidget : public HyperlinkWidget {
public:
    FenkHyperLinkWidget(int32_t id, ButtonListener* listener);

    void Draw(Graphics* g) override;

    int32_t mLabelRaise = 1;
};

}  // namespace Kavo
