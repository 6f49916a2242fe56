#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/Format.h"

namespace Kavo {
class KavoAppBase;
}

/// A development aid: timed scopes and lines written to the log while the setting "debug.trace" is on. Each line
/// starts "trace MS" with the clock's milliseconds and is indented two spaces per scope open on its thread.
class TraceLog {
public:
    /// Reads "debug.trace" from the application's settings.
    static void Configure(Kavo::KavoAppBase* app);
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    /// The time stamp the traced code itself records; this build keeps none.
    static uint32_t NowMs() { return 0; }

    /// One line of text, formatted by the framework's engine, when tracing is on.
    template <typename... Args>
    static void Printf(const char* format, const Args&... args) {
        if (!IsEnabled()) return;
        Write(Kavo::FormatString(format, args...));
    }

    /// Writes one trace line as it stands, when tracing is on.
    static void Write(const std::string& text);

private:
    friend class TraceScope;
    static void OpenScope(const char* name);
    static void CloseScope(const char* name, uint64_t startMs);
};

/// Traces the span of a block: "trace MS > NAME" when it opens and "trace MS < NAME (D ms)" when it closes.
class TraceScope {
public:
    explicit TraceScope(const char* name);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    const char* mName;
    uint64_t mStartMs = 0;
    bool mOpen = false;
};
