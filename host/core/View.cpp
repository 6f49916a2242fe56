#include "host/core/View.h"

#include <algorithm>

namespace host {

View::View(const Clock& clock) : touches_(clock) {}

void View::SetContentScale(float scale) {
    contentScale_ = std::max(scale, 1.0f);
}

void View::SetInputListener(InputListener* listener) {
    listener_ = listener;
    touches_.SetListener(listener);
}

void View::ReportKey(KeyCode key, bool down) {
    if (listener_ == nullptr) return;
    if (down) {
        listener_->KeyDown(key);
    } else {
        listener_->KeyUp(key);
    }
}

void View::ReportText(std::u32string_view text) {
    if (listener_ == nullptr) return;
    for (char32_t c : text) listener_->TextTyped(c);
}

}  // namespace host
