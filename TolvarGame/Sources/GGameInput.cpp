// The game object's input queries, input group sets, mouse pointer and pause.
#include "GGame.h"

#include "GIDialogBox.h"
#include "GInterface.h"
#include "GVSpace.h"
#include "cOptions.h"

#include "GUI/cGuiLayer.h"
#include "GUI/cGuiManager.h"
#include "Input/cInputSystem.h"
#include "Sound/cMusicManager.h"
#include "Sound/cSoundSystem.h"
#include "classlib/Events/CKeyboardUtilities.h"

#include <algorithm>
#include <cstdarg>

namespace
{

// Menu inputs with auto-repeat, in the order their repeat is armed.
constexpr int kFrontEndInputs[] = {74, 75, 78, 79, 80, 81, 82, 83, 84, 85, 70, 71, 76, 77, 87, 88};
constexpr float kFrontEndFirstRepeat = 0.4f;
constexpr float kFrontEndRepeat = 0.1f;
// Input groups that a set change may send back to level 0; 26 to 30 have owners of their own.
constexpr int kLastSetGroup = 25;
constexpr int kLastGroup = 30;

const char* FrontEndSound(int input)
{
    switch (input)
    {
    case 75:
        return "sound/gui/back.fsb";
    case 74: case 78: case 79: case 80: case 81: case 82: case 83: case 84: case 85:
        return "sound/gui/start.fsb";
    case 70: case 71: case 76: case 77: case 87: case 88:
        return "sound/gui/select.fsb";
    default:
        return nullptr;
    }
}

Orn::cInputWrapper::cRow& InputRow(int input)
{
    return Orn::cInputWrapper::InstancePtr()->GetRow(input);
}

std::vector<int> ReadGroupList(int first, va_list rest)
{
    std::vector<int> groups;
    for (int id = first; id != 0; id = va_arg(rest, int))
        groups.push_back(id);
    return groups;
}

bool ScreenShown(int id)
{
    const GInterface* screen = id > 0 && id < GI_COUNT ? GInterface::Interfaces[id] : nullptr;
    return screen != nullptr && screen->shown;
}

uint32_t HostKeyModifiers()
{
    return (CKeyboardUtilities::IsCommandDown() ? 0x100u : 0u) | (CKeyboardUtilities::IsShiftDown() ? 0x200u : 0u);
}

// Modifier bits of the pause key's Cmd and Shift; the key does nothing with both held.
constexpr uint32_t kModifierCmd = 0x100;
constexpr uint32_t kModifierShift = 0x200;

} // namespace

// ---- Queries -----------------------------------------------------------------------------

bool GGame::GetInputOn(int input)
{
    return InputRow(input).IsHeld();
}

bool GGame::GetInputPress(int input)
{
    return InputRow(input).IsPressed();
}

bool GGame::GetInputRelease(int input)
{
    const Orn::cInputWrapper::cRow& row = InputRow(input);
    return row.WasHeld() && !row.IsHeld();
}

float GGame::GetInputValue(int input)
{
    return InputRow(input).GetValue();
}

bool GGame::GetInputPressWeak(int input)
{
    const Orn::cInputWrapper::cRow& row = InputRow(input);
    return row.m_On && !row.m_WasOn;
}

bool GGame::GetInputPressFE(int input)
{
    if (GetInputPress(input))
        pressRepeatDelayTimeouts[input] = m_GameClock + kFrontEndFirstRepeat;
    else
    {
        if (!GetInputOn(input))
            return false;
        float& timeout = pressRepeatDelayTimeouts[input];
        if (!(m_GameClock > timeout))
            return false;
        timeout = m_GameClock + kFrontEndRepeat;
    }
    if (const char* sound = FrontEndSound(input))
        if (Orn::cSoundSystem* system = Orn::cSoundSystem::s_InstanceDirect)
            system->RequestFeedback(sound);
    return true;
}

void GGame::InputPressFEHackTick()
{
    for (const int input : kFrontEndInputs)
        if (GetInputPress(input))
            pressRepeatDelayTimeouts[input] = m_GameClock + kFrontEndFirstRepeat;
}

bool GGame::GetInputPressWeakAvoidConflict(int input)
{
    if (!GetInputPressWeak(input))
        return false;
    float& last = m_PressRepeatTimers[input];
    if (!(m_GameClock > last))
        return false;
    last = m_GameClock;
    return true;
}

// ---- Input groups ------------------------------------------------------------------------

void GGame::SetInputGroupLevel(int group, int level)
{
    Orn::cInputWrapper::InstancePtr()->SetGroupLevel(group, level);
}

#define GGAME_INPUT_SET_SETTER(name, level)                                                   \
    void GGame::name(int first, ...)                                                           \
    {                                                                                          \
        va_list rest;                                                                          \
        va_start(rest, first);                                                                 \
        const std::vector<int> groups = ReadGroupList(first, rest);                            \
        va_end(rest);                                                                          \
        SetInputGroupSet(level, groups);                                                       \
    }

GGAME_INPUT_SET_SETTER(SetActiveInputGroups, INPUT_LEVEL_GROUPS)
GGAME_INPUT_SET_SETTER(SetActiveInputMapLevels, INPUT_LEVEL_MAP)
GGAME_INPUT_SET_SETTER(SetActiveInputOverlays, INPUT_LEVEL_OVERLAYS)
GGAME_INPUT_SET_SETTER(SetActiveInputFrontends, INPUT_LEVEL_FRONTENDS)
#undef GGAME_INPUT_SET_SETTER

void GGame::SetInputGroupSet(int level, const std::vector<int>& groups)
{
    if (level <= INPUT_LEVEL_NONE || level >= INPUT_LEVEL_COUNT)
        return;
    m_InputGroupSets[level] = groups;
    UpdateInputGroupSet(level);
    if (level > INPUT_LEVEL_OVERLAYS)
        return;
    // Group 29 sits at the highest of the map, overlay and front-end levels in use.
    int follower = INPUT_LEVEL_GROUPS;
    for (const int candidate : {INPUT_LEVEL_FRONTENDS, INPUT_LEVEL_OVERLAYS, INPUT_LEVEL_MAP})
        if (!m_InputGroupSets[candidate].empty())
        {
            follower = candidate;
            break;
        }
    SetInputGroupLevel(kInputGroupLevelFollower, follower);
}

void GGame::UpdateInputGroupSet(int level)
{
    Orn::cInputWrapper* inputs = Orn::cInputWrapper::InstancePtr();
    for (; level > INPUT_LEVEL_NONE; --level)
    {
        for (int group = 1; group <= kLastSetGroup; ++group)
            if (inputs->GetGroupLevel(group) == level)
                inputs->SetGroupLevel(group, 0);
        for (const int group : m_InputGroupSets[level])
            if (inputs->GetGroupLevel(group) < level)
                inputs->SetGroupLevel(group, level);
    }
}

void GGame::UpdateMouseVisibility()
{
    // The menus' own views come with the front end; the title state wants the pointer.
    bool want = m_State == GS_TITLE || m_State == GS_MAINMENU || m_State == GS_MULTIMENU || m_State == GS_OPTIONS;
    const bool mapOrFormation = ScreenShown(GI_MAP) || ScreenShown(GI_FORMATION);
    if (gvSpace != nullptr)
    {
        if (ScreenShown(GI_PAUSE) || ScreenShown(GI_PAUSEOLD) || mapOrFormation)
            want = true;
        if (m_MoviePlaying)
            want = false;
    }
    const bool loading = ScreenShown(GI_LOADING);
    if (loading)
        want = false;
    const bool enabled = (want || GIDialogBox::Instance().HoldsDialog()) && !sysUIShown;
    Orn::cGuiManager* gui = Orn::cGuiManager::InstancePtr();
    gui->SetMouseEnabled(enabled);
    if (gvSpace == nullptr)
        return;
    if (mapOrFormation && !m_MoviePlaying && !loading && !sysUIShown)
        gui->ForceMouseVisible(true);
    else if (!enabled)
        gui->ForceMouseVisible(false);
}

// ---- Pause -------------------------------------------------------------------------------

void GGame::SetPaused(bool paused, bool quiet, bool pauseMusic)
{
    const int mode = m_MultiPlayer.GetNetworkMode();
    // Nobody pauses a network battle for the others, save a network dialog.
    if (paused && mode != MMultiPlayer::NETWORK_NONE && !m_MultiPlayer.IsSkirmish() && gvSpace != nullptr &&
        !m_NetworkDialog)
        return;
    GIDialogBox& dialog = GIDialogBox::Instance();
    if (dialog.HoldsDialog())
    {
        dialog.StorePauseRequest(paused);
        return;
    }
    if (paused != m_Paused)
    {
        m_Paused = paused;
        // Resuming into the end of a scene keeps the world's sounds and the music held.
        const bool keep = paused || m_State == GS_LEAVE_BATTLE ||
                          (!m_StateQueue.empty() && m_StateQueue.back() == GS_LEAVE_BATTLE);
        if (Orn::cSoundSystem* sound = Orn::cSoundSystem::s_InstanceDirect)
        {
            sound->SetPauseStateCategory("3DEffect", keep);
            sound->SetPauseStateCategory("InGameGUI", m_Paused);
            sound->SetPauseStateCategory("Warnings", keep);
            sound->SetPauseStateCategory("Sonar", keep);
        }
        Orn::cInputSystem* input = Orn::cInputSystem::s_InstanceDirect;
        Orn::cMusicManager* music = Orn::cMusicManager::s_InstanceDirect;
        if (m_Paused)
        {
            if (input != nullptr)
                input->EnableRumble(false);
            if (pauseMusic && music != nullptr)
                music->PauseAllMusic(true);
            m_GameSeconds = 0.0f;
        }
        else
        {
            if (input != nullptr && !Options.rumbleOff)
                input->EnableRumble(true);
            if (music != nullptr)
                music->PauseAllMusic(keep);
        }
    }
    m_PauseMusic = pauseMusic;
    m_QuietPause = m_Paused && quiet;
}

void GGame::ProcessLayerList(const std::vector<int>& keep, bool aside)
{
    constexpr float kAside = 1000.0f;
    std::vector<Orn::cGuiLayer*> layers;
    for (int id = 1; id < GI_COUNT; ++id)
    {
        GInterface* screen = GInterface::Interfaces[id];
        if (screen == nullptr || std::find(keep.begin(), keep.end(), id) != keep.end())
            continue;
        layers.clear();
        screen->getLayers(layers);
        for (Orn::cGuiLayer* layer : layers)
        {
            if (layer == nullptr || layer->m_MovedAside == aside)
                continue;
            layer->MoveX(aside ? -kAside : kAside);
            layer->m_MovedAside = aside;
        }
    }
}

void GGame::TogglePause(bool show)
{
    if (m_PauseLayersShown == show)
        return;
    m_PauseLayersShown = show;
    // Options, control layout, keyboard set-up, 40, pause, old pause, please-wait, dialog box,
    // frame rate, help line, loading, title, console, network menu, points, backgrounds, movie.
    static const std::vector<int> kStayOnScreen = {13, 14, 15, 40, 60, 61, 83, 85, 87,
                                                   88, 89, 92, 93, 25, 94, 12, 86};
    ProcessLayerList(kStayOnScreen, show);
}

void GGame::ToggleShowPause()
{
    // A bounded run is measured in battle ticks: the runner's pause menu would stop them.
    if (RunBoundTicks() > 0)
        return;
    Orn::cInputWrapper::InstancePtr()->Update(0.0f);
    const uint32_t modifiers = s_KeyModifiers != nullptr ? s_KeyModifiers() : HostKeyModifiers();
    if ((modifiers & kModifierCmd) != 0 && (modifiers & kModifierShift) != 0)
        return;
    GInterface* pause = GInterface::Interfaces[GI_PAUSE];
    GInterface* pauseOld = GInterface::Interfaces[GI_PAUSEOLD];
    if (m_MultiPlayer.IsNetworkGame())
    {
        if (m_MultiPlayer.IsSkirmish())
            SetPaused(!m_Paused, false, true);
        // The network in-game menu stands in for the pause screen.
        GInterface* menu = GInterface::Interfaces[GI_MULTIINGAMEMENU];
        if (menu != nullptr && menu->shown)
        {
            if (pauseOld != nullptr)
                pauseOld->HideForced();
            menu->HideForced();
            TogglePause(false);
            return;
        }
        GInterface* shown = m_QuietPause ? pauseOld : menu;
        if (shown != nullptr)
            shown->ShowForced();
        TogglePause(true);
        return;
    }
    SetPaused(!m_Paused, false, true);
    if (m_Paused)
    {
        GInterface* shown = m_QuietPause ? pauseOld : pause;
        if (shown != nullptr)
            shown->ShowForced();
        TogglePause(true);
        return;
    }
    if (pauseOld != nullptr)
        pauseOld->HideForced();
    if (pause != nullptr)
        pause->HideForced();
    TogglePause(false);
}

void GGame::ToggleShowCmdTabPause()
{
    Orn::cInputWrapper::InstancePtr()->Update(0.0f);
    SetPaused(!m_Paused, m_QuietPause, !m_Paused);
}

void GGame::TvToggleSysUICallback(bool shown)
{
    sysUIShown = shown;
    GGame* game = Game;
    if (game == nullptr || game->m_State != GS_BATTLE)
        return;
    if (game->m_MultiPlayer.IsNetworkGame() && !game->m_MultiPlayer.IsSkirmish())
        return;
    GInterface* pause = GInterface::Interfaces[GI_PAUSE];
    Orn::cMusicManager* music = Orn::cMusicManager::s_InstanceDirect;
    if (shown)
    {
        // An overlay over a paused game leaves that pause to whoever made it.
        if (game->m_Paused)
            return;
        sysUIPaused = true;
        game->SetPaused(true, false, false);
        if (pause != nullptr)
            pause->ShowForced();
        if (music != nullptr)
            music->PauseAllMusic(true);
        return;
    }
    if (sysUIPaused)
    {
        game->SetPaused(false, false, false);
        if (pause != nullptr)
            pause->HideForced();
        if (music != nullptr)
            music->PauseAllMusic(false);
        Orn::cInputWrapper::InstancePtr()->Update(0.0f);
    }
    sysUIPaused = false;
}
