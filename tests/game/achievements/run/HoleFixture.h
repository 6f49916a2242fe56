#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/widgets/ScrollWidget.h"
#include "game/achievements/AchievementsWidget.h"
#include "game/app/FenkApp.h"
#include "host/headless/HeadlessHost.h"

namespace achievements_test {

/// The achievements page in a scroller of the screen's size, as the menu holds it, on the virtual clock.
struct Hole {
    explicit Hole(FenkApp& app, host::HeadlessHost& host) : clock(host.Clock()) {
        page = new Kavo::AchievementsWidget(&app);
        scroller.SetScrollMode(Kavo::AxisBit(Kavo::ScrollAxis::Vertical));
        scroller.EnableBounce(false);
        scroller.Resize(0, 0, app.mWidth, app.mHeight);
        scroller.AddWidget(page);  // the scroller owns its client
    }
    void ScrollTo(int32_t depth) { scroller.ScrollTo(Kavo::TPoint<int32_t>(0, depth), false); }
    void Wait(uint32_t ms) { clock.SleepNs(uint64_t(ms) * 1'000'000); }
    /// A touch in the hole's middle, clear of the back button.
    void Touch() { page->MouseDown(500, page->Depth() + 400, 1); }
    /// A run from the top that keeps touching every 5 s and reaches the bottom after `ms`.
    void Race(uint32_t ms) {
        ScrollTo(0);
        Touch();
        ScrollTo(Kavo::AchievementsWidget::BottomDepth() / 2);
        for (uint32_t left = ms; left > 0;) {
            const uint32_t step = std::min<uint32_t>(left, 5000);
            Wait(step);
            left -= step;
            page->Update();
            if (left > 0) Touch();
        }
        ScrollTo(Kavo::AchievementsWidget::BottomDepth());
        page->Update();
    }
    host::VirtualClock& clock;
    Kavo::ScrollWidget scroller;
    Kavo::AchievementsWidget* page = nullptr;
};

}  // namespace achievements_test
