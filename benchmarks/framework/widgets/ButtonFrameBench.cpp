// One frame of a screen of 2,000 buttons beside Dear ImGui doing 2,000 invisible buttons with the same rectangles
// and the same pointer events, without a renderer. Each frame takes one event: frames alternate between the
// finger going down on a button and lifting from it, so a tap spans two frames on both sides. Ours routes the
// touch through the widget manager, runs the update pass and the draw pass on the do-nothing device; the peer
// runs its new frame, the buttons and its render step, which builds draw lists that nothing draws.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"

namespace {

constexpr int32_t kButtons = 2000;
constexpr int32_t kColumns = 40;
constexpr int32_t kButtonWidth = 50;
constexpr int32_t kButtonHeight = 40;
constexpr int32_t kScreenWidth = kColumns * kButtonWidth;
constexpr int32_t kScreenHeight = kButtons / kColumns * kButtonHeight;
// The tap lands on the middle of button 1234.
constexpr int32_t kTapped = 1234;
constexpr int32_t kTapX = kTapped % kColumns * kButtonWidth + kButtonWidth / 2;
constexpr int32_t kTapY = kTapped / kColumns * kButtonHeight + kButtonHeight / 2;
constexpr uint32_t kFinger = 1;
constexpr float kFrameSeconds = 1.0f / 30.0f;

Kavo::TRect<int32_t> ButtonRect(int32_t index) {
    return Kavo::TRect<int32_t>(index % kColumns * kButtonWidth, index / kColumns * kButtonHeight, kButtonWidth,
                                kButtonHeight);
}

/// Counts the taps, so that both sides prove they saw them.
class TapCounter : public Kavo::ButtonListener {
public:
    void ButtonDepress(int32_t id) override {
        if (id == kTapped) ++mTaps;
    }
    int64_t mTaps = 0;
};

void ButtonFrame_ours(benchmark::State& state) {
    const Kavo::TRect<int32_t> screen(0, 0, kScreenWidth, kScreenHeight);
    Kavo::WidgetManager manager(nullptr);
    manager.Resize(screen, screen);
    TapCounter counter;
    std::vector<std::unique_ptr<Kavo::ButtonWidget>> buttons;
    for (int32_t i = 0; i < kButtons; ++i) {
        buttons.push_back(std::make_unique<Kavo::ButtonWidget>(i, &counter));
        buttons.back()->Resize(ButtonRect(i));
        manager.AddWidget(buttons.back().get());
    }

    Kavo::Touch touch;
    touch.mPlatformTouch = kFinger;
    touch.mX = touch.mPrevX = kTapX;
    touch.mY = touch.mPrevY = kTapY;
    touch.mTapCount = 1;
    bool down = false;
    for (auto _ : state) {
        down = !down;
        if (down) {
            manager.TouchBegan(touch);
        } else {
            manager.TouchEnded(touch);
        }
        manager.UpdateFrame();
        benchmark::DoNotOptimize(manager.DrawScreen());
    }
    if (counter.mTaps != state.iterations() / 2) state.SkipWithError("the taps did not reach the button");
    // Ours is to take no longer than the peer.
    state.counters["goal"] = 1.0;
}

void ButtonFrame_peer(benchmark::State& state) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight));
    io.DeltaTime = kFrameSeconds;
    io.MousePos = ImVec2(static_cast<float>(kTapX), static_cast<float>(kTapY));
    // The font atlas must exist for a frame to start; nothing ever draws it.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);

    int64_t taps = 0;
    const auto frame = [&](bool down) {
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::Begin("buttons", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings);
        for (int32_t i = 0; i < kButtons; ++i) {
            const Kavo::TRect<int32_t> rect = ButtonRect(i);
            ImGui::SetCursorPos(ImVec2(static_cast<float>(rect.x), static_cast<float>(rect.y)));
            ImGui::PushID(i);
            if (ImGui::InvisibleButton("b", ImVec2(static_cast<float>(rect.width), static_cast<float>(rect.height))) &&
                i == kTapped) {
                ++taps;
            }
            ImGui::PopID();
        }
        ImGui::End();
        ImGui::PopStyleVar();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    };
    // The window must exist before the pointer can hover it, as our buttons are in the tree before the first
    // touch.
    frame(false);
    bool down = false;
    for (auto _ : state) {
        down = !down;
        frame(down);
    }
    ImGui::DestroyContext();
    if (taps != state.iterations() / 2) state.SkipWithError("the taps did not reach the button");
}

}  // namespace

BENCHMARK(ButtonFrame_ours)->Name("ButtonFrame/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(ButtonFrame_peer)->Name("ButtonFrame/peer")->Unit(benchmark::kMicrosecond);
