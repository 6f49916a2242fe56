/*
 * Hands its drawing to a listener, passing itself along, and turns touches off for itself.
 */
#include "framework/widgets/ProxyWidget.h"

namespace Kavo {

ProxyWidget::ProxyWidget(ProxyWidgetListener* listener) : mListener(listener) {
    SetFlag(WidgetFlag::TakesTouches, false);
}

void ProxyWidget::Draw(Graphics* g) {
    if (mListener != nullptr) mListener->DrawProxyWidget(g, this);
}

}  // namespace Kavo
