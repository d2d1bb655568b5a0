// The game object's command line, scene list, scene loading and scene start.
#include "GGame.h"

#include "GIRewards.h"
#include "TvOcean.h"

#include "AIMap.h"
#include "CEdFiler.h"
#include "GIDialogBox.h"
#include "GISceneInit.h"
#include "GInterface.h"
#include "GVSpace.h"
#include "MarkerManager.h"
#include "Objectives.h"
#include "ScriptWatch.h"
#include "SpawnFunctions.h"
#include "Generators.h"
#include "MBotClasses.h"
#include "MCommand.h"
#include "MDevice.h"
#include "MBulletClass.h"
#include "MDeviceClass.h"
#include "MSessionMsgs.h"
#include "NavigatorController.h"
#include "MMetricsSystem.h"
#include "MNetEntity.h"
#include "MPlayerInfo.h"
#include "MRecon.h"
#include "SScene.h"
#include "MPlayerProfile.h"
#include "PlayerScore.h"
#include "OiClientOnlineManager.h"
#include "Scoring.h"
#include "TerrainGrid.h"
#include "TvGlobals.h"
#include "TvExtrapolated.h"
#include "cOptions.h"
#include "cTvLua.h"

#include "3D/cCamera.h"
#include "GUI/cGuiManager.h"
#include "Input/cInputSystem.h"
#include "System/StdStringSplit.h"
#include "System/cFileSystem.h"
#include "System/cLoadFileBlock.h"
#include "classlib/Debugging/CDebugLog.h"
#include "winapi/Files/FileAPI.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

const char* const GGame::ShortMultiStateNames[kMultiStateCount] = {"IC1", "IC2", "IC3", "IC4", "Du", "Esc",
                                                                    "SiE", "Com", "SOLO", "SOLO", "ALL"};

namespace
{

void SceneLog(const std::string& line)
{
    CDebugLog::GetDebugLog().LogLine(line);
}

bool StartsWith(const std::string& word, const char* prefix)
{
    return word.compare(0, std::strlen(prefix), prefix) == 0;
}

bool EndsWith(const std::string& word, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return word.size() >= n && word.compare(word.size() - n, n, suffix) == 0;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool SameFolderChar(char a, char b)
{
    const bool sepA = a == '/' || a == '\\';
    const bool sepB = b == '/' || b == '\\';
    if (sepA || sepB)
        return sepA && sepB;
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// A scene path as the command line and the scene commands give it: under "universe/scenes/"
// unless it names a scenes folder, and relative to the current folder when it starts there.
std::string MissionPath(std::string path)
{
    if (Lower(path).find("scenes") == std::string::npos)
        path = "universe/scenes/" + path;
    char current[256] = {};
    if (GetCurrentDirectoryA(255, current) != 0)
    {
        const size_t n = std::strlen(current);
        size_t i = 0;
        while (i < n && i < path.size() && SameFolderChar(current[i], path[i]))
            ++i;
        if (i == n)
        {
            path.erase(0, n);
            if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
                path.erase(0, 1);
        }
    }
    return path;
}

// The difficulty index of a difficulty key, ignoring case; 0 when none matches. The profile's
// own lookup lives with its scores, which the game binary does not carry yet.
int DifficultyIndex(const std::string& key)
{
    static const char* const kKeys[] = {"globals.diff_rookie", "globals.diff_regular", "globals.diff_veteran"};
    for (int i = 0; i < 3; ++i)
        if (Lower(key) == kKeys[i])
            return i;
    return 0;
}

// A stage script function the script defines.
bool HasFunction(cTvLua& host, const char* name)
{
    lua_State* L = host.GetState();
    if (L == nullptr)
        return false;
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const bool defined = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return defined;
}

} // namespace

// ---- Command line -------------------------------------------------------------------------

void GGame::ProcCmdLine()
{
    const std::vector<std::string> words = StdStringSplit(m_CommandLine, " ");
    std::string subScene;
    static const char* const kAppWords[] = {"cachedload", "filelog", "1frame", "server", "smallserver",
                                            "smallclient", "faststart", "fastlobby", "nozip", "freecam",
                                            "fixfps", "nomemlimit", "memlimit"};
    static const char* const kAppPrefixes[] = {"ip:", "localport:", "connectport:", "debug:", "content:"};
    static const char* const kDuels[] = {"DD_duel", "CL_duel", "CA_duel", "BB_duel",
                                         "PT_duel", "Sub_duel", "fighter_duel"};
    auto isAny = [](const std::string& w, const auto& list) {
        return std::any_of(std::begin(list), std::end(list), [&](const char* x) { return w == x; });
    };
    for (size_t i = 0; i < words.size(); ++i)
    {
        const std::string& w = words[i];
        std::string unquoted = w;
        if (!unquoted.empty() && unquoted.front() == '"')
            unquoted.erase(0, 1);
        if (!unquoted.empty() && unquoted.back() == '"')
            unquoted.pop_back();

        if (w[0] == '*' || w == "nolog")
            continue;
        if (w == "replace")
        {
            // Both ids must be there and index the 2048-entry tables; otherwise the word is
            // ignored with what follows it.
            if (i + 2 >= words.size())
                break;
            const int a = std::atoi(words[i + 1].c_str());
            const int b = std::atoi(words[i + 2].c_str());
            i += 2;
            if (a < 0 || a >= kVehicleClassIds || b < 0 || b >= kVehicleClassIds)
                continue;
            m_ClassReplace[a] = b;
            m_ClassReplaceBack[b] = a;
            continue;
        }
        if (StartsWith(w, "diff:"))
        {
            m_Difficulty = DifficultyIndex(w.substr(5));
            continue;
        }
        if (isAny(w, kAppWords) ||
            std::any_of(std::begin(kAppPrefixes), std::end(kAppPrefixes), [&](const char* p) { return StartsWith(w, p); }))
            continue;
        if (w == "auto")
        {
            i += 2;
            continue;
        }
        if (w == "frames")
        {
            m_SceneCommands.push_back("frames");
            if (i + 1 >= words.size())
                break;
            m_SceneCommands.push_back(words[++i]);
            continue;
        }
        if (w == "term" || w == "pause" || w == "quit" || w == "freecamera")
        {
            m_SceneCommands.push_back(w);
            continue;
        }
        if (StartsWith(w, "SubScene:"))
        {
            subScene = w.substr(9);
            m_SubSceneName = subScene;
            continue;
        }
        if (unquoted.size() > 4 && EndsWith(unquoted, ".scn"))
        {
            const std::string path = MissionPath(unquoted);
            m_MissionName = "command_line_mission";
            m_Scenes.clear();
            m_CurrentSceneDef = nullptr;
            m_SubSceneName.clear();
            AddScene(path.c_str(), false, -1, subScene.c_str());
            SelectScene(0);
            m_SubSceneName = subScene;
            PushGameState(GS_NEXT_SCENE);
            PushGameState(GS_SCENE_LOAD);
            AddScene(path.c_str(), false, -1, subScene.c_str());
            SelectScene(0);
            m_SubSceneName = subScene;
            continue;
        }
        if (w == "singlethread")
            m_SimulationMultiThread = false;
        else if (w == "flaktest")
            m_FlakBlastDebug = true;
        else if (w == "novehiclelog")
            m_VehicleClassLog = false;
        else if (w == "siege")
            SetMultiState(6, true);
        else if (w == "duel")
            SetMultiState(4, true);
        else if (isAny(w, kDuels))
            SetMultiState(4, true);
        else if (w == "competitive")
            SetMultiState(7, true);
        else if (w == "escort")
            SetMultiState(5, true);
        else if (w == "ic1" || w == "ic2" || w == "ic3" || w == "ic4")
            SetMultiState(w[2] - '1', true);
        else if (w == "nohints")
            Options.hints = 0;
    }
    m_CommandLine.clear();
}

// ---- Scene list ---------------------------------------------------------------------------

int GGame::GetCurrentMultiState() const
{
    if (m_MultiStateForced || m_MultiPlayer.IsNetworkGame())
        return m_MultiState;
    return m_MultiState == kMultiStateSolo || m_MultiState == kMultiStateSoloMovie ? m_MultiState : kMultiStateSolo;
}

Orn::tString<char> GGame::ShortSceneName(const Orn::tString<char>& path, bool withMode) const
{
    std::string name = path.GetText();
    std::replace(name.begin(), name.end(), '\\', '/');
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t first = name.find('_');
    if (first != std::string::npos)
    {
        const size_t second = name.find('_', first + 1);
        if (second != std::string::npos)
            name.erase(second);
    }
    if (name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".scn")
        name.erase(name.size() - 4);
    if (withMode)
        name += ShortMultiStateNames[GetCurrentMultiState()];
    return Orn::tString<char>(name.c_str());
}

SceneDef* GGame::GetSceneDef(int index) const
{
    return index >= 0 && index < GetSceneCount() ? m_Scenes[static_cast<size_t>(index)].get() : nullptr;
}

bool GGame::AddScene(const char* path, bool unique, int unused, const char* subScene)
{
    (void)unused;
    const char* scenePath = path != nullptr ? path : "";
    Orn::tString<char> block = Orn::tString<char>("0_") + ShortSceneName(Orn::tString<char>(scenePath), false);
    Orn::cLoadFileBlock loadBlock(block, true);
    auto def = std::make_unique<SceneDef>();
    def->mPath = scenePath;
    if (unique)
    {
        for (const auto& scene : m_Scenes)
            if (std::strcmp(scene->mPath.GetText(), scenePath) == 0)
                return false;
        Orn::cFileSystem* files = Orn::cFileSystem::s_InstanceDirect;
        def->mFileExists = files != nullptr && files->FileExists(Orn::tString<char>(scenePath));
        if (def->mFileExists && EdFiler != nullptr)
            EdFiler->LoadScene(scenePath, nullptr, false, def.get(), subScene, false);
    }
    else if (EdFiler != nullptr)
        EdFiler->LoadScene(scenePath, nullptr, false, def.get(), subScene, false);
    m_Scenes.push_back(std::move(def));
    return true;
}

void GGame::SelectScene(int index)
{
    const int count = GetSceneCount();
    if (count == 0 || index < 0 || index > count)
        index = 0;
    m_CurrentScene = index;
    m_CurrentSceneDef = count == 0 ? nullptr : m_Scenes[static_cast<size_t>(std::min(index, count - 1))].get();
    m_SubSceneName.clear();
    // The session's map id and the player slots follow with the player records.
}

// ---- Scene loading --------------------------------------------------------------------------

void GGame::SceneLoad()
{
    // A load needs a selected scene; an empty list leaves the state as it is.
    SceneDef* def = m_CurrentSceneDef;
    if (def == nullptr)
        return;
    m_DropRateManaged = false;
    m_MultiPlayer.SceneLoadStarted();
    m_PressRepeatTimers.clear();
    playersLeftMulti.clear();
    surrenderRequested = false;
    MDevice::sReloadTimeMultiplier = 1.0f;
    // Ships attacking land targets keep firing unless the mission says otherwise.
    NavigatorBot::Controller::sDontStopFiring = 1;
    SetPaused(true, false, true);

    const Orn::tString<char> shortName = ShortSceneName(def->mPath, true);
    m_TvLua->LoadLib();
    MarkerClass::LoadLib(m_TvLua->GetLua());
    // The bots of the scene's units read their classes as the units are built.
    MBotClass::LoadLib();
    MCommand::InitLib();
    {
        Orn::cLoadFileBlock block(Orn::tString<char>("1_") + shortName, true);
        TvExtrapolated::InitTime(0.0f);
        ReleaseOcean();
        m_Ocean = new TvOcean(nullptr, false);
        m_OceanTime = 0.0f;
        TvOcean::SetCurrent(m_Ocean);
        if (EdFiler != nullptr)
        {
            RegisterGenerators();
            EdFiler->LoadScene(def->mPath.GetText(), nullptr, false, def, m_SubSceneName.c_str(), false);
        }
        m_Ocean->SetParams(def->mOceanWeatherParam);
        StartTScene();
        m_Lua.DoString("if thisTable == nil then thisTable = {} end recon = nil");
        m_EntityListsValid = false;
    }
    LoadActScene();
    TerrainGrid::LoadBesideScene(def->mPath.GetText());
    AIMap::Instance().Generate();
    // Device entries no unit of the scene asked for are not kept.
    MDeviceClass::UnloadLua();
    MBulletClass::UnloadLua();
    MarkerClass::UnloadLua(m_TvLua->GetLua());

    delete gvSpace;
    gvSpace = new GVSpace();
    {
        Orn::cLoadFileBlock block(Orn::tString<char>("GvSpace_Init"), true);
        gvSpace->Init();
        gvSpace->ShowView();
    }
    m_FrameCounter = 0;
    m_GameClock = 0.0f;
    EnterState(GS_SCENE_START);

    int mode = kMultiStateSolo;
    if (m_MultiStateForced || m_MultiPlayer.IsNetworkGame())
        mode = m_MultiState == kMultiStateSoloMovie ? kMultiStateSolo : m_MultiState;
    const Orn::tString<char>& script = def->mStageScripts[mode];
    SaveLuaGlobalFunctionList();
    if (script.GetLength() > 0)
    {
        {
            Orn::cLoadFileBlock block(Orn::tString<char>("3_") + shortName, true);
            if (!m_TvLua->LoadStageScript(script.GetText()))
                SceneLog(std::string("stage script failed: ") + script.GetText());
        }
        ++m_StageInitDepth;
        if (HasFunction(*m_TvLua, "luaPrecacheUnits"))
            m_TvLua->CallForced("luaPrecacheUnits");
        m_Lua.DoString("collectgarbage(\"collect\")");
        {
            Orn::cLoadFileBlock block(Orn::tString<char>("4_") + shortName, true);
            if (HasFunction(*m_TvLua, "luaStageInitMulti"))
                m_TvLua->CallForced("luaStageInitMulti");
            if (HasFunction(*m_TvLua, "luaStageInit"))
                m_TvLua->Call(nullptr, "luaStageInit");
        }
        --m_StageInitDepth;
    }
    if (m_MultiPlayer.GetNetworkMode() != MMultiPlayer::NETWORK_CLIENT)
        m_Lua.DoString("collectgarbage(\"collect\")");
    // A network game's records belong to its session; a single-player scene starts afresh,
    // its player in the first slot.
    if (m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_NONE)
    {
        ResetPlayerInfo();
        SetMyPlayerSlotIndex(0);
    }
    LetLocalPlayerIn();
    // Every party knows its own units from the start; the local party's lists are ready at once.
    for (int party = 0; party < MRecon::kPartyCount; ++party)
        MRecon::GetRecon(party);
    MRecon::ForceRecon();
    if (const MPlayerInfo* me = m_MultiPlayer.GetPlayer(MNetEntity::LocalPlayerIndex()))
        if (MRecon* recon = MRecon::Existing(static_cast<int>(me->m_Party)))
            recon->DoRecon();
    if (m_MySlotIndex >= 0 && m_MySlotIndex < MPlayerInfo::kPlayerCount)
        SelectLocalUnit();
    ReportSceneLoaded();
    SetSceneInitGui(true);
    Orn::cInputWrapper::InstancePtr()->Update(0.0f);
    TvExtrapolated::InitTime(0.0f);
    SetPaused(true, false, true);
    m_MultiPlayer.SceneLoadFinished();
    SceneLog(std::string("scene loaded: ") + def->mPath.GetText() + " (" + def->mTitle.GetText() + ")");
}

void GGame::ServerSceneLoad()
{
    PushGameState(GS_SCENE_LOAD);
    m_MultiPlayer.ServerSendSceneLoad();
}

void GGame::ReportSceneLoaded()
{
    const int mode = m_MultiPlayer.GetNetworkMode();
    if (mode == MMultiPlayer::NETWORK_CLIENT)
    {
        MSceneLoadedMsg loaded;
        m_MultiPlayer.SendMsgToServer(loaded);
    }
    else if (mode == MMultiPlayer::NETWORK_SERVER)
    {
        if (MPlayerInfo* own = m_MultiPlayer.GetSlotOccupant(m_MultiPlayer.GetMySlotIndex()))
        {
            own->m_SceneLoaded = true;
            own->m_LoadingProgress = MPlayerInfo::kLoadingNone;
            own->m_SceneLoadMark = 0;
        }
    }
}

void GGame::ReleaseOcean()
{
    if (m_Ocean == nullptr)
        return;
    m_Ocean->Release();
    m_Ocean = nullptr;
}

void GGame::LoadActScene()
{
    SceneDef* def = m_CurrentSceneDef;
    m_DisableBoatFormations = false;
    m_ForceColumnFormationNearIslands = false;
    m_Lua.DoString("collectgarbage(\"collect\")");
    Orn::cLoadFileBlock block(Orn::tString<char>("2_") + ShortSceneName(def->mPath, true), true);
    if (EdFiler != nullptr)
    {
        EdFiler->ClearPreCacheVehicle2();
        EdFiler->LoadScene(def->mPath.GetText(), nullptr, false, def, m_SubSceneName.c_str(), true);
        EdFiler->ClearLaterGenGameUnits();
        EdFiler->LoadScene(def->mPath.GetText(), nullptr, true, def, m_SubSceneName.c_str(), false);
    }
}

void GGame::StartTScene()
{
    if (m_GameCamera == nullptr)
        m_GameCamera = new Orn::cCamera(Orn::tString<char>("GameCamera"));
    SetAspectRatio();
    m_GameScene = std::make_unique<SScene>();
    m_GameScene->Init(true, true);
    SScene::GameScene = m_GameScene.get();
    StartMissionServices();
    m_MultiPlayer.StartPings();
}

void GGame::ProcessSceneComandQueue()
{
    if (m_SceneCommands.empty() || !m_StateQueue.empty())
        return;
    const std::string command = m_SceneCommands.front();
    m_SceneCommands.pop_front();
    if (command == "frames")
    {
        const bool counts = m_State == GS_MAINMENU || m_State == GS_MULTIMENU || m_State == GS_BATTLE ||
                            m_State == GS_OPTIONS;
        if (!counts || m_SceneCommands.empty())
            return;
        const int n = std::atoi(m_SceneCommands.front().c_str());
        m_SceneCommands.pop_front();
        if (n > 0)
        {
            m_SceneCommands.push_front(std::to_string(n - 1));
            m_SceneCommands.push_front("frames");
        }
        return;
    }
    if (command == "term")
        PushGameState(GS_LEAVE_BATTLE);
    else if (command == "pause")
        PushGameState(GS_BATTLE_PAUSED);
    else if (command == "quit")
        PushGameState(GS_QUIT);
    else if (command.size() > 4 && EndsWith(command, ".scn"))
    {
        const std::string path = MissionPath(command);
        m_MissionName = "command_line_mission";
        AddScene(path.c_str(), false, -1, nullptr);
        SelectScene(GetSceneCount() - 1);
        PushGameState(GS_SCENE_LOAD);
    }
}

// ---- Scene start ----------------------------------------------------------------------------

void GGame::HandleSceneInit()
{
    const int mode = m_MultiPlayer.GetNetworkMode();
    if (mode != MMultiPlayer::NETWORK_NONE && !m_MultiPlayer.IsSkirmish())
    {
        // A client starts when the server's scene-loaded message arrives; the server waits
        // for every human player's load unless the network failed or the game has ended.
        if (mode != MMultiPlayer::NETWORK_SERVER)
            return;
        if (!m_MultiPlayer.AllHumansLoaded() && m_NetworkErrorState == 0 && m_MultiEndState == 0)
            return;
        MSceneLoadedMsg everybody;
        m_MultiPlayer.SendMsgToAllClients(everybody);
        if (MSessionNetwork* server = m_MultiPlayer.GetServer())
            server->FlushMsgs();
        SceneInit();
        return;
    }
    Orn::cInputSystem* input = Orn::cInputSystem::s_InstanceDirect;
    const bool down = input != nullptr && input->IsAnyButtonInput();
    const bool pressed = down && !m_AnyButtonWasDown;
    m_AnyButtonWasDown = down;
    if (!pressed || GIDialogBox::Instance().HoldsDialog())
        return;
    Orn::cInputWrapper::InstancePtr()->Update(0.0f);
    SceneInit();
}

void GGame::SceneInit()
{
    m_FrameSeconds = 0.0f;
    m_Quit = false;
    m_SceneScored = false;
    m_SceneEndExchanged = false;
    m_NetworkBattle = m_MultiPlayer.IsNetworkGame();
    m_NetworkDialog = false;
    m_MultiEndReached = false;
    m_LeaveScene = false;
    m_TitleOverride = nullptr;
    s_FinishHim = false;
    m_ResultDue = true;
    m_BattleWallStart = std::chrono::steady_clock::now();
    EnterState(GS_BATTLE);
    SetSceneInitGui(false);
    SetPaused(false, false, true);
    // A networked battle scores at the multiplier of level 2, whatever the profile's difficulty.
    m_Scoring->SetScoreMultipliers(TvGlobals::Instance().m_Difficulty.m_ScoreMultipliers);
    m_Scoring->SetSceneSetup(m_NetworkBattle ? 0 : m_Difficulty,
                             m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_CLIENT,
                             m_NetworkBattle ? 2 : m_Difficulty);
    m_Scoring->SetLocalPlayerIndex(GetMyPlayerSlotIndex());
    m_Scoring->SceneStarted();
    GIRewards::SetRewardsInfo();
    SceneLog("battle started");
    CheckMultiEnd();
}

void GGame::SetSceneInitGui(bool show)
{
    if (gvSpace == nullptr)
        return;
    if (show)
    {
        if (gvSpace->m_SceneInit == nullptr)
        {
            gvSpace->m_SceneInit = new GISceneInit();
            gvSpace->m_SceneInit->Init();
        }
        gvSpace->m_SceneInit->active = true;
        if (m_MultiPlayer.IsNetworkGame() && !m_MultiPlayer.IsSkirmish())
            GIDialogBox::Instance().SetBlackBackground(false);
        return;
    }
    GISceneInit* screen = gvSpace->m_SceneInit;
    if (screen == nullptr)
        return;
    screen->HideForced();
    // The runner starts the battle from the screen's own move: the screen does nothing after
    // that call returns, so it may go here.
    delete screen;
    gvSpace->m_SceneInit = nullptr;
    if (m_MultiPlayer.IsNetworkGame() && !m_MultiPlayer.IsSkirmish())
    {
        if (const MPlayerInfo* me = m_MultiPlayer.GetPlayer(MNetEntity::LocalPlayerIndex()))
            if (MRecon* recon = MRecon::GetRecon(static_cast<int>(me->m_Party)))
                recon->DoRecon();
        SelectLocalUnit();
    }
}

void GGame::UpdateGUIGamePart()
{
    GIDialogBox& dialog = GIDialogBox::Instance();
    if (!dialog.IsBusy())
    {
        GInterface::MoveActiveInterfaces(m_Paused ? m_FrameSeconds : m_GameSeconds);
        return;
    }
    // While the box is busy only it and the please-wait screen move.
    for (GInterface* screen : {static_cast<GInterface*>(&dialog), GInterface::Interfaces[GI_PLEASEWAIT]})
    {
        if (screen == nullptr || !screen->shown)
            continue;
        if (screen->active)
            screen->Move(m_GameSeconds);
        else
        {
            screen->onHide();
            screen->active = false;
            screen->shown = false;
            screen->UpdateLayersVisible();
        }
    }
}

void GGame::DoScript(const char* text)
{
    if (text != nullptr)
        m_Lua.DoString(text);
}

// ---- Scene termination ----------------------------------------------------------------------

void GGame::AddSceneToProfile()
{
    PlayerScore* history = m_PlayerProfile != nullptr ? m_PlayerProfile->GetScore() : nullptr;
    const bool networked = m_MultiPlayer.IsNetworkGame();
    const PlayerSceneScore* record = m_Scoring->Record(networked ? GetMyPlayerSlotIndex() : 0);
    if (history == nullptr || record == nullptr)
        return;
    const OiClientOnlineManager* online = OiClientOnlineManager::m_instance;
    const bool ranked = online != nullptr && online->IsOnline() && online->m_RankedMatch;
    history->AddSceneScore(Orn::tString<char>(m_MissionName.c_str()), *record, networked, ranked);
}

void GGame::EndScene(bool quit)
{
    m_Quit = quit;
    const bool first = !m_SceneScored;
    if (first)
    {
        // The result comes before the scoring, which may change what the mission reports.
        if (m_ResultDue)
        {
            const ObjectiveCounts counts = s_ObjectiveCounts != nullptr ? s_ObjectiveCounts() : ObjectiveCounts{};
            LogSceneResult(quit || counts.failed > 0 ? RESULT_FAILED : RESULT_COMPLETED);
        }
        m_Scoring->SceneEnded(quit);
        // Single play forgets a quit battle's score; a finished scene joins the profile's history.
        if (quit)
        {
            if (m_PlayerProfile != nullptr)
                m_PlayerProfile->Export(false, nullptr);
            if (m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_NONE)
                m_Scoring->Clear();
        }
        else
        {
            AddSceneToProfile();
            if (m_MultiPlayer.IsNetworkGame() && !m_MultiPlayer.IsSkirmish() && m_NetworkErrorState == 0)
                ManageDropRate(false);
        }
        if (MMetricsSystem::s_InstanceDirect != nullptr)
            MMetricsSystem::s_InstanceDirect->MissionEnd();
        m_SceneScored = true;
        SceneLog(std::string("scene ended: ") + (quit ? "quit" : "finished"));
    }
    if (m_State != GS_BATTLE && m_State != GS_END_SCENE_AFTER_VIDEO)
        return;
    // An automatic run ends with its first scene, once the scene has been left.
    cAuto* runner = cAuto::s_Instance.load();
    const bool runnerQuits = first && runner != nullptr && runner->m_Mode != cAuto::MODE_OFF && !m_RunnerQuitQueued;
    const int mode = m_MultiPlayer.GetNetworkMode();
    if (mode == MMultiPlayer::NETWORK_SERVER && !quit)
    {
        // The server's network step queues the end once the transport agrees.
        m_MultiPlayer.ServerSendSceneTerm(true);
        m_SceneEndExchanged = true;
    }
    else
    {
        if (mode == MMultiPlayer::NETWORK_CLIENT && quit)
        {
            MQuitMsg message;
            m_MultiPlayer.SendMsgToServer(message);
        }
        PushGameState(GS_LEAVE_BATTLE);
    }
    if (runnerQuits)
    {
        m_RunnerQuitQueued = true;
        PushGameState(GS_QUIT);
    }
}

void GGame::LogSceneResult(SceneResult result)
{
    if (!m_ResultDue)
        return;
    m_ResultDue = false;
    static const char* const kWords[] = {"completed", "failed", "unfinished"};
    const ObjectiveCounts counts = s_ObjectiveCounts != nullptr ? s_ObjectiveCounts() : ObjectiveCounts{};
    const int32_t tick = TvExtrapolated::CalcTimeTick;
    const double simulated = static_cast<double>(tick) * static_cast<double>(TvExtrapolated::DefTimeSlice);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_BattleWallStart).count();
    // Fixed two decimals whatever the locale.
    auto fixed = [](double value) {
        char text[64];
        const auto done = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 2);
        return std::string(text, done.ec == std::errc() ? done.ptr : text);
    };
    const std::string scene =
        m_CurrentSceneDef != nullptr ? ShortSceneName(m_CurrentSceneDef->mPath, false).GetText() : std::string("-");
    m_ResultLine = "result: " + scene + " " + kWords[result] + ", objectives " + std::to_string(counts.completed) +
                   " completed " + std::to_string(counts.failed) + " failed " + std::to_string(counts.open) +
                   " open, tick " + std::to_string(tick) + ", " + fixed(simulated) + " s simulated, " + fixed(wall) +
                   " s wall, " + fixed(wall > 0.0 ? simulated / wall : 0.0) + "x real time";
    ++m_ResultLines;
    SceneLog(m_ResultLine);
}

void GGame::SceneTerm()
{
    if (m_State == GS_LOGOS || m_State == GS_TITLE || m_State == GS_MAINMENU_REQUEST)
        return;
    // A battle left without an end of its own (the scene command "term", the shutdown).
    LogSceneResult(RESULT_UNFINISHED);
    SetPaused(true, false, true);
    SetActiveInputGroups(0);
    SetActiveInputMapLevels(0);
    SetActiveInputOverlays(0);
    SetActiveInputFrontends(0);
    GInterface::SetActiveWindows(0);
    GInterface::SetActiveMapLevels(0);
    GInterface::SetActiveOverlays(0);
    GInterface::SetActiveFrontends(0);
    Orn::cInputWrapper* inputs = Orn::cInputWrapper::InstancePtr();
    for (int group = 1; group <= kInputGroupSceneStart; ++group)
        if (inputs->GetGroupLevel(group) > 1)
            inputs->SetGroupLevel(group, 0);
    m_InputsResetEveryFrame.clear();
    m_InputHacks.clear();
    SetInputGroupLevel(kInputGroupSceneStart, 0);
    if (Orn::cInputSystem* system = Orn::cInputSystem::s_InstanceDirect)
        system->ResetRumble();
    Orn::cGuiManager::InstancePtr()->ForceMouseVisible(true);
    SetCameraMover(nullptr);
    if (m_GameCamera != nullptr)
    {
        m_GameCamera->Kill();
        m_GameCamera = nullptr;
    }
    delete gvSpace;
    gvSpace = nullptr;
    EndTScene();
    ReleaseOcean();
    MarkerClass::UnloadLib();
    m_EntityListsValid = false;
    ClearList();
    if (m_MultiPlayer.IsNetworkGame())
    {
        // The connected players stay with their peers, out of the battle until the next one.
        for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
        {
            MPlayerInfo& record = *m_MultiPlayer.GetPlayer(i);
            record.m_Ready = false;
            record.m_ReadySecond = true;
            record.m_LoadingProgress = MPlayerInfo::kLoadingNone;
            record.m_PleaseWaitDismissed = false;
            record.m_Surrender = false;
            record.m_UnlockedUnitClass = -1;
            m_UnlockedUnitClass[i] = nullptr;
        }
    }
    if (m_TvLua->GetState() != nullptr)
        m_Lua.DoString("collectgarbage(\"collect\")");
    TvExtrapolated::InitTime(0.0f);
    playersLeftMulti.clear();
    surrenderRequested = false;
    m_SurrenderParty = -1;
    SetPaused(false, false, true);
    RestoreLuaGlobalFunctionList();
}

void GGame::EndTScene()
{
    SetInputGroupLevel(kInputGroupLevelFollower, 0);
    // The services hold links to the scene's units: they go first.
    EndMissionServices();
    MRecon::ClearRecons();
    // Avoid-zone colliders live in the physics scene, which may go with this object.
    if (AIMap* map = AIMap::s_Instance.load())
        map->ClearAvoidLayers();
    if (m_GameScene == nullptr)
        return;
    SetCameraMover(nullptr);
    m_MultiPlayer.EndPings();
    // The scene's own teardown still finds itself as the game scene for its last removals.
    const bool published = SScene::GameScene == m_GameScene.get();
    m_GameScene.reset();
    if (published)
        SScene::GameScene = nullptr;
    TermBorderZones();
    UnloadLibs();
}

void GGame::RequestBackToTitle()
{
    m_StateQueue.clear();
    if (gvSpace != nullptr)
    {
        PushGameState(GS_LEAVE_BATTLE);
        PushGameState(GS_TITLE);
        return;
    }
    EnterState(GS_TITLE);
}

void GGame::UnloadLibs()
{
    MDeviceClass::UnloadLib();
    MBotClass::UnloadLib();
    MCommand::UnloadLib();
    MBulletClass::UnloadLib();
    // A reload keeps the command line's class replacements.
    if (!m_StateQueue.empty() && m_StateQueue.front() == GS_SCENE_RELOAD)
        return;
    for (int i = 0; i < kVehicleClassIds; ++i)
    {
        m_ClassReplace[i] = i;
        m_ClassReplaceBack[i] = i;
    }
}

namespace
{

// The names of the global functions of the script state, in the table's walking order.
std::vector<std::string> GlobalFunctions(lua_State* L)
{
    std::vector<std::string> names;
    if (L == nullptr)
        return names;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1))
            names.emplace_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    return names;
}

} // namespace

void GGame::SaveLuaGlobalFunctionList()
{
    m_SavedLuaFunctions.clear();
    for (std::string& name : GlobalFunctions(m_TvLua->GetState()))
        m_SavedLuaFunctions.insert(std::move(name));
}

void GGame::RestoreLuaGlobalFunctionList()
{
    lua_State* L = m_TvLua->GetState();
    std::vector<std::string> added;
    for (const std::string& name : GlobalFunctions(L))
        if (m_SavedLuaFunctions.count(name) == 0)
            added.push_back(name);
    // Cleared through the API: a name is never made into script text.
    for (auto it = added.rbegin(); it != added.rend(); ++it)
    {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, it->c_str());
    }
    m_SavedLuaFunctions.clear();
}
