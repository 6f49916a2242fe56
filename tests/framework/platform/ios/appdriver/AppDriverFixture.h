#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/KavoApp.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "host/headless/HeadlessHost.h"

namespace Kavo::testing {

/// A widget over the whole picture that writes what reaches it into its application's log.
class RecordingWidget : public Widget {
public:
    explicit RecordingWidget(std::vector<std::string>* log) : mLog(log) {}
    void Draw(Graphics* g) override {
        (void)g;
        mLog->push_back("draw");
    }
    /// Something changes every step, as on a game screen, so that every timer frame has something to present.
    void Update() override {
        Widget::Update();
        MarkDirty();
    }
    void UpdateElapsed(double stepSeconds, int32_t steps) override {
        mLog->push_back("elapsed " + std::to_string(stepSeconds) + " " + std::to_string(steps));
    }
    void TouchBegan(const Touch& touch) override {
        mTouches.push_back({touch.mX, touch.mY});
        Widget::TouchBegan(touch);
    }
    void KeyDown(KeyCode key) override { mKeys.push_back(static_cast<int>(key)); }
    void KeyChar(wchar_t character) override { mChars.push_back(character); }

    struct Point {
        int32_t x;
        int32_t y;
        bool operator==(const Point&) const = default;
    };
    std::vector<Point> mTouches;
    std::vector<int> mKeys;
    std::wstring mChars;

private:
    std::vector<std::string>* mLog;
};

/// The framework's application as the game will be: a landscape layout of 1024x768 (2048x1536 with the large art),
/// the settings key "Tarvix\Orrindel", one widget, and a log of its hooks in the order they ran.
class TestApp : public KavoApp {
public:
    explicit TestApp(bool largeArt) : mLargeArt(largeArt) {}
    ~TestApp() override {
        if (mWidget != nullptr && mWidgetManager != nullptr) mWidgetManager->RemoveWidget(mWidget.get());
    }

    void InitPropertiesHook() override {
        KavoApp::InitPropertiesHook();
        SetString("RegistryKey", L"Tarvix\\Orrindel");
        mWidth = mLargeArt ? 2048 : 1024;
        mHeight = mLargeArt ? 1536 : 768;
        mLog.push_back("InitPropertiesHook");
    }
    void Init() override {
        KavoApp::Init();
        mWidget = std::make_unique<RecordingWidget>(&mLog);
        mWidget->Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(mWidget.get());
        mLog.push_back("Init");
    }
    void UpdateApp() override {
        mLog.push_back("update");
        KavoApp::UpdateApp();
    }
    void LoadingThreadProc() override {
        mLoadingThreadId = std::this_thread::get_id();
        ++mLoadingRuns;
        while (mHoldLoading.load()) std::this_thread::yield();
    }
    void LoadingThreadCompleted() override {
        mCompletedOnMainThread = IsMainThread();
        mLog.push_back("LoadingThreadCompleted");
    }
    void InterfaceOrientationChanged(int orientation) override {
        mLog.push_back("orientation " + std::to_string(orientation));
    }
    void OpenURLSucceeded(const std::string& url) override { mLog.push_back("opened " + url); }
    void OpenURLFailed(const std::string& url) override { mLog.push_back("failed " + url); }

    int CountInLog(const std::string& entry) const { return int(std::count(mLog.begin(), mLog.end(), entry)); }

    bool mLargeArt;
    std::vector<std::string> mLog;
    std::unique_ptr<RecordingWidget> mWidget;
    std::atomic<bool> mHoldLoading{false};
    std::atomic<int> mLoadingRuns{0};
    std::thread::id mLoadingThreadId;
    bool mCompletedOnMainThread = false;
};

/// A temporary folder that goes with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "appdriver-XXXXXX").string();
        mPath = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

/// One run of the real application on the headless host. `Open` goes the way the program does up to the run loop
/// (construction, `InitApp`) and then makes the view and the platform drivers itself, so that a test can feed
/// frames by hand; `Launch` instead lets the real application delegate take over on the host's loop.
class AppRun {
public:
    explicit AppRun(const std::string& userDir, int art = 1024) {
        host::Options options;
        options.userDir = userDir;
        options.art = art;
        mHost = std::make_unique<host::HeadlessHost>(options);
        AttachHost(mHost.get());
        mApp = std::make_unique<TestApp>(art == 2048);
        mApp->mAutoStartLoadingThread = false;
        mDriver = static_cast<iPhoneOSAppDriver*>(mApp->mAppDriver);
        mDriver->InitApp();
        SetAppDriver(mDriver);
    }
    ~AppRun() {
        mDelegate.reset();
        mApp.reset();
        AttachHost(nullptr);
        mHost.reset();
    }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    /// The view and the drivers, then the application's own start.
    void Open() {
        mDriver->mView = &mHost->CreateView(host::ViewOptions{});
        mDriver->CreatePlatformDrivers();
        mApp->Init();
        mApp->Start();
    }
    /// The delegate's launch on the host's loop, up to the first activation.
    void Launch() {
        mDelegate = std::make_unique<KavoApplicationDelegate>();
        mHost->Begin(*mDelegate);
        mHost->RunFor(1);
    }
    uint64_t NowMs() const { return mHost->GetClock().NowMs(); }
    void AdvanceMs(uint64_t ms) { mHost->Clock().SleepNs(ms * 1'000'000); }

    std::unique_ptr<host::HeadlessHost> mHost;
    std::unique_ptr<TestApp> mApp;
    iPhoneOSAppDriver* mDriver = nullptr;
    std::unique_ptr<KavoApplicationDelegate> mDelegate;
};

}  // namespace Kavo::testing
