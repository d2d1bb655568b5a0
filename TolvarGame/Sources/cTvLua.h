#pragma once
// The game's script host: owns the game's Lua state (an Orn::cLua with base, table, string,
// math and debug; no io, os or package) and its raw wrapper (cLuaState), registers the script
// function table, loads the script library and stage scripts, and calls script functions.
//
// Calls: `CallSingle` finds the function by its dotted name from the globals, passes the
// entity table thisTable[key] first when a key is given, then the parameters (each pushes
// exactly one value, so positions never shift), then the stack values first..last (none when
// first is 0; negative positions count from the top), and runs it protected. The message
// handler calls the global "debugtrap" with the message when it is a function and always
// builds the built-in traceback that the host logs, so a missing or failing debugtrap never
// hides an error. `Call` does nothing on a network client; while parallel tasks run it queues
// the call (under TvLuaLockHolder), taking copies of the stack values, and
// `MakePostponedCalls` makes the queued calls in order; otherwise it calls at once.
// `CallForced` always calls at once.
#include "LuaAPI/cLua.h"
#include "System/OrnString.h"
#include "cScriptParam.h"

#include <deque>
#include <memory>

struct lua_State;
struct LuaTV_Func;
class cLuaState;
class cScriptParameters;

class cTvLua {
public:
    cTvLua();
    ~cTvLua();
    cTvLua(const cTvLua&) = delete;
    cTvLua& operator=(const cTvLua&) = delete;

    // Creates the state, runs "PC=true", registers LuaTV_Funcs up to its null entry and runs
    // "Scripts\fundamentals.lua". A state held before is closed first.
    bool Init();
    // The same with another function table (tests, tools).
    bool Init(const LuaTV_Func* functions);
    // Runs every script of "Scripts/global/" and then of "Scripts/datatables/autoload/".
    bool LoadLib();
    // Runs a stage script (the scripts it needs it loads itself through DoFile).
    bool LoadStageScript(const char* name);
    void Term();

    // 1 when the call was made without error or queued, 0 otherwise.
    int Call(const Orn::tString<char>* key, const Orn::tString<char>& function,
             const tScriptParamArray* params = nullptr, int first = 0, int last = 0);
    int CallForced(const Orn::tString<char>& function, const tScriptParamArray* params = nullptr,
                   const Orn::tString<char>* key = nullptr);
    // results: when given, the values the function returned are appended. 1 on success.
    int CallSingle(const Orn::tString<char>* key, const Orn::tString<char>& function,
                   const tScriptParamArray* params, int first, int last,
                   cScriptParameters* results = nullptr, int flag = 0);
    void MakePostponedCalls();
    int GetPostponedCount() const;

    cLuaState* GetLuaState() const { return m_LuaState.get(); }
    Orn::cLua& GetLua() { return m_Lua; }
    lua_State* GetState() const { return m_Lua.GetState(); }

    // How the host learns the game's situation. The network test is wired by the game object
    // (no calls while it answers true). Unset, the parallel test reads the task manager's
    // parallel state and the load-block hooks use the file system's load-file blocks: a call
    // that leaves one block more open than before closes one.
    static void SetNetworkClientTest(bool (*isClient)());
    static void SetParallelTest(bool (*isParallel)());
    static void SetLoadBlockHooks(int (*openCount)(), void (*closeOne)());

private:
    struct sPostponed {
        bool m_HasKey = false;
        Orn::tString<char> m_Key;
        Orn::tString<char> m_Function;
        tScriptParamArray m_Params;
    };

    Orn::cLua m_Lua;
    std::unique_ptr<cLuaState> m_LuaState;
    std::deque<sPostponed> m_Postponed;
};
