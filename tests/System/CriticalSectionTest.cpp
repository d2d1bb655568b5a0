#include "System/cCriticalSection.h"
#include "System/cEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using Orn::cCriticalSection;
using Orn::cCriticalSectionLocker;
using Orn::cEvent;

TEST(cCriticalSection, RecursiveEntryThenFreeForOtherThreads)
{
    std::unique_ptr<cCriticalSection> section(cCriticalSection::Create());
    std::atomic<bool> otherGotIn{false};
    {
        cCriticalSectionLocker a(section.get());
        cCriticalSectionLocker b(section.get());
        EXPECT_EQ(section->m_LockCount, 2);
    }
    EXPECT_EQ(section->m_LockCount, 0);
    std::thread other([&] {
        cCriticalSectionLocker c(section.get());
        otherGotIn = true;
    });
    other.join();
    EXPECT_TRUE(otherGotIn.load());
}

TEST(cCriticalSection, ExcludesOtherThreads)
{
    cCriticalSection section;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
            {
                cCriticalSectionLocker lock(&section);
                cCriticalSectionLocker again(&section);
                ++counter;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(counter, 8000);
}

TEST(cCriticalSection, ReleasingLeavesEveryOpenEntry)
{
    // The first step of destroying a section: the entries still counted are left one by one,
    // so another thread can take the section afterwards (a missed leave would hang here).
    cCriticalSection section;
    section.Enter();
    section.Enter();
    EXPECT_EQ(section.m_LockCount, 2);
    section.ReleaseAll();
    EXPECT_EQ(section.m_LockCount, 0);
    bool otherGotIn = false;
    std::thread other([&] {
        cCriticalSectionLocker lock(&section);
        otherGotIn = true;
    });
    other.join();
    EXPECT_TRUE(otherGotIn);

    cCriticalSection* heap = cCriticalSection::Create();
    heap->Enter();
    Orn::DestroyCriticalSection(heap);
    EXPECT_EQ(heap, nullptr);
    // A null section makes the locker do nothing.
    cCriticalSectionLocker nothing(nullptr);
}

TEST(cEvent, AutomaticResetReleasesOneWaitPerSignal)
{
    std::unique_ptr<cEvent> event(cEvent::Create(false));
    EXPECT_FALSE(event->Check());
    event->Signal();
    EXPECT_TRUE(event->Check()) << "Check does not clear";
    event->Wait();
    EXPECT_FALSE(event->Check()) << "the wait cleared it";

    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        event->Wait();
        woke = true;
    });
    // The waiter must still be blocked; signal lets it go.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke.load());
    event->Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

TEST(cEvent, ManualResetStaysSetUntilReset)
{
    std::unique_ptr<cEvent> event(cEvent::Create(true));
    event->Signal();
    for (int i = 0; i < 3; ++i)
        event->Wait();
    EXPECT_TRUE(event->Check());
    event->Reset();
    EXPECT_FALSE(event->Check());

    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 3; ++t)
        waiters.emplace_back([&] {
            event->Wait();
            released.fetch_add(1);
        });
    event->Signal();
    for (auto& th : waiters)
        th.join();
    EXPECT_EQ(released.load(), 3);
}

TEST(cEvent, BaseEventIsAlwaysSet)
{
    cEvent base;
    base.Wait();
    base.Reset();
    EXPECT_TRUE(base.Check());
}
