/*
 * Forwards drawing requests to the chosen renderer, if there is one, and input to the listener or
 * the active text field. `ChooseRenderer` comes first, since nothing is drawn or shown until it
 * has succeeded. Touches skip the routing here: the tracker holds the same listener and takes no
 * notice of the text field.
 */
#include "host/core/View.h"

#include "host/core/Log.h"

#include <algorithm>
#include <atomic>

namespace host {

namespace {

std::atomic<bool> gFailES11{false};
std::atomic<bool> gFailES20{false};

std::atomic<bool>& FailureOf(GlesVersion version) {
    return version == GlesVersion::ES20 ? gFailES20 : gFailES11;
}

}  // namespace

void FailContextCreation(GlesVersion version, bool fail) {
    FailureOf(version).store(fail);
}

View::View(const Clock& clock) : touches_(clock) {}

bool View::ChooseRenderer(const ViewOptions& options) {
    firstPass_ = false;
    // The old renderer goes before a new one is made, because `MakeContexts` destroys the contexts
    // it draws through.
    renderer_.reset();
    if (!options.makeRenderer) return false;
    // Set before the maker runs, so that a maker asking the view sees the version being tried.
    isOpenGLES20_ = true;
    if (options.wantES20) renderer_ = options.makeRenderer(*this, GlesVersion::ES20);
    if (!renderer_) {
        if (options.wantES20) Log("no OpenGL ES 2.0 renderer; drawing with OpenGL ES 1.1");
        isOpenGLES20_ = false;
        renderer_ = options.makeRenderer(*this, GlesVersion::ES11);
    }
    return renderer_ != nullptr;
}

void View::LayoutSubviews() {
    // Whether the framebuffer is complete is the renderer's to log; the view goes on either way.
    if (renderer_) renderer_->ResizeFromLayer(*this);
}

uint32_t View::GetSysFBO() const {
    return renderer_ ? renderer_->GetSysFBO() : 0;
}

void View::SetCurrentContext() {
    if (renderer_) renderer_->SetCurrentContext();
}

void View::SetLoadingContext() {
    if (renderer_) renderer_->SetLoadingContext();
}

void View::SwapBuffers() {
    // The first call only counts and sets the flag: after three calls with a renderer,
    // `PresentCount` is 3 and two pictures have been shown.
    ++presents_;
    if (firstPass_ && renderer_) renderer_->SwapBuffers();
    firstPass_ = true;
}

bool View::MakeContexts(GlesVersion version) {
    // Runs before the failure check, so a forced failure also leaves the view without contexts.
    DestroyContexts();
    if (FailureOf(version).load()) return false;
    return OpenContexts(version);
}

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
    // Cleared before the listener is told, so calling this again from `DidEndEditing` returns at
    // once instead of recursing.
    textField_.SetActive(false);
    StopTextInput();
    textField_.EndEditing();
}

void View::ReportKey(Key key, bool down) {
    if (textField_.IsActive() && TextField::TakesKey(key)) {
        // A release is consumed without effect, as the field acts on presses only.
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
