#pragma once

#include <functional>
#include <memory>

#include "framework/widgets/Widget.h"

namespace Kavo::Testing {

/// A widget that tells when it dies and runs a test's code in its update.
class ProbeWidget : public Widget {
public:
    explicit ProbeWidget(std::shared_ptr<bool> alive = std::make_shared<bool>()) : mAlive(std::move(alive)) {
        *mAlive = true;
        Resize(0, 0, 100, 100);
    }
    ~ProbeWidget() override { *mAlive = false; }

    void Update() override {
        Widget::Update();
        ++mUpdates;
        if (mOnUpdate) mOnUpdate();
    }
    void TouchBegan(const Touch& touch) override {
        Widget::TouchBegan(touch);
        ++mTouchesBegun;
    }

    std::shared_ptr<bool> mAlive;
    std::function<void()> mOnUpdate;
    int mUpdates = 0;
    int mTouchesBegun = 0;
};

}  // namespace Kavo::Testing
