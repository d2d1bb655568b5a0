#include "Physics/CriticalSection.h"
#include "Physics/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace Dyn;

namespace {

struct RecordingTask : Task
{
    RecordingTask(int i, std::vector<int>* log, std::mutex* m) : id(i), order(log), lock(m) {}
    void Run() override
    {
        std::lock_guard<std::mutex> l(*lock);
        order->push_back(id);
    }
    int id;
    std::vector<int>* order;
    std::mutex* lock;
};

struct CountingTask : Task
{
    void Run() override { runs.fetch_add(1); }
    std::atomic<int> runs{0};
};

} // namespace

TEST(ThreadPool, OneWorkerRunsABatchLastInFirstOut)
{
    ThreadPool pool(1);
    std::vector<int> order;
    std::mutex m;
    RecordingTask t0(0, &order, &m), t1(1, &order, &m), t2(2, &order, &m);
    Task* batch[] = {&t0, &t1, &t2};
    pool.AddTasks(batch, 3);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    // The slot is free again: a second batch reuses slot 0.
    pool.AddTasks(batch, 1);
    EXPECT_EQ(t0.slot, 0);
    EXPECT_EQ(order.size(), 4u);
}

TEST(ThreadPool, EveryTaskOfABatchRunsOnceWhateverTheWorkerCount)
{
    for (int workers : {0, 1, 2, 4, 8})
    {
        ThreadPool pool(workers);
        std::vector<CountingTask> tasks(37);
        std::vector<Task*> ptrs;
        for (CountingTask& t : tasks)
            ptrs.push_back(&t);
        for (int round = 0; round < 20; ++round)
            pool.AddTasks(ptrs.data(), int32_t(ptrs.size()));
        for (CountingTask& t : tasks)
            EXPECT_EQ(t.runs.load(), 20) << workers << " workers";
    }
}

TEST(ThreadPool, EmptyBatchReturnsAtOnce)
{
    ThreadPool pool(2);
    pool.AddTasks(nullptr, 0);
    CountingTask t;
    Task* one[] = {&t};
    pool.AddTasks(one, 0);
    pool.AddTasks(one, -3);
    EXPECT_EQ(t.runs.load(), 0);
}

TEST(ThreadPool, PoolsStopIndependentlyAndJoinTheirWorkers)
{
    // Each pool has its own stop flag: stopping the first leaves the second working, and a pool
    // created afterwards works as well.
    auto first = std::make_unique<ThreadPool>(2);
    ThreadPool second(2);
    first.reset();
    CountingTask t;
    Task* one[] = {&t};
    second.AddTasks(one, 1);
    ThreadPool third(1);
    third.AddTasks(one, 1);
    second.SetNumThreads(3);
    second.AddTasks(one, 1);
    EXPECT_EQ(t.runs.load(), 3);
    EXPECT_EQ(second.GetNumThreads(), 3u);
}

TEST(ThreadPool, ConcurrentSubmittersEachGetTheirBatch)
{
    ThreadPool pool(2);
    std::vector<CountingTask> tasks(4);
    std::vector<std::thread> submitters;
    for (int s = 0; s < 4; ++s)
        submitters.emplace_back([&pool, &tasks, s] {
            Task* one[] = {&tasks[size_t(s)]};
            for (int i = 0; i < 50; ++i)
                pool.AddTasks(one, 1);
        });
    for (std::thread& t : submitters)
        t.join();
    for (CountingTask& t : tasks)
        EXPECT_EQ(t.runs.load(), 50);
}

TEST(CriticalSection2, SpinLockExcludesOtherThreads)
{
    CriticalSection2 lock;
    lock.Lock();
    EXPECT_TRUE(lock.IsHeld());
    std::atomic<bool> entered{false};
    std::thread other([&] {
        lock.Lock();
        entered = true;
        lock.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(entered.load());
    lock.Unlock();
    other.join();
    EXPECT_TRUE(entered.load());
    EXPECT_FALSE(lock.IsHeld());

    CriticalSection cs;
    long counter = 0;
    std::vector<std::thread> ts;
    for (int i = 0; i < 4; ++i)
        ts.emplace_back([&] {
            for (int k = 0; k < 1000; ++k)
            {
                LockGuard<CriticalSection> g(cs);
                ++counter;
            }
        });
    for (auto& t : ts)
        t.join();
    EXPECT_EQ(counter, 4000);
}
