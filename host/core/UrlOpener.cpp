/*
 * Vets web addresses, then either starts a process to show them or records them. Both openers
 * apply the `IsOpenableUrl` check before acting, so a headless run is held to the same rule. The
 * system opener keeps the ids of the processes it started until `ReapFinished` finds them ended.
 */
#include "host/core/UrlOpener.h"

#include "host/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace host {

namespace {

// `prefix` must be in lower case, as only `text` is folded.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    size_t schemeLength = 0;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (StartsWithIgnoringCase(url, scheme)) schemeLength = scheme.size();
    }
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    // The casts matter where `char` is signed: the byte 0xC3 would be negative there and count as
    // below 0x20.
    return std::none_of(url.begin(), url.end(), [](char c) { return uint8_t(c) <= 0x20 || uint8_t(c) == 0x7F; });
}

SystemUrlOpener::~SystemUrlOpener() {
    ReapFinished();
}

// True means that the process was started, not that a page was shown.
bool SystemUrlOpener::Open(const std::string& url) {
    ReapFinished();
    if (!IsOpenableUrl(url)) return false;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling and no blocked signals, whatever the game changed.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so these are put back explicitly.
    for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGCHLD}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    int error = posix_spawnp(&child, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    // `posix_spawnp` returns the error number itself, so `errno` is not consulted.
    if (error != 0) {
        Log("could not start xdg-open: " + std::string(std::strerror(error)));
        return false;
    }
    children_.push_back(child);
    ++spawned_;
    return true;
}

void SystemUrlOpener::ReapFinished() {
    std::erase_if(children_, [](pid_t child) {
        int status = 0;
        // With WNOHANG a child still running yields 0 and is kept. ECHILD means there is nothing
        // left to wait for, as when SIGCHLD is ignored, so that id is dropped too.
        pid_t reaped = ::waitpid(child, &status, WNOHANG);
        return reaped == child || (reaped < 0 && errno == ECHILD);
    });
}

bool RecordingUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    opened_.push_back(url);
    return true;
}

}  // namespace host
