// An idle pass of the game window's message loop (no message waiting: the host's events are
// pumped, the queue is looked at, one frame is run) against a bare SDL_PollEvent loop that
// drains the same events and counts the same frame. Both on SDL's offscreen video driver; each
// iteration is 1,000 passes.
#include "System/Win32/OrnRenderWindowWin32.h"
#include "host/HostWindow.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kPasses = 1000;

bool StartVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return Host::SelectWindowBackend(false) != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// The window's loop with a frame that only counts and ends the loop after its passes.
class IdleWindow : public Orn::cRenderWindowWin32
{
public:
    IdleWindow() { m_UpdateEnabled = true; }
    void Update() override
    {
        benchmark::DoNotOptimize(++m_Frames);
        if (--m_Left == 0)
            RequestQuit();
    }
    void Run(int passes)
    {
        m_Left = passes;
        m_QuitRequested = false;
        DoMessaging();
    }
    long m_Frames = 0;

private:
    int m_Left = 0;
};

void BM_DoMessaging_IdlePass(benchmark::State& state)
{
    if (!StartVideo())
    {
        state.SkipWithError("no SDL video");
        return;
    }
    IdleWindow window;
    for (auto _ : state)
        window.Run(kPasses);
    state.SetItemsProcessed(state.iterations() * kPasses);
}
BENCHMARK(BM_DoMessaging_IdlePass);

void BM_SDLPollEvent_IdlePass(benchmark::State& state)
{
    if (!StartVideo())
    {
        state.SkipWithError("no SDL video");
        return;
    }
    long frames = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kPasses; ++i)
        {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0)
                benchmark::DoNotOptimize(event.type);
            benchmark::DoNotOptimize(++frames);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPasses);
}
BENCHMARK(BM_SDLPollEvent_IdlePass);

} // namespace
