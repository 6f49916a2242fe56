#pragma once

#include "host/core/View.h"

#include <functional>
#include <string>

namespace host {

/// The view of a headless run: no GL at all (ES 2.0 false, framebuffer 0), presents only counted. Showing it
/// tells the host, which makes the application active on the next turn of the loop.
class HeadlessView final : public View {
public:
    HeadlessView(const Clock& clock, std::function<void()> shown);

    void Show() override;
    void SetTitle(std::string_view title) override { title_ = title; }
    const std::string& Title() const { return title_; }
    bool IsShown() const { return shown_; }

    bool IsES20() const override { return false; }
    uint32_t SystemFramebuffer() const override { return 0; }
    void MakeCurrent() override {}
    void MakeLoadingContextCurrent() override {}
    void ReleaseCurrentContext() override {}
    void SwapBuffers() override { CountPresent(); }

private:
    std::function<void()> onShown_;
    std::string title_;
    bool shown_ = false;
};

}  // namespace host
