#include "host/headless/HeadlessView.h"

#include "host/core/Bundle.h"

namespace host {

HeadlessView::HeadlessView(const Clock& clock, std::function<void()> shown)
    : View(clock), onShown_(std::move(shown)), title_(DefaultTitle()) {}

void HeadlessView::Show() {
    if (shown_) return;
    shown_ = true;
    onShown_();
}

}  // namespace host
