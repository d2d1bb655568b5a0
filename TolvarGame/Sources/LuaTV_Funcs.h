#pragma once
// The table of the game's script functions and the frame they share.
//
// Each script function takes the calling lua_State and returns the number of results it left
// on the stack. To fail with a script error it returns LuaTV_Fail(L, "Name", ...): the message
// "<Name> failed: ..." is raised by the registration trampoline after the function's body has
// returned, so no C++ object of the body is alive when the error unwinds. An entry marked
// silent logs such a failure and returns no results instead of raising (kLuaTV_Raised raises
// all the same).
struct lua_State;

typedef int (*LuaTV_Function)(lua_State*);

struct LuaTV_Func {
    const char* m_Name;  // the name scripts call it by
    LuaTV_Function m_Func;
    bool m_Silent = false;
};

// Registered in table order up to the first entry whose function is null.
extern const LuaTV_Func LuaTV_Funcs[];

// Records "<function> failed: <formatted text>" as the pending error of the running script
// function and returns the value the function must return.
int LuaTV_Fail(lua_State* L, const char* function, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The value LuaTV_Fail returns: no function returns a negative result count otherwise.
constexpr int kLuaTV_Failed = -1;
// Returned in place of kLuaTV_Failed, the pending error is raised even by a silent entry: the
// script indexed a value that cannot be indexed, where the interpreter itself would have raised.
constexpr int kLuaTV_Raised = -2;
