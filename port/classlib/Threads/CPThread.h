#pragma once
// One POSIX thread that can be created suspended (held at a start gate until Resume), resumed,
// joined and exited. Threads are joined or detached, never cancelled.

#include <cstdint>
#include <memory>
#include <pthread.h>

class CPThread {
public:
    typedef void* (*EntryProc)(void*);

    // Creation flags: either of the two lowest bits creates the thread suspended.
    static constexpr uint32_t kSuspendedFlags = 0x3;

    // Describes no thread; SetToCurrentThread binds it to the calling one.
    CPThread();
    // Starts a thread running entry(argument); stackSize 0 keeps the default stack.
    CPThread(EntryProc entry, void* argument, uint32_t flags, uint32_t stackSize);
    virtual ~CPThread();

    CPThread(const CPThread&) = delete;
    CPThread& operator=(const CPThread&) = delete;

    // Opens the start gate of a suspended thread; nothing for a running one.
    void Resume();
    // Waits for the thread the first time; afterwards returns the remembered result. A thread
    // bound with SetToCurrentThread (not started here) is never joined: the result is returned.
    void* Join();
    // Ends the calling thread with the value, only while it runs this wrapper's entry function.
    void Exit(void* value);
    // Binds an empty wrapper to the calling thread.
    void SetToCurrentThread();

    bool IsRunning() const;
    bool IsSuspended() const;
    bool HasThread() const { return mHasThread; }
    bool IsJoined() const { return mJoined; }
    pthread_t GetThread() const { return mThread; }
    void* GetResult() const { return mResult; }

    // The thread's name as the system shows it (at most 15 characters are kept).
    void SetName(const char* name);

    struct State;

private:
    static void* StaticEntry(void* state);

    pthread_t mThread{};
    bool mHasThread = false;
    bool mCreated = false; // started by this wrapper (not bound to an existing thread)
    bool mJoined = false;
    void* mResult = nullptr;
    std::shared_ptr<State> mState;
};
