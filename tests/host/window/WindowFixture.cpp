/*
 * Gives window tests a folder of their own and the steps that wait on a real window. Waiting means
 * running the host's loop in short slices, because the window's state changes only as its events
 * are handled.
 */
#include "tests/host/window/WindowFixture.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include "host/window/EglView.h"
#include "tests/host/window/XServer.h"

namespace fs = std::filesystem;

namespace host::test {

WindowTestSupport::WindowTestSupport(const std::string& name)
    : userDir_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    // An earlier run with the same process id may have left files behind.
    fs::remove_all(userDir_);
    options_.userDir = userDir_.string();
}

WindowTestSupport::~WindowTestSupport() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(userDir_, ignored);
}

bool AwaitOn(WindowHost& host, const std::function<bool()>& done) {
    const uint64_t limit = host.GetClock().NowNs() + 10'000'000'000;
    while (!done() && host.GetClock().NowNs() < limit) host.RunUntil(host.GetClock().NowNs() + 20'000'000);
    return done();
}

std::string WindowName(WindowHost& host) {
    return std::to_string(host.GetWindowView()->X11Window());
}

bool MoveAndResize(WindowHost& host, int width, int height) {
    const std::string window = WindowName(host);
    if (RunProgram({"xdotool", "windowmove", window, "0", "0"}) != 0) return false;
    if (RunProgram({"xdotool", "windowsize", window, std::to_string(width), std::to_string(height)}) != 0) return false;
    // The program's success does not mean SDL has heard of the new size yet.
    return AwaitOn(host, [&] {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(host.GetWindowView()->Window(), &w, &h);
        return w == width && h == height;
    });
}

}  // namespace host::test
