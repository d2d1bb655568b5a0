#include "GGame.h"
#include "TvOcean.h"

#include "MShipNavigatorBot.h"

#include "CEdFiler.h"
#include "GIBriefing.h"
#include "GIDialogBox.h"
#include "GISceneInit.h"
#include "GVMainMenu.h"
#include "GVSpace.h"
#include "MPilotBot.h"
#include "MPlayerProfile.h"
#include "MSceneScoringMsg.h"
#include "MPlane.h"
#include "MPlaneSquadron.h"
#include "MSquadGameUnit.h"
#include "MSquadronUnitAI.h"
#include "MPlaneClass.h"
#include "PilotFlightCommands.h"
#include "PilotAttackCommands.h"
#include "MBombClass.h"
#include "MBombPlatform.h"
#include "MBombPlatformClass.h"
#include "BombRunLink.h"
#include "MShipClass.h"
#include "robots.h"
#include "MBullet.h"
#include "MGun.h"
#include "MGameObject.h"
#include "MGunClass.h"
#include "MWeaponDirector.h"
#include "MShotSystem.h"
#include "ResourcePrecache.h"
#include "SScene.h"
#include "TvEfx.h"
#include "cTvLua.h"
#include "GVTitle.h"
#include "MarkerManager.h"
#include "Objectives.h"
#include "ScriptWatch.h"
#include "SpawnFunctions.h"
#include "Achievements.h"
#include "GICheatMenu.h"
#include "MMetricsSystem.h"
#include "MRecon.h"
#include "MDeviceClass.h"
#include "OiClientOnlineManager.h"
#include "MGameUnit.h"
#include "MVehicleClass.h"
#include "MNetEntity.h"
#include "SEntity.h"
#include "MShipClass.h"
#include "MShipLuaAccess.h"
#include "Scoring.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"
#include "TvPhysicalScene.h"
#include "cParalellizer.h"

#include "GUI/cGuiManager.h"
#include "GUI/cLocKit.h"
#include "Input/cInputSystem.h"
#include "RenderApi/cRender.h"
#include "3D/cCamera.h"
#include "3D/cSceneManager.h"
#include "3D/cSceneObjectTemplate.h"
#include "Sound/cSoundSystem.h"
#include "System/CPropTreeLibrary.h"
#include "System/Win32/OrnRenderWindowWin32.h"
#include "System/cFileLogger.h"
#include "System/cTimer.h"
#include "classlib/Debugging/CDebugLog.h"

#include <algorithm>
#include <cmath>
#include <string>

GGame* Game = nullptr;
bool skipLogos = false;

namespace
{

// Logical inputs of the input table the frame reads.
constexpr int kInputPause = 1;
constexpr int kInputEndScene = 8;
constexpr int kInputDebugTimes10 = 9;
constexpr int kInputDebugTimes30 = 10;
constexpr int kInputFrozenStep = 11;
constexpr int kInputDebugSlow = 12;

bool IsFrontEndScreenState(GGame::GameStateEnum state)
{
    return state == GGame::GS_LOGOS || state == GGame::GS_TITLE || state == GGame::GS_MAINMENU_REQUEST;
}

void RunLog(const std::string& line)
{
    CDebugLog::GetDebugLog().LogLine(line);
}

// The squadrons' view of the mission area: the border rectangle, its middle and the zones
// their planes leave through.
bool SquadBorderRect(float rect[4])
{
    if (Game == nullptr)
        return false;
    rect[0] = Game->m_BorderNW.x;
    rect[1] = Game->m_BorderSE.z;
    rect[2] = Game->m_BorderSE.x;
    rect[3] = Game->m_BorderNW.z;
    return rect[0] <= rect[2] && rect[1] <= rect[3];
}

bool SquadBorderMiddle(Orn::cVector3& middle)
{
    if (Game == nullptr)
        return false;
    middle = Game->GetBorderMiddlePos();
    return true;
}

bool SquadBorderZoneCentre(const Orn::cVector3& from, int party, Orn::cVector3& centre)
{
    const GGame::MBorderZone* zone = Game != nullptr ? Game->GetClosestBorderZone(from, party) : nullptr;
    if (zone == nullptr)
        return false;
    centre = Orn::cVector3{0.0f, 0.0f, 0.0f};
    for (const Orn::cVector3& corner : zone->corners)
    {
        centre.x += 0.25f * corner.x;
        centre.z += 0.25f * corner.z;
    }
    return true;
}

void SquadPlaneTryExit(MPlaneSquadron*, MPlane* plane)
{
    if (Game == nullptr || plane == nullptr)
        return;
    const GGame::MBorderZone* zone = Game->GetBorderZone(plane->ValidateWorld().GetTranslation());
    MPlaneSquadron::TryExit(plane, zone != nullptr ? zone->party : 2);
}

void InstallSquadronBorderLinks()
{
    MSquadGameUnit::s_SquadLink.mapBorder = &SquadBorderRect;
    MPlaneSquadron::s_Link.borderMiddle = &SquadBorderMiddle;
    MPlaneSquadron::s_Link.borderZoneCentre = &SquadBorderZoneCentre;
    MPlane::s_PlaneLink.squadronTryExit = &SquadPlaneTryExit;
}

// The in-game precache's loaders: samples through the sound system, model templates through
// the scene manager; textures have none until the render device provides one.
class GamePrecacheLoaders : public cPrecacheLoaders
{
public:
    // Holds a sample handle for as long as the precache keeps it.
    struct SampleRef : Orn::cRefCounter
    {
        explicit SampleRef(int h) : handle(h) {}
        int handle;
    };

    Orn::cRefCounter* LoadBaseTexture(const Orn::tString<char>&) override { return nullptr; }
    Orn::cRefCounter* LoadSample(const Orn::tString<char>& name) override
    {
        Orn::cSoundSystem* sound = Orn::cSoundSystem::s_InstanceDirect;
        const int handle = sound != nullptr ? sound->LoadSample(name) : 0;
        return handle != 0 ? new SampleRef(handle) : nullptr;
    }
    Orn::cRefCounter* CreateTemplateFromFile(const Orn::tString<char>& name) override
    {
        Orn::tString<char> cached = name;
        return Orn::cSceneManager::Instance().Load(cached);
    }
    void Progress(int, float) override {}
};

GamePrecacheLoaders& PrecacheLoaders()
{
    static GamePrecacheLoaders loaders;
    return loaders;
}

// One line for the whole precache: how many items of each kind did not load.
void LogPrecache(const ResourcePrecache& precache)
{
    auto missing = [](const std::vector<Orn::tRefPtr<Orn::cRefCounter>>& items) {
        return std::to_string(std::count_if(items.begin(), items.end(), [](const auto& p) { return p.Get() == nullptr; }));
    };
    RunLog("precache: not loaded " + missing(precache.GetTextures()) + " of " +
           std::to_string(ResourcePrecache::kTextureCount) + " textures, " + missing(precache.GetSounds()) + " of " +
           std::to_string(ResourcePrecache::kSoundCount) + " samples, " + missing(precache.GetModels()) + " of " +
           std::to_string(ResourcePrecache::kModelCount) + " models");
}

bool IsNetworkClient()
{
    return Game != nullptr && Game->m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_CLIENT;
}

} // namespace

GGame::GGame(const char* commandLine)
    : m_CommandLine(commandLine != nullptr ? commandLine : "")
{
    for (int i = 0; i < kVehicleClassIds; ++i)
    {
        m_ClassReplace[i] = i;
        m_ClassReplaceBack[i] = i;
    }
    m_MultiState = 4;
    m_MultiStateCopy = 4;
    m_MultiStateForced = false;
    ResetPlayerInfo();
    m_Scoring = std::make_unique<Scoring>();
    m_PlayerProfile = std::make_unique<MPlayerProfile>();
    // During a battle a server passes a remote player's awards on to that player's machine.
    m_Scoring->Hooks().SendToRemote = [this](int slot, const std::string& name, int32_t count) {
        if (!m_MultiPlayer.IsServer() || m_State != GS_BATTLE || slot == GetMyPlayerSlotIndex() || slot < 0 ||
            slot >= MPlayerInfo::kPlayerCount)
            return false;
        MSceneScoringMsg msg;
        msg.slot = slot;
        msg.kind = MSceneScoringMsg::KIND_ACHIEVEMENT;
        msg.text = name.substr(0, MSceneScoringMsg::kMaxText);
        msg.value = count;
        m_MultiPlayer.ServerSendSceneInGameScoring(msg, m_MultiPlayer.GetSlotOccupant(slot));
        return true;
    };
    m_Scoring->SetFinalScoringCaller([this](const std::string& function) {
        // A server whose battle the multiplayer end check closed scores without it.
        if (m_MultiEndReached && m_MultiPlayer.IsServer())
            return;
        if (m_TvLua != nullptr)
            m_TvLua->Call(nullptr, Orn::tString<char>(function.c_str()));
    });
    m_TvLua = std::make_unique<cTvLua>();
    // The description's defaults are the game's: 0.05 s sub-step, gravity -10, ten solver
    // iterations. The engine reports one processor, so the scene steps on the calling thread.
    const Dyn::SceneDesc physics;
    m_PhysScene = std::make_unique<Dyn::Scene>(&physics);
    m_PhysScene->SetUserCallback(&m_PhysicsCallback);
    // Computer-steered ships get their navigator, and the bot tables its class.
    NavigatorBot::Install();
    m_State = GS_NONE;
    m_GameState = 0;
    Game = this;
    SetEntityHooks();
    SetMissionHooks();
}

GGame::~GGame()
{
    // The script host's client test asks this object; it must not outlive it.
    cTvLua::SetNetworkClientTest(nullptr);
    if (auto* runner = cAuto::s_Instance.load())
        runner->SetGameLink(nullptr);
    delete gvSpace;
    gvSpace = nullptr;
    EndTScene();
    ReleaseOcean();
    if (m_GameCamera != nullptr)
    {
        m_GameCamera->Kill();
        m_GameCamera = nullptr;
    }
    m_Scenes.clear();
    m_CurrentSceneDef = nullptr;
    // A successor made before this one went keeps the hooks it set.
    if (Game == this)
    {
        ClearEntityHooks();
        ClearMissionHooks();
        OiClientOnlineManager::Destroy();
        delete gGICheatMenu;
        delete gAchievements;
        gAchievements = nullptr;
        Game = nullptr;
    }
}

void GGame::EnterState(GameStateEnum state)
{
    m_State = state;
    m_GameState = state != GS_NONE ? 1 : 0;
}

// ---- Start-up and shutdown -------------------------------------------------------------

void GGame::OnInitLogos()
{
    bool direct = false;
    // A file log records the real start-up, so the command line's shortcuts are ignored.
    if (Orn::cFileLogger::s_InstanceDirect != nullptr)
        skipLogos = false;
    else
    {
        auto has = [this](const char* word) { return m_CommandLine.find(word) != std::string::npos; };
        if (has("skipLogos"))
            skipLogos = true;
        if (has("noskipLogos"))
            skipLogos = false;
        if (has("skipTitle"))
            GVTitle::skipTitle = true;
        if (has("skipBriefings"))
            GIBriefing::skipBriefings = true;
        if (has("lockitMark"))
            Orn::cLocKit::debugMode = 1;
        if (has("lockitRaw"))
            Orn::cLocKit::debugMode = 2;
        if (has("skipBriefings"))
            GIBriefing::skipBriefings = true;
        if (has(".scn"))
        {
            skipLogos = true;
            GVTitle::skipTitle = true;
            direct = true;
        }
    }
    if (!skipLogos)
    {
        // The logo view, made here by its owner, enters the title through OnInitOnce.
        EnterState(GS_LOGOS);
        return;
    }
    OnInitOnce(true);
    OnInitOnce(false);
    if (!direct)
    {
        EnterState(GS_TITLE);
        return;
    }
    OnInit();
    m_StateQueue.clear();
    EnterState(GS_SCENE_LOAD);
    PushGameState(GS_SCENE_LOAD);
}

void GGame::OnInitOnce(bool first)
{
    if (first)
    {
        if (m_TvLua->Init())
            RunLog("script host up");
        else
            RunLog("script host: start-up script failed");
        m_Lua.InitState(m_TvLua->GetState());
        m_Lua.DoFile("Scripts\\global\\luaTV_init.lua");
        // The point tables, once the data folder is mounted.
        m_Scoring->Init();
        cTvLua::SetNetworkClientTest(&IsNetworkClient);
        // Scripts reach ships through the ship classes unless something else was installed.
        if (GetTvLuaShipAccess() == nullptr)
            SetTvLuaShipAccess(&MShipLuaAccess::Instance());
        // The ship kinds answer their "Type" values of the vehicle classes.
        MShipClass::RegisterKinds();
        MPlaneClass::RegisterKinds();
        MPlaneClass::UseGameTuning();
        // Planes get their computer pilots; the manoeuvres' creators are registered.
        RegisterPilotBot();
        // The pilots fly the attack their squadron picks for a target, and its retreat;
        // squadrons leave through the border zones.
        RegisterSquadronOrders();
        InstallSquadronBorderLinks();
        // Squadrons pick their own targets from what their party has found.
        MSquadronUnitAI::InstallGameLink();
        // The computer pilots' flight commands and their save creators.
        RegisterPilotFlightCommands();
        // The gun kinds answer their "Type" values of the device classes.
        MGunClass::RegisterKinds();
        MGun::CalcWeaponPriorityPoint();
        // Units mount their guns, bomb bays and launchers as they join the scene.
        MDeviceClass::InstallEquipmentLink();
        // Unit and device types read their models as game object templates.
        MGameObjectTemplate::RegisterHandlers();
        TvFragileClass::SetModelHooks(
            [](const Orn::tString<char>& mesh) { return MGameObjectTemplate::CreateFromFile(mesh); },
            [](MGameObjectTemplate* t) { t->Release(); }, nullptr);
        // Guns get their gunner bots from the bot classes, and their targets from the unit's
        // weapon director.
        InstallGunnerBots();
        MWeaponDirector::InstallGameLink();
        // The ordnance rows of "Bullets" build their own types.
        MBombClass::RegisterKinds();
        MBombPlatformClass::RegisterKinds();
        MBombPlatform::InstallPlaneLink();
        // The computer pilots' attack commands and their save creators.
        RegisterPilotAttackCommands();
        // The bombing, torpedo and depth-charge attacks answer their orders and saved records.
        BombRunLink::RegisterCommands();
        GIDialogBox::InstancePtr();
        // The runner reaches the game through this object.
        if (auto* runner = cAuto::s_Instance.load())
            runner->SetGameLink(this);
        return;
    }
    OnInitTitle();
    ResourcePrecache::SetLoaders(&PrecacheLoaders());
    ResourcePrecache& precache = ResourcePrecache::Instance();
    const bool loaded = !precache.GetTextures().empty();
    precache.LoadIngamePrecache();
    if (!loaded)
        LogPrecache(precache);
}

void GGame::OnInitTitle()
{
    EnterState(GS_TITLE);
    GVMainMenu::initMode = 0;
}

void GGame::OnInit()
{
    EnterState(GS_FRONTEND_START);
    if (m_FrontEndInitialised)
        return;
    m_FrontEndInitialised = true;
    OiClientOnlineManager::Create();
    if (PropTreeLibrary == nullptr)
    {
        PropTreeLibrary = new CPropTreeLibrary();
        if (!PropTreeLibrary->LoadLib("universe\\Library\\"))
            RunLog(std::string("library: ") + PropTreeLibrary->GetLastError());
    }
    InitEditorGlobals();
    m_TvLua->LoadLib();
    // The cheat menu follows the developer console (not built yet) among the first screens.
    if (gGICheatMenu == nullptr)
    {
        gGICheatMenu = new GICheatMenu();
        gGICheatMenu->Init();
    }
    if (gAchievements == nullptr)
        gAchievements = new Achievements();
    ProcCmdLine();
}

void GGame::DeInit()
{
    if (m_MultiPlayer.IsNetworkGame())
        m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_NONE);
    delete PropTreeLibrary;
    PropTreeLibrary = nullptr;
    delete gAchievements;
    gAchievements = nullptr;
    m_FrontEndInitialised = false;
}

void GGame::OnDestroy()
{
    EnterState(GS_LEAVE_BATTLE);
    m_Destroyed = true;
    DestroyEditorGlobals();
    SceneTerm();
    ReleaseOcean();
    delete gvSpace;
    gvSpace = nullptr;
    m_Lua.TermState();
    m_TvLua->Term();
    delete PropTreeLibrary;
    PropTreeLibrary = nullptr;
    RunLog("ticks run: " + std::to_string(m_BattleTicks));
}

void GGame::LogicalDevicesChangedCallback()
{
}

// ---- States ----------------------------------------------------------------------------

void GGame::HandleGameSatateChanges()
{
    // Leaving a network scene: the server leaves once every client has answered its end (the
    // session queues that); anybody else leaves now.
    if (m_LeaveScene && m_State == GS_BATTLE && !m_MultiPlayer.m_SceneTermPending &&
        std::find(m_StateQueue.begin(), m_StateQueue.end(), GS_LEAVE_BATTLE) == m_StateQueue.end())
        PushGameState(GS_LEAVE_BATTLE);
    while (!m_StateQueue.empty())
    {
        const GameStateEnum state = m_StateQueue.front();
        m_StateQueue.pop_front();
        EnterState(state);
        if (state == GS_QUIT)
        {
            LogSceneResult(RESULT_UNFINISHED);
            // The application ends the loop after this frame; later entries stay queued.
            g_QuitImmediately = true;
            return;
        }
        if (state == GS_BATTLE)
            break;
        if (state == GS_LEAVE_BATTLE)
        {
            if (m_NetworkBattle)
            {
                LeaveBattle();
                return;
            }
            LeaveBattle();
            continue;
        }
        switch (state)
        {
        case GS_MAINMENU_REQUEST:
            // The main menu's initialisation opens the menu.
            EnterState(GS_MAINMENU);
            break;
        case GS_MULTIMENU_REQUEST:
            EnterState(GS_MULTIMENU);
            break;
        case GS_OPTIONS_REQUEST:
            EnterState(GS_OPTIONS);
            break;
        case GS_SCENE_LOAD:
        case GS_SCENE_RELOAD:
            SceneLoad();
            break;
        case GS_NEXT_SCENE:
            // An empty scene list has no next scene.
            if (GetSceneCount() > 0)
                SelectScene((m_CurrentScene + 1) % GetSceneCount());
            break;
        case GS_END_SCENE_AFTER_VIDEO:
            EndScene(false);
            break;
        case GS_BATTLE_PAUSED:
            EnterState(GS_BATTLE);
            SetPaused(true, true, true);
            break;
        default:
            break;
        }
    }
    if (m_State == GS_BATTLE)
    {
        if (GetInputPress(kInputEndScene))
            EndScene(false);
    }
    else if (m_State == GS_LEAVE_BATTLE)
        EnterState(GS_MAINMENU);
}

void GGame::LeaveBattle()
{
    m_MultiPlayer.m_SceneTermSent = false;
    if (gvSpace == nullptr)
        return;
    if (m_NetworkBattle && m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_SERVER)
    {
        if (m_Quit)
            m_MultiPlayer.ServerSendQuit(false);
        else
            m_MultiPlayer.ServerSendSceneTerm(false);
    }
    SceneTerm();
    if (m_NetworkBattle)
    {
        MultiplayerReturn();
        return;
    }
    if (m_StateQueue.empty())
    {
        PushGameState(GS_MAINMENU_REQUEST);
        GVMainMenu::initMode = m_Quit ? 0 : 1;
    }
}

void GGame::MultiplayerReturn()
{
    GVMainMenu::initMode = 0;
    EnterState(GS_MAINMENU);
    EnterState(GS_MULTIMENU);
    m_NetworkErrorState = 0;
    m_MultiEndState = 0;
}

// ---- Frame -----------------------------------------------------------------------------

void GGame::OnMove(float seconds)
{
    m_LastFrameSeconds = seconds;
    ++m_FramesMoved;
    ProcessSceneComandQueue();

    Orn::cInputWrapper::InstancePtr()->Update(seconds);
    HandleWin32QuitRequest();
    if (Act3DNode == nullptr && ActUnit != nullptr)
    {
        // A plane that became active without its node (its squadron was selected first).
        SEntity* candidate = GetActVehicle();
        if (candidate != nullptr && (candidate->IsA(ET_PLANE) || candidate->IsA(ET_PLANESQUADRON)) &&
            !candidate->mDeadMeat)
            SetAct3DNode(candidate->Get3dNode());
    }
    if (m_Paused && m_State <= GS_MULTIMENU_HIDE)
        SetPaused(false, false, true);

    if (IsFrontEndScreenState(m_State))
    {
        if (BeginRender())
        {
            Orn::cGuiManager::InstancePtr()->SetMouseEnabled(m_State == GS_TITLE);
            Orn::cGuiManager::InstancePtr()->Update(seconds, false);
            Render();
            EndRender();
        }
        if (m_StateQueue.empty())
            return;
    }
    BeginRender();
    if (!m_StateChangeHold)
        HandleGameSatateChanges();
    if (IsFrontEndScreenState(m_State))
        return;

    float frame = seconds;
    CalcDT(frame);
    if (Orn::cTimer::s_InstanceDirect != nullptr)
        Orn::cTimer::s_InstanceDirect->m_GameTime += m_GameSeconds;

    if (m_State == GS_BATTLE)
    {
        if (auto* flags = cParalellizer<FlagProcess>::s_InstanceDirect)
            flags->SetProcessBegin(m_GameSeconds);
        if (!m_DropRateManaged)
        {
            if (m_MultiPlayer.IsNetworkGame() && !m_MultiPlayer.IsSkirmish() && m_NetworkErrorState == 0)
                ManageDropRate(true);
            m_DropRateManaged = true;
        }
        if (!m_Paused)
        {
            Orn::cInputWrapper* inputs = Orn::cInputWrapper::InstancePtr();
            for (const int input : m_InputsResetEveryFrame)
                inputs->GetRow(input).Reset();
            ProcessInputHacks();
        }
    }
    InputPressFEHackTick();
    ++m_FrameCounter;

    // In a running battle the session is processed inside the simulation's step instead.
    const bool ticking = m_State == GS_BATTLE && TvExtrapolated::CalcTimeTick >= 1 && m_GameSeconds > 0.0f;
    if (!ticking)
        m_MultiPlayer.NetworkProcFake(seconds);
    if (m_State == GS_SCENE_START)
        HandleSceneInit();

    if (m_State == GS_AFTER_MOVIE)
    {
        m_StateChangeHold = true;
        if (!m_MoviePlaying)
        {
            m_StateChangeHold = false;
            if (m_StateQueue.empty())
            {
                PushGameState(GS_MAINMENU_REQUEST);
                GVMainMenu::initMode = m_Quit ? 0 : 1;
            }
        }
    }

    if ((m_Paused && !m_QuietPause) || m_State != GS_BATTLE || m_MoviePlaying)
        UpdateGUIGamePart();
    else
    {
        UpdateGameScene();
        UpdateGUIGamePart();
        m_Scoring->Move(m_GameSeconds);
        HandleFMVStart();
        CheckMultiEnd();
        CheckRunBound();
    }
    UpdateMouseVisibility();
    MultiInterfaceUpdate();

    Render();
    EndRender();
    if (MMetricsSystem::s_InstanceDirect != nullptr)
        MMetricsSystem::s_InstanceDirect->Update(seconds);
}

bool GGame::HasPeers() const
{
    // A server's peers are the human players in its slots, which come with the player records.
    return m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_CLIENT;
}

void GGame::CalcDT(float& seconds)
{
    float t = seconds;
    if (m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_NONE)
        t = std::min(t, TvExtrapolated::DefTimeSlice);
    else
    {
        if (m_State == GS_BATTLE)
            t = m_MultiPlayer.GetEnabledDT(t);
        // Before the first tick a long frame (loading) must not become a burst of ticks.
        if (t > 0.25f && TvExtrapolated::CalcTimeTick == 0)
            t = 0.25f;
        if (HasPeers())
        {
            t *= TvExtrapolated::MultiDTMod;
            m_FrameSeconds = t;
            m_GameClock += t;
            m_GameSeconds = t;
            seconds = t;
            return;
        }
        t = std::min(t, TvExtrapolated::DefTimeSlice);
    }
    m_FrameSeconds = t;
    m_GameClock += t;
    m_GameSeconds = t;

    Orn::cInputWrapper* inputs = Orn::cInputWrapper::InstancePtr();
    auto counts = [inputs](int input) {
        const Orn::cInputWrapper::cRow& row = inputs->GetRow(input);
        return row.IsOn() && row.GetValue() > 0.0f;
    };
    if (counts(kInputDebugTimes10))
        m_GameSeconds *= 10.0f;
    else if (counts(kInputDebugTimes30))
        m_GameSeconds *= 30.0f;
    else if (counts(kInputDebugSlow))
        m_GameSeconds = 0.3f * t;

    if (m_Paused)
    {
        m_GameSeconds = 0.0f;
        if (GetInputPress(kInputFrozenStep))
            m_GameSeconds = 1.0f / 30.0f;
    }
    seconds = t;
}

void GGame::UpdateGameScene()
{
    // Game time that ends a hair short of the next tick (a fixed 50 ms frame after the timer's
    // integer arithmetic, or short frames whose float sum falls just below) makes that tick
    // now rather than a frame late.
    constexpr float kSlice = TvExtrapolated::DefTimeSlice;
    float step = m_GameSeconds;
    const float need = kSlice - TvExtrapolated::CalcTimeColl;
    if (step > 0.0f && step < need && need - step <= 1e-6f)
    {
        step = need;
        while (TvExtrapolated::CalcTimeColl + step < kSlice)
            step = std::nextafter(step, 1.0f);
    }
    const int32_t before = TvExtrapolated::CalcTimeTick;
    TvExtrapolated::ExtrStep(step);
    m_BattleTicks += std::max(0, TvExtrapolated::CalcTimeTick - before);
    FillList();
    if (m_GameScene != nullptr)
        m_GameScene->Move(m_GameSeconds);
    MoveMissionServices(m_GameSeconds);
}

bool GGame::SimulationMayRun()
{
    const MPlayerInfo* local = m_MultiPlayer.GetPlayer(m_MultiPlayer.GetMyPlayerIndex());
    if (local == nullptr || local->m_LoadingProgress <= 0)
        return false;
    if (m_MultiPlayer.GetNetworkMode() != MMultiPlayer::NETWORK_CLIENT)
        return true;
    // State 8: the client has created every replica the server announced.
    MSessionNetwork* client = m_MultiPlayer.GetClient();
    return client != nullptr && client->GetState() >= 8;
}

void GGame::LetLocalPlayerIn()
{
    if (m_MultiPlayer.IsNetworkGame())
        return;
    if (m_MultiPlayer.GetMyPlayerIndex() < 0)
        m_MultiPlayer.SetMyPlayerIndex(0);
    MPlayerInfo* local = m_MultiPlayer.GetPlayer(m_MultiPlayer.GetMyPlayerIndex());
    local->m_InUse = true;
    local->m_LoadingProgress = 1;
}

void OwnPhysicsCallback::GetContactData(Dyn::ContactData* data, int32_t count)
{
    m_Contacts.resize(static_cast<size_t>(std::max(0, count)));
    for (size_t i = 0; i < m_Contacts.size(); ++i)
        m_Contacts[i] = Orn::cVector3(data[i].pointA.x, data[i].pointA.y, data[i].pointA.z);
}

void GGame::SetEntityHooks()
{
    // Debris has no owner in the game yet: its tick point stays empty.
    TvExtrapolated::s_Hooks.Recon = &MRecon::Recon;
    TvExtrapolated::s_Hooks.Gate = [] { return Game != nullptr && Game->SimulationMayRun(); };
    TvExtrapolated::s_Hooks.Physics = [](float dt) {
        if (Game == nullptr)
            return;
        // The sea moves with the simulation, so servers and headless runs float on real waves.
        if (Game->m_Ocean != nullptr)
        {
            Game->m_OceanTime += dt;
            Game->m_Ocean->Update(Game->m_OceanTime);
        }
        if (Game->m_PhysScene != nullptr)
            Game->m_PhysScene->Simulate(dt);
    };
    TvExtrapolated::s_Hooks.HitScene = [](float dt) { TvPhysicalScene::Instance().Move(dt); };
    TvExtrapolated::s_Hooks.NetworkBeforeInit = [](float dt) {
        if (Game != nullptr)
            Game->m_MultiPlayer.NetworkProcBeforeInit(dt);
    };
    TvExtrapolated::s_Hooks.ClientInitAll = [] { MNetEntity::ClientInitAll(SScene::GameScene); };
    TvExtrapolated::s_Hooks.NetworkAfterInit = [](float dt, bool ticked) {
        if (Game != nullptr)
            Game->m_MultiPlayer.NetworkProcAfterInit(dt, ticked);
    };
    SGameEntity::ScriptHost = m_TvLua.get();
    SGameEntity::PlayerParty = [](int slot) {
        MPlayerInfo* player = Game != nullptr ? Game->m_MultiPlayer.GetPlayer(slot) : nullptr;
        return player != nullptr ? static_cast<int>(player->m_Party) : 2;
    };
    MVehicleClass::SetDeviceClassFactory([](int id) -> Orn::cRefCounter* { return MDeviceClass::Create(id, true); });
    // Projectiles decide hits only where the outcome is decided: not on a client.
    MBullet::s_NetworkMode = [] { return Game != nullptr ? static_cast<int>(Game->m_MultiPlayer.GetNetworkMode()) : 0; };
    MShotSystem::s_Link.networkMode = MBullet::s_NetworkMode;
    // Effects named in data are found in the game script's "Effects" table.
    TvEfxDef::s_EffectsState = [] { return Game != nullptr && Game->m_TvLua != nullptr ? &Game->m_TvLua->GetLua() : nullptr; };
    MGameUnit::IsNetworkClient = &IsNetworkClient;
    MGameUnit::GameState = [] { return Game != nullptr ? static_cast<int>(Game->GetGameState()) : 0; };
    MGameUnit::CalcExitPos = [](const Orn::cVector3& from, Orn::cVector3& p, Orn::cVector3& exit) {
        if (Game != nullptr)
            Game->CalcExitPos(from, p, exit);
    };
}

void GGame::ClearEntityHooks()
{
    TvExtrapolated::s_Hooks = TvExtrapolatedHooks{};
    if (SGameEntity::ScriptHost == m_TvLua.get())
        SGameEntity::ScriptHost = nullptr;
    SGameEntity::PlayerParty = nullptr;
    MVehicleClass::SetDeviceClassFactory(nullptr);
    MGameUnit::IsNetworkClient = nullptr;
    MGameUnit::GameState = nullptr;
    MGameUnit::CalcExitPos = nullptr;
    TvEfxDef::s_EffectsState = nullptr;
    if (SimplePath::Border == &m_BorderRect)
        SimplePath::Border = nullptr;
}

void GGame::ProcessInputHacks()
{
    if (m_InputHacks.empty())
        return;
    Orn::cInputWrapper* inputs = Orn::cInputWrapper::InstancePtr();
    inputs->GetRow(kInputPause).Reset();
    for (auto it = m_InputHacks.begin(); it != m_InputHacks.end();)
    {
        InputHack& hack = it->second;
        Orn::cInputWrapper::cRow& row = inputs->GetRow(it->first);
        if (!hack.started)
        {
            row.HackPress(hack.duration, hack.text);
            hack.started = true;
        }
        else
            row.HackHold(hack.duration);
        if (hack.endTime <= TvExtrapolated::CalcTimeSum)
            it = m_InputHacks.erase(it);
        else
            ++it;
    }
}

void GGame::CheckRunBound()
{
    const int32_t bound = RunBoundTicks();
    if (m_BoundQueued || bound <= 0 || m_BattleTicks < bound)
        return;
    m_BoundQueued = true;
    RunLog("run bound reached: " + std::to_string(m_BattleTicks) + " ticks");
    PushGameState(GS_QUIT);
}

int32_t GGame::RunBoundTicks() const
{
    if (s_TickBound > 0)
        return s_TickBound;
    if (s_SecondsBound > 0.0f)
        return std::max<int32_t>(1, static_cast<int32_t>(std::lround(static_cast<double>(s_SecondsBound) * 20.0)));
    return 0;
}
