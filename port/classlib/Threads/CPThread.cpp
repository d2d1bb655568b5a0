#include "classlib/Threads/CPThread.h"

#include "host/HostThreads.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <unistd.h> // PTHREAD_STACK_MIN may be sysconf(_SC_THREAD_STACK_MIN)

// Shared between the wrapper and its thread, so that either may go first.
struct CPThread::State {
    EntryProc entry = nullptr;
    void* argument = nullptr;
    void* result = nullptr;
    std::atomic<bool> running{false};
    std::atomic<bool> finished{false};
    pthread_t thread{};

    // Start gate of a suspended thread.
    pthread_mutex_t gateLock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t gateCond = PTHREAD_COND_INITIALIZER;
    bool gateOpen = true;
    bool abandoned = false; // the wrapper went away before Resume: end without running

    ~State() {
        pthread_cond_destroy(&gateCond);
        pthread_mutex_destroy(&gateLock);
    }
};

namespace {
thread_local CPThread::State* t_runningState = nullptr;
} // namespace

CPThread::CPThread() = default;

CPThread::CPThread(EntryProc entry, void* argument, uint32_t flags, uint32_t stackSize)
    : mState(std::make_shared<State>()) {
    mState->entry = entry;
    mState->argument = argument;
    mState->gateOpen = (flags & kSuspendedFlags) == 0;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0) {
        size_t size = stackSize;
        if (size < static_cast<size_t>(PTHREAD_STACK_MIN))
            size = PTHREAD_STACK_MIN;
        pthread_attr_setstacksize(&attributes, size);
    }
    // The thread owns one reference to the shared state for as long as it runs.
    auto* hold = new std::shared_ptr<State>(mState);
    if (pthread_create(&mThread, &attributes, &CPThread::StaticEntry, hold) == 0) {
        mHasThread = true;
        mCreated = true;
        mState->thread = mThread;
    } else {
        delete hold;
    }
    pthread_attr_destroy(&attributes);
}

CPThread::~CPThread() {
    if (!mCreated)
        return;
    if (IsSuspended()) {
        // Never resumed: let the thread end at its gate without running the entry.
        pthread_mutex_lock(&mState->gateLock);
        mState->abandoned = true;
        mState->gateOpen = true;
        pthread_cond_broadcast(&mState->gateCond);
        pthread_mutex_unlock(&mState->gateLock);
    }
    if (!mJoined)
        pthread_detach(mThread);
}

void* CPThread::StaticEntry(void* holdPointer) {
    auto* hold = static_cast<std::shared_ptr<State>*>(holdPointer);
    std::shared_ptr<State> state = *hold;
    delete hold;

    // Whatever pinning the creating thread has, the new one may run wherever the process may.
    HostThreads::TakeStartProcessors();

    pthread_mutex_lock(&state->gateLock);
    while (!state->gateOpen)
        pthread_cond_wait(&state->gateCond, &state->gateLock);
    const bool abandoned = state->abandoned;
    pthread_mutex_unlock(&state->gateLock);
    if (abandoned) {
        state->finished.store(true);
        return nullptr;
    }

    // Marks the state finished also when the entry leaves through Exit.
    struct Finish {
        State* s;
        ~Finish() {
            s->running.store(false);
            s->finished.store(true);
            t_runningState = nullptr;
        }
    } finish{state.get()};

    state->running.store(true);
    t_runningState = state.get();
    state->result = state->entry(state->argument);
    return state->result;
}

void CPThread::Resume() {
    if (!mState)
        return;
    pthread_mutex_lock(&mState->gateLock);
    mState->gateOpen = true;
    pthread_cond_broadcast(&mState->gateCond);
    pthread_mutex_unlock(&mState->gateLock);
}

void* CPThread::Join() {
    if (mJoined)
        return mResult;
    if (!mCreated || !mHasThread)
        return mResult;
    if (pthread_equal(mThread, pthread_self()))
        return mResult; // a thread cannot wait for itself
    void* value = nullptr;
    if (pthread_join(mThread, &value) == 0) {
        mResult = value;
        mJoined = true;
    }
    return mResult;
}

void CPThread::Exit(void* value) {
    if (!mState || !mHasThread)
        return;
    if (t_runningState != mState.get() || !mState->running.load())
        return;
    mState->result = value;
    pthread_exit(value);
}

void CPThread::SetToCurrentThread() {
    if (mHasThread)
        return;
    mThread = pthread_self();
    mHasThread = true;
}

bool CPThread::IsRunning() const {
    return mState && mState->running.load();
}

bool CPThread::IsSuspended() const {
    if (!mState)
        return false;
    pthread_mutex_lock(&mState->gateLock);
    const bool closed = !mState->gateOpen;
    pthread_mutex_unlock(&mState->gateLock);
    return closed;
}

void CPThread::SetName(const char* name) {
    if (!mHasThread || !name)
        return;
    char shortName[16];
    std::strncpy(shortName, name, sizeof(shortName) - 1);
    shortName[sizeof(shortName) - 1] = '\0';
    pthread_setname_np(mThread, shortName);
}
