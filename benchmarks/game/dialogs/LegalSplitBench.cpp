// The legal panel's stated limit: a usage text of 10,000 characters split into its pages in FONT_ONDRELVOSK12 on
// the usage page within 50 ms, its parts equal to those of measuring every longer candidate (which the first run
// also times). The game runs on the headless host without GL; the benchmark runs on its loop once loading is done.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/ProfileMgr.h"
#include "game/dialogs/LegalDialog.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/dialogs/support/LegalSplitReference.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kTextLength = 10000;
constexpr double kLimitMs = 50.0;

/// Words of one to eleven letters, a line feed now and then.
std::wstring UsageText() {
    std::mt19937 random(7);
    std::wstring text;
    while (text.size() < kTextLength) {
        const size_t length = 1 + random() % 11;
        for (size_t i = 0; i < length; ++i) text += static_cast<wchar_t>(L'a' + random() % 26);
        text += random() % 15 == 0 ? L'\n' : L' ';
    }
    text.resize(kTextLength);
    if (text.back() == L' ' || text.back() == L'\n') text.back() = L'z';
    return text;
}

using LegalSplitReference::SplitByEveryCharacter;

void SplitUsageText(benchmark::State& state) {
    FenkApp& app = *gFenkApp;
    LegalDialog dialog(&app);
    dialog.ShowPage(LegalPage::UsageSharing);
    const LegalWidget& page = *dialog.mLegalWidget;
    const LegalTextMeasure measure = [&page](const std::wstring& text) { return page.MeasureText(text, true); };
    const int32_t limit = ScaleByArtScale(1450);
    const std::wstring text = UsageText();

    const auto began = std::chrono::steady_clock::now();
    const std::vector<std::wstring> reference = SplitByEveryCharacter(text, measure, limit);
    const double referenceMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    state.counters["every_character_ms"] = referenceMs;
    state.counters["parts"] = static_cast<double>(reference.size());

    double slowestMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::wstring> parts = SplitLegalText(text, measure, limit);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowestMs = std::max(slowestMs, ms);
        if (parts != reference) state.SkipWithError("the parts differ from measuring every character");
        benchmark::DoNotOptimize(parts);
    }
    state.counters["slowest_ms"] = slowestMs;
    std::fprintf(stderr, "split: slowest %.1f ms, every character %.1f ms, %zu parts\n", slowestMs, referenceMs,
                 reference.size());
    if (reference.size() < 2) state.SkipWithError("the text did not need splitting");
    if (slowestMs > kLimitMs) state.SkipWithError("a split took longer than the 50 ms limit");
}

}  // namespace

BENCHMARK(SplitUsageText)->Name("LegalText/SplitUsageText")->Unit(benchmark::kMillisecond);
