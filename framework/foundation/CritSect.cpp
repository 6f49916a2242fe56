#include "framework/foundation/CritSect.h"

#include <chrono>

namespace Kavo {

void Condition::Signal() {
    std::lock_guard<std::mutex> guard(mMutex);
    mSignalled = 1;
    mWake.notify_one();
}

bool Condition::TimedWait(int32_t milliseconds) {
    std::unique_lock<std::mutex> guard(mMutex);
    // The deadline is taken once, so spurious wake-ups do not stretch the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
    const bool signalled = mWake.wait_until(guard, deadline, [this] { return mSignalled != 0; });
    mSignalled = 0;
    return signalled;
}

void Condition::Wait() {
    std::unique_lock<std::mutex> guard(mMutex);
    mWake.wait(guard, [this] { return mSignalled != 0; });
    mSignalled = 0;
}

}  // namespace Kavo
