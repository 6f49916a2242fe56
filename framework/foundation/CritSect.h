#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Kavo {

/// A recursive mutex: the thread that holds it may take it again, and must release it as many times. Most callers
/// take it through ScopedCritSect so that every path out of a scope releases it.
class CritSect {
public:
    CritSect() = default;
    CritSect(const CritSect&) = delete;
    CritSect& operator=(const CritSect&) = delete;

    void Lock() { mMutex.lock(); }
    bool TryLock() { return mMutex.try_lock(); }
    void Unlock() { mMutex.unlock(); }

    // Satisfies the standard Lockable requirements, so std::scoped_lock and friends work on it too.
    void lock() { Lock(); }
    bool try_lock() { return TryLock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex mMutex;
};

/// Holds a CritSect for the life of the scope.
class ScopedCritSect {
public:
    explicit ScopedCritSect(CritSect& lock) : mLock(lock) { mLock.Lock(); }
    ~ScopedCritSect() { mLock.Unlock(); }
    ScopedCritSect(const ScopedCritSect&) = delete;
    ScopedCritSect& operator=(const ScopedCritSect&) = delete;

private:
    CritSect& mLock;
};

/// A one-shot wake-up between threads: Signal sets a flag and wakes one waiter; a wait returns once the flag is set
/// (or, for TimedWait, when the time runs out) and clears it either way. A Signal that comes before anyone waits is
/// not lost: the next wait returns at once. Waiters re-check their own condition after every return, since a
/// time-out and a wake-up look the same.
class Condition {
public:
    Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void Signal();

    /// Waits at most `milliseconds` (0 or less: only takes a pending signal). Returns true when it was signalled.
    bool TimedWait(int32_t milliseconds);

    /// Waits without a time-out until signalled.
    void Wait();

private:
    std::mutex mMutex;
    std::condition_variable mWake;
    uint32_t mSignalled = 0;
};

}  // namespace Kavo
