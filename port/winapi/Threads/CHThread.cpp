#include "winapi/Threads/CHThread.h"

#include "classlib/Threads/CPThread.h"

#include <map>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Identifier table: 32-bit ids handed out in order (0 means "no thread").
struct ThreadTable {
    std::mutex lock;
    std::map<DWORD, CHThread*> byId;
    DWORD nextId = 1;
};

ThreadTable& GetThreadTable() {
    static ThreadTable* table = new ThreadTable; // never freed: exit-time code may ask
    return *table;
}

thread_local CHThread* t_current = nullptr;

bool IsProcessInitialThread() {
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

// Holds the running thread's own reference to its object and gives it up when the thread
// ends, by return or by ExitThread.
struct RunGuard {
    CHThread* object;
    ~RunGuard() {
        t_current = nullptr;
        object->Release();
    }
};
} // namespace

CHThread::CHThread(std::u16string_view name) : CHSyncObject(kHandleThread, name) {
    ThreadTable& table = GetThreadTable();
    std::lock_guard<std::mutex> guard(table.lock);
    do {
        mId = table.nextId++;
    } while (mId == 0 || table.byId.count(mId) != 0);
    table.byId[mId] = this;
}

CHThread::~CHThread() {
    {
        ThreadTable& table = GetThreadTable();
        std::lock_guard<std::mutex> guard(table.lock);
        table.byId.erase(mId);
    }
    delete mThread; // detaches a thread that was never joined
}

void CHThread::Create(LPTHREAD_START_ROUTINE routine, bool returnsValue, LPVOID parameter,
                      uint32_t flags, uint32_t stackSize) {
    if (mThread)
        return;
    mReturnsValue = returnsValue;
    mRoutine = routine;
    mParameter = parameter;
    mExitCode = 0;
    // The thread's own reference keeps this object alive while the routine runs, so that
    // closing the handle early never frees it under the thread.
    Retain();
    // The thread starts held at its gate and is let go only once mThread is stored, so that a
    // routine calling ExitThread at once finds its wrapper (and never races with this store).
    mThread = new CPThread(&CHThread::StaticRunThread, this, flags | CPThread::kSuspendedFlags, stackSize);
    if (!mThread->HasThread()) {
        Release();
        return;
    }
    if ((flags & CPThread::kSuspendedFlags) == 0)
        mThread->Resume();
}

void* CHThread::StaticRunThread(void* object) {
    CHThread* self = static_cast<CHThread*>(object);
    RunGuard guard{self};
    t_current = self;
    if (self->mReturnsValue) {
        self->mExitCode = self->mRoutine ? self->mRoutine(self->mParameter) : 0;
    } else if (self->mRoutine) {
        self->mRoutine(self->mParameter);
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(self->mExitCode));
}

void CHThread::Resume() {
    if (mThread)
        mThread->Resume();
}

void CHThread::WaitForExit() {
    if (!mThread || mIsMain)
        return;
    std::lock_guard<std::mutex> guard(mJoinLock);
    void* result = mThread->Join();
    mExitCode = static_cast<DWORD>(reinterpret_cast<uintptr_t>(result));
}

void CHThread::ExitThread(DWORD exitCode) {
    if (!mThread || mIsMain || t_current != this || !mThread->IsRunning())
        return;
    mExitCode = exitCode;
    mThread->Exit(reinterpret_cast<void*>(static_cast<uintptr_t>(exitCode)));
}

bool CHThread::HasEnded() const {
    return mThread && !mIsMain && mThread->IsJoined();
}

CHThread* CHThread::GetMainThread() {
    static CHThread* s_main = [] {
        CHThread* main = new CHThread(u"CHThread_Main");
        main->mIsMain = true;
        main->mThread = new CPThread;
        main->mThread->SetToCurrentThread();
        return main;
    }();
    return s_main;
}

CHThread* CHThread::CurrentCHThread() {
    if (t_current)
        return t_current;
    if (IsProcessInitialThread()) {
        t_current = GetMainThread();
        return t_current;
    }
    return nullptr;
}

CHThread* CHThread::AcquireById(DWORD id) {
    ThreadTable& table = GetThreadTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.byId.find(id);
    if (it == table.byId.end() || !it->second->RetainIfAlive())
        return nullptr;
    return it->second;
}
