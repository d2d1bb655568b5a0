#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Carbon/Graphics/CDisplayRef.h"
#include "classlib/Carbon/OpenGL/COpenGLContext.h"
#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "classlib/System/CSoftwareUpdate.h"
#include "host/HostGLContext.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kSkip = 77;

std::string Narrow(const CString& s) { return s.GetStdString(); }

// EGL drivers keep allocations for the life of the process; GL work runs in a child so the
// sanitizers of the test program see none of them. The child answers 0, kSkip without any EGL
// display, or the number of the failed check.
int RunInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (!Host::HostGLContext::IsAvailable())
            _exit(kSkip);
        _exit(body());
    }
    if (child < 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -2;
    return WEXITSTATUS(status);
}

#define CHILD_CHECK(n, condition)                                                         \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "check %d failed: %s\n", n, #condition);                 \
            return n;                                                                     \
        }                                                                                 \
    } while (0)

#define EXPECT_CHILD_PASSES(...)                                                          \
    do {                                                                                  \
        const int result = RunInChild(__VA_ARGS__);                                       \
        if (result == kSkip)                                                              \
            GTEST_SKIP() << "EGL has no display here (Mesa/llvmpipe or SDL offscreen needed)"; \
        EXPECT_EQ(result, 0) << "failed check in the child (see its stderr)";             \
    } while (0)

CDisplayRef MainDisplay() { return CDisplayRef(CDisplayRef::GetMainDevice()); }

} // namespace

TEST(COpenGLUtilities, SetCurrentContextWithoutContextsRecordsNone)
{
    ASSERT_EQ(COpenGLContext::GetSharedContext(), nullptr);
    EXPECT_TRUE(COpenGLUtilities::SetCurrentContext(nullptr));
    EXPECT_EQ(COpenGLUtilities::GetCurrentContext(), nullptr);
    // A context that was never created cannot be made current and leaves the record alone.
    COpenGLContext uncreated;
    EXPECT_FALSE(COpenGLUtilities::SetCurrentContext(&uncreated));
    EXPECT_EQ(COpenGLUtilities::GetCurrentContext(), nullptr);
}

TEST(COpenGLUtilities, SetCurrentContextRecordsAndNullMakesTheSharedContextCurrent)
{
    EXPECT_CHILD_PASSES([] {
        COpenGLContext context;
        CHILD_CHECK(1, context.Create());
        CHILD_CHECK(2, COpenGLUtilities::SetCurrentContext(&context));
        CHILD_CHECK(3, COpenGLUtilities::GetCurrentContext() == &context);
        CHILD_CHECK(4, context.IsCurrent());
        // No shared context: nothing recorded, the answer is true.
        CHILD_CHECK(5, COpenGLUtilities::SetCurrentContext(nullptr));
        CHILD_CHECK(6, COpenGLUtilities::GetCurrentContext() == nullptr);

        COpenGLContext shared;
        CHILD_CHECK(7, shared.Create());
        COpenGLContext::SetSharedContext(&shared);
        CHILD_CHECK(8, COpenGLUtilities::SetCurrentContext(&context));
        CHILD_CHECK(9, COpenGLUtilities::SetCurrentContext(nullptr));
        CHILD_CHECK(10, shared.IsCurrent());
        CHILD_CHECK(11, COpenGLUtilities::GetCurrentContext() == nullptr);

        // One owner at a time: another thread cannot take the shared context while this one
        // holds it, and says so.
        bool otherResult = true;
        std::thread other([&] { otherResult = COpenGLUtilities::SetCurrentContext(nullptr); });
        other.join();
        CHILD_CHECK(12, !otherResult);
        COpenGLContext::SetSharedContext(nullptr);
        return 0;
    });
}

TEST(COpenGLUtilities, RendererComesFromAScratchContextAndThePreviousOneReturns)
{
    EXPECT_CHILD_PASSES([] {
        // Nothing current before: a renderer, and nothing current after.
        const CString renderer = COpenGLUtilities::GetGraphicsCardRenderer(MainDisplay());
        std::fprintf(stderr, "renderer: %s\n", Narrow(renderer).c_str());
        CHILD_CHECK(1, renderer.IsNotEmpty());
        CHILD_CHECK(2, Host::HostGLContext::SaveCurrent().context == nullptr);
        CHILD_CHECK(3, COpenGLUtilities::GetCurrentContext() == nullptr);

        // The library's own current context comes back, recorded as before.
        COpenGLContext context;
        CHILD_CHECK(4, context.Create());
        CHILD_CHECK(5, COpenGLUtilities::SetCurrentContext(&context));
        CHILD_CHECK(6, Narrow(COpenGLUtilities::GetGraphicsCardRenderer(MainDisplay())) == Narrow(renderer));
        CHILD_CHECK(7, context.IsCurrent());
        CHILD_CHECK(8, COpenGLUtilities::GetCurrentContext() == &context);

        // A host context the library does not know (a window's own) comes back too.
        std::unique_ptr<Host::HostGLContext> foreign(Host::HostGLContext::Create());
        CHILD_CHECK(9, foreign != nullptr && foreign->MakeCurrent());
        // No display and no screen device: no scratch context, an empty name.
        CDisplayManager::RemoveAllModules();
        CHILD_CHECK(10, COpenGLUtilities::GetGraphicsCardRenderer(CDisplayRef()).IsEmpty());
        CHILD_CHECK(11, COpenGLUtilities::GetGraphicsCardRenderer(MainDisplay()).IsNotEmpty());
        CHILD_CHECK(12, foreign->IsCurrent());

        // The scratch context is made once per display and kept.
        COpenGLContext* scratch = COpenGLUtilities::GetScratchContext(MainDisplay());
        CHILD_CHECK(13, scratch != nullptr && scratch == COpenGLUtilities::GetScratchContext(MainDisplay()));
        CHILD_CHECK(14, !scratch->IsCurrent());
        return 0;
    });
}

TEST(CDisplayManager, TotalVRAMIsNeverZeroAndSaturates)
{
    EXPECT_CHILD_PASSES([] {
        CDisplayRef display = MainDisplay();
        CHILD_CHECK(1, CDisplayManager::GetTotalVRAM(display) != 0);
        // Without any display the configured default answers.
        CDisplayRef none;
        CHILD_CHECK(2, CDisplayManager::GetTotalVRAM(none) == COpenGLUtilities::GetDefaultVideoMemory());

        struct Case {
            uint64_t configured;
            uint32_t expected;
        };
        const Case cases[] = {
            {uint64_t(256) << 20, 256u << 20},
            {(uint64_t(4) << 30) - 1, 0xFFFFFFFFu},
            {uint64_t(4) << 30, 0xFFFFFFFFu},
            {uint64_t(48) << 30, 0xFFFFFFFFu},
        };
        int check = 10;
        for (const Case& c : cases) {
            COpenGLUtilities::SetDefaultVideoMemory(c.configured);
            CHILD_CHECK(check++, CDisplayManager::GetTotalVRAM(none) == c.expected);
            // The display's figure is the driver's where it reports one, else the same default.
            const uint64_t figure = COpenGLUtilities::GetVideoMemorySize(display);
            const uint32_t saturated = figure > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(figure);
            CHILD_CHECK(check++, figure != 0 && CDisplayManager::GetTotalVRAM(display) == saturated);
        }
        // Zero is no configuration: the previous default stays.
        COpenGLUtilities::SetDefaultVideoMemory(0);
        CHILD_CHECK(30, COpenGLUtilities::GetDefaultVideoMemory() == (uint64_t(48) << 30));
        return 0;
    });
}

TEST(CSoftwareUpdate, DisplayFormCarriesTheRendererAndVideoMemory)
{
    EXPECT_CHILD_PASSES([] {
        CDisplayRef display = MainDisplay();
        COpenGLUtilities::SetDefaultVideoMemory(uint64_t(768) << 20);
        const CString agent = CSoftwareUpdate::BuildUserAgent(CString("P"), CString("1.0"), &display);
        CString renderer = COpenGLUtilities::GetGraphicsCardRenderer(display);
        CHILD_CHECK(1, renderer.IsNotEmpty());
        const CString expected = CSoftwareUpdate::BuildUserAgent(CString("P"), CString("1.0"), &renderer,
                                                                 CDisplayManager::GetTotalVRAM(display));
        CHILD_CHECK(2, Narrow(agent) == Narrow(expected));
        // "; <video memory in MB>; <renderer without vendor words, at most 31 characters>)"
        CString name = renderer;
        name.ReplaceAll(CString("ATI "), CString());
        name.ReplaceAll(CString("NVIDIA "), CString());
        name.ReplaceAll(CString(" OpenGL Engine"), CString());
        const std::string tail =
            "; " + std::to_string(CDisplayManager::GetTotalVRAM(display) >> 20) + "; " + Narrow(name.Left(31)) + ")";
        const std::string text = Narrow(agent);
        CHILD_CHECK(3, text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0);
        CHILD_CHECK(4, text.find("; 768; ") != std::string::npos ||
                           COpenGLUtilities::GetVideoMemorySize(display) != (uint64_t(768) << 20));
        // Without a display there is no graphics part.
        const CString plain = CSoftwareUpdate::BuildUserAgent(CString("P"), CString("1.0"), nullptr, 0);
        CDisplayRef* noDisplay = nullptr;
        CHILD_CHECK(5, Narrow(CSoftwareUpdate::BuildUserAgent(CString("P"), CString("1.0"), noDisplay)) == Narrow(plain));
        CHILD_CHECK(6, Narrow(agent).size() > Narrow(plain).size());
        return 0;
    });
}
