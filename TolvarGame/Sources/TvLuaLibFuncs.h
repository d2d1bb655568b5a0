#pragma once
// The script functions of the game's function table, by group; LuaTV_Funcs registers them.
struct lua_State;

// Entity lookup, script objects, think and wait.
int luaTV_SetThink(lua_State*);
int luaTV_SetWait(lua_State*);
int luaTV_ClearWait(lua_State*);
int luaTV_ClearThink(lua_State*);
int luaTV_InitAll(lua_State*);
int luaTV_CreateScript(lua_State*);
int luaTV_DeleteScript(lua_State*);
int luaTV_Message(lua_State*);
int luaTV_FindEntity(lua_State*);
int luaTV_FindEntityByID(lua_State*);
int luaTV_DoVector3(lua_State*);
int luaTV_TrulyDead(lua_State*);
