// Frames of the real application on the headless host, 200 widgets on screen: each frame draws the tree, runs the
// ten update steps a long frame is clamped to, the elapsed-time pass and one tap through the whole input path (host
// touches, game view, delegate, driver, widget manager). "x_realtime" is how many times faster than the game's own
// 30 frames a second this runs; the goal is at least 1000.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/platform/ios/RecordingApp.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidgets = 200;
constexpr double kGameFramesPerSecond = 30.0;
// A frame this long runs the most steps a frame may run.
constexpr double kLongFrameSeconds = 0.1;

void HeadlessFrames(benchmark::State& state) {
    const fs::path userDir = fs::temp_directory_path() / ("platform-bench-" + std::to_string(::getpid()));
    host::Options options;
    options.userDir = userDir.string();
    host::HeadlessHost headless(options);
    Kavo::test::Journal journal;

    headless.At(100, host::script::Call{[&] {
                    Kavo::KavoApplicationDelegate* delegate = Kavo::KavoApplicationDelegate::sharedAppDelegate();
                    host::TouchTracker& touches = headless.GetView()->Touches();
                    double stamp = 1000.0;
                    for (auto _ : state) {
                        touches.Down(1, {10, 10});
                        touches.Up(1, {10, 10});
                        stamp += kLongFrameSeconds;
                        delegate->mainLoop(stamp);
                    }
                }});
    headless.At(101, host::script::Close{});
    const int exitCode = Kavo::RunApplication(
        headless, [&] { return std::make_unique<Kavo::test::RecordingApp>(journal, kWidgets - 1); });
    fs::remove_all(userDir);
    if (exitCode != 0 || journal.touchDowns.size() < size_t(state.iterations())) {
        state.SkipWithError("the application did not run every frame and tap");
        return;
    }
    // Game time over real time: how many times faster than the tablet's 30 frames a second the headless run goes.
    state.counters["ratio"] =
        benchmark::Counter(double(state.iterations()) / kGameFramesPerSecond, benchmark::Counter::kIsRate);
    state.counters["goal"] = 1000.0;
}
BENCHMARK(HeadlessFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
