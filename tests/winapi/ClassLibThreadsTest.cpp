// The class library's mutexes, reference-counted base and thread wrapper.

#include "classlib/Threads/CMutex.h"
#include "classlib/Threads/CPThread.h"
#include "classlib/Threads/CRefCounted.h"
#include "classlib/Threads/CSharedMem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(CMutex, RecursiveLockIsReleasedByTheLastOfItsUnlocks) {
    CMutex mutex(kMutexRecursive, true);
    mutex.Lock();
    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.IsLocked());
    std::atomic<bool> taken{false};
    std::thread other([&] {
        mutex.Lock();
        taken = true;
        mutex.Unlock();
    });
    for (int i = 0; i < 3; ++i) {
        for (int spin = 0; spin < 50; ++spin)
            std::this_thread::yield();
        EXPECT_FALSE(taken.load()) << "after " << i << " unlocks";
        mutex.Unlock();
    }
    other.join();
    EXPECT_TRUE(taken.load());
    EXPECT_FALSE(mutex.IsLocked());
    mutex.Unlock(); // not held: nothing happens
    EXPECT_FALSE(mutex.IsLocked());
    mutex.Lock();
    EXPECT_TRUE(mutex.IsLocked());
    mutex.Unlock();
}

TEST(CMutex, KindsAndDisabledLock) {
    CMutex disabled(kMutexRecursive, false);
    disabled.Lock();
    EXPECT_FALSE(disabled.IsLocked());
    std::thread([&] { disabled.Lock(); }).join(); // never blocks
    disabled.Unlock();

    CMutex spin(kMutexSpin, true);
    EXPECT_FALSE(spin.IsLocked());
    spin.Lock();
    EXPECT_TRUE(spin.IsLocked());
    spin.Unlock();
    EXPECT_FALSE(spin.IsLocked());

    CMutex other(static_cast<MutexType>(7), true);
    other.Lock();
    EXPECT_FALSE(other.IsLocked());
}

TEST(CMutex, GuardsSharedCountersOfBothKinds) {
    for (MutexType type : {kMutexSpin, kMutexRecursive}) {
        CMutex mutex(type, true);
        long counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 500; ++i) {
                    StMutexLock lock(mutex);
                    ++counter;
                }
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(counter, 2000) << "kind " << type;
    }
}

class Observed : public CRefCounted {
public:
    std::vector<std::pair<uint32_t, uint32_t>>* changes;
    bool* destroyed;
    ~Observed() override { *destroyed = true; }

protected:
    void RefCountChanged(uint32_t before, uint32_t after) override { changes->emplace_back(before, after); }
};

TEST(CRefCounted, CountsChangesAndDestroysAtZero) {
    std::vector<std::pair<uint32_t, uint32_t>> changes;
    bool destroyed = false;
    auto* object = new Observed;
    object->changes = &changes;
    object->destroyed = &destroyed;
    EXPECT_EQ(object->GetRetainCount(), 1u);
    object->Retain();
    object->Release();
    EXPECT_FALSE(destroyed);
    object->Release();
    EXPECT_TRUE(destroyed);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{1, 2}, {2, 1}, {1, 0}};
    EXPECT_EQ(changes, expected);
}

TEST(CRefCounted, RacingReleasesDeleteExactlyOnce) {
    std::atomic<int> deletions{0};
    class Counted : public CRefCounted {
    public:
        explicit Counted(std::atomic<int>* d) : mDeletions(d) {}
        ~Counted() override { ++*mDeletions; }

    private:
        std::atomic<int>* mDeletions;
    };
    for (int round = 0; round < 50; ++round) {
        auto* object = new Counted(&deletions);
        for (int i = 0; i < 3; ++i)
            object->Retain();
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([object] { object->Release(); });
        for (std::thread& t : threads)
            t.join();
    }
    EXPECT_EQ(deletions.load(), 50);
}

void* Twice(void* argument) {
    auto* value = static_cast<std::atomic<int>*>(argument);
    ++*value;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(value->load() * 2));
}

TEST(CPThread, SuspendedStartJoinOnceAndAdoptedThread) {
    std::atomic<int> value{0};
    CPThread thread(Twice, &value, 3, 0);
    for (int i = 0; i < 100; ++i)
        std::this_thread::yield();
    EXPECT_EQ(value.load(), 0);
    EXPECT_TRUE(thread.IsSuspended());
    thread.Resume();
    EXPECT_EQ(thread.Join(), reinterpret_cast<void*>(2));
    EXPECT_EQ(thread.Join(), reinterpret_cast<void*>(2)); // remembered, joined once
    EXPECT_EQ(value.load(), 1);

    CPThread adopted;
    adopted.SetToCurrentThread();
    EXPECT_TRUE(adopted.HasThread());
    EXPECT_EQ(adopted.Join(), nullptr); // never waits for a thread it did not start
}

TEST(CPThread, NeverResumedThreadEndsWithItsWrapperWithoutRunning) {
    std::atomic<int> value{0};
    {
        CPThread thread(Twice, &value, 1, 64 * 1024);
        EXPECT_TRUE(thread.IsSuspended());
    }
    EXPECT_EQ(value.load(), 0);
}

} // namespace

namespace {

TEST(CSharedMem, CopiesShareTheBlockUntilTheLastGoes) {
    CSharedMem first(16);
    ASSERT_NE(first.GetBufferData(), nullptr);
    EXPECT_EQ(first.GetBufferSize(), 16u);
    {
        CSharedMem second;
        EXPECT_EQ(second.GetBufferData(), nullptr);
        second = first;
        EXPECT_EQ(second.GetBufferData(), first.GetBufferData());
        EXPECT_EQ(first.GetShareCount(), 2);
        CSharedMem third(second);
        EXPECT_EQ(first.GetShareCount(), 3);
        third.Deallocate();
        EXPECT_EQ(third.GetBufferSize(), 0u);
        EXPECT_EQ(first.GetShareCount(), 2);
    }
    EXPECT_EQ(first.GetShareCount(), 1);
    first = first; // self-assignment keeps the block
    EXPECT_EQ(first.GetShareCount(), 1);
    EXPECT_EQ(CSharedMem(0).GetBufferData(), nullptr);
}

} // namespace
