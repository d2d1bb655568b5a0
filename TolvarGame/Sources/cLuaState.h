#pragma once
// A thin wrapper of the game's Lua stack: registration of script functions, text chunks run in
// protected mode, and the few stack operations the game's table writers use. It never owns
// the state (the game's script host owns it through its Orn::cLua).
#include "LuaTV_Funcs.h"

struct lua_State;
class cScriptParameters;

namespace Orn {
template <class C>
class tString;
}

class cLuaState {
public:
    explicit cLuaState(lua_State* L) : m_State(L) {}

    lua_State* GetState() const { return m_State; }

    // Sets the global of that name to the function, through the frame's trampoline (which
    // raises, or for a silent entry logs, the failure a function reports with LuaTV_Fail).
    void Register(const char* name, LuaTV_Function function, bool silent = false);

    // Loads the text as a chunk named by the text itself and runs it in protected mode,
    // keeping every value it returns. Returns 0 on success, the returned values appended to
    // results; non-zero on a compile or run error, the message copied into error. Either may
    // be null. Binary chunks are refused. mode: accepted for the callers, no effect.
    int DoString(const char* text, cScriptParameters* results, Orn::tString<char>* error, int mode);

    // Pushes the named global table, creating an empty one when the global is nil or not a
    // table; EndGlobalTable pops it.
    void BeginGlobalTable(const char* name);
    void EndGlobalTable();
    void PushString(const char* text);
    // Sets the key and value on top of the stack into the table at index (raw), popping both.
    void SetTable(int index);
    // Sets the named field of the table on top of the stack to nil.
    void PushTableNil(const char* name);
    int GetTop() const;
    void SetTop(int top);

private:
    lua_State* m_State;
};
