/*
 * Checks CritSect, a lock its holder may take repeatedly, its scoped guard, and Condition, which
 * keeps a signal until a wait uses it up. Threads are joined before plain results are read, so the
 * checks themselves do not race.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/foundation/CritSect.h"

namespace {

using Kavo::Condition;
using Kavo::CritSect;
using Kavo::ScopedCritSect;

// Tries the lock from a new thread, because the holder's own TryLock would succeed on a lock that
// can be taken again. The same thread gives it back, and the join makes reading taken valid.
bool OtherThreadCanTake(CritSect& lock) {
    bool taken = false;
    std::thread other([&] {
        taken = lock.TryLock();
        if (taken) lock.Unlock();
    });
    other.join();
    return taken;
}

TEST(CritSect, TheHolderMayTakeItAgainAndOthersWaitUntilEveryHoldIsGiven) {
    CritSect lock;
    {
        ScopedCritSect outer(lock);
        {
            ScopedCritSect inner(lock);
            EXPECT_FALSE(OtherThreadCanTake(lock));
        }
        // Leaving the inner scope gave back one hold of two, so the lock is still closed to
        // others.
        EXPECT_FALSE(OtherThreadCanTake(lock));
    }
    EXPECT_TRUE(OtherThreadCanTake(lock));
}

TEST(CritSect, AScopedLockIsGivenBackWhenAnExceptionLeavesTheScope) {
    CritSect lock;
    try {
        ScopedCritSect guard(lock);
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {}
    EXPECT_TRUE(OtherThreadCanTake(lock));
}

TEST(CritSect, KeepsThreadsOutOfEachOthersUpdates) {
    CritSect lock;
    int counter = 0;  // plain on purpose: only the lock keeps the increments whole
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                ScopedCritSect guard(lock);
                // The second hold tests nesting while other threads compete; 4 threads with 20000
                // rounds make 80000.
                ScopedCritSect again(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter, 80000);
}

TEST(Condition, ASignalGivenBeforeTheWaitIsKeptForIt) {
    Condition condition;
    condition.Signal();
    EXPECT_TRUE(condition.TimedWait(1000));
    // The wait consumed it: the next one times out.
    EXPECT_FALSE(condition.TimedWait(0));
    condition.Signal();
    condition.Wait();  // returns at once
}

TEST(Condition, TimedWaitGivesUpNoEarlierThanAsked) {
    Condition condition;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(condition.TimedWait(20));
    // Only the lower bound is checked, since a busy machine may wake the thread much later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    // A negative time-out is a wait that has already run out.
    EXPECT_FALSE(condition.TimedWait(-5));
}

TEST(Condition, AWaiterWithoutATimeOutWakesOnTheOtherThreadsSignal) {
    Condition ready;
    Condition done;
    std::atomic<int> stage{0};
    std::thread waiter([&] {
        stage = 1;
        ready.Signal();
        done.Wait();
        stage = 2;
    });
    // Once ready is signalled, the waiter cannot get past done.Wait until done is signalled, so
    // stage must still be 1 here. It does not matter whether the waiter already waits at that
    // moment, as a signal is kept.
    ready.Wait();
    EXPECT_EQ(stage, 1);
    done.Signal();
    waiter.join();
    EXPECT_EQ(stage, 2);
}

}  // namespace
