// Script functions: orders to squadrons and their pilots.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "CmdTarget.h"
#include "GGame.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MGameUnitMsg.h"
#include "MNetEntity.h"
#include "SGameEntity.h"

#include "Math/cVector3.h"

#include <cmath>

namespace
{

TvLuaSquadronAccess* Squadrons(TvLuaCall& c)
{
    TvLuaSquadronAccess* access = GetTvLuaSquadronAccess();
    if (access == nullptr && !c.Failed())
        c.Fail("not available");
    return access;
}

MNetEntity* Squadron(TvLuaCall& c)
{
    return static_cast<MNetEntity*>(c.Entity(0, ET_PLANESQUADRON));
}

// The squadron (argument 1) and, once it is read, the target of argument 2.
MNetEntity* SquadronAndTarget(TvLuaCall& c, CmdTarget& target)
{
    MNetEntity* squadron = Squadron(c);
    if (!c.Failed())
        c.Target(1, target);
    return squadron;
}

bool IsLive(const SEntity* e)
{
    return e->mActive && !e->mDeadMeat && !e->mDeadMeatRequested && !e->mKilled && !e->mKillRequested;
}

// An order to the squadron, replacing its orders; with the target of argument 2 when asked.
int PilotOrder(lua_State* L, const char* name, const MCommand& kind, bool withTarget)
{
    TvLuaCall c(L, name);
    CmdTarget target;
    MNetEntity* squadron = withTarget ? SquadronAndTarget(c, target) : Squadron(c);
    if (c.Failed())
        return c.Error();
    squadron->DispatchOrder(kind, target, true);
    return c.Done();
}

} // namespace

int luaTV_PilotMoveTo(lua_State* L)
{
    return PilotOrder(L, "PilotMoveTo", Command_MoveTo, true);
}

int luaTV_PilotMoveToRange(lua_State* L)
{
    TvLuaCall c(L, "PilotMoveToRange");
    CmdTarget target;
    MNetEntity* squadron = SquadronAndTarget(c, target);
    // The radius is taken only from a call of exactly three arguments.
    if (c.Size() == 3)
        target.mRadius = c.Float(2);
    if (c.Failed())
        return c.Error();
    squadron->DispatchOrder(Command_MoveTo, target, true);
    return c.Done();
}

int luaTV_PilotMoveOnPath(lua_State* L)
{
    TvLuaCall c(L, "PilotMoveOnPath");
    Squadron(c);
    MGameUnit* unit = c.Unit(0);
    SGameEntity* path = c.Entity(1, ET_GAMEPATH);
    MGameUnitMoveOnPathMsg msg;
    if (!MakeMoveOnPathMsg(c, path, msg))
        return c.Error();
    unit->DoCmd(msg);
    return c.Done();
}

int luaTV_PilotRetreat(lua_State* L)
{
    TvLuaCall c(L, "PilotRetreat");
    MNetEntity* squadron = Squadron(c);
    if (c.Failed())
        return c.Error();
    const GGame::MBorderZone* zone =
        Game != nullptr ? Game->GetClosestBorderZone(squadron->WPosition(), squadron->mParty) : nullptr;
    // Without a zone there is nowhere to retreat to: the call is ignored.
    if (zone == nullptr)
        return c.Done();
    float x = 0.0f;
    float z = 0.0f;
    for (const Orn::cVector3& corner : zone->corners)
    {
        x += corner.x * 0.25f;
        z += corner.z * 0.25f;
    }
    squadron->DispatchOrder(Command_Retreat, CmdTarget::Point({x, 0.0f, z}), true);
    return c.Done();
}

int luaTV_PilotLand(lua_State* L)
{
    return PilotOrder(L, "PilotLand", Command_Land, true);
}

int luaTV_PilotCloseToShip(lua_State* L)
{
    return PilotOrder(L, "PilotCloseToShip", Command_CloseToShip, true);
}

int luaTV_PilotCloseToShip_Drop(lua_State* L)
{
    TvLuaCall c(L, "PilotCloseToShipDrop");
    MNetEntity* squadron = Squadron(c);
    TvLuaSquadronAccess* squadrons = Squadrons(c);
    if (c.Failed())
        return c.Error();
    const MGameUnit* unit = squadron->GetGameUnitData();
    if (unit != nullptr && unit->GetNumPrimaryCommands() > 0 && unit->mPrimaryCmds[0].mCmd == &Command_CloseToShip)
        squadrons->AdvanceAttackRunState(squadron, 2);
    return c.Done();
}

int luaTV_PilotSetTarget(lua_State* L)
{
    TvLuaCall c(L, "PilotSetTarget");
    CmdTarget target;
    MNetEntity* squadron = SquadronAndTarget(c, target);
    const int mode = c.Size() == 3 ? c.Int(2) : 1;
    TvLuaSquadronAccess* squadrons = Squadrons(c);
    if (c.Failed())
        return c.Error();
    if (!IsLive(squadron) || !target.mHasEntity || target.mEntity == nullptr || !IsLive(target.mEntity))
        return c.Done();
    // Mode 2: guns only; mode 3: ordnance only; any other: both, ordnance first.
    const MCommand* kind = squadrons->SelectAttackCommand(squadron, target.mEntity, mode != 2, mode != 3);
    if (kind != nullptr)
        squadron->DispatchOrder(*kind, target, true);
    return c.Done();
}

int luaTV_PilotBomb(lua_State* L)
{
    TvLuaCall c(L, "PilotBomb");
    CmdTarget target;
    MNetEntity* squadron = SquadronAndTarget(c, target);
    TvLuaSquadronAccess* squadrons = Squadrons(c);
    if (c.Failed())
        return c.Error();
    const MCommand& kind = squadrons->HasKamikaze(squadron, false) ? static_cast<const MCommand&>(Command_DropKamikazeAttack)
                           : squadron->IsA(ET_LEVELBOMBER)         ? static_cast<const MCommand&>(Command_LevelBombAttack)
                                                                   : static_cast<const MCommand&>(Command_DiveBombAttack);
    squadron->DispatchOrder(kind, target, true);
    return c.Done();
}

int luaTV_PilotTorpedo(lua_State* L)
{
    return PilotOrder(L, "PilotTorpedo", Command_TorpedoAttack, true);
}

int luaTV_PilotGunFire(lua_State* L)
{
    TvLuaCall c(L, "PilotGunFire");
    MNetEntity* squadron = Squadron(c);
    SGameEntity* target = c.Entity(1);
    TvLuaSquadronAccess* squadrons = Squadrons(c);
    if (c.Failed())
        return c.Error();
    SGameEntity* leader = squadrons->Leader(squadron);
    if (leader == nullptr)
    {
        c.Fail("the squadron has no planes");
        return c.Error();
    }
    const MCommand& kind = target->IsA(ET_PLANESQUADRON) || target->IsA(ET_PLANE)
                               ? static_cast<const MCommand&>(Command_DogfightAttack)
                           : leader->IsA(ET_KAMIKAZEPLANE) ? static_cast<const MCommand&>(Command_KamikazeAttack)
                                                           : static_cast<const MCommand&>(Command_StrafeAttack);
    CmdTarget t;
    t.Init(target, 0.0f);
    squadron->DispatchOrder(kind, t, true);
    return c.Done();
}

int luaTV_PilotStartAttackRun(lua_State* L)
{
    TvLuaCall c(L, "PilotStartAttackRun");
    MNetEntity* squadron = Squadron(c);
    TvLuaSquadronAccess* squadrons = Squadrons(c);
    if (c.Failed())
        return c.Error();
    squadrons->StartAttackRun(squadron);
    return c.Done();
}

int luaTV_PilotStop(lua_State* L)
{
    return PilotOrder(L, "PilotStop", Command_Stop, false);
}

int luaTV_PilotClearOrders(lua_State* L)
{
    return PilotOrder(L, "PilotClearOrders", Command_ClearOrders, false);
}

float BombFallingTime(float height, float verticalSpeed)
{
    if (!(height > 0.0f))
        return 0.0f;
    // A bomb leaves with 3 units per second downward on top of the plane's own vertical speed.
    const float v = verticalSpeed - 3.0f;
    return (std::sqrt(v * v + 19.62f * height) + v) * 0.101936795f;
}

int luaTV_PlaneBombFallingTime(lua_State* L)
{
    TvLuaCall c(L, "PlaneBombFallingTime");
    SGameEntity* plane = c.Entity(0, ET_PLANE);
    if (c.Failed())
        return c.Error();
    c.PushFloat(BombFallingTime(plane->WPosition().y, plane->GetVelocity().y));
    return c.Done();
}
