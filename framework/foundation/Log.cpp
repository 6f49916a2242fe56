#include "framework/foundation/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace Kavo {

namespace {

struct LogState {
    std::mutex lock;
    LogSink sink;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void LogLine(std::string_view line) {
    LogState& state = State();
    std::lock_guard lock(state.lock);
    if (state.sink) {
        state.sink(line);
        return;
    }
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
}

LogSink SetLogSink(LogSink sink) {
    LogState& state = State();
    std::lock_guard lock(state.lock);
    std::swap(state.sink, sink);
    return sink;
}

}  // namespace Kavo
