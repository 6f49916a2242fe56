// Tracing: timed scopes and lines in the log while "debug.trace" is on, nothing while it is off.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Log.h"
#include "game/engine/Trace.h"
#include "host/core/Log.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"

namespace {

using Kavo::testing::AppRun;
using Kavo::testing::TempFolder;

/// The traced lines of a board tick with one note inside it.
std::vector<std::string> TraceOneTick(AppRun& run) {
    std::vector<std::string> lines;
    // The sink collects into a local vector and keeps only trace lines, so other log output cannot
    // upset the count. It is replaced again before the vector is returned.
    const auto previous = host::SetLogSink([&](std::string_view line) {
        if (line.rfind("trace ", 0) == 0) lines.emplace_back(line);
    });
    {
        // The closing line is written when the scope ends, so the inner block must finish before
        // the sink is restored.
        TraceScope scope("Board::Update");
        run.AdvanceMs(3);
        TraceLog::Printf("zombies %d", 12);
    }
    host::SetLogSink(previous);
    return lines;
}

TEST(Trace, AScopeAroundOneLineWritesThreeLinesWithTheInnerOneIndented) {
    TempFolder user;
    AppRun run(user.Path());
    run.mApp->SetBoolean("debug.trace", true);
    TraceLog::Configure(run.mApp.get());
    const std::string ms = std::to_string(Kavo::GetTickMs());
    // The clock moves only by the 3 ms the tick advances, which makes exact times predictable;
    // both must be worked out before the tick runs.
    const std::string later = std::to_string(Kavo::GetTickMs() + 3);
    const std::vector<std::string> lines = TraceOneTick(run);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "trace " + ms + " > Board::Update");
    EXPECT_EQ(lines[1], "trace " + later + "   zombies 12");
    EXPECT_EQ(lines[2], "trace " + later + " < Board::Update (3 ms)");
    EXPECT_EQ(TraceLog::NowMs(), 0u);

    run.mApp->SetBoolean("debug.trace", false);
    // Configure has to run again for the changed setting to take effect.
    TraceLog::Configure(run.mApp.get());
    EXPECT_TRUE(TraceOneTick(run).empty());
}

}  // namespace
