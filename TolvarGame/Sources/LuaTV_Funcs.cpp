#include "LuaTV_Funcs.h"

#include "TvLuaLibFuncs.h"

#include <lua.hpp>

#include <cstdarg>
#include <cstdio>

// Later script-function groups add their entries above the terminating entry.
const LuaTV_Func LuaTV_Funcs[] = {
    {"SetThink", luaTV_SetThink},
    {"SetWait", luaTV_SetWait},
    {"ClearWait", luaTV_ClearWait},
    {"ClearThink", luaTV_ClearThink},
    {"InitAll", luaTV_InitAll},
    {"CreateScript", luaTV_CreateScript},
    {"DeleteScript", luaTV_DeleteScript},
    {"Message", luaTV_Message},
    {"FindEntity", luaTV_FindEntity},
    {"FindEntityByID", luaTV_FindEntityByID},
    {"DoVector3", luaTV_DoVector3},
    {"TrulyDead", luaTV_TrulyDead},
    {"", nullptr},
};

int LuaTV_Fail(lua_State* L, const char* function, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (!lua_checkstack(L, 1))
        return kLuaTV_Failed;  // the trampoline raises a generic message
    lua_pushfstring(L, "%s failed: %s", function != nullptr ? function : "?", text);
    return kLuaTV_Failed;
}
