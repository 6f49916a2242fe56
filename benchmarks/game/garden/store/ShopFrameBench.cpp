// One coin-shop frame at 2048x1536 on the ES 2.0 device (Mesa's llvmpipe, no window): the shop's update and a draw
// of the whole screen with eight goods on their price tags, the narrator and the coin bank (ours), against the same
// frame with the goods drawn as plain textured quads through Kavo::Graphics, a picture and a tag each (the peer). Each
// frame ends with glFinish and the whole process's CPU time counts. Ours may take at most 1.5 times the peer's, and
// the frames after the first allocate nothing. The game runs on the headless host; the benchmarks run on its loop
// once loading has finished.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "benchmarks/support/AllocationCount.h"
#include "benchmarks/support/GlFrameBench.h"
#include "benchmarks/support/HeadlessAppRun.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/garden/store/StoreScreen.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr double kSlowestRatio = 1.5;
constexpr int32_t kGoods = 8;

void EndFrame(FenkApp& app);

/// A finished player with coins in the shop, on its first page of eight goods, the narrator standing; its pictures
/// are on the GL by then.
StoreScreen* OpenShop(FenkApp& app) {
    PlayerProfile& player = *app.mPlayerInfo;
    player.adventureCompletions = 1;
    player.SetLevel(1);
    player.coins = 5000;
    player.moreWaysState = 3;
    StoreScreen* shop = app.OpenStore(nullptr, true);
    app.mWidgetManager->DrawScreen();  // the first draw lets the narrator in
    EndFrame(app);
    for (int32_t i = 0; i < 200; ++i) {
        shop->Update();
        app.mWidgetManager->DrawScreen();
        EndFrame(app);
    }
    return shop;
}

void EndFrame(FenkApp& app) {
    Kavo::Graphics g(app.mWidgetManager->GetImage());
    if (Kavo::Graphics3D* g3d = g.Get3D()) {
        if (Kavo::RenderDevice3D* device = g3d->GetRenderDevice3D()) device->Flush(Kavo::FlushFlag::kEndScene);
    }
    Kavo::Gles2().Finish();
}

void ShopFrameOurs(benchmark::State& state) {
    FenkApp& app = *gFenkApp;
    StoreScreen* shop = OpenShop(app);
    int32_t shown = 0;
    for (int32_t slot = 0; slot < StoreScreen::kSlotCount; ++slot) {
        shown += shop->GetItemForSlot(slot) != StoreItemType::None ? 1 : 0;
    }
    if (shown != kGoods) state.SkipWithError("the first page does not hold eight goods");
    int64_t frames = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = AllocationsSoFar();
        shop->Update();
        app.mWidgetManager->DrawScreen();
        EndFrame(app);
        allocations += AllocationsSoFar() - before;
        ++frames;
    }
    app.KillDialog(StoreScreen::kDialogId);
    state.counters["goal"] = 1.0 / kSlowestRatio;
    state.counters["allocations_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

/// The same screen, with the goods as one picture and one tag quad each and the texts left out.
void ShopFramePeer(benchmark::State& state) {
    FenkApp& app = *gFenkApp;
    StoreScreen* shop = OpenShop(app);
    Kavo::Image* screen = app.mWidgetManager->GetImage();
    for (auto _ : state) {
        Kavo::Graphics g(screen);
        Kavo::Image* background = IMAGE_STORE_BACKGROUND;
        if (background != nullptr) g.DrawImage(background, screen->GetWidth() - background->GetWidth(), 0);
        if (IMAGE_STORE_HATCHBACKOPEN != nullptr) g.DrawImage(IMAGE_STORE_HATCHBACKOPEN, 624, 26);
        if (IMAGE_STORE_SIGN != nullptr) g.DrawImage(IMAGE_STORE_SIGN, 1000, 0);
        for (int32_t slot = 0; slot < kGoods; ++slot) {
            const Kavo::TPoint<int32_t> at = shop->GetSlotPosition(slot);
            if (IMAGE_STORE_PACKETUPGRADE != nullptr) g.DrawImage(IMAGE_STORE_PACKETUPGRADE, at.x, at.y);
            if (IMAGE_STORE_PRICETAG != nullptr) g.DrawImage(IMAGE_STORE_PRICETAG, at.x, at.y + 140);
        }
        for (Kavo::Image* button : {IMAGE_STORE_PREVBUTTON, IMAGE_STORE_NEXTBUTTON, IMAGE_STORE_MAINMENUBUTTON}) {
            if (button != nullptr) g.DrawImage(button, 920, 1260);
        }
        if (IMAGE_COINBANK != nullptr) g.DrawImage(IMAGE_COINBANK, 1600, 1360);
        EndFrame(app);
    }
    app.KillDialog(StoreScreen::kDialogId);
}

void Register() {
    benchmark::RegisterBenchmark("ShopFrame/ours", ShopFrameOurs)->Apply(BenchGl::MeasureGlFrames);
    benchmark::RegisterBenchmark("ShopFrame/peer", ShopFramePeer)->Apply(BenchGl::MeasureGlFrames);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Register();
    host::Options options;
    options.art = 2048;
    return BenchApp::RunInGame(argv[0], options, host::HeadlessGraphics::Surfaceless);
}
