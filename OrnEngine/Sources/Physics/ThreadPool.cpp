#include "Physics/ThreadPool.h"

#include "Physics/CriticalSection.h"
#include "winapi/System/HandleAPI.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"
#include "winapi/WinTypes.h"

namespace Dyn {

struct ThreadPool::Impl
{
    CriticalSection lock;                              // the queue and the choice of a slot
    HANDLE semaphore = nullptr;                        // one count per queued task
    HANDLE doneEvents[kBatchSlots] = {};               // auto-reset, one per batch slot
    std::atomic<int32_t> remaining[kBatchSlots] = {};  // unfinished tasks per slot
    // A slot stays taken until its submitter has consumed the done event, so a second
    // submitter can never share the (auto-reset) event of a batch that just finished.
    bool slotTaken[kBatchSlots] = {};
    std::atomic<bool> shouldTerminate{false};          // this pool's own stop flag
    std::vector<Task*> queue;                          // a stack: the last task pushed runs first
    std::vector<HANDLE> threads;

    bool GetTask(Task*& task)
    {
        WaitForSingleObject(semaphore, INFINITE);
        if (shouldTerminate.load())
            return false;
        LockGuard<CriticalSection> guard(lock);
        if (queue.empty())
            return false;
        task = queue.back();
        queue.pop_back();
        return true;
    }

    static DWORD WINAPI PoolRun(LPVOID param)
    {
        Impl* self = static_cast<Impl*>(param);
        Task* task = nullptr;
        while (self->GetTask(task))
        {
            task->Run();
            if (self->remaining[task->slot].fetch_sub(1) == 1)
                SetEvent(self->doneEvents[task->slot]);
        }
        return 0;
    }
};

ThreadPool::ThreadPool(int32_t numThreads) : m_impl(std::make_unique<Impl>())
{
    m_impl->semaphore = CreateSemaphoreA(nullptr, 0, kMaxQueued, nullptr);
    for (HANDLE& e : m_impl->doneEvents)
        e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    SetNumThreads(numThreads < 0 ? 0u : uint32_t(numThreads));
}

ThreadPool::~ThreadPool()
{
    StopWorkers();
    for (HANDLE e : m_impl->doneEvents)
        if (e)
            CloseHandle(e);
    if (m_impl->semaphore)
        CloseHandle(m_impl->semaphore);
}

void ThreadPool::StopWorkers()
{
    if (m_impl->threads.empty())
        return;
    m_impl->shouldTerminate = true;
    ReleaseSemaphore(m_impl->semaphore, LONG(m_impl->threads.size()), nullptr);
    // Joined, never abandoned: a later pool or scene cannot meet a worker of this one.
    for (HANDLE t : m_impl->threads)
    {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
    m_impl->threads.clear();
    m_impl->shouldTerminate = false;
}

void ThreadPool::SetNumThreads(uint32_t n)
{
    StopWorkers();
    m_numThreads = 0;
    if (!m_impl->semaphore)
        return;
    for (uint32_t i = 0; i < n; ++i)
    {
        DWORD id = 0;
        HANDLE t = CreateThread(nullptr, 0, &Impl::PoolRun, m_impl.get(), 0, &id);
        if (!t)
            break;
        SetThreadPriority(t, THREAD_PRIORITY_HIGHEST);
        m_impl->threads.push_back(t);
        ++m_numThreads;
    }
}

void ThreadPool::AddTasks(Task* const* tasks, int32_t n)
{
    if (n <= 0 || !tasks)
        return;
    auto runHere = [tasks, n] {
        for (int32_t i = n - 1; i >= 0; --i)
            tasks[i]->Run();
    };
    if (m_impl->threads.empty())
    {
        runHere();
        return;
    }
    int k = 0;
    {
        LockGuard<CriticalSection> guard(m_impl->lock);
        while (k < kBatchSlots && m_impl->slotTaken[k])
            ++k;
        // No free slot or no room under the semaphore's maximum: the batch runs here instead.
        if (k == kBatchSlots || m_impl->queue.size() + size_t(n) > size_t(kMaxQueued))
            k = -1;
        else
        {
            for (int32_t i = 0; i < n; ++i)
            {
                tasks[i]->slot = k;
                m_impl->queue.push_back(tasks[i]);
            }
            m_impl->slotTaken[k] = true;
            m_impl->remaining[k] = n;
            ReleaseSemaphore(m_impl->semaphore, n, nullptr);
        }
    }
    if (k < 0)
    {
        runHere();
        return;
    }
    WaitForSingleObject(m_impl->doneEvents[k], INFINITE);
    LockGuard<CriticalSection> guard(m_impl->lock);
    m_impl->slotTaken[k] = false;
}

} // namespace Dyn
