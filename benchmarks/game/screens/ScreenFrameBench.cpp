// One main-menu tick and a draw of its whole canvas (its buttons, the sign, gnome and tombstones, the overlay) on
// the do-nothing device, beside Dear ImGui laying out as many image buttons with labels into a draw list that
// nothing draws; and the award screen's tick and draw with a list of 48 achievements beside ImGui's 48 rows of a
// picture and two lines of text; the mini-game list's strip of 22 tiles and the almanac's plants page (49 packets
// in two passes) beside as many of ImGui's image buttons with labels. The game runs on the headless host without GL;
// the benchmarks run on its loop once loading has finished.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <vector>

#include "benchmarks/support/WidgetTreeDraw.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/garden/GamePacks.h"
#include "game/screens/almanac/AlmanacDialog.h"
#include "game/screens/award/AwardScreen.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/menu/MenuTypes.h"
#include "game/screens/quickplay/QuickPlayWidget.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/graphics/support/SizedImage.h"

namespace {

constexpr int32_t kCanvasWidth = 4096;
constexpr int32_t kCanvasHeight = 1536;
constexpr float kFrameSeconds = 1.0f / 100.0f;
constexpr int kAwardRows = 48;
constexpr int kMiniGameTiles = 22;
constexpr int kAlmanacPackets = 49;

/// A destination of the canvas's size whose pixels nothing reads.
struct Canvas : KavoTest::SizedImage {
    Canvas() : SizedImage(kCanvasWidth, kCanvasHeight) {}
};

using BenchApp::DrawTree;

/// Times, each iteration, an update of the widget and a draw of its tree at the canvas's origin.
void UpdateAndDrawEachIteration(benchmark::State& state, Kavo::Widget* widget) {
    Canvas canvas;
    int64_t drawn = 0;
    for (auto _ : state) {
        widget->Update();
        Kavo::Graphics g(&canvas);
        drawn += DrawTree(g, widget);
    }
    benchmark::DoNotOptimize(drawn);
}

void MenuFrame_ours(benchmark::State& state) {
    FenkApp& app = *gFenkApp;
    app.OpenMainMenu();
    GameSelector* menu = app.mGameSelector;
    Canvas canvas;
    int64_t drawn = 0;
    for (auto _ : state) {
        menu->Update();
        Kavo::Graphics g(&canvas);
        g.Translate(-menu->mX, -menu->mY);
        drawn += DrawTree(g, menu);
    }
    benchmark::DoNotOptimize(drawn);
    state.counters["widgets"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
    // Ours may take up to twice the peer's time.
    state.counters["goal"] = 0.5;
}

/// A frame of ImGui with `buttons` image buttons, each with a label beneath, in a window of the canvas's size.
void ImGuiFrame(int buttons, bool rows) {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = kFrameSeconds;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("screen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    for (int i = 0; i < buttons; ++i) {
        ImGui::PushID(i);
        ImGui::SetCursorPos(ImVec2(static_cast<float>(i % 8 * 500), static_cast<float>(i / 8 * 190)));
        const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(i + 1));
        if (rows) {
            ImGui::Image(texture, ImVec2(64.0f, 64.0f));
            ImGui::SameLine();
            ImGui::TextWrapped("Achievement %d earned: a title of a few words", i);
            ImGui::TextWrapped("Its description, which wraps over the row's width below the title.");
        } else {
            ImGui::ImageButton(texture, ImVec2(300.0f, 140.0f));
            ImGui::Text("Button %d", i);
        }
        ImGui::PopID();
    }
    ImGui::End();
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData());
}

void StartImGui() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight));
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
}

void MenuFrame_peer(benchmark::State& state) {
    StartImGui();
    // As many buttons as the menu has widgets, and four more for its reanimations.
    const int buttons =
        static_cast<int>(gFenkApp->mGameSelector != nullptr ? gFenkApp->mGameSelector->GetChildren().size() + 4 : 34);
    for (auto _ : state) ImGuiFrame(buttons, false);
    ImGui::DestroyContext();
}

void AwardFrame_ours(benchmark::State& state) {
    FenkApp& app = *gFenkApp;
    app.KillGameSelector();
    PlayerProfile& player = *app.mPlayerInfo;
    player.achievementsEarned.fill(true);
    player.achievementsShown.fill(false);
    app.OpenAwardScreen(AwardType::LevelAward, true, false);
    AwardScreen* award = app.mAwardScreen;
    if (award->mEarnedRows.size() != kAwardRows) state.SkipWithError("the list does not hold 48 rows");
    UpdateAndDrawEachIteration(state, award);
}

void AwardFrame_peer(benchmark::State& state) {
    StartImGui();
    for (auto _ : state) ImGuiFrame(kAwardRows, true);
    ImGui::DestroyContext();
}

/// A finished player who owns both mini-game packs and every upgrade: the longest mini-game list, every packet.
void OwnEverything(PlayerProfile& player) {
    player.adventureCompletions = 1;
    player.purchases.fill(1);
}

void MiniGameStrip_ours(benchmark::State& state) {
    FenkApp& app = *gFenkApp;
    OwnEverything(*app.mPlayerInfo);
    app.OpenMainMenu();
    GameSelector* menu = app.mGameSelector;
    menu->mSelectedList = ButtonId(MenuButton::MiniGameList);
    menu->mCurrentPage = MenuPage::ModeList;
    menu->mTargetPage = MenuPage::ModeList;
    menu->FillModeList();
    Kavo::QuickPlayWidget* grid = menu->mQuickPlayWidget;
    if (static_cast<int>(grid->entries.size()) != kMiniGameTiles)
        state.SkipWithError("the list does not hold 22 tiles");
    UpdateAndDrawEachIteration(state, grid);
    state.counters["goal"] = 0.5;
}

void MiniGameStrip_peer(benchmark::State& state) {
    StartImGui();
    for (auto _ : state) ImGuiFrame(kMiniGameTiles, false);
    ImGui::DestroyContext();
}

void AlmanacPlants_ours(benchmark::State& state) {
    FenkApp& app = *gFenkApp;
    OwnEverything(*app.mPlayerInfo);
    app.KillGameSelector();
    AlmanacDialog* almanac = app.OpenAlmanac(0, -1, nullptr, false);
    int owned = 0;
    for (int32_t seed = 0; seed < kAlmanacPackets; ++seed) owned += app.HasSeedType(seed) ? 1 : 0;
    if (owned != kAlmanacPackets) state.SkipWithError("not every packet is owned");
    UpdateAndDrawEachIteration(state, almanac);
    app.KillDialog(FenkDialog::kAlmanacDialogId);
    state.counters["goal"] = 0.5;
}

void AlmanacPlants_peer(benchmark::State& state) {
    StartImGui();
    for (auto _ : state) ImGuiFrame(kAlmanacPackets, false);
    ImGui::DestroyContext();
}

}  // namespace

BENCHMARK(MenuFrame_ours)->Name("MenuFrame/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(MenuFrame_peer)->Name("MenuFrame/peer")->Unit(benchmark::kMicrosecond);
BENCHMARK(AwardFrame_ours)->Name("AwardFrame/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(AwardFrame_peer)->Name("AwardFrame/peer")->Unit(benchmark::kMicrosecond);
BENCHMARK(MiniGameStrip_ours)->Name("MiniGameStrip/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(MiniGameStrip_peer)->Name("MiniGameStrip/peer")->Unit(benchmark::kMicrosecond);
BENCHMARK(AlmanacPlants_ours)->Name("AlmanacPlants/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(AlmanacPlants_peer)->Name("AlmanacPlants/peer")->Unit(benchmark::kMicrosecond);

// The program's main is the headless application's of benchmarks/support: it runs these on the loaded game.
