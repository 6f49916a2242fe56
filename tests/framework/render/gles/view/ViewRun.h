#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "framework/app/KavoApp.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "host/headless/HeadlessHost.h"

namespace Kavo::test {

/// What the picture's one widget draws, every frame.
using Paint = std::function<void(Graphics& g)>;

/// A widget over the whole picture that paints what it is given.
class PaintWidget final : public Widget {
public:
    explicit PaintWidget(Paint paint) : mPaint(std::move(paint)) {}
    void Draw(Graphics* g) override {
        if (mPaint) mPaint(*g);
    }

private:
    Paint mPaint;
};

/// The framework's application as the game will use it (a 1024x768 layout, display-link frames) with one painting
/// widget. "drivers.ios.use_gles20" is set to the value given, or left unset.
class PictureApp final : public KavoApp {
public:
    PictureApp(std::optional<bool> useGles20, Paint paint) : mWidget(std::move(paint)) {
        mWidth = 1024;
        mHeight = 768;
        SetBoolean("drivers.ios.use_displaylink", true);
        if (useGles20) SetBoolean(kUseGles20Key, *useGles20);
    }
    void Init() override {
        KavoApp::Init();
        mWidget.Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(&mWidget);
    }
    void Shutdown() override {
        mWidgetManager->RemoveWidget(&mWidget);
        KavoApp::Shutdown();
    }

    iPhoneOSGraphicsDriver* GetGraphics() const { return static_cast<iPhoneOSGraphicsDriver*>(mGraphicsDriver); }

private:
    PaintWidget mWidget;
};

/// Runs the picture application on a headless host that draws with OpenGL ES on Mesa, with calls of the test's
/// own at given times of the virtual clock (frames come every 1/30 s) and a close at the end.
class ViewRun : public ::testing::Test {
protected:
    void SetUp() override {
        userDir = std::filesystem::temp_directory_path() / ("render-view-" + std::to_string(::getpid()));
        std::filesystem::remove_all(userDir);
        options.userDir = userDir.string();
    }
    void TearDown() override {
        runHost.reset();
        std::filesystem::remove_all(userDir);
    }

    host::HeadlessHost& Host() {
        if (!runHost) {
            runHost = std::make_unique<host::HeadlessHost>(options, host::ProcessEnvironment,
                                                           host::HeadlessGraphics::Surfaceless);
        }
        return *runHost;
    }
    /// The call runs on the loop's thread at that time, with the application running.
    void At(uint64_t ms, std::function<void()> call) { Host().At(ms, host::script::Call{std::move(call)}); }
    /// Runs until the close at `closeMs`; answers the exit code.
    int Run(std::optional<bool> useGles20, Paint paint, uint64_t closeMs) {
        Host().At(closeMs, host::script::Close{});
        return RunApplication(Host(), [&] {
            auto made = std::make_unique<PictureApp>(useGles20, std::move(paint));
            app = made.get();
            return made;
        });
    }
    host::HeadlessView& View() { return *Host().GetHeadlessView(); }

    std::filesystem::path userDir;
    host::Options options;
    std::unique_ptr<host::HeadlessHost> runHost;
    PictureApp* app = nullptr;  // while the run lasts
};

/// The red, green, blue and alpha bytes of a frame's pixel, for comparisons.
inline std::array<int, 4> PixelOf(const host::Frame& frame, int x, int y) {
    const uint8_t* p = frame.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace Kavo::test
