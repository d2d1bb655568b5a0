#pragma once
// Win32 thread: runs a thread routine on a CPThread. Each thread object has a 32-bit
// identifier from the layer's thread table; GetCurrentThreadId answers it for the calling
// thread. The process's initial thread is the main thread ("CHThread_Main").

#include "winapi/Threads/CHSyncObject.h"

#include <mutex>
#include <pthread.h>

class CPThread;

class CHThread : public CHSyncObject {
public:
    explicit CHThread(std::u16string_view name);
    ~CHThread() override;

    // Starts the thread; flags bit 0 or 1 hold it at its start gate until Resume.
    void Create(LPTHREAD_START_ROUTINE routine, bool returnsValue, LPVOID parameter,
                uint32_t flags, uint32_t stackSize);
    void Resume();
    // Joins the thread and stores its result as the exit code. Returns at once for the main
    // thread and for a thread that was never started.
    void WaitForExit();
    // Ends the calling thread with the code, when it runs a routine of this object.
    void ExitThread(DWORD exitCode);

    DWORD GetId() const { return mId; }
    DWORD GetExitCode() const { return mExitCode; }
    bool HasEnded() const;

    static void* StaticRunThread(void* object);
    // The main-thread object, made on first need and kept for the process.
    static CHThread* GetMainThread();
    // The calling thread's object: its own for threads made here, the main-thread object on
    // the process's initial thread, else null.
    static CHThread* CurrentCHThread();
    // The live thread object with that identifier, with one reference for the caller, or null.
    static CHThread* AcquireById(DWORD id);

private:
    CPThread* mThread = nullptr;
    bool mReturnsValue = false;
    LPTHREAD_START_ROUTINE mRoutine = nullptr;
    LPVOID mParameter = nullptr;
    DWORD mExitCode = 0;
    DWORD mId = 0;
    bool mIsMain = false;
    std::mutex mJoinLock; // one join at a time, however many threads wait
};
