#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/ValueTypes.h"
#include "tests/framework/widgets/support/RecordingWidget.h"

namespace Kavo::Testing {

/// The recording widgets a test makes and the log they share. A fixture keeps it after its widget manager, so that
/// the widgets go before the manager does.
class RecordedWidgets {
public:
    /// A widget of the name at the priority, not yet added anywhere.
    RecordingWidget* Make(const std::string& name, int32_t priority = 0) {
        mWidgets.push_back(std::make_unique<RecordingWidget>(mLog, name));
        mWidgets.back()->mPriority = priority;
        return mWidgets.back().get();
    }
    /// The same, resized to the rectangle first.
    RecordingWidget* Make(const std::string& name, TRect<int32_t> rect, int32_t priority = 0) {
        RecordingWidget* widget = Make(name, priority);
        widget->Resize(rect);
        return widget;
    }
    /// The calls logged since the last drain.
    std::vector<std::string> Drain() { return std::exchange(mLog, {}); }

    std::vector<std::string> mLog;

private:
    std::vector<std::unique_ptr<RecordingWidget>> mWidgets;
};

}  // namespace Kavo::Testing
