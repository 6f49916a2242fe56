#pragma once

#include <cstdint>

#include "framework/widgets/ButtonWidget.h"

namespace Kavo {

/// The colours of a dialog button, by index.
enum class DialogButtonColor : int32_t {
    Label = 0,
    LabelHighlighted = 1,
    // The bevelled face drawn without a component image.
    FaceShadow = 2,       // the outer edge on the lit side's opposite
    FaceHighlight = 3,    // the outer edge on the lit side
    FaceInnerShadow = 4,  // just inside the shadow
    FaceFill = 5,
};

/// The button of a dialog: a component image of three cels (normal, over, down), each stretched across the
/// button's width as a three-slice; without one, the state pictures of the button when it has them, else a
/// bevelled face from colours 2 to 5. The picture and the label move by the translate offset while the button is
/// pressed.
class DialogButton : public ButtonWidget {
public:
    /// Cels of the component image, top to bottom.
    enum class Cel : int32_t { Normal = 0, Over = 1, Down = 2 };

    DialogButton(Image* componentImage, int32_t id, ButtonListener* listener);

    /// Which cel of the component image shows now.
    Cel GetCel() const;
    /// What is added to the picture and the label: the translate offset while pressed, else nothing.
    TPoint<int32_t> GetContentOffset() const;

    /// The cel as a three-slice across the width, or the bevelled face; then the label, centred.
    void Draw(Graphics* g) override;

    Image* mComponentImage;  // not owned; may be null
    int32_t mTranslateX = 1;
    int32_t mTranslateY = 1;
    int32_t mTextOffsetX = 0;
    int32_t mTextOffsetY = 0;

private:
    /// Lit from the top left; pressed, from the bottom right.
    void DrawBevel(Graphics* g);
};

}  // namespace Kavo
