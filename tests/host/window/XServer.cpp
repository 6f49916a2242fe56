/*
 * Gives the window tests a display and the helpers to work on it. A global gtest environment is
 * registered during static initialisation; its SetUp picks the fixture's display or starts a
 * private Xvfb, puts the name in DISPLAY and probes it with xdotool. XServerReady reports that
 * probe, so it answers false until SetUp has run. RunProgram starts the probe and also
 * ImageMagick's import, whose picture file TakeScreenshot reads back into memory.
 */
#include "tests/host/window/XServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace host::test {

namespace {

/// Starts Xvfb on a free display, which it names on a pipe (-displayfd).
class OwnXvfb {
public:
    bool Start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child keeps the write end under the same number, which is how the number passed
        // after -displayfd means the same pipe there.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                         "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay alive and unchanged until the
        // spawn returns.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int error = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (error != 0) {
            ::close(fds[0]);
            // A failed spawn leaves pid_ unspecified; -1 keeps the destructor from signalling some
            // other process.
            pid_ = -1;
            return false;
        }
        std::string number;
        // Takes the reply a byte at a time up to the newline, waiting at most ten seconds for
        // each: "99\n" becomes ":99". The parent has closed its own write end by now, so a server
        // that dies early ends the loop at once instead of after the timeout.
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, 10'000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        ::close(fds[0]);
        // The child may still be running here; pid_ stays set so that the destructor ends it.
        if (number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    const std::string& Display() const { return display_; }
    ~OwnXvfb() {
        // kill with 0 or -1 would reach a whole group of processes, so a server that was not
        // started must stop here.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

/// The fixture's display, when CTest started one for this run.
std::string FixtureDisplay() {
    const char* folder = std::getenv("FENK_TEST_XVFB_DIR");
    if (folder == nullptr) return {};
    std::ifstream in(fs::path(folder) / "display");
    std::string number;
    in >> number;
    // A missing or empty file also gives an empty name, which sends SetUp on to its own server.
    return number.empty() ? std::string() : ":" + number;
}

class XServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string display = FixtureDisplay();
        if (display.empty() && own_.Start()) display = own_.Display();
        // Without DISPLAY, later X clients cannot fall back on the desktop's server.
        if (display.empty()) {
            ::unsetenv("DISPLAY");
            return;
        }
        ::setenv("DISPLAY", display.c_str(), 1);
        ready_ = RunProgram({"xdotool", "getdisplaygeometry"}) == 0;
    }
    bool Ready() const { return ready_; }

private:
    OwnXvfb own_;
    bool ready_ = false;
};

// gtest owns the environment and deletes it at the end, which also stops the private Xvfb; this
// pointer is just for asking it.
XServerEnvironment* gEnvironment =
    static_cast<XServerEnvironment*>(::testing::AddGlobalTestEnvironment(new XServerEnvironment));

}  // namespace

bool XServerReady() {
    return gEnvironment->Ready();
}

// Appends to `output` without clearing it. The pipe is read to its end before the wait, since a
// child blocked on a full pipe would never exit.
int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    int fds[2] = {-1, -1};
    if (output != nullptr && ::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        ::close(fds[1]);
        char buffer[256];
        ssize_t n = 0;
        while (error == 0 && (n = ::read(fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, size_t(n));
        ::close(fds[0]);
    }
    if (error != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again so that the child is reaped
    // and its status is real.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by a signal has no exit status and gives -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Screenshot::Pixel Screenshot::At(int x, int y) const {
    // Rows lie top to bottom without padding, three bytes a pixel: with width 100, pixel (2, 1)
    // starts at byte 306. The caller keeps x and y inside the picture.
    size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

bool TakeScreenshot(unsigned long window, Screenshot& shot) {
    // The process id keeps test programs that run side by side out of each other's files.
    fs::path file = fs::temp_directory_path() / ("host-shot-" + std::to_string(::getpid()) + ".ppm");
    if (RunProgram({"import", "-window", std::to_string(window), "-depth", "8", "ppm:" + file.string()}) != 0)
        return false;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> shot.width >> shot.height >> max;
    // One whitespace byte parts the header from the pixels. Skipping more would eat pixel bytes
    // that happen to look like blanks.
    in.get();
    bool valid = in && magic == "P6" && max == 255 && shot.width > 0 && shot.height > 0;
    if (valid) {
        shot.rgb.resize(size_t(shot.width) * size_t(shot.height) * 3);
        in.read(reinterpret_cast<char*>(shot.rgb.data()), std::streamsize(shot.rgb.size()));
        // A file with fewer bytes than its header promises fails the read, and the shot counts as
        // invalid.
        valid = bool(in);
    }
    if (std::getenv("FENK_KEEP_SCREENSHOTS") == nullptr) fs::remove(file);
    return valid;
}

}  // namespace host::test
