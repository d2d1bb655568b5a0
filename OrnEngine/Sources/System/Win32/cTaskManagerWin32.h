#pragma once

// The task manager over the Windows API layer's threads and the engine's events. Workers are
// processor count - 1; each has a start event (manual reset, set to start one cycle) and a
// done event (manual reset, set while idle). Items are claimed from the highest index down by
// one atomic decrement each, so on one thread they run in reverse order of addition.

#include "System/cTaskManager.h"

#include <atomic>
#include <cstdint>

namespace Orn
{

class cEvent;

class cTaskManagerWin32 : public cTaskManager
{
public:
    static constexpr int32_t kMaxProcesses = 10000;

    // The processor count; -1 asks GetProcNum(). Tests pass 1 + the worker count they want.
    explicit cTaskManagerWin32(int32_t processorCount);
    ~cTaskManagerWin32() override;

    cTaskManagerWin32(const cTaskManagerWin32&) = delete;
    cTaskManagerWin32& operator=(const cTaskManagerWin32&) = delete;

    void Init(int32_t processorCount);
    bool AddProcess(cTaskManagerProcessWithData item) override;
    void DoWork(bool useThreads) override;
    void ThreadProc() override;
    bool GetInParallel() const override { return m_Running.load(std::memory_order_acquire) > 0; }
    // Stops the workers (running every item still queued first) and releases them.
    void Done();

    int32_t GetThreadNum() const { return m_ThreadNum; }
    int32_t GetProcessNum() const { return m_ProcessNum.load(std::memory_order_acquire); }
    const cTaskManagerProcessWithData& GetQueueEntry(int32_t i) const { return m_Processes[i]; }

    // Run by each worker before every cycle; by default makes the display's shared OpenGL
    // context current on the worker (COpenGLUtilities::SetCurrentContext with null). Null:
    // nothing to do.
    static void (*s_WorkerContextHook)();

private:
    void SignalStart();
    void MainThreadProc();
    void ClaimAndRun();

    void** m_Threads = nullptr;
    uint32_t* m_ThreadIDs = nullptr;
    cEvent** m_StartEvents = nullptr;
    cEvent** m_DoneEvents = nullptr;
    int32_t m_ThreadNum = 0;
    std::atomic<int32_t> m_Running{0};
    std::atomic<int32_t> m_Quit{0};
    std::atomic<int32_t> m_ProcessNum{0};
    cTaskManagerProcessWithData m_Processes[kMaxProcesses];
};

// The thread entry routine handed to CreateThread: runs ThreadProc of the task manager.
uint32_t TaskManagerThreadProc(void* taskManager);

} // namespace Orn
