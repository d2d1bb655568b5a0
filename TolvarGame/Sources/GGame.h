#pragma once
// The game object: one per run, made by the application's start-up with the command line and
// driven once per frame through OnMove. It owns the game state and its queue: states are
// requested with PushGameState and applied by the next frame, after rendering has begun and
// before the frame time is computed; only initialisation, menus and scene operations set the
// state directly. The frame time is clamped to 0.05 s, or in a network game with peers to
// 0.25 s until the simulation has ticked and then scaled by the network time multiplier.

#include "LuaAPI/cLua.h"
#include "MCheats.h"
#include "Math/cVector3.h"
#include "MMultiPlayer.h"
#include "Physics/Scene.h"
#include "SceneDef.h"
#include "SimplePath.h"
#include "System/OrnString.h"
#include "cAuto.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CameraMover;
class MNetEntity;
class MPeerInfo;
class MPlayerInfo;
class MVehicleClass;
class Renderable;
class SEntity;
class MarkerManager;
class Objectives;
class SScene;
class MPlayerProfile;
class Scoring;
class PlayerSceneScore;
class CPropTree;
class TvOcean;
class ScriptWatch;
class SpawnManager;
class cTvLua;

namespace Orn
{
class c3dNode;
class cCamera;
struct cAABox;
}

// The physics scene's contact handler: the contact points of the last physics step.
class OwnPhysicsCallback : public Dyn::UserCallback
{
public:
    void GetContactData(Dyn::ContactData* data, int32_t count) override;
    std::vector<Orn::cVector3> m_Contacts;
};

class GGame : public cAuto::cGameLink
{
public:
    enum GameStateEnum : int32_t
    {
        GS_NONE = 0,
        GS_LOGOS = 1,
        GS_TITLE = 2,
        GS_FRONTEND_START = 3,
        GS_MAINMENU_REQUEST = 4,
        GS_MAINMENU = 5,
        GS_MAINMENU_HIDE = 6,
        GS_MULTIMENU_REQUEST = 7,
        GS_MULTIMENU = 8,
        GS_MULTIMENU_HIDE = 9,
        GS_SCENE_LOAD = 10,
        GS_SCENE_RELOAD = 11,
        GS_SCENE_START = 12,
        GS_BATTLE = 13,
        GS_NEXT_SCENE = 14,
        GS_END_SCENE_AFTER_VIDEO = 15,
        GS_LEAVE_BATTLE = 16,
        GS_AFTER_MOVIE = 17,
        GS_BATTLE_PAUSED = 18,
        GS_QUIT = 19,
        GS_OPTIONS_REQUEST = 20,
        GS_OPTIONS = 21,
        GS_OPTIONS_HIDE = 22,
    };

    // One simulated input: pressed in its first frame, then held until its end time on the
    // simulation clock. `duration` is the value the input reads meanwhile (a script's
    // HackPressInput value, 1 by default).
    struct InputHack
    {
        float duration = 0.0f;
        float endTime = 0.0f;
        Orn::tString<char> text;
        bool started = false;
    };

    // Multiplayer states: island capture 0-3, duel, escort, siege, competitive, single player,
    // single player opening with an engine movie, all.
    static constexpr int kMultiStateSolo = 8;
    static constexpr int kMultiStateSoloMovie = 9;
    static constexpr int kMultiStateCount = 11;
    static const char* const ShortMultiStateNames[kMultiStateCount];
    static constexpr int kVehicleClassIds = 2048;

    explicit GGame(const char* commandLine);
    ~GGame() override;
    GGame(const GGame&) = delete;
    GGame& operator=(const GGame&) = delete;

    // One frame of the game with the unclamped seconds since the previous frame.
    void OnMove(float seconds);
    // The start-up decision between the logo sequence, the title and a direct scene start.
    void OnInitLogos();
    // The two halves of the one-time initialisation (true first).
    void OnInitOnce(bool first);
    void OnInitTitle();
    // The front end, built once until DeInit allows it again.
    void OnInit();
    void DeInit();
    // Ends the game before it is deleted.
    void OnDestroy();
    // Pauses or resumes on the window's deactivation and activation.
    void ToggleShowCmdTabPause();
    // The input system reports a change of logical devices.
    static void LogicalDevicesChangedCallback();

    // States.
    void PushGameState(GameStateEnum state) { m_StateQueue.push_back(state); }
    void HandleGameSatateChanges();
    GameStateEnum GetGameState() const { return m_State; }
    const std::deque<GameStateEnum>& GetStateQueue() const { return m_StateQueue; }

    // Command line: acts on the game's words once, then empties the line.
    void ProcCmdLine();

    // Scene list.
    bool AddScene(const char* path, bool unique, int unused, const char* subScene);
    void SelectScene(int index);
    Orn::tString<char> ShortSceneName(const Orn::tString<char>& path, bool withMode) const;
    int GetSceneCount() const { return static_cast<int>(m_Scenes.size()); }
    SceneDef* GetSceneDef(int index) const;
    SceneDef* GetCurrentSceneDef() const { return m_CurrentSceneDef; }
    void SetMultiState(int state, bool force);
    // The stored state when it was forced or in a network game, else 8 or 9 as stored, else 8.
    int GetCurrentMultiState() const;

    // Scene loading and start.
    void SceneLoad();
    // The host starts the mission: every machine loads the selected scene.
    void ServerSceneLoad();
    // A network game's report of the loaded scene: a client tells the server, the server marks
    // its own player.
    void ReportSceneLoaded();
    void LoadActScene();
    void StartTScene();
    void ProcessSceneComandQueue();
    void HandleSceneInit();
    void SetSceneInitGui(bool show);
    // Interface update: moves the active screens.
    void UpdateGUIGamePart();

    // Scene termination: closing the battle's books, then tearing the scene down.
    void EndScene(bool quit);
    // Adds the local player's record of the scene to the profile's score history.
    void AddSceneToProfile();
    void SceneTerm();
    void ReleaseOcean();
    void EndTScene();
    void UnloadLibs();
    // Back to the title screen: through the end of the battle when one runs, else at once.
    void RequestBackToTitle();
    // The global script functions before the stage script, and removing those it added.
    void SaveLuaGlobalFunctionList();
    void RestoreLuaGlobalFunctionList();

    // The battle's result line, logged once per battle: at its first end ("completed" for a
    // regular end without a failed objective, else "failed") or at quit while it still runs
    // ("unfinished").
    enum SceneResult : int
    {
        RESULT_COMPLETED = 0,
        RESULT_FAILED = 1,
        RESULT_UNFINISHED = 2,
    };
    struct ObjectiveCounts
    {
        int completed = 0;
        int failed = 0;
        int open = 0;
    };
    // The local side's objectives as the mission runtime counts them; without it all read 0.
    static inline ObjectiveCounts (*s_ObjectiveCounts)() = nullptr;
    void LogSceneResult(SceneResult result);

    // What the automatic test runner asks of the game.
    void SceneInit() override;
    void ToggleShowPause() override;
    void DoScript(const char* text) override;
    bool IsEngineMoviePlaying() override { return false; }
    void ForwardEngineMovieToEnd() override {}
    Orn::cLua* GetScriptState() override { return &m_Lua; }

    // Map border: the rectangle of the battle and the zones just outside its four edges.
    enum MBorderDir : int
    {
        BORDER_NORTH = 0,
        BORDER_EAST = 1,
        BORDER_SOUTH = 2,
        BORDER_WEST = 3,
    };
    static constexpr const char* mBorderDirName[4] = {"North", "East", "South", "West"};
    struct MBorderZone
    {
        float length = 0.0f;
        int party = 2;
        int direction = BORDER_NORTH;
        int index = 0;
        // Outer start, inner start, inner end, outer end; x and z only.
        Orn::cVector3 corners[4];
        float start = 0.0f;
    };
    using BorderZoneList = std::vector<std::unique_ptr<MBorderZone>>;
    struct BorderParams
    {
        MBorderZone* zone = nullptr;
        Orn::cVector3 normal;
        Orn::cVector3 entry;
        Orn::cVector3 direction;
    };
    // The rectangles of the multiplayer states 0 to 7 (north-west, south-east) and the default
    // scene size, as the scene's root properties give them.
    static inline Orn::cVector3 BorderMulti[8][2] = {};
    static inline float DefSceneSize[2] = {20000.0f, 20000.0f};

    void InitDefBorder();
    void SetBorderNWSE(const Orn::cVector3& northWest, const Orn::cVector3& southEast);
    void UpdateBorderZones();
    void TermBorderZones();
    void SetBorderParty(int direction, int index, int party);
    Orn::cVector3 GetBorderMiddlePos() const;
    // The zone of a point beyond the border; null when it lies beyond no edge.
    MBorderZone* GetBorderZone(const Orn::cVector3& point) const;
    MBorderZone* GetClosestBorderZone(const Orn::cVector3& point, int party, Orn::cVector3* outPoint = nullptr,
                                      Orn::cVector3* outNormal = nullptr) const;
    BorderParams GetClosestBorderParams(const Orn::cVector3& point, float distance, int party) const;
    bool CalcExitPos(const Orn::cVector3& start, Orn::cVector3& target, Orn::cVector3& exit) const;
    void GetBorderCrossPoints(const Orn::cVector3& a, const Orn::cVector3& b, Orn::cVector3& cross,
                              Orn::cVector3& edgeStart, Orn::cVector3& edgeEnd, bool& crossed) const;
    float BorderEdgeLength(int direction) const;

    // Whether the simulation clock may run: the local player is in the battle (its record's
    // play state above 0) and, on a client, every replica has been created.
    bool SimulationMayRun();
    // Single player has nobody to wait for: the local player's record is let in at once.
    void LetLocalPlayerIn();

    // Frame time.
    void CalcDT(float& seconds);
    void UpdateGameScene();
    // Player slots. The session keeps the eight connected-player records; the game keeps one
    // default record per slot, played by the computer until a connected player takes the slot,
    // and the table of which record occupies each slot.
    void ResetPlayerInfo();
    // The first free connected-player record, filled; null when all eight are in use.
    MPlayerInfo* AllocPlayerInfo(bool local, MPeerInfo* peer, const char* name, const char* tag, uint64_t uniqueId,
                                 uint8_t profileByte, uint32_t connection);
    // A client's copy of a record the server announced; an index outside 0-7 is refused.
    bool SetPlayerInfo(int index, const char* name, const char* tag, uint64_t uniqueId, uint8_t profileByte,
                       uint32_t connection);
    void ReleasePlayerInfo(MPlayerInfo* record);
    void SelectPlayerSlot(MPlayerInfo* record, int slot);
    void SelectPlayerSlotAI(int slot);
    void SetMyPlayerSlotIndex(int slot) { m_MySlotIndex = slot; }
    int GetMyPlayerSlotIndex() const { return m_MySlotIndex; }
    MPlayerInfo* GetSlotPlayer(int slot) const;
    MPlayerInfo* GetPlayerInfoByName(const char* name) const;
    // Slots of party 0 and party 1 whose records take part.
    void GetPartyCount(int& party0, int& party1) const;
    bool PlayerQuitWillEndSession(const MPlayerInfo* record) const;
    bool LocalPlayerQuitWillEndSession() const;
    void SetAISkillLevelPlayerInfo();
    // Hands units of absent players to the players of their side (valued units only when
    // valuedOnly), round robin; units of a side nobody plays become free for any player.
    void ReassignUnits(bool valuedOnly);
    // After a drop: the most valuable units first, each to the player of its side with the
    // largest spawn budget.
    void ReassignOnPlayerDrop();
    // Every frame: a close request of the window quits at once outside the game's menus and
    // battles, else asks first; the answer yes quits.
    void HandleWin32QuitRequest();
    static void QuitRequestCallback(int result);
    // Generates an entity during a battle (at a position and heading, or with extra
    // properties); a network game then hands absent players' units on. Null when nothing was
    // made or no scene loader exists.
    SEntity* GenerateAndReassign(const char* templateName, const char* newName, const Orn::cVector3& position,
                                 float heading);
    SEntity* GenerateAndReassign(const char* templateName, const char* newName, const CPropTree* extra);
    // Every battle frame of a network game: the local player is a spectator while it can
    // select no vehicle or squadron; one other slot is refreshed per call, in turn. Without the
    // unit selector nobody can be judged and nothing changes.
    void CheckSpectator();
    static inline int sSpectatorRefreshIndex = 0;
    // Online only: a battle that starts counts as played and as dropped until it ends normally
    // (started false); the profile is exported either way.
    void ManageDropRate(bool started);
    // The local player's record of the battle's scoring; null without scoring.
    PlayerSceneScore* ActPlayerSceneScore();
    // A slot's spawn budget, asked of the spawn manager once it exists; 0 without one.
    static inline float (*s_PlayerResourceAvailable)(int slot) = nullptr;
    // The slot limit of the selected scene: its "MaxPlayerNum", 8 when unset, never above 8.
    int MaxPlayerNum() const;
    // In use, and either a human or a switched-on computer player.
    static bool TakesPart(const MPlayerInfo* record);
    // Names of the players who left this battle.
    static inline std::set<std::string> playersLeftMulti;

    // The end check of a network battle: a countdown of 8 s of simulation time while a side
    // has nobody left (the server then ends the scene), and a side whose humans all voted to
    // surrender.
    void CheckMultiEnd();
    // Per frame: the session's delayed messages and the please-wait screen of players who
    // have begun to play.
    void MultiInterfaceUpdate();
    static constexpr float kNotEnoughPlayersSeconds = 8.0f;
    static inline bool s_FinishHim = false;
    static inline float s_FinishTime = 0.0f;
    static inline bool surrenderRequested = false;
    // The countdown has started; scoring reads it at the scene's end.
    bool m_MultiEndReached = false;
    // The scene being loaded is a network scene.
    bool m_NetworkScene = false;
    // This machine leaves the running scene; the state handling acts on it, the scene start
    // clears it.
    bool m_LeaveScene = false;
    // 2: the server ended the game for everyone; 0 otherwise.
    int m_MultiEndState = 0;
    // The title the HUD shows instead of the mission's while the countdown runs; empty when none.
    const char* m_TitleOverride = nullptr;
    // The side that surrendered in this battle, -1 none.
    int m_SurrenderParty = -1;

    // Online statistics and leaderboards. No service exists here: the views are assembled and
    // kept, writes complete locally and a leaderboard read stays pending until it is closed.
    struct StatProperty
    {
        uint32_t id = 0;
        uint8_t type = 0;  // 1 a 32-bit value, 2 a 64-bit value
        int64_t value = 0;
    };
    struct StatView
    {
        uint32_t viewId = 0;
        int32_t count = 0;
        const StatProperty* first = nullptr;
    };
    static constexpr int kMaxStatProperties = 6;
    static constexpr int kMaxStatViews = 4;
    static constexpr int32_t kLeaderboardPending = 997;
    static constexpr uint32_t kLeaderboardIdle = 0x8000FFFF;
    int WriteStats(void* session, uint64_t userId, int missionId, int mode, bool ranked, int badge, int team,
                   int relativeScore, int time, int score, int overallScore);
    void UpdateStats();
    void ReadLeaderboard(int leaderboard, uint64_t userId, int firstRow, int rowCount, bool flag, bool friends);
    void ReadFriendsLeaderboard(int firstRow, int rowCount, bool flag);
    uint32_t UpdateReadLeaderboard() const;
    void CloseLeaderboard();
    // The missions with leaderboards (the leaderboard screen's third list of "LB_UniqueID").
    static inline std::vector<int> s_LeaderboardMissionIds;
    // The active user's online id, from the console services once they exist; 0 without.
    static inline uint64_t (*s_ActiveUserId)() = nullptr;
    bool m_StatsWriteInProgress = false;
    StatProperty m_StatProperties[kMaxStatProperties];
    StatView m_StatViews[kMaxStatViews];
    int m_StatViewCount = 0;
    int m_LeaderboardReadState = 0;
    std::unique_ptr<std::vector<uint8_t>> m_LeaderboardResults;
    uint32_t m_LeaderboardCounters[7] = {};
    int m_FriendsCount = 0;

    // Whether the network game has other players whose frames the session waits for.
    bool HasPeers() const;

    // Frame drawing: idle, begun, rendered. While the loading screen's thread draws, frames are
    // neither begun nor ended.
    bool BeginRender();
    void Render();
    void EndRender();
    // One frame of screens and drawing for loops outside the frame update.
    void MiniGameCycle();
    // Hides (false) or shows again every top-level GUI element but the console and frame rate.
    void EnableGuiRender(bool enable);
    // The game camera's projection.
    void SetNearZ(float z);
    void SetAspectRatio();
    enum eZoomRateType : int
    {
        ZOOM_DEFAULT = 0,
        ZOOM_SHIP = 1,
        ZOOM_PLANE = 2,
    };
    void SetZoomRate(float factor, eZoomRateType type);
    // Whether the box can be seen through the camera mover's camera.
    bool Visible(const Orn::cAABox& box) const;
    // Installs the active camera mover (or none); the previous one is killed.
    void SetCameraMover(CameraMover* mover);
    CameraMover* GetCameraMover() const { return m_CameraMover; }
    // Rebuilds the entity lists when they are not valid and the local player holds a slot:
    // own ships and units from the side's own recon list (no bombs), the others from its
    // identified and unidentified lists, targets (dummy targets and objective units among the
    // identified, then every listed ship, squadron, air field, shipyard and fort).
    void FillList();
    void ClearList();
    // Marks the lists stale, rebuilds them and lets the in-game unit selector pick a unit.
    void SelectLocalUnit();
    // Active and neither killed, going to be killed nor dead meat.
    static bool IsListable(const SEntity* e);
    // The camera the battle is drawn through; null outside a scene.
    Orn::cCamera* GetGameCamera() const { return m_GameCamera; }
    // The in-game screens but five move out of view (true) or back.
    void ToggleTips(bool hide);
    // Extra renderables, not owned, drawn in insertion order by the in-game view.
    void AddRenderable(Renderable* renderable);
    void RenderRenderables();
    // Debug text at a screen position (the engine console's print shows nothing).
    void Screen_Print_xy(float x, float y, const char* format, ...);
    // Full-screen movies: a request waits for the next battle frame; one that ends the scene
    // holds the queued states until the movie has ended.
    struct MovieRequest
    {
        Orn::tString<char> path;
        float depth = -200.0f;
        bool endScene = false;
    };
    void RequestGameFMV(const char* path, bool endScene);
    void HandleFMVStart();
    void StartFMV(bool useInputGroup);
    void EndFMV();
    // The movie panel's end callback.
    static void GameCallbackForBink();
    // The input group of the movie panel, raised above every other level while a movie plays.
    static constexpr int kInputGroupMovie = 16;
    std::unique_ptr<MovieRequest> m_PendingMovie;
    // The movie the panel plays; empty when none.
    Orn::tString<char> m_PlayingMoviePath;
    // Frame capture into numbered folders "cap0000", "cap0001", ...
    static void SetCapture(bool on);

    // Logical inputs. Held: on with a value above 0.
    bool GetInputOn(int input);
    // Held now and not held in the previous update.
    bool GetInputPress(int input);
    bool GetInputRelease(int input);
    float GetInputValue(int input);
    // On now and not on before, whatever the values.
    bool GetInputPressWeak(int input);
    // A front-end press: once, then after 0.4 s every 0.1 s while held, each with its menu sound.
    bool GetInputPressFE(int input);
    // A weak press that only the first asker of a game clock value receives.
    bool GetInputPressWeakAvoidConflict(int input);
    // Arms the front-end repeat of the menu inputs pressed in a frame nobody asked about them.
    void InputPressFEHackTick();

    // Input groups: four stacked sets (1 groups, 2 map levels, 3 overlays, 4 front ends).
    enum eInputLevel : int
    {
        INPUT_LEVEL_NONE = 0,
        INPUT_LEVEL_GROUPS = 1,
        INPUT_LEVEL_MAP = 2,
        INPUT_LEVEL_OVERLAYS = 3,
        INPUT_LEVEL_FRONTENDS = 4,
        INPUT_LEVEL_COUNT = 5,
    };
    // The group that follows the highest non-empty lower set; the scene-start screen's group.
    static constexpr int kInputGroupLevelFollower = 29;
    static constexpr int kInputGroupSceneStart = 30;
    void SetInputGroupLevel(int group, int level);
    // Id lists ended by 0; 0 alone empties the set.
    void SetActiveInputGroups(int first, ...);
    void SetActiveInputMapLevels(int first, ...);
    void SetActiveInputOverlays(int first, ...);
    void SetActiveInputFrontends(int first, ...);
    void SetInputGroupSet(int level, const std::vector<int>& groups);
    void UpdateInputGroupSet(int level);
    const std::vector<int>& GetInputGroupSet(int level) const { return m_InputGroupSets[level]; }
    // Whether the GUI pointer is enabled, and forced visible or hidden, for this frame.
    void UpdateMouseVisibility();

    // Pause: the one entry that changes the pause state.
    void SetPaused(bool paused, bool quiet, bool pauseMusic);
    // Moves the other screens' layers aside around the pause screen (true) or back.
    void TogglePause(bool show);
    // Screens whose layers stay where they are: the rest move 1000 units aside (true) or back.
    void ProcessLayerList(const std::vector<int>& keep, bool aside);
    // The console-services overlay appeared (true) or went.
    static void TvToggleSysUICallback(bool shown);
    static inline bool sysUIShown = false;
    // The modifier keys as Carbon bits (command 0x100, shift 0x200); null asks the host.
    static inline uint32_t (*s_KeyModifiers)() = nullptr;
    static inline bool sysUIPaused = false;
    // The game clock at which each held front-end input repeats next; kept for the whole run.
    static inline std::map<int, float> pressRepeatDelayTimeouts;

    // The run's bound given to the process (ticks, or seconds of game time at 20 ticks a
    // second); 0 is none. When the bound is reached the game queues its quit.
    static inline int32_t s_TickBound = 0;
    static inline float s_SecondsBound = 0.0f;
    int32_t RunBoundTicks() const;

    Orn::cLua m_Lua;
    MMultiPlayer m_MultiPlayer;
    // The developer console's cheats.
    MCheats m_Cheats;
    // The battle's physics, stepped once per simulation tick.
    OwnPhysicsCallback m_PhysicsCallback;
    std::unique_ptr<Dyn::Scene> m_PhysScene;
    std::string m_CommandLine;
    bool m_MemLimit = false;
    bool m_CmdTabPaused = false;
    // OnMove calls and the unclamped seconds of the last one.
    int m_FramesMoved = 0;
    float m_LastFrameSeconds = 0.0f;
    bool m_Destroyed = false;

    // States.
    GameStateEnum m_State = GS_NONE;
    std::deque<GameStateEnum> m_StateQueue;
    bool m_StateChangeHold = false;
    bool m_FrontEndInitialised = false;

    // Scenes.
    std::vector<std::unique_ptr<SceneDef>> m_Scenes;
    SceneDef* m_CurrentSceneDef = nullptr;
    int m_CurrentScene = 0;
    std::string m_SubSceneName;
    std::string m_MissionName;
    // Scene commands from the command line and the test runner, oldest first.
    std::deque<std::string> m_SceneCommands;
    int m_MultiState = 4;
    int m_MultiStateCopy = 4;
    bool m_MultiStateForced = false;
    // The player profile's difficulty (0 rookie, 1 regular, 2 veteran); the profile itself
    // joins the game object with its scores.
    int32_t m_Difficulty = 1;
    // Vehicle class replacements of the command line ("replace a b"): forward and backward.
    std::array<int32_t, kVehicleClassIds> m_ClassReplace{};
    std::array<int32_t, kVehicleClassIds> m_ClassReplaceBack{};
    bool m_SimulationMultiThread = true;
    bool m_FlakBlastDebug = false;
    bool m_VehicleClassLog = true;

    // Player slots.
    MPlayerInfo m_SlotRecords[MPlayerInfo::kPlayerCount];
    MPlayerInfo* m_SlotTable[MPlayerInfo::kPlayerCount] = {};
    int m_MySlotIndex = -1;
    // The unit class each connected player unlocked for this battle (by record index).
    const MVehicleClass* m_UnlockedUnitClass[MPlayerInfo::kPlayerCount] = {};

    // Map border.
    Orn::cVector3 m_BorderNW;
    Orn::cVector3 m_BorderSE;
    Orn::cVector3 m_BorderModes[8][2];
    BorderZoneList m_BorderZones[4];

    // The battle's scoring, made with the game object.
    std::unique_ptr<Scoring> m_Scoring;
    // The local player's profile: unlocks, achievements and the score history.
    std::unique_ptr<MPlayerProfile> m_PlayerProfile;

    // The running scene.
    std::unique_ptr<cTvLua> m_TvLua;
    std::unique_ptr<SScene> m_GameScene;
    int m_StageInitDepth = 0;
    bool m_EntityListsValid = false;
    // The local side's entity lists for the unit selector and the command handler, rebuilt
    // from its reconnaissance once per validity period (FillList); not owned.
    std::vector<SEntity*> m_OwnShips;
    std::vector<SEntity*> m_OwnUnits;
    std::vector<SEntity*> m_Ships;
    std::vector<SEntity*> m_Squadrons;
    std::vector<SEntity*> m_AirFields;
    std::vector<SEntity*> m_Shipyards;
    std::vector<SEntity*> m_LandForts;
    std::vector<SEntity*> m_Targets;
    bool m_AnyButtonWasDown = false;
    bool m_SceneScored = false;
    bool m_SceneEndExchanged = false;
    // The automatic runner's run ends at the first end of a scene.
    bool m_RunnerQuitQueued = false;
    // A battle has started and its result line is still due; when it started on the wall clock.
    bool m_ResultDue = false;
    std::chrono::steady_clock::time_point m_BattleWallStart{};
    // The last result line and how many were logged.
    std::string m_ResultLine;
    int m_ResultLines = 0;
    std::set<std::string> m_SavedLuaFunctions;
    // The simulation's ticks run by this game's battle frames, the basis of the run bound.
    int32_t m_BattleTicks = 0;

    // The mission's own services, made when a scene starts and gone at its end: the objectives
    // of the eight slots, the script watch list, the markers and the spawn queue.
    void StartMissionServices();
    void EndMissionServices();
    void MoveMissionServices(float seconds);
    // Points the mission runtime's hooks at this game, and takes them back.
    void SetMissionHooks();
    void ClearMissionHooks();
    std::array<std::unique_ptr<Objectives>, 8> m_Objectives;
    std::unique_ptr<ScriptWatch> m_ScriptWatch;
    std::unique_ptr<MarkerManager> m_MarkerManager;
    std::unique_ptr<SpawnManager> m_SpawnManager;

    // Frame.
    float m_FrameSeconds = 0.0f;
    float m_GameSeconds = 0.0f;
    float m_GameClock = 0.0f;
    int m_FrameCounter = 0;
    int m_RenderPass = 0;

    // Pause and battle.
    bool m_Paused = false;
    bool m_QuietPause = false;
    bool m_PauseMusic = false;
    bool m_MoviePlaying = false;
    bool m_Quit = false;
    bool m_NetworkBattle = false;
    bool m_DropRateManaged = false;
    int m_NetworkErrorState = 0;

    // Drawing and the camera.
    bool m_GuiRenderEnabled = true;
    // GUI nodes hidden by EnableGuiRender with their visibility before, in hiding order.
    std::vector<std::pair<Orn::c3dNode*, float>> m_HiddenGuiNodes;
    std::vector<Renderable*> m_Renderables;
    CameraMover* m_CameraMover = nullptr;
    // Made by scene start, killed by scene termination.
    Orn::cCamera* m_GameCamera = nullptr;
    // The scene's ocean, made by the scene load and released by its termination; its waves
    // advance with the simulation's ticks.
    TvOcean* m_Ocean = nullptr;
    float m_OceanTime = 0.0f;
    eZoomRateType m_ZoomRateType = ZOOM_DEFAULT;
    bool m_PerformanceMeter = false;

    // Input.
    std::set<int> m_InputsResetEveryFrame;
    std::map<int, InputHack> m_InputHacks;
    // Mission switches, off at every scene load: torpedo boats initialised while the first is
    // on offer no formation orders; the second is only kept.
    bool m_DisableBoatFormations = false;
    bool m_ForceColumnFormationNearIslands = false;
    std::vector<int> m_InputGroupSets[INPUT_LEVEL_COUNT];
    // The game clock of each input's last conflict-free weak press; emptied by scene loads.
    std::map<int, float> m_PressRepeatTimers;
    // Pause layers are out; a network dialog may pause a network game.
    bool m_PauseLayersShown = false;
    bool m_TipsShown = false;
    bool m_NetworkDialog = false;

private:
    void EnterState(GameStateEnum state);
    void LeaveBattle();
    void MultiplayerReturn();
    void ProcessInputHacks();
    void CheckRunBound();
    // The round robin of ReassignUnits; worthlessOnly leaves out every unit of some value.
    void ReassignRoundRobin(bool valuedOnly, bool worthlessOnly);
    // Points the entity model's hooks at this game, and takes them back.
    void SetEntityHooks();
    void ClearEntityHooks();

    bool m_BoundQueued = false;
    // The map border as the drawn paths clip to it; published while the border has zones.
    SimplePath::Rect m_BorderRect{};
};

// The current game object; null outside its life.
extern GGame* Game;
// The unit the player controls or follows, and the node of the active plane.
extern SEntity* ActUnit;
extern Orn::c3dNode* Act3DNode;
void SetActUnit(SEntity* entity);
// What the active unit asks of the squadrons and planes, installed by them: a plane squadron's
// pilot entity (its lead plane), and whether a plane leads its wing in the squadron.
struct sActUnitHooks
{
    SEntity* (*SquadronPilot)(SEntity* squadron) = nullptr;
    bool (*LeadsWingOf)(SEntity* plane, SEntity* squadron) = nullptr;
};
extern sActUnitHooks ActUnitHooks;
void SetAct3DNode(Orn::c3dNode* node);
// ActUnit when it is a vehicle, a plane squadron's lead plane, else null.
SEntity* GetActVehicle();
// Whether the plane is the one the player watches.
bool IsWatchedUnit(SEntity* plane);
// A memory-dump hook of the application's start and end; nothing to dump here.
void dump_memcso(const char* name);
// Frame capture: on, the folder base name, the last folder number tried and the picture count.
extern bool Capture;
extern const char* CapDirNameBase;
extern int CapDirId;
extern int CapNameId;
// Skip the logo sequence.
extern bool skipLogos;
