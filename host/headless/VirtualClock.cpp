/*
 * Moves the virtual clock forward with a compare-and-swap loop that leaves a later time alone.
 */
#include "host/headless/VirtualClock.h"

namespace host {

void VirtualClock::AdvanceTo(uint64_t ns) {
    uint64_t now = now_.load();
    while (now < ns && !now_.compare_exchange_weak(now, ns)) {}
}

}  // namespace host
