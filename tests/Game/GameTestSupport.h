#pragma once
// A fresh game object per test with the globals it shares reset, and recording stand-ins of
// the services its frame calls, each writing one line to a shared trace as it is called.

#include "GGame.h"
#include "MMetricsSystem.h"
#include "TvExtrapolated.h"
#include "cParalellizer.h"

#include "GUI/cGuiManager.h"
#include "Input/cInputSystem.h"
#include "RenderApi/cRender.h"
#include "System/Win32/OrnRenderWindowWin32.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTest {

inline std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

// A window that only answers its size, layout and close requests.
struct SizedWindow : Orn::cRenderWindow
{
    SizedWindow(float aspect, bool wide)
    {
        m_AspectRatio = aspect;
        m_WideScreen = wide;
    }
    void Create(const Orn::tString<char>&, bool, int, int, int, int, int, int, void*, void*, ...) override {}
    void Destroy() override {}
    void Resize(bool, int, int) override {}
    void Reposition(int, int) override {}
    bool IsActive() override { return true; }
    bool IsClosed() override { return false; }
    void SwapBuffers(bool) override {}
    void Update() override {}
    void DoMessaging() override {}
};

// What the frame has reached when a service is called: the state and the game seconds.
inline std::string At(const char* call)
{
    return std::string(call) + " " + std::to_string(Game->GetGameState());
}

struct RecordingInput : Orn::cInputWrapper
{
    void Update(float seconds) override
    {
        Trace().push_back(At("input"));
        cInputWrapper::Update(seconds);
        // A press the frame's own input update would otherwise carry into "was on" at once.
        if (m_PressNext >= 0)
        {
            GetRow(m_PressNext).m_On = true;
            GetRow(m_PressNext).m_WasOn = false;
            GetRow(m_PressNext).m_Value = 1.0f;
            m_PressNext = -1;
        }
    }
    int m_PressNext = -1;
};

struct RecordingRender : Orn::cRenderDX9
{
    void BeginRender() override { Trace().push_back(At("begin")); }
    void EndRender() override { Trace().push_back(At("end")); }
};

struct RecordingGui : Orn::cGuiManager
{
    void Update(float, bool) override { Trace().push_back(At("gui")); }
    void Render() override {}
};

struct RecordingMetrics : MMetricsSystem
{
    void Update(float) override
    {
        Trace().push_back(At("metrics") + " net " + std::to_string(Game->m_MultiPlayer.m_ProcFakeCalls));
    }
};

struct RecordingFlags : cParalellizer<FlagProcess>
{
    void SetProcessBegin(float seconds) override
    {
        Trace().push_back(At("flags") + " " + std::to_string(seconds) + " net " +
                          std::to_string(Game->m_MultiPlayer.m_ProcFakeCalls));
    }
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Trace().clear();
        g_QuitImmediately = false;
        skipLogos = false;
        GGame::s_TickBound = 0;
        GGame::s_SecondsBound = 0.0f;
        GGame::s_ObjectiveCounts = nullptr;
        TvExtrapolated::CalcTimeTick = 0;
        TvExtrapolated::CalcTimeSum = 0.0f;
        TvExtrapolated::MultiDTMod = 1.0f;
        Orn::cInputWrapper::ResetInstance();
        Orn::cGuiManager::ResetInstance();
        Orn::cInputWrapper::s_Instance.store(&m_Input);
        Orn::cGuiManager::s_Instance.store(&m_Gui);
        m_Game = std::make_unique<GGame>("cachedload");
    }

    void TearDown() override
    {
        m_Game.reset();
        Orn::cInputWrapper::s_Instance.store(nullptr);
        Orn::cGuiManager::s_Instance.store(nullptr);
        g_QuitImmediately = false;
        GGame::s_TickBound = 0;
        GGame::s_SecondsBound = 0.0f;
        GGame::s_ObjectiveCounts = nullptr;
    }

    // Puts the game in a state as its own operations would, with an empty queue; in single
    // player the local player is in, as after a scene load.
    void SetState(GGame::GameStateEnum state)
    {
        m_Game->m_State = state;
        m_Game->m_StateQueue.clear();
        m_Game->LetLocalPlayerIn();
    }

    void Press(int input)
    {
        Orn::cInputWrapper::cRow& row = m_Input.GetRow(input);
        row.m_On = true;
        row.m_WasOn = false;
        row.m_Value = 1.0f;
    }

    RecordingInput m_Input;
    RecordingGui m_Gui;
    std::unique_ptr<GGame> m_Game;
};

} // namespace GameTest
