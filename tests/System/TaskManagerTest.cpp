#include "System/OrnRandom.h"
#include "System/Win32/cTaskManagerWin32.h"
#include "System/cMultitask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using Orn::cTaskManagerProcessWithData;
using Orn::cTaskManagerWin32;

namespace
{
// Records which items ran, how often and in which order.
struct Recorder : Orn::cTaskManagerProcess
{
    std::mutex lock;
    std::vector<intptr_t> order;
    std::vector<std::atomic<int>>* hits = nullptr;
    cTaskManagerWin32* manager = nullptr;
    std::atomic<int> outsideParallel{0};

    void MakeWork(void* data) override
    {
        const auto id = reinterpret_cast<intptr_t>(data);
        if (manager != nullptr && !manager->GetInParallel())
            outsideParallel.fetch_add(1);
        if (hits != nullptr)
            (*hits)[static_cast<size_t>(id)].fetch_add(1);
        std::lock_guard<std::mutex> guard(lock);
        order.push_back(id);
    }
};

cTaskManagerProcessWithData Item(Orn::cTaskManagerProcess* p, intptr_t id)
{
    cTaskManagerProcessWithData item;
    item.m_Process = p;
    item.m_Data = reinterpret_cast<void*>(id);
    return item;
}
} // namespace

TEST(cTaskManagerWin32, OneProcessorRunsInReverseOrderOnTheCaller)
{
    for (bool useThreads : {false, true})
    {
        cTaskManagerWin32 manager(1);
        EXPECT_EQ(manager.GetThreadNum(), 0);
        Recorder r;
        r.manager = &manager;
        for (intptr_t id : {1, 2, 3})
            EXPECT_TRUE(manager.AddProcess(Item(&r, id)));
        EXPECT_FALSE(manager.GetInParallel());
        manager.DoWork(useThreads);
        EXPECT_EQ(r.order, (std::vector<intptr_t>{3, 2, 1}));
        EXPECT_EQ(r.outsideParallel.load(), 0) << "GetInParallel is true inside MakeWork";
        EXPECT_FALSE(manager.GetInParallel());
        EXPECT_EQ(manager.GetProcessNum(), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(manager.GetQueueEntry(i).m_Process, nullptr);
    }
}

TEST(cTaskManagerWin32, EveryItemRunsExactlyOnceWithAnyWorkerCount)
{
    for (int workers : {0, 1, 3})
    {
        cTaskManagerWin32 manager(workers + 1);
        EXPECT_EQ(manager.GetThreadNum(), workers);
        for (int items : {0, 1, 2, 5, 1000})
        {
            for (bool useThreads : {true, false})
            {
                std::vector<std::atomic<int>> hits(static_cast<size_t>(items));
                Recorder r;
                r.hits = &hits;
                r.manager = &manager;
                for (int i = 0; i < items; ++i)
                    manager.AddProcess(Item(&r, i));
                manager.DoWork(useThreads);
                for (int i = 0; i < items; ++i)
                    ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1)
                        << workers << " workers, " << items << " items, item " << i;
                EXPECT_EQ(manager.GetProcessNum(), 0);
                EXPECT_EQ(r.outsideParallel.load(), 0);
            }
        }
    }
}

TEST(cTaskManagerWin32, DoneRunsItemsStillQueued)
{
    for (int workers : {0, 2})
    {
        Recorder r;
        {
            cTaskManagerWin32 manager(workers + 1);
            manager.AddProcess(Item(&r, 7));
            manager.AddProcess(Item(&r, 8));
        }
        std::sort(r.order.begin(), r.order.end());
        EXPECT_EQ(r.order, (std::vector<intptr_t>{7, 8})) << workers << " workers";
    }
}

TEST(cTaskManagerWin32, FullQueueRefusesItems)
{
    auto manager = std::make_unique<cTaskManagerWin32>(1);
    Recorder r;
    for (int i = 0; i < cTaskManagerWin32::kMaxProcesses; ++i)
        ASSERT_TRUE(manager->AddProcess(Item(&r, i)));
    EXPECT_FALSE(manager->AddProcess(Item(&r, -1)));
    EXPECT_EQ(manager->GetProcessNum(), cTaskManagerWin32::kMaxProcesses);
    manager->DoWork(false);
    EXPECT_EQ(r.order.size(), static_cast<size_t>(cTaskManagerWin32::kMaxProcesses));
    EXPECT_EQ(r.order.front(), cTaskManagerWin32::kMaxProcesses - 1);
}

TEST(cMultitask, SingletonUsesOneProcessor)
{
    EXPECT_EQ(Orn::GetProcNum(), 1);
    Orn::cMultitask* multitask = Orn::cMultitask::InstancePtr();
    EXPECT_EQ(multitask->GetThreadNum(), 0);
    Recorder r;
    multitask->AddProcess(Item(&r, 1));
    multitask->DoWork(true);
    EXPECT_EQ(r.order, (std::vector<intptr_t>{1}));
    Orn::cMultitask::ResetInstance();
}

namespace
{
// Notes which generator each item drew from.
struct RandomProbe : Orn::cTaskManagerProcess
{
    std::mutex lock;
    std::vector<CRandom*> generators;
    void MakeWork(void*) override
    {
        CRandom* g = &Orn::ThreadRandom::Select(0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::lock_guard<std::mutex> guard(lock);
        generators.push_back(g);
    }
};
} // namespace

TEST(cTaskManagerWin32, WorkersDrawFromTheirOwnRandomSlots)
{
    Orn::ThreadRandom::Init();
    RandomProbe probe;
    {
        cTaskManagerWin32 manager(4);
        for (int i = 0; i < 64; ++i)
            manager.AddProcess(Item(&probe, i));
        manager.DoWork(true);
    }
    int fromSlots = 0;
    for (CRandom* g : probe.generators)
        if (g != &Orn::error_random)
            ++fromSlots;
    EXPECT_EQ(probe.generators.size(), 64u);
    EXPECT_GT(fromSlots, 0) << "registered workers use their own generators";
    EXPECT_EQ(Orn::ThreadRandom::m_MaxRandomIndex.load(), 0) << "workers unregister when they end";
    Orn::ThreadRandom::Deinit();
}
