#pragma once

// The automatic test runner: plays the game without a player. A start word of the command
// line sets its mode; afterwards each automatable screen calls Frame with its GUI state every
// frame and the runner acts on that screen about every 50 calls. A described test
// ("LoadWaitQuit:campaign,mission") also starts a watchdog thread that ends the process with
// exit code 3 and "Timed out." in "crash.log" (the XDG state folder) 900 seconds after the
// test began; a failed engine assertion ends it with code 2 and its text in "crash.log".
//
// The game object reaches the runner's actions through cAuto::cGameLink, which it implements
// and registers with SetGameLink; without a link the game actions do nothing.

#include "System/OrnString.h"
#include "System/cTimer.h"
#include "System/tSingleton.h"
#include "winapi/WinTypes.h"

#include <atomic>

namespace Orn
{
class cGuiListbox;
class cListboxCallback;
class cLua;
} // namespace Orn

class cAuto : public Orn::tSingleton<cAuto>
{
public:
    // The calling screen.
    enum eGUIState : int
    {
        GUISTATE_NONE = 0,
        GUISTATE_MAINMENU = 1,
        GUISTATE_DIALOGBOX = 2,
        GUISTATE_MISSIONLIST = 3,
        GUISTATE_BRIEFING = 4,
        GUISTATE_MENUPAGE = 5,
        GUISTATE_DIFFICULTY = 6,
        GUISTATE_DIFFICULTY_START = 7,
        GUISTATE_MULTIMODESELECTOR = 8,
        GUISTATE_MULTILOBBY = 9,
        GUISTATE_MULTILOBBY_SETTINGS = 10,
        GUISTATE_SCENEINIT = 11,
        GUISTATE_GAMEVIEW = 12,
        GUISTATE_FMV = 13,
        GUISTATE_HINT = 14,
        GUISTATE_PAUSE = 15,
        GUISTATE_MULTIINGAMEMENU = 16,
    };

    enum eMode : int
    {
        MODE_OFF = 0,
        MODE_CLASSES = 1,
        MODE_SCENES = 2,
        MODE_TEST = 3,
    };

    // What the runner asks of the game object.
    class cGameLink
    {
    public:
        virtual ~cGameLink() = default;
        // Starts the selected scene from the scene start screen.
        virtual void SceneInit() = 0;
        // Opens or closes the pause menu.
        virtual void ToggleShowPause() = 0;
        // Runs a chunk in the game's script host.
        virtual void DoScript(const char* text) = 0;
        // The in-engine movie manager exists and plays, and skipping to its end.
        virtual bool IsEngineMoviePlaying() = 0;
        virtual void ForwardEngineMovieToEnd() = 0;
        // The game's script state, where the mission table is run and read; null: none.
        virtual Orn::cLua* GetScriptState() { return nullptr; }

        // The screens' side, answered by each screen once it exists (until then nothing is
        // chosen). One step of choosing an item of the screen's list (SelectMenuItem): true
        // when the choice was confirmed.
        virtual bool ChooseItem(eGUIState screen, int item, bool byValue)
        {
            (void)screen;
            (void)item;
            (void)byValue;
            return false;
        }
        // The main menu shows a submenu, and going back to its top.
        virtual bool IsMainSubmenuShown() { return false; }
        virtual void ReturnToTopMenu() {}
        // A screen's way back (the mode selector's, a main-menu page's).
        virtual void Back(eGUIState screen) { (void)screen; }
        // The full-screen movie's abort.
        virtual void AbortMovie() {}
        // The dialog box's request category (0 to 6; -1 without a request) and its answer.
        virtual int DialogCategory() { return -1; }
        virtual void ReportDialogResult(int result) { (void)result; }
        // The screen's step forward: the briefing (4), the order of battle (5), the difficulty
        // screen (6) and the start of the selected scene (7).
        virtual void ScreenAction(eGUIState screen) { (void)screen; }
        // The multiplayer lobby: whether this machine's player is ready now (the lobby's
        // ImReady); opening the settings popup on the settings frame box; and applying the
        // settings of a mode: the map size (-1: keep it), the scene selected and shown, the
        // first setting made active and moved by 0, the settings accepted and one update of
        // the lobby with 0 seconds.
        virtual bool LobbyImReady() { return false; }
        virtual void LobbyOpenSettings() {}
        virtual void LobbyApplySettings(int mapSize, int scene)
        {
            (void)mapSize;
            (void)scene;
        }
        // Whether any installed content package is mounted.
        virtual bool IsAnyContentMounted();
    };

    static constexpr int kCountdown = 50;
    static constexpr int kLongCountdown = 200;
    static constexpr int kTimeOutSeconds = 900;
    static constexpr int kWatchdogStepMs = 1000;
    // Longer descriptions are not read (the name and argument are short words).
    static constexpr uint32_t kMaxDescriptionLength = 255;
    static constexpr const char* kCrashLogName = "crash.log";
    // The table of the missions and multiplayer modes the mission walk visits.
    static constexpr const char* kMissionTableFile = "SCRIPTS/datatables/OPakScenes.lua";
    static constexpr int kLastMission = 99;
    static constexpr int kLastCampaign = 5;
    static constexpr int kMultiCampaign = 2;
    static constexpr int kModeCount = 7;

    cAuto() = default;
    // Stops and joins the watchdog and removes the assertion hook.
    ~cAuto() override;
    cAuto(const cAuto&) = delete;
    cAuto& operator=(const cAuto&) = delete;

    void InitializeOPakClasses();
    void InitializeOPakScenes();
    void InitializeTest(const Orn::tString<char>& description);

    // One step of the runner; true only for the hint panel while a test runs.
    bool Frame(eGUIState state);
    // One step of a choice: moves the highlight (false), or, when the wanted item is active,
    // confirms it through the callback (true).
    static bool SelectMenuItem(Orn::cListboxCallback* callback, Orn::cGuiListbox* list, int item,
                               bool byValue);
    // Moves campaign, mission and multiplayer mode on to the next entry the mission table
    // selects (only the mission walk moves past the current campaign's missions).
    void SkipUnwantedLevels();

    // The watchdog thread's body; the argument is the runner.
    static DWORD WINAPI CheckTimeOut(LPVOID runner);
    // Whether now has reached start plus the time-out: tick counts when both share a frequency,
    // else whole seconds.
    static bool IsTimedOut(const Orn::cTimeValue& start, const Orn::cTimeValue& now);
    // Writes the text and a line end to "crash.log" and ends the process with exit code 2.
    static void AssertHook(const Orn::tString<char>& text);

    void LogMemory() {}
    void BeginLogGroup(const char* name) { (void)name; }
    void EndLogGroup() {}

    void SetGameLink(cGameLink* link) { m_GameLink = link; }
    // The application's quit flag; once set, the watchdog ends at its next step.
    void SetQuitFlag(const std::atomic<bool>* flag) { m_QuitFlag.store(flag); }
    // The watchdog's clock; null restores the timer's asynchronous time.
    static void SetClock(Orn::cTimeValue (*now)()) { s_Clock.store(now); }
    static Orn::cTimeValue Now();
    // The full path of "crash.log".
    static Orn::tString<char> CrashLogPath();

    static const char* const campaignIndices[6];
    // When InitializeTest ran.
    static inline Orn::cTimeValue StartTime;

    HANDLE m_WatchdogThread = nullptr;
    int m_Mode = MODE_OFF;
    int m_Countdown = kCountdown;
    int m_MovieSkips = 0;
    int m_Campaign = 0;
    int m_Mission = 0;
    bool m_SettingsDone = false;
    int m_PauseSteps = 0;
    int m_ModeIndex = 0;

private:
    void Act(eGUIState state);
    // The number at a dotted path of the mission table: set when it is a number; table when
    // the path leads to a table.
    bool ReadMissionTable(const char* path, int& number, bool& table) const;
    bool WantedMode() const;

    bool m_MissionTableLoaded = false;
    void StartWatchdog();
    static void WriteCrashLog(const char* text);

    cGameLink* m_GameLink = nullptr;
    HANDLE m_WatchdogStop = nullptr;
    std::atomic<const std::atomic<bool>*> m_QuitFlag{nullptr};
    static inline std::atomic<Orn::cTimeValue (*)()> s_Clock{nullptr};
};
