// The formatting engine against the C library's snprintf and {fmt}, on one line of the kind the game formats: an
// integer, a text, a fixed-point number, a hex value and a text used a second time by its index. Both sides produce
// the same characters.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/foundation/Format.h"

namespace {

// Indexes count from zero here, so {1:s} is the name, the second argument.
constexpr const char* kOurs = "unit %d named %s at %.2f flags %x, again %{1:s}";
// C counts from one, and once one conversion is numbered all must be.
constexpr const char* kPositional = "unit %1$d named %2$s at %3$.2f flags %4$x, again %2$s";
// Plain {} fields take arguments in turn, so callers pass the name twice.
constexpr const char* kFmt = "unit {} named {} at {:.2f} flags {:x}, again {}";

// With these values the line reads "unit 1234 named Gargantuar at 318.46 flags beef, again
// Gargantuar": 65 characters, well inside the 128-byte buffers even when number grows to ten
// digits.
struct Line {
    int number = 1234;
    const char* name = "Gargantuar";
    double position = 318.4567;
    unsigned flags = 0xBEEF;
};

bool SameText() {
    const Line line;
    char ours[128];
    char peer[128];
    xprintf::snprintf(ours, sizeof ours, kOurs, line.number, line.name, line.position, line.flags);
    std::snprintf(peer, sizeof peer, kPositional, line.number, line.name, line.position, line.flags);
    return std::strcmp(ours, peer) == 0 &&
           fmt::format(kFmt, line.number, line.name, line.position, line.flags, line.name) == ours;
}

void Snprintf_ours(benchmark::State& state) {
    // This does not leave the function, but the timed loop then runs no iterations.
    if (!SameText()) state.SkipWithError("the engine and the C library disagree");
    Line line;
    char buffer[128];
    for (auto _ : state) {
        // Makes the compiler assume the fields may have changed, so it cannot format constants
        // ahead of time.
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(
            xprintf::snprintf(buffer, sizeof buffer, kOurs, line.number, line.name, line.position, line.flags));
        benchmark::ClobberMemory();
        // Each pass formats a new number; from 1234 it reaches five digits after 8,766 passes, on
        // both sides alike.
        ++line.number;
    }
    state.counters["goal"] = 1.0;
}
BENCHMARK(Snprintf_ours)->Name("Snprintf/ours");

void Snprintf_peer(benchmark::State& state) {
    Line line;
    char buffer[128];
    for (auto _ : state) {
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(
            std::snprintf(buffer, sizeof buffer, kPositional, line.number, line.name, line.position, line.flags));
        benchmark::ClobberMemory();
        ++line.number;
    }
}
BENCHMARK(Snprintf_peer)->Name("Snprintf/peer");

// Unlike the buffer pair above, each pass also pays for building and destroying a std::string.
void FormatString_ours(benchmark::State& state) {
    Line line;
    for (auto _ : state) {
        benchmark::DoNotOptimize(line);
        std::string text = Kavo::FormatString(kOurs, line.number, line.name, line.position, line.flags);
        benchmark::DoNotOptimize(text);
        ++line.number;
    }
    state.counters["goal"] = 0.8;
}
BENCHMARK(FormatString_ours)->Name("FormatString/ours");

void FormatString_peer(benchmark::State& state) {
    Line line;
    for (auto _ : state) {
        benchmark::DoNotOptimize(line);
        // The name is repeated because kFmt has no index to reach back with.
        std::string text = fmt::format(kFmt, line.number, line.name, line.position, line.flags, line.name);
        benchmark::DoNotOptimize(text);
        ++line.number;
    }
}
BENCHMARK(FormatString_peer)->Name("FormatString/peer");

}  // namespace
