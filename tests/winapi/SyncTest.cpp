// Events, mutexes, semaphores and the two wait calls.

#include "winapi/System/CHObject.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using CreateFn = HANDLE (*)(const char* name);

HANDLE MakeEvent(const char* name) { return CreateEventA(nullptr, TRUE, FALSE, name); }
HANDLE MakeMutex(const char* name) { return CreateMutexA(nullptr, FALSE, name); }
HANDLE MakeSemaphore(const char* name) { return CreateSemaphoreA(nullptr, 0, 4, name); }

TEST(NamedObjects, SecondCreateReturnsSameObjectWithAlreadyExists) {
    struct Case { const char* kind; CreateFn create; };
    const Case cases[] = {{"event", MakeEvent}, {"mutex", MakeMutex}, {"semaphore", MakeSemaphore}};
    for (const Case& c : cases) {
        SetLastError(0);
        HANDLE first = c.create("NamedObjectsTest");
        EXPECT_EQ(GetLastError(), 0u) << c.kind;
        HANDLE second = c.create("NamedObjectsTest");
        EXPECT_EQ(second, first) << c.kind;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << c.kind;
        // Each creator holds its own reference.
        EXPECT_EQ(CloseHandle(first), TRUE);
        EXPECT_TRUE(CHObject::IsValid(second)) << c.kind;
        EXPECT_EQ(CloseHandle(second), TRUE);
        EXPECT_FALSE(CHObject::IsValid(first)) << c.kind;
    }
}

TEST(NamedObjects, NullOrEmptyNameAlwaysMakesANewObject) {
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        SetLastError(0);
        HANDLE a = CreateEventA(nullptr, FALSE, FALSE, name);
        HANDLE b = CreateEventA(nullptr, FALSE, FALSE, name);
        EXPECT_NE(a, b);
        EXPECT_EQ(GetLastError(), 0u);
        CloseHandle(a);
        CloseHandle(b);
    }
}

TEST(NamedObjects, SameNameOfAnotherTypeIsAnotherObject) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, "TypedName");
    SetLastError(0);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "TypedName");
    EXPECT_NE(event, mutex);
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(event);
    CloseHandle(mutex);
}

TEST(Event, ZeroTimeOutTestsWithoutConsumingAnAutoResetSignal) {
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // A real wait consumes it.
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Event, ManualResetLetsEveryWaiterThroughUntilReset) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0)
                ++through;
        });
    EXPECT_EQ(SetEvent(event), TRUE);
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(through.load(), 3);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ResetEvent(event), TRUE);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Event, AutoResetSetOnceReleasesExactlyOneOfTwoWaiters) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> through{0};
    std::atomic<int> timedOut{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            const DWORD r = WaitForSingleObject(event, 300);
            if (r == WAIT_OBJECT_0)
                ++through;
            else if (r == WAIT_TIMEOUT)
                ++timedOut;
        });
    SetEvent(event);
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(through.load(), 1);
    EXPECT_EQ(timedOut.load(), 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Mutex, InitialOwnerReentersWhileOthersTimeOut) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    DWORD other = 0;
    std::thread([&] { other = WaitForSingleObject(mutex, 20); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    std::thread([&] { other = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    CloseHandle(mutex);
}

TEST(Semaphore, CountsWaitsAndRefusesPastMaximum) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, nullptr);
    LONG previous = -1;
    EXPECT_EQ(ReleaseSemaphore(semaphore, 1, &previous), TRUE);
    EXPECT_EQ(previous, 1);
    previous = -1;
    EXPECT_EQ(ReleaseSemaphore(semaphore, 1, &previous), FALSE); // at maximum
    EXPECT_EQ(previous, 2);
    EXPECT_EQ(ReleaseSemaphore(semaphore, 0x7FFFFFFF, &previous), FALSE); // no wrap-around
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(semaphore, 10), WAIT_TIMEOUT);
    EXPECT_EQ(ReleaseSemaphore(nullptr, 1, nullptr), FALSE);
    CloseHandle(semaphore);
}

TEST(Semaphore, ReleaseFromAnotherThreadWakesBlockedWaiter) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 10, nullptr);
    std::thread releaser([&] { ReleaseSemaphore(semaphore, 3, nullptr); });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(semaphore, INFINITE), WAIT_OBJECT_0);
    releaser.join();
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    CloseHandle(semaphore);
}

// A waitable handle of no synchronisation type.
class PlainObject : public CHObject {
public:
    PlainObject() : CHObject(kHandleBrush) {}
};

TEST(Wait, NonSynchronisationHandleFailsWithAllBitsSet) {
    CHObject* brush = new PlainObject;
    EXPECT_EQ(WaitForSingleObject(brush->AsHandle(), INFINITE), 0xFFFFFFFFu);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    HANDLE mixed[] = {event, brush->AsHandle()};
    // The set event at index 0 answers before the brush is looked at in wait-any...
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, INFINITE), WAIT_OBJECT_0);
    // ...but wait-all reaches it.
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, TRUE, INFINITE), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(0, mixed, TRUE, INFINITE), WAIT_FAILED);
    CloseHandle(event);
    brush->Release();
}

TEST(Wait, MultipleObjectsAnyAllAndTimeOuts) {
    HANDLE events[3];
    for (HANDLE& e : events)
        e = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    struct Case { bool set[3]; BOOL waitAll; DWORD timeOut; DWORD expected; };
    const Case cases[] = {
        {{false, false, true}, FALSE, 50, WAIT_OBJECT_0 + 2},
        {{false, true, true}, FALSE, 50, WAIT_OBJECT_0 + 1},
        {{false, false, false}, FALSE, 30, WAIT_TIMEOUT},
        {{true, true, true}, TRUE, 50, WAIT_OBJECT_0 + 2},
        {{true, false, true}, TRUE, 30, WAIT_TIMEOUT},
        {{true, true, false}, TRUE, 0, WAIT_TIMEOUT},
        {{false, false, true}, FALSE, 0, WAIT_OBJECT_0 + 2},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            c.set[i] ? SetEvent(events[i]) : ResetEvent(events[i]);
        EXPECT_EQ(WaitForMultipleObjects(3, events, c.waitAll, c.timeOut), c.expected)
            << c.set[0] << c.set[1] << c.set[2] << " all=" << c.waitAll << " t=" << c.timeOut;
    }
    for (HANDLE e : events)
        CloseHandle(e);
}

TEST(Wait, WaitAllCompletesWhenAnotherThreadSetsTheLastEvent) {
    HANDLE events[2] = {CreateEventA(nullptr, TRUE, TRUE, nullptr),
                        CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::thread setter([&] { SetEvent(events[1]); });
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, INFINITE), WAIT_OBJECT_0 + 1);
    setter.join();
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}

TEST(Wait, MultipleWaitTakesMutexesAndSemaphoreCounts) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE both[] = {semaphore, mutex};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 50), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT); // its count was taken
    DWORD other = 0;
    std::thread([&] { other = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT); // the mutex is held by this thread now
    CloseHandle(semaphore);
    CloseHandle(mutex);
}

} // namespace
