// Critical sections: record layout, recursion by the owner, blocking of other threads.

#include "winapi/Threads/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool AllZero(const CRITICAL_SECTION& section) {
    CRITICAL_SECTION zero;
    std::memset(&zero, 0, sizeof(zero));
    return std::memcmp(&section, &zero, sizeof(section)) == 0;
}

TEST(CriticalSection, InitialiseFillsOnlyTheLockWordAndDeleteZeroes) {
    CRITICAL_SECTION section;
    std::memset(&section, 0xAB, sizeof(section));
    InitializeCriticalSection(&section);
    EXPECT_EQ(section.DebugInfo, nullptr);
    EXPECT_EQ(section.LockCount, 0);
    EXPECT_EQ(section.RecursionCount, 0);
    EXPECT_EQ(section.OwningThread, nullptr);
    EXPECT_NE(section.LockSemaphore, nullptr);
    EXPECT_EQ(section.SpinCount, 0u);
    DeleteCriticalSection(&section);
    EXPECT_TRUE(AllZero(section));
    DeleteCriticalSection(&section); // twice is harmless
    EXPECT_TRUE(AllZero(section));
}

TEST(CriticalSection, LeaveOfAFreeSectionDoesNothing) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    // Still one level: another thread must wait until the single Leave.
    EnterCriticalSection(&section);
    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    for (int i = 0; i < 50 && !entered; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(entered.load());
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_TRUE(entered.load());
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, OwnerRecursionBlocksOthersUntilLastLeave) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    for (int depth : {1, 3, 5}) {
        for (int i = 0; i < depth; ++i)
            EnterCriticalSection(&section);
        std::atomic<bool> entered{false};
        std::thread other([&] {
            EnterCriticalSection(&section);
            entered = true;
            LeaveCriticalSection(&section);
        });
        for (int i = 0; i < depth; ++i) {
            for (int spin = 0; spin < 20; ++spin)
                std::this_thread::yield();
            EXPECT_FALSE(entered.load()) << "depth " << depth << " after " << i << " leaves";
            LeaveCriticalSection(&section);
        }
        other.join();
        EXPECT_TRUE(entered.load()) << "depth " << depth;
    }
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, GuardsACounterAcrossRecursiveEntriesOnSeveralThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    long counter = 0; // unsynchronised except by the section
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                EnterCriticalSection(&section);
                EnterCriticalSection(&section);
                const long seen = counter;
                EnterCriticalSection(&section);
                counter = seen + 1;
                LeaveCriticalSection(&section);
                LeaveCriticalSection(&section);
                LeaveCriticalSection(&section);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
    DeleteCriticalSection(&section);
}

} // namespace
