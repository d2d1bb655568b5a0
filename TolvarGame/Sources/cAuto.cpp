#include "cAuto.h"

#include "ContenPackageHandler.h"

#include "GUI/cGuiListbox.h"
#include "GUI/cListboxCallback.h"
#include "LuaAPI/cLua.h"
#include "System/OrnStringUtil.h"
#include "System/cDebugSmartAssert.h"
#include "System/cFileLogger.h"
#include "winapi/System/HandleAPI.h"
#include "winapi/System/SystemInfoAPI.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"

#include <cerrno>
#include <cmath>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

const char* const cAuto::campaignIndices[6] = {"us", "japan", "multi", "training", "dlcjap", "dlcusa"};

namespace {

// The engine's assertion hook hands over a plain text.
void AssertHookText(const char* text)
{
    cAuto::AssertHook(Orn::tString<char>(text));
}

// A whole decimal number, saturated to int; false for anything else.
bool ReadAutoNumber(const char* text, int& out)
{
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0')
        return false;
    out = n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
    return true;
}

} // namespace

cAuto::~cAuto()
{
    if (m_WatchdogThread != nullptr)
    {
        SetEvent(m_WatchdogStop);
        WaitForSingleObject(m_WatchdogThread, INFINITE);
        CloseHandle(m_WatchdogThread);
        CloseHandle(m_WatchdogStop);
    }
    if (Orn::cDebugSmartAssert::AssertHook == &AssertHookText)
        Orn::cDebugSmartAssert::AssertHook = nullptr;
}

void cAuto::InitializeOPakClasses()
{
    m_Mode = MODE_CLASSES;
    m_Countdown = kLongCountdown;
}

void cAuto::InitializeOPakScenes()
{
    m_Mode = MODE_SCENES;
    m_Campaign = 0;
    m_Mission = 0;
    m_ModeIndex = 0;
}

void cAuto::InitializeTest(const Orn::tString<char>& description)
{
    Orn::cDebugSmartAssert::AssertHook = &AssertHookText;
    StartTime = Now();
    StartWatchdog();

    if (description.GetLength() > kMaxDescriptionLength)
    {
        Orn::cLua::Log("auto test: description of %u characters refused (at most %u)",
                       description.GetLength(), kMaxDescriptionLength);
        return;
    }
    Orn::cStringArray parts;
    Orn::SplitString(description, ':', parts);
    if (parts.GetCount() == 0 || !(parts[0] == "LoadWaitQuit"))
        return;
    if (parts.GetCount() > 1)
    {
        Orn::cStringArray argument;
        Orn::SplitString(parts[1], ',', argument);
        if (argument.GetCount() > 1)
        {
            int mission = 0;
            if (ReadAutoNumber(argument[1].GetText(), mission))
                m_Mission = mission == INT_MIN ? INT_MIN : mission - 1;
            else
                Orn::cLua::Log("auto test: mission \"%s\" is not a number", argument[1].GetText());
        }
        if (argument.GetCount() > 0)
        {
            static const char* const kCampaigns[] = {"usa", "japan", "multi", "training"};
            for (int i = 0; i < 4; ++i)
                if (argument[0] == kCampaigns[i])
                    m_Campaign = i;
        }
    }
    m_Mode = MODE_TEST;
}

bool cAuto::Frame(eGUIState state)
{
    if (m_Mode == MODE_OFF)
        return false;
    if (state == GUISTATE_GAMEVIEW && m_GameLink != nullptr && m_GameLink->IsEngineMoviePlaying())
    {
        // Two calls of grace, then the movie is skipped; the countdown waits meanwhile.
        if (++m_MovieSkips >= 3)
            m_GameLink->ForwardEngineMovieToEnd();
        return false;
    }
    m_MovieSkips = 0;
    // The hint panel takes this as the player's dismissal.
    if (state == GUISTATE_HINT)
        return true;
    if (--m_Countdown > 0)
        return false;
    m_Countdown = kCountdown;
    Act(state);
    return false;
}

void cAuto::Act(eGUIState state)
{
    switch (state)
    {
    case GUISTATE_MAINMENU:
        if (!m_MissionTableLoaded)
        {
            Orn::cLua* lua = m_GameLink != nullptr ? m_GameLink->GetScriptState() : nullptr;
            if (lua != nullptr && !lua->DoFile(kMissionTableFile))
                Orn::cLua::Log("auto: %s did not run; no mission is selected", kMissionTableFile);
            m_MissionTableLoaded = true;
        }
        if (m_Mode == MODE_SCENES || m_Mode == MODE_TEST)
            SkipUnwantedLevels();
        if (m_GameLink == nullptr)
            break;
        if (m_Mode != MODE_CLASSES && m_Campaign >= 0 && m_Campaign <= kLastCampaign)
        {
            // The campaigns' items in the main menu's submenu.
            static const int kCampaignItems[kLastCampaign + 1] = {1, 0, 5, 4, 2, 3};
            m_GameLink->ChooseItem(state, m_GameLink->IsMainSubmenuShown() ? kCampaignItems[m_Campaign] : 0, true);
        }
        else
        {
            if (m_GameLink->IsMainSubmenuShown() && m_Campaign != kMultiCampaign)
                m_GameLink->ReturnToTopMenu();
            m_GameLink->ChooseItem(state, 4, true);
        }
        break;
    case GUISTATE_DIALOGBOX:
        if (m_GameLink != nullptr)
            m_GameLink->ReportDialogResult(m_GameLink->DialogCategory() == 5 ? 0 : 1);
        break;
    case GUISTATE_MISSIONLIST:
        SkipUnwantedLevels();
        if (m_GameLink != nullptr && m_GameLink->ChooseItem(state, m_Mission, true))
            ++m_Mission;
        break;
    case GUISTATE_BRIEFING:
    case GUISTATE_DIFFICULTY:
    case GUISTATE_DIFFICULTY_START:
        if (m_GameLink != nullptr)
            m_GameLink->ScreenAction(state);
        break;
    case GUISTATE_MENUPAGE:
        if (m_GameLink == nullptr)
            break;
        if (m_Campaign == kMultiCampaign)
            m_GameLink->Back(state);
        else
        {
            // The order of battle is read for longer.
            m_GameLink->ScreenAction(state);
            m_Countdown = kLongCountdown;
        }
        break;
    case GUISTATE_MULTIMODESELECTOR:
        SkipUnwantedLevels();
        if (m_GameLink == nullptr)
            break;
        if (m_Campaign != kMultiCampaign || m_Mission > kLastMission)
            m_GameLink->Back(state);
        else
        {
            m_SettingsDone = false;
            static const int kModeItems[kModeCount] = {3, 0, 1, 2, 4, 4, 4};
            if (m_ModeIndex >= 0 && m_ModeIndex < kModeCount)
                m_GameLink->ChooseItem(state, kModeItems[m_ModeIndex], false);
        }
        break;
    case GUISTATE_MULTILOBBY:
        if (m_GameLink == nullptr || m_ModeIndex > kModeCount - 1)
            break;
        if (!m_SettingsDone)
            m_GameLink->LobbyOpenSettings();
        else if (m_GameLink->LobbyImReady())
        {
            ++m_ModeIndex;
            m_Countdown = kLongCountdown;
        }
        break;
    case GUISTATE_MULTILOBBY_SETTINGS:
        m_SettingsDone = true;
        // Modes 4 to 6 are one mode on the three map sizes.
        if (m_GameLink != nullptr && m_ModeIndex >= 0 && m_ModeIndex < kModeCount)
            m_GameLink->LobbyApplySettings(m_ModeIndex >= 4 ? m_ModeIndex - 4 : -1, m_Mission);
        break;
    case GUISTATE_FMV:
        if (m_GameLink != nullptr)
            m_GameLink->AbortMovie();
        break;
    case GUISTATE_PAUSE:
        if (m_GameLink == nullptr)
            break;
        if (m_PauseSteps >= 2 || m_Mode == MODE_CLASSES || m_GameLink->IsAnyContentMounted())
            m_GameLink->ChooseItem(state, 5, false);
        else
        {
            m_GameLink->ChooseItem(state, 4, false);
            ++m_PauseSteps;
        }
        break;
    case GUISTATE_MULTIINGAMEMENU:
        if (m_GameLink != nullptr)
            m_GameLink->ChooseItem(state, 4, false);
        break;
    case GUISTATE_SCENEINIT:
        if (m_GameLink != nullptr)
            m_GameLink->SceneInit();
        m_Countdown = kLongCountdown;
        break;
    case GUISTATE_GAMEVIEW:
        if (m_Mode == MODE_CLASSES && m_GameLink != nullptr)
            m_GameLink->DoScript("class_enumeration()");
        if (m_Mode == MODE_TEST)
        {
            // Past every campaign: back in the main menu the runner leaves.
            m_Campaign = 666;
            m_Mission = 666;
            LogMemory();
        }
        if (m_GameLink != nullptr)
            m_GameLink->ToggleShowPause();
        break;
    default:
        // The menu screens' actions arrive with those screens.
        break;
    }
}

bool cAuto::cGameLink::IsAnyContentMounted()
{
    const ContenPackageHandler* handler = ContenPackageHandler::s_InstanceDirect;
    if (handler == nullptr)
        return false;
    for (int i = 0; i < handler->m_Packages.GetCount(); ++i)
        if (handler->m_Packages[i].m_Mounted)
            return true;
    return false;
}

bool cAuto::ReadMissionTable(const char* path, int& number, bool& table) const
{
    table = false;
    Orn::cLua* lua = m_GameLink != nullptr ? m_GameLink->GetScriptState() : nullptr;
    if (lua == nullptr)
        return false;
    bool found = false;
    const Orn::cLua::cVariable value = lua->GetGlobalTable().GetVariablePath(path, found);
    if (!found)
        return false;
    if (value.IsTable())
    {
        table = true;
        return false;
    }
    if (!value.IsInt() && !value.IsFloat())
        return false;
    // The integer part decides; NaN and infinities select nothing.
    const float f = value.GetFloat();
    number = std::isfinite(f) && std::fabs(f) < 2147483520.0f ? static_cast<int>(f) : 0;
    return true;
}

bool cAuto::WantedMode() const
{
    char path[64];
    std::snprintf(path, sizeof path, "OPakScenes.multi.%d", m_Mission);
    int number = 0;
    bool table = false;
    ReadMissionTable(path, number, table);
    if (table)
        std::snprintf(path, sizeof path, "OPakScenes.multi.%d.%d", m_Mission, m_ModeIndex + 1);
    else
        std::snprintf(path, sizeof path, "OPakScenes.Modes.%d", m_ModeIndex);
    number = 0;
    return ReadMissionTable(path, number, table) && number != 0;
}

void cAuto::SkipUnwantedLevels()
{
    for (;;)
    {
        if (m_Campaign == kMultiCampaign)
        {
            // The maps' modes in turn; past the last map the campaign moves on below.
            while (m_ModeIndex < kModeCount && m_Mission <= kLastMission && !WantedMode())
            {
                if (++m_ModeIndex >= kModeCount)
                {
                    ++m_Mission;
                    m_ModeIndex = 0;
                }
            }
        }
        if (m_Mission > kLastMission)
        {
            ++m_Campaign;
            m_Mission = 0;
        }
        if (m_Campaign > kLastCampaign || m_Campaign < 0 || m_Mode != MODE_SCENES)
            return;
        char path[64];
        std::snprintf(path, sizeof path, "OPakScenes.%s.%d", campaignIndices[m_Campaign], m_Mission);
        int number = 0;
        bool table = false;
        const bool isNumber = ReadMissionTable(path, number, table);
        if ((isNumber && number != 0) || (table && m_Campaign == kMultiCampaign))
            return;
        ++m_Mission;
        m_ModeIndex = 0;
    }
}

bool cAuto::SelectMenuItem(Orn::cListboxCallback* callback, Orn::cGuiListbox* list, int item,
                           bool byValue)
{
    if (list == nullptr)
        return false;
    if (byValue && list->GetActiveElemValue() != item)
    {
        list->SetActiveElemByValue(item);
        return false;
    }
    if (!byValue && list->GetActiveElemIdx() != item)
    {
        list->SetActiveElemIdx(item);
        return false;
    }
    if (callback != nullptr)
        callback->SelectionMade(list->GetActiveElem(), list);
    return true;
}

void cAuto::StartWatchdog()
{
    if (m_WatchdogThread != nullptr)
        return;
    m_WatchdogStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_WatchdogThread = CreateThread(nullptr, 0, &cAuto::CheckTimeOut, this, 0, nullptr);
}

DWORD WINAPI cAuto::CheckTimeOut(LPVOID runner)
{
    auto* self = static_cast<cAuto*>(runner);
    for (;;)
    {
        if (IsTimedOut(StartTime, Now()))
        {
            WriteCrashLog("Timed out.\n");
            TerminateProcess(Carapace::GetCurrentProcess(), 3);
            return 3;
        }
        const std::atomic<bool>* quit = self->m_QuitFlag.load();
        if (quit != nullptr && quit->load())
            return 0;
        // One second between checks; the runner's destruction ends the wait at once.
        if (WaitForSingleObject(self->m_WatchdogStop, kWatchdogStepMs) == WAIT_OBJECT_0)
            return 0;
    }
}

bool cAuto::IsTimedOut(const Orn::cTimeValue& start, const Orn::cTimeValue& now)
{
    const int64_t deadline = start.m_Ticks + kTimeOutSeconds * start.m_Frequency;
    if (start.m_Frequency == now.m_Frequency)
        return now.m_Ticks >= deadline;
    if (start.m_Frequency == 0 || now.m_Frequency == 0)
        return false;
    return now.m_Ticks / now.m_Frequency >= deadline / start.m_Frequency;
}

Orn::cTimeValue cAuto::Now()
{
    if (Orn::cTimeValue (*clock)() = s_Clock.load())
        return clock();
    if (Orn::cTimer* timer = Orn::cTimer::s_InstanceDirect)
        return timer->GetAsyncTime();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return Orn::cTimeValue{ns.count(), 1000000000};
}

Orn::tString<char> cAuto::CrashLogPath()
{
    return Orn::cFileLogger::StatePath(kCrashLogName);
}

void cAuto::WriteCrashLog(const char* text)
{
    const Orn::tString<char> path = CrashLogPath();
    if (path.IsEmpty())
        return;
    if (std::FILE* file = std::fopen(path.GetText(), "w"))
    {
        std::fputs(text, file);
        std::fclose(file);
    }
}

void cAuto::AssertHook(const Orn::tString<char>& text)
{
    const Orn::tString<char> line = text + "\n";
    WriteCrashLog(line.GetText());
    TerminateProcess(Carapace::GetCurrentProcess(), 2);
}
