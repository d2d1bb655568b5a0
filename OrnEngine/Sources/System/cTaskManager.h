#pragma once

// The task manager: runs a batch of independent work items (a work object and a data pointer)
// to completion, on the calling thread and, where there are workers, on worker threads that
// claim items from one shared queue.

#include <atomic>
#include <cstdint>

namespace Orn
{

// A work object; most are lazy singletons with this class as their first base.
class cTaskManagerProcess
{
public:
    virtual ~cTaskManagerProcess() = default;
    virtual void MakeWork(void* data) { (void)data; }
};

struct cTaskManagerProcessWithData
{
    cTaskManagerProcess* m_Process = nullptr;
    void* m_Data = nullptr;
};

class cTaskManager
{
public:
    virtual ~cTaskManager() = default;

    // Queues one item; false when the queue is full (the item is refused, nothing written).
    virtual bool AddProcess(cTaskManagerProcessWithData item) = 0;
    // Runs every queued item exactly once; with useThreads false only the calling thread works.
    virtual void DoWork(bool useThreads) = 0;
    virtual void ThreadProc() = 0;
    // True while a batch runs (code inside work items defers hierarchy changes then).
    virtual bool GetInParallel() const { return false; }
    // The number of workers is fixed when the task manager is made.
    virtual void SetThreadNum(int count) { (void)count; }

    static void EnterParallel() { m_InParallel.fetch_add(1, std::memory_order_acq_rel); }
    static void ExitParallel() { m_InParallel.fetch_sub(1, std::memory_order_acq_rel); }

    static std::atomic<int32_t> m_InParallel;
};

// The number of processors to use: 1 on this platform (no worker threads).
int GetProcNum();

} // namespace Orn
