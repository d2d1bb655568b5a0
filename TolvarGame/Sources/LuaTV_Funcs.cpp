#include "LuaTV_Funcs.h"

#include <lua.hpp>

#include <cstdarg>
#include <cstdio>

// Later script-function groups add their entries above the terminating entry.
const LuaTV_Func LuaTV_Funcs[] = {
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
