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

// Orders and fire control.
int luaTV_Order(lua_State*);
int luaTV_SetFireTarget(lua_State*);
int luaTV_GetFireTarget(lua_State*);
int luaTV_UnitGetAttackTarget(lua_State*);
int luaTV_UnitSetFireStance(lua_State*);
int luaTV_UnitGetFireStance(lua_State*);
int luaTV_UnitFreeAttack(lua_State*);
int luaTV_UnitFreeFire(lua_State*);
int luaTV_UnitHoldFire(lua_State*);
int luaTV_ArtilleryEnable(lua_State*);
int luaTV_AAEnable(lua_State*);
int luaTV_TorpedoEnable(lua_State*);
int luaTV_DCEnable(lua_State*);
int luaTV_UnitSetPlayerCommandsEnabled(lua_State*);
int luaTV_ForceFireDepthCharge(lua_State*);
int luaTV_KillTorpedoesFromUnit(lua_State*);
int luaTV_ForceEquippedOrdnanceType(lua_State*);
