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

void View::ActivateTextField(const Rect& pictureArea) {
    if (textField_.IsActive()) return;
    textField_.SetActive(true);
    StartTextInput(pictureArea);
}

void View::DeactivateTextField() {
    if (!textField_.IsActive()) return;
    textField_.SetActive(false);
    StopTextInput();
    textField_.EndEditing();
}

void View::ReportKey(KeyCode key, bool down) {
    if (textField_.IsActive() && TextField::TakesKey(key)) {
        if (down) textField_.KeyDown(key);
        return;
    }
    if (listener_ == nullptr) return;
    if (down) {
        listener_->KeyDown(key);
    } else {
        listener_->KeyUp(key);
    }
}

void View::ReportText(std::u32string_view text) {
    if (textField_.IsActive()) {
        textField_.Type(text);
        return;
    }
    if (listener_ == nullptr) return;
    for (char32_t c : text) listener_->TextTyped(c);
}

void View::ReportPaste(std::u32string_view text) {
    if (textField_.IsActive()) textField_.Paste(text);
}

void View::ReportWheel(PicturePoint at, int steps) {
    // Over the bars beside the picture the wheel turns nothing, as a click there touches nothing.
    if (listener_ == nullptr || steps == 0 || !IsInsidePicture(at)) return;
    listener_->WheelTurned(PictureToView(at), steps);
}

}  // namespace host
