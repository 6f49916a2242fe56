/*
 * Writes log lines to standard error or to the sink in place; the message functions end here too.
 * One mutex guards the sink and is held while it runs, so a sink must not call Log or SetLogSink
 * itself.
 */
#include "host/core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace host {

namespace {

struct LogState {
    std::mutex lock;
    std::function<void(std::string_view)> sink;
};

LogState& State() {
    // Made at first use, so static objects elsewhere can log while being constructed.
    static LogState state;
    return state;
}

}  // namespace

void Log(std::string_view line) {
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

std::function<void(std::string_view)> SetLogSink(std::function<void(std::string_view)> sink) {
    LogState& state = State();
    std::lock_guard lock(state.lock);
    std::swap(state.sink, sink);
    return sink;
}

void ShowMessage(std::string_view text) {
    Log(text);
}

int ShowMessageBox(std::string_view caption, std::string_view text) {
    std::string line(caption);
    line += ": ";
    line += text;
    Log(line);
    return 0;
}

}  // namespace host
