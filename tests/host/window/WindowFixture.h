#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "host/core/Host.h"
#include "host/window/WindowHost.h"

namespace host::test {

/// What every window test sets up around its host: a user folder of its own, emptied before and removed after,
/// and the steps that wait on the window.
class WindowTestSupport {
public:
    /// `name` starts the folder's name; the process id ends it.
    explicit WindowTestSupport(const std::string& name);
    ~WindowTestSupport();
    WindowTestSupport(const WindowTestSupport&) = delete;
    WindowTestSupport& operator=(const WindowTestSupport&) = delete;

    /// The options of a host over the test's user folder.
    Options& HostOptions() { return options_; }
    const std::filesystem::path& UserDir() const { return userDir_; }

private:
    std::filesystem::path userDir_;
    Options options_;
};

/// Runs the host's loop until `done` or ten seconds have passed; answers `done()`.
bool AwaitOn(WindowHost& host, const std::function<bool()>& done);

/// The X window of the host's view, as xdotool names it.
std::string WindowName(WindowHost& host);

/// Moves the window to the screen's corner, so that all of it is on the screen for a screenshot, resizes it and
/// runs until SDL sees the new size; false when a step failed.
bool MoveAndResize(WindowHost& host, int width, int height);

}  // namespace host::test
