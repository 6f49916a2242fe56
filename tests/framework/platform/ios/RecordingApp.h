#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/KavoApp.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo::test {

/// What a run of the recording application saw, kept outside it so that it outlives the application.
struct Journal {
    std::vector<std::string> hooks;
    std::vector<std::pair<int, int>> touchDowns;  // in the widget's coordinates
    int updates = 0;
    int draws = 0;

    /// The hooks with each run of repeats ("UpdateApp" many times in a row) kept once.
    std::vector<std::string> Collapsed() const {
        std::vector<std::string> out;
        for (const std::string& hook : hooks) {
            if (out.empty() || out.back() != hook) out.push_back(hook);
        }
        return out;
    }
    size_t IndexOf(const std::string& hook) const {
        return size_t(std::find(hooks.begin(), hooks.end(), hook) - hooks.begin());
    }
};

/// A widget that notes its draws and where touches reach it.
class RecordingWidget : public Widget {
public:
    RecordingWidget(Journal& journal, bool recordDraws) : mJournal(journal), mRecordDraws(recordDraws) {}
    void Draw(Graphics* g) override {
        Widget::Draw(g);
        ++mJournal.draws;
        if (mRecordDraws) mJournal.hooks.push_back("Draw");
    }
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override {
        Widget::MouseDown(x, y, clickCount);
        mJournal.touchDowns.emplace_back(x, y);
    }

private:
    Journal& mJournal;
    bool mRecordDraws;
};

/// The framework's real application as the game will use it: a 1024x768 layout (2048x1536 on a screen of 2048
/// pixels), display-link frames, one widget over the top-left corner (more on request), and every hook noted.
class RecordingApp final : public KavoApp {
public:
    static constexpr int kWidgetSize = 100;

    explicit RecordingApp(Journal& journal, int extraWidgets = 0) : mJournal(journal), mExtraWidgets(extraWidgets) {
        const bool highResolution = std::max(mScreenPixelWidth, mScreenPixelHeight) >= 2048;
        mWidth = highResolution ? 2048 : 1024;
        mHeight = highResolution ? 1536 : 768;
        SetBoolean("drivers.ios.use_displaylink", true);
        Note("construct");
    }
    void InitPropertiesHook() override {
        KavoApp::InitPropertiesHook();
        Note("InitPropertiesHook");
    }
    void PreCreateDrivers() override { Note("PreCreateDrivers"); }
    void DriversCreated() override { Note("DriversCreated"); }
    void Init() override {
        KavoApp::Init();
        Note("Init");
        AddRecordingWidget(0, 0, true);
        for (int i = 0; i < mExtraWidgets; ++i) AddRecordingWidget(kWidgetSize + (i % 8) * 10, (i / 8) * 10, false);
    }
    void Start() override {
        KavoApp::Start();
        Note("Start");
    }
    void ApplicationDidBecomeActive() override {
        KavoApp::ApplicationDidBecomeActive();
        Note("ApplicationDidBecomeActive");
    }
    void ApplicationWillResignActive() override {
        KavoApp::ApplicationWillResignActive();
        Note("ApplicationWillResignActive");
    }
    void UpdateApp() override {
        KavoApp::UpdateApp();
        ++mJournal.updates;
        if (mExtraWidgets == 0) Note("UpdateApp");
    }
    void LowMemoryWarning() override { Note("LowMemoryWarning"); }
    void Shutdown() override {
        Note("Shutdown");
        KavoApp::Shutdown();
    }

private:
    void Note(const char* hook) { mJournal.hooks.emplace_back(hook); }
    void AddRecordingWidget(int x, int y, bool recordDraws) {
        auto& widget =
            mWidgets.emplace_back(std::make_unique<RecordingWidget>(mJournal, recordDraws && mExtraWidgets == 0));
        widget->Resize(x, y, kWidgetSize, kWidgetSize);
        mWidgetManager->AddWidget(widget.get());
    }

    Journal& mJournal;
    int mExtraWidgets;
    std::vector<std::unique_ptr<RecordingWidget>> mWidgets;
};

}  // namespace Kavo::test
