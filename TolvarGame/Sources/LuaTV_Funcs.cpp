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
    {"Order", luaTV_Order},
    {"SetFireTarget", luaTV_SetFireTarget},
    {"GetFireTarget", luaTV_GetFireTarget},
    {"UnitGetAttackTarget", luaTV_UnitGetAttackTarget},
    {"UnitSetFireStance", luaTV_UnitSetFireStance},
    {"UnitGetFireStance", luaTV_UnitGetFireStance},
    {"UnitFreeAttack", luaTV_UnitFreeAttack},
    {"UnitFreeFire", luaTV_UnitFreeFire},
    {"UnitHoldFire", luaTV_UnitHoldFire},
    {"ArtilleryEnable", luaTV_ArtilleryEnable},
    {"AAEnable", luaTV_AAEnable},
    {"TorpedoEnable", luaTV_TorpedoEnable},
    {"DCEnable", luaTV_DCEnable},
    {"UnitSetPlayerCommandsEnabled", luaTV_UnitSetPlayerCommandsEnabled},
    {"ForceFireDepthCharge", luaTV_ForceFireDepthCharge},
    {"KillTorpedoesFromUnit", luaTV_KillTorpedoesFromUnit},
    {"ForceEquippedOrdnanceType", luaTV_ForceEquippedOrdnanceType},
    {"SetShipMaxSpeed", luaTV_SetShipMaxSpeed},
    {"GetShipMaxSpeed", luaTV_GetShipMaxSpeed},
    {"SetShipSpeed", luaTV_SetShipSpeed},
    {"GetShipSpeed", luaTV_GetShipSpeed},
    {"SetForceSellableUnits", luaTV_SetForceSellableUnits},
    {"EnableEngineSound", luaTV_EnableEngineSound},
    {"DisablePhysics", luaTV_DisablePhysics},
    {"BreakShip", luaTV_BreakShip},
    {"GetWaterLoad", luaTV_GetWaterLoad},
    {"GetLeaks", luaTV_GetLeaks},
    {"Sink", luaTV_ShipSink},
    {"HitTarget", luaTV_HitTarget},
    {"SetPump", luaTV_SetPump},
    {"AddWaterLoad", luaTV_AddWaterLoad},
    {"GetDraught", luaTV_GetDraught},
    {"GetSubmarineAirSupply", luaTV_GetSubmarineAirSupply},
    {"SetSubmarineAirSupply", luaTV_SetSubmarineAirSupply},
    {"SetUnlimitedAirSupply", luaTV_SetUnlimitedAirSupply},
    {"ForceSubmarinePeriscope", luaTV_ForceSubmarinePeriscope},
    {"SetSubmarineDepthLevel", luaTV_SetSubmarineDepthLevel},
    {"GetSubmarineDepthLevel", luaTV_GetSubmarineDepthLevel},
    {"GetSubmarineOnSurface", luaTV_GetSubmarineOnSurface},
    {"SubmarineAttack", luaTV_SetSubmarineAttack},
    {"NavigatorDirectMoveToRange", luaTV_NavigatorDirectMoveToRange},
    {"NavigatorMoveToRange", luaTV_NavigatorMoveToRange},
    {"NavigatorMoveToPos", luaTV_NavigatorMoveToPos},
    {"NavigatorMoveOnPath", luaTV_NavigatorMoveOnPath},
    {"NavigatorForceMoveCloseToTarget", luaTV_NavigatorForceMoveCloseToTarget},
    {"NavigatorForceTorpedo", luaTV_NavigatorForceTorpedo},
    {"NavigatorStop", luaTV_NavigatorStop},
    {"NavigatorCruise", luaTV_NavigatorCruise},
    {"NavigatorSetAvoidShipCollision", luaTV_NavigatorSetAvoidShipCollision},
    {"NavigatorSetAvoidLandCollision", luaTV_NavigatorSetAvoidLandCollision},
    {"NavigatorSetAvoidAllShipCollision", luaTV_NavigatorSetAvoidAllShipCollision},
    {"NavigatorSetTorpedoEvasion", luaTV_NavigatorSetTorpedoEvasion},
    {"NavigatorAttackMove", luaTV_NavigatorAttackMove},
    {"NavigatorAllowMaxDepth", luaTV_NavigatorAllowMaxDepth},
    {"NavigatorLandAttackerStop", luaTV_NavigatorLandAttackerStop},
    {"NavigatorEnable", luaTV_NavigatorEnable},
    {"PilotMoveTo", luaTV_PilotMoveTo},
    {"PilotMoveToRange", luaTV_PilotMoveToRange},
    {"PilotMoveOnPath", luaTV_PilotMoveOnPath},
    {"PilotRetreat", luaTV_PilotRetreat},
    {"PilotLand", luaTV_PilotLand},
    {"PilotCloseToShip", luaTV_PilotCloseToShip},
    {"PilotCloseToShipDrop", luaTV_PilotCloseToShip_Drop},
    {"PilotSetTarget", luaTV_PilotSetTarget},
    {"PilotBomb", luaTV_PilotBomb},
    {"PilotTorpedo", luaTV_PilotTorpedo},
    {"PilotGunFire", luaTV_PilotGunFire},
    {"PilotStartAttackRun", luaTV_PilotStartAttackRun},
    {"PilotStop", luaTV_PilotStop},
    {"PilotClearOrders", luaTV_PilotClearOrders},
    {"PlaneBombFallingTime", luaTV_PlaneBombFallingTime},
    {"SpawnNew", luaTV_SpawnNew},
    {"SpawnNewIDIsRequested", luaTV_SpawnNewIDIsRequested},
    {"SpawnNewIDRemove", luaTV_SpawnNewIDRemove},
    {"Spawn", luaTV_Spawn},
    {"GenerateObject", luaTV_GenerateObject},
    {"SpawnLight", luaTV_SpawnLight},
    {"GetPosition", luaTV_GetPosition},
    {"GetDirection", luaTV_GetDirection},
    {"GetRotation", luaTV_GetRotation},
    {"RelativePosition", luaTV_RelativePosition},
    {"GetRelativeSpeed", luaTV_GetRelativeSpeed},
    {"GetETA", luaTV_GetETA},
    {"EntityTurnToEntity", luaTV_EntityTurnToEntity},
    {"EntityTurnToPosition", luaTV_EntityTurnToPosition},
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
