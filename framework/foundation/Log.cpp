#include "framework/foundation/Log.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Kavo {

namespace {

/// A line up to this long goes to stderr in one write from the stack; a longer one in two.
constexpr size_t kStackLineChars = 1024;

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
    std::array<char, kStackLineChars> text;
    if (line.size() < text.size()) {
        std::memcpy(text.data(), line.data(), line.size());
        text[line.size()] = '\n';
        std::fwrite(text.data(), 1, line.size() + 1, stderr);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

LogSink SetLogSink(LogSink sink) {
    LogState& state = State();
    std::lock_guard lock(state.lock);
    std::swap(state.sink, sink);
    return sink;
}

}  // namespace Kavo
