// Script functions: party, race, ownership and names of units, their roles and the players in
// the slots.
#include "TvLuaLibFuncs.h"
#include "TvLuaLibWorld.h"

#include "GGame.h"
#include "MNetEntity.h"
#include "MNetEntityMsgs.h"
#include "MPlayerInfo.h"
#include "MVehicle.h"
#include "MVehicleMsgs.h"
#include "SGameEntity.h"
#include "TvLuaWorldAccess.h"

#include "System/OrnString.h"

#include <lua.hpp>

namespace
{

// Every child answers type 0 and so keeps its party and race: the entity alone changes.
SEntity::PartyChangeProps EntityAloneProps()
{
    SEntity::PartyChangeProps props;
    props.mKeepType = ET_NULL;
    return props;
}

// Networked units hear of the change at the next step on every machine; anything else at once.
void ChangeParty(SGameEntity& e, int party)
{
    if (e.IsA(ET_NETENTITY))
    {
        MVehicle::MSetPartyMsg msg(party);
        RouteToEntity(static_cast<MNetEntity&>(e), msg, 7);
        return;
    }
    e.SetPartyRace(static_cast<SEntity::_Party>(party), e.mRace, EntityAloneProps());
}

int PartyResult(TvLuaCall& c, SGameEntity* e, int party)
{
    if (c.Failed())
        return c.Error();
    ChangeParty(*e, party);
    c.PushInt(party);
    return c.Done();
}

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < MPlayerInfo::kPlayerCount;
}

// The slot's record, or null for a slot outside 0-7 or without a game object.
const MPlayerInfo* SlotRecord(int slot)
{
    return Game != nullptr && ValidSlot(slot) ? Game->GetSlotPlayer(slot) : nullptr;
}

// A table of the nine role values, keyed 1 to 9.
int RoleTable(lua_State* L, const char* name, bool owners)
{
    TvLuaCall c(L, name);
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    lua_newtable(L);
    for (int role = 0; role < SGameEntity::kRoleCount; ++role)
    {
        lua_pushinteger(L, owners ? e->mRoleOwner[role] : e->mRoleAvailable[role]);
        lua_rawseti(L, -2, role + 1);
    }
    return c.Done();
}

} // namespace

int luaTV_SetRace(lua_State* L)
{
    TvLuaCall c(L, "SetRace");
    const int race = c.Int(1);
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    if (e->IsA(ET_NETENTITY))
    {
        MVehicle::MSetRaceMsg msg(race);
        RouteToEntity(static_cast<MNetEntity&>(*e), msg, 7);
    }
    else
        e->SetPartyRace(e->mParty, race, EntityAloneProps());
    return c.Done();
}

int luaTV_SetParty(lua_State* L)
{
    TvLuaCall c(L, "SetParty");
    SGameEntity* e = WorldEntity(c, 0);
    const int party = c.Int(1);
    return PartyResult(c, e, party);
}

int luaTV_SetPartyID(lua_State* L)
{
    TvLuaCall c(L, "SetPartyID");
    const int id = c.Int(0);
    const int party = c.Int(1);
    SGameEntity* e = SGameEntity::FromId(static_cast<uint16_t>(id & 0xffff));
    if (e == nullptr || e->mKilled)
        c.Fail("no entity has the id %d", id);
    return PartyResult(c, e, party);
}

int luaTV_SetCommandBuildingOwnerPlayer(lua_State* L)
{
    TvLuaCall c(L, "SetCommandBuildingOwnerPlayer");
    SGameEntity* e = WorldEntity(c, 0);
    const int owner = c.Int(1);
    if (c.Failed())
        return c.Error();
    if (e->IsA(ET_COMMANDBUILDING) && !GetTvLuaWorldAccess().SetCommandBuildingOwner(e, owner))
        c.Fail("not available");
    return c.Failed() ? c.Error() : c.Done();
}

int luaTV_SetGuiName(lua_State* L)
{
    TvLuaCall c(L, "SetGuiName");
    const char* name = c.Text(1);
    SGameEntity* e = WorldEntity(c, 0);
    const bool flag = c.Size() >= 3 && c.Bool(2);
    if (c.Failed())
        return c.Error();
    e->SetGuiName(Orn::tString<char>(name), flag);
    return c.Done();
}

int luaTV_SetAiControl(lua_State* L)
{
    TvLuaCall c(L, "SetAiControl");
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    if (e->IsA(ET_NETENTITY))
        static_cast<MNetEntity*>(e)->mHasPlrCmd = false;
    return c.Done();
}

int luaTV_SetRoleAvailable(lua_State* L)
{
    TvLuaCall c(L, "SetRoleAvailable");
    SGameEntity* e = WorldEntity(c, 0);
    const int flags = c.Int(1);
    const int player = c.Int(2);
    if (c.Failed())
        return c.Error();
    if (player < 0 || player > SGameEntity::PLAYER_ANY)
    {
        c.Fail("player %d is outside 0-9", player);
        return c.Error();
    }
    const bool networked = WorldNetworkMode() != 0;
    const int state = networked ? Game->GetCurrentMultiState() : 0;
    if (networked && state >= 0 && state <= 3 && e->IsA(ET_NETENTITY))
    {
        // The message carries nine role bits and six player bits.
        MRoleAvailableCmdMsg msg;
        msg.mRoleMask = static_cast<uint32_t>(flags) & SGameEntity::kAllRoles;
        msg.mPlayer = static_cast<uint32_t>(player) & 63u;
        RouteToEntity(static_cast<MNetEntity&>(*e), msg, 5);
        return c.Done();
    }
    e->SetRoleAvailableFlags(static_cast<unsigned int>(flags) & SGameEntity::kAllRoles, player);
    if (networked && player <= 7)
        Game->ReassignUnits(false);
    return c.Done();
}

int luaTV_GetRoleAvailable(lua_State* L)
{
    return RoleTable(L, "GetRoleAvailable", false);
}

int luaTV_GetRoleOwner(lua_State* L)
{
    return RoleTable(L, "GetRoleOwner", true);
}

int luaTV_GetPlayerIndexBySlot(lua_State* L)
{
    TvLuaCall c(L, "GetPlayerIndexBySlot");
    const MPlayerInfo* record = SlotRecord(c.Int(0));
    c.LogFailure();
    c.PushInt(record != nullptr ? record->m_PlayerIndex : 0);
    return c.Done();
}

int luaTV_GetValidPlayerInSlot(lua_State* L)
{
    TvLuaCall c(L, "GetValidPlayerInSlot");
    const MPlayerInfo* record = SlotRecord(c.Int(0));
    c.LogFailure();
    c.PushBool(record != nullptr && record->m_InUse && !record->m_SlotDefault);
    return c.Done();
}
