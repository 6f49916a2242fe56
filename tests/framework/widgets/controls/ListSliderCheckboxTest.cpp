/*
 * Checks how lists, sliders and check boxes turn touches into listener calls, and what they keep
 * to themselves. A Finger feeds the manager, the manager drives the control, and the control
 * reports to one Recorder that stands in for the three listeners and the application link. Because
 * they share one log, the expectations also fix the order of calls, such as a slider's release
 * before its sound. Take empties that log, so a test must drain it before a step whose calls it
 * wants to see alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/ListListener.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/SliderListener.h"
#include "framework/widgets/WidgetAppLink.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/Finger.h"

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using Testing::Finger;
using ::testing::IsEmpty;

/// Logs what the controls report: "click L line count", "changed id value", "released id value",
/// "checked id 0/1", and the sounds played.
class Recorder : public ListListener, public SliderListener, public CheckboxListener, public WidgetAppLink {
public:
    void ListClicked(int32_t listId, int32_t line, int32_t clickCount) override {
        mLog.push_back("click " + std::to_string(listId) + " " + std::to_string(line) + " " +
                       std::to_string(clickCount));
    }
    void SliderValueChanged(int32_t id, double value) override { mLog.push_back("changed " + Text(id, value)); }
    void SliderReleased(int32_t id, double value) override { mLog.push_back("released " + Text(id, value)); }
    void CheckboxChecked(int32_t id, bool checked) override {
        mLog.push_back("checked " + std::to_string(id) + " " + std::to_string(checked));
    }
    int32_t GetGamepadPlayerFilter() const override { return -1; }
    DialogListener* GetDialogListener() override { return nullptr; }
    // Nothing is deleted here because the controls are fixture members or locals of a test.
    void SafeDeleteWidget(Widget*) override {}
    void PlaySample(int32_t soundId) override { mLog.push_back("sound " + std::to_string(soundId)); }

    std::vector<std::string> Take() { return std::exchange(mLog, {}); }
    std::vector<std::string> mLog;

private:
    static std::string Text(int32_t id, double value) {
        // Keeps the first four characters, which cuts rather than rounds: 0.5 prints as "0.500000"
        // and becomes "0.50".
        return std::to_string(id) + " " + std::to_string(value).substr(0, 4);
    }
};

class Controls : public ::testing::Test {
protected:
    Controls() { mManager.Resize(TRect<int32_t>(0, 0, 1024, 768), TRect<int32_t>(0, 0, 1024, 768)); }

    // The recorder comes first because the manager takes its address, and the manager precedes the
    // finger that refers to it.
    Recorder mRecorder;
    WidgetManager mManager{&mRecorder};
    Finger mFinger{mManager};
};

// ---- List -----------------------------------------------------------------------------------------------------------

class Lists : public Controls {
protected:
    Lists() {
        // Nine lines of 32 make 288 pixels in a view of 130, so the list can scroll by 158.
        mList.Resize(0, 0, 200, 130);
        mList.mItemHeight = 32;
        for (int i = 0; i < 9; ++i) mList.AddLine(L"line " + std::to_wstring(i), false);
        mManager.AddWidget(&mList);
    }

    ListWidget mList{0, nullptr, &mRecorder};
};

TEST_F(Lists, ATapReportsItsLineAndADragScrollsAndClicksNothing) {
    // The line is the touch height divided by the line height: 70 / 32 = 2.
    mFinger.Tap(50, 70);
    EXPECT_THAT(mRecorder.Take(), ElementsAre("click 0 2 1"));
    EXPECT_EQ(mList.GetSelect(), ListWidget::kNone);  // the listener selects, the list never does

    mFinger.Down(50, 100);
    // 100 - 36 = 64 pixels of drag scroll exactly 64; the distance spent within the slop is not
    // lost. The highlight goes once the touch has become a drag.
    mFinger.SlideTo(50, 36);
    EXPECT_EQ(mList.GetHilite(), ListWidget::kNone);
    mFinger.Up();
    EXPECT_THAT(mRecorder.Take(), IsEmpty());
    EXPECT_EQ(mList.GetScrollPosition(), 64);
    // The same spot now lies on another line: (70 + 64) / 32 = 4.
    mFinger.Tap(50, 70);
    EXPECT_THAT(mRecorder.Take(), ElementsAre("click 0 4 1"));

    // A touch that wanders within the slop is still a tap; the lines scroll no further than their end.
    mFinger.Down(50, 70);
    mFinger.SlideTo(50, 78);
    EXPECT_EQ(mList.GetHilite(), 4);
    mFinger.Up();
    EXPECT_THAT(mRecorder.Take(), ElementsAre("click 0 4 1"));
    mFinger.Down(50, 120);
    mFinger.SlideTo(50, 0);
    // Together the moves ask for 420 more on top of 64, far beyond the limit of 158.
    mFinger.MoveTo(50, -300);
    mFinger.Up();
    EXPECT_EQ(mList.GetScrollPosition(), 9 * 32 - 130);

    // A wheel step towards the start scrolls three lines back.
    mManager.MouseWheel(50, 50, 1);
    EXPECT_EQ(mList.GetScrollPosition(), 158 - 3 * 32);
    // Five steps would go back 480 from 62, so the position stops at 0.
    mManager.MouseWheel(50, 50, 5);
    EXPECT_EQ(mList.GetScrollPosition(), 0);
}

TEST_F(Lists, SortedLinesGoBeforeTheFirstGreaterIgnoringCaseAndTheSelectionFollowsItsLine) {
    ListWidget names(1, nullptr, &mRecorder);
    for (const wchar_t* name : {L"bob", L"Alice", L"carol"}) names.AddLine(name, true);
    EXPECT_EQ(names.GetStringAt(0), L"Alice");
    EXPECT_EQ(names.GetStringAt(1), L"bob");
    EXPECT_EQ(names.GetStringAt(2), L"carol");

    names.SetSelect(1);
    // The new name sorts first and pushes bob from 1 to 2. The selection moves with him; left at 1
    // it would name Alice.
    EXPECT_EQ(names.AddLine(L"Adam", true), 0);
    EXPECT_EQ(names.GetSelect(), 2);
    EXPECT_EQ(names.GetStringAt(names.GetSelect()), L"bob");
    // Removing a line above the selection shifts it back by one, while removing the selected line
    // itself clears it.
    names.RemoveLine(0);
    EXPECT_EQ(names.GetSelect(), 1);
    names.RemoveLine(1);
    EXPECT_EQ(names.GetSelect(), ListWidget::kNone);
    EXPECT_EQ(names.GetLineCount(), 2);
    // An index past the last line gives an empty string instead of failing.
    EXPECT_EQ(names.GetStringAt(5), L"");
}

TEST_F(Lists, LineColoursAndTextPlaces) {
    mList.SetColor(static_cast<int32_t>(ListColor::Text), Color::White);
    mList.SetColor(static_cast<int32_t>(ListColor::HighlightedText), Color::Yellow);
    const int32_t fresh = mList.AddLine(L"new", false);
    EXPECT_EQ(mList.GetLineTextColor(fresh), Color::White);
    mList.SetSelect(fresh);
    EXPECT_EQ(mList.GetLineTextColor(fresh), Color::White);  // no selected-text colour given
    mList.SetColor(static_cast<int32_t>(ListColor::SelectedText), Color::Red);
    EXPECT_EQ(mList.GetLineTextColor(fresh), Color::Red);
    mFinger.Down(50, 40);
    EXPECT_EQ(mList.GetLineTextColor(1), Color::Yellow);
    mFinger.Up();

    // For a text 60 wide in a list of 200: left starts at 4, centred at (200 - 60) / 2 = 70, right
    // at 200 - 60 - 4 = 136.
    for (const auto& [justify, x] : {std::pair{0, 4}, std::pair{1, 70}, std::pair{2, 136}}) {
        mList.mJustify = justify;
        EXPECT_EQ(mList.GetTextX(60), x) << justify;
    }
}

// ---- Slider and check box -------------------------------------------------------------------------------------------

class Sliders : public Controls {
protected:
    Sliders() {
        // The thumb travels 135 - 35 = 100 pixels, so one pixel is a step of 0.01.
        mThumb.mWidth = 35;
        mThumb.mHeight = 40;
        mSlider.Resize(100, 100, 135, 40);
        mManager.AddWidget(&mSlider);
    }

    Image mThumb;
    Slider mSlider{nullptr, &mThumb, 4, &mRecorder};
};

TEST_F(Sliders, DraggingTheThumbReportsEveryStepAndTheReleaseReportsTheValueThenLetsGo) {
    mFinger.Down(110, 120);  // on the thumb, 10 from its left edge
    mFinger.SlideTo(160, 120);
    mFinger.Up();
    const std::vector<std::string> log = mRecorder.Take();
    // Fifty one-pixel moves give entries 0 to 49; the release reports the value once more as
    // changed and then as released. The size is asserted because fixed indices are read next.
    ASSERT_EQ(log.size(), 52u);
    EXPECT_EQ(log[0], "changed 4 0.01");
    EXPECT_EQ(log[49], "changed 4 0.50");
    EXPECT_EQ(log[50], "changed 4 0.50");
    EXPECT_EQ(log[51], "released 4 0.50");
    EXPECT_DOUBLE_EQ(mSlider.GetValue(), 0.5);

    // Off the thumb, the thumb first centres under the finger.
    mFinger.Down(200, 120);
    EXPECT_EQ(mSlider.GetThumbX(), 100 - 17);
    mFinger.Up();
}

TEST_F(Sliders, SetValueClampsAndReportsOnlyAChangeAndTheReleaseSoundPlays) {
    // 1.5 is cut to 1.0, so the next two calls bring no new value and stay silent.
    mSlider.SetValue(1.5);
    mSlider.SetValue(1.5);
    mSlider.SetValue(1.0);
    EXPECT_THAT(mRecorder.Take(), ElementsAre("changed 4 1.00"));

    mSlider.mReleaseSound = 12;
    // At value 1 the thumb covers 200 to 235, so this tap grabs it without moving it. The release
    // still reports the unchanged value.
    mFinger.Tap(230, 120);
    EXPECT_THAT(mRecorder.Take(), ElementsAre("changed 4 1.00", "released 4 1.00", "sound 12"));
}

TEST_F(Controls, ACheckBoxTogglesOnlyOnAReleaseOverItAndNotWhenSetFromCode) {
    Checkbox box(nullptr, nullptr, 6, &mRecorder);
    box.Resize(10, 10, 30, 30);
    mManager.AddWidget(&box);
    box.SetChecked(true);
    EXPECT_THAT(mRecorder.Take(), IsEmpty());

    // Touching down leaves the state alone; the toggle and its report wait for the release.
    mFinger.Down(20, 20);
    EXPECT_TRUE(box.IsChecked());
    mFinger.Up();
    EXPECT_FALSE(box.IsChecked());
    mFinger.Down(20, 20);
    // The finger leaves the box before lifting, so the log below holds the first tap's report and
    // nothing more.
    mFinger.MoveTo(200, 200);
    mFinger.Up();
    EXPECT_FALSE(box.IsChecked());
    EXPECT_THAT(mRecorder.Take(), ElementsAre("checked 6 0"));
}

}  // namespace
}  // namespace Kavo
