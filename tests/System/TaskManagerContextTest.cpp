#include "System/Win32/cTaskManagerWin32.h"

#include "classlib/Carbon/OpenGL/COpenGLContext.h"
#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "host/HostGLContext.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

using Orn::cTaskManagerProcessWithData;
using Orn::cTaskManagerWin32;

namespace
{
struct Counter : Orn::cTaskManagerProcess
{
    std::atomic<int> runs{0};
    void MakeWork(void*) override { runs.fetch_add(1); }
};

std::atomic<int> s_HookCalls{0};
void (*s_DefaultHook)() = nullptr;

void CountingHook()
{
    s_HookCalls.fetch_add(1);
    s_DefaultHook();
}

void RunBatches(cTaskManagerWin32& manager, Counter& counter, int batches)
{
    for (int b = 0; b < batches; ++b)
    {
        for (int i = 0; i < 8; ++i)
        {
            cTaskManagerProcessWithData item;
            item.m_Process = &counter;
            manager.AddProcess(item);
        }
        manager.DoWork(true);
    }
}
} // namespace

TEST(cTaskManagerWin32, WorkersResetTheCurrentContextBeforeEveryBatch)
{
    ASSERT_NE(cTaskManagerWin32::s_WorkerContextHook, nullptr);
    s_DefaultHook = cTaskManagerWin32::s_WorkerContextHook;
    cTaskManagerWin32::s_WorkerContextHook = CountingHook;
    for (int workers : {1, 3})
    {
        s_HookCalls = 0;
        Counter counter;
        {
            cTaskManagerWin32 manager(workers + 1);
            RunBatches(manager, counter, 4);
            manager.Done();
        }
        EXPECT_EQ(counter.runs.load(), 32);
        // Once before each of the four batches and once before the wait that ends the thread.
        EXPECT_EQ(s_HookCalls.load(), workers * 5) << workers << " workers";
    }
    cTaskManagerWin32::s_WorkerContextHook = s_DefaultHook;
}

// The default hook really asks the OpenGL utilities: a context recorded as current on the main
// thread is no longer recorded once a worker ran. GL work runs in a child so that the EGL
// driver's lasting allocations stay out of the test program.
TEST(cTaskManagerWin32, DefaultHookClearsTheRecordedContext)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!Host::HostGLContext::IsAvailable())
            _exit(77);
        COpenGLContext context;
        if (!context.Create() || !COpenGLUtilities::SetCurrentContext(&context))
            _exit(1);
        if (COpenGLUtilities::GetCurrentContext() != &context)
            _exit(2);
        Counter counter;
        {
            cTaskManagerWin32 manager(3);
            RunBatches(manager, counter, 1);
            manager.Done();
        }
        _exit(COpenGLUtilities::GetCurrentContext() == nullptr && counter.runs.load() == 8 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "EGL has no display here (Mesa/llvmpipe or SDL offscreen needed)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
