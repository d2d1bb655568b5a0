#include "System/Win32/cTaskManagerWin32.h"

#include "System/OrnDebug.h"
#include "System/OrnRandom.h"
#include "System/cEvent.h"

#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "winapi/System/CHObject.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"

namespace Orn
{

std::atomic<int32_t> cTaskManager::m_InParallel{0};

namespace
{
// Workers draw through the display's shared OpenGL context; none recorded as current.
void MakeSharedContextCurrent()
{
    COpenGLUtilities::SetCurrentContext(nullptr);
}
} // namespace

void (*cTaskManagerWin32::s_WorkerContextHook)() = MakeSharedContextCurrent;

int GetProcNum()
{
    return 1;
}

namespace
{
DWORD WINAPI ThreadEntry(LPVOID parameter)
{
    return TaskManagerThreadProc(parameter);
}
} // namespace

uint32_t TaskManagerThreadProc(void* taskManager)
{
    static_cast<cTaskManager*>(taskManager)->ThreadProc();
    return 0;
}

cTaskManagerWin32::cTaskManagerWin32(int32_t processorCount)
{
    Init(processorCount < 0 ? GetProcNum() : processorCount);
}

cTaskManagerWin32::~cTaskManagerWin32()
{
    Done();
}

void cTaskManagerWin32::Init(int32_t processorCount)
{
    m_Running = 0;
    m_Quit = 0;
    m_ThreadNum = processorCount - 1;
    m_ProcessNum = 0;
    for (auto& entry : m_Processes)
        entry = cTaskManagerProcessWithData();
    if (m_ThreadNum <= 0)
    {
        m_ThreadNum = 0;
        return;
    }
    m_Threads = new void*[m_ThreadNum];
    m_ThreadIDs = new uint32_t[m_ThreadNum];
    m_StartEvents = new cEvent*[m_ThreadNum];
    m_DoneEvents = new cEvent*[m_ThreadNum];
    for (int32_t i = 0; i < m_ThreadNum; ++i)
    {
        m_StartEvents[i] = cEvent::Create(true);
        m_DoneEvents[i] = cEvent::Create(true);
        m_DoneEvents[i]->Signal();
        DWORD id = 0;
        m_Threads[i] = CreateThread(nullptr, 0, ThreadEntry, this, CREATE_SUSPENDED, &id);
        m_ThreadIDs[i] = id;
        SetThreadPriority(m_Threads[i], THREAD_PRIORITY_HIGHEST);
    }
}

bool cTaskManagerWin32::AddProcess(cTaskManagerProcessWithData item)
{
    const int32_t n = m_ProcessNum.load(std::memory_order_relaxed);
    if (n >= kMaxProcesses || n < 0)
    {
        debugPrintf("cTaskManagerWin32::AddProcess: queue full (%d items)", n);
        return false;
    }
    m_Processes[n] = item;
    m_ProcessNum.store(n + 1, std::memory_order_release);
    return true;
}

void cTaskManagerWin32::SignalStart()
{
    for (int32_t i = 0; i < m_ThreadNum; ++i)
    {
        m_DoneEvents[i]->Reset();
        m_StartEvents[i]->Signal();
    }
}

void cTaskManagerWin32::DoWork(bool useThreads)
{
    EnterParallel();
    m_Running.store(1, std::memory_order_release);
    if (useThreads && m_ThreadNum > 0)
    {
        SignalStart();
        for (int32_t i = 0; i < m_ThreadNum; ++i)
            ResumeThread(m_Threads[i]);
    }
    else
    {
        for (int32_t i = 0; i < m_ThreadNum; ++i)
            m_DoneEvents[i]->Signal();
    }
    MainThreadProc();
    m_Running.store(0, std::memory_order_release);
    ExitParallel();
}

void cTaskManagerWin32::ClaimAndRun()
{
    int32_t n = m_ProcessNum.fetch_sub(1, std::memory_order_acq_rel) - 1;
    while (n >= 0)
    {
        cTaskManagerProcessWithData& entry = m_Processes[n];
        if (entry.m_Process != nullptr)
            entry.m_Process->MakeWork(entry.m_Data);
        entry = cTaskManagerProcessWithData();
        n = m_ProcessNum.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
    // This participant decremented once too often.
    m_ProcessNum.fetch_add(1, std::memory_order_acq_rel);
}

void cTaskManagerWin32::MainThreadProc()
{
    ClaimAndRun();
    for (int32_t i = 0; i < m_ThreadNum; ++i)
        m_DoneEvents[i]->Wait();
}

void cTaskManagerWin32::ThreadProc()
{
    ThreadRandom::RegisterThisThread();
    const uint32_t self = GetCurrentThreadId();
    int32_t index = -1;
    for (int32_t i = 0; i < m_ThreadNum; ++i)
        if (m_ThreadIDs[i] == self)
            index = i;
    if (index < 0)
    {
        ThreadRandom::UnregisterThisThread();
        return;
    }
    for (;;)
    {
        if (s_WorkerContextHook != nullptr)
            s_WorkerContextHook();
        m_StartEvents[index]->Wait();
        m_StartEvents[index]->Reset();
        if (m_Quit.load(std::memory_order_acquire) != 0)
        {
            m_DoneEvents[index]->Signal();
            ThreadRandom::UnregisterThisThread();
            return;
        }
        ClaimAndRun();
        m_DoneEvents[index]->Signal();
    }
}

void cTaskManagerWin32::Done()
{
    if (m_Quit.load() != 0 && m_Threads == nullptr)
    {
        // Already done; only items queued since then remain.
        DoWork(false);
        return;
    }
    for (int32_t i = 0; i < m_ThreadNum; ++i)
        m_DoneEvents[i]->Wait();
    m_Quit.store(1, std::memory_order_release);
    DoWork(true);
    // Each worker is joined on its own: a wait on several thread handles only polls them.
    for (int32_t i = 0; i < m_ThreadNum; ++i)
        WaitForSingleObject(m_Threads[i], INFINITE);
    for (int32_t i = 0; i < m_ThreadNum; ++i)
    {
        CloseHandle(m_Threads[i]);
        delete m_StartEvents[i];
        delete m_DoneEvents[i];
        m_StartEvents[i] = nullptr;
        m_DoneEvents[i] = nullptr;
    }
    delete[] m_Threads;
    delete[] m_ThreadIDs;
    delete[] m_StartEvents;
    delete[] m_DoneEvents;
    m_Threads = nullptr;
    m_ThreadIDs = nullptr;
    m_StartEvents = nullptr;
    m_DoneEvents = nullptr;
    m_ThreadNum = 0;
}

} // namespace Orn
