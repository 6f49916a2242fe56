#pragma once

// A widget and its visible children drawn as the widget manager would, for benchmarks that time a screen's draw
// without the manager.

#include "framework/graphics/Graphics.h"
#include "framework/widgets/Widget.h"

namespace BenchApp {

/// Draws the widget at the graphics' origin, then each visible child at its place, then the widget's overlay;
/// answers how many widgets were drawn.
inline int DrawTree(Kavo::Graphics& g, Kavo::Widget* widget) {
    int drawn = 1;
    widget->Draw(&g);
    for (Kavo::Widget* child : widget->GetChildren()) {
        if (!child->mVisible) continue;
        Kavo::Graphics inner(g);
        inner.Translate(child->mX, child->mY);
        drawn += DrawTree(inner, child);
    }
    widget->DrawOverlay(&g);
    return drawn;
}

}  // namespace BenchApp
