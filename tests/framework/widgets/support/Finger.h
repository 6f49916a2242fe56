#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/RecordingWidget.h"

namespace Kavo::Testing {

/// One finger on a widget manager: down, moves and up at manager points, the way the platform layer sends them.
class Finger {
public:
    Finger(WidgetManager& manager, uint32_t id = 1) : mManager(manager), mId(id) {}

    void Down(int32_t x, int32_t y) {
        mX = x;
        mY = y;
        Touch touch = TouchAt(mId, x, y);
        mManager.TouchBegan(touch);
    }
    void MoveTo(int32_t x, int32_t y) {
        Touch touch = TouchAt(mId, x, y);
        touch.mPrevX = mX;
        touch.mPrevY = mY;
        mX = x;
        mY = y;
        mManager.TouchMoved(touch);
    }
    /// Moves in steps of at most one pixel along each axis, as a slow finger does.
    void SlideTo(int32_t x, int32_t y) {
        while (mX != x || mY != y) MoveTo(mX + Step(x - mX), mY + Step(y - mY));
    }
    void Up() {
        Touch touch = TouchAt(mId, mX, mY);
        mManager.TouchEnded(touch);
    }
    void Tap(int32_t x, int32_t y) {
        Down(x, y);
        Up();
    }

private:
    static int32_t Step(int32_t distance) { return distance > 0 ? 1 : (distance < 0 ? -1 : 0); }

    WidgetManager& mManager;
    uint32_t mId;
    int32_t mX = 0;
    int32_t mY = 0;
};

/// Writes every button report into a log, as "press 5 1", "press 5", "depress 5", "tick 5", "enter 5",
/// "leave 5" and "move 5 x,y".
class RecordingButtonListener : public ButtonListener {
public:
    void ButtonPress(int32_t id) override { Note("press " + std::to_string(id)); }
    void ButtonPress(int32_t id, int32_t clickCount) override {
        Note("press " + std::to_string(id) + " " + std::to_string(clickCount));
        ButtonListener::ButtonPress(id, clickCount);
    }
    void ButtonDepress(int32_t id) override { Note("depress " + std::to_string(id)); }
    void ButtonDownTick(int32_t id) override { Note("tick " + std::to_string(id)); }
    void ButtonMouseEnter(int32_t id) override { Note("enter " + std::to_string(id)); }
    void ButtonMouseLeave(int32_t id) override { Note("leave " + std::to_string(id)); }
    void ButtonMouseMove(int32_t id, int32_t x, int32_t y) override {
        Note("move " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
    }

    /// What was logged since the last call.
    std::vector<std::string> Take() { return std::exchange(mLog, {}); }

    std::vector<std::string> mLog;

private:
    void Note(const std::string& entry) { mLog.push_back(entry); }
};

}  // namespace Kavo::Testing
