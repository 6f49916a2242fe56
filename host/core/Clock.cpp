/*
 * Reads the standard steady clock as nanoseconds and sleeps through the standard library.
 */
#include "host/core/Clock.h"

#include <chrono>
#include <thread>

namespace host {

uint64_t SystemClock::NowNs() const {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

// May sleep longer than asked, never less.
void SystemClock::SleepNs(uint64_t ns) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

}  // namespace host
