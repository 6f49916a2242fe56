/*
 * Signal handlers set one atomic flag, which `Take` reads and clears in a single step; the
 * destructor puts the earlier handlers back.
 */
#include "host/core/QuitSignals.h"

#include <atomic>

namespace host {

namespace {

std::atomic<bool> gQuitRequested{false};

void OnQuitSignal(int) {
    gQuitRequested.store(true);
}

}  // namespace

QuitSignals::QuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInterrupt_);
    sigaction(SIGTERM, &action, &oldTerminate_);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGINT, &oldInterrupt_, nullptr);
    sigaction(SIGTERM, &oldTerminate_, nullptr);
}

bool QuitSignals::Take() {
    // Signals that arrive between two calls merge into one true answer.
    return gQuitRequested.exchange(false);
}

}  // namespace host
