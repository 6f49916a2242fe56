#pragma once

#include "framework/widgets/Widget.h"

namespace Kavo {

class ProxyWidget;

/// Draws on behalf of a proxy widget: the owner of the proxy keeps the drawing code, the proxy its place in the
/// tree.
class ProxyWidgetListener {
public:
    virtual ~ProxyWidgetListener() = default;

    /// The proxy's draw, at the proxy's own origin.
    virtual void DrawProxyWidget(Graphics* g, ProxyWidget* proxy) = 0;

protected:
    ProxyWidgetListener() = default;
    ProxyWidgetListener(const ProxyWidgetListener&) = default;
    ProxyWidgetListener& operator=(const ProxyWidgetListener&) = default;
};

/// A widget whose drawing is its listener's: a way for a widget to draw above its own children (a scroller's
/// position indicator over the scrolled content). It takes no touches, so whatever lies under it gets them.
class ProxyWidget : public Widget {
public:
    /// The listener may be null (draws nothing); it is not owned.
    explicit ProxyWidget(ProxyWidgetListener* listener);

    void Draw(Graphics* g) override;

    ProxyWidgetListener* mListener;
};

}  // namespace Kavo
