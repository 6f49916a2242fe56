/*
 * Writes indented trace lines to the log while a process-wide switch is on. A TraceScope prints
 * its opening line before raising its thread's depth and lowers the depth before its closing line,
 * so both stand at the same indent with nested lines between them.
 */
#include "game/engine/Trace.h"

#include <atomic>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Log.h"

namespace {

constexpr const char* kTraceSetting = "debug.trace";
constexpr size_t kIndentPerScope = 2;

std::atomic<bool> gTraceEnabled{false};
thread_local int tOpenScopes = 0;

void WriteLine(const std::string& text) {
    std::string line = "trace " + std::to_string(Kavo::GetTickMs()) + " ";
    line.append(static_cast<size_t>(tOpenScopes) * kIndentPerScope, ' ');
    line += text;
    Kavo::LogLine(line);
}

}  // namespace

void TraceLog::Configure(Kavo::KavoAppBase* app) {
    SetEnabled(app != nullptr && app->GetBoolean(kTraceSetting, false));
}

void TraceLog::SetEnabled(bool enabled) {
    gTraceEnabled.store(enabled, std::memory_order_relaxed);
}

bool TraceLog::IsEnabled() {
    return gTraceEnabled.load(std::memory_order_relaxed);
}

void TraceLog::Write(const std::string& text) {
    if (IsEnabled()) WriteLine(text);
}

void TraceLog::OpenScope(const char* name) {
    WriteLine(std::string("> ") + name);
    ++tOpenScopes;
}

void TraceLog::CloseScope(const char* name, uint64_t startMs) {
    if (tOpenScopes > 0) --tOpenScopes;
    const uint64_t elapsed = Kavo::GetTickMs() - startMs;
    WriteLine(std::string("< ") + name + " (" + std::to_string(elapsed) + " ms)");
}

// Only the pointer is kept, so the name must outlive the scope.
TraceScope::TraceScope(const char* name) : mName(name) {
    if (!TraceLog::IsEnabled()) return;
    mOpen = true;
    mStartMs = Kavo::GetTickMs();
    TraceLog::OpenScope(mName);
}

TraceScope::~TraceScope() {
    // Tests mOpen and not the switch: turning tracing off inside a scope must still bring the
    // depth back down.
    if (mOpen) TraceLog::CloseScope(mName, mStartMs);
}
